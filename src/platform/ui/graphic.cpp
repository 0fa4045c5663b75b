#include "platform/ui/graphic.h"

#include <algorithm>
#include <unordered_map>

#include "platform/engine/game_object.h"
#include "platform/render/draw_list.h"
#include "platform/ui/rect_transform.h"

void UIDrawContext::Add(const Mesh* mesh, const Texture* texture, const Affine2D& toScreen, Color tint) const {
    if (!mesh || mesh->empty()) return;
    tint.a *= groupAlpha;
    if (tint.a <= 0) return;
    DrawItem item;
    item.mesh = mesh;
    item.texture = texture;
    item.toScreen = toScreen;
    item.tint = tint;
    item.clip = clip;
    list.Add(item);
}

namespace {
// The live graphics of each object; objects missing here hold none.
std::unordered_map<const GameObject*, std::vector<Graphic*>>& Live() {
    static auto* live = new std::unordered_map<const GameObject*, std::vector<Graphic*>>();
    return *live;
}
}  // namespace

RectTransform* Graphic::rectTransform() const {
    if (rectGeneration_ != RectTransform::generation()) {
        rect_ = RectTransform::Of(gameObject());
        rectGeneration_ = RectTransform::generation();
    }
    return rect_;
}

const std::vector<Graphic*>* Graphic::LiveGraphicsOn(const GameObject* object) {
    auto& live = Live();
    auto it = live.find(object);
    return it == live.end() ? nullptr : &it->second;
}

void Graphic::Awake() {
    // Every graphic lives in a rectangle; one made in code without it gets a default one.
    if (!RectTransform::Of(gameObject())) gameObject()->AddComponent<RectTransform>();
}

void Graphic::OnEnable() {
    registeredOn_ = gameObject();
    auto& list = Live()[registeredOn_];
    list.push_back(this);
    if (list.size() > 1) {
        // Several graphics on one object draw in the order of its components.
        const auto& comps = gameObject()->components();
        auto index = [&](const Graphic* g) {
            for (size_t i = 0; i < comps.size(); ++i)
                if (comps[i].get() == g) return i;
            return comps.size();
        };
        std::stable_sort(list.begin(), list.end(), [&](const Graphic* a, const Graphic* b) { return index(a) < index(b); });
    }
}

void Graphic::OnDisable() {
    auto& live = Live();
    auto it = live.find(registeredOn_);
    if (it != live.end()) {
        std::erase(it->second, this);
        if (it->second.empty()) live.erase(it);
    }
    registeredOn_ = nullptr;
}

bool Graphic::HitTest(Vector2 screenPoint, const Affine2D& localToScreen) const {
    RectTransform* rt = rectTransform();
    if (!rt) return false;
    Rect r = rt->rect();
    Vector2 p = localToScreen.Inverse().MultiplyPoint(screenPoint);
    // Edges count as inside, so a full-screen surface is hit at the screen's very border.
    return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}
