#pragma once
// Triangles of a filled region under the nonzero or even-odd rule.
//
// Three routes, cheapest first: a convex outline is fanned; a simple (not self-crossing)
// outline is ear-clipped; anything else (several contours, holes, self-crossings) goes through
// the GLU tessellator, which resolves the fill rule. The first two cover nearly every region of
// the game's pictures, and GLU alone costs several times more (see bench/vector).
//
// Units: the polygons' own frame (scene units).
#include <cstdint>
#include <vector>

#include "platform/core/vector2.h"
#include "platform/vector/vector_scene.h"

class FillTessellator final {
public:
    /// `polygons` are closed outlines (the last point joins the first). Appends triangles to
    /// `vertices` / `indices` (indices relative to the whole `vertices` array).
    static void Tessellate(const std::vector<std::vector<Vector2>>& polygons, FillRule rule,
                           std::vector<Vector2>& vertices, std::vector<uint32_t>& indices);

    /// Whether the outline (closed) crosses or touches itself anywhere but at neighbouring edges.
    static bool IsSimple(const std::vector<Vector2>& polygon);
    /// Ear clipping of a simple outline; false if it could not finish (then nothing is added).
    static bool EarClip(const std::vector<Vector2>& polygon, std::vector<Vector2>& vertices,
                        std::vector<uint32_t>& indices);
    /// The GLU route for any set of outlines.
    static bool TessellateGlu(const std::vector<std::vector<Vector2>>& polygons, FillRule rule,
                              std::vector<Vector2>& vertices, std::vector<uint32_t>& indices);

private:
    static bool TessellateGluRange(const std::vector<Vector2>* polygons, size_t polygonCount, FillRule rule,
                                   std::vector<Vector2>& vertices, std::vector<uint32_t>& indices);
};
