// Actions that arrive when they have no meaning (the finishing pause after the last region),
// pictures the game must refuse, and how a refused picture leaves the game.
#include <gtest/gtest.h>

#include <string>

#include "game/tests/play_fixture.h"
#include "platform/core/log.h"

namespace {
// A debug build, whose log keeps every line.
PlaySettings Debugging() {
    PlaySettings s;
    s.runMode = RunMode::Debug;
    return s;
}

// Region by region to the last one's Done, which starts the 500 ms finishing pause.
void ColourEveryRegion(PlayScene& play) {
    play.Load(PlayScene::kPlaySvg);
    play.TraceAllStrokes();
    for (int k = 0; k < play.Stage().fillShapesCount; ++k) {
        ASSERT_TRUE(play.InChoosing()) << k;
        play.PickColor(0);
        play.panel->OnClickNextFillButton();
    }
    ASSERT_TRUE(play.InPainting());
    ASSERT_TRUE(play.Stage().FinishedDrawing());
}

// A level picture with one region and one stroke; `region` is the region element.
std::string PictureWith(const std::string& region, const std::string& extras = "") {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400" viewBox="0 0 400 400">
  <defs><pattern id="dots" width="10" height="10" patternUnits="userSpaceOnUse"><rect width="5" height="5" fill="#000"/></pattern></defs>
  <g id="pt">)" + region + R"(
    <path d="M 20 380 L 380 380" fill="none" stroke="#000" stroke-width="6"/>
  </g>
  <g id="zs">)" + extras + R"(</g>
</svg>)";
}
}  // namespace

TEST(FinishingPause, UndoAndNextFillDoNothingAndSayItOnce) {
    PlayScene play(Debugging());
    ColourEveryRegion(play);
    LogCapture log;
    play.control->OnClickRevoke();
    play.panel->OnClickNextFillButton();
    EXPECT_EQ(log.Count("Undo ignored"), 1);
    EXPECT_EQ(log.Count("Next fill ignored"), 1);
    EXPECT_EQ(play.control->selectColors.size(), 2u);  // nothing was taken back
    EXPECT_TRUE(play.StepsUntil([&] { return play.InFinished(); }, 60));
    // Undo on the finished picture is just as harmless.
    play.control->OnClickRevoke();
    EXPECT_TRUE(play.InFinished());
    EXPECT_EQ(log.Count("Undo ignored"), 2);
}

TEST(FinishingPause, HomeLeavesTheLevelAndNoCompletionFollows) {
    PlayScene play(Debugging());
    ColourEveryRegion(play);
    LogCapture log;
    play.ui->ShowAtlasSelectPanel();  // what the home button does after hiding the panel
    play.Steps(60);
    EXPECT_FALSE(play.InFinished());
    EXPECT_EQ(log.Count("no completion"), 1);
}

TEST(LoadFaults, PicturesThatBreakTheConventionsAreRefusedAndTheGameStaysIdle) {
    struct Case {
        const char* name;
        std::string svg;
        const char* reason;
    } cases[] = {
        {"pattern region", PictureWith(R"svg(<path id="sea" d="M 0 0 H 200 V 200 H 0 Z" fill="url(#dots)"/>)svg"),
         "region element \"sea\" in \"pt\" is not filled with a solid colour"},
        {"pattern extra", PictureWith(R"svg(<path d="M 0 0 H 200 V 200 H 0 Z" fill="#e03030"/>)svg",
                                      R"svg(<circle id="eye" cx="50" cy="50" r="10" fill="url(#dots)"/>)svg"),
         "extra fill element \"eye\" in \"zs\" is not filled with a solid colour"},
        {"flat region", PictureWith(R"svg(<path id="flat" d="M 0 0 L 200 200" fill="#e03030"/>)svg"),
         "region element \"flat\" in \"pt\" has no area"},
    };
    for (const Case& c : cases) {
        PlayScene play;
        EXPECT_THROW(play.Load(c.svg), std::exception) << c.name;
        EXPECT_FALSE(play.zone->Inited()) << c.name;
        EXPECT_NE(play.zone->loadError.find(c.reason), std::string::npos) << c.name << ": " << play.zone->loadError;
        play.Steps(30);
        EXPECT_EQ(play.State(), nullptr) << c.name;  // idle: the machine never starts
        // The next picture loads and plays as usual.
        play.Load(PlayScene::kPlaySvg);
        EXPECT_TRUE(play.zone->loadError.empty());
        EXPECT_TRUE(play.RunUntilDrawing()) << c.name;
    }
}
