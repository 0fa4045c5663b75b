#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <typeinfo>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/render/draw_list.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"

namespace {

PixelRect ToPixels(const Rect& r) {
    int x0 = int(std::floor(r.xMin())), y0 = int(std::floor(r.yMin()));
    int x1 = int(std::ceil(r.xMax())), y1 = int(std::ceil(r.yMax()));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The same local matrix the Transform builds, composed top-down during a walk so that each
// element costs one matrix instead of a walk up its parents.
Affine2D LocalMatrix(const Transform* t) {
    Vector3 p = t->localPosition(), e = t->localEulerAngles(), s = t->localScale();
    return Affine2D::TRS({p.x, p.y}, e.z * Mathf::Deg2Rad, {s.x, s.y});
}

Rect ScreenBox(const Rect& local, const Affine2D& m) {
    Vector2 a = m.MultiplyPoint(local.min()), b = m.MultiplyPoint({local.xMin(), local.yMax()});
    Vector2 c = m.MultiplyPoint(local.max()), d = m.MultiplyPoint({local.xMax(), local.yMin()});
    Vector2 lo = Vector2::Min(Vector2::Min(a, b), Vector2::Min(c, d));
    Vector2 hi = Vector2::Max(Vector2::Max(a, b), Vector2::Max(c, d));
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

struct GroupState {
    float alpha = 1;
    bool blocks = true;
};

// What one element holds that the walks care about, found in one pass over its components.
struct Parts {
    RectTransform* rect = nullptr;
    bool mask = false;
};

// The three classes are final: their exact types identify them, compared by the address of
// their type records (the game is one binary), which keeps this pass free of casts.
Parts Inspect(const GameObject* g, GroupState& st) {
    static const std::type_info* const kRect = &typeid(RectTransform);
    static const std::type_info* const kGroup = &typeid(CanvasGroup);
    static const std::type_info* const kMask = &typeid(RectMask);
    Parts parts;
    for (const auto& c : g->components()) {
        const Component& each = *c;
        const std::type_info* type = &typeid(each);
        if (type == kRect) {
            if (!parts.rect) parts.rect = static_cast<RectTransform*>(c.get());
        } else if (type == kGroup) {
            if (!c->isActiveAndEnabled()) continue;
            auto* cg = static_cast<CanvasGroup*>(c.get());
            if (cg->ignoreParentGroups) {
                st.alpha = cg->alpha;
                st.blocks = cg->blocksRaycasts;
            } else {
                st.alpha *= cg->alpha;
                st.blocks = st.blocks && cg->blocksRaycasts;
            }
        } else if (type == kMask) {
            if (c->isActiveAndEnabled()) parts.mask = true;
        }
    }
    return parts;
}

template <class F>
void ForEachLiveGraphic(const GameObject* g, F&& f) {
    const std::vector<Graphic*>* graphics = Graphic::LiveGraphicsOn(g);
    if (!graphics) return;
    // A graphic may enable or disable others while it draws: walk a copy, on the stack for the
    // few an element usually holds (this runs for every element of every frame).
    constexpr size_t kFew = 8;
    Graphic* few[kFew];
    std::vector<Graphic*> many;
    std::span<Graphic* const> copy;
    if (graphics->size() <= kFew) {
        std::copy(graphics->begin(), graphics->end(), few);
        copy = {few, graphics->size()};
    } else {
        many = *graphics;
        copy = many;
    }
    for (Graphic* graphic : copy)
        if (graphic->isActiveAndEnabled()) f(graphic);
}

void SyncTree(GameObject* g) {
    if (!g->activeSelf()) return;
    if (auto* rt = RectTransform::Of(g)) rt->Sync();
    Transform* t = g->transform();
    for (int i = 0; i < t->childCount(); ++i) SyncTree(t->GetChild(i)->gameObject());
}

void DrawTree(GameObject* g, const Affine2D& parentToScreen, UIDrawContext ctx, GroupState st) {
    if (!g->activeSelf()) return;
    Parts parts = Inspect(g, st);
    if (st.alpha <= 0) return;  // nothing below can show
    ctx.toScreen = parentToScreen * LocalMatrix(g->transform());
    ctx.groupAlpha = st.alpha;
    ForEachLiveGraphic(g, [&](Graphic* graphic) { graphic->Populate(ctx); });
    if (parts.mask && parts.rect) {
        PixelRect box = ToPixels(ScreenBox(parts.rect->rect(), ctx.toScreen));
        ctx.clip = ctx.clip ? ctx.clip->Intersect(box) : box;
        if (ctx.clip->empty()) return;
    }
    Transform* t = g->transform();
    for (int i = 0; i < t->childCount(); ++i) DrawTree(t->GetChild(i)->gameObject(), ctx.toScreen, ctx, st);
}

// Children are drawn over their parent and later siblings over earlier ones, so the topmost hit
// is found by walking the drawing order backwards and stopping at the first hit.
GameObject* HitTree(GameObject* g, const Affine2D& parentToScreen, Vector2 p, GroupState st) {
    if (!g->activeSelf()) return nullptr;
    Parts parts = Inspect(g, st);
    Affine2D toScreen = parentToScreen * LocalMatrix(g->transform());
    bool insideMask = true;
    if (parts.mask && parts.rect) {
        Rect r = parts.rect->rect();
        Vector2 local = toScreen.Inverse().MultiplyPoint(p);
        insideMask = local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
    }
    if (insideMask) {
        Transform* t = g->transform();
        for (int i = t->childCount() - 1; i >= 0; --i)
            if (GameObject* hit = HitTree(t->GetChild(i)->gameObject(), toScreen, p, st)) return hit;
    }
    if (!st.blocks) return nullptr;
    const std::vector<Graphic*>* graphics = Graphic::LiveGraphicsOn(g);
    if (!graphics) return nullptr;
    for (auto it = graphics->rbegin(); it != graphics->rend(); ++it)
        if ((*it)->isActiveAndEnabled() && (*it)->raycastTarget && (*it)->HitTest(p, toScreen)) return g;
    return nullptr;
}

}  // namespace

UISystem& UISystem::Instance() {
    static UISystem* system = new UISystem();  // outlives every object that may call it
    return *system;
}

void UISystem::CanvasEnabled() {
    if (!inputHook_) {
        Input::Install();  // the pointer state is read before our hook runs
        inputHook_ = Engine::Instance().AddHook(EnginePhase::Input, [] {
            UISystem::Instance().UpdateLayout();
            EventSystem::current().Process();
        });
    }
    if (layerHandle_) RenderSystem::Instance().RemoveLayerProvider(layerHandle_);
    layerHandle_ = RenderSystem::Instance().AddLayerProvider(kLayerOrder, [](DrawList& list) {
        UISystem::Instance().UpdateLayout();
        UISystem::Instance().Draw(list);
    });
}

void UISystem::UpdateLayout() {
    for (Canvas* canvas : Canvas::RootCanvasesInOrder()) {
        canvas->ApplyScreen();
        LayoutRebuilder::ForceRebuildLayoutImmediate(canvas->rectTransform());
        SyncTree(canvas->gameObject());
    }
}

void UISystem::Draw(DrawList& list) {
    for (Canvas* canvas : Canvas::RootCanvasesInOrder()) {
        UIDrawContext ctx{list, 1.0f, std::nullopt, canvas->scaleFactor(), {}};
        DrawTree(canvas->gameObject(), Affine2D::identity(), ctx, {});
    }
}

GameObject* UISystem::Raycast(Vector2 screen) const {
    auto canvases = Canvas::RootCanvasesInOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if (GameObject* hit = HitTree((*it)->gameObject(), Affine2D::identity(), screen, {})) return hit;
    return nullptr;
}
