// Zoom and pan of the colouring stage: the clamping rules, the gestures that drive them (wheel,
// two fingers, double tap), the stages where they do nothing, and the brush that keeps moving
// on screen with the finger at every zoom.
#include <gtest/gtest.h>

#include <cmath>

#include "drawing/zoom_control.h"
#include "game/game_state_drawing_fill.h"
#include "game/tests/play_fixture.h"
#include "platform/engine/screen.h"
#include "platform/tween/tween.h"
#include "platform/ui/event_system.h"

namespace {
Vector2 XY(Vector3 v) { return {v.x, v.y}; }

// Brings the level to the colour choice with the camera settled on the whole picture.
void ReachColours(PlayScene& play) {
    play.Load(PlayScene::kPlaySvg);
    play.TraceAllStrokes();
    ASSERT_TRUE(play.InChoosing());
    ASSERT_TRUE(play.StepsUntil([&] {
        return ZoomControl::instance && ZoomControl::instance->Allowed() && !Tweens::IsTweening(play.camera) &&
               !Tweens::IsTweening(play.camera->transform());
    }));
}

Vector2 ScreenCentre() { return {Screen::width() * 0.5f, Screen::height() * 0.5f}; }

// Without the gaming panel's bands for a while (the view's free band is then the whole screen).
struct NoBands {
    float top = CameraControl::reservedTop, bottom = CameraControl::reservedBottom;
    NoBands() { CameraControl::reservedTop = CameraControl::reservedBottom = 0; }
    ~NoBands() {
        CameraControl::reservedTop = top;
        CameraControl::reservedBottom = bottom;
    }
};
}  // namespace

TEST(ZoomMath, ClampsTheZoomAndKeepsTheViewOnThePictureAndInsideTheFraming) {
    // The framing: centre (0, 0), half height 10; a 1:2 screen, so the framing is x ±5, y ±10.
    const ZoomMath::Frame base{{0, 0}, 10};
    const float aspect = 0.5f;
    const Rect wide = Rect::MinMaxRect(-5, -6, 5, 6);        // as wide as the framing, shorter
    const Rect flat = Rect::MinMaxRect(-5, -1, 5, 1);        // a thin strip
    const Rect overflowing = Rect::MinMaxRect(-8, -6, 8, 6);  // wider than the framing
    const Rect offCentre = Rect::MinMaxRect(1, 2, 4, 6);      // small, in one corner
    struct Case {
        const char* what;
        float zoom;
        Vector2 centre;
        Rect picture;
        Vector2 expected;
    } cases[] = {
        {"zoom 1 is the framing, whatever the centre", 1, {3, 3}, wide, {0, 0}},
        {"centred stays centred", 2, {0, 0}, wide, {0, 0}},
        {"x: the view's edge stops at the picture's", 2, {10, 0}, wide, {2.5f, 0}},
        {"y: a picture taller than the view keeps filling it", 2, {0, 10}, wide, {0, 1}},
        {"the deepest zoom, pushed into a corner", 5, {-9, -9}, wide, {-4, -4}},
        {"y: a strip lower than the view stays whole in it", 2, {0, 9}, flat, {0, 4}},
        {"y: ... from below too", 2, {0, -9}, flat, {0, -4}},
        {"x: the picture counts only inside the framing", 2, {10, 0}, overflowing, {2.5f, 0}},
        {"a small picture in a corner stays in view", 4, {-5, -8}, offCentre, {2.25f, 3.5f}},
        {"... and the view stays inside the framing", 1.25f, {9, 9}, offCentre, {1, 2}},
    };
    for (const Case& c : cases) {
        Vector2 got = ZoomMath::ClampCentre(c.centre, c.zoom, base, aspect, c.picture);
        EXPECT_NEAR(got.x, c.expected.x, 1e-4) << c.what;
        EXPECT_NEAR(got.y, c.expected.y, 1e-4) << c.what;
    }
    // Panels over the top quarter and the bottom tenth: the picture is seen in the band between
    // (at zoom 2 the view's y is c - 5 .. c + 5, its free band c - 4 .. c + 2.5).
    const ViewBands bands{0.25f, 0.1f};
    struct BandCase {
        const char* what;
        Vector2 centre;
        Rect picture;
        float expectedY;
    } bandCases[] = {
        {"the band's top edge stops at the picture's", {0, 10}, wide, 3.5f},
        {"... and its bottom edge", {0, -10}, wide, -2},
        {"a strip stays whole in the band, above", {0, 9}, flat, 3},
        {"... and below", {0, -9}, flat, -1.5f},
    };
    for (const BandCase& c : bandCases)
        EXPECT_NEAR(ZoomMath::ClampCentre(c.centre, 2, base, aspect, c.picture, bands).y, c.expectedY, 1e-4) << c.what;
    EXPECT_NEAR(ZoomMath::ClampCentre({3, 3}, 1, base, aspect, wide, bands).y, 0, 1e-4) << "zoom 1 is the framing";
    EXPECT_EQ(ZoomMath::ClampZoom(0.5f), 1.0f);
    EXPECT_EQ(ZoomMath::ClampZoom(3.0f), 3.0f);
    EXPECT_EQ(ZoomMath::ClampZoom(40.0f), ZoomMath::kMaxZoom);
    EXPECT_EQ(ZoomMath::ClampZoom(std::nanf("")), 1.0f);
}

