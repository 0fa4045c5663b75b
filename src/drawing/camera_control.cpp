/*
 * Frames a rectangle of the drawing with an orthographic camera, leaving room for bands reserved
 * at the top and bottom of the screen. Start has to run first, as it fetches the camera and the
 * padding; ViewRectWithCamera then gets size and shift from FrameFor and applies them at once or
 * by tween.
 */
#include "drawing/camera_control.h"

#include <algorithm>

#include "drawing/position_converter.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"

float CameraControl::DrawingPaddingFor(float screenWidth, float screenHeight) {
    // 1.7777778 is the 16:9 ratio: 1080 x 1920 gives 5, and 1080 x 2400 gives 5 + (1.25 - 1) x 10
    // = 7.5.
    return 5.0f + (screenHeight / screenWidth / 1.7777778f - 1.0f) * 10.0f;
}

float CameraControl::GetDrawingPadding() const {
    return DrawingPaddingFor(float(Screen::width()), float(Screen::height()));
}

void CameraControl::Start() {
    mainCamera = GetComponent<Camera>();
    drawingPadding = GetDrawingPadding();
}

std::pair<float, float> CameraControl::FrameFor(Rect rect, float padding, float screenWidth, float screenHeight) {
    float size = rect.width / PositionConverter::SvgPixelsPerUnit * 0.55f + padding;
    if ((reservedTop <= 0 && reservedBottom <= 0) || screenWidth <= 0 || screenHeight <= 0) return {size, 0.0f};
    float canvasHeight = 1080.0f / screenWidth * screenHeight;
    float band = canvasHeight - reservedTop - reservedBottom;
    // A free band of a fifth of the canvas height or less is not fitted to; this also keeps the
    // division by band further down away from zero.
    if (band <= canvasHeight * 0.2f) return {size, 0.0f};
    // A rectangle that already clears both bands when centred keeps the plain rule.
    float halfHeight = rect.height / PositionConverter::SvgPixelsPerUnit * 0.5f * canvasHeight / (2.0f * size);
    if (halfHeight * 1.08f <= canvasHeight * 0.5f - std::max(reservedTop, reservedBottom)) return {size, 0.0f};
    // The rectangle's height (with a little air) must fit the free band: world height visible
    // is 2 x size, the band is band / canvasHeight of it.
    float needed = rect.height / PositionConverter::SvgPixelsPerUnit * 1.08f * 0.5f * canvasHeight / band;
    size = std::max(size, needed);
    // Turns canvas units into world units, 2 x size being the visible height. With 300 reserved on
    // top, 100 below, a canvas height of 1920 and size 9.6, offset is -1; the negated result moves
    // the camera up 1, so the drawing sits lower.
    float offset = (reservedBottom - reservedTop) * 0.5f / canvasHeight * 2.0f * size;
    return {size, -offset};
}

void CameraControl::ViewRectWithCamera(Rect rect, Vector3 target, bool immediately) {
    auto [size, offset] = FrameFor(rect, drawingPadding, float(Screen::width()), float(Screen::height()));
    targetPos = {target.x, target.y + offset, -10};
    targetSize = size;
    if (immediately) {
        transform()->SetLocalPosition(targetPos);
        if (mainCamera) mainCamera->orthographicSize = size;
        return;
    }
    Tweens::DOMove(transform(), targetPos, kMoveSeconds);
    if (mainCamera) Tweens::DOOrthoSize(mainCamera, size, kMoveSeconds);
}
