#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "services/net/json_text.h"
#include "services/net/regex_unescape.h"
#include "services/net/services_settings.h"

namespace {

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
    EXPECT_EQ(RegexUnescape(R"(\101\0)"), std::string("A\0", 2));
}

TEST(RegexUnescapeTest, MeaninglessEscapesAreErrors) {
    for (const char* bad : {R"(\q)", R"(\8)", R"(\_)", "end\\", R"(\u12)", R"(\xZ1)", R"(\c1)", "\\你"})
        EXPECT_THROW(RegexUnescape(bad), UnescapeException) << bad;
}

TEST(JsonTextTest, DeepNestingIsRefusedAndBadBytesAreWritten) {
    std::string error;
    EXPECT_FALSE(ParseJson(std::string(100000, '['), &error));
    EXPECT_NE(error.find("nesting"), std::string::npos) << error;
    EXPECT_TRUE(ParseJson(std::string(10, '[') + std::string(10, ']')));
    EXPECT_FALSE(ParseJson("{\"a\":", &error));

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
    EXPECT_EQ(ServicesSettings::Text("servers", "configHost"), "");
}

TEST(ServicesSettingsTest, TheShippedFileReads) {
    ServicesSettings::Load();
    EXPECT_FALSE(ServicesSettings::Text("app", "version").empty());
    EXPECT_EQ(ServicesSettings::Text("SDKID_Android_Overseas", "ProjectId").size(), 32u);
}

}  // namespace
