#pragma once
// The output of tessellation: one triangle set per painted area.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/affine2d.h"
#include "platform/core/color.h"
#include "platform/core/vector2.h"

class Texture;

/// One painted area: the fill or the stroke of one shape.
struct Geometry {
    /// Scene units in the frame of the tessellated scene (every node transform applied, the
    /// root's included), y down.
    std::vector<Vector2> vertices;
    /// Three per triangle, into `vertices`.
    std::vector<uint32_t> indices;
    /// Straight-alpha colour with the paint's opacity (and node opacities, when asked for)
    /// multiplied in.
    Color color = Color::white();
    /// The transform from the shape's own coordinates to the vertices' frame.
    Affine2D worldTransform;
    /// Pattern paints: a raster of the pattern over the geometry's bounds, and one texture
    /// coordinate per vertex into it (v = 0 at the texture's bottom row, which is the largest y).
    std::shared_ptr<Texture> texture;
    std::vector<Vector2> uvs;
    /// True for a stroke, false for a fill.
    bool stroke = false;
};
