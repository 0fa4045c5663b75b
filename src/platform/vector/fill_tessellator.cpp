/*
 * Turns closed outlines into indexed triangles appended to the caller's arrays. Tessellate first
 * cleans the outlines, because the later orientation tests rely on finite points and real corners,
 * then a lone outline is tried as convex and as simple before everything else goes to GLU. Ear
 * clipping and GLU restore the arrays when they fail, so a failed ear clip can be followed by GLU
 * on the same arrays. The GLU callbacks write through a per-thread state object that is pointed at
 * the arrays for one call at a time.
 */
#include "platform/vector/fill_tessellator.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace {

// Twice the signed area of triangle o, a, b, positive when it turns counter-clockwise with y up:
// (0,0), (2,0), (0,3) gives 6. Widening to double before subtracting keeps small turns far from
// the origin from being rounded away.
inline double Cross(Vector2 o, Vector2 a, Vector2 b) {
    return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

// Shoelace sum in which j trails i and starts at the last point, so the closing edge is counted.
// On an empty outline n - 1 wraps, but the loop body never runs.
double SignedArea(const std::vector<Vector2>& p) {
    double a = 0;
    const size_t n = p.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) a += double(p[j].x) * p[i].y - double(p[i].x) * p[j].y;
    return a * 0.5;
}

// Drops repeated points and points on a straight run (they add triangles of no area), into
// `out`, which is reused between calls.
void Clean(const std::vector<Vector2>& in, std::vector<Vector2>& out) {
    out.clear();
    out.reserve(in.size());
    for (const Vector2& p : in) {
        // A NaN makes every comparison false, which would quietly mislead the orientation tests
        // further on.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (!out.empty() && out.back() == p) continue;
        out.push_back(p);
    }
    while (out.size() > 1 && out.back() == out.front()) out.pop_back();
    // Remove collinear middles in place until none is left (one pass usually suffices).
    bool changed = true;
    // Dropping a point gives its neighbours a new turn, which may be straight in its own right,
    // hence another pass. An outline that falls below three points is left short, and Tessellate
    // skips it.
    while (changed && out.size() >= 3) {
        changed = false;
        const size_t n = out.size();
        size_t w = 0;
        for (size_t i = 0; i < n; ++i) {
            // The point before b is the last one kept, not the last one read, so a long straight
            // run collapses to its ends. Since w never passes i, writing in place does not
            // overwrite a point still to be visited.
            const Vector2 a = w == 0 ? out[n - 1] : out[w - 1];
            const Vector2 b = out[i], c = out[(i + 1) % n];
            const double scale = std::fabs(double(c.x) - a.x) + std::fabs(double(c.y) - a.y);
            // The cross product is an area, so the tolerance grows with the square of the length:
            // a span of 10 allows 1e-10. A spike that returns to its starting point has c equal to
            // a, giving 0 <= 0, and is dropped as well.
            if (std::fabs(Cross(a, b, c)) <= 1e-12 * scale * scale) {
                changed = true;
                continue;
            }
            out[w++] = b;
        }
        out.resize(w);
    }
}

// Convex: every turn goes the same way, and the edge directions sweep round once, which shows
// as the x and y components of the edges changing sign at most twice each (a star turns the
// same way at every point but sweeps round more than once).
bool IsConvex(const std::vector<Vector2>& p) {
    const size_t n = p.size();
    if (n < 3) return false;
    // A square's edges run +x, +y, -x, -y, so x flips once inside the loop and once on closing,
    // two in all. A five-pointed star sweeps round twice and flips x four times, which rejects it.
    int sign = 0, xFlips = 0, yFlips = 0;
    float prevDx = 0, prevDy = 0, firstDx = 0, firstDy = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vector2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
        const double cr = Cross(a, b, c);
        if (cr != 0) {
            const int s = cr > 0 ? 1 : -1;
            if (sign == 0) sign = s;
            else if (s != sign) return false;
        }
        const float dx = b.x - a.x, dy = b.y - a.y;
        // An edge with no x component is not a change of sign; the last nonzero direction is
        // carried across it to the next edge.
        if (dx != 0) {
            if (prevDx != 0 && (dx > 0) != (prevDx > 0)) ++xFlips;
            if (firstDx == 0) firstDx = dx;
            prevDx = dx;
        }
        if (dy != 0) {
            if (prevDy != 0 && (dy > 0) != (prevDy > 0)) ++yFlips;
            if (firstDy == 0) firstDy = dy;
            prevDy = dy;
        }
    }
    // Close the cycle of directions.
    if (prevDx != 0 && firstDx != 0 && (prevDx > 0) != (firstDx > 0)) ++xFlips;
    if (prevDy != 0 && firstDy != 0 && (prevDy > 0) != (firstDy > 0)) ++yFlips;
    // A sign still at 0 means that no corner turned at all: the points lie on one line and there
    // is nothing to fan.
    return sign != 0 && xFlips <= 2 && yFlips <= 2;
}

