/*
 * Cuts contours into polylines, triangulates them in the shape's own coordinates and then
 * transforms the vertices to the caller's frame, appending a fill before its stroke so that list
 * order is painting order. ForEachShape walks the tree, and TessellateNode and TessellateScene
 * feed what it visits to TessellateShape; TessellateStroke is a separate route for a stroke alone
 * that remembers its last cut. A pattern fill re-enters this code, because BakePattern tessellates
 * the tile's node in the middle of TessellateShape. The per-thread pattern depth limits that
 * recursion and picks the scratch buffers, so it must be right whenever a shape is tessellated.
 */
#include "platform/vector/vector_tessellator.h"

#include <algorithm>
#include <cmath>

#include "platform/render/mesh.h"
#include "platform/render/software_rasterizer.h"
#include "platform/render/texture.h"
#include "platform/vector/curve_flattener.h"
#include "platform/vector/fill_tessellator.h"
#include "platform/vector/stroke_tessellator.h"

namespace {

float MaxScale(const Affine2D& m) { return VectorTessellator::MaxScale(m); }

bool IsIdentity(const Affine2D& m) { return m == Affine2D{}; }

// Starts at `from` so that a caller appending to a shared array transforms just its own vertices.
void TransformInPlace(std::vector<Vector2>& v, size_t from, const Affine2D& m) {
    if (IsIdentity(m)) return;
    for (size_t i = from; i < v.size(); ++i) v[i] = m.MultiplyPoint(v[i]);
}

// Needs at least one point, since the first one seeds both corners.
Rect BoundsOf(const std::vector<Vector2>& v) {
    Vector2 lo = v[0], hi = v[0];
    for (const Vector2& p : v) {
        lo = Vector2::Min(lo, p);
        hi = Vector2::Max(hi, p);
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

// Pattern tiles may hold pattern-filled shapes themselves; this bounds how deep that goes.
thread_local int t_patternDepth = 0;
// Tiles are tessellated from depths 0 to 2, so shapes are met at depths 0 to 3; hence the scratch
// pools hold one entry more than this.
constexpr int kMaxPatternDepth = 3;
constexpr int kMaxBakedSide = 1024;
constexpr int kMaxTileSide = 512;

// Rasterizes a pattern's tile, then paints the tiling over the geometry's bounds into a texture
// (one texel per scene unit, at most 1024 per side) with texture coordinates for its vertices.
void BakePattern(Geometry& g, const PatternFill& pf, const Affine2D& patternToWorld, const TessellationOptions& opt) {
    // Returning here leaves the geometry without texture or coordinates, so it is drawn in its
    // plain colour.
    if (g.vertices.empty() || !pf.pattern || !(pf.rect.width > 0) || !(pf.rect.height > 0)) return;
    const Rect box = BoundsOf(g.vertices);
    // Sizes are clamped while still floats: huge pictures must not overflow the conversion.
    auto side = [](float v, int most) { return v >= 1 ? int(std::ceil(std::min(v, float(most)))) : 1; };
    // A side of 0.4 gives 1 texel, 250.2 gives 251 and 5000 gives 1024.
    const int bw = side(box.width, kMaxBakedSide);
    const int bh = side(box.height, kMaxBakedSide);

    const float s = std::max(MaxScale(patternToWorld), 1e-3f);
    // The tile is drawn at the size it will appear: a 20-unit tile under a scale of 3 gets 60
    // texels.
    const int tw = side(pf.rect.width * s, kMaxTileSide);
    const int th = side(pf.rect.height * s, kMaxTileSide);
    Texture tile(tw, th);
    // Lookups past one edge continue at the opposite one, as adjoining tiles do.
    tile.wrapMode = TextureWrapMode::Repeat;
    if (t_patternDepth < kMaxPatternDepth) {
        // Raised around the nested call so that it takes other scratch buffers. At the same depth
        // it would overwrite the polylines the outer shape still needs for its stroke. At the
        // limit the tile is left undrawn, though the texture is still made.
        ++t_patternDepth;
        std::vector<Geometry> tileGeoms;
        VectorTessellator::TessellateNode(*pf.pattern, Affine2D{}, opt, nullptr, tileGeoms);
        --t_patternDepth;
        const float sx = float(tw) / pf.rect.width, sy = float(th) / pf.rect.height;
        // The tile's y = 0 lands on row `th` and y = `rect.height` on row 0. The rectangle's
        // corner is not subtracted because the pattern's content already starts there; the
        // sampling below does subtract it.
        const Affine2D toPixels{sx, 0, 0, 0, -sy, float(th)};  // tile frame (y down) to rows from the bottom
        for (const Geometry& tg : tileGeoms) {
            Mesh m;
            m.vertices = tg.vertices;
            m.colors.assign(tg.vertices.size(), Color32(tg.color));
            m.indices = tg.indices;
            if (!tg.uvs.empty()) m.uvs = tg.uvs;
            SoftwareRasterizer::DrawMesh(tile, m, toPixels, tg.texture.get());
        }
    }
    auto baked = std::make_shared<Texture>(bw, bh);
    const Affine2D worldToPattern = patternToWorld.Inverse();
    Color32* px = baked->MutableData({0, 0, bw, bh});
    for (int j = 0; j < bh; ++j) {
        for (int i = 0; i < bw; ++i) {
            // Samples at texel centres, with row 0 at the largest y: for a box from y = 0 to 10
            // and 10 rows, row 0 reads y = 9.5.
            const Vector2 q(box.x + (float(i) + 0.5f) * box.width / float(bw),
                            box.yMax() - (float(j) + 0.5f) * box.height / float(bh));
            const Vector2 p = worldToPattern.MultiplyPoint(q);
            const float u = (p.x - pf.rect.x) / pf.rect.width, v = (p.y - pf.rect.y) / pf.rect.height;
            // Subtracting the floor wraps negative positions too: u = -0.25 becomes 0.75. The
            // vertical fraction is then flipped, since the tile's rows run upwards: 0.25 down from
            // the top reads at 0.75.
            px[size_t(j) * size_t(bw) + size_t(i)] = Color32(tile.Sample(u - std::floor(u), 1.0f - (v - std::floor(v))));
        }
    }
    g.uvs.resize(g.vertices.size());
    // A box without width or height gets coordinate 0 on that axis instead of a division by zero.
    const float iw = box.width > 0 ? 1.0f / box.width : 0, ih = box.height > 0 ? 1.0f / box.height : 0;
    for (size_t k = 0; k < g.vertices.size(); ++k)
        g.uvs[k] = {(g.vertices[k].x - box.x) * iw, (box.yMax() - g.vertices[k].y) * ih};
    g.texture = std::move(baked);
}

// The stroke of `shape` from its flattened contours (measured already, when `measures` is
// given), appended in the frame `m` maps to.
void StrokeLines(const VectorShape& shape, const std::vector<Polyline>& lines, const Affine2D& m, float scale,
                 const TessellationOptions& opt, std::vector<Vector2>& vertices, std::vector<uint32_t>& indices,
                 const std::vector<PolylineMeasure>* measures = nullptr) {
    const StrokeParams p = VectorTessellator::StrokeParamsOf(shape, scale, opt);
    // Remembers where this stroke begins, as the array may already hold other vertices.
    const size_t first = vertices.size();
    for (size_t i = 0; i < lines.size(); ++i)
        StrokeTessellator::Tessellate(lines[i], p, vertices, indices, measures ? &(*measures)[i] : nullptr);
    // The stroke is widened before the transform, so an uneven scale stretches its width as well.
    TransformInPlace(vertices, first, m);
}

// A NaN determinant fails the comparison and counts as collapsed; an infinite one is caught by the
// second test. A uniform scale of 1e-11 gives about 1e-22 and is collapsed too.
bool Collapsed(const Affine2D& m) {
    const float det = m.Determinant();
    return !(std::fabs(det) > 1e-20f) || !std::isfinite(det);
}

}  // namespace

// Appends to the arrays and returns whether any triangles were added. The early exits leave both
// arrays as they were.
bool VectorTessellator::TessellateStroke(const VectorShape& shape, const Affine2D& m, const TessellationOptions& opt,
                                         std::vector<Vector2>& vertices, std::vector<uint32_t>& indices) {
    if (shape.contours.empty() || !shape.stroke || !(shape.stroke->halfThickness > 0) || shape.stroke->color.a <= 0 ||
        Collapsed(m))
        return false;
    const float scale = MaxScale(m);
    // A stroke redrawn step after step (a traced line growing) has the same outline each time:
    // the curves cut for the last call are kept with what they were cut from, and reused when
    // that is equal, point for point, with the pieces' lengths and directions.
    struct Cut {
        // Held by value, because the caller may edit or free the shape between calls.
        std::vector<Contour> contours;
        TessellationOptions options;
        float scale = 0;
        std::vector<Polyline> lines;
        std::vector<PolylineMeasure> measures;
    };
    thread_local Cut cut;
    // Width, dashes, joins and ends are not compared: they do not affect the cut polylines and are
    // read afresh by StrokeLines, so a changing dash pattern still reuses the cut.
    auto sameContours = [&] {
        if (cut.contours.size() != shape.contours.size()) return false;
        for (size_t i = 0; i < shape.contours.size(); ++i)
            if (cut.contours[i].closed != shape.contours[i].closed || cut.contours[i].segments != shape.contours[i].segments)
                return false;
        return true;
    };
    const TessellationOptions& o = cut.options;
    // Compared field by field, so an option added later that affects flattening must be added
    // here, or a stale cut would be reused.
    const bool sameOptions = o.stepDistance == opt.stepDistance && o.maxCordDeviation == opt.maxCordDeviation &&
                             o.maxTanAngleDeviation == opt.maxTanAngleDeviation && o.samplingStepSize == opt.samplingStepSize;
    // Of the transform just the scale counts, so moving the shape keeps the cut.
    if (!(sameOptions && cut.scale == scale && sameContours())) {
        cut.contours.resize(shape.contours.size());
        for (size_t i = 0; i < shape.contours.size(); ++i) {
            cut.contours[i].closed = shape.contours[i].closed;
            cut.contours[i].segments.assign(shape.contours[i].segments.begin(), shape.contours[i].segments.end());
        }
        cut.options = opt;
        cut.scale = scale;
        cut.lines.resize(shape.contours.size());
        cut.measures.resize(shape.contours.size());
        for (size_t i = 0; i < shape.contours.size(); ++i) {
            CurveFlattener::Flatten(shape.contours[i], opt, scale, cut.lines[i]);
            // Measured right after its polyline is cut, because StrokeLines pairs the two by
            // index.
            cut.measures[i].Measure(cut.lines[i]);
        }
    }
    const size_t before = indices.size();
    StrokeLines(shape, cut.lines, m, scale, opt, vertices, indices, &cut.measures);
    return indices.size() > before;
}

void VectorTessellator::TessellateShape(const VectorShape& shape, const Affine2D& m, const TessellationOptions& opt,
                                        float opacity, std::vector<Geometry>& out) {
    if (shape.contours.empty() || Collapsed(m)) return;  // collapsed: nothing visible
    const float scale = MaxScale(m);
    // Scratch polylines reused across calls (one set per pattern nesting level, since a pattern
    // fill tessellates its tile in the middle of this function).
    thread_local std::vector<Polyline> pools[kMaxPatternDepth + 1];
    std::vector<Polyline>& lines = pools[std::clamp(t_patternDepth, 0, kMaxPatternDepth)];
    lines.resize(shape.contours.size());
    for (size_t i = 0; i < shape.contours.size(); ++i) CurveFlattener::Flatten(shape.contours[i], opt, scale, lines[i]);

    if (shape.fill) {
        Geometry g;
        g.worldTransform = m;
        thread_local std::vector<std::vector<Vector2>> polyPools[kMaxPatternDepth + 1];
        std::vector<std::vector<Vector2>>& polys = polyPools[std::clamp(t_patternDepth, 0, kMaxPatternDepth)];
        size_t used = 0;
        for (size_t i = 0; i < shape.contours.size(); ++i) {
            if (lines[i].points.size() < 3) continue;
            if (polys.size() <= used) polys.emplace_back();
            polys[used++].assign(lines[i].points.begin(), lines[i].points.end());
        }
        // Contours too short to fill were skipped, so `used` can be below the contour count.
        // Trimming drops outlines left by an earlier shape, which would otherwise be filled as
        // well.
        polys.resize(used);
        FillTessellator::Tessellate(polys, shape.fill->mode, g.vertices, g.indices);
        // Must come before BakePattern, which takes the bounds and texture coordinates from
        // vertices in the final frame.
        TransformInPlace(g.vertices, 0, m);
        if (!g.indices.empty()) {
            if (const auto* solid = dynamic_cast<const SolidFill*>(shape.fill.get())) {
                g.color = solid->color;
                // Alphas multiply: colour 0.8, paint opacity 0.5 and node opacity 0.5 give 0.2.
                g.color.a *= solid->opacity * opacity;
            } else if (const auto* pattern = dynamic_cast<const PatternFill*>(shape.fill.get())) {
                // White leaves the raster's colours as they are, and the alpha carries the
                // opacity.
                g.color = Color(1, 1, 1, pattern->opacity * opacity);
                // The product applies `fillTransform` first, taking the tile plane to the shape's
                // frame, and then `m`.
                BakePattern(g, *pattern, m * shape.fillTransform, opt);
            }
            if (g.color.a > 0) out.push_back(std::move(g));
        }
    }
    if (shape.stroke && shape.stroke->halfThickness > 0) {
        Geometry g;
        g.stroke = true;
        g.worldTransform = m;
        g.color = shape.stroke->color;
        g.color.a *= opacity;
        // Tested before the triangles are built, so an invisible stroke costs no tessellation.
        if (g.color.a > 0) {
            StrokeLines(shape, lines, m, scale, opt, g.vertices, g.indices);
            if (!g.indices.empty()) out.push_back(std::move(g));
        }
    }
}

// The largest factor by which the matrix stretches any direction, its greater singular value. For
// scales 3 and 4, t = 25 and det = 12, so disc = 625 - 576 = 49 and the result is sqrt((25 + 7) /
// 2) = 4.
float VectorTessellator::MaxScale(const Affine2D& m) {
    const double a = m.m00, b = m.m01, c = m.m10, d = m.m11;
    const double t = a * a + b * b + c * c + d * d, det = a * d - b * c;
    // Equal scales make this difference zero, and rounding could push it below, where the square
    // root would give NaN.
    const double disc = std::max(0.0, t * t - 4 * det * det);
    return float(std::sqrt(std::max(0.0, (t + std::sqrt(disc)) * 0.5)));
}

StrokeParams VectorTessellator::StrokeParamsOf(const VectorShape& shape, float scale, const TessellationOptions& opt) {
    StrokeParams p;
    if (!shape.stroke) return p;
    p.halfWidth = shape.stroke->halfThickness;
    p.head = shape.head;
    p.tail = shape.tail;
    p.join = shape.corners;
    p.miterLimit = shape.stroke->miterLimit;
    // Points into the shape's stroke, so the parameters must not outlive it.
    p.dashes = shape.stroke->dashes.empty() ? nullptr : &shape.stroke->dashes;
    p.dashOffset = shape.stroke->dashOffset;
    // The tolerance is at most 0.1 in the target frame, and dividing brings it to shape units: a
    // chord limit of 0.5 at scale 2 gives 0.05. The scale must be positive, so callers turn
    // collapsed transforms away first.
    p.roundTolerance = std::min(opt.maxCordDeviation > 0 ? opt.maxCordDeviation : 0.1f, 0.1f) / scale;
    return p;
}

void VectorTessellator::ForEachShape(const VectorNode& node, const Affine2D& parent,
                                     const std::unordered_map<const VectorNode*, float>* opacities,
                                     const std::function<void(const VectorShape&, const Affine2D&, float)>& visit) {
    struct Item {
        const VectorNode* node;
        Affine2D m;
        float opacity;
    };
    // An explicit stack: trees can be deep.
    std::vector<Item> stack{{&node, parent * node.transform, 1.0f}};
    while (!stack.empty()) {
        // A copy, because the pushes below may move the stack's storage while the item is still in
        // use.
        Item it = stack.back();
        stack.pop_back();
        if (opacities) {
            auto o = opacities->find(it.node);
            if (o != opacities->end()) it.opacity *= o->second;
            // Opacity is inherited by multiplication, so at zero the whole subtree is skipped.
            // Without a map nothing is skipped and shapes are visited with opacity 1.
            if (it.opacity <= 0) continue;
        }
        for (const auto& shape : it.node->shapes)
            if (shape) visit(*shape, it.m, it.opacity);
        // Pushed last to first so that the first child is popped first and its subtree is finished
        // before the next sibling, which keeps painting order.
        for (auto c = it.node->children.rbegin(); c != it.node->children.rend(); ++c)
            if (*c) stack.push_back({c->get(), it.m * (*c)->transform, it.opacity});
    }
}

void VectorTessellator::TessellateNode(const VectorNode& node, const Affine2D& parent, const TessellationOptions& opt,
                                       const std::unordered_map<const VectorNode*, float>* opacities,
                                       std::vector<Geometry>& out) {
    ForEachShape(node, parent, opacities, [&](const VectorShape& shape, const Affine2D& m, float opacity) {
        TessellateShape(shape, m, opt, opacity, out);
    });
}

// The scene's own `nodeOpacity` is not consulted: it has to be passed as `opacities` to take
// effect. A scene without a root gives an empty list.
std::vector<Geometry> VectorTessellator::TessellateScene(const VectorScene& scene, const TessellationOptions& opt,
                                                         const std::unordered_map<const VectorNode*, float>* opacities) {
    std::vector<Geometry> out;
    if (scene.root) TessellateNode(*scene.root, Affine2D{}, opt, opacities, out);
    return out;
}
