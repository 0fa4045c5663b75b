#include "platform/ui/layout.h"

#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <typeinfo>
#include <vector>

#include "platform/engine/game_object.h"

namespace {

enum class Property { Min, Preferred, Flexible };

float Read(const ILayoutElement* e, Property p, RectAxis axis) {
    bool h = axis == RectAxis::Horizontal;
    switch (p) {
        case Property::Min: return h ? e->minWidth() : e->minHeight();
        case Property::Preferred: return h ? e->preferredWidth() : e->preferredHeight();
        case Property::Flexible: return h ? e->flexibleWidth() : e->flexibleHeight();
    }
    return -1;
}

// A component's layout input, or null. The cross-cast looks the class up by name, and the
// layout asks every frame for every element; but in every object of one class the face sits at
// the same place, so it is found once per class (each thread keeps its own table).
const ILayoutElement* LayoutFace(const Component* c) {
    struct Known {
        const std::type_info* type;
        std::ptrdiff_t offset;  // from the component to its face; kNone: the class has none
    };
    constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    thread_local std::vector<Known> known;
    const Component& each = *c;
    const std::type_info* type = &typeid(each);
    const char* base = reinterpret_cast<const char*>(c);
    for (const Known& k : known)
        if (k.type == type)
            return k.offset == kNone ? nullptr : reinterpret_cast<const ILayoutElement*>(base + k.offset);
    const auto* face = dynamic_cast<const ILayoutElement*>(c);
    known.push_back({type, face ? reinterpret_cast<const char*>(face) - base : kNone});
    return face;
}

float Combined(const RectTransform* rect, Property p, RectAxis axis, float fallback) {
    if (!rect) return fallback;
    float value = fallback;
    int best = -1 << 30;
    bool any = false;
    for (const auto& c : rect->gameObject()->components()) {
        if (!c->isActiveAndEnabled()) continue;
        const ILayoutElement* e = LayoutFace(c.get());
        if (!e) continue;
        if (auto* le = GameObject::As<LayoutElement>(c.get()); le && le->ignoreLayout) continue;
        float v = Read(e, p, axis);
        if (v < 0) continue;
        int pr = e->layoutPriority();
        if (!any || pr > best) {
            value = v;
            best = pr;
            any = true;
        } else if (pr == best && v > value) {
            value = v;
        }
    }
    return value;
}

// A live controller with its layout faces, cast once when it registers: the layout runs twice
// a frame, and a cross-cast looks the type up by name.
struct LiveController {
    Component* component;
    ILayoutController* controller;
    ILayoutElement* element;  // the controller's own layout input (groups), or null
};

std::vector<LiveController>& Controllers() {
    static auto* live = new std::vector<LiveController>();
    return *live;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rect, RectAxis axis) {
    return Combined(rect, Property::Min, axis, 0);
}
float LayoutUtility::GetPreferredSize(const RectTransform* rect, RectAxis axis) {
    return std::max(Combined(rect, Property::Min, axis, 0), Combined(rect, Property::Preferred, axis, 0));
}
float LayoutUtility::GetFlexibleSize(const RectTransform* rect, RectAxis axis) {
    return Combined(rect, Property::Flexible, axis, 0);
}

bool LayoutUtility::TakesPartInLayout(const RectTransform* rect) {
    if (!rect || !rect->gameObject()->activeInHierarchy()) return false;
    for (const auto& c : rect->gameObject()->components())
        if (auto* le = GameObject::As<LayoutElement>(c.get()); le && !le->IsDestroying() && le->isActiveAndEnabled() && le->ignoreLayout)
            return false;
    return true;
}

void ContentSizeFitter::SetLayoutHorizontal() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt || horizontalFit == FitMode::Unconstrained) return;
    float size = horizontalFit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, RectAxis::Horizontal)
                                                   : LayoutUtility::GetPreferredSize(rt, RectAxis::Horizontal);
    rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, size);
}

void ContentSizeFitter::SetLayoutVertical() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt || verticalFit == FitMode::Unconstrained) return;
    float size = verticalFit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, RectAxis::Vertical)
                                                 : LayoutUtility::GetPreferredSize(rt, RectAxis::Vertical);
    rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, size);
}

void ContentSizeFitter::OnEnable() { LayoutRebuilder::RegisterController(this); }
void ContentSizeFitter::OnDisable() { LayoutRebuilder::UnregisterController(this); }

void LayoutRebuilder::RegisterController(Component* controller) {
    if (!controller) return;
    Controllers().push_back({controller, dynamic_cast<ILayoutController*>(controller),
                             dynamic_cast<ILayoutElement*>(controller)});
}

void LayoutRebuilder::UnregisterController(Component* controller) {
    std::erase_if(Controllers(), [&](const LiveController& c) { return c.component == controller; });
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root || Controllers().empty()) return;
    struct Entry {
        ILayoutController* controller;
        ILayoutElement* element;  // the controller's own layout input (groups), or null
        int depth;
        bool self;
    };
    std::vector<Entry> entries;
    const Transform* top = root->transform();
    for (const LiveController& live : Controllers()) {
        Component* c = live.component;
        if (!live.controller || !c->isActiveAndEnabled() || !c->transform()->IsChildOf(top)) continue;
        int depth = 0;
        for (const Transform* t = c->transform(); t != top; t = t->parent()) ++depth;
        entries.push_back({live.controller, live.element, depth, live.controller->controlsSelf()});
    }
    if (entries.empty()) return;
    // Parents before children; on one object its fitters before its groups, so a group lays
    // out inside the size the fitter has just given it.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.self && !b.self;
    });
    // Children report before their parents read them.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->element) it->element->CalculateLayoutInputHorizontal();
    for (const Entry& e : entries) e.controller->SetLayoutHorizontal();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->element) it->element->CalculateLayoutInputVertical();
    for (const Entry& e : entries) e.controller->SetLayoutVertical();
}