inline int Orient(Vector2 a, Vector2 b, Vector2 c) {
    const double v = Cross(a, b, c);
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}
// Only a bounding box test, so it answers correctly only for a p already known to lie on the line
// through a and b. SegmentsMeet calls it after an orientation of 0.
inline bool OnSegment(Vector2 a, Vector2 b, Vector2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}
// Whether segments ab and cd share any point.
bool SegmentsMeet(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    const int o1 = Orient(a, b, c), o2 = Orient(a, b, d), o3 = Orient(c, d, a), o4 = Orient(c, d, b);
    // Each segment has its ends on different sides of the other's line. An orientation of 0
    // differs from 1 and -1, so an end resting on the other segment can already be caught here.
    if (o1 != o2 && o3 != o4) return true;
    // Segments on one line have four zero orientations and need the box test: (0,0)-(2,0) and
    // (1,0)-(3,0) meet because (1,0) lies within the first.
    if (o1 == 0 && OnSegment(a, b, c)) return true;
    if (o2 == 0 && OnSegment(a, b, d)) return true;
    if (o3 == 0 && OnSegment(c, d, a)) return true;
    if (o4 == 0 && OnSegment(c, d, b)) return true;
    return false;
}

// Point in triangle abc (counter-clockwise), borders included.
inline bool InTriangle(Vector2 a, Vector2 b, Vector2 c, Vector2 p) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Owns the GLU object for the life of the thread, while the two array pointers are borrowed from
// the caller and set afresh by TessellateGluRange. `pending` gathers corners until three make a
// triangle.
struct Glu {
    GLUtesselator* tess = nullptr;
    std::vector<Vector2>* vertices = nullptr;
    std::vector<uint32_t>* indices = nullptr;
    std::vector<uint32_t> pending;
    bool error = false;
    Glu() { tess = gluNewTess(); }
    ~Glu() {
        if (tess) gluDeleteTess(tess);
    }
};

// Vertex data travel through GLU as index + 1 (0 would look like a null pointer).
inline void* Tag(uint32_t index) { return reinterpret_cast<void*>(uintptr_t(index) + 1); }
inline uint32_t Untag(void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p) - 1); }

void GLAPIENTRY OnBegin(GLenum, void*) {}
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}  // its presence makes GLU emit plain triangles
void GLAPIENTRY OnVertex(void* v, void* user) {
    auto* g = static_cast<Glu*>(user);
    g->pending.push_back(Untag(v));
    if (g->pending.size() == 3) {
        g->indices->insert(g->indices->end(), g->pending.begin(), g->pending.end());
        g->pending.clear();
    }
}
void GLAPIENTRY OnEnd(void* user) { static_cast<Glu*>(user)->pending.clear(); }
// GLU asks for a new point where edges cross or points merge. It is appended to the output and its
// tagged index handed back, so later OnVertex calls can name it; `vertices` may therefore end up
// longer than the input.
void GLAPIENTRY OnCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* user) {
    auto* g = static_cast<Glu*>(user);
    g->vertices->push_back(Vector2(float(coords[0]), float(coords[1])));
    *out = Tag(uint32_t(g->vertices->size() - 1));
}
// Only records the failure; TessellateGluRange undoes the output once GLU has returned.
void GLAPIENTRY OnError(GLenum, void* user) { static_cast<Glu*>(user)->error = true; }

Glu& ThreadGlu() {
    thread_local Glu g;
    static_assert(sizeof(void*) >= sizeof(uint32_t));
    if (g.tess) {
        gluTessCallback(g.tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&OnBegin));
        gluTessCallback(g.tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&OnEdgeFlag));
        gluTessCallback(g.tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&OnVertex));
        gluTessCallback(g.tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&OnEnd));
        gluTessCallback(g.tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&OnCombine));
        gluTessCallback(g.tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&OnError));
        // The outlines lie in the plane z = 0, so giving the normal spares GLU from estimating one
        // and fixes which way the triangles turn.
        gluTessNormal(g.tess, 0, 0, 1);
    }
    return g;
}

}  // namespace

