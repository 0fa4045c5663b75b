#include "platform/vector/stroke_tessellator.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/core/log.h"
#include "platform/core/math.h"

namespace {

// Dashing a tiny pattern along a long path could make millions of pieces; past this many the
// rest of the path is drawn solid.
constexpr int kMaxDashes = 20000;

inline Vector2 Perp(Vector2 d) { return {-d.y, d.x}; }

inline float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Emits a stroke as triangles (vertices and indices) or, with an outline, as closed polygons all
// turning the same way: strips, joins, caps, whose union under the nonzero rule is the stroke.
// Triangles are written by index into the caller's arrays, which are grown ahead of the writes
// (a whole run's strip at once) and cut to what was written when the emitter goes: arrays kept
// from call to call stop growing once warm, and a point of a strip costs no capacity check.
class Emitter {
public:
    Emitter(const StrokeParams& p, std::vector<Vector2>& v, std::vector<uint32_t>& i, PathOutline* outline = nullptr)
        : p_(p), v_(v), i_(i), out_(outline), nv_(v.size()), ni_(i.size()) {
        const float r = std::max(p.halfWidth, 1e-6f);
        const float tol = std::clamp(p.roundTolerance, 1e-4f, r);
        // Angle step whose chord strays at most `tol` from the circle.
        step_ = 2.0f * std::acos(std::clamp(1.0f - tol / r, -1.0f, 1.0f));
        step_ = std::clamp(step_, Mathf::PI / 64, Mathf::PI / 2);
        roundTol_ = tol;
        // The strip's miter test in squares: cos²(turn / 2) at least these (see Run).
        const float k = 1.0f / (1.0f + tol / r);
        minCos2Round_ = k * k;
        miterLimit2_ = p.miterLimit * p.miterLimit;
    }
    ~Emitter() {
        v_.resize(nv_);
        i_.resize(ni_);
    }

    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

    // Room for `verts` more vertices and `indices` more indices.
    void Room(size_t verts, size_t indices) {
        if (nv_ + verts > v_.size()) {
            v_.resize(std::max(nv_ + verts, v_.size() + v_.size() / 2));
            vp_ = v_.data();
        }
        if (ni_ + indices > i_.size()) {
            i_.resize(std::max(ni_ + indices, i_.size() + i_.size() / 2));
            ip_ = i_.data();
        }
    }
    uint32_t V(Vector2 p) {
        vp_[nv_] = p;
        return uint32_t(nv_++);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        uint32_t* t = ip_ + ni_;
        t[0] = a;
        t[1] = b;
        t[2] = c;
        ni_ += 3;
    }