TEST(ZoomControl, TheWheelZoomsAboutThePointerAndADoubleTapGlidesBack) {
    PlayScene play;
    ASSERT_NO_FATAL_FAILURE(ReachColours(play));
    ZoomControl* zoom = ZoomControl::instance;
    const float baseSize = play.camera->orthographicSize;
    const Vector3 basePos = play.camera->transform()->position();

    // A point near the picture's middle stays under the pointer (with no band to clamp to).
    NoBands plain;
    Vector2 pointer = XY(play.camera->WorldToScreenPoint(XY(play.zone->transform()->position()) + Vector2{3.0f, -3.2f}));
    Vector2 worldBefore = XY(play.camera->ScreenToWorldPoint({pointer.x, pointer.y, 10}));
    zoom->OnWheel(pointer, 3);
    EXPECT_NEAR(zoom->Zoom(), std::pow(1.25f, 3.0f), 1e-4);
    EXPECT_NEAR(play.camera->orthographicSize, baseSize / zoom->Zoom(), 1e-4);
    Vector2 worldAfter = XY(play.camera->ScreenToWorldPoint({pointer.x, pointer.y, 10}));
    EXPECT_NEAR(worldAfter.x, worldBefore.x, 1e-3);
    EXPECT_NEAR(worldAfter.y, worldBefore.y, 1e-3);
    // Never past the deepest zoom, never out beyond the framing.
    zoom->OnWheel(pointer, 40);
    EXPECT_FLOAT_EQ(zoom->Zoom(), ZoomMath::kMaxZoom);
    zoom->OnWheel(pointer, -3);
    EXPECT_LT(zoom->Zoom(), ZoomMath::kMaxZoom);
    zoom->OnWheel(pointer, 3);

    // One tap does nothing; two quick ones glide back to the framing.
    zoom->OnSurfacePressed(pointer);
    play.Frame();
    zoom->OnSurfaceReleased(pointer);
    play.Steps(5);
    EXPECT_FLOAT_EQ(zoom->Zoom(), ZoomMath::kMaxZoom);
    zoom->OnSurfacePressed(pointer);
    play.Frame();
    zoom->OnSurfaceReleased(pointer + Vector2{10, 0});
    play.Frame();
    EXPECT_GT(play.camera->orthographicSize, baseSize / ZoomMath::kMaxZoom);
    EXPECT_LT(play.camera->orthographicSize, baseSize);  // gliding, not jumping
    play.Steps(int(ZoomControl::kResetSeconds / PlayScene::kStep) + 2);
    EXPECT_FLOAT_EQ(zoom->Zoom(), 1.0f);
    EXPECT_FLOAT_EQ(play.camera->orthographicSize, baseSize);
    EXPECT_EQ(play.camera->transform()->position(), basePos);

    // The wheel reaches the zoom through the UI: a scroll over the picture's touch surface (the
    // album list, which this scene leaves open behind the level, out of the way).
    play.ui->HideAtlasSelectPanel();
    Input::FeedMouseMove(pointer);
    play.Frame();
    EventSystem::current().FeedScroll({0, 2});
    play.Frame();
    EXPECT_NEAR(zoom->Zoom(), 1.5625f, 1e-4);
    zoom->ResetView(false);

    // Two taps too far apart in time are two single taps.
    zoom->OnWheel(pointer, 2);
    zoom->OnSurfacePressed(pointer);
    play.Frame();
    zoom->OnSurfaceReleased(pointer);
    play.Steps(int(ZoomControl::kDoubleTapSeconds / PlayScene::kStep) + 3);
    zoom->OnSurfacePressed(pointer);
    play.Frame();
    zoom->OnSurfaceReleased(pointer);
    play.Steps(20);
    EXPECT_NEAR(zoom->Zoom(), 1.5625f, 1e-4);
}

