#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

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

void SyncTree(GameObject* g) {
    if (!g->activeSelf()) return;
    if (auto* rt = g->GetComponent<RectTransform>()) rt->Sync();
    Transform* t = g->transform();
    for (int i = 0; i < t->childCount(); ++i) SyncTree(t->GetChild(i)->gameObject());
}

struct GroupState {
    float alpha = 1;
    bool blocks = true;
};

GroupState ApplyGroups(const GameObject* g, GroupState st) {
    for (auto* cg : g->GetComponents<CanvasGroup>()) {
        if (!cg->isActiveAndEnabled()) continue;
        if (cg->ignoreParentGroups) {
            st.alpha = cg->alpha;
            st.blocks = cg->blocksRaycasts;
        } else {
            st.alpha *= cg->alpha;
            st.blocks = st.blocks && cg->blocksRaycasts;
        }
    }
    return st;
}

const RectMask* LiveMask(const GameObject* g) {
    auto* m = g->GetComponent<RectMask>();
    return m && m->isActiveAndEnabled() ? m : nullptr;
}

void DrawTree(GameObject* g, UIDrawContext ctx, GroupState st) {
    if (!g->activeSelf()) return;
    st = ApplyGroups(g, st);
    if (st.alpha <= 0) return;  // nothing below can show
    ctx.groupAlpha = st.alpha;
    for (const auto& c : g->components())
        if (auto* graphic = dynamic_cast<Graphic*>(c.get()); graphic && graphic->isActiveAndEnabled())
            graphic->Populate(ctx);
    if (LiveMask(g))
        if (auto* rt = g->GetComponent<RectTransform>()) {
            PixelRect box = ToPixels(rt->ScreenBounds());
            ctx.clip = ctx.clip ? ctx.clip->Intersect(box) : box;
            if (ctx.clip->empty()) return;
        }
    Transform* t = g->transform();
    for (int i = 0; i < t->childCount(); ++i) DrawTree(t->GetChild(i)->gameObject(), ctx, st);
}

// Children are drawn over their parent and later siblings over earlier ones, so the topmost hit
// is found by walking the drawing order backwards and stopping at the first hit.
GameObject* HitTree(GameObject* g, Vector2 p, GroupState st) {
    if (!g->activeSelf()) return nullptr;
    st = ApplyGroups(g, st);
    bool insideMask = true;
    if (LiveMask(g))
        if (auto* rt = g->GetComponent<RectTransform>()) insideMask = rt->ContainsScreenPoint(p);
    if (insideMask) {
        Transform* t = g->transform();
        for (int i = t->childCount() - 1; i >= 0; --i)
            if (GameObject* hit = HitTree(t->GetChild(i)->gameObject(), p, st)) return hit;
    }
    if (!st.blocks) return nullptr;
    const auto& comps = g->components();
    for (auto it = comps.rbegin(); it != comps.rend(); ++it)
        if (auto* graphic = dynamic_cast<Graphic*>(it->get());
            graphic && graphic->isActiveAndEnabled() && graphic->raycastTarget && graphic->HitTest(p))
            return g;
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
        UIDrawContext ctx{list, 1.0f, std::nullopt, canvas->scaleFactor()};
        DrawTree(canvas->gameObject(), ctx, {});
    }
}

GameObject* UISystem::Raycast(Vector2 screen) const {
    auto canvases = Canvas::RootCanvasesInOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if (GameObject* hit = HitTree((*it)->gameObject(), screen, {})) return hit;
    return nullptr;
}
