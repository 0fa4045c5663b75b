#pragma once
// A picture in the UI: a sprite (texture rectangle or vector mesh) stretched over the element's
// rectangle, tinted with `color`; without a sprite, a plain rectangle of `color` (the usual
// full-screen touch surface is a transparent one).
//
// Filled images show part of the picture by `fillAmount` (0..1): `Horizontal` and `Vertical`
// reveal it from one edge (`fillOrigin` 0 = left / bottom, 1 = right / top); `Radial360` sweeps
// round the centre from `fillOrigin` 0 = bottom, 1 = right, 2 = top, 3 = left, clockwise unless
// `fillClockwise` is false. Vector (mesh) sprites fill only horizontally or vertically, by
// clipping (exact for unrotated images).
//
// Native size: a sprite of w x h pixels at p pixels per world unit is w x h canvas units at the
// usual 100 pixels per unit (w * 100 / p in general).
#include <memory>

#include "platform/render/mesh.h"
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    /// 0..1; values outside are clamped when drawn.
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    /// Keeps the sprite's width-to-height ratio inside the rectangle (centred on the pivot).
    bool preserveAspect = false;

    /// Sets the rectangle to the sprite's native size (see above); no-op without a sprite.
    void SetNativeSize();

    void Populate(const UIDrawContext& ctx) override;
    float preferredWidth() const override;
    float preferredHeight() const override;

    /// The rectangle actually drawn (local frame), after `preserveAspect`.
    Rect DrawRect() const;
};
