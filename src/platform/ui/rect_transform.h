#pragma once
// The rectangle of a UI element, placed within its parent's rectangle by anchors, a pivot, an
// anchored position and a size delta. It sits beside the object's Transform, which stays the
// source of its world placement: the rectangle only decides the Transform's local position
// (x, y) and the size the element draws and is hit in.
//
// Units: canvas units (the canvas is 1080 units wide, see Canvas), y up.
//  - `anchorMin`/`anchorMax`: fractions (0..1) of the parent's rectangle; equal anchors pin the
//    element to one point, different ones stretch it with the parent.
//  - `pivot`: the fraction of the element's own rectangle that is its origin (the point the
//    Transform's local position places, and the centre of its rotation and scale).
//  - `sizeDelta`: the size minus the anchor span: with equal anchors it is the size itself.
//  - `anchoredPosition`: where the pivot sits, relative to the anchor reference point (the
//    point of the anchor rectangle at the pivot's fractions).
//  - `rect()`: the element's rectangle in its own local frame, relative to the pivot.
//
// Setting the Transform's local position directly (as much of the game does) works: the next
// `Sync` takes it as the new anchored position. When the parent's rectangle changes (a new screen
// height), the anchored position is kept and the local position follows the anchors.
//
// An element whose parent has no RectTransform treats the parent as a zero-sized rectangle at
// its origin. A root element (the canvas's own rectangle) has the size `sizeDelta`.
#include <cstdint>

#include "platform/core/affine2d.h"
#include "platform/core/rect.h"
#include "platform/core/vector2.h"
#include "platform/engine/component.h"

class GameObject;
class Transform;

enum class RectAxis { Horizontal = 0, Vertical = 1 };
enum class RectEdge { Left, Right, Top, Bottom };

class RectTransform final : public Component {
public:
    RectTransform();
    ~RectTransform() override;

    /// The RectTransform of `object`, or null (a cheap lookup: the UI asks it for every element
    /// every frame).
    static RectTransform* Of(const GameObject* object);

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);

    /// The rectangle in the element's local frame (origin at the pivot), canvas units.
    Rect rect() const;
    Vector2 size() const;
    /// The parent's RectTransform, or null.
    RectTransform* parentRect() const;

    /// Sets anchors in one call (the anchored position and size delta are kept).
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    /// Fills the parent: anchors (0,0)-(1,1), no inset.
    void StretchToParent();
    /// Makes the rectangle `size` long along `axis` without moving the anchors.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    /// Pins the element to one edge of the parent, `inset` from it, `size` long along that
    /// edge's axis (what layout groups do to their children).
    void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

    /// Local frame -> screen pixels (valid under a canvas after the frame's layout).
    Affine2D localToScreenMatrix() const;
    /// Screen pixels (origin bottom-left) -> the element's local frame.
    Vector2 ScreenToLocalPoint(Vector2 screen) const;
    bool ContainsScreenPoint(Vector2 screen) const;
    /// The four corners of the rectangle in screen pixels: bottom-left, top-left, top-right,
    /// bottom-right.
    void GetWorldCorners(Vector2 (&corners)[4]) const;
    /// The axis-aligned screen-pixel box around the rectangle.
    Rect ScreenBounds() const;

    /// Brings the Transform's local position in line with the anchors (or, if someone moved
    /// the Transform, the anchored position in line with it). The UI runs it every frame before
    /// hit tests and drawing.
    void Sync() const;

    /// Changes whenever a RectTransform is made or destroyed; cached lookups compare it.
    static uint64_t generation();

private:
    Vector2 AnchorReference() const;

    mutable const Transform* cachedParent_ = nullptr;
    mutable RectTransform* cachedParentRect_ = nullptr;
    mutable uint64_t cachedGeneration_ = 0;

    // What Sync last wrote into the Transform's local (x, y). A new element counts as written at
    // (0, 0), so one placed only by anchors lands on them, and one whose Transform was moved
    // before its first Sync keeps that place.
    mutable Vector2 anchoredPosition_{};
    mutable Vector2 writtenLocal_{};
};
