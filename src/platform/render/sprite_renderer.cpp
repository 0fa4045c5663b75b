/*
 * Turns a sprite and its object's transform into one draw item, skipped when it is hidden or
 * outside the view.
 */
#include "platform/render/sprite_renderer.h"

#include "platform/engine/transform.h"
#include "platform/render/draw_list.h"

Affine2D SpriteRenderer::spriteToWorldMatrix() const {
    Affine2D m = transform()->localToWorldMatrix();
    // The flip is multiplied on the right, so it mirrors the sprite in its own frame before the
    // object's rotation and scale apply.
    if (flipX || flipY) m = m * Affine2D::Scale({flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f});
    return m;
}

Rect SpriteRenderer::bounds() const {
    if (!sprite || sprite->mesh().empty()) return {};
    return TransformRectBounds(spriteToWorldMatrix(), sprite->bounds());
}

void SpriteRenderer::AddDrawItems(DrawList& list, const Affine2D& worldToScreen, const Rect& worldView) const {
    if (!sprite || sprite->mesh().empty() || color.a <= 0) return;
    const Affine2D toWorld = spriteToWorldMatrix();
    if (!RectsTouch(TransformRectBounds(toWorld, sprite->bounds()), worldView)) return;
    DrawItem item;
    // The item holds raw pointers, so the sprite must stay alive and unchanged until the list is
    // drawn.
    item.mesh = &sprite->mesh();
    item.texture = sprite->texture().get();
    item.toScreen = worldToScreen * toWorld;
    item.tint = color;
    list.Add(item);
}
