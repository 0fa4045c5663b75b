/*
 * Builds sprites from a ready mesh or from a rectangle of a texture, keeping the world-unit bounds
 * and the pixel rect and pivot in step through the pixels-per-unit scale.
 */
#include "platform/render/sprite.h"

#include "platform/render/texture.h"

std::shared_ptr<Sprite> Sprite::FromMesh(Mesh mesh, float pixelsPerUnit, std::shared_ptr<Texture> texture) {
    std::shared_ptr<Sprite> s(new Sprite());
    s->kind_ = Kind::Mesh;
    s->mesh_ = std::move(mesh);
    s->texture_ = std::move(texture);
    s->MeshChanged(pixelsPerUnit);
    return s;
}

// Bounds from (-1, -0.5) sized 2 by 1 at 100 pixels per unit give a 200 by 100 rect with the pivot
// at (100, 50). A scale that is not positive falls back to 100.
void Sprite::MeshChanged(float pixelsPerUnit) {
    pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    bounds_ = mesh_.Bounds();
    rect_ = Rect(0, 0, bounds_.width * pixelsPerUnit_, bounds_.height * pixelsPerUnit_);
    pivot_ = Vector2(-bounds_.x, -bounds_.y) * pixelsPerUnit_;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
    // Written as a negated comparison so that NaN is refused as well.
    if (!texture || !(pixelsPerUnit > 0)) return nullptr;
    std::shared_ptr<Sprite> s(new Sprite());
    s->kind_ = Kind::Texture;
    s->pixelsPerUnit_ = pixelsPerUnit;
    s->rect_ = rect;
    s->pivot_ = Vector2(pivot.x * rect.width, pivot.y * rect.height);
    const float w = rect.width / pixelsPerUnit, h = rect.height / pixelsPerUnit;
    const float x0 = -pivot.x * w, y0 = -pivot.y * h;
    s->bounds_ = Rect(x0, y0, w, h);
    const float tw = texture->width() > 0 ? float(texture->width()) : 1.0f;
    const float th = texture->height() > 0 ? float(texture->height()) : 1.0f;
    const float u0 = rect.x / tw, v0 = rect.y / th, u1 = (rect.x + rect.width) / tw, v1 = (rect.y + rect.height) / th;
    Mesh& m = s->mesh_;
    m.vertices = {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};
    m.colors.assign(4, Color32(255, 255, 255, 255));
    m.uvs = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    m.indices = {0, 1, 2, 0, 2, 3};
    // Moved last, because the texture's size is read above.
    s->texture_ = std::move(texture);
    return s;
}
