#include "platform/vector/curve_flattener.h"

#include <algorithm>
#include <cmath>

#include "platform/vector/vector_geometry.h"

namespace {
// The angle between two directions, 0..pi (0 when either is zero), within about 0.01 rad: it
// only decides how many pieces a curve gets.
float TurnAngle(Vector2 a, Vector2 b) {
    const float cross = std::fabs(a.x * b.y - a.y * b.x), dot = a.x * b.x + a.y * b.y;
    if (cross == 0 && dot >= 0) return 0;
    // atan2(cross, dot) by an odd polynomial on the octant, then unfolded.
    const float ax = std::fabs(dot);
    const bool swap = cross > ax;
    const float t = swap ? ax / cross : cross / ax;
    const float t2 = t * t;
    float r = t * (0.99997726f + t2 * (-0.33262347f + t2 * (0.19354346f + t2 * (-0.11643287f + t2 * (0.05265332f - t2 * 0.01172120f)))));
    if (swap) r = 1.57079633f - r;
    if (dot < 0) r = 3.14159265f - r;
    return r;
}

// Control points on the chord, between its ends: the curve is that straight line, however its
// parameter runs.
bool StraightInside(const CubicSegment& c) {
    const Vector2 d = c.P3 - c.P0;
    const float len2 = d.sqrMagnitude();
    if (len2 <= 0) return c.P1 == c.P0 && c.P2 == c.P0;
    const float tol = 1e-4f * std::sqrt(len2);
    for (Vector2 p : {c.P1, c.P2}) {
        const Vector2 e = p - c.P0;
        const float cross = (d.x * e.y - d.y * e.x) / std::sqrt(len2);
        if (std::fabs(cross) > tol) return false;
        const float t = Vector2::Dot(e, d) / len2;
        if (t < 0 || t > 1) return false;
    }
    return true;
}
}  // namespace

int CurveFlattener::PieceCount(const CubicSegment& c, const TessellationOptions& o, float scale) {
    if (StraightInside(c)) return 1;
    const int maxPieces = o.samplingStepSize > 0 ? std::clamp(int(1.0f / o.samplingStepSize + 0.5f), 1, 1000) : 1000;
    double n = 1;
    if (o.maxCordDeviation > 0) {
        // Uniform steps keep a cubic within 3/4 · max|second difference| / n² of its chords.
        const Vector2 d1 = c.P0 - c.P1 * 2.0f + c.P2, d2 = c.P1 - c.P2 * 2.0f + c.P3;
        const double dd = std::sqrt(double(std::max(d1.sqrMagnitude(), d2.sqrMagnitude()))) * scale;
        n = std::max(n, std::ceil(std::sqrt(0.75 * dd / o.maxCordDeviation)));
    }
    if (o.maxTanAngleDeviation > 0) {
        // The control polygon turns at least as much as the curve.
        const double turn = double(TurnAngle(c.P1 - c.P0, c.P2 - c.P1)) + TurnAngle(c.P2 - c.P1, c.P3 - c.P2);
        n = std::max(n, std::ceil(turn / o.maxTanAngleDeviation));
    }
    if (o.stepDistance > 0) {
        const double chord = Vector2::Distance(c.P0, c.P3);
        const double poly = double(Vector2::Distance(c.P0, c.P1)) + Vector2::Distance(c.P1, c.P2) + Vector2::Distance(c.P2, c.P3);
        n = std::max(n, std::ceil(0.5 * (chord + poly) * scale / o.stepDistance));
    }
    if (!(n < maxPieces)) return maxPieces;  // NaN-safe
    return int(n);
}

void CurveFlattener::Flatten(const Contour& contour, const TessellationOptions& o, float scale, Polyline& out) {
    out.Clear();
    out.closed = contour.closed;
    const auto& seg = contour.segments;
    const size_t n = seg.size();
    if (n == 0) return;
    const size_t count = contour.closed ? n : n - 1;
    thread_local std::vector<int> pieces;
    pieces.resize(count);
    size_t total = 1;
    for (size_t i = 0; i < count; ++i) {
        pieces[i] = PieceCount({seg[i].P0, seg[i].P1, seg[i].P2, seg[(i + 1) % n].P0}, o, scale);
        total += size_t(pieces[i]);
    }
    // Written by index into arrays sized for the most points, then cut to what was written.
    out.points.resize(total);
    out.corner.resize(total);
    Vector2* pts = out.points.data();
    uint8_t* corners = out.corner.data();
    size_t m = 0;
    auto push = [&](Vector2 p, bool corner) {
        if (!(std::fabs(p.x) <= 3.0e38f) || !(std::fabs(p.y) <= 3.0e38f)) return;  // NaN or infinite
        if (m > 0 && pts[m - 1] == p) {
            if (corner) corners[m - 1] = 1;
            return;
        }
        pts[m] = p;
        corners[m] = corner ? 1 : 0;
        ++m;
    };
    push(seg[0].P0, true);
    for (size_t i = 0; i < count; ++i) {
        const CubicSegment c{seg[i].P0, seg[i].P1, seg[i].P2, seg[(i + 1) % n].P0};
        const int k = pieces[i];
        if (k > 1) {
            // Forward differences: the cubic at equal parameter steps by three additions a point.
            const float h = 1.0f / float(k);
            const Vector2 a = (c.P3 - c.P0) + (c.P1 - c.P2) * 3.0f;
            const Vector2 b = (c.P0 - c.P1 * 2.0f + c.P2) * 3.0f;
            const Vector2 d = (c.P1 - c.P0) * 3.0f;
            Vector2 p = c.P0;
            Vector2 d1 = a * (h * h * h) + b * (h * h) + d * h;
            Vector2 d2 = a * (6 * h * h * h) + b * (2 * h * h);
            const Vector2 d3 = a * (6 * h * h * h);
            for (int j = 1; j < k; ++j) {
                p += d1;
                d1 += d2;
                d2 += d3;
                push(p, false);
            }
        }
        push(c.P3, true);
    }
    out.points.resize(m);
    out.corner.resize(m);
    if (contour.closed && out.points.size() > 1 && out.points.back() == out.points.front()) {
        out.points.pop_back();
        out.corner.pop_back();
        out.corner[0] = 1;
    }
}
