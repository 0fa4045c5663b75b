#pragma once
// The base of every component that draws in the world (sprite renderers, and any module's own
// world renderer). The render system draws every live renderer seen by the view camera, by
// `sortingOrder` (higher on top), ties broken by hierarchy order (depth first over the scene
// roots: parents before children, earlier siblings first; several renderers on one object in
// the order they were added).
//
// A subclass that overrides OnEnable or OnDisable calls the base version: it is what makes the
// renderer known to the render system.
#include <vector>

#include "platform/core/affine2d.h"
#include "platform/core/rect.h"
#include "platform/engine/component.h"

class DrawList;

/// Whether a renderer is limited by the sprite masks that cover its sorting order.
enum class SpriteMaskInteraction {
    None = 0,
    /// Shown only where a sprite mask covers it (nowhere when no mask applies).
    VisibleInsideMask = 1,
};

class Renderer : public Component {
public:
    /// Every live renderer, in no particular order.
    static const std::vector<Renderer*>& liveRenderers();

    int sortingOrder = 0;
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;

    /// World-space axis-aligned bounds of what it draws (world units); an empty Rect when it
    /// draws nothing. The render system skips renderers whose bounds miss the view.
    virtual Rect bounds() const = 0;
    /// Appends its items with `worldToScreen` (world units -> screen pixels, origin
    /// bottom-left) composed in, unless its bounds miss `worldView` (the world rectangle the
    /// screen shows). The render system then sets their mask set.
    virtual void AddDrawItems(DrawList& list, const Affine2D& worldToScreen, const Rect& worldView) const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int liveIndex_ = -1;
};

/// World-space bounds of a local rectangle under `localToWorld` (the four corners' box).
Rect TransformRectBounds(const Affine2D& localToWorld, const Rect& local);
/// Whether two rectangles touch (edges included, so a zero-width line still counts).
inline bool RectsTouch(const Rect& a, const Rect& b) {
    return a.xMax() >= b.xMin() && a.xMin() <= b.xMax() && a.yMax() >= b.yMin() && a.yMin() <= b.yMax();
}
