#pragma once
// The path-data grammar of the `d` attribute (M L H V C S Q T A Z, absolute and relative) read
// into contours in path form. Lines become straight cubics run at constant speed, quadratic
// segments and elliptical arcs become cubics (arcs in pieces of at most 90 degrees).
#include <string>
#include <string_view>
#include <vector>

#include "platform/vector/vector_scene.h"

struct SvgPathDataResult {
    std::vector<Contour> contours;
    /// Empty when the whole text was read; otherwise what went wrong.
    std::string error;
    /// Offset of the error in the text.
    size_t errorOffset = 0;
};

class SvgPathData final {
public:
    /// Reads path data. On an error the contours read up to it are kept (SVG draws a path up to
    /// its first error) and `error` says what and where. A subpath that is only a move-to is
    /// dropped; a closed subpath whose last point returns to its start drops that point (the
    /// closing curve takes its place).
    static SvgPathDataResult Parse(std::string_view d);
    /// A polyline or polygon `points` list: pairs of numbers. An odd trailing number or text
    /// that is not a number ends the list with an error; what came before is kept.
    static SvgPathDataResult ParsePoints(std::string_view points, bool closed);
    /// Appends the cubics of an elliptical arc from `from` to `to` (SVG endpoint form).
    static void AppendArc(std::vector<CubicSegment>& out, Vector2 from, float rx, float ry, float xAxisRotationDeg,
                          bool largeArc, bool sweep, Vector2 to);
};