    // A quad around the segment a→b with unit direction d; `extendA`/`extendB` push its ends
    // out by the half width (square caps).
    void Segment(Vector2 a, Vector2 b, Vector2 d, bool extendA, bool extendB) {
        const float hw = p_.halfWidth;
        const Vector2 n = Perp(d) * hw;
        if (extendA) a -= d * hw;
        if (extendB) b += d * hw;
        if (out_) {
            Polygon({a + n, a - n, b - n, b + n});
            return;
        }
        Room(4, 6);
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
        Vector2 r = from * p_.halfWidth;
        if (out_) {
            const size_t start = out_->points.size();
            if (std::fabs(angle) < 2 * Mathf::PI - 1e-4f) out_->points.push_back(c);
            out_->points.push_back(c + r);
            for (int k = 0; k < pieces; ++k) {
                r = {r.x * cs - r.y * sn, r.x * sn + r.y * cs};
                out_->points.push_back(c + r);
            }
            EndPolygon(start);
            return;
        }
        Room(size_t(pieces) + 2, 3 * size_t(pieces));
        const uint32_t center = V(c);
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
                    if (out_) {
                        Polygon({p, a, tip, b});
                        return;
                    }
                    Room(4, 6);
                    const uint32_t c = V(p), ia = V(a), it = V(tip), ib = V(b);
                    Tri(c, ia, it);
                    Tri(c, it, ib);
                    return;
                }
            }
        }
        if (out_) {
            Polygon({p, a, b});
            return;
        }
        Room(3, 3);
        const uint32_t c = V(p), ia = V(a), ib = V(b);
        Tri(c, ia, ib);
    }

    // Strokes one open or closed run of points (at least two, no consecutive duplicates).
    //
    // The stroke is one triangle strip along the run, two vertices per point, offset along the
    // bisector of the neighbouring normals (a miter). Where that miter would differ visibly from
    // the join the point asks for, or would fold the strip, the strip ends with a square end,
    // the join is drawn, and a new strip starts: on flattened curves nearly every point stays in
    // the strip, which keeps a traced stroke to about two triangles per piece.
    // `lens` and `dirs` hold the length and unit direction of every segment (segment k runs
    // from pts[k] to the next point, the first for a closed run's last segment).
    void Run(const Vector2* pts, const uint8_t* corner, const float* lens, const Vector2* dirs, size_t n, bool closed,
             EndingStyle head, EndingStyle tail) {
        if (out_) RunAs<true>(pts, corner, lens, dirs, n, closed, head, tail);
        else RunAs<false>(pts, corner, lens, dirs, n, closed, head, tail);
    }

    // Run, writing outline polygons or triangles.
    template <bool kOutline>
    void RunAs(const Vector2* pts, const uint8_t* corner, const float* lens, const Vector2* dirs, size_t n, bool closed,
               EndingStyle head, EndingStyle tail) {
        const size_t segs = closed ? n : n - 1;
        const float hw = p_.halfWidth;
        // The strip's room, made ahead: two vertices at its start, then two vertices and two
        // triangles per piece. Joins and caps make their own, then the room left is made again.
        auto stripRoom = [&](size_t pieces) {
            if constexpr (!kOutline) Room(2 * pieces + 2, 6 * pieces);
        };
        uint32_t left = 0, right = 0;
        auto begin = [&](Vector2 p, Vector2 d, bool extend) {
            if (extend) p -= d * hw;
            const Vector2 nrm = Perp(d) * hw;
            if constexpr (kOutline) {
                StripBegin(p + nrm, p - nrm);
            } else {
                left = V(p + nrm);
                right = V(p - nrm);
            }
        };
        auto advance = [&](Vector2 p, Vector2 offset) {
            if constexpr (kOutline) {
                left_.push_back(p + offset);
                right_.push_back(p - offset);
            } else {
                const uint32_t l = uint32_t(nv_), r = l + 1;
                vp_[l] = p + offset;
                vp_[r] = p - offset;
                nv_ += 2;
                uint32_t* t = ip_ + ni_;
                t[0] = left;
                t[1] = right;
                t[2] = r;
                t[3] = left;
                t[4] = r;
                t[5] = l;
                ni_ += 6;
                left = l;
                right = r;
            }
        };
        stripRoom(segs);
        const Vector2 d0 = dirs[0];
        begin(pts[0], d0, !closed && head == EndingStyle::Square);
        if (!closed && head == EndingStyle::Round) {
            Cap(pts[0], d0, head, true);
            stripRoom(segs);
        }
        Vector2 din = d0;
        float lin = lens[0];
        // The points inside the run: a point between the pieces of one curve (no corner) turns
        // round, the common case, tested first; a corner asks the stroke's join.
        for (size_t i = 1; i < segs; ++i) {
            const Vector2 p = pts[i];
            const Vector2 dout = dirs[i];
            const float lout = lens[i];
            const float dot = Vector2::Dot(din, dout), cross = Cross(din, dout);
            // cos²(turn / 2); the miter's length over the width is 1 / cos(turn / 2). The tests
            // compare squares, so that a point of the strip costs no root.
            const float onePlusDot = 1.0f + dot;
            const float cos2 = onePlusDot * 0.5f;
            bool smooth = corner[i] ? CornerStaysInStrip(cos2, dot, cross) : cos2 >= minCos2Round_;
            // The inner side moves back by hw · tan(turn / 2) = hw · |cross| / (1 + dot);
            // pieces shorter than twice that would fold the strip over itself.
            smooth = smooth && 2.0f * hw * std::fabs(cross) <= std::min(lin, lout) * onePlusDot;
            if (smooth) {
                advance(p, (Perp(din) + Perp(dout)) * (hw / onePlusDot));
            } else {
                advance(p, Perp(din) * hw);
                StripEnd();
                Join(p, din, dout, corner[i] ? p_.join : CornerStyle::Round);
                stripRoom(segs - i);
                begin(p, dout, false);
            }
            din = dout;
            lin = lout;
        }
        // The last point: an open run's end, or the corner where a closed one meets its start.
        const Vector2 p = pts[closed ? 0 : n - 1];
        if (!closed) {
            if (tail == EndingStyle::Square) advance(p + din * hw, Perp(din) * hw);
            else advance(p, Perp(din) * hw);
            StripEnd();
            Cap(p, din, tail, false);
            return;
        }
        advance(p, Perp(din) * hw);
        StripEnd();
        Join(p, din, d0, corner[0] ? p_.join : CornerStyle::Round);
    }

    // Whether the strip runs on through a corner of the path: its miter drawn as the join asks
    // (`cos2` is cos²(turn / 2)).
    bool CornerStaysInStrip(float cos2, float dot, float cross) const {
        if (!(cos2 > 1e-6f)) return false;
        switch (p_.join) {
            case CornerStyle::Miter: return cos2 * miterLimit2_ >= 1.0f;
            // (miter - 1) · hw within the round tolerance
            case CornerStyle::Round: return cos2 >= minCos2Round_;
            case CornerStyle::Bevel: return std::fabs(cross) < 1e-4f && dot > 0;
        }
        return false;
    }

