/*
 * Passes pointer events on to the zoom control, when there is one, and to whichever actions are
 * set. Movement is polled in Update instead, apart from the drag events.
 */
#include "game/touch_control.h"

#include "drawing/zoom_control.h"
#include "platform/engine/input.h"

namespace {
Vector2 PointerPosition() {
    Vector3 p = Input::mousePosition();
    return {p.x, p.y};
}
}  // namespace

// Seeds the position so the first move delta doesn't start from the origin.
void TouchControl::Start() { lastPos = PointerPosition(); }

void TouchControl::Update() {
    newPos = PointerPosition();
    // Runs on every update, with a zero delta when the pointer rests.
    if (onMoveAction) onMoveAction(newPos - lastPos);
    lastPos = newPos;
}

void TouchControl::OnPointerDown(PointerEventData& e) {
    if (ZoomControl::instance) ZoomControl::instance->OnSurfacePressed(e.position);
    if (touchDownAction) touchDownAction();
}

void TouchControl::OnPointerUp(PointerEventData& e) {
    if (ZoomControl::instance) ZoomControl::instance->OnSurfaceReleased(e.position);
    if (touchUpAction) touchUpAction();
}

void TouchControl::OnScroll(PointerEventData& e) {
    if (ZoomControl::instance) ZoomControl::instance->OnWheel(e.position, e.scrollDelta.y);
}

void TouchControl::OnDrag(PointerEventData& e) {
    if (onDragAction) onDragAction(e.delta);
}
