// Every screen and panel, at the three screen shapes and in both languages, through the real
// program: each picture is written and the widget-tree check finds nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/tests/run_command.h"

// Runs the program once with --screens, then checks what it left on disk: per size, one widget
// report and 32 pictures (16 screens in two languages), 96 pictures in total.
TEST(ScreenGallery, EveryScreenAtEveryShapeAndLanguagePassesTheWidgetCheck) {
    std::filesystem::path dir = std::filesystem::path(GAME_BINARY_DIR) / "test-output" / "screens";
    // Pictures left by an earlier run would satisfy the exists checks below, so the directory
    // starts out empty.
    std::filesystem::remove_all(dir);
    RunResult r = RunCommand("\"" + std::string(DRAWGAME_EXE) + "\" --screens \"" + dir.string() + "\" 2>&1");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    for (const char* size : {"1080x1920", "1080x2340", "1440x1920"}) {
        std::ifstream report(dir / (std::string("widget-check-") + size + ".txt"));
        // A report that cannot be opened would read as an empty string and pass the comparison
        // below, so the test stops here instead.
        ASSERT_TRUE(report) << "no widget check report for " << size << "\n" << r.out;
        std::string problems((std::istreambuf_iterator<char>(report)), std::istreambuf_iterator<char>());
        // The report lists problems, so an empty file is the passing result.
        EXPECT_EQ(problems, "") << size;
        for (const char* screen : {"loading", "albums", "settings", "quit", "offline", "gaming", "gaming-tall", "colors", "fill", "perfect",
                                   "debug", "ad-rewarded", "ad-interstitial", "toast", "completed-photo",
                                   "completed-sketch"})
            for (const char* lang : {"en", "zh-Hans"})
                EXPECT_TRUE(std::filesystem::exists(dir / (std::string(screen) + "-" + lang + "-" + size + ".png")))
                    << screen << " " << lang << " " << size;
    }
}
