// Runs the drawgame program itself, as a player or a script would.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/tests/run_command.h"
#include "platform/render/png_io.h"

namespace {
// The quotes keep a program path with spaces in one piece when the shell splits the command.
std::string Game() { return std::string("\"") + DRAWGAME_EXE + "\""; }

// Creates the folder but leaves old files in it, so a test must remove its own outputs first.
std::filesystem::path OutDir() {
    auto dir = std::filesystem::path(GAME_BINARY_DIR) / "test-output" / "app";
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

TEST(DrawgameTest, HeadlessRunWritesTheSameScreenshotEveryTime) {
    auto a = OutDir() / "headless_a.png", b = OutDir() / "headless_b.png", c = OutDir() / "headless_c.png";
    // A screenshot left by an earlier run must not pass for a new one.
    for (auto& p : {a, b, c}) std::filesystem::remove(p);
    // The file name is appended right after these flags, so --screenshot has to stay last.
    const std::string flags = " --demo --headless --width 135 --height 240 --screenshot ";
    ASSERT_EQ(RunCommand(Game() + flags + a.string() + " --frames 12").exitCode, 0);
    ASSERT_EQ(RunCommand(Game() + flags + b.string() + " --frames 12").exitCode, 0);
    ASSERT_EQ(RunCommand(Game() + flags + c.string() + " --frames 30").exitCode, 0);
    PngImage first = PngIO::Read(a.string()), again = PngIO::Read(b.string()), later = PngIO::Read(c.string());
    ASSERT_EQ(first.width, 135);
    ASSERT_EQ(first.height, 240);
    EXPECT_EQ(first.pixels, again.pixels);   // frames step 1/60 s, not the wall clock
    EXPECT_NE(first.pixels, later.pixels);   // and the scene moves
    // The sky is at the top, the hills at the bottom.
    Color32 sky = first.pixels[size_t(235) * 135 + 10], hill = first.pixels[size_t(3) * 135 + 10];
    // Rows count from the bottom: row 235 of 240 lies near the top edge, at index 235 * 135 + 10 =
    // 31735.
    EXPECT_GT(sky.b, sky.g);
    EXPECT_GT(hill.g, hill.b);
}

TEST(DrawgameTest, WithoutADisplaySaysSoOnceAndRunsHeadless) {
    // Both display variables are unset so that a desktop machine gives the same result. With
    // stderr dropped, the exact comparison below also proves that the line is printed once.
    RunResult r = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + Game() + " --width 60 --height 80 --frames 3 2>/dev/null");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "No display found: running headless.\n");
}

TEST(DrawgameTest, BadCommandLineExitsWithUsage) {
    RunResult r = RunCommand(Game() + " --frames nope 2>&1");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("usage: drawgame"), std::string::npos);
}
