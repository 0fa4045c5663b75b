// What the network sees in each privacy mode: the game, headless, plays a level against the
// local publisher server, which records every request; the requests are held against the
// README's table of what leaves the device, and searched for the device id and what is made
// from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/tests/run_command.h"
#include "infra/md5_utils.h"
#include "platform/engine/player_prefs.h"
#include "services/net/privacy.h"
#include "services/net/tests/what_is_sent.h"
#include "services/screens/tests/dev_server_process.h"

namespace {
namespace fs = std::filesystem;
using namespace what_is_sent;

// A device id of the right form, planted so that every place it could leak is known.
constexpr const char* kDeviceId = "d1ce5eed0a11ce5b0b5eed5d1ce5eed0";

struct Recorded {
    std::string method, target, body, text;  // text: everything, for searching
    std::map<std::string, std::string> headers;
};

std::vector<Recorded> ReadRecord(const fs::path& file) {
    std::vector<Recorded> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        auto json = nlohmann::json::parse(line);
        Recorded r;
        r.method = json["method"];
        r.target = json["target"];
        r.body = json["body"];
        for (const auto& [name, value] : json["headers"].items()) r.headers[name] = value.get<std::string>();
        r.text = line;
        out.push_back(std::move(r));
    }
    return out;
}

struct ModeRun {
    std::vector<Recorded> requests;
    std::string gameLog, serverLog;
    int exitCode = -1;
};

fs::path Home(const std::string& name) { return fs::path(GAME_BINARY_DIR) / "test-user-data" / "child-mode-network" / name; }

// One launch that plays a level with the switches set: in a fresh user data folder, or
// (`again`) in the one an earlier launch left, against a server of its own.
ModeRun PlayLevel(const std::string& name, bool childMode, bool share, bool again = false) {
    fs::path home = Home(name);
    fs::path serverHome = again ? Home(name + "-again-server") : home;
    fs::path record = serverHome / "dev-server" / "requests.jsonl";
    DevServerProcess server(serverHome, {"--record", record.string()});
    server.WriteOverride();
    if (again) {
        fs::copy_file(serverHome / "services.override.json", home / "services.override.json", fs::copy_options::overwrite_existing);
    } else {
        std::ofstream(home / "device_id") << kDeviceId << "\n";
        PlayerPrefs::Open((home / "prefs.sqlite3").string());
        PlayerPrefs::SetInt(Privacy::kChildModeKey, childMode ? 1 : 0);
        PlayerPrefs::SetInt(Privacy::kShareAnalyticsKey, share ? 1 : 0);
        PlayerPrefs::Close();
    }
    ModeRun run;
    RunResult r = RunCommand("GAME_USER_DATA_DIR='" + home.string() + "' SDL_AUDIODRIVER=dummy '" + DRAWGAME_EXE + "' --assets '" +
                             GAME_ASSETS_DIR + "' --headless --debug --autoplay 2>&1");
    server.Stop();
    run.exitCode = r.exitCode;
    run.gameLog = r.out;
    run.serverLog = server.Log();
    run.requests = ReadRecord(record);
    return run;
}

std::vector<Row> Table() {
    std::string error;
    std::vector<Row> rows = ReadTable(std::string(GAME_ASSETS_DIR) + "/../README.md", error);
    EXPECT_FALSE(rows.empty()) << error;
    return rows;
}

// Every request is a row of the table that this mode sends, with the members the table names
// for it; every row the mode sends (the feedback report aside: a level does not send one) was
// seen.
void CheckAgainstTable(const ModeRun& run, Mode mode, const std::vector<Row>& rows) {
    std::map<const Row*, std::set<std::string>> seen;
    for (const Recorded& r : run.requests) {
        const Row* row = RowOf(rows, r.method, r.target);
        ASSERT_NE(row, nullptr) << "a request the README does not list: " << r.method << " " << r.target;
        ASSERT_TRUE(row->fields[mode].has_value()) << "the README says this is not sent: " << r.text;
        std::set<std::string> fields = FieldsOf(r.headers, r.body);
        seen[row].insert(fields.begin(), fields.end());
    }
    for (const Row& row : rows) {
        if (!row.fields[mode] || row.request.find("/submit") != std::string::npos) continue;
        ASSERT_TRUE(seen.count(&row)) << "never requested: " << row.request;
        EXPECT_EQ(Join(seen[&row]), Join(*row.fields[mode])) << row.request;
    }
}

// The device id, its MD5 and the attribution user id made from it appear in no request.
void ExpectNoDeviceId(const ModeRun& run) {
    const std::string md5 = MD5Utils::GetMD5Hash(kDeviceId);
    for (const Recorded& r : run.requests) {
        EXPECT_EQ(r.text.find(kDeviceId), std::string::npos) << r.text;
        EXPECT_EQ(r.text.find(md5), std::string::npos) << r.text;
        std::string upper;
        for (char c : std::string(kDeviceId)) upper += char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(r.text.find(upper), std::string::npos) << r.text;
    }
}

int CountTarget(const ModeRun& run, const std::string& path) {
    int n = 0;
    for (const Recorded& r : run.requests) n += r.target.rfind(path, 0) == 0;
    return n;
}

