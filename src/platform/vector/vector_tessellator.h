#pragma once
// Tessellates a vector scene into triangle geometries: fills under their fill rule, strokes
// with their width, ends, joins and dashes, curves cut by the tessellation settings.
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/vector/stroke_tessellator.h"
#include "platform/vector/tessellation_options.h"
#include "platform/vector/vector_geometry_list.h"
#include "platform/vector/vector_scene.h"

class VectorTessellator final {
public:
    /// Every shape of the scene, depth first, a node's shapes before its children's; for each
    /// shape its fill, then its stroke. With `nodeOpacities` the opacity of every node on the way
    /// multiplies its shapes' colours (a group's opacity is thus spread over its shapes rather
    /// than applied to the group as one layer). Shapes that paint nothing give no geometry.
    static std::vector<Geometry> TessellateScene(const VectorScene& scene, const TessellationOptions& options,
                                                 const std::unordered_map<const VectorNode*, float>* nodeOpacities = nullptr);
    /// The same for one node's subtree, with `transform` as the frame of its parent.
    static void TessellateNode(const VectorNode& node, const Affine2D& transform, const TessellationOptions& options,
                               const std::unordered_map<const VectorNode*, float>* nodeOpacities,
                               std::vector<Geometry>& out);
    /// The stroke alone of one shape under `transform`, appended to `vertices` / `indices`
    /// (arrays the caller keeps: nothing is allocated once they are large enough); the same
    /// triangles as the stroke geometry of TessellateShape. The curves cut for the last call
    /// are reused when the outline, settings and scale are the same. False when it paints
    /// nothing.
    static bool TessellateStroke(const VectorShape& shape, const Affine2D& transform, const TessellationOptions& options,
                                 std::vector<Vector2>& vertices, std::vector<uint32_t>& indices);
    /// One shape under `transform`.
    static void TessellateShape(const VectorShape& shape, const Affine2D& transform, const TessellationOptions& options,
                                float opacity, std::vector<Geometry>& out);

    /// Visits every shape of a node's subtree in painting order with its transform (from
    /// `transform`, the frame of the node's parent) and its opacity (from `nodeOpacities`);
    /// subtrees whose opacity reaches 0 are skipped.
    static void ForEachShape(const VectorNode& node, const Affine2D& transform,
                             const std::unordered_map<const VectorNode*, float>* nodeOpacities,
                             const std::function<void(const VectorShape&, const Affine2D&, float)>& visit);
    /// Largest factor by which the linear part of `m` stretches a length.
    static float MaxScale(const Affine2D& m);
    /// The stroke settings of a shape drawn under a transform that stretches lengths by `scale`.
    static StrokeParams StrokeParamsOf(const VectorShape& shape, float scale, const TessellationOptions& options);
};
