#pragma once
// Moves and zooms the main camera to frame a rectangle of the picture. Only the rectangle's
// width sets the zoom: orthographic size = width / SvgPixelsPerUnit × 0.55 + drawingPadding,
// the padding growing on screens taller than 16:9.
#include "platform/core/rect.h"
#include "platform/core/vector3.h"
#include "platform/engine/component.h"

class Camera;

class CameraControl final : public Component {
public:
    static inline CameraControl* instance = nullptr;

    /// `rect` in scene units; `targetPos` in world units (its z is replaced by -10).
    void ViewRectWithCamera(Rect rect, Vector3 targetPos, bool immediately);
    float GetDrawingPadding() const;
    static float DrawingPaddingFor(float screenWidth, float screenHeight);

    Vector3 targetPos;
    Camera* mainCamera = nullptr;
    float drawingPadding = 5;

    static constexpr float kMoveSeconds = 0.7f;

protected:
    void Awake() override { instance = this; }
    void Start() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
