#pragma once
// The vector scene: what an SVG document becomes once parsed, and what every drawing part of
// the game works on.
//
// Units: scene units are SVG user units after import at 1 pixel per unit, with y growing
// DOWNWARDS as in SVG. Transforms map a node's local frame to its parent's frame.
//
// Path form: a `Contour` is a list of `PathSegment`s. Element i starts at P0 and curves with the
// control points P1, P2 to the next element's P0. An open contour's last element contributes
// only its P0 (the end point); a closed contour has one more curve, from the last element's P0
// back to the first element's P0, using the last element's P1 and P2.
//
// Shapes, fills, strokes and nodes are reference objects held by shared pointers: cloning a
// shape copies its contour array but shares its fill and stroke.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/affine2d.h"
#include "platform/core/color.h"
#include "platform/core/rect.h"
#include "platform/core/vector2.h"

struct VectorNode;

enum class FillRule { NonZero = 0, EvenOdd = 1 };
/// Line ends.
enum class EndingStyle { Butt = 0, Square = 1, Round = 2 };
/// Joins between segments.
enum class CornerStyle { Miter = 0, Round = 1, Bevel = 2 };

struct PathSegment {
    Vector2 P0, P1, P2;
    constexpr bool operator==(const PathSegment&) const = default;
};

/// One free-standing cubic Bézier segment: start, two control points, end.
struct CubicSegment {
    Vector2 P0, P1, P2, P3;
    constexpr bool operator==(const CubicSegment&) const = default;
};

struct Contour {
    std::vector<PathSegment> segments;
    bool closed = false;
};

/// A paint for the inside of a shape: a `SolidFill` or a `PatternFill`.
struct IFill {
    virtual ~IFill() = default;
    /// Multiplies the paint's own alpha, 0..1.
    float opacity = 1;
    FillRule mode = FillRule::NonZero;
};

struct SolidFill final : IFill {
    /// Straight-alpha colour; its alpha and `opacity` multiply.
    Color color = Color::black();
};

/// A tile repeated over the plane: `pattern` is drawn once per tile, in the tile's frame whose
/// origin is `rect`'s corner; tiles repeat every `rect.width` × `rect.height` scene units. The
/// owning shape's `fillTransform` maps the tile plane into the shape's frame.
struct PatternFill final : IFill {
    std::shared_ptr<VectorNode> pattern;
    Rect rect;
};

struct StrokeStyle {
    /// Straight-alpha paint of the stroke.
    Color color = Color::black();
    /// Half the stroke width, scene units.
    float halfThickness = 0.5f;
    /// Alternating drawn and empty lengths along the path from its start, scene units; empty
    /// means a solid line.
    std::vector<float> dashes;
    /// How far into the dash pattern the path starts, scene units.
    float dashOffset = 0;
    /// Longest miter, as a multiple of the stroke width, before a miter join becomes a bevel.
    float miterLimit = 4;
    Affine2D fillTransform;
};

struct VectorShape {
    std::vector<Contour> contours;
    /// Absent (null), a SolidFill or a PatternFill.
    std::shared_ptr<IFill> fill;
    Affine2D fillTransform;
    /// Absent (null) for an unstroked shape.
    std::shared_ptr<StrokeStyle> stroke;
    EndingStyle head = EndingStyle::Butt;
    EndingStyle tail = EndingStyle::Butt;
    CornerStyle corners = CornerStyle::Miter;
    /// The shape is one closed contour whose outline is convex (rectangles, circles, ellipses,
    /// convex polygons and paths).
    bool isConvex = false;
};

struct VectorNode {
    /// Local to the parent.
    Affine2D transform;
    std::vector<std::shared_ptr<VectorShape>> shapes;
    std::vector<std::shared_ptr<VectorNode>> children;
};

struct VectorScene {
    std::shared_ptr<VectorNode> root;
    /// Element id → the node made for that element (groups and shape elements alike).
    std::unordered_map<std::string, std::shared_ptr<VectorNode>> nodeIds;
    /// The document's viewport, scene units: (0, 0, width, height).
    Rect viewport;
    /// `opacity` of the elements that set one below 1, keyed by their node.
    std::unordered_map<const VectorNode*, float> nodeOpacity;
};
