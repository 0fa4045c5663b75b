// The game as shipped, headless, against the local publisher server: what it fetches is applied,
// what it shows comes from the server, and a server that misbehaves leaves the defaults.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/tests/run_command.h"
#include "services/screens/tests/dev_server_process.h"

namespace {
namespace fs = std::filesystem;

fs::path UserData(const std::string& name) { return fs::path(GAME_BINARY_DIR) / "test-user-data" / "services-live" / name; }

// The game's output (log included) for one headless run in `userData`.
RunResult Game(const fs::path& userData, const std::string& flags) {
    return RunCommand("GAME_USER_DATA_DIR='" + userData.string() + "' SDL_AUDIODRIVER=dummy '" + DRAWGAME_EXE + "' --assets '" +
                      GAME_ASSETS_DIR + "' --headless --debug " + flags + " 2>&1");
}

TEST(ServicesLiveTest, TheShippedConfigurationContactsNobody) {
    std::ifstream in(fs::path(GAME_ASSETS_DIR) / "config" / "services.json");
    ASSERT_TRUE(in) << "assets/config/services.json is missing";
    auto settings = nlohmann::json::parse(in);
    for (const char* key : {"configHost", "configTestHost", "eventHost", "eventTestHost", "iconListHost", "iconListHostQuorra"})
        EXPECT_EQ(settings["servers"][key], "") << key;

    fs::path home = UserData("plain");
    fs::remove_all(home);
    RunResult r = Game(home, "--frames 60");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(CountOf(r.out, "获取在线配置失败，使用本地配置！"), 1) << r.out;
    EXPECT_EQ(CountOf(r.out, "services override"), 0);
    EXPECT_EQ(CountOf(r.out, "DownloadText: "), 0);
}

TEST(ServicesLiveTest, ConfigurationPromotionAndRatingComeFromTheServer) {
    fs::path home = UserData("live");
    // The rating prompt's level moves from 5 to 2, so finishing the first level asks for it.
    DevServerProcess server(home, {"--set", "evaluate=2", "--set", "insert_unlock_level=4", "--set", "global=20,0,45,1"});
    server.WriteOverride();
    RunResult first = Game(home, "--autoplay --screenshot '" + (home / "finished.png").string() + "'");
    EXPECT_EQ(first.exitCode, 0) << first.out;
    EXPECT_EQ(CountOf(first.out, "获取在线配置成功！"), 1) << first.out;
    EXPECT_EQ(CountOf(first.out, "买量用户插屏配置:20,0"), 1);  // a new install paces as bought
    EXPECT_EQ(CountOf(first.out, "解锁插屏关卡:4"), 1);
    EXPECT_EQ(CountOf(first.out, "finishCount: 4"), 1);
    EXPECT_EQ(CountOf(first.out, "cross-promotion panel shows 4 apps"), 1) << first.out;
    EXPECT_EQ(CountOf(first.out, "store review: market://details?id=com.lorvek.traceandpaint"), 1) << first.out;

    server.Stop();
    std::string log = server.Log();
    EXPECT_EQ(CountOf(log, "config for project M0XvqZjxTW3xvboSRt5Mh3dAwVtRMflh, version 103"), 1) << log;
    EXPECT_EQ(CountOf(log, R"(icon list ({"configType":""}): 4 apps)"), 1) << log;
}

TEST(ServicesLiveTest, TheRatingPromptIsAskedOncePerInstall) {
    const std::string review = "store review: market://details?id=com.lorvek.traceandpaint";
    fs::path home = UserData("rated");
    {
        DevServerProcess server(home, {"--set", "evaluate=2"});
        server.WriteOverride();
        RunResult first = Game(home, "--autoplay");
        ASSERT_EQ(first.exitCode, 0) << first.out;
        EXPECT_EQ(CountOf(first.out, "开始加载图集5关卡1"), 1) << first.out;
        EXPECT_EQ(CountOf(first.out, review), 1) << first.out;
    }
    // The next launch, on the same user data, opens the album list; the robot enters the album
    // being played, whose next level is now the rating level: the prompt was used, so it stays
    // quiet.
    fs::path secondServer = UserData("rated-second-server");
    DevServerProcess server(secondServer, {"--set", "evaluate=3"});
    server.WriteOverride();
    fs::copy_file(secondServer / "services.override.json", home / "services.override.json",
                  fs::copy_options::overwrite_existing);
    RunResult second = Game(home, "--autoplay");
    ASSERT_EQ(second.exitCode, 0) << second.out;
    EXPECT_EQ(CountOf(second.out, "获取在线配置成功！"), 1) << second.out;
    EXPECT_EQ(CountOf(second.out, "开始加载图集5关卡2"), 1) << second.out;
    EXPECT_EQ(CountOf(second.out, "autoplay: level finished, every region shows its picked colour"), 1) << second.out;
    EXPECT_EQ(CountOf(second.out, review), 0) << second.out;
}

TEST(ServicesLiveTest, ServersThatFailLeaveTheDefaultsAndOneLineEach) {
    struct Case {
        std::string mode;         // "" with the server stopped before the game starts
        std::string configLine;   // the one line the configuration's failure leaves
        std::string listLine;     // the one line the promotion list's failure leaves
        int frames = 120;  // at the wall clock's pace: 2 s
    };
    const std::string configFailed = "获取在线配置失败，使用本地配置！";
    const std::string connection = "[POST] 连接错误（通常是网络/SSL/超时）: ";
    const std::vector<Case> cases = {
        {"", configFailed, connection},
        {"5xx", configFailed, "[POST] HTTP 协议错误（服务器返回了 4xx/5xx）: "},
        // Two attempts of 5 s for the configuration, 10 s for the list: a long run.
        {"hang", configFailed, connection, 13 * 60},
        {"huge", configFailed, "[POST] 数据处理错误: "},
        {"badjson", "Task failed: online configuration answer is not a JSON object", "AnalyzeJson error: "},
        {"redirect-loop", configFailed, connection},
        {"redirect-http", configFailed, connection},
        {"untrusted", configFailed, connection},
    };
    std::vector<std::unique_ptr<DevServerProcess>> servers;
    for (const Case& c : cases) {
        fs::path home = UserData("bad-" + (c.mode.empty() ? std::string("stopped") : c.mode));
        std::vector<std::string> flags;
        if (!c.mode.empty()) flags = {"--misbehave", c.mode};
        servers.push_back(std::make_unique<DevServerProcess>(home, flags));
        servers.back()->WriteOverride();
        if (c.mode.empty()) servers.back()->Stop();
    }
    // The runs go side by side: the slow one sets the pace.
    std::vector<RunResult> results(cases.size());
    std::vector<std::thread> runs;
    for (size_t i = 0; i < cases.size(); ++i)
        runs.emplace_back([&, i] {
            fs::path home = UserData("bad-" + (cases[i].mode.empty() ? std::string("stopped") : cases[i].mode));
            results[i] = Game(home, "--realtime --frames " + std::to_string(cases[i].frames));
        });
    for (auto& t : runs) t.join();
    for (auto& s : servers) s->Stop();

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const std::string& out = results[i].out;
        SCOPED_TRACE("server: " + (c.mode.empty() ? std::string("stopped") : c.mode));
        EXPECT_EQ(results[i].exitCode, 0) << out;
        EXPECT_EQ(CountOf(out, "开始加载图集5关卡1"), 1) << "the game plays on";
        EXPECT_EQ(CountOf(out, c.configLine), 1) << out;
        EXPECT_EQ(CountOf(out, c.listLine), 1) << out;
        // Nothing of the answer is applied: the pacing, unlock level and panel keep their defaults.
        EXPECT_EQ(CountOf(out, "获取在线配置成功！"), 0);
        EXPECT_EQ(CountOf(out, "解锁插屏关卡:"), 0);
        EXPECT_EQ(CountOf(out, "插屏配置:"), 0);
        EXPECT_EQ(CountOf(out, "cross-promotion panel shows"), 0);
    }
}

}  // namespace
