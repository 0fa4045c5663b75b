/*
 * Flattens a shape's contours once into polylines, then hands its fill and after it its stroke to
 * a sink that decides what becomes of them. DrawShape's sink paints at once, while DrawNode's
 * gathers a whole subtree into a batch that is painted after the walk. Solid fills and strokes
 * travel as outlines in the shape's own coordinates with the transform beside them; pattern fills
 * travel as triangle meshes already in target pixels. The scratch polylines, outline and batch
 * belong to the thread and are reused from call to call.
 */
#include "platform/vector/vector_rasterizer.h"

#include <cmath>
#include <memory>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/software_rasterizer.h"
#include "platform/render/texture.h"
#include "platform/vector/curve_flattener.h"
#include "platform/vector/stroke_tessellator.h"
#include "platform/vector/vector_tessellator.h"

namespace {
// A shape's layers, its fill then its stroke, handed to `sink` as outlines (`sink.Outline(outline,
// evenOdd, color)`) or, for pattern paints, as meshes in target pixels (`sink.Mesh(mesh, texture)`).
template <class Sink>
void EmitShape(const VectorShape& shape, const Affine2D& m, const TessellationOptions& opt, float opacity,
               bool replace, Sink& sink) {
    if (shape.contours.empty()) return;
    const float det = m.Determinant();
    // The negated comparison also turns away a NaN determinant, which a plain `<=` would let
    // through.
    if (!(std::fabs(det) > 1e-20f) || !std::isfinite(det)) return;  // collapsed: nothing visible
    const float scale = VectorTessellator::MaxScale(m);
    thread_local std::vector<Polyline> lines;
    thread_local PathOutline outline;
    // Drawn at the target's resolution, a fill needs only its chords within the tolerance of the
    // curve; the turn limit is kept for strokes, whose sides are offset from the cut curve (and
    // for meshes, which are scaled later).
    TessellationOptions cut = opt;
    const bool stroked = shape.stroke && shape.stroke->halfThickness > 0;
    // The turn limit is dropped just when a chord tolerance remains to govern the cut.
    if (!stroked && cut.maxCordDeviation > 0) cut.maxTanAngleDeviation = 0;
    // Matching this shape's count keeps polylines of an earlier, larger shape out of the loops
    // below.
    lines.resize(shape.contours.size());
    for (size_t i = 0; i < shape.contours.size(); ++i) CurveFlattener::Flatten(shape.contours[i], cut, scale, lines[i]);

    if (shape.fill) {
        if (const auto* solid = dynamic_cast<const SolidFill*>(shape.fill.get())) {
            Color color = solid->color;
            color.a *= solid->opacity * opacity;
            // Without `replace` a layer of zero alpha is dropped here; with it the layer still
            // goes to the sink.
            if (color.a > 0 || replace) {
                outline.Clear();
                for (const Polyline& line : lines) {
                    // Fewer than three points enclose no area.
                    if (line.points.size() < 3) continue;
                    outline.points.insert(outline.points.end(), line.points.begin(), line.points.end());
                    outline.CloseContour();
                }
                sink.Outline(outline, shape.fill->mode == FillRule::EvenOdd, color);
            }
        } else {
            // Pattern paints sample a baked tile through texture coordinates: the triangle route.
            VectorShape fillOnly = shape;
            // The stroke is emitted as an outline further down, so leaving it in this copy would
            // paint it twice.
            fillOnly.stroke = nullptr;
            thread_local std::vector<Geometry> geoms;
            geoms.clear();
            // The vertices come back with `m` and the opacity applied, which is why both sinks
            // give meshes an identity transform.
            VectorTessellator::TessellateShape(fillOnly, m, opt, opacity, geoms);
            for (Geometry& g : geoms) {
                Mesh mesh;
                mesh.vertices = g.vertices;
                mesh.colors.assign(g.vertices.size(), Color32(g.color));
                mesh.indices = g.indices;
                mesh.uvs = g.texture ? g.uvs : std::vector<Vector2>{};
                sink.Mesh(std::move(mesh), g.texture);
            }
        }
    }
    if (shape.stroke && shape.stroke->halfThickness > 0) {
        Color color = shape.stroke->color;
        color.a *= opacity;
        if (color.a > 0 || replace) {
            // The outline stays in shape units, so the scale is needed to convert the round
            // tolerance from target units.
            const StrokeParams p = VectorTessellator::StrokeParamsOf(shape, scale, opt);
            outline.Clear();
            for (const Polyline& line : lines) StrokeTessellator::Outline(line, p, outline);
            // All contours go out as one outline under the non-zero rule: where pieces wound the
            // same way overlap, a translucent colour is laid down once, and even-odd would leave
            // holes there.
            sink.Outline(outline, false, color);
        }
    }
}
}  // namespace

void VectorRasterizer::DrawShape(Texture& target, const VectorShape& shape, const Affine2D& m,
                                 const TessellationOptions& opt, float opacity, const RasterParams& params) {
    struct Immediate {
        Texture& target;
        const Affine2D& m;
        const RasterParams& params;
        void Outline(const PathOutline& outline, bool evenOdd, Color color) {
            SoftwareRasterizer::FillOutline(target, outline, m, evenOdd, color, params);
        }
        void Mesh(const ::Mesh& mesh, const std::shared_ptr<Texture>& texture) {
            SoftwareRasterizer::DrawMesh(target, mesh, Affine2D{}, texture.get(), params);
        }
    } sink{target, m, params};
    EmitShape(shape, m, opt, opacity, params.replace, sink);
}

void VectorRasterizer::DrawNode(Texture& target, const VectorNode& node, const Affine2D& toPixels,
                                const TessellationOptions& options,
                                const std::unordered_map<const VectorNode*, float>* nodeOpacities,
                                std::optional<Color32> clearTo) {
    // Gathered first, then painted band by band (see LayerBatch).
    thread_local LayerBatch batch;
    batch.Clear();
    struct Record {
        LayerBatch& batch;
        const Affine2D* m = nullptr;
        void Outline(const PathOutline& outline, bool evenOdd, Color color) {
            batch.AddOutline(outline, *m, evenOdd, color);
        }
        void Mesh(::Mesh mesh, std::shared_ptr<Texture> texture) {
            batch.AddMesh(std::move(mesh), std::move(texture), Affine2D{});
        }
    } sink{batch};
    VectorTessellator::ForEachShape(node, toPixels, nodeOpacities,
                                    [&](const VectorShape& shape, const Affine2D& m, float opacity) {
                                        // The pointer is good for this visit alone, which suffices
                                        // because EmitShape calls the sink before it returns.
                                        sink.m = &m;
                                        EmitShape(shape, m, options, opacity, false, sink);
                                    });
    // Runs even when no shape was gathered, so `clearTo` is still passed on for an empty node.
    SoftwareRasterizer::DrawBatch(target, batch, clearTo);
    batch.Clear();
}
