#include "platform/vector/vector_rasterizer.h"

#include <cmath>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/software_rasterizer.h"
#include "platform/render/texture.h"
#include "platform/vector/curve_flattener.h"
#include "platform/vector/stroke_tessellator.h"
#include "platform/vector/vector_tessellator.h"

void VectorRasterizer::DrawShape(Texture& target, const VectorShape& shape, const Affine2D& m,
                                 const TessellationOptions& opt, float opacity, const RasterParams& params) {
    if (shape.contours.empty()) return;
    const float det = m.Determinant();
    if (!(std::fabs(det) > 1e-20f) || !std::isfinite(det)) return;  // collapsed: nothing visible
    const float scale = VectorTessellator::MaxScale(m);
    thread_local std::vector<Polyline> lines;
    thread_local PathOutline outline;
    lines.resize(shape.contours.size());
    for (size_t i = 0; i < shape.contours.size(); ++i) CurveFlattener::Flatten(shape.contours[i], opt, scale, lines[i]);

    if (shape.fill) {
        if (const auto* solid = dynamic_cast<const SolidFill*>(shape.fill.get())) {
            Color color = solid->color;
            color.a *= solid->opacity * opacity;
            if (color.a > 0 || params.replace) {
                outline.Clear();
                for (const Polyline& line : lines) {
                    if (line.points.size() < 3) continue;
                    outline.points.insert(outline.points.end(), line.points.begin(), line.points.end());
                    outline.CloseContour();
                }
                SoftwareRasterizer::FillOutline(target, outline, m, shape.fill->mode == FillRule::EvenOdd, color,
                                                params);
            }
        } else {
            // Pattern paints sample a baked tile through texture coordinates: the triangle route.
            VectorShape fillOnly = shape;
            fillOnly.stroke = nullptr;
            thread_local std::vector<Geometry> geoms;
            geoms.clear();
            VectorTessellator::TessellateShape(fillOnly, m, opt, opacity, geoms);
            Mesh mesh;
            for (const Geometry& g : geoms) {
                mesh.vertices = g.vertices;
                mesh.colors.assign(g.vertices.size(), Color32(g.color));
                mesh.indices = g.indices;
                mesh.uvs = g.texture ? g.uvs : std::vector<Vector2>{};
                SoftwareRasterizer::DrawMesh(target, mesh, Affine2D{}, g.texture.get(), params);
            }
        }
    }
    if (shape.stroke && shape.stroke->halfThickness > 0) {
        Color color = shape.stroke->color;
        color.a *= opacity;
        if (color.a > 0 || params.replace) {
            const StrokeParams p = VectorTessellator::StrokeParamsOf(shape, scale, opt);
            outline.Clear();
            for (const Polyline& line : lines) StrokeTessellator::Outline(line, p, outline);
            SoftwareRasterizer::FillOutline(target, outline, m, false, color, params);
        }
    }
}

void VectorRasterizer::DrawNode(Texture& target, const VectorNode& node, const Affine2D& toPixels,
                                const TessellationOptions& options,
                                const std::unordered_map<const VectorNode*, float>* nodeOpacities) {
    const RasterParams params;
    VectorTessellator::ForEachShape(node, toPixels, nodeOpacities,
                                    [&](const VectorShape& shape, const Affine2D& m, float opacity) {
                                        DrawShape(target, shape, m, options, opacity, params);
                                    });
}
