/*
 * Computes bounds, lengths and points of cubic Bézier paths and converts between two layouts:
 * stand-alone cubics with four points, and path elements that store three and take their end from
 * the next element's P0. The bounds functions feed points into a BoundsAcc, which turns into a
 * Rect at the end; for scene nodes a tree walk multiplies the transforms on the way down. Lengths
 * come from numeric integration that halves a curve until the estimate settles. Nothing is kept
 * between calls, so the functions can be used in any order.
 */
#include "platform/vector/vector_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Starts inside out, minimum at +infinity and maximum at -infinity, so the first finite point sets
// all four sides. A single point gives a box of zero size, which does not count as empty.
struct BoundsAcc {
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    void Add(Vector2 p) {
        // A point with a NaN or infinite coordinate is left out whole; otherwise one bad point
        // could stretch the box to infinity.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    void Add(const Rect& r) {
        if (r.width < 0) return;
        Add(r.min());
        Add(r.max());
    }
    bool empty() const { return !(minX <= maxX); }
    Rect ToRect() const { return empty() ? Rect() : Rect::MinMaxRect(minX, minY, maxX, maxY); }
};

// Parameters in (0, 1) where one coordinate of the cubic has an extremum: roots of the
// derivative a t² + b t + c.
int ExtremaParams(float p0, float p1, float p2, float p3, float out[2]) {
    // For the values 0, 10, 10, 0 this gives a = 0, b = -60 and c = 30, so the linear branch below
    // finds the single extremum at t = 0.5.
    const double a = 3.0 * (-p0 + 3.0 * p1 - 3.0 * p2 + p3);
    const double b = 6.0 * (p0 - 2.0 * p1 + p2);
    const double c = 3.0 * (p1 - p0);
    int n = 0;
    auto keep = [&](double t) {
        // The ends 0 and 1 can be left out because AddCubic adds P0 and P3 itself. A NaN root
        // fails both comparisons and is dropped too.
        if (t > 0 && t < 1) out[n++] = float(t);
    };
    // With a near zero the quadratic formula would divide by almost nothing, so the derivative is
    // solved as a line. If b vanishes as well, the coordinate has no isolated extremum.
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12) keep(-c / b);
        return n;
    }
    const double disc = b * b - 4 * a * c;
    if (disc < 0) return 0;
    const double sq = std::sqrt(disc);
    keep((-b + sq) / (2 * a));
    keep((-b - sq) / (2 * a));
    return n;
}

// A box side touches the curve either at an end or where x or y turns, so these points suffice.
// With y values 0, 10, 10, 0 the turn at t = 0.5 evaluates to 7.5, while the control points alone
// would reach 10.
void AddCubic(BoundsAcc& acc, const CubicSegment& s) {
    acc.Add(s.P0);
    acc.Add(s.P3);
    float ts[2];
    int n = ExtremaParams(s.P0.x, s.P1.x, s.P2.x, s.P3.x, ts);
    for (int i = 0; i < n; ++i) acc.Add(VectorGeometry::Eval(s, ts[i]));
    n = ExtremaParams(s.P0.y, s.P1.y, s.P2.y, s.P3.y, ts);
    for (int i = 0; i < n; ++i) acc.Add(VectorGeometry::Eval(s, ts[i]));
}

void AddContour(BoundsAcc& acc, const Contour& c, const Affine2D& m, bool exact) {
    if (c.segments.empty()) return;
    if (!exact) {
        const size_t n = c.segments.size();
        for (size_t i = 0; i < n; ++i) {
            acc.Add(m.MultiplyPoint(c.segments[i].P0));
            // The last element of an open path is just an end point; its P1 and P2 shape no curve
            // and must not widen the box.
            if (i + 1 < n || c.closed) {
                acc.Add(m.MultiplyPoint(c.segments[i].P1));
                acc.Add(m.MultiplyPoint(c.segments[i].P2));
            }
        }
        return;
    }
    // The points are transformed before the extrema are sought, since a rotation moves the places
    // where x and y turn.
    std::vector<PathSegment> t = VectorGeometry::TransformBezierPath(c.segments, m);
    // An open contour with one element yields no cubics, so its point would be missed without
    // this.
    acc.Add(t[0].P0);
    for (const CubicSegment& s : VectorGeometry::PathToBezierSegments(t, c.closed)) AddCubic(acc, s);
}

