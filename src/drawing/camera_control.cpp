#include "drawing/camera_control.h"

#include "drawing/position_converter.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"

float CameraControl::DrawingPaddingFor(float screenWidth, float screenHeight) {
    return 5.0f + (screenHeight / screenWidth / 1.7777778f - 1.0f) * 10.0f;
}

float CameraControl::GetDrawingPadding() const {
    return DrawingPaddingFor(float(Screen::width()), float(Screen::height()));
}

void CameraControl::Start() {
    mainCamera = GetComponent<Camera>();
    drawingPadding = GetDrawingPadding();
}

void CameraControl::ViewRectWithCamera(Rect rect, Vector3 target, bool immediately) {
    targetPos = {target.x, target.y, -10};
    float size = rect.width / PositionConverter::SvgPixelsPerUnit * 0.55f + drawingPadding;
    if (immediately) {
        transform()->SetLocalPosition(targetPos);
        if (mainCamera) mainCamera->orthographicSize = size;
        return;
    }
    Tweens::DOMove(transform(), targetPos, kMoveSeconds);
    if (mainCamera) Tweens::DOOrthoSize(mainCamera, size, kMoveSeconds);
}
