#pragma once
// Shows a sprite at its object's transform: the sprite's pivot sits at the object's origin and
// its world-unit geometry is scaled, turned and moved by the transform.
//
// `color` tints the sprite (multiplies vertex colours and texels, alpha included: alpha 0 hides
// it). `flipX` / `flipY` mirror it about the pivot. A renderer without a sprite draws nothing.
#include <memory>

#include "platform/core/color.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"

class SpriteRenderer final : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;

    /// Sprite local -> world, flips included.
    Affine2D spriteToWorldMatrix() const;
    Rect bounds() const override;
    void AddDrawItems(DrawList& list, const Affine2D& worldToScreen, const Rect& worldView) const override;
};