// Depth-first over the subtree; an explicit stack keeps very deep (hostile) trees off the
// call stack.
void AddNode(BoundsAcc& acc, const VectorNode& node, const Affine2D& parent, bool exact) {
    struct Item {
        const VectorNode* node;
        Affine2D m;
    };
    std::vector<Item> stack{{&node, parent * node.transform}};
    while (!stack.empty()) {
        // Copied, not referenced: the pop destroys the entry and the pushes below may reallocate
        // the stack.
        Item it = stack.back();
        stack.pop_back();
        for (const auto& shape : it.node->shapes) {
            if (!shape) continue;
            for (const Contour& c : shape->contours) AddContour(acc, c, it.m, exact);
        }
        // Pushed in reverse so that children are popped in their stored order.
        for (auto child = it.node->children.rbegin(); child != it.node->children.rend(); ++child)
            if (*child) stack.push_back({child->get(), it.m * (*child)->transform});
    }
}

inline Vector2 Deriv(const CubicSegment& s, double t) {
    const double mt = 1 - t;
    const double a = 3 * mt * mt, b = 6 * mt * t, c = 3 * t * t;
    return {float(a * (s.P1.x - s.P0.x) + b * (s.P2.x - s.P1.x) + c * (s.P3.x - s.P2.x)),
            float(a * (s.P1.y - s.P0.y) + b * (s.P2.y - s.P1.y) + c * (s.P3.y - s.P2.y))};
}

// Five-point Gauss-Legendre quadrature of the speed over [a, b], in double precision.
double GaussLength(const CubicSegment& s, double a, double b) {
    // Nodes and weights are for the interval [-1, 1] and the weights add up to 2, hence the final
    // factor h, half the interval's width. A uniform line of length 30 has speed 30 throughout:
    // the sum is 60, times 0.5 gives 30.
    static const double x[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                                0.9061798459386640};
    static const double w[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665, 0.2369268850561891,
                                0.2369268850561891};
    const double h = 0.5 * (b - a), m = 0.5 * (a + b);
    double sum = 0;
    for (int i = 0; i < 5; ++i) {
        const double t = m + h * x[i];
        const double mt = 1 - t;
        const double ca = 3 * mt * mt, cb = 6 * mt * t, cc = 3 * t * t;
        const double dx = ca * (double(s.P1.x) - s.P0.x) + cb * (double(s.P2.x) - s.P1.x) + cc * (double(s.P3.x) - s.P2.x);
        const double dy = ca * (double(s.P1.y) - s.P0.y) + cb * (double(s.P2.y) - s.P1.y) + cc * (double(s.P3.y) - s.P2.y);
        sum += w[i] * std::sqrt(dx * dx + dy * dy);
    }
    return sum * h;
}

// Adaptive refinement: a piece is accepted when splitting it in two changes its length by less
// than its share of the precision. Depth is bounded so that cusps cannot run away.
double AdaptiveLength(const CubicSegment& s, double a, double b, double whole, double tol, int depth) {
    const double m = 0.5 * (a + b);
    const double l = GaussLength(s, a, m), r = GaussLength(s, m, b);
    // Returns the finer sum of the halves, not `whole`. The depth limit caps the recursion at 1024
    // pieces per cubic.
    if (depth >= 10 || std::fabs(l + r - whole) <= tol) return l + r;
    return AdaptiveLength(s, a, m, l, tol * 0.5, depth + 1) + AdaptiveLength(s, m, b, r, tol * 0.5, depth + 1);
}

}  // namespace

Rect VectorGeometry::SceneNodeBounds(const VectorNode& node) {
    BoundsAcc acc;
    AddNode(acc, node, Affine2D{}, true);
    return acc.ToRect();
}

Rect VectorGeometry::ApproximateSceneNodeBounds(const VectorNode& node) {
    BoundsAcc acc;
    AddNode(acc, node, Affine2D{}, false);
    return acc.ToRect();
}

Rect VectorGeometry::Bounds(const std::vector<PathSegment>& segments, bool closed) {
    BoundsAcc acc;
    Contour c{segments, closed};
    AddContour(acc, c, Affine2D{}, true);
    return acc.ToRect();
}

Rect VectorGeometry::Bounds(const CubicSegment& segment) {
    BoundsAcc acc;
    AddCubic(acc, segment);
    return acc.ToRect();
}

std::vector<PathSegment> VectorGeometry::TransformBezierPath(const std::vector<PathSegment>& segments,
                                                             const Affine2D& m) {
    std::vector<PathSegment> out(segments.size());
    for (size_t i = 0; i < segments.size(); ++i)
        out[i] = {m.MultiplyPoint(segments[i].P0), m.MultiplyPoint(segments[i].P1), m.MultiplyPoint(segments[i].P2)};
    return out;
}