TEST(ChildModeNetwork, ChildModeSendsNoIdAndNoUsageData) {
    std::vector<Row> rows = Table();
    ModeRun run = PlayLevel("child", true, false);
    ASSERT_EQ(run.exitCode, 0) << run.gameLog;
    ASSERT_FALSE(run.requests.empty()) << run.serverLog;
    CheckAgainstTable(run, kChild, rows);
    ExpectNoDeviceId(run);
    EXPECT_EQ(CountTarget(run, "/api/lorvek/event/v1/track"), 0);
    EXPECT_EQ(CountOf(run.gameLog, "ads: child-directed, not personalised"), 1) << run.gameLog;
    EXPECT_EQ(CountOf(run.gameLog, "Desktop test ads asked for (child-directed, not personalised)"), 1);
    EXPECT_EQ(CountOf(run.gameLog, "[AF]install attribution not started: child mode"), 1);
    // The level's events are kept on the device.
    std::ifstream local(Home("child") / "analytics_local.jsonl");
    std::string text((std::istreambuf_iterator<char>(local)), std::istreambuf_iterator<char>());
    EXPECT_EQ(CountOf(text, "\"name\":\"app_open\""), 1) << text.substr(0, 2000);
    EXPECT_EQ(CountOf(text, "\"name\":\"activity_reward\""), 1) << "the level's end";
    EXPECT_FALSE(fs::exists(Home("child") / "analytics_upload_queue.jsonl"));
}

TEST(ChildModeNetwork, SharingUploadsTheEventsWithoutAnId) {
    std::vector<Row> rows = Table();
    ModeRun run = PlayLevel("sharing", true, true);
    ASSERT_EQ(run.exitCode, 0) << run.gameLog;
    CheckAgainstTable(run, kSharing, rows);
    ExpectNoDeviceId(run);
    EXPECT_GE(CountTarget(run, "/api/lorvek/event/v1/track"), 1);
    EXPECT_GE(CountOf(run.serverLog, "objects, no device number"), 1) << run.serverLog;
    EXPECT_EQ(CountOf(run.serverLog, "objects, device "), 0) << run.serverLog;
    EXPECT_EQ(CountOf(run.gameLog, "ads: child-directed, not personalised"), 1);
    auto uploaded = [](const ModeRun& r, const std::string& event) {
        int n = 0;
        for (const Recorded& q : r.requests) n += CountOf(q.body, "\"name\":\"" + event + "\"");
        return n;
    };
    EXPECT_EQ(uploaded(run, "app_open"), 1);
    // Nothing is lost across launches: every object handed over (the Debug event log) went up
    // or waits in the queue file for the next launch, and nothing else went up. (A batch still
    // on its way when a run ends stays queued too, so it may go up twice, never not at all.)
    using Objects = std::map<std::string, int>;
    auto add = [](Objects& into, const nlohmann::ordered_json& object) { ++into[object.dump()]; };
    auto sentOf = [&](const ModeRun& r, Objects& into) {
        for (const Recorded& q : r.requests)
            if (q.target == "/api/lorvek/event/v1/track") {
                const auto batch = nlohmann::ordered_json::parse(q.body);
                for (const auto& object : batch["events"]) add(into, object);
            }
    };
    auto linesOf = [&](const fs::path& file) {
        Objects out;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) add(out, nlohmann::ordered_json::parse(line));
        return out;
    };
    auto expectAccounted = [](const Objects& log, const Objects& sent, const Objects& queued) {
        for (const auto& [object, n] : log) {
            int up = sent.count(object) ? sent.at(object) : 0, waiting = queued.count(object) ? queued.at(object) : 0;
            EXPECT_GE(up + waiting, n) << "lost: " << object;
        }
        for (const auto& [object, n] : sent) EXPECT_TRUE(log.count(object)) << "sent but never handed over: " << object;
    };
    const fs::path log = Home("sharing") / "analytics_events.jsonl", queue = Home("sharing") / "analytics_upload_queue.jsonl";
    Objects sent;
    sentOf(run, sent);
    EXPECT_FALSE(sent.empty());
    expectAccounted(linesOf(log), sent, linesOf(queue));
    ModeRun next = PlayLevel("sharing", true, true, true);
    ASSERT_EQ(next.exitCode, 0) << next.gameLog;
    CheckAgainstTable(next, kSharing, rows);
    ExpectNoDeviceId(next);
    EXPECT_EQ(uploaded(next, "app_open"), 1) << "the second launch's own";
    sentOf(next, sent);
    expectAccounted(linesOf(log), sent, linesOf(queue));
    EXPECT_EQ(CountOf(next.gameLog, "analytics upload failed"), 0);
}

TEST(ChildModeNetwork, ChildModeOffSendsWhatItAlwaysDid) {
    std::vector<Row> rows = Table();
    ModeRun run = PlayLevel("off", false, false);
    ASSERT_EQ(run.exitCode, 0) << run.gameLog;
    CheckAgainstTable(run, kOff, rows);
    EXPECT_GE(CountOf(run.serverLog, std::string("objects, device ") + kDeviceId), 1) << run.serverLog;
    EXPECT_EQ(CountOf(run.serverLog, "no device number"), 0);
    EXPECT_EQ(CountOf(run.gameLog, "ads: personalised allowed"), 1) << run.gameLog;
    EXPECT_EQ(CountOf(run.gameLog, "install attribution not started"), 0);
    EXPECT_EQ(CountOf(run.serverLog, "config for project M0XvqZjxTW3xvboSRt5Mh3dAwVtRMflh, version 103"), 1);
    EXPECT_EQ(CountOf(run.serverLog, R"(icon list ({"configType":""}): 4 apps)"), 1);
}

}  // namespace
