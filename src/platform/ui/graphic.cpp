#include "platform/ui/graphic.h"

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

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::Awake() {
    // Every graphic lives in a rectangle; one made in code without it gets a default one.
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

bool Graphic::HitTest(Vector2 screenPoint) const {
    RectTransform* rt = rectTransform();
    return rt && rt->ContainsScreenPoint(screenPoint);
}
