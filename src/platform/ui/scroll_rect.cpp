/*
 * Moves a content rectangle behind a view through drags, wheel steps and a glide in LateUpdate,
 * all of which write through SetContentPosition. Bounds measures view and content in the frame of
 * the content's parent, and CalculateOffset turns that into the correction that closes a gap at an
 * edge. OnBeginDrag stores the starting points that OnDrag measures from. While the drag lasts
 * LateUpdate derives a velocity from the content's movement, and after release it spends that
 * velocity. It also raises onValueChanged, by comparing the position with the one it saw last.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/math.h"
#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"

namespace {

// How far an Elastic list follows a drag past its end: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // Grows towards viewSize without reaching it, and keeps the sign. In a view of 1000, going 100
    // too far shows about 52, and going 1000 too far about 355.
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` (the usual smooth-damp formula).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when the smoothing time is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step reached or passed the target, so the spring stops there instead of
    // swinging to the other side.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

float& Axis(Vector2& v, int a) { return a == 0 ? v.x : v.y; }
float AxisOf(Vector2 v, int a) { return a == 0 ? v.x : v.y; }

}  // namespace

RectTransform* ScrollRect::View() const { return viewport ? viewport : GetComponent<RectTransform>(); }

// Drag distances must be in the units of the content's local position. At 0.25 pixels per unit, 10
// pixels of pointer travel become 40 units.
Vector2 ScrollRect::PointerInContentParent(Vector2 screen) const {
    Transform* parent = content ? content->transform()->parent() : nullptr;
    if (!parent) return screen;
    return parent->localToWorldMatrix().Inverse().MultiplyPoint(screen);
}

// On false the two rectangles are not filled in, so callers must check the result before using
// them.
bool ScrollRect::Bounds(Rect& view, Rect& contentBounds) const {
    RectTransform* v = View();
    if (!content || !v) return false;
    Transform* parent = content->transform()->parent();
    if (!parent) return false;
    Affine2D toParent = parent->localToWorldMatrix().Inverse();
    Vector2 corners[4];
    v->GetWorldCorners(corners);
    Vector2 lo = toParent.MultiplyPoint(corners[0]), hi = lo;
    for (const Vector2& c : corners) {
        Vector2 p = toParent.MultiplyPoint(c);
        lo = Vector2::Min(lo, p);
        hi = Vector2::Max(hi, p);
    }
    view = Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);

    // The local position read next must already reflect the current anchors.
    content->Sync();
    Vector3 p = content->transform()->localPosition();
    Vector3 s = content->transform()->localScale();
    Rect r = content->rect();
    // The rectangle is relative to the pivot, so scaling it and adding the pivot's position puts
    // it in the parent's frame.
    contentBounds = {p.x + r.x * s.x, p.y + r.y * s.y, r.width * s.x, r.height * s.y};
    // Content smaller than the view behaves as if it were as large, growing from its pivot.
    Vector2 excess{view.width - contentBounds.width, view.height - contentBounds.height};
    if (excess.x > 0) {
        contentBounds.x -= excess.x * content->pivot.x;
        contentBounds.width = view.width;
    }
    if (excess.y > 0) {
        // Content 400 high with pivot y 1 in a view of 600 is extended 200 downwards, so its top
        // stays put.
        contentBounds.y -= excess.y * content->pivot.y;
        contentBounds.height = view.height;
    }
    return true;
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Rect view, c;
    if (!Bounds(view, c)) return offset;
    Vector2 min = c.min() + delta, max = c.max() + delta;
    if (horizontal) {
        if (min.x > view.xMin() + 0.001f)
            offset.x = view.xMin() - min.x;
        else if (max.x < view.xMax() - 0.001f)
            offset.x = view.xMax() - max.x;
    }
    if (vertical) {
        if (max.y < view.yMax() - 0.001f)
            offset.y = view.yMax() - max.y;
        else if (min.y > view.yMin() + 0.001f)
            offset.y = view.yMin() - min.y;
    }
    return offset;
}

Vector2 ScrollRect::ContentPosition() const { return content ? content->anchoredPosition() : Vector2{}; }

void ScrollRect::SetContentPosition(Vector2 position) {
    if (!content) return;
    Vector2 now = content->anchoredPosition();
    // A disabled axis keeps its present value, whatever the caller asked for.
    if (!horizontal) position.x = now.x;
    if (!vertical) position.y = now.y;
    if (position != now) content->SetAnchoredPosition(position);
}

// Stops a running glide without waiting for OnBeginDrag.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content) return;
    // From the press, not from where the drag threshold was passed: the content stays under
    // the finger.
    pointerStart_ = PointerInContentParent(e.pressPosition);
    contentStart_ = ContentPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content) return;
    Vector2 pointer = PointerInContentParent(e.position);
    // Measured from the start of the drag and not added up per event, so corrections at the ends
    // do not build up an error.
    Vector2 position = contentStart_ + (pointer - pointerStart_);
    Vector2 offset = CalculateOffset(position - ContentPosition());
    // First pulls the content fully back to the edge; Elastic then gives part of it back. Dragged
    // 100 too far in a view of 1000, the offset is -100 and the content ends about 52 past the
    // edge.
    position += offset;
    if (movementType == MovementType::Elastic) {
        Rect view, c;
        if (Bounds(view, c)) {
            if (offset.x != 0) position.x -= RubberDelta(offset.x, view.width);
            if (offset.y != 0) position.y -= RubberDelta(offset.y, view.height);
        }
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!content) return;
    Vector2 d = e.scrollDelta;
    d.y = -d.y;  // wheel away from the user shows what lies above
    if (vertical && !horizontal) {
        // A list with one axis follows the stronger wheel direction, so a sideways wheel can
        // scroll a vertical list.
        if (std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
        d.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
        d.y = 0;
    }
    Vector2 position = ContentPosition() + d * scrollSensitivity;
    // An Elastic list may pass its end here; LateUpdate springs it back.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - ContentPosition());
    SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset({});
    Vector2 position = ContentPosition();
    if (!dragging_ && dt > 0 && (offset != Vector2{} || velocity != Vector2{})) {
        for (int a = 0; a < 2; ++a) {
            bool enabled = a == 0 ? horizontal : vertical;
            if (!enabled) {
                Axis(velocity, a) = 0;
                continue;
            }
            // The spring works without inertia too. Its target is the present position plus the
            // offset, which is the edge itself.
            if (movementType == MovementType::Elastic && AxisOf(offset, a) != 0) {
                float speed = AxisOf(velocity, a);
                Axis(position, a) = SmoothDamp(AxisOf(position, a), AxisOf(position, a) + AxisOf(offset, a), speed,
                                               elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                Axis(velocity, a) = speed;
            } else if (inertia) {
                // The power makes the slowdown independent of frame rate: at 0.135, a speed of
                // 1000 is 135 after one second, whether in one frame or sixty.
                Axis(velocity, a) *= std::pow(decelerationRate, dt);
                // Decay alone would only creep towards zero, so slow speeds are cut off to let the
                // glide end.
                if (std::fabs(AxisOf(velocity, a)) < 1) Axis(velocity, a) = 0;
                Axis(position, a) += AxisOf(velocity, a) * dt;
            } else {
                Axis(velocity, a) = 0;
            }
        }
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - ContentPosition());
        SetContentPosition(position);
    }
    position = ContentPosition();
    if (dragging_ && inertia && dt > 0 && havePrev_) {
        Vector2 newVelocity = (position - prevPosition_) / dt;
        // Blends in about a sixth of the new speed per frame at 60 frames a second, so a finger
        // that rests before lifting lets the speed die away.
        velocity = Vector2::Lerp(velocity, newVelocity, dt * 10);
    }
    // Compares positions, so moves made by other code are reported as well.
    if (havePrev_ && position != prevPosition_) onValueChanged.Invoke(normalizedPosition());
    prevPosition_ = position;
    havePrev_ = true;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity = {};
    // Otherwise a move made while disabled would be reported as a change on return.
    havePrev_ = false;
}

Vector2 ScrollRect::normalizedPosition() const {
    Rect view, c;
    if (!Bounds(view, c)) return {};
    Vector2 out;
    for (int a = 0; a < 2; ++a) {
        float cs = a == 0 ? c.width : c.height, vs = a == 0 ? view.width : view.height;
        float cmin = a == 0 ? c.xMin() : c.yMin(), vmin = a == 0 ? view.xMin() : view.yMin();
        // Nothing is hidden, so there is no range to divide by, and the answer is one end or the
        // other.
        if (cs <= vs + 0.001f)
            Axis(out, a) = vmin > cmin + 0.001f ? 1.0f : 0.0f;
        else
            Axis(out, a) = (vmin - cmin) / (cs - vs);
    }
    return out;
}

// The inverse of normalizedPosition: with 400 hidden, 0.25 puts the content's lower edge 100 below
// the view's.
void ScrollRect::SetNormalizedPosition(Vector2 value) {
    Rect view, c;
    if (!Bounds(view, c) || !content) return;
    Vector2 position = content->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
        float cs = a == 0 ? c.width : c.height, vs = a == 0 ? view.width : view.height;
        float cmin = a == 0 ? c.xMin() : c.yMin(), vmin = a == 0 ? view.xMin() : view.yMin();
        float hidden = cs - vs;
        float wantMin = vmin - AxisOf(value, a) * hidden;
        Axis(position, a) += wantMin - cmin;
    }
    content->SetAnchoredPosition(position);
    // A leftover glide would carry the content away from the place just set.
    velocity = {};
}
