#pragma once
#include <utility>
// Moves and zooms the main camera to frame a rectangle of the picture. Only the rectangle's
// width sets the zoom: orthographic size = width / SvgPixelsPerUnit × 0.55 + drawingPadding,
// the padding growing on screens taller than 16:9.
//
// Panels over the picture: `reservedTop` / `reservedBottom` (canvas units of the 1080-wide UI)
// are bands of the screen the gaming panel covers. A rectangle that, framed by the width rule
// and centred, would reach under one of them (a tall picture) is framed instead in the free
// band: the camera zooms out until its height fits and shifts so its centre sits in the middle
// of the band. Both 0 (the default) give the plain width rule everywhere.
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
    /// The orthographic size and the camera's vertical offset from the target (world units) for
    /// a rectangle on a screen of the given pixels, with the reserved bands.
    static std::pair<float, float> FrameFor(Rect rect, float padding, float screenWidth, float screenHeight);

    static inline float reservedTop = 0;
    static inline float reservedBottom = 0;

    Vector3 targetPos;
    /// The orthographic size of the last framing (0 before the first).
    float targetSize = 0;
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
