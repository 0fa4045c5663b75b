// Launches with no play must not change what the player has: only the keys that every start-up
// writes (times, counters) may differ from one launch to the next.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "app/tests/run_command.h"

namespace {
using Prefs = std::map<std::string, std::string>;

// Reads the whole prefs table into a map. A failure is recorded without stopping the test, and the
// map comes back empty or partly filled, so callers check for what they need.
Prefs ReadPrefs(const std::filesystem::path& dir) {
    Prefs out;
    sqlite3* db = nullptr;
    const std::string file = (dir / "prefs.sqlite3").string();
    // Opened read-only, a missing file is an error here instead of being created empty.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file;
        // SQLite usually hands out a handle even when opening fails, and it still has to be
        // closed.
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            // A NULL value reads as an empty string. SQLite's text pointers last only until the
            // next step, so both columns are copied into the map.
            const unsigned char* v = sqlite3_column_text(st, 1);
            out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = v ? reinterpret_cast<const char*>(v) : "";
        }
    } else {
        ADD_FAILURE() << "no prefs table in " << file << ": " << sqlite3_errmsg(db);
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one
    // open.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

int Launch(const std::filesystem::path& userDir) {
    return RunCommand("GAME_USER_DATA_DIR=\"" + userDir.string() + "\" \"" + DRAWGAME_EXE +
                      "\" --headless --width 270 --height 480 --frames 90 > /dev/null 2>&1")
        .exitCode;
}
}  // namespace

TEST(Launch, StartingWithoutPlayingChangesOnlyTheStartUpKeys) {
    const auto dir = std::filesystem::path(GAME_BINARY_DIR) / "test-output" / "launch" / "fresh";
    // Without an old folder the first launch is a new player's, which the level and launch counts
    // below rely on.
    std::filesystem::remove_all(dir);
    ASSERT_EQ(Launch(dir), 0);
    const Prefs first = ReadPrefs(dir);
    ASSERT_FALSE(first.empty());
    // A new player is taken into the first album's first level.
    EXPECT_EQ(first.count("Atlas5CurrentLevel") ? first.at("Atlas5CurrentLevel") : "", "1");
    // These are launches 2 to 4, so the launch counter must end at 4.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Launch(dir), 0) << "launch " << i + 2;
    const Prefs later = ReadPrefs(dir);
    const std::set<std::string> everyLaunch = {"LastHourTime", "lastDay", "LastOpenTime", "CurrentVersionLaunchCount",
                                               "OnLineTime", "TotalOnLineTime"};
    // This pass finds keys that appeared or changed; the loop after it finds those that vanished,
    // start-up keys included.
    for (const auto& [key, value] : later) {
        if (everyLaunch.count(key)) continue;
        auto it = first.find(key);
        if (it == first.end())
            ADD_FAILURE() << key << " = " << value << " appeared without play";
        else
            EXPECT_EQ(value, it->second) << key << " changed without play";
    }
    for (const auto& [key, value] : first) EXPECT_TRUE(later.count(key)) << key << " vanished";
    // A missing key becomes an empty string, which fails the comparison instead of throwing from
    // at().
    EXPECT_EQ(later.count("CurrentVersionLaunchCount") ? later.at("CurrentVersionLaunchCount") : "", "4");
}

TEST(Launch, AFinishedLevelMovesTheAlbumOnOnce) {
    const auto dir = std::filesystem::path(GAME_BINARY_DIR) / "test-output" / "launch" / "played";
    std::filesystem::remove_all(dir);
    // No --frames here: the robot plays the level, which moves the album from level 1 to 2.
    RunResult run = RunCommand("GAME_USER_DATA_DIR=\"" + dir.string() + "\" \"" + DRAWGAME_EXE +
                               "\" --headless --width 270 --height 480 --autoplay --fill auto 2>&1");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const Prefs played = ReadPrefs(dir);
    EXPECT_EQ(played.count("Atlas5CurrentLevel") ? played.at("Atlas5CurrentLevel") : "", "2");
    ASSERT_EQ(Launch(dir), 0);
    EXPECT_EQ(ReadPrefs(dir).at("Atlas5CurrentLevel"), "2");  // and a launch after it keeps it there
}
