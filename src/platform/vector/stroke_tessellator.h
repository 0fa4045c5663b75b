#pragma once
// Triangles of a stroked polyline: segment quads, joins (miter, round, bevel), caps (butt,
// square, round) and dash patterns.
//
// Units: everything in the polyline's frame (scene units). The triangles of one stroke overlap
// at its joins and where the path crosses itself; they form one layer (see Mesh), which the
// rasterizer paints as a union.
#include <cstdint>
#include <vector>

#include "platform/render/software_rasterizer.h"
#include "platform/vector/curve_flattener.h"
#include "platform/vector/vector_scene.h"

struct StrokeParams {
    float halfWidth = 0.5f;
    EndingStyle head = EndingStyle::Butt, tail = EndingStyle::Butt;
    CornerStyle join = CornerStyle::Miter;
    float miterLimit = 4;
    /// Drawn and empty lengths, alternating; empty for a solid line.
    const std::vector<float>* dashes = nullptr;
    float dashOffset = 0;
    /// Largest gap between a round join or cap and its true circle, scene units.
    float roundTolerance = 0.1f;
};

class StrokeTessellator final {
public:
    /// Appends the stroke's triangles to `vertices` / `indices` (indices relative to the whole
    /// `vertices` array).
    static void Tessellate(const Polyline& line, const StrokeParams& params, std::vector<Vector2>& vertices,
                           std::vector<uint32_t>& indices);
    /// Appends the same stroke as closed polygons turning one way (strips along the line,
    /// joins, caps), whose union under the nonzero rule is the stroke: what a rasterizer of
    /// outlines fills, with fewer edges than the triangles.
    static void Outline(const Polyline& line, const StrokeParams& params, PathOutline& outline);
};
