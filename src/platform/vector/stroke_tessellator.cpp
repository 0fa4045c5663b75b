#include "platform/vector/stroke_tessellator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/math.h"

namespace {

// Dashing a tiny pattern along a long path could make millions of pieces; past this many the
// rest of the path is drawn solid.
constexpr int kMaxDashes = 100000;

inline Vector2 Perp(Vector2 d) { return {-d.y, d.x}; }
inline float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

class Emitter {
public:
    Emitter(const StrokeParams& p, std::vector<Vector2>& v, std::vector<uint32_t>& i) : p_(p), v_(v), i_(i) {
        const float r = std::max(p.halfWidth, 1e-6f);
        const float tol = std::clamp(p.roundTolerance, 1e-4f, r);
        // Angle step whose chord strays at most `tol` from the circle.
        step_ = 2.0f * std::acos(std::clamp(1.0f - tol / r, -1.0f, 1.0f));
        step_ = std::clamp(step_, Mathf::PI / 64, Mathf::PI / 2);
    }

    uint32_t V(Vector2 p) {
        v_.push_back(p);
        return uint32_t(v_.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        i_.push_back(a);
        i_.push_back(b);
        i_.push_back(c);
    }

    // A quad around the segment a→b with unit direction d; `extendA`/`extendB` push its ends
    // out by the half width (square caps).
    void Segment(Vector2 a, Vector2 b, Vector2 d, bool extendA, bool extendB) {
        const float hw = p_.halfWidth;
        const Vector2 n = Perp(d) * hw;
        if (extendA) a -= d * hw;
        if (extendB) b += d * hw;
        const uint32_t q = V(a + n);
        V(a - n);
        V(b - n);
        V(b + n);
        Tri(q, q + 1, q + 2);
        Tri(q, q + 2, q + 3);
    }

    // A fan of the circle around c from direction `from` turning by `angle` (signed, radians).
    void Fan(Vector2 c, Vector2 from, float angle) {
        const int pieces = std::max(1, int(std::ceil(std::fabs(angle) / step_ - 1e-4f)));
        const float da = angle / float(pieces);
        const float cs = std::cos(da), sn = std::sin(da);
        const uint32_t center = V(c);
        Vector2 r = from * p_.halfWidth;
        uint32_t prev = V(c + r);
        for (int k = 0; k < pieces; ++k) {
            r = {r.x * cs - r.y * sn, r.x * sn + r.y * cs};
            const uint32_t cur = V(c + r);
            Tri(center, prev, cur);
            prev = cur;
        }
    }

    void Cap(Vector2 p, Vector2 d, EndingStyle style, bool atStart) {
        // Square caps are made by extending the segment quads; only round caps add geometry.
        if (style != EndingStyle::Round) return;
        const Vector2 n = Perp(d);
        // Half circle on the outside of the end.
        if (atStart) Fan(p, n, Mathf::PI);
        else Fan(p, -n, Mathf::PI);
    }

    // A lone point: what caps make of a zero-length piece, oriented along `d`.
    void Dot(Vector2 p, Vector2 d, EndingStyle style) {
        if (style == EndingStyle::Round) {
            Fan(p, Vector2(1, 0), 2 * Mathf::PI);
        } else if (style == EndingStyle::Square) {
            Segment(p, p, d, true, true);
        }
    }

    // The join at p between a segment of direction din and one of direction dout.
    void Join(Vector2 p, Vector2 din, Vector2 dout, CornerStyle style) {
        const float cross = Cross(din, dout), dot = Vector2::Dot(din, dout);
        if (std::fabs(cross) < 1e-7f && dot > 0) return;  // straight on: nothing to fill
        const float hw = p_.halfWidth;
        // The outer side is opposite the turn.
        const float side = cross > 0 ? -1.0f : 1.0f;
        const Vector2 nin = Perp(din) * side, nout = Perp(dout) * side;
        const Vector2 a = p + nin * hw, b = p + nout * hw;
        if (style == CornerStyle::Round) {
            const float angle = std::atan2(Cross(nin, nout), Vector2::Dot(nin, nout));
            Fan(p, nin, angle);
            return;
        }
        if (style == CornerStyle::Miter) {
            // Miter length over stroke width is 1 / cos(turn / 2); the tip lies along the sum
            // of the two normals.
            const float cosHalf = std::sqrt(std::max(0.0f, (1.0f + dot) * 0.5f));
            if (cosHalf > 1e-6f && 1.0f / cosHalf <= p_.miterLimit) {
                const Vector2 m = nin + nout;
                const float ml = m.magnitude();
                if (ml > 1e-6f) {
                    const Vector2 tip = p + m * (hw / (ml * cosHalf));
                    const uint32_t c = V(p), ia = V(a), it = V(tip), ib = V(b);
                    Tri(c, ia, it);
                    Tri(c, it, ib);
                    return;
                }
            }
        }
        const uint32_t c = V(p), ia = V(a), ib = V(b);
        Tri(c, ia, ib);
    }

    // Strokes one open or closed run of points (at least two, no consecutive duplicates).
    void Run(const Vector2* pts, const uint8_t* corner, size_t n, bool closed, EndingStyle head, EndingStyle tail) {
        const size_t segs = closed ? n : n - 1;
        Vector2 firstDir, prevDir;
        for (size_t i = 0; i < segs; ++i) {
            const Vector2 a = pts[i], b = pts[(i + 1) % n];
            const Vector2 d = (b - a) * (1.0f / Vector2::Distance(a, b));
            const bool first = i == 0, last = i + 1 == segs;
            Segment(a, b, d, !closed && first && head == EndingStyle::Square,
                    !closed && last && tail == EndingStyle::Square);
            if (first) {
                firstDir = d;
                if (!closed) Cap(a, d, head, true);
            } else {
                Join(a, prevDir, d, corner[i] ? p_.join : CornerStyle::Round);
            }
            if (last) {
                if (closed) Join(b, d, firstDir, corner[0] ? p_.join : CornerStyle::Round);
                else Cap(b, d, tail, false);
            }
            prevDir = d;
        }
    }

private:
    const StrokeParams& p_;
    std::vector<Vector2>& v_;
    std::vector<uint32_t>& i_;
    float step_ = 0.5f;
};

// Collects the points of one dash and strokes it.
struct DashPiece {
    std::vector<Vector2> pts;
    std::vector<uint8_t> corner;
    void Reset() {
        pts.clear();
        corner.clear();
    }
    void Add(Vector2 p, bool c) {
        if (!pts.empty() && pts.back() == p) return;
        pts.push_back(p);
        corner.push_back(c ? 1 : 0);
    }
};

}  // namespace

void StrokeTessellator::Tessellate(const Polyline& line, const StrokeParams& p, std::vector<Vector2>& vertices,
                                   std::vector<uint32_t>& indices) {
    if (!(p.halfWidth > 0) || line.points.empty()) return;
    Emitter e(p, vertices, indices);
    const size_t n = line.points.size();
    const Vector2* pts = line.points.data();
    if (n == 1) {
        // A zero-length subpath shows its caps, facing along x.
        e.Dot(pts[0], Vector2(1, 0), p.head);
        return;
    }
    const bool dashed = p.dashes && p.dashes->size() >= 2;
    if (!dashed) {
        e.Run(pts, line.corner.data(), n, line.closed, p.head, p.tail);
        return;
    }

    const std::vector<float>& dash = *p.dashes;
    double pattern = 0, gaps = 0;
    for (size_t k = 0; k < dash.size(); ++k) {
        pattern += std::max(0.0f, dash[k]);
        if (k % 2 == 1) gaps += std::max(0.0f, dash[k]);
    }
    // Without gaps the dashes would only cut the line (and its joins) into pieces.
    if (!(pattern > 0) || !(gaps > 0)) {
        e.Run(pts, line.corner.data(), n, line.closed, p.head, p.tail);
        return;
    }
    // Where in the pattern the path starts.
    double phase = std::fmod(double(p.dashOffset), pattern);
    if (phase < 0) phase += pattern;
    size_t di = 0;
    while (phase > 0 && phase >= dash[di]) {
        phase -= dash[di];
        di = (di + 1) % dash.size();
    }
    double left = dash[di] - phase;  // length remaining in the current dash or gap
    bool on = di % 2 == 0;

    DashPiece piece;
    int dashes = 0;
    const size_t segs = line.closed ? n : n - 1;
    auto flush = [&](Vector2 dir) {
        if (piece.pts.size() == 1) e.Dot(piece.pts[0], dir, p.head);
        else if (piece.pts.size() > 1) e.Run(piece.pts.data(), piece.corner.data(), piece.pts.size(), false, p.head, p.tail);
        piece.Reset();
    };
    if (on) piece.Add(pts[0], true);
    for (size_t i = 0; i < segs; ++i) {
        const Vector2 a = pts[i], b = pts[(i + 1) % n];
        const double len = Vector2::Distance(a, b);
        const Vector2 dir = (b - a) * float(1.0 / len);
        double at = 0;
        while (len - at > left) {
            at += left;
            const Vector2 q = a + (b - a) * float(at / len);
            if (on) {
                piece.Add(q, false);
                flush(dir);
            } else {
                piece.Add(q, false);
            }
            on = !on;
            di = (di + 1) % dash.size();
            left = dash[di];
            if (++dashes > kMaxDashes) {
                // Give up dashing: the remainder is drawn solid from here.
                Debug::LogWarning("stroke: dash pattern too fine for the path; drawn solid");
                piece.Reset();
                piece.Add(q, false);
                for (size_t k = i + 1; k <= segs; ++k) piece.Add(pts[k % n], line.corner[k % n] != 0);
                flush(dir);
                return;
            }
            if (!on) piece.Reset();
        }
        left -= len - at;
        if (on) piece.Add(b, line.corner[(i + 1) % n] != 0);
        if (i + 1 == segs && on) flush(dir);
    }
}