private:
    // Outline polygons: each one ends turned counter-clockwise, so that overlaps add up.
    void EndPolygon(size_t start) {
        std::vector<Vector2>& pts = out_->points;
        double area = 0;
        for (size_t i = start, j = pts.size() - 1; i < pts.size(); j = i++)
            area += double(pts[j].x) * pts[i].y - double(pts[i].x) * pts[j].y;
        if (area == 0 || pts.size() - start < 3) {
            pts.resize(start);
            return;
        }
        if (area < 0) std::reverse(pts.begin() + long(start), pts.end());
        out_->ends.push_back(uint32_t(pts.size()));
    }
    void Polygon(std::initializer_list<Vector2> pts) {
        const size_t start = out_->points.size();
        out_->points.insert(out_->points.end(), pts);
        EndPolygon(start);
    }
    // A strip's outline: its left side forwards, then its right side backwards (kept apart
    // while the strip grows: caps and joins are written in between).
    void StripBegin(Vector2 l, Vector2 r) {
        left_.assign(1, l);
        right_.assign(1, r);
    }
    void StripEnd() {
        if (!out_) return;
        const size_t start = out_->points.size();
        out_->points.insert(out_->points.end(), left_.begin(), left_.end());
        out_->points.insert(out_->points.end(), right_.rbegin(), right_.rend());
        left_.clear();
        right_.clear();
        EndPolygon(start);
    }

    const StrokeParams& p_;
    std::vector<Vector2>& v_;
    std::vector<uint32_t>& i_;
    PathOutline* out_ = nullptr;
    // Written so far, and where (the arrays' data, refreshed when they grow).
    size_t nv_ = 0, ni_ = 0;
    Vector2* vp_ = v_.data();
    uint32_t* ip_ = i_.data();
    std::vector<Vector2> left_, right_;
    float step_ = 0.5f;
    float roundTol_ = 0.1f;
    float minCos2Round_ = 1;
    float miterLimit2_ = 16;
};


