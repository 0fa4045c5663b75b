#pragma once
// The full-screen touch surface of the gaming panel: turns the UI's pointer events into two
// plain actions, touch down and touch up. Positions are screen pixels. It also hands the zoom
// of the colouring stage its taps (for the double tap) and the mouse wheel over the picture.
#include <functional>

#include "platform/core/vector2.h"
#include "platform/engine/component.h"
#include "platform/ui/event_system.h"

class TouchControl final : public Component, public IPointerDownHandler, public IPointerUpHandler,
                           public IBeginDragHandler, public IDragHandler, public IEndDragHandler,
                           public IScrollHandler {
public:
    std::function<void()> touchDownAction;
    std::function<void()> touchUpAction;
    std::function<void(Vector2)> onDragAction;
    std::function<void(Vector2)> onMoveAction;
    Vector2 lastPos;
    Vector2 newPos;

    void OnMouseMove(Vector2 delta) {
        if (onMoveAction) onMoveAction(delta);
    }
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData&) override {}
    void OnScroll(PointerEventData& e) override;

protected:
    void Start() override;
    void Update() override;
};