bool FillTessellator::IsSimple(const std::vector<Vector2>& p) {
    const size_t n = p.size();
    if (n < 3) return false;
    // Expects i < j. Edges 0 and n - 1 are neighbours too, since they share point 0.
    auto adjacent = [n](size_t i, size_t j) { return j == i + 1 || (i == 0 && j == n - 1); };
    if (n <= 24) {
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                if (!adjacent(i, j) && SegmentsMeet(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return false;
        return true;
    }
    // Edges sorted by their left end; only edges whose x ranges overlap can meet.
    struct Edge {
        float x0, x1;
        uint32_t i;
    };
    std::vector<Edge> edges(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector2 a = p[i], b = p[(i + 1) % n];
        edges[i] = {std::min(a.x, b.x), std::max(a.x, b.x), uint32_t(i)};
    }
    // With the left ends in order, the inner loop can stop at the first edge starting beyond e.x1.
    // For an edge spanning 2 to 5, one starting at 5 is still tested, as touching counts, and one
    // starting at 6 ends the search.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.x0 < b.x0; });
    for (size_t k = 0; k < n; ++k) {
        const Edge& e = edges[k];
        const Vector2 a = p[e.i], b = p[(e.i + 1) % n];
        const float ylo = std::min(a.y, b.y), yhi = std::max(a.y, b.y);
        for (size_t m = k + 1; m < n && edges[m].x0 <= e.x1; ++m) {
            const uint32_t j = edges[m].i;
            // Sorting has mixed the edge numbers, and `adjacent` needs the smaller one first.
            const size_t lo = std::min<size_t>(e.i, j), hi = std::max<size_t>(e.i, j);
            if (adjacent(lo, hi)) continue;
            const Vector2 c = p[j], d = p[(j + 1) % n];
            if (std::max(c.y, d.y) < ylo || std::min(c.y, d.y) > yhi) continue;
            if (SegmentsMeet(a, b, c, d)) return false;
        }
    }
    return true;
}

// Cuts off one convex corner at a time from a ring linked by prev and next, until three corners
// remain. Ring positions are not point numbers: `order` maps them to `poly`, and the emitted
// indices go through it.
bool FillTessellator::EarClip(const std::vector<Vector2>& poly, std::vector<Vector2>& vertices,
                              std::vector<uint32_t>& indices) {
    const int n = int(poly.size());
    if (n < 3) return false;
    // Work counter-clockwise through an index order; reversed if the outline runs the other way.
    std::vector<int> order(n);
    const bool ccw = SignedArea(poly) > 0;
    // A clockwise outline of four points is walked as 3, 2, 1, 0, so a positive cross product
    // means a convex corner either way and the triangles come out counter-clockwise.
    for (int i = 0; i < n; ++i) order[i] = ccw ? i : n - 1 - i;
    std::vector<int> prev(n), next(n);
    std::vector<uint8_t> reflex(n), removed(n, 0);
    for (int i = 0; i < n; ++i) {
        prev[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    auto P = [&](int i) { return poly[order[i]]; };
    std::vector<int> reflexList;
    for (int i = 0; i < n; ++i) {
        // Straight corners count as reflex: they would make an ear of no area, and they can still
        // block another ear.
        reflex[i] = Cross(P(prev[i]), P(i), P(next[i])) <= 0;
        if (reflex[i]) reflexList.push_back(i);
    }
    const uint32_t base = uint32_t(vertices.size());
    const size_t firstIndex = indices.size();
    auto isEar = [&](int i) {
        if (reflex[i]) return false;
        const int a = prev[i], c = next[i];
        const Vector2 pa = P(a), pb = P(i), pc = P(c);
        // Testing the reflex corners is enough, because if any corner of a simple outline lies
        // inside a candidate ear, a reflex one does. The list is never shortened; the flags skip
        // entries that were clipped or have turned convex.
        for (int r : reflexList) {
            if (removed[r] || !reflex[r] || r == a || r == c || r == i) continue;
            const Vector2 q = P(r);
            // InTriangle includes the borders, so a point with the same coordinates as an end of
            // the ear would otherwise block it.
            if (q == pa || q == pc) continue;
            if (InTriangle(pa, pb, pc, q)) return false;
        }
        return true;
    };
    int remaining = n, i = 0, misses = 0;
    while (remaining > 3) {
        if (isEar(i)) {
            const int a = prev[i], c = next[i];
            indices.push_back(base + uint32_t(order[a]));
            indices.push_back(base + uint32_t(order[i]));
            indices.push_back(base + uint32_t(order[c]));
            removed[i] = 1;
            next[a] = c;
            prev[c] = a;
            --remaining;
            // Clipping changes the angle only at the two neighbours. In a simple outline that
            // angle can only shrink, so a convex corner stays convex and just the reflex ones are
            // computed again.
            for (int k : {a, c})
                if (reflex[k]) reflex[k] = Cross(P(prev[k]), P(k), P(next[k])) <= 0;
            i = a;
            misses = 0;
        } else {
            i = next[i];
            // More misses in a row than corners left means a full turn without an ear, so the loop
            // would never end. The vertices are not yet added, so cutting the indices back leaves
            // both arrays as they were.
            if (++misses > remaining) {
                indices.resize(firstIndex);
                return false;
            }
        }
    }
    indices.push_back(base + uint32_t(order[prev[i]]));
    indices.push_back(base + uint32_t(order[i]));
    indices.push_back(base + uint32_t(order[next[i]]));
    // Points go in by their order in `poly`, whichever way the ring was walked, which is what base
    // + order[...] counts on.
    vertices.insert(vertices.end(), poly.begin(), poly.end());
    return true;
}

bool FillTessellator::TessellateGlu(const std::vector<std::vector<Vector2>>& polygons, FillRule rule,
                                    std::vector<Vector2>& vertices, std::vector<uint32_t>& indices) {
    return TessellateGluRange(polygons.data(), polygons.size(), rule, vertices, indices);
}

// Takes a pointer and a count because Tessellate's reused pool can hold more outlines than the
// current call filled.
bool FillTessellator::TessellateGluRange(const std::vector<Vector2>* polygons, size_t polygonCount, FillRule rule,
                                         std::vector<Vector2>& vertices, std::vector<uint32_t>& indices) {
    Glu& g = ThreadGlu();
    if (!g.tess) return false;
    size_t total = 0;
    for (size_t k = 0; k < polygonCount; ++k) total += polygons[k].size();
    if (total == 0) return true;
    // GLU keeps pointers to the coordinates until the polygon ends: no reallocation allowed.
    std::vector<GLdouble> coords(total * 3);
    const size_t firstIndex = indices.size(), firstVertex = vertices.size();
    g.vertices = &vertices;
    g.indices = &indices;
    g.pending.clear();
    g.error = false;
    gluTessProperty(g.tess, GLU_TESS_WINDING_RULE,
                    rule == FillRule::EvenOdd ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
    gluTessBeginPolygon(g.tess, &g);
    size_t k = 0;
    for (size_t pi = 0; pi < polygonCount; ++pi) {
        const std::vector<Vector2>& poly = polygons[pi];
        // Skipped outlines were counted in `total`, so `coords` may be larger than needed but
        // never too small; k advances only for points handed to GLU.
        if (poly.size() < 3) continue;
        gluTessBeginContour(g.tess);
        for (const Vector2& p : poly) {
            GLdouble* c = &coords[k * 3];
            c[0] = p.x;
            c[1] = p.y;
            c[2] = 0;
            // The point goes in first so that its tag is its final index. Growth of `vertices`
            // does not disturb GLU, which holds pointers into `coords`.
            vertices.push_back(p);
            gluTessVertex(g.tess, c, Tag(uint32_t(vertices.size() - 1)));
            ++k;
        }
        gluTessEndContour(g.tess);
    }
    gluTessEndPolygon(g.tess);
    // Triangles and combined points may have been appended before the error, so both arrays are
    // cut back to their lengths at entry.
    if (g.error) {
        indices.resize(firstIndex);
        vertices.resize(firstVertex);
        return false;
    }
    return true;
}

void FillTessellator::Tessellate(const std::vector<std::vector<Vector2>>& polygons, FillRule rule,
                                 std::vector<Vector2>& vertices, std::vector<uint32_t>& indices) {
    // Cleaned outlines, reused between calls (one fill at a time per thread).
    thread_local std::vector<std::vector<Vector2>> usable;
    size_t count = 0;
    for (const auto& poly : polygons) {
        if (usable.size() <= count) usable.emplace_back();
        Clean(poly, usable[count]);
        // An outline too short after cleaning does not advance the count, so the next one
        // overwrites its slot and the usable ones stay packed at the front.
        if (usable[count].size() >= 3) ++count;
    }
    if (count == 0) return;
    if (count == 1) {
        const std::vector<Vector2>& p = usable[0];
        if (IsConvex(p)) {
            const uint32_t base = uint32_t(vertices.size());
            vertices.insert(vertices.end(), p.begin(), p.end());
            indices.reserve(indices.size() + 3 * (p.size() - 2));
            // Every triangle shares the first point: five points give 0-1-2, 0-2-3 and 0-3-4, the
            // 3 * (5 - 2) = 9 indices reserved above. The triangles turn the way the outline does.
            for (uint32_t i = 1; i + 1 < p.size(); ++i) {
                indices.push_back(base);
                indices.push_back(base + i);
                indices.push_back(base + i + 1);
            }
            return;
        }
        // A simple outline fills the same under both rules.
        if (IsSimple(p) && EarClip(p, vertices, indices)) return;
    }
    // When GLU reports an error, nothing is added for these outlines and the caller gets no
    // signal.
    TessellateGluRange(usable.data(), count, rule, vertices, indices);
}
