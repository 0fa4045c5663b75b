/*
 * Works out a UI rectangle from its anchors by asking up the chain of parent rectangles, and keeps
 * it in step with the Transform's local position. Sizes and anchor points are computed afresh on
 * request; the parent lookup is cached until the generation counter moves. Sync and
 * SetAnchoredPosition record the local position they leave behind, and a later difference from
 * that record is how a direct move of the Transform is noticed. Screen conversions read the
 * Transform's matrix, so changed anchors move them once one of those two has run.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <typeinfo>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace {
// Starts at 1 so that a fresh cache (generation 0) never matches.
uint64_t g_generation = 1;
}  // namespace

RectTransform::RectTransform() { ++g_generation; }
// Without this bump parentRect could hand out a cached pointer to a rectangle that is already
// gone.
RectTransform::~RectTransform() { ++g_generation; }
uint64_t RectTransform::generation() { return g_generation; }

RectTransform* RectTransform::Of(const GameObject* object) {
    if (!object) return nullptr;
    // The class is final, so its exact type identifies it. Comparing the type records by
    // address is far cheaper than a cast (or than comparing type names); it holds because the
    // game links into one binary, and the cast below covers a build where it would not.
    const std::type_info* mine = &typeid(RectTransform);
    for (const auto& c : object->components()) {
        const Component& each = *c;
        // A RectTransform being destroyed gives null at once; the search below is not tried.
        if (&typeid(each) == mine) return c->IsDestroying() ? nullptr : static_cast<RectTransform*>(c.get());
    }
    return object->GetComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
    const Transform* p = transform()->parent();
    // A parent's rectangle only changes with a new parent or when rectangles come and go.
    if (p != cachedParent_ || cachedGeneration_ != g_generation) {
        cachedParent_ = p;
        // A parent without a rectangle is cached as null too, so its children do not repeat the
        // search.
        cachedParentRect_ = p ? Of(p->gameObject()) : nullptr;
        cachedGeneration_ = g_generation;
    }
    return cachedParentRect_;
}

Vector2 RectTransform::size() const {
    RectTransform* p = parentRect();
    if (!p) return sizeDelta;
    Vector2 ps = p->size();
    // A parent 1080 wide with anchors 0 to 1 and a sizeDelta.x of -40 gives 1040; equal anchors
    // drop the parent's share.
    return {ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x, ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

Rect RectTransform::rect() const {
    Vector2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vector2 RectTransform::AnchorReference() const {
    RectTransform* p = parentRect();
    if (!p) return {};
    Rect pr = p->rect();
    // The pivot picks the point between the anchors: 0.2 to 0.6 with pivot 0.5 gives 0.4 of the
    // parent's width.
    float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
    float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
    return {pr.x + pr.width * ax, pr.y + pr.height * ay};
}

void RectTransform::Sync() const {
    Transform* t = transform();
    Vector3 local = t->localPosition();
    Vector2 ref = AnchorReference();
    // A direct move wins even if the anchors changed as well. With the reference at (0, 100) and
    // the Transform put at (30, 150), the anchored position becomes (30, 50).
    if (local.x != writtenLocal_.x || local.y != writtenLocal_.y) {
        anchoredPosition_ = Vector2{local.x, local.y} - ref;
        writtenLocal_ = {local.x, local.y};
        return;
    }
    // Nobody moved the Transform, so it follows the anchors: if the reference rises from 100 to
    // 120, an anchored y of 50 takes the local y from 150 to 170.
    Vector2 want = ref + anchoredPosition_;
    if (want.x != local.x || want.y != local.y) t->SetLocalPosition({want.x, want.y, local.z});
    writtenLocal_ = want;
}

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    anchoredPosition_ = position;
    Transform* t = transform();
    Vector3 local = t->localPosition();
    Vector2 want = AnchorReference() + position;
    t->SetLocalPosition({want.x, want.y, local.z});
    // Unrecorded, this write would look like a direct move to the next Sync, which would then
    // change the anchored position if the reference had shifted meanwhile.
    writtenLocal_ = want;
}

void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    // Comes after the anchors, because the reference point is computed from them.
    SetAnchoredPosition({0, 0});
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float newSize) {
    int i = int(axis);
    RectTransform* p = parentRect();
    Vector2 ps = p ? p->size() : Vector2{};
    float span = i == 0 ? ps.x * (anchorMax.x - anchorMin.x) : ps.y * (anchorMax.y - anchorMin.y);
    // Reading it runs Sync, which takes in a direct move that the write below would otherwise
    // undo.
    Vector2 keep = anchoredPosition();
    if (i == 0)
        sizeDelta.x = newSize - span;
    else
        sizeDelta.y = newSize - span;
    SetAnchoredPosition(keep);
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float newSize) {
    bool horizontal = edge == RectEdge::Left || edge == RectEdge::Right;
    bool fromEnd = edge == RectEdge::Right || edge == RectEdge::Top;
    float anchor = fromEnd ? 1.0f : 0.0f;
    Vector2 pos = anchoredPosition();
    if (horizontal) {
        anchorMin.x = anchorMax.x = anchor;
        sizeDelta.x = newSize;
        // Inset 10, size 200 and pivot 0.5 put the pivot at 110 from the left edge, or at -110
        // from the right one.
        pos.x = fromEnd ? -inset - newSize * (1 - pivot.x) : inset + newSize * pivot.x;
    } else {
        anchorMin.y = anchorMax.y = anchor;
        sizeDelta.y = newSize;
        pos.y = fromEnd ? -inset - newSize * (1 - pivot.y) : inset + newSize * pivot.y;
    }
    SetAnchoredPosition(pos);
}

Affine2D RectTransform::localToScreenMatrix() const { return transform()->localToWorldMatrix(); }

Vector2 RectTransform::ScreenToLocalPoint(Vector2 screen) const {
    return localToScreenMatrix().Inverse().MultiplyPoint(screen);
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Rect r = rect();
    Vector2 p = ScreenToLocalPoint(screen);
    // Edges count as inside, so a full-screen element is hit at the screen's very border.
    return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

void RectTransform::GetWorldCorners(Vector2 (&corners)[4]) const {
    Rect r = rect();
    Affine2D m = localToScreenMatrix();
    corners[0] = m.MultiplyPoint({r.xMin(), r.yMin()});
    corners[1] = m.MultiplyPoint({r.xMin(), r.yMax()});
    corners[2] = m.MultiplyPoint({r.xMax(), r.yMax()});
    corners[3] = m.MultiplyPoint({r.xMax(), r.yMin()});
}

Rect RectTransform::ScreenBounds() const {
    Vector2 c[4];
    GetWorldCorners(c);
    Vector2 lo = c[0], hi = c[0];
    for (const Vector2& v : c) {
        lo = Vector2::Min(lo, v);
        hi = Vector2::Max(hi, v);
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}
