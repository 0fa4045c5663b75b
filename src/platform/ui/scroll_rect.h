#pragma once
// A list that scrolls: dragging inside it moves `content` (a child of `viewport`, or of the
// scroll rect itself) along the enabled axes; released, the content glides on with `inertia`,
// slowing by `decelerationRate` per second, and an Elastic list springs back inside its bounds
// (Clamped never leaves them, Unrestricted does not care). A mouse wheel scrolls it too.
//
// Put a RectMask on the viewport so the content is clipped to it. Buttons inside the content
// still click on a tap; a drag that starts on them scrolls the list instead (see EventSystem).
//
// Units: canvas units, velocity in canvas units per second; time is real (unscaled) time.
// Normalized positions: 0 = left / bottom end of the content in view, 1 = right / top end.
#include "platform/core/rect.h"
#include "platform/core/vector2.h"
#include "platform/engine/component.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_event.h"

class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* content = nullptr;
    /// The visible window; the scroll rect's own rectangle when null.
    RectTransform* viewport = nullptr;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    /// Seconds an Elastic list takes (about) to spring back.
    float elasticity = 0.1f;
    bool inertia = true;
    /// The fraction of its speed the content keeps after one second of gliding.
    float decelerationRate = 0.135f;
    /// Canvas units per wheel step.
    float scrollSensitivity = 60;
    Vector2 velocity;
    UIEvent<Vector2> onValueChanged;

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({normalizedPosition().x, v}); }
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float h) { SetNormalizedPosition({h, normalizedPosition().y}); }
    void StopMovement() { velocity = {}; }
    bool isDragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    RectTransform* View() const;
    /// The view's and the content's rectangles in the content parent's frame.
    bool Bounds(Rect& view, Rect& contentBounds) const;
    Vector2 CalculateOffset(Vector2 delta) const;
    Vector2 PointerInContentParent(Vector2 screen) const;
    void SetContentPosition(Vector2 position);
    Vector2 ContentPosition() const;

    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 prevPosition_;
    bool havePrev_ = false;
};
