#pragma once
// What a sprite renderer shows: either a triangle mesh with vertex colours (vector sprites:
// strokes, fill regions, masks), or a rectangle of a texture (fill textures, pictures).
//
// Frames and units:
//  - `mesh().vertices` and `bounds()` are in world units, relative to the pivot, y up;
//  - `rect()` and `pivot()` are in pixels: for a texture sprite the rectangle of the texture it
//    shows (row 0 at the bottom) and the pivot's place inside it; for a mesh sprite the size of
//    its bounds at `pixelsPerUnit()` and the place of the pivot inside that;
//  - `pixelsPerUnit()` is how many of those pixels make one world unit.
// Texture sprites carry a two-triangle quad mesh with texture coordinates too, so a backend can
// draw every sprite the same way. Sprites are immutable once made: the game rebuilds rather than
// edits them. The one exception is RebuildMesh, for a sprite that nobody but its builder holds.
#include <memory>

#include "platform/core/rect.h"
#include "platform/core/vector2.h"
#include "platform/render/mesh.h"

class Texture;

class Sprite final {
public:
    enum class Kind { Mesh, Texture };

    /// A vector sprite: `mesh` in world units with the pivot at its local origin. `texture`, if
    /// given, is what the mesh's texture coordinates refer to (pattern paints).
    static std::shared_ptr<Sprite> FromMesh(Mesh mesh, float pixelsPerUnit, std::shared_ptr<Texture> texture = nullptr);
    /// A sprite over `rect` (pixels) of `texture`, with `pivot` given as a fraction of the rect
    /// ((0.5, 0.5) is its centre) and `pixelsPerUnit` texture pixels per world unit. Returns null
    /// for a null texture or a non-positive pixels-per-unit.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit);

    Kind kind() const { return kind_; }
    const Mesh& mesh() const { return mesh_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    Rect rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    /// Local bounds in world units (relative to the pivot).
    Rect bounds() const { return bounds_; }

    /// Rebuilds a mesh sprite in place, keeping the capacity of its arrays, so that a sprite
    /// remade every frame allocates nothing once warm: `fill(mesh)` rewrites the mesh, then the
    /// bounds, rect and pivot follow it as in FromMesh. Only for a sprite that nobody else holds
    /// (use_count() == 1): to any other holder a sprite never changes.
    template <class F>
    void RebuildMesh(F&& fill, float pixelsPerUnit) {
        fill(mesh_);
        MeshChanged(pixelsPerUnit);
    }

private:
    Sprite() = default;
    void MeshChanged(float pixelsPerUnit);
    Kind kind_ = Kind::Mesh;
    Mesh mesh_;
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_ = 100;
    Rect bounds_;
};