TEST(ZoomControl, TwoFingersPinchAndPanAndKeepTheBrushUpUntilTheyLift) {
    PlayScene play;
    ASSERT_NO_FATAL_FAILURE(ReachColours(play));
    play.PickColor(0);
    ASSERT_TRUE(play.InPainting());
    ZoomControl* zoom = ZoomControl::instance;
    const float baseSize = play.camera->orthographicSize;
    Vector2 c = ScreenCentre();

    // Fingers 100 px either side of the centre spread to 200: twice the zoom.
    Input::FeedTouch(1, TouchPhase::Began, c - Vector2{100, 0});
    play.Frame();
    play.Press();
    Input::FeedTouch(2, TouchPhase::Began, c + Vector2{100, 0});
    play.Steps(2);
    EXPECT_TRUE(zoom->Gesturing());
    Input::FeedTouch(1, TouchPhase::Moved, c - Vector2{200, 0});
    Input::FeedTouch(2, TouchPhase::Moved, c + Vector2{200, 0});
    play.Steps(2);
    EXPECT_NEAR(zoom->Zoom(), 2.0f, 1e-3);
    EXPECT_NEAR(play.camera->orthographicSize, baseSize / 2, 1e-3);
    // Both fingers move right by 60 px: the picture follows them (the view moves left).
    float x0 = play.camera->transform()->position().x;
    Input::FeedTouch(1, TouchPhase::Moved, c - Vector2{140, 0});
    Input::FeedTouch(2, TouchPhase::Moved, c + Vector2{260, 0});
    play.Steps(2);
    float worldPerPixel = 2 * play.camera->orthographicSize / float(Screen::height());
    EXPECT_NEAR(play.camera->transform()->position().x, x0 - 60 * worldPerPixel, 1e-3);
    // No painting while the fingers are down, nor with the one finger left of the pinch.
    float painted = play.Stage().fillPixelAmount;
    EXPECT_TRUE(play.pencil->lifted);
    Input::FeedTouch(2, TouchPhase::Ended, c + Vector2{260, 0});
    play.Steps(2);
    Input::FeedTouch(1, TouchPhase::Moved, c);
    play.Steps(10);
    EXPECT_TRUE(play.pencil->lifted);
    EXPECT_EQ(play.Stage().fillPixelAmount, painted);
    Input::FeedTouch(1, TouchPhase::Ended, c);
    play.Release();
    play.Steps(2);
    EXPECT_FALSE(zoom->Gesturing());
    // A fresh press paints again, at the zoom the pinch left.
    play.Press();
    EXPECT_FALSE(play.pencil->lifted);
    EXPECT_NEAR(zoom->Zoom(), 2.0f, 1e-3);
}

TEST(ZoomControl, DoesNothingWhileTracingAndLetsGoWhenThePictureIsDone) {
    PlayScene play;
    play.Load(PlayScene::kPlaySvg);
    ASSERT_TRUE(play.RunUntilDrawing());
    ZoomControl* zoom = ZoomControl::instance;
    ASSERT_NE(zoom, nullptr);
    const float size = play.camera->orthographicSize;
    EXPECT_FALSE(zoom->Allowed());
    zoom->OnWheel(ScreenCentre(), 4);
    Input::FeedMouseButton(1, true, ScreenCentre());
    play.Frame();
    Input::FeedMouseMove(ScreenCentre() + Vector2{200, 100});
    play.Frame();
    Input::FeedMouseButton(1, false, ScreenCentre() + Vector2{200, 100});
    play.Frame();
    EXPECT_FLOAT_EQ(zoom->Zoom(), 1.0f);
    EXPECT_FLOAT_EQ(play.camera->orthographicSize, size);

    // Zoomed through the colours, the camera is back on the framing when the picture is done.
    play.TraceAllStrokes();
    ASSERT_TRUE(play.StepsUntil([&] { return zoom->Allowed() && (zoom->OnWheel(ScreenCentre(), 4), zoom->Zoom() > 1); }));
    // A right-button drag pans.
    Vector3 before = play.camera->transform()->position();
    Input::FeedMouseButton(1, true, ScreenCentre());
    play.Frame();
    Input::FeedMouseMove(ScreenCentre() + Vector2{-50, 0});
    play.Frame();
    Input::FeedMouseButton(1, false, ScreenCentre() + Vector2{-50, 0});
    play.Frame();
    EXPECT_GT(play.camera->transform()->position().x, before.x);
    const float framed = play.cameraControl->targetSize;
    for (int region = 0; region < 2; ++region) {
        ASSERT_TRUE(play.StepsUntil([&] { return play.InChoosing(); }));
        play.PickColor(0);
        play.states->drawingFillState->FinishFill();
    }
    // (Half a second later the completion screen frames the camera on its photo.)
    play.Steps(int(ZoomControl::kResetSeconds / PlayScene::kStep) + 2);
    EXPECT_TRUE(play.InPainting());
    EXPECT_FLOAT_EQ(zoom->Zoom(), 1.0f);
    EXPECT_FLOAT_EQ(play.camera->orthographicSize, framed);
    EXPECT_EQ(XY(play.camera->transform()->position()), XY(play.cameraControl->targetPos));
}

