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

/// Length and unit direction of every segment of a polyline (a closed one's last segment runs
/// back to its first point): what a stroke measures first, kept by callers that stroke the same
/// polyline again and again (a traced line growing step by step).
struct PolylineMeasure {
    std::vector<float> lengths;
    std::vector<Vector2> directions;
    /// The path's length up to each point (one more than the segments; 0 first).
    std::vector<double> distances;
    void Measure(const Polyline& line);
    /// Whether this measures a polyline of `line`'s size and kind.
    bool Fits(const Polyline& line) const;
};

class StrokeTessellator final {
public:
    /// Appends the stroke's triangles to `vertices` / `indices` (indices relative to the whole
    /// `vertices` array). `measure`, when given, is `line` measured already.
    static void Tessellate(const Polyline& line, const StrokeParams& params, std::vector<Vector2>& vertices,
                           std::vector<uint32_t>& indices, const PolylineMeasure* measure = nullptr);
    /// Appends the same stroke as closed polygons turning one way (strips along the line,
    /// joins, caps), whose union under the nonzero rule is the stroke: what a rasterizer of
    /// outlines fills, with fewer edges than the triangles.
    static void Outline(const Polyline& line, const StrokeParams& params, PathOutline& outline);
};