bool VectorGeometry::IsUniformLine(const CubicSegment& s) {
    const Vector2 d = s.P3 - s.P0;
    // The tolerance grows with the chord but never drops below 1e-4. From (0, 0) to (30, 0) it is
    // 0.003, so the control points must lie that close to (10, 0) and (20, 0).
    const float tol = 1e-4f * std::max(1.0f, std::fabs(d.x) + std::fabs(d.y));
    const Vector2 e1 = s.P1 - (s.P0 + d * (1.0f / 3.0f));
    const Vector2 e2 = s.P2 - (s.P0 + d * (2.0f / 3.0f));
    return std::fabs(e1.x) <= tol && std::fabs(e1.y) <= tol && std::fabs(e2.x) <= tol && std::fabs(e2.y) <= tol;
}

float VectorGeometry::SegmentLength(const CubicSegment& s, float precision) {
    if (IsUniformLine(s)) return Vector2::Distance(s.P0, s.P3);
    const double whole = GaussLength(s, 0, 1);
    if (!std::isfinite(whole)) return 0;
    // The relative floor takes over from the default precision above a length of 10,000, where
    // float coordinates make finer splitting pointless.
    const double tol = std::max(double(precision), 1e-7 * whole);
    return float(AdaptiveLength(s, 0, 1, whole, tol, 0));
}

float VectorGeometry::SegmentsLength(const std::vector<PathSegment>& segments, bool closed, float precision) {
    const size_t n = segments.size();
    if (n == 0) return 0;
    // The empty case has to return first, because n - 1 would wrap around on an unsigned zero.
    const size_t count = closed ? n : n - 1;
    double total = 0;
    for (size_t i = 0; i < count; ++i) {
        const PathSegment& a = segments[i];
        total += SegmentLength({a.P0, a.P1, a.P2, segments[(i + 1) % n].P0}, precision);
    }
    return float(total);
}

Vector2 VectorGeometry::Eval(const CubicSegment& s, float t) {
    const float mt = 1 - t;
    const float a = mt * mt * mt, b = 3 * mt * mt * t, c = 3 * mt * t * t, d = t * t * t;
    return {a * s.P0.x + b * s.P1.x + c * s.P2.x + d * s.P3.x, a * s.P0.y + b * s.P1.y + c * s.P2.y + d * s.P3.y};
}

Vector2 VectorGeometry::EvalTangent(const CubicSegment& s, float t) { return Deriv(s, t); }

CubicSegment VectorGeometry::MakeLine(Vector2 from, Vector2 to) {
    const Vector2 d = to - from;
    return {from, from + d * (1.0f / 3.0f), from + d * (2.0f / 3.0f), to};
}

std::vector<PathSegment> VectorGeometry::BezierSegmentsToPath(const std::vector<CubicSegment>& segments) {
    std::vector<PathSegment> out;
    if (segments.empty()) return out;
    out.reserve(segments.size() + 1);
    for (size_t i = 0; i < segments.size(); ++i) {
        const CubicSegment& s = segments[i];
        // The bridge's own end is not stored; the element pushed next supplies it as its P0. Two
        // cubics that meet give three elements, two with a gap give four.
        if (i > 0 && !(segments[i - 1].P3 == s.P0)) {
            CubicSegment bridge = MakeLine(segments[i - 1].P3, s.P0);
            out.push_back({bridge.P0, bridge.P1, bridge.P2});
        }
        out.push_back({s.P0, s.P1, s.P2});
    }
    // Repeats the end point as its own controls. If the path is later read as closed, this element
    // gives a straight closing piece, though not one run at constant speed.
    out.push_back({segments.back().P3, segments.back().P3, segments.back().P3});
    return out;
}

std::vector<CubicSegment> VectorGeometry::PathToBezierSegments(const std::vector<PathSegment>& p, bool closed) {
    std::vector<CubicSegment> out;
    const size_t n = p.size();
    if (n == 0) return out;
    const size_t count = closed ? n : n - 1;
    out.reserve(count);
    // Three elements give two cubics when open and three when closed, where the modulo makes the
    // last one end at the first element's P0.
    for (size_t i = 0; i < count; ++i) out.push_back({p[i].P0, p[i].P1, p[i].P2, p[(i + 1) % n].P0});
    return out;
}
