#pragma once
// Shrinks its object (uniformly, about its pivot) when `target` would not fit inside the
// screen's safe area (the canvas minus the safe margins of ui_style.h): a tall panel stays
// whole on a tablet's short canvas. Never grows past 1. Runs every frame before drawing, so a
// change of screen shape is followed at once.
#include "platform/core/vector2.h"
#include "platform/engine/component.h"

class RectTransform;

class FitInSafeArea final : public Component {
public:
    RectTransform* target = nullptr;
    /// The scale for a target of `size` on a canvas of `canvasSize` (canvas units).
    static float ScaleFor(Vector2 size, Vector2 canvasSize);

protected:
    void LateUpdate() override;
    void Start() override { LateUpdate(); }
};
