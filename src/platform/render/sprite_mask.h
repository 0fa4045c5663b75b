#pragma once
// A sprite whose shape limits where renderers set to `SpriteMaskInteraction::VisibleInsideMask`
// show. The mask itself is never drawn. Its coverage is the sprite's alpha (mesh alpha, or texel
// alpha of a texture sprite), antialiased, so masked edges stay smooth; several masks that
// apply to one renderer show the union of their shapes.
//
// Which renderers it limits: with `isCustomRangeActive` false, every masked renderer; with it
// true, those whose sorting order o satisfies backSortingOrder < o <= frontSortingOrder.
#include <memory>
#include <vector>

#include "platform/core/affine2d.h"
#include "platform/core/rect.h"
#include "platform/engine/component.h"
#include "platform/render/sprite.h"

class SpriteMask final : public Component {
public:
    /// Every live mask, in the order they became live.
    static const std::vector<SpriteMask*>& liveMasks();

    std::shared_ptr<Sprite> sprite;
    bool isCustomRangeActive = false;
    int frontSortingOrder = 0;
    int backSortingOrder = 0;

    bool AppliesTo(int sortingOrder) const {
        return !isCustomRangeActive || (sortingOrder > backSortingOrder && sortingOrder <= frontSortingOrder);
    }
    /// World-space bounds of the mask shape; empty without a sprite.
    Rect bounds() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};
