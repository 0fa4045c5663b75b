/*
 * Fits root canvases to the screen and keeps a shared list of the enabled ones. OnEnable adds a
 * canvas with a rising sequence number, OnDisable removes it, and RootCanvasesInOrder filters and
 * sorts that list. ApplyScreen stores its result in the rectangle and Transform, so it has to run
 * again when the screen size changes.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <typeinfo>

#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace {
std::vector<Canvas*>& Live() {
    static std::vector<Canvas*> live;
    return live;
}
unsigned long long nextSequence = 1;
}  // namespace

// A screen 540 pixels wide gives 0.5, so at 1200 pixels high size() is 1080 by 2400 units. Without
// a width the factor is 1, which keeps size() from dividing by zero.
float Canvas::scaleFactor() const {
    int w = Screen::width();
    return w > 0 ? float(w) / kReferenceWidth : 1.0f;
}

Vector2 Canvas::size() const { return {kReferenceWidth, float(Screen::height()) / scaleFactor()}; }

RectTransform* Canvas::rectTransform() const { return RectTransform::Of(gameObject()); }

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::ApplyScreen() const {
    RectTransform* rt = rectTransform();
    if (!rt || transform()->parent()) return;
    float s = scaleFactor();
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = size();
    Transform* t = transform();
    t->SetLocalScale({s, s, 1});
    t->SetLocalEulerAngles({0, 0, 0});
    // A root rectangle's anchored position is its local position: the screen centre.
    rt->SetAnchoredPosition({float(Screen::width()) * 0.5f, float(Screen::height()) * 0.5f});
}

void Canvas::Awake() {
    if (!rectTransform()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    liveSequence_ = nextSequence++;
    Live().push_back(this);
    UISystem::Instance().CanvasEnabled();
}

void Canvas::OnDisable() { std::erase(Live(), this); }

std::vector<Canvas*> Canvas::RootCanvasesInOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : Live())
        if (c->isRootCanvas() && !c->IsDestroying()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->liveSequence_ < b->liveSequence_;
    });
    return out;
}

// The climb starts at the object of `c` itself and does not stop at the first canvas: each one
// found replaces the last, so the outermost wins.
Canvas* Canvas::RootCanvasOf(const Component* c) {
    // Every text asks this when it measures; comparing type records by address (one binary)
    // is much cheaper than a cast.
    Canvas* found = nullptr;
    for (Transform* t = c ? c->transform() : nullptr; t; t = t->parent())
        for (const auto& comp : t->gameObject()->components()) {
            const Component& each = *comp;
            // Matching the exact type misses no subclass, because Canvas is final.
            if (&typeid(each) == &typeid(Canvas)) found = static_cast<Canvas*>(comp.get());
        }
    return found;
}
