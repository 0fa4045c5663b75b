/*
 * Checks the text helpers of the net services: regex unescaping, JSON reading and writing, and the
 * settings with their override file. Tables of inputs and expected results drive the broader
 * checks, and a LogCapture holds the messages a step must log. ServicesSettings keeps its values
 * between static calls, so the settings tests load the text they need before reading a value, and
 * the override test reloads at its end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "services/net/json_text.h"
#include "services/net/regex_unescape.h"
#include "services/net/services_settings.h"

namespace {

// Two surrogate escapes form one character: d83c and dfa8 give 0x10000 + 0x3C * 0x400 + 0x3A8 =
// U+1F3A8. A half without its partner becomes U+FFFD instead of an error.
TEST(RegexUnescapeTest, KnownEscapesAreReplaced) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"no escapes at all", "no escapes at all"},
        {R"(a\nb\tc\\d)", "a\nb\tc\\d"},
        {R"(\u4F60\u597d)", "你好"},
        {R"(\ud83c\udfa8)", "🎨"},
        {R"(\ud83c!)", "\xEF\xBF\xBD!"},  // a lone high surrogate
        {R"(\udfa8)", "\xEF\xBF\xBD"},
        {R"(\x41\x7e)", "A~"},
        {R"(\cA\c[)", "\x01\x1B"},
        {R"(\"quoted\" \/ \. \ )", "\"quoted\" / .  "},
        {R"(\a\b\e\f\r\v)", "\a\b\x1B\f\r\v"},
        {"你\\u597d", "你好"},
    };
    for (const Case& c : cases) EXPECT_EQ(RegexUnescape(c.in), std::string(c.out)) << c.in;
    // Octal 101 is 64 + 1 = 65, the letter A. This case stands outside the table because a const
    // char* would end at the zero byte; the explicit length 2 keeps it.
    EXPECT_EQ(RegexUnescape(R"(\101\0)"), std::string("A\0", 2));
}

TEST(RegexUnescapeTest, MeaninglessEscapesAreErrors) {
    for (const char* bad : {R"(\q)", R"(\8)", R"(\_)", "end\\", R"(\u12)", R"(\xZ1)", R"(\c1)", "\\你"})
        EXPECT_THROW(RegexUnescape(bad), UnescapeException) << bad;
}

TEST(JsonTextTest, DeepNestingIsRefusedAndBadBytesAreWritten) {
    std::string error;
    EXPECT_FALSE(ParseJson(std::string(100000, '['), &error));
    // The text also lacks its closing brackets, so the message must name the nesting to show that
    // depth was the reason.
    EXPECT_NE(error.find("nesting"), std::string::npos) << error;
    EXPECT_TRUE(ParseJson(std::string(10, '[') + std::string(10, ']')));
    EXPECT_FALSE(ParseJson("{\"a\":", &error));

    // Having z before a shows that insertion order is kept; 0xFF cannot occur in UTF-8 and must
    // come out as U+FFFD.
    OrderedJson j = {{"z", 1}, {"a", "\xFF"}, {"m", "你"}};
    EXPECT_EQ(WriteJson(j), "{\"z\":1,\"a\":\"\xEF\xBF\xBD\",\"m\":\"你\"}");
    EXPECT_EQ(WriteJson(j, true), "{\"z\":1,\"a\":\"\\ufffd\",\"m\":\"\\u4f60\"}");
}

TEST(ServicesSettingsTest, HostsMustBePlainAndMissesAreLoggedOnce) {
    struct Case {
        const char* host;
        bool plain;
    } cases[] = {
        {"config.example.org", true}, {"127.0.0.1:8443", true}, {"[::1]:443", true}, {"a-b.c", true},
        {"", false}, {"https://x.org", false}, {"x.org/path", false}, {"user@x.org", false},
        {"x.org:99999x", false}, {"x.org:65535", true}, {"x.org:65536", false}, {"x.org:99999", false}, {"x.org?q=1", false}, {".x.org", false}, {"x.org#f", false},
    };
    // The highest port is 65535, so 65536 is refused although it has five digits too.
    for (const Case& c : cases) EXPECT_EQ(ServicesSettings::IsPlainHost(c.host), c.plain) << c.host;

    ServicesSettings::LoadFromText(R"({"servers":{"configHost":"cfg.example.org","eventHost":"evil.org/x?"}})", "test");
    EXPECT_EQ(ServicesSettings::HttpsAddress("configHost", "/api"), "https://cfg.example.org/api");
    LogCapture log;
    EXPECT_EQ(ServicesSettings::HttpsAddress("iconListHost", "/p"), "");
    EXPECT_EQ(ServicesSettings::HttpsAddress("iconListHost", "/p"), "");
    EXPECT_EQ(log.Count("iconListHost"), 1);
    EXPECT_EQ(ServicesSettings::HttpsAddress("eventHost", "/p"), "");
    EXPECT_TRUE(log.Contains(LogType::Error, "not a plain host name"));

    LogCapture broken;
    ServicesSettings::LoadFromText("{oops", "broken.json");
    EXPECT_TRUE(broken.Contains(LogType::Error, "broken.json"));
    // A failed load drops the earlier values as well: configHost was cfg.example.org before it.
    EXPECT_EQ(ServicesSettings::Text("servers", "configHost"), "");
}

TEST(ServicesSettingsTest, AnOverrideIsLaidOverValueByValue) {
    std::string dir = std::string(GAME_BINARY_DIR) + "/test-user-data/services-override";
    std::filesystem::create_directories(dir);
    std::string path = dir + "/services.override.json";
    struct Case {
        const char* text;      // the override file; null: no file
        const char* host;      // configHost afterwards
        const char* version;   // app/version afterwards (the override does not name it)
        const char* logged;    // a fragment of the one log line, or ""
    } cases[] = {
        {nullptr, "", "1.0.3", ""},
        {R"({"servers":{"configHost":"127.0.0.1:8443","iconListHost":7}})", "127.0.0.1:8443", "1.0.3", "in use (1 values)"},
        {"{not json", "", "1.0.3", "is not a JSON object"},
        {R"(["servers"])", "", "1.0.3", "is not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        std::filesystem::remove(path);
        // The temporary stream closes at the end of this statement, so the text is written out
        // before ApplyOverride reads the file.
        if (c.text) std::ofstream(path) << c.text;
        ServicesSettings::LoadFromText(R"({"app":{"version":"1.0.3"},"servers":{"configHost":""}})", "shipped");
        LogCapture log;
        ServicesSettings::ApplyOverride(path);
        EXPECT_EQ(ServicesSettings::Text("servers", "configHost"), c.host);
        EXPECT_EQ(ServicesSettings::Text("app", "version"), c.version);
        EXPECT_EQ(log.Lines().size(), *c.logged ? 1u : 0u);
        if (*c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
    }
    std::filesystem::remove(path);
    ServicesSettings::Load();
}

TEST(ServicesSettingsTest, TheShippedFileReads) {
    ServicesSettings::Load();
    EXPECT_FALSE(ServicesSettings::Text("app", "version").empty());
    EXPECT_EQ(ServicesSettings::Text("SDKID_Android_Overseas", "ProjectId").size(), 32u);
}

}  // namespace
