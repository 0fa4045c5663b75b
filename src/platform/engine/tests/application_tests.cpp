/*
 * Exercises the static Application and SystemInfo calls against the running process: its locale
 * variables, its user data folder and the shared Engine. Values go in through setters, overrides
 * or injected handlers and are read back through the getters. That state outlives a single test,
 * so the locale override, the handlers and the environment variables are put back by the test that
 * changed them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/paths.h"
#include "platform/engine/system_info.h"

// The override takes the place of the environment, so the table gives the same answers whatever
// locale the machine runs in.
TEST(Application, LanguageAndRegionComeFromTheLocale) {
    struct Case {
        const char* locale;
        SystemLanguage language;
        const char* region;
        const char* culture;
    };
    // Encoding and @modifier are dropped, and both _ and - separate the parts. "zh-Hans-CN" passes
    // over the script to reach CN, "es-419" yields an empty region and so the culture "es", and
    // "1234" yields no language, region or culture.
    const Case cases[] = {
        {"zh_CN.UTF-8", SystemLanguage::Chinese, "CN", "zh-CN"},
        {"zh_TW.Big5", SystemLanguage::Chinese, "TW", "zh-TW"},
        {"ru_RU.UTF-8", SystemLanguage::Russian, "RU", "ru-RU"},
        {"de_AT.UTF-8@euro", SystemLanguage::German, "AT", "de-AT"},
        {"pt-BR", SystemLanguage::Portuguese, "BR", "pt-BR"},
        {"zh-Hans-CN", SystemLanguage::Chinese, "CN", "zh-CN"},
        {"sr_RS@latin", SystemLanguage::SerboCroatian, "RS", "sr-RS"},
        {"es-419", SystemLanguage::Spanish, "", "es"},
        {"fr", SystemLanguage::French, "", "fr"},
        {"C.UTF-8", SystemLanguage::English, "", "en"},
        {"POSIX", SystemLanguage::English, "", "en"},
        {"tlh_XX", SystemLanguage::Unknown, "XX", "tlh-XX"},
        {"1234", SystemLanguage::Unknown, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        Application::SetLocaleOverride(c.locale);
        EXPECT_EQ(Application::systemLanguage(), c.language);
        EXPECT_EQ(Application::systemRegion(), c.region);
        EXPECT_EQ(Application::cultureName(), c.culture);
    }
    EXPECT_EQ(SystemLanguageName(SystemLanguage::Chinese), "Chinese");

    // Without an override: LC_ALL before LC_MESSAGES before LANG, empty ones skipped.
    Application::SetLocaleOverride("");
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // The \x01 marks a variable that was not set, so the restore below can tell it from one
        // set to an empty string.
        saved.emplace_back(var, v ? v : "\x01");
    }
    // LC_ALL is set but empty and must be passed over; LC_MESSAGES then wins over LANG, giving
    // Japanese and JP, not English and US.
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
    setenv("LANG", "en_US.UTF-8", 1);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Japanese);
    EXPECT_EQ(Application::systemRegion(), "JP");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Unknown);
    // The checks above are EXPECTs, which let the test run on after a failure, so this restore is
    // still reached.
    for (auto& [var, value] : saved) {
        if (value == "\x01")
            unsetenv(var.c_str());
        else
            setenv(var.c_str(), value.c_str(), 1);
    }
}

TEST(Application, OnlyStoreAndWebLinksAreHandedOver) {
    std::vector<std::string> opened;
    // The lambda refers to the local list, so the handler has to be taken out again before the
    // test returns.
    Application::SetOpenURLHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    LogCapture cap;
    EXPECT_TRUE(Application::OpenURL("market://details?id=com.example.paint"));
    EXPECT_TRUE(Application::OpenURL("https://example.com/page"));
    for (const char* bad : {"file:///etc/passwd", "-e market://x", "javascript:alert(1)", "https://a b", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Application::OpenURL(bad));
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.example.paint", "https://example.com/page"}));
    // One log line for each of the five bad entries, the empty string included.
    EXPECT_EQ(cap.Count("refused"), 5);
    Application::SetOpenURLHandler({});

    Application::SetReachabilityProvider([] { return NetworkReachability::NotReachable; });
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    Application::SetReachabilityProvider({});
}

TEST(Application, FramesVersionAndFolders) {
    Application::SetTargetFrameRate(30);
    EXPECT_EQ(Engine::Instance().targetFrameRate, 30);
    Application::SetTargetFrameRate(60);
    Application::SetVersion("2.3.14");
    EXPECT_EQ(Application::version(), "2.3.14");
    EXPECT_EQ(Application::persistentDataPath(), Paths::UserDataFolder());
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_FALSE(Application::isMobilePlatform());
}

TEST(SystemInfo, TheInstallationIdentifierIsMadeOnceAndKept) {
    std::string id = SystemInfo::DeviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    // An empty string would pass this search too; the size check above rules that out.
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier(), id);
    std::ifstream in(std::filesystem::path(Paths::UserDataFolder()) / "device_id");
    std::string stored;
    in >> stored;
    EXPECT_EQ(stored, id);
    EXPECT_GT(SystemInfo::SystemMemorySizeMB(), 0);
    EXPECT_GE(SystemInfo::ProcessorCount(), 1);
}
