#pragma once
// Geometry on the vector scene: bounds, transforms, lengths and points of cubic Bézier paths.
// Everything is in scene units (SVG user units, y down) unless a transform says otherwise.
#include <vector>

#include "platform/core/affine2d.h"
#include "platform/core/rect.h"
#include "platform/vector/vector_scene.h"

class VectorGeometry final {
public:
    /// Exact bounds of the curves of a node's subtree, in the frame of the node's parent (the
    /// node's own transform applied). Stroke widths are not included. An empty subtree gives an
    /// empty Rect at the origin.
    static Rect SceneNodeBounds(const VectorNode& node);
    /// Bounds of the control points of a node's subtree, in the node's parent frame: cheaper,
    /// always contains the exact bounds, larger where control points stick out.
    static Rect ApproximateSceneNodeBounds(const VectorNode& node);
    /// Exact bounds of one contour's curves (the closing curve included when `closed`).
    static Rect Bounds(const std::vector<PathSegment>& segments, bool closed = false);
    static Rect Bounds(const Contour& contour) { return Bounds(contour.segments, contour.closed); }
    /// Exact bounds of one cubic.
    static Rect Bounds(const CubicSegment& segment);

    /// A new array with every point mapped by `transform`.
    static std::vector<PathSegment> TransformBezierPath(const std::vector<PathSegment>& segments,
                                                        const Affine2D& transform);

    /// Arc length of a cubic, accurate to about `precision` scene units.
    static float SegmentLength(const CubicSegment& segment, float precision = 0.001f);
    /// Length of a path in path form; with `closed` the closing curve counts too.
    static float SegmentsLength(const std::vector<PathSegment>& segments, bool closed, float precision = 0.001f);

    /// The point of a cubic at parameter t (0 start, 1 end).
    static Vector2 Eval(const CubicSegment& segment, float t);
    /// Direction of a cubic at parameter t (derivative, not normalised).
    static Vector2 EvalTangent(const CubicSegment& segment, float t);
    /// A straight cubic from `from` to `to`, control points at a third and two thirds, so that
    /// the parameter runs along the line at constant speed.
    static CubicSegment MakeLine(Vector2 from, Vector2 to);
    /// True when the cubic is a straight line run at constant speed (as MakeLine makes them).
    static bool IsUniformLine(const CubicSegment& segment);
    /// Path form of a chain of cubics: one element per cubic plus the end point. Where one cubic
    /// does not start at the previous one's end a straight piece joins them.
    static std::vector<PathSegment> BezierSegmentsToPath(const std::vector<CubicSegment>& segments);
    /// The cubics of a path (the closing curve included when `closed`).
    static std::vector<CubicSegment> PathToBezierSegments(const std::vector<PathSegment>& segments, bool closed);
};
