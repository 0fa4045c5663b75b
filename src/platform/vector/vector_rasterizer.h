#pragma once
// Draws vector shapes straight into a texture on the CPU, without triangles: a fill's
// flattened contours and a stroke's outline polygons go to the software rasterizer's scanline
// coverage, which resolves the fill rule itself. What the svg-render tool, screenshots of
// pictures, album covers and region masks are drawn with.
#include <optional>
#include <unordered_map>

#include "platform/core/color.h"

#include "platform/core/affine2d.h"
#include "platform/vector/tessellation_options.h"
#include "platform/vector/vector_scene.h"

class Texture;
struct RasterParams;

class VectorRasterizer final {
public:
    /// Every shape of `node`'s subtree in painting order; `toPixels` maps the frame of the
    /// node's parent to target pixels (row 0 at the bottom, so a y-down picture needs a negative
    /// y scale). Curves are cut under `options`, whose limits are in target pixels. With
    /// `nodeOpacities` the opacity of every node on the way multiplies its shapes' colours.
    /// With `clearTo` the whole target is set to that colour first. The shapes are gathered,
    /// then painted band by band: what the target's size costs is about one pass over it.
    static void DrawNode(Texture& target, const VectorNode& node, const Affine2D& toPixels,
                         const TessellationOptions& options,
                         const std::unordered_map<const VectorNode*, float>* nodeOpacities = nullptr,
                         std::optional<Color32> clearTo = std::nullopt);
    /// One shape under `toPixels` (shape frame to target pixels), its fill then its stroke.
    static void DrawShape(Texture& target, const VectorShape& shape, const Affine2D& toPixels,
                          const TessellationOptions& options, float opacity, const RasterParams& params);
};
