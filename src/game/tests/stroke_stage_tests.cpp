// The stroke stage played through the touch surface and the engine's fixed steps (one frame
// = one 0.02 s step here): drawing speeds, the end of a stroke with and without continuation,
// and the state machine around it.
#include <gtest/gtest.h>

#include <cmath>

#include "game/tests/play_fixture.h"

namespace {
// Width of the traced sprite of `stroke`, in scene units (the strokes of the test picture are
// horizontal, so the width is the shown length plus the pen's round-off at both ends).
float ShownWidth(PlayScene& play, int stroke) {
    const auto& sprite = play.zone->drawStrokeSprites[size_t(stroke)]->sprite;
    return sprite ? sprite->bounds().width * 100.0f : 0.0f;
}
}  // namespace

TEST(StrokeStage, DrawingSpeedFollowsTheStrokeLengthUpToTheCap) {
    PlayScene play;
    struct Case {
        float length;
        RunMode mode;
        int testDrawSpeed;
        float speed;
    } cases[] = {
        {1000, RunMode::Release, 1, 800},  {8000, RunMode::Release, 1, 1500}, {20000, RunMode::Release, 1, 1500},
        {1000, RunMode::Debug, 3, 2400},   {1000, RunMode::Release, 3, 800},  {0, RunMode::Release, 1, 700},
        {8000, RunMode::Debug, 2, 3000},
    };
    for (const Case& c : cases) {
        GameConfig::Instance()->runMode = c.mode;
        GameConfig::Instance()->testDrawSpeed = c.testDrawSpeed;
        play.Stage().strokeShapeLength = c.length;
        EXPECT_FLOAT_EQ(play.control->DrawSpeed(), c.speed) << c.length << " mode " << int(c.mode);
    }
}

TEST(StrokeStage, WithoutContinuationALiftKeepsTheStrokeAndTheEndFinishesItPerfectly) {
    PlayScene play;
    play.Load(PlayScene::kPlaySvg);
    play.TraceWholeStroke();
    ASSERT_TRUE(play.RunUntilDrawing());
    ASSERT_EQ(play.Stage().drawStage, 1);
    ASSERT_FLOAT_EQ(play.Stage().strokeShapeLength, 1000);

    // 800 units per second: 16 per step once the pencil is down.
    play.HoldUntilDrawn(16);
    EXPECT_FLOAT_EQ(play.Stage().drawnAmount, 16);
    play.Frame();
    EXPECT_FLOAT_EQ(play.Stage().drawnAmount, 32);

    play.StepsUntil([&] { return play.Stage().DrawnPart() >= 0.6f; });
    play.Release();
    play.Steps(20);
    const float kept = play.Stage().drawnAmount;
    EXPECT_GE(kept, 600);
    EXPECT_TRUE(play.InDrawing());
    EXPECT_EQ(play.Stage().drawStage, 1);
    EXPECT_EQ(play.textEffect->playCount, 1);  // stroke 0 only

    // Pressing again continues from the same length, and the end finishes it by itself.
    play.Press();
    play.StepsUntil([&] { return play.Stage().drawnAmount > kept; });
    EXPECT_GT(play.Stage().drawnAmount, kept);
    EXPECT_LT(play.Stage().drawnAmount, kept + 17);
    play.StepsUntil([&] { return play.Stage().drawStage == 2; });
    EXPECT_EQ(play.Stage().drawStage, 2);
    EXPECT_EQ(play.textEffect->playCount, 2);
    EXPECT_EQ(play.textEffect->perfectCount, 2);
}

TEST(StrokeStage, ContinuationJudgesTheReleaseAroundTheStrokesOwnEnd) {
    // Stroke 0 is 400 units long: 740 units per second, 14.8 per step.
    struct Case {
        const char* name;
        float releaseAt;  // 0: hold on until the stroke ends by itself
        bool ends;
        bool perfect;
        float shown;  // length the traced sprite shows afterwards
    } cases[] = {
        {"just before the end snaps", 360, true, true, 400},
        {"too early stays open", 340, false, false, 340.4f},
        {"past the end within reach", 440, true, true, 400},
        {"far past the end", 500, true, false, 503.2f},
        {"held to the end of the extension", 0, true, false, 600},
    };
    for (const Case& c : cases) {
        PlaySettings settings;
        settings.drawContinue = true;
        PlayScene play(settings);
        play.Load(PlayScene::kPlaySvg);
        ASSERT_TRUE(play.RunUntilDrawing()) << c.name;
        ASSERT_FLOAT_EQ(play.control->continueLineLength, 200);
        const float bare = ShownWidth(play, 0);  // nothing drawn yet: only the pen's round-off

        play.HoldUntilDrawn(c.releaseAt > 0 ? c.releaseAt : 1e9f);
        if (c.releaseAt == 0) {
            // The extension is 200 units: the stroke ended at 600 with the finger still down.
            EXPECT_EQ(play.Stage().drawStage, 1) << c.name;
            EXPECT_EQ(play.textEffect->playCount, 1) << c.name;
        } else {
            EXPECT_EQ(play.Stage().drawStage, 0) << c.name;
            play.Release();
        }
        EXPECT_EQ(play.Stage().drawStage, c.ends ? 1 : 0) << c.name;
        EXPECT_EQ(play.textEffect->playCount, c.ends ? 1 : 0) << c.name;
        EXPECT_EQ(play.textEffect->perfectCount, c.perfect ? 1 : 0) << c.name;
        // Within the pen's round-off at the stroke's ends.
        EXPECT_NEAR(ShownWidth(play, 0) - bare, c.shown, 3.0f) << c.name;
        if (!c.ends) {
            EXPECT_TRUE(play.InDrawing()) << c.name;
            EXPECT_NEAR(play.Stage().drawnAmount, c.shown, 0.01f) << c.name;
        }
    }
}

