#pragma once
// Draws meshes, sprites and textured quads into an RGBA texture on the CPU: the headless render
// backend, screenshots, the svg-render tool and the region masks of the fill stage.
//
// Frames: geometry arrives in world units and `worldToPixel` maps it to target pixel
// coordinates, where pixel (i, j) is the unit square [i, i+1) × [j, j+1) and j = 0 is the BOTTOM
// row of the target (the Texture frame). A y-down picture therefore needs a transform with a
// negative y scale.
//
// Antialiasing: each layer of a mesh (see Mesh) is rasterized by accumulating the exact signed
// area that its triangles' edges cover in every pixel (a box filter), then blended once. Edges
// inside a layer cancel exactly, so a triangulated shape shows no seams, and places where a
// layer overlaps itself are not blended twice. The cost is one pass over the layer's pixel
// bounds plus work proportional to the length of its edges in pixels. Why this and not
// supersampling or mesh fringes: it is exact at every scale (fringes are right at one zoom
// only, and the camera zooms), and cheaper than samples: a fill region rendered into a
// 1000 × 800 mask costs about 2.7 ms this way against about 20 ms with 4 samples per pixel
// (bench/vector: BM_RegionMaskExactCoverage, BM_RegionMaskSupersampled4x). With `antialias`
// off a pixel is painted when at least half of it is covered, which matches sampling at pixel
// centres on straight edges, at the same cost.
//
// Blending is source-over with straight (not premultiplied) alpha, the format of Texture.
#include "platform/core/affine2d.h"
#include "platform/core/color.h"
#include "platform/core/rect.h"

class Texture;
class Sprite;
struct Mesh;

struct RasterParams {
    /// Multiplies every vertex colour and texel.
    Color tint = Color::white();
    /// Exact-area antialiasing (see above); off: half-covered pixels are painted, others not.
    bool antialias = true;
    /// Optional mask on the target's pixel grid: the mask pixel's alpha multiplies coverage.
    /// Pixels outside the mask's size count as alpha 0.
    const Texture* mask = nullptr;
    /// Replace instead of blend: covered pixels take the source colour with alpha = coverage ×
    /// source alpha (used when rendering a sprite into a fresh texture).
    bool replace = false;
};

class SoftwareRasterizer final {
public:
    /// Draws the non-fringe layers of `mesh`. `texture`, when given and the mesh has texture
    /// coordinates, is sampled with them (its own filter and wrap modes) and multiplied in.
    static void DrawMesh(Texture& target, const Mesh& mesh, const Affine2D& worldToPixel,
                         const Texture* texture = nullptr, const RasterParams& params = {});
    /// Draws a sprite (its mesh and texture) whose pivot sits at world position given by
    /// `worldToPixel`'s frame origin.
    static void DrawSprite(Texture& target, const Sprite& sprite, const Affine2D& worldToPixel,
                           const RasterParams& params = {});
    /// Draws `texture` stretched over the parallelogram that `worldToPixel` makes of the world
    /// rectangle `worldRect`.
    static void DrawTexturedQuad(Texture& target, const Texture& texture, const Rect& worldRect,
                                 const Affine2D& worldToPixel, const RasterParams& params = {});
};
