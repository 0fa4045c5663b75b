/*
 * Builds triangle meshes for rounded shapes and hands them to the UI's draw context. An outline is
 * sampled as points, then turned into a fan for a filled layer or a ring for a border. Layers are
 * appended back to front: shadow, bottom edge, face. The component keeps its last mesh with the
 * values it was built from and rebuilds only when one of them differs.
 */
#include "platform/uikit/rounded_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/math.h"
#include "platform/ui/rect_transform.h"

namespace {

// Points round the outline, counter-clockwise from the right edge; 8 segments per corner are
// smooth at every size a phone shows.
std::vector<Vector2> Outline(Rect r, float radius) {
    // A 300 x 40 rectangle with radius 200 gets 20, which turns its short ends into half circles.
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    std::vector<Vector2> pts;
    constexpr int kSeg = 8;
    const Vector2 centres[4] = {{r.xMax() - radius, r.yMax() - radius},
                                {r.xMin() + radius, r.yMax() - radius},
                                {r.xMin() + radius, r.yMin() + radius},
                                {r.xMax() - radius, r.yMin() + radius}};
    // Corner c sweeps from c * 90 to c * 90 + 90 degrees with both ends included, so a rounded
    // shape has 4 * 9 = 36 points.
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i <= kSeg; ++i) {
            float a = (float(c) * 90.0f + 90.0f * float(i) / kSeg) * Mathf::Deg2Rad;
            pts.push_back({centres[c].x + std::cos(a) * radius, centres[c].y + std::sin(a) * radius});
            // With no radius the nine points would coincide, so one per corner is enough.
            if (radius <= 0) break;
        }
    }
    return pts;
}

void AddFan(Mesh& m, const std::vector<Vector2>& pts, Vector2 centre, Color32 colour) {
    auto base = uint32_t(m.vertices.size());
    auto first = uint32_t(m.indices.size());
    m.vertices.push_back(centre);
    m.colors.push_back(colour);
    for (Vector2 p : pts) {
        m.vertices.push_back(p);
        m.colors.push_back(colour);
    }
    auto n = uint32_t(pts.size());
    for (uint32_t i = 0; i < n; ++i) {
        m.indices.push_back(base);
        m.indices.push_back(base + 1 + i);
        // The modulo joins the last point back to the first.
        m.indices.push_back(base + 1 + (i + 1) % n);
    }
    m.layers.push_back({first, uint32_t(m.indices.size()) - first, false});
}

void AddRing(Mesh& m, const std::vector<Vector2>& outer, const std::vector<Vector2>& inner, Color32 colour) {
    auto base = uint32_t(m.vertices.size());
    auto first = uint32_t(m.indices.size());
    auto n = uint32_t(outer.size());
    for (size_t i = 0; i < outer.size(); ++i) {
        m.vertices.push_back(outer[i]);
        m.vertices.push_back(inner[i]);
        m.colors.push_back(colour);
        m.colors.push_back(colour);
    }
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t a = base + 2 * i, b = base + 2 * ((i + 1) % n);
        for (uint32_t idx : {a, a + 1, b, b, a + 1, b + 1}) m.indices.push_back(idx);
    }
    m.layers.push_back({first, uint32_t(m.indices.size()) - first, false});
}

Color32 Shade(float k, float alpha = 1) {
    auto c = uint8_t(std::clamp(k, 0.0f, 1.0f) * 255.0f + 0.5f);
    return Color32(c, c, c, uint8_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f));
}

}  // namespace

Mesh RoundedRect::Build(Rect r, float radius, float edge, float edgeShade, float shadow, float outline) {
    Mesh m;
    if (r.width <= 0 || r.height <= 0) return m;
    if (shadow > 0) {
        // Two widening translucent layers below the shape read as a soft shadow.
        for (int i = 2; i >= 1; --i) {
            // With shadow 8 the first layer grows by 8: it sticks out 4 at each side and 12 below,
            // and its top lies 8 under the shape's.
            float grow = shadow * 0.5f * float(i);
            Rect s{r.x - grow * 0.5f, r.y - shadow - grow * 0.5f, r.width + grow, r.height + grow * 0.5f};
            AddFan(m, Outline(s, radius + grow * 0.5f), s.center(), Color32(0, 0, 0, uint8_t(i == 2 ? 10 : 18)));
        }
    }
    Rect face = r;
    // The full rectangle goes in first in the darker shade; the face, raised by `edge`, leaves a
    // strip of it showing at the bottom. Heights up to twice the edge skip this.
    if (edge > 0 && r.height > edge * 2) {
        AddFan(m, Outline(r, radius), r.center(), Shade(edgeShade));
        face = {r.x, r.y + edge, r.width, r.height - edge};
    }
    if (outline > 0) {
        Rect in{face.x + outline, face.y + outline, face.width - 2 * outline, face.height - 2 * outline};
        if (in.width > 0 && in.height > 0) {
            AddRing(m, Outline(face, radius), Outline(in, std::max(0.0f, radius - outline)), Shade(1));
            return m;
        }
    }
    AddFan(m, Outline(face, radius), face.center(), Shade(1));
    return m;
}

void RoundedRect::Populate(const UIDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    // The colour is left out of the key because it is passed to Add at drawing, so a tint or fade
    // costs no rebuild.
    Key k{rt->rect(), radius, edge, edgeShade, shadow, outline};
    if (!built_ || !(k == key_)) {
        mesh_ = Build(k.r, radius, edge, edgeShade, shadow, outline);
        key_ = k;
        built_ = true;
    }
    if (!mesh_.empty()) ctx.Add(&mesh_, nullptr, ctx.toScreen, drawColor());
}