TEST(StrokeStage, AFingerDownWhileThePencilTravelsDoesNotDraw) {
    PlayScene play;
    play.Load(PlayScene::kPlaySvg);
    play.StepsUntil([&] { return play.InWaiting(); });
    play.Press();  // during the glide: the waiting state drops it
    ASSERT_TRUE(play.RunUntilDrawing());
    play.Steps(30);
    EXPECT_FLOAT_EQ(play.Stage().drawnAmount, 0);
    EXPECT_FALSE(play.states->drawingLineState->screenPressed);

    // Only a new press in the drawing state draws.
    play.Press();
    play.Steps(15);
    EXPECT_GT(play.Stage().drawnAmount, 0);
}

TEST(StrokeStage, TheFullLengthWhileHeldEndsLikeALiftAndTheLaterLiftDoesNothing) {
    PlayScene play;
    play.Load(PlayScene::kPlaySvg);
    ASSERT_TRUE(play.RunUntilDrawing());
    play.Press();
    ASSERT_TRUE(play.StepsUntil([&] { return play.Stage().drawStage == 1; }));
    EXPECT_TRUE(play.InWaiting());
    EXPECT_FALSE(play.control->canDraw);
    EXPECT_FLOAT_EQ(play.Stage().drawnAmount, 0);
    EXPECT_EQ(play.textEffect->perfectCount, 1);
    EXPECT_TRUE(play.pencil->lifted);

    play.Release();
    EXPECT_TRUE(play.InWaiting());
    EXPECT_EQ(play.Stage().drawStage, 1);
    EXPECT_EQ(play.textEffect->playCount, 1);
    // The next stroke still waits for its own press.
    ASSERT_TRUE(play.RunUntilDrawing());
    play.Steps(20);
    EXPECT_FLOAT_EQ(play.Stage().drawnAmount, 0);
}

TEST(StrokeStage, ChoosingIgnoresTouchesAndAResetFromTheEndRestartsAtStrokeZero) {
    PlayScene play;
    play.Load(PlayScene::kPlaySvg);
    play.TraceAllStrokes();
    ASSERT_TRUE(play.InChoosing());
    ASSERT_TRUE(play.panel->IsColorSelectShowing());

    play.Press();
    play.Steps(10);
    play.Release();
    play.Steps(10);
    EXPECT_TRUE(play.InChoosing());
    EXPECT_TRUE(play.pencil->lifted);
    EXPECT_TRUE(play.control->selectColors.empty());
    EXPECT_EQ(play.Stage().drawStage, 4);

    for (int region = 0; region < 2; ++region) {
        ASSERT_TRUE(play.StepsUntil([&] { return play.InChoosing(); }));
        play.PickColor(0);
        play.panel->OnClickNextFillButton();
    }
    // The last region waits 500 ms before the end.
    play.Steps(20);
    EXPECT_FALSE(play.InFinished());
    ASSERT_TRUE(play.StepsUntil([&] { return play.InFinished(); }, 40));
    EXPECT_TRUE(play.Stage().FinishedDrawing());

    play.control->ResetLevel();
    EXPECT_EQ(play.State(), nullptr);
    EXPECT_EQ(play.Stage().drawStage, 0);
    EXPECT_TRUE(play.control->selectColors.empty());
    play.Frame();
    EXPECT_TRUE(play.InWaiting());
    ASSERT_TRUE(play.RunUntilDrawing());
    EXPECT_EQ(play.Stage().drawStage, 0);
    EXPECT_FLOAT_EQ(play.Stage().strokeShapeLength, 400);
}