// The stroke of one polyline, dashed or not, through `e`; `given` is the line measured already
// (or null).
void Stroke(const Polyline& line, const StrokeParams& p, Emitter& e, const PolylineMeasure* given) {
    if (!(p.halfWidth > 0) || line.points.empty()) return;
    const size_t n = line.points.size();
    const Vector2* pts = line.points.data();
    if (n == 1) {
        // A zero-length subpath shows its caps, facing along x.
        e.Dot(pts[0], Vector2(1, 0), p.head);
        return;
    }
    // Every segment is measured once (or was, by the caller); the dashes reuse the figures.
    thread_local PolylineMeasure scratch;
    if (!given || !given->Fits(line)) {
        scratch.Measure(line);
        given = &scratch;
    }
    const float* segLen = given->lengths.data();
    const Vector2* segDir = given->directions.data();
    const uint8_t* corner = line.corner.data();
    const bool dashed = p.dashes && p.dashes->size() >= 2;
    if (!dashed) {
        e.Run(pts, corner, segLen, segDir, n, line.closed, p.head, p.tail);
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
        e.Run(pts, corner, segLen, segDir, n, line.closed, p.head, p.tail);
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

    // Each dash runs from a cut on segment `fromSeg` to a cut on segment `toSeg`; its points are
    // gathered only when it is drawn. Its pieces lie on the path's segments, whose directions
    // they keep.
    const size_t segs = line.closed ? n : n - 1;
    thread_local std::vector<Vector2> piecePts;
    thread_local std::vector<uint8_t> pieceCorner;
    thread_local std::vector<float> pieceLen;
    thread_local std::vector<Vector2> pieceDir;
    auto emit = [&](size_t fromSeg, Vector2 from, size_t toSeg, Vector2 to, Vector2 dir) {
        if (fromSeg == 0 && toSeg == segs - 1 && from == pts[0] && to == pts[segs % n] && !line.closed) {
            e.Run(pts, corner, segLen, segDir, n, false, p.head, p.tail);  // the dash covers the whole path
            return;
        }
        piecePts.clear();
        pieceCorner.clear();
        pieceLen.clear();
        pieceDir.clear();
        // A point reached along segment `seg` of the path; `len`: the length from the point
        // before, when known (negative: measure it).
        auto add = [&](Vector2 q, bool c, size_t seg, float len) {
            if (!piecePts.empty()) {
                if (piecePts.back() == q) return;
                pieceLen.push_back(len >= 0 ? len : Vector2::Distance(piecePts.back(), q));
                pieceDir.push_back(segDir[seg]);
            }
            piecePts.push_back(q);
            pieceCorner.push_back(c ? 1 : 0);
        };
        add(from, true, fromSeg, -1);
        // The points between the cuts: the first may equal the cut, the rest are distinct
        // neighbours already and are copied as they are, with their lengths; only a closed
        // path's last segment wraps to the first point.
        size_t k = fromSeg + 1;
        if (k <= toSeg) {
            add(pts[k % n], corner[k % n] != 0, fromSeg, -1);
            ++k;
        }
        const size_t last = std::min(toSeg, n - 1);
        if (k <= last) {
            piecePts.insert(piecePts.end(), pts + k, pts + last + 1);
            pieceCorner.insert(pieceCorner.end(), corner + k, corner + last + 1);
            pieceLen.insert(pieceLen.end(), segLen + (k - 1), segLen + last);
            pieceDir.insert(pieceDir.end(), segDir + (k - 1), segDir + last);
            k = last + 1;
        }
        for (; k <= toSeg; ++k) add(pts[k % n], corner[k % n] != 0, k - 1, segLen[k - 1]);
        add(to, true, toSeg, -1);
        if (piecePts.size() == 1) e.Dot(piecePts[0], dir, p.head);
        else
            e.Run(piecePts.data(), pieceCorner.data(), pieceLen.data(), pieceDir.data(), piecePts.size(), false, p.head,
                  p.tail);
    };
    // The walk goes from cut to cut, not segment by segment: a dash as long as the path (a
    // traced line growing) costs one search of the segments, not a visit to each.
    const double* dist = given->distances.data();
    const double total = dist[segs];
    size_t fromSeg = 0;
    Vector2 from = pts[0];
    int dashes = 0;
    size_t i = 0;        // the segment of the last cut
    double cut = left;   // where the current dash or gap ends, along the path
    // "<=": a dash that ends exactly at a vertex (or a zero-length dash exactly at the end of the
    // path) is cut on the segment that ends there rather than on the next, which may not exist.
    while (cut <= total) {
        i = size_t(std::lower_bound(dist + i + 1, dist + segs + 1, cut) - dist) - 1;
        const Vector2 a = pts[i], b = pts[i + 1 == n ? 0 : i + 1];
        const Vector2 q = a + (b - a) * float((cut - dist[i]) / segLen[i]);
        if (on) emit(fromSeg, from, i, q, segDir[i]);
        fromSeg = i;
        from = q;
        on = !on;
        di = (di + 1) % dash.size();
        cut += dash[di];
        if (++dashes > kMaxDashes) {
            // Give up dashing: the rest of the path is drawn solid from here.
            Debug::LogWarning("stroke: dash pattern too fine for the path; drawn solid");
            emit(i, q, segs - 1, pts[segs % n], segDir[i]);
            return;
        }
    }
    if (on) emit(fromSeg, from, segs - 1, pts[segs % n], segDir[segs - 1]);
}

}  // namespace

void PolylineMeasure::Measure(const Polyline& line) {
    const size_t n = line.points.size();
    const size_t segs = n < 2 ? 0 : line.closed ? n : n - 1;
    lengths.resize(segs);
    directions.resize(segs);
    distances.resize(segs + 1);
    const Vector2* pts = line.points.data();
    double along = 0;
    distances[0] = 0;
    for (size_t i = 0; i < segs; ++i) {
        const Vector2 d = pts[i + 1 == n ? 0 : i + 1] - pts[i];
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        lengths[i] = len;
        directions[i] = d * (1.0f / len);
        along += len;
        distances[i + 1] = along;
    }
}

bool PolylineMeasure::Fits(const Polyline& line) const {
    const size_t n = line.points.size();
    return lengths.size() == (n < 2 ? 0 : line.closed ? n : n - 1) && directions.size() == lengths.size() &&
           distances.size() == lengths.size() + 1;
}

void StrokeTessellator::Tessellate(const Polyline& line, const StrokeParams& p, std::vector<Vector2>& vertices,
                                   std::vector<uint32_t>& indices, const PolylineMeasure* measure) {
    Emitter e(p, vertices, indices);
    Stroke(line, p, e, measure);
}

void StrokeTessellator::Outline(const Polyline& line, const StrokeParams& p, PathOutline& outline) {
    std::vector<Vector2> noVertices;
    std::vector<uint32_t> noIndices;
    Emitter e(p, noVertices, noIndices, &outline);
    Stroke(line, p, e, nullptr);
}
