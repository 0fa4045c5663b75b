// The camera's framing of the stroke being traced: padding by screen shape, zoom from the
// rectangle's width, the growing focus rectangle and its per-stroke cache.
#include <gtest/gtest.h>

#include "drawing/position_converter.h"
#include "game/tests/play_fixture.h"

TEST(DrawingZoneCamera, PaddingGrowsOnScreensTallerThanSixteenByNine) {
    struct Case {
        float w, h, padding;
    } cases[] = {{1080, 1920, 5}, {1080, 2340, 7.1875f}, {720, 1280, 5}, {1080, 2400, 7.5f}};
    for (const Case& c : cases) EXPECT_NEAR(CameraControl::DrawingPaddingFor(c.w, c.h), c.padding, 1e-4) << c.h;
}

TEST(DrawingZoneCamera, OnlyTheRectanglesWidthSetsTheZoom) {
    PlayScene play;
    // The plain rule, with no panel bands over the picture (the gaming panel's bands reframe a
    // rectangle too tall for the band left between them; see the screens' camera test).
    CameraControl::reservedTop = CameraControl::reservedBottom = 0;
    PositionConverter::SvgPixelsPerUnit = 100;
    play.cameraControl->drawingPadding = 5;
    play.cameraControl->ViewRectWithCamera(Rect(0, 0, 1000, 30), {1, 2, 3}, true);
    EXPECT_FLOAT_EQ(play.camera->orthographicSize, 10.5f);
    EXPECT_EQ(play.cameraControl->transform()->position(), Vector3(1, 2, -10));

    // Animated: 0.7 s to get there.
    play.cameraControl->ViewRectWithCamera(Rect(0, 0, 200, 5000), {3, 2, 0}, false);
    play.Steps(15);
    EXPECT_GT(play.camera->orthographicSize, 6.1f);
    EXPECT_LT(play.cameraControl->transform()->position().x, 3);
    play.Steps(25);
    EXPECT_NEAR(play.camera->orthographicSize, 6.1f, 1e-4);
    EXPECT_NEAR(play.cameraControl->transform()->position().x, 3, 1e-4);
}

TEST(DrawingZoneCamera, EachStrokeIsFramedWithTheOnesBeforeItAndKeepsItsFrame) {
    PlayScene play;
    // The plain width rule: without the bands the gaming panel reserves over the picture.
    CameraControl::reservedTop = CameraControl::reservedBottom = 0;
    play.Load(PlayScene::kPlaySvg);
    ASSERT_TRUE(play.RunUntilDrawing());
    const float padding = play.cameraControl->drawingPadding;
    auto expectedTarget = [&](const Rect& f) {
        Vector3 p = play.zone->transform()->position();
        return Vector3{p.x + (f.x + f.width * 0.5f) / 100, p.y + (-f.height * 0.5f - f.y) / 100, -10};
    };
    // Stroke 0 (scene 100..500 at y 250) is framed at once.
    EXPECT_EQ(play.zone->drawRects[0], Rect(100, 250, 400, 0));
    EXPECT_FLOAT_EQ(play.camera->orthographicSize, 4 * 0.55f + padding);
    EXPECT_EQ(play.cameraControl->transform()->position(), expectedTarget(play.zone->drawRects[0]));

    // Stroke 1 (the L from (0, 20) over (800, 20) to (800, 220)) grows the frame, animated.
    play.TraceWholeStroke();
    play.StepsUntil([&] { return play.Stage().strokeShapeLength > 0 || play.zone->drawRects[1].width > 0; });
    const Rect union01(0, 20, 800, 230);
    EXPECT_EQ(play.zone->drawRects[1], union01);
    EXPECT_EQ(play.zone->cameraFocuseRect, union01);
    EXPECT_NE(play.cameraControl->transform()->position(), expectedTarget(union01));
    play.Steps(40);
    EXPECT_NEAR(play.camera->orthographicSize, 8 * 0.55f + padding, 1e-4);
    EXPECT_EQ(play.cameraControl->targetPos, expectedTarget(union01));

    // Strokes 2 grows it further; undoing back to stroke 1 brings stroke 1's own frame back.
    play.TraceWholeStroke();
    play.TraceWholeStroke();
    ASSERT_TRUE(play.RunUntilDrawing());
    ASSERT_EQ(play.Stage().drawStage, 3);
    EXPECT_EQ(play.zone->drawRects[2], Rect(0, 20, 800, 460));
    play.control->OnClickRevoke();  // stroke 3 untouched: back to stroke 2
    ASSERT_TRUE(play.RunUntilDrawing());
    play.control->OnClickRevoke();  // stroke 2 untouched: back to stroke 1
    ASSERT_TRUE(play.RunUntilDrawing());
    ASSERT_EQ(play.Stage().drawStage, 1);
    EXPECT_EQ(play.zone->cameraFocuseRect, union01);
    EXPECT_EQ(play.cameraControl->targetPos, expectedTarget(union01));

    // The last stroke done, the camera shows the whole picture.
    play.TraceAllStrokes();
    play.Steps(40);
    EXPECT_EQ(play.cameraControl->targetPos, Vector3(0, 0, -10));
}
