#pragma once
// Cuts the curves of a contour into straight pieces under the tessellation settings.
//
// Units: points come out in the contour's own frame (scene units before any transform);
// `scale` is how much the transform applied later enlarges lengths, so that the distance and
// deviation limits hold in the final frame.
#include <cstdint>
#include <vector>

#include "platform/core/vector2.h"
#include "platform/vector/tessellation_options.h"
#include "platform/vector/vector_scene.h"

/// A contour as a polyline. `corner[i]` is true where a segment of the path ends (joins are
/// drawn with the stroke's join style there; between the pieces of one curve the stroke
/// turns round, as a swept pen does).
struct Polyline {
    std::vector<Vector2> points;
    std::vector<uint8_t> corner;
    bool closed = false;
    void Clear() {
        points.clear();
        corner.clear();
        closed = false;
    }
};

class CurveFlattener final {
public:
    /// How many equal parameter steps the cubic needs (1 or more).
    static int PieceCount(const CubicSegment& c, const TessellationOptions& options, float scale);
    /// Flattens `contour` into `out` (cleared first). Consecutive equal points are merged; a
    /// closed contour does not repeat its first point at the end.
    static void Flatten(const Contour& contour, const TessellationOptions& options, float scale, Polyline& out);
};
