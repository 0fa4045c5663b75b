// The robot plays whole levels through the real program, headless, the way a person would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/tests/run_command.h"

namespace {
// Runs the program through the shell and returns its exit code and output. The user folder is
// deleted first, so each run begins as a new player, and "2>&1" folds the error stream into the
// output that the tests search.
RunResult RunGame(const std::string& args, const std::string& userDir) {
    std::filesystem::remove_all(userDir);
    std::string command = "GAME_USER_DATA_DIR=\"" + userDir + "\" \"" + std::string(DRAWGAME_EXE) +
                          "\" --headless --debug --width 270 --height 480 " + args + " 2>&1";
    return RunCommand(command);
}

std::string UserDir(const std::string& name) {
    return (std::filesystem::path(GAME_BINARY_DIR) / "test-output" / "autoplay" / name).string();
}
// The robot's success line. The last test also compares its expected text with this one to decide
// which exit code to demand.
const std::string kFinished = "autoplay: level finished, every region shows its picked colour";
}  // namespace

TEST(Autoplay, EveryStarterLevelFinishesInBothFillModes) {
    for (const char* svg : {"10101", "10102", "10103"})
        for (const char* fill : {"hand", "auto"}) {
            // The screenshot lies beside the run's user folder, not in it, because RunGame deletes
            // that folder.
            std::string shot = UserDir(std::string("shot-") + svg + "-" + fill + ".png");
            RunResult r = RunGame(std::string("--autoplay --svg ") + svg + " --fill " + fill + " --screenshot " + shot,
                              UserDir(std::string(svg) + fill));
            EXPECT_EQ(r.exitCode, 0) << svg << " " << fill << "\n" << r.out;
            EXPECT_NE(r.out.find(kFinished), std::string::npos) << svg << " " << fill;
            // This log line shows that the picture asked for is the one that was loaded.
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
    // The Chinese log line says that loading of album 5, level 1 begins; album 5 also heads
    // kAlbumDisplayOrder.
    EXPECT_NE(fresh.out.find("开始加载图集5关卡1"), std::string::npos) << fresh.out;
}

TEST(Autoplay, AChosenPictureLoadsOnceAndARelativePathIsTheCallersOwn) {
    const std::string dir = UserDir("relative");
    // The command is put together by hand because it must first change into the test data folder:
    // the bare name "no_strokes.svg" resolves only if the program reads it against the caller's
    // working directory.
    RunResult r = RunCommand("cd \"" + std::string(GAME_TEST_DATA_DIR) + "\" && GAME_USER_DATA_DIR=\"" + dir + "\" \"" +
                             DRAWGAME_EXE + "\" --headless --debug --width 270 --height 480 --autoplay --fill auto --svg-file no_strokes.svg 2>&1");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    size_t first = r.out.find("svg id:0");
    ASSERT_NE(first, std::string::npos) << r.out;
    // A picture given as a file is logged with id 0. Searching again from one past the first hit
    // finds a second load, which must not happen.
    EXPECT_EQ(r.out.find("svg id:0", first + 1), std::string::npos) << "loaded twice:\n" << r.out;
}

// One picture has nothing to fill and the other nothing to trace; the robot must get past the
// empty phase and still report a finished level.
TEST(Autoplay, PicturesWithoutStrokesOrRegionsStillFinish) {
    for (const char* file : {"no_regions.svg", "no_strokes.svg"}) {
        RunResult r = RunGame(std::string("--autoplay --svg-file ") + GAME_TEST_DATA_DIR + "/" + file, UserDir(file));
        EXPECT_EQ(r.exitCode, 0) << file << "\n" << r.out;
        EXPECT_NE(r.out.find(kFinished), std::string::npos) << file;
    }
}

// Goes through an id without a file, a refused picture, a run that is cut short and a malformed
// file. Each must end with exit code 1 and a message that names its own cause, which rules out a
// crash or a silent failure.
TEST(Autoplay, AMissingOrBrokenPictureIsReportedAndNothingCrashes) {
    RunResult missing = RunGame("--autoplay --svg 999", UserDir("missing"));
    EXPECT_EQ(missing.exitCode, 1) << missing.out;
    // The Chinese text says that the Svg file with this id was not found.
    EXPECT_NE(missing.out.find("找不到Svg文件:id999   o(╥﹏╥)o"), std::string::npos) << missing.out;
    EXPECT_NE(missing.out.find("autoplay: the picture could not be loaded: cannot open "), std::string::npos) << missing.out;
    EXPECT_NE(missing.out.find("SvgFiles/999.svg"), std::string::npos) << missing.out;  // the path it tried

    // A picture the game refuses: the robot names the reason and the element.
    RunResult pattern =
        RunGame(std::string("--autoplay --svg-file ") + GAME_TEST_DATA_DIR + "/pattern_region.svg", UserDir("pattern"));
    EXPECT_EQ(pattern.exitCode, 1) << pattern.out;
    EXPECT_NE(pattern.out.find("autoplay: the picture could not be loaded: picture 0 cannot be played: region element "
                               "\"floor\" in \"pt\" is not filled with a solid colour"),
              std::string::npos)
        << pattern.out;

    // A run cut short by its frame cap says where it stood.
    RunResult cut = RunGame("--autoplay --svg 10101 --frames 100", UserDir("cut"));
    EXPECT_EQ(cut.exitCode, 1) << cut.out;
    // The expected text stops before the total, so the test does not depend on how many strokes
    // the picture has. It does rely on 100 frames being too few to get past stroke 0.
    EXPECT_NE(cut.out.find("autoplay: the run ended before the level was finished (tracing, stroke 0 of "), std::string::npos)
        << cut.out;

    RunResult broken = RunGame(std::string("--autoplay --svg-file ") + GAME_TEST_DATA_DIR + "/broken.svg", UserDir("broken"));
    EXPECT_EQ(broken.exitCode, 1) << broken.out;
    // The parser names the file as the user gave it, not the name the game gave it.
    EXPECT_NE(broken.out.find(std::string(GAME_TEST_DATA_DIR) + "/broken.svg:4:3"), std::string::npos) << broken.out;
    // A picture given as a file has id 0 inside the game, so " 0.svg" in the output would mean
    // that the internal name had leaked into the message.
    EXPECT_EQ(broken.out.find(" 0.svg"), std::string::npos) << broken.out;
    EXPECT_NE(broken.out.find("找不到Svg文件:id0"), std::string::npos) << broken.out;
}

// Pictures that break the conventions either play to the end or are refused with one line.
TEST(Autoplay, UnconventionalPicturesFinishOrAreRefusedWithOneLine) {
    const std::filesystem::path dir = std::filesystem::path(GAME_BINARY_DIR) / "test-output" / "autoplay" / "unconventional";
    std::filesystem::create_directories(dir);
    // Wraps the body in a 1080 by 1920 page and returns the file's path. The stream is a temporary
    // that closes at the end of its statement, so the file is complete before the game opens it.
    auto write = [&](const std::string& name, const std::string& body) {
        const auto path = dir / name;
        std::ofstream(path) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1080\" height=\"1920\" viewBox=\"0 0 1080 1920\">"
                            << body << "</svg>";
        return path.string();
    };
    // 40 regions and 1,960 strokes, and no fill guides at all.
    std::string many = "<g id=\"pt\">";
    // Five columns 200 apart and eight rows 220 apart, so the rectangles do not touch: the last, i
    // = 39, starts at x 840, y 1600 and ends at y 1800, inside the page. The decimal digits are
    // read as a hex colour, from #200000 to #200273, which gives each region a different one.
    for (int i = 0; i < 40; ++i)
        many += "<rect x=\"" + std::to_string(40 + (i % 5) * 200) + "\" y=\"" + std::to_string(60 + (i / 5) * 220) +
                "\" width=\"180\" height=\"200\" fill=\"#" + std::to_string(200000 + i * 7) + "\"/>";
    // Forty short strokes to a row, 49 rows: the last, i = 1959, starts at x 1025, y 1798 and
    // still ends on the page.
    for (int i = 0; i < 1960; ++i)
        many += "<path d=\"M" + std::to_string(50 + (i % 40) * 25) + " " + std::to_string(70 + (i / 40) * 36) +
                " l 18 10\" fill=\"none\" stroke=\"#222\" stroke-width=\"6\"/>";
    many += "</g>";
    // A gradient fill must be playable, unlike the pattern fill that the test above expects to be
    // refused.
    const std::string gradient =
        "<defs><linearGradient id=\"sky\"><stop offset=\"0\" stop-color=\"#3080ff\"/><stop offset=\"1\" stop-color=\"#a0d0ff\"/>"
        "</linearGradient></defs><g id=\"pt\"><rect x=\"100\" y=\"100\" width=\"800\" height=\"600\" fill=\"url(#sky)\"/>"
        "<path d=\"M100 100 H900 V700\" fill=\"none\" stroke=\"#222\" stroke-width=\"12\"/></g>";
    // The region is a single straight line, so its fill encloses nothing and the picture must be
    // refused, with the element's id in the message.
    const std::string flat =
        "<g id=\"pt\"><path id=\"crease\" d=\"M100 100 L900 900\" fill=\"#e03030\"/>"
        "<path d=\"M100 100 H900\" fill=\"none\" stroke=\"#222\" stroke-width=\"12\"/></g>";
    struct Case {
        const char* name;
        std::string file;
        const char* fill;
        const char* expected;
    } cases[] = {
        {"many paths, no guides", write("many.svg", many), "auto", kFinished.c_str()},
        {"many paths by hand", write("many.svg", many), "hand", kFinished.c_str()},
        {"gradient region", write("gradient.svg", gradient), "hand", kFinished.c_str()},
        {"region without area", write("flat.svg", flat), "auto",
         "autoplay: the picture could not be loaded: picture 0 cannot be played: region element \"crease\" in \"pt\" has no area"},
    };
    for (const Case& c : cases) {
        RunResult r = RunGame(std::string("--autoplay --fill ") + c.fill + " --svg-file " + c.file, UserDir(c.name));
        // The exit code follows from the expected text: 0 for the success line, 1 for a refusal. A
        // failure prints only the last 2000 characters, so 5000 characters of output are shown
        // from 3000 on.
        EXPECT_EQ(r.exitCode, std::string(c.expected) == kFinished ? 0 : 1) << c.name << "\n" << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.name;
    }
}
