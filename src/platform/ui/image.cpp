/*
 * Turns an image's rectangle, sprite and fill settings into at most one draw item per Populate
 * call. DrawRect first fits the rectangle to the sprite's ratio if asked. A mesh sprite then
 * reuses its own mesh, scaled onto that rectangle and clipped for a partial fill, while a texture
 * sprite or plain colour gets a new mesh from the frame's list. The preferred sizes feed both
 * DrawRect and SetNativeSize, which take -1 as no usable size.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/math.h"
#include "platform/render/draw_list.h"
#include "platform/render/texture.h"
#include "platform/ui/rect_transform.h"

namespace {

// A point of the unit square [0,1]^2 of the image; positions and texture coordinates both
// follow from it.
using Unit = Vector2;

// One unit point drives both position and texture coordinate, so a partial quad shows the matching
// part of the picture instead of squeezing all of it in. Vertices stay white because the colour
// travels as the draw item's tint.
void AddVertex(Mesh& m, const Rect& r, const Rect& uv, Unit p) {
    m.vertices.push_back({r.x + r.width * p.x, r.y + r.height * p.y});
    m.uvs.push_back({uv.x + uv.width * p.x, uv.y + uv.height * p.y});
    m.colors.push_back(Color32(255, 255, 255, 255));
}

void AddQuad(Mesh& m, const Rect& r, const Rect& uv, Unit lo, Unit hi) {
    auto base = uint32_t(m.vertices.size());
    AddVertex(m, r, uv, {lo.x, lo.y});
    AddVertex(m, r, uv, {lo.x, hi.y});
    AddVertex(m, r, uv, {hi.x, hi.y});
    AddVertex(m, r, uv, {hi.x, lo.y});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// The part of the square swept clockwise (or not) from the start direction through
// `amount` x 360 degrees, as a fan round the centre.
void AddRadial(Mesh& m, const Rect& r, const Rect& uv, int origin, float amount, bool clockwise) {
    static const Vector2 kStart[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    Vector2 d0 = kStart[std::clamp(origin, 0, 3)];
    float sweep = amount * 360.0f;
    auto pointAt = [&](float degrees) {
        float a = (clockwise ? 1.0f : -1.0f) * degrees * Mathf::Deg2Rad;
        // Clockwise on a y-up screen.
        Vector2 d{d0.x * std::cos(a) + d0.y * std::sin(a), -d0.x * std::sin(a) + d0.y * std::cos(a)};
        // Stretches the direction until it meets the square's border: 45 degrees clockwise from
        // the bottom, d is about (-0.71, -0.71) and k about 0.71, which gives the corner (0, 0).
        float k = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
        return Unit{0.5f + d.x * k, 0.5f + d.y * k};
    };
    // The sweep starts at the middle of an edge, so corners lie at 45 degrees and every 90 after.
    // Without a vertex there, a triangle would cut the corner off. Amount 0.25 clockwise from the
    // bottom gives angles 0, 45, 90 and points (0.5, 0), (0, 0), (0, 0.5).
    std::vector<float> angles{0.0f};
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f})
        if (corner < sweep) angles.push_back(corner);
    angles.push_back(sweep);

    auto center = uint32_t(m.vertices.size());
    AddVertex(m, r, uv, {0.5f, 0.5f});
    for (float a : angles) AddVertex(m, r, uv, pointAt(a));
    for (uint32_t i = 1; i < uint32_t(angles.size()); ++i) {
        m.indices.push_back(center);
        m.indices.push_back(center + i);
        m.indices.push_back(center + i + 1);
    }
}

}  // namespace

Rect Image::DrawRect() const {
    RectTransform* rt = rectTransform();
    if (!rt) return {};
    Rect r = rt->rect();
    if (!preserveAspect || !sprite || r.width <= 0 || r.height <= 0) return r;
    Vector2 native{preferredWidth(), preferredHeight()};
    if (native.x <= 0 || native.y <= 0) return r;
    float spriteRatio = native.x / native.y;
    float rectRatio = r.width / r.height;
    Vector2 pivot = rt->pivot;
    // A 200 x 100 sprite in a 100 x 100 rectangle has ratio 2 against 1, so h is 50, and a pivot.y
    // of 0.5 raises the bottom edge by 25.
    if (spriteRatio > rectRatio) {
        float h = r.width / spriteRatio;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        float w = r.height * spriteRatio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

void Image::Populate(const UIDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = DrawRect();
    if (r.width == 0 || r.height == 0) return;
    const Affine2D& toScreen = ctx.toScreen;
    float amount = Mathf::Clamp01(fillAmount);
    bool filled = type == Type::Filled;
    if (filled && amount <= 0) return;

    if (sprite && sprite->kind() == Sprite::Kind::Mesh) {
        // Map the sprite's bounds onto the rectangle.
        Rect b = sprite->bounds();
        if (b.width <= 0 || b.height <= 0) return;
        // Applies right to left: bounds corner to the origin, scale, then move to the rectangle.
        // With bounds x from -1 to 1 and a rectangle at x 10 of width 100, mesh x 0 becomes 1, 50,
        // then 60.
        Affine2D fit = Affine2D::Translate({r.x, r.y}) * Affine2D::Scale({r.width / b.width, r.height / b.height}) *
                       Affine2D::Translate({-b.x, -b.y});
        UIDrawContext sub = ctx;
        // Radial fills skip the clip, so a mesh sprite set to Radial360 draws whole at any amount
        // above 0.
        if (filled && amount < 1 && fillMethod != FillMethod::Radial360) {
            Rect part = r;
            bool horizontal = fillMethod == FillMethod::Horizontal;
            if (horizontal) {
                part.width = r.width * amount;
                if (fillOrigin == 1) part.x = r.xMax() - part.width;
            } else {
                part.height = r.height * amount;
                if (fillOrigin == 1) part.y = r.yMax() - part.height;
            }
            Vector2 a = toScreen.MultiplyPoint(part.min()), c = toScreen.MultiplyPoint(part.max());
            // The corners are sorted because the screen map may flip an axis, and rounded outward
            // so partly covered pixels stay: edges 10.3 and 20.6 give x 10 and width 11.
            PixelRect box{int(std::floor(std::min(a.x, c.x))), int(std::floor(std::min(a.y, c.y))), 0, 0};
            box.width = int(std::ceil(std::max(a.x, c.x))) - box.x;
            box.height = int(std::ceil(std::max(a.y, c.y))) - box.y;
            sub.clip = ctx.clip ? ctx.clip->Intersect(box) : box;
            if (sub.clip->empty()) return;
        }
        sub.Add(&sprite->mesh(), sprite->texture().get(), toScreen * fit, drawColor());
        return;
    }

    Rect uv{0, 0, 1, 1};
    const Texture* texture = nullptr;
    if (sprite && sprite->texture()) {
        texture = sprite->texture().get();
        // At least 1, so an empty texture cannot cause a division by zero. A sprite at x 64, 32
        // wide, in a 256 pixel texture gets uv.x 0.25 and width 0.125.
        float tw = float(std::max(1, texture->width())), th = float(std::max(1, texture->height()));
        Rect sr = sprite->rect();
        uv = {sr.x / tw, sr.y / th, sr.width / tw, sr.height / th};
    }
    // The mesh belongs to the list, not to this function, because the draw item keeps only a
    // pointer to it.
    Mesh& m = ctx.list.NewMesh();
    if (!filled || amount >= 1) {
        AddQuad(m, r, uv, {0, 0}, {1, 1});
    } else if (fillMethod == FillMethod::Horizontal) {
        if (fillOrigin == 1)
            AddQuad(m, r, uv, {1 - amount, 0}, {1, 1});
        else
            AddQuad(m, r, uv, {0, 0}, {amount, 1});
    } else if (fillMethod == FillMethod::Vertical) {
        if (fillOrigin == 1)
            AddQuad(m, r, uv, {0, 1 - amount}, {1, 1});
        else
            AddQuad(m, r, uv, {0, 0}, {1, amount});
    } else {
        AddRadial(m, r, uv, fillOrigin, amount, fillClockwise);
    }
    if (!texture) m.uvs.clear();
    ctx.Add(&m, texture, toScreen, drawColor());
}

float Image::preferredWidth() const {
    if (!sprite || sprite->pixelsPerUnit() <= 0) return -1;
    return sprite->rect().width * 100.0f / sprite->pixelsPerUnit();
}

float Image::preferredHeight() const {
    if (!sprite || sprite->pixelsPerUnit() <= 0) return -1;
    return sprite->rect().height * 100.0f / sprite->pixelsPerUnit();
}

// Both sizes are read and checked before either axis is written, so a sprite without a usable
// scale leaves the rectangle untouched.
void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite) return;
    float w = preferredWidth(), h = preferredHeight();
    if (w < 0 || h < 0) return;
    rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, w);
    rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, h);
}
