#pragma once
// Sprites from tessellated geometry, and sprites rendered into textures.
//
// Frames: geometry is in scene units, y down; a sprite's mesh is in world units, y up when
// flipped, relative to its pivot. One world unit is `svgPixelsPerUnit` scene units.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/vector2.h"
#include "platform/render/mesh.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/vector/vector_geometry_list.h"

/// Where a built sprite's pivot sits.
enum class VectorAlignment {
    Center,
    TopLeft,
    TopCenter,
    TopRight,
    LeftCenter,
    RightCenter,
    BottomLeft,
    BottomCenter,
    BottomRight,
    /// `customPivot` as a fraction of the bounds, (0, 0) the bottom-left corner.
    Custom,
    /// The scene's coordinate origin: sprites of one picture then share its frame.
    SVGOrigin,
};

class VectorSpriteBuilder final {
public:
    /// A mesh sprite of the geometries, one mesh layer each, in order. `gradientResolution` is
    /// the largest side, in texels, of the texture that holds pattern rasters when several
    /// geometries have one (they are stacked into one texture); 0 means 1024. Returns null for
    /// an empty list.
    static std::shared_ptr<Sprite> BuildSprite(const std::vector<Geometry>& geometries, float svgPixelsPerUnit,
                                               VectorAlignment alignment, Vector2 customPivot,
                                               uint16_t gradientResolution, bool flipYAxis);
    /// The same, taking the geometries over: a lone geometry's arrays become the mesh's without
    /// a copy (the path of every one-shape sprite).
    static std::shared_ptr<Sprite> BuildSprite(std::vector<Geometry>&& geometries, float svgPixelsPerUnit,
                                               VectorAlignment alignment, Vector2 customPivot,
                                               uint16_t gradientResolution, bool flipYAxis);
    /// The mesh alone, vertices divided by `svgPixelsPerUnit` (y negated with `flipYAxis`).
    /// Pattern geometries get texture coordinates into `*texture` (made when needed).
    static Mesh BuildMesh(const std::vector<Geometry>& geometries, float svgPixelsPerUnit, bool flipYAxis,
                          std::shared_ptr<Texture>* texture, uint16_t atlasMaxSide = 0);
    /// Renders `sprite` into a new width × height texture that its bounds fill exactly (the
    /// bounds' bottom-left at pixel (0, 0)). The paint is the sprite's own colours blended
    /// source-over onto transparent black. `antiAliasing` 1 (or less) paints whole pixels,
    /// covered at least half; more uses exact coverage. `expandEdges` copies the colour of
    /// painted pixels into their transparent neighbours (alpha stays 0), so that bilinear
    /// filtering does not darken the edge. Null for a non-positive size.
    static std::shared_ptr<Texture> RenderSpriteToTexture(const Sprite& sprite, int width, int height,
                                                          int antiAliasing, bool expandEdges);
    /// Renders `sprite` as RenderSpriteToTexture does, into the `width` × `height` pixels at
    /// the bottom-left corner of `target` (cleared to transparent black first; the rest is left
    /// as it is): a caller that draws many shapes reuses one texture. False, with nothing drawn,
    /// when that box does not fit in `target` or is empty.
    static bool RenderSpriteInto(Texture& target, const Sprite& sprite, int width, int height, int antiAliasing);
};