// Hand fill moves the brush like a cursor on a trackpad. At every zoom and pan, a finger's
// movement moves the brush as far on screen as at the framing, and the stamp lands on the
// picture pixel shown under the brush's screen point.
TEST(ZoomControl, HandFillPaintsUnderTheBrushScreenPointAtEveryZoomAndPan) {
    PlayScene play;
    ASSERT_NO_FATAL_FAILURE(ReachColours(play));
    play.PickColor(0);
    ASSERT_TRUE(play.InPainting());
    ZoomControl* zoom = ZoomControl::instance;
    GameStateDrawingFill* fill = play.states->drawingFillState.get();
    const Color32 red = Color32(play.pencil->GetColor());

    struct Case {
        float zoom;
        Vector2 pan;     // screen pixels, applied after zooming about the brush
        Vector2 finger;  // the finger's movement, screen pixels
    } cases[] = {
        {1, {0, 0}, {30, -20}}, {2, {0, 0}, {-30, 20}}, {2, {40, -30}, {30, 20}},
        {3.5f, {-60, 25}, {-30, -20}}, {5, {0, 0}, {25, 15}}, {5, {80, 80}, {-25, -15}},
    };
    Vector2 perFingerPixel{};  // the brush's screen movement at zoom 1, per finger pixel
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " pan " << c.pan);
        zoom->ResetView(false);
        Vector2 brush = XY(play.camera->WorldToScreenPoint({fill->pencilPos.x, fill->pencilPos.y, 0}));
        zoom->ZoomAbout(brush, c.zoom);
        zoom->PanBy(c.pan);
        ASSERT_NEAR(zoom->Zoom(), c.zoom, 1e-4);
        Vector2 start = XY(play.camera->WorldToScreenPoint({fill->pencilPos.x, fill->pencilPos.y, 0}));
        // Press, let the pencil come down, then move the finger and let the brush catch up.
        Vector2 finger = ScreenCentre();
        play.MovePointer(finger);
        play.Frame();
        play.Press();
        ASSERT_TRUE(play.StepsUntil([&] { return play.pencil->pressed; }));
        play.MovePointer(finger + c.finger);
        play.Steps(40);
        play.Release();
        play.Steps(20);  // the stamps grow to their full size
        Vector2 end = XY(play.camera->WorldToScreenPoint({fill->pencilPos.x, fill->pencilPos.y, 0}));
        Vector2 moved = end - start;
        if (c.zoom == 1) perFingerPixel = {moved.x / c.finger.x, moved.y / c.finger.y};
        EXPECT_NEAR(moved.x, c.finger.x * perFingerPixel.x, 0.5f);
        EXPECT_NEAR(moved.y, c.finger.y * perFingerPixel.y, 0.5f);
        // The picture pixel under that screen point is painted.
        Vector2 world = XY(play.camera->ScreenToWorldPoint({end.x, end.y, 10}));
        Vector2Int px = GameStateDrawingFill::WorldToTexturePixel(world, fill->drawTexture->width(), fill->drawTexture->height());
        EXPECT_EQ(fill->drawTexture->GetPixel(px.x, px.y), red) << px;
    }
    EXPECT_GT(perFingerPixel.x, 0.1f);
}

TEST(ZoomControl, WhilePaintingTheViewGlidesToKeepTheBrushInSight) {
    PlayScene play;
    ASSERT_NO_FATAL_FAILURE(ReachColours(play));
    ZoomControl* zoom = ZoomControl::instance;
    // Deep into the blue square on the right; region 0 (the red square, left) is out of sight.
    Vector2 zone = XY(play.zone->transform()->position());
    Vector2 blue = XY(play.camera->WorldToScreenPoint(zone + Vector2{6.0f, -3.5f}));
    zoom->ZoomAbout(blue, 5);
    auto inView = [&](Vector2 world) {
        Vector2 s = XY(play.camera->WorldToScreenPoint({world.x, world.y, 0}));
        return s.x > 0 && s.y > 0 && s.x < float(Screen::width()) && s.y < float(Screen::height());
    };
    const Vector2 red = zone + Vector2{2.0f, -3.5f};
    ASSERT_FALSE(inView(red));
    play.PickColor(0);
    GameStateDrawingFill* fill = play.states->drawingFillState.get();
    EXPECT_NEAR(fill->pencilPos.x, red.x, 0.7f);
    play.Steps(60);
    EXPECT_TRUE(inView(fill->pencilPos));
    EXPECT_FLOAT_EQ(zoom->Zoom(), 5.0f);  // panned, not zoomed out
}
