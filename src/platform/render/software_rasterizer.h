#pragma once
// Draws meshes, sprites and textured quads into an RGBA texture on the CPU: the headless render
// backend, screenshots, the svg-render tool and the region masks of the fill stage.
//
// Frames: geometry arrives in world units and `worldToPixel` maps it to target pixel
// coordinates, where pixel (i, j) is the unit square [i, i+1) × [j, j+1) and j = 0 is the BOTTOM
// row of the target (the Texture frame). A y-down picture therefore needs a transform with a
// negative y scale.
//
// Antialiasing: each layer of a mesh (see Mesh), or each outline, is rasterized by a sparse
// scanline coverage accumulator (ScanlineCoverage): the exact signed area its edges cover in
// every pixel (a box filter), in fixed point with 256 steps per pixel, then blended once, run by
// run. Edges inside a layer cancel exactly, so a triangulated shape shows no seams, and places
// where a layer overlaps itself are not blended twice. The cost is proportional to the length
// of the edges in pixels plus the covered pixels, never the layer's bounding box; an outline
// (a path's flattened contours, or a stroke's outline polygons) costs less than the triangles
// of the same shape, whose inner edges are walked only to cancel. Why exact coverage and not
// supersampling or mesh fringes: it is right at every scale (fringes are right at one zoom
// only, and the camera zooms), and cheaper than samples (bench/vector: BM_RegionMask*).
// With `antialias` off a pixel is painted when at least half of it is covered, which matches
// sampling at pixel centres on straight edges, at the same cost.
//
// Blending is source-over with straight (not premultiplied) alpha, the format of Texture.
#include "platform/core/affine2d.h"
#include "platform/core/color.h"
#include "platform/core/rect.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/render/texture.h"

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
    /// Only pixels inside this box of the target change (a scissor, or the part of a frame
    /// being repainted). Geometry outside it costs little: coverage is gathered over the box only.
    std::optional<PixelRect> clip;
};

/// Closed polygons in one list: contour k is points[ends[k - 1] .. ends[k]) (from 0 for k = 0),
/// its last point joining its first.
struct PathOutline {
    std::vector<Vector2> points;
    std::vector<uint32_t> ends;
    void Clear();
    /// Ends the contour begun after the previous end; one of fewer than 3 points is dropped.
    void CloseContour();
};

/// Layers gathered first and painted band by band (a few dozen rows at a time, top to bottom):
/// every layer that reaches a band is drawn there before the next band starts, so a band's
/// pixels stay in cache under all the layers over them, and a picture of thousands of small
/// shapes, or of big ones stacked, reads and writes the target about once. The pixels are those
/// of drawing each layer straight away, up to the rounding of an edge cut at a band's border.
class LayerBatch final {
public:
    void Clear();
    bool empty() const { return items_.empty(); }
    /// The outline's polygons filled with `color` under the nonzero or even-odd rule, as
    /// SoftwareRasterizer::FillOutline fills them; the points are mapped into target pixels now.
    void AddOutline(const PathOutline& outline, const Affine2D& worldToPixel, bool evenOdd, Color color);
    /// A mesh drawn as SoftwareRasterizer::DrawMesh draws it (the batch keeps both).
    void AddMesh(Mesh mesh, std::shared_ptr<const Texture> texture, const Affine2D& worldToPixel);

private:
    friend class SoftwareRasterizer;
    // Edges [first, end) of one contour, edge k joining point `prev` (for its first edge) or
    // k - 1 to point k, and the rows its points span: a band skips the chunks it does not reach.
    struct Chunk {
        uint32_t first, end, prev;
        float yMin, yMax;
    };
    struct Item {
        float x0, y0, x1, y1;  // the pixel box of the layer's points
        Color color;
        bool evenOdd;
        int32_t mesh;  // into meshes_, or -1 for an outline
        uint32_t firstChunk, endChunk;
    };
    // Items that are opaque axis-aligned rectangles (a background, a panel): a band that one of
    // them covers whole starts painting at the last such one.
    std::vector<uint32_t> covers_;
    struct MeshItem {
        std::shared_ptr<const Mesh> mesh;
        std::shared_ptr<const Texture> texture;
        Affine2D worldToPixel;
    };
    std::vector<Vector2> points_;
    std::vector<Chunk> chunks_;
    std::vector<Item> items_;
    std::vector<MeshItem> meshes_;
};

class SoftwareRasterizer final {
public:
    /// Draws the non-fringe layers of `mesh`. `texture`, when given and the mesh has texture
    /// coordinates, is sampled with them (its own filter and wrap modes) and multiplied in.
    static void DrawMesh(Texture& target, const Mesh& mesh, const Affine2D& worldToPixel,
                         const Texture* texture = nullptr, const RasterParams& params = {});
    /// Fills the outline's polygons with `color` (tint applied) under the nonzero or even-odd
    /// rule, all of them one layer: what a path's fill or a stroke's outline costs.
    static void FillOutline(Texture& target, const PathOutline& outline, const Affine2D& worldToPixel, bool evenOdd,
                            Color color, const RasterParams& params = {});
    /// Paints the batch's layers in order, band by band; with `clearTo` every pixel of the
    /// target (of the clip box, when given) is first set to that colour, band by band too.
    static void DrawBatch(Texture& target, const LayerBatch& batch, std::optional<Color32> clearTo = std::nullopt,
                          const RasterParams& params = {});
    /// Draws a sprite (its mesh and texture) whose pivot sits at world position given by
    /// `worldToPixel`'s frame origin.
    static void DrawSprite(Texture& target, const Sprite& sprite, const Affine2D& worldToPixel,
                           const RasterParams& params = {});
    /// Draws `texture` stretched over the parallelogram that `worldToPixel` makes of the world
    /// rectangle `worldRect`.
    static void DrawTexturedQuad(Texture& target, const Texture& texture, const Rect& worldRect,
                                 const Affine2D& worldToPixel, const RasterParams& params = {});
};
