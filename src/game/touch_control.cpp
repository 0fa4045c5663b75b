#include "game/touch_control.h"

#include "platform/engine/input.h"

namespace {
Vector2 PointerPosition() {
    Vector3 p = Input::mousePosition();
    return {p.x, p.y};
}
}  // namespace

void TouchControl::Start() { lastPos = PointerPosition(); }

void TouchControl::Update() {
    newPos = PointerPosition();
    if (onMoveAction) onMoveAction(newPos - lastPos);
    lastPos = newPos;
}

void TouchControl::OnPointerDown(PointerEventData&) {
    if (touchDownAction) touchDownAction();
}

void TouchControl::OnPointerUp(PointerEventData&) {
    if (touchUpAction) touchUpAction();
}

void TouchControl::OnDrag(PointerEventData& e) {
    if (onDragAction) onDragAction(e.delta);
}
