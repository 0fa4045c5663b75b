// The robot plays whole levels through the real program, headless, the way a person would.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/tests/run_command.h"

namespace {
RunResult RunGame(const std::string& args, const std::string& userDir) {
    std::filesystem::remove_all(userDir);
    std::string command = "GAME_USER_DATA_DIR=\"" + userDir + "\" \"" + std::string(DRAWGAME_EXE) +
                          "\" --headless --debug --width 270 --height 480 " + args + " 2>&1";
    return RunCommand(command);
}

std::string UserDir(const std::string& name) {
    return (std::filesystem::path(GAME_BINARY_DIR) / "test-output" / "autoplay" / name).string();
}
const std::string kFinished = "autoplay: level finished, every region shows its picked colour";
}  // namespace

TEST(Autoplay, EveryStarterLevelFinishesInBothFillModes) {
    for (const char* svg : {"10101", "10102", "10103"})
        for (const char* fill : {"hand", "auto"}) {
            std::string shot = UserDir(std::string("shot-") + svg + "-" + fill + ".png");
            RunResult r = RunGame(std::string("--autoplay --svg ") + svg + " --fill " + fill + " --screenshot " + shot,
                              UserDir(std::string(svg) + fill));
            EXPECT_EQ(r.exitCode, 0) << svg << " " << fill << "\n" << r.out;
            EXPECT_NE(r.out.find(kFinished), std::string::npos) << svg << " " << fill;
            EXPECT_NE(r.out.find(std::string("svg id:") + svg), std::string::npos);
            EXPECT_TRUE(std::filesystem::exists(shot));
        }
}

TEST(Autoplay, ContinuationAndTheAlbumRoadOfANewPlayer) {
    RunResult cont = RunGame("--autoplay --svg 10102 --continue", UserDir("continue"));
    EXPECT_EQ(cont.exitCode, 0) << cont.out;
    // No picture given: a first launch goes straight into album 5's first level.
    RunResult fresh = RunGame("--autoplay", UserDir("fresh"));
    EXPECT_EQ(fresh.exitCode, 0) << fresh.out;
    EXPECT_NE(fresh.out.find("开始加载图集5关卡1"), std::string::npos) << fresh.out;
}

TEST(Autoplay, PicturesWithoutStrokesOrRegionsStillFinish) {
    for (const char* file : {"no_regions.svg", "no_strokes.svg"}) {
        RunResult r = RunGame(std::string("--autoplay --svg-file ") + GAME_TEST_DATA_DIR + "/" + file, UserDir(file));
        EXPECT_EQ(r.exitCode, 0) << file << "\n" << r.out;
        EXPECT_NE(r.out.find(kFinished), std::string::npos) << file;
    }
}

TEST(Autoplay, AMissingOrBrokenPictureIsReportedAndNothingCrashes) {
    RunResult missing = RunGame("--autoplay --svg 999", UserDir("missing"));
    EXPECT_EQ(missing.exitCode, 1) << missing.out;
    EXPECT_NE(missing.out.find("找不到Svg文件:id999   o(╥﹏╥)o"), std::string::npos) << missing.out;
    EXPECT_NE(missing.out.find("autoplay: the picture could not be loaded"), std::string::npos);

    RunResult broken = RunGame(std::string("--autoplay --svg-file ") + GAME_TEST_DATA_DIR + "/broken.svg", UserDir("broken"));
    EXPECT_EQ(broken.exitCode, 1) << broken.out;
    EXPECT_NE(broken.out.find("0.svg"), std::string::npos) << broken.out;  // the parser names the file
    EXPECT_NE(broken.out.find("找不到Svg文件:id0"), std::string::npos) << broken.out;
}
