// The undo button in every moment of a level: what it clears, where the machine restarts.
#include <gtest/gtest.h>

#include "game/tests/play_fixture.h"

TEST(Undo, StrokeStage) {
    PlayScene play;
    play.Load(PlayScene::kPlaySvg);
    ASSERT_TRUE(play.RunUntilDrawing());

    // Stage 0, nothing drawn: nothing to undo, the drawing state stays.
    play.control->OnClickRevoke();
    EXPECT_TRUE(play.InDrawing());
    EXPECT_EQ(play.Stage().drawStage, 0);
    EXPECT_TRUE(play.control->canDraw);

    for (int s = 0; s < 3; ++s) play.TraceWholeStroke();
    ASSERT_TRUE(play.RunUntilDrawing());
    ASSERT_EQ(play.Stage().drawStage, 3);
    play.HoldUntilDrawn(100);
    play.Release();
    ASSERT_TRUE(play.InDrawing());

    // Partly traced stroke 3: cleared, the stage stays on stroke 3.
    play.control->OnClickRevoke();
    EXPECT_EQ(play.State(), nullptr);
    EXPECT_EQ(play.Stage().drawStage, 3);
    EXPECT_FLOAT_EQ(play.Stage().drawnAmount, 0);
    EXPECT_EQ(play.zone->drawStrokeSprites[3]->sprite, nullptr);
    play.Frame();
    EXPECT_TRUE(play.InWaiting());
    ASSERT_TRUE(play.RunUntilDrawing());
    EXPECT_EQ(play.Stage().drawStage, 3);

    // Again, with nothing drawn on stroke 3: stroke 2 is undone and set up from its start.
    play.control->OnClickRevoke();
    EXPECT_EQ(play.Stage().drawStage, 2);
    EXPECT_EQ(play.State(), nullptr);
    ASSERT_TRUE(play.RunUntilDrawing());
    EXPECT_EQ(play.Stage().drawStage, 2);
    EXPECT_FLOAT_EQ(play.Stage().drawnAmount, 0);
    EXPECT_FLOAT_EQ(play.Stage().strokeShapeLength, 400);
    Vector2 start = play.zone->GetDrawShapePos(2, 0);
    EXPECT_NEAR(play.pencil->target.x, start.x / 100, 1e-4);
    EXPECT_NEAR(play.pencil->target.y, -start.y / 100, 1e-4);
    // Stroke 2 is traced again from nothing.
    play.HoldUntilDrawn(30);
    EXPECT_LT(play.Stage().drawnAmount, 45);
}

TEST(Undo, FillStage) {
    PlayScene play;
    play.Load(PlayScene::kPlaySvg);
    play.TraceAllStrokes();
    ASSERT_TRUE(play.InChoosing());
    const int firstRegion = play.Stage().strokeShapesCount;

    // At region 0's choice no colour has been chosen: nothing happens.
    play.control->OnClickRevoke();
    EXPECT_TRUE(play.InChoosing());
    EXPECT_TRUE(play.panel->IsColorSelectShowing());
    EXPECT_EQ(play.Stage().drawStage, firstRegion);

    // While painting region 0: region 0 is offered again, the stage stays.
    play.PickColor(1);
    ASSERT_TRUE(play.InPainting());
    play.Stage().fillPixelAmount = 50;
    play.panel->ShowNextFillButton();
    play.control->OnClickRevoke();
    EXPECT_TRUE(play.InChoosing());
    EXPECT_EQ(play.Stage().drawStage, firstRegion);
    EXPECT_TRUE(play.control->selectColors.empty());
    EXPECT_FLOAT_EQ(play.Stage().fillPixelAmount, 0);
    EXPECT_FALSE(play.panel->IsNextFillButtonShowing());
    EXPECT_TRUE(play.panel->IsColorSelectShowing());
    EXPECT_EQ(play.panel->buttonColors, play.zone->fillColors[0]);

    // Region 0 done; at region 1's choice undo takes region 0's colour back and offers region 0.
    play.PickColor(2);
    play.panel->OnClickNextFillButton();
    ASSERT_TRUE(play.InChoosing());
    ASSERT_EQ(play.Stage().drawStage, firstRegion + 1);
    ASSERT_EQ(play.control->selectColors.size(), 1u);
    ASSERT_NE(play.zone->drawFillSprites[0]->sprite, nullptr);
    play.control->OnClickRevoke();
    EXPECT_TRUE(play.InChoosing());
    EXPECT_EQ(play.Stage().drawStage, firstRegion);
    EXPECT_TRUE(play.control->selectColors.empty());
    EXPECT_TRUE(play.panel->IsColorSelectShowing());
    EXPECT_EQ(play.panel->buttonColors, play.zone->fillColors[0]);

    // The level still plays to its end from there.
    play.PickColor(0);
    play.panel->OnClickNextFillButton();
    play.PickColor(0);
    play.panel->OnClickNextFillButton();
    EXPECT_TRUE(play.StepsUntil([&] { return play.InFinished(); }, 60));
    EXPECT_EQ(play.control->selectColors.size(), 2u);
}
