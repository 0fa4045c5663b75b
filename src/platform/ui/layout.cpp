#include "platform/ui/layout.h"

#include <algorithm>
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

float Combined(const RectTransform* rect, Property p, RectAxis axis, float fallback) {
    if (!rect) return fallback;
    float value = fallback;
    int best = -1 << 30;
    bool any = false;
    for (const auto& c : rect->gameObject()->components()) {
        if (!c->isActiveAndEnabled()) continue;
        auto* e = dynamic_cast<const ILayoutElement*>(c.get());
        if (!e) continue;
        if (auto* le = dynamic_cast<const LayoutElement*>(e); le && le->ignoreLayout) continue;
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

// Active objects with a rectangle under `root`, parents before children.
void Collect(RectTransform* rect, std::vector<RectTransform*>& out) {
    GameObject* g = rect->gameObject();
    if (!g->activeInHierarchy()) return;
    out.push_back(rect);
    Transform* t = g->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        if (!child->activeSelf()) continue;
        if (auto* r = child->GetComponent<RectTransform>()) Collect(r, out);
    }
}

template <class F>
void ForEachElement(RectTransform* rect, F&& f) {
    for (const auto& c : rect->gameObject()->components())
        if (c->isActiveAndEnabled())
            if (auto* e = dynamic_cast<ILayoutElement*>(c.get())) f(e);
}

// Fitters of an object first, then its groups: a group places its children inside the size
// the fitter has just given it.
template <class F>
void ForEachController(RectTransform* rect, F&& f) {
    std::vector<ILayoutController*> groups;
    for (const auto& c : rect->gameObject()->components()) {
        if (!c->isActiveAndEnabled()) continue;
        auto* lc = dynamic_cast<ILayoutController*>(c.get());
        if (!lc) continue;
        if (lc->controlsSelf())
            f(lc);
        else
            groups.push_back(lc);
    }
    for (auto* g : groups) f(g);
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
    for (auto* le : rect->gameObject()->GetComponents<LayoutElement>())
        if (le->isActiveAndEnabled() && le->ignoreLayout) return false;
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

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root) return;
    std::vector<RectTransform*> nodes;
    Collect(root, nodes);
    // Reverse pre-order visits children before their parents.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        ForEachElement(*it, [](ILayoutElement* e) { e->CalculateLayoutInputHorizontal(); });
    for (RectTransform* r : nodes) ForEachController(r, [](ILayoutController* c) { c->SetLayoutHorizontal(); });
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        ForEachElement(*it, [](ILayoutElement* e) { e->CalculateLayoutInputVertical(); });
    for (RectTransform* r : nodes) ForEachController(r, [](ILayoutController* c) { c->SetLayoutVertical(); });
}
