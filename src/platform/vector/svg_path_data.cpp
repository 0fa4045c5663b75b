/*
 * Turns path text and point lists into contours whose elements are cubics stored without their end
 * point, because the next element's first point supplies it. Parse walks the text with a scanner,
 * tracks the current point and the last control point, and feeds absolute cubics to a
 * SubpathBuilder. The builder gathers them in a scratch list that belongs to the thread and copies
 * them out when a subpath ends. Arcs take a detour through ArcCubics, which AppendArc shares.
 * ParsePoints needs neither the builder nor the scratch list and fills one contour directly.
 */
#include "platform/vector/svg_path_data.h"

#include <cmath>

#include "platform/core/math.h"
#include "platform/core/string_format.h"
#include "platform/vector/svg_values.h"
#include "platform/vector/vector_geometry.h"

namespace {

// Collects one subpath's elements in a scratch list, then turns it into a contour of exactly
// that size.
struct SubpathBuilder {
    std::vector<Contour>& out;
    std::vector<PathSegment>& segments;  // the elements so far: each cubic without its end point
    Vector2 end;                         // the end point of the last cubic
    Vector2 start;
    bool open = false;  // a move-to happened

    // The previous subpath is ended as open first, so a move-to without a close still keeps what
    // was drawn before it.
    void MoveTo(Vector2 p) {
        Flush(false);
        start = p;
        open = true;
    }
    // P3 is kept only in `end`, which each call overwrites. That loses nothing as long as each
    // cubic starts where the one before it ended, and Parse ensures this by passing its current
    // point as P0.
    void Add(const CubicSegment& c) {
        segments.push_back({c.P0, c.P1, c.P2});
        end = c.P3;
    }
    // Emits a contour only when a subpath is open and has elements, so calling it twice in a row
    // or after a bare move-to adds nothing. `start` is left alone because Parse reads it after
    // closing.
    void Flush(bool closed) {
        if (open && !segments.empty()) {
            Contour& c = out.emplace_back();
            c.closed = closed;
            // The extra slot is for the closing line or the end marker added below, so that push
            // does not reallocate.
            c.segments.reserve(segments.size() + 1);
            c.segments.assign(segments.begin(), segments.end());
            if (closed) {
                // The curve that returns to the start becomes the closing curve, unless there is
                // only that one element.
                if (!(end == start)) {
                    CubicSegment close = VectorGeometry::MakeLine(end, start);
                    c.segments.push_back({close.P0, close.P1, close.P2});
                }
            } else {
                // An open contour needs one more element to hold its last end point. A single line
                // from A to B is therefore stored as two elements: the line's first three points,
                // then B three times.
                c.segments.push_back({end, end, end});
            }
        }
        // Clearing keeps the capacity, so the next subpath reuses the same memory.
        segments.clear();
        open = false;
    }
};

// The scratch list of one thread's path reads; a huge path's list is not kept.
std::vector<PathSegment>& ScratchSegments() {
    // One list per thread means that two builders alive on the same thread would write into the
    // same elements. A caller must be done with the list before asking for it again.
    thread_local std::vector<PathSegment> segments;
    segments.clear();
    // The list was emptied just before, so shrinking can give back the whole block. The limit is
    // 65536 elements.
    if (segments.capacity() > (size_t(1) << 16)) segments.shrink_to_fit();
    return segments;
}

bool IsCommand(char c) {
    switch (c) {
        case 'M': case 'm': case 'L': case 'l': case 'H': case 'h': case 'V': case 'v': case 'C': case 'c':
        case 'S': case 's': case 'Q': case 'q': case 'T': case 't': case 'A': case 'a': case 'Z': case 'z':
            return true;
        default:
            return false;
    }
}

}  // namespace

namespace {
// The cubics of an elliptical arc, each handed to `emit`.
template <typename Emit>
void ArcCubics(Emit&& emit, Vector2 from, float rxIn, float ryIn, float rotDeg, bool largeArc, bool sweep, Vector2 to) {
    if (from == to) return;  // an arc to its own start draws nothing
    // The sign of a radius is ignored. The work is done in double so that the differences of
    // squares below lose less precision before the results return to float.
    double rx = std::fabs(double(rxIn)), ry = std::fabs(double(ryIn));
    if (rx == 0 || ry == 0) {
        emit(VectorGeometry::MakeLine(from, to));
        return;
    }
    const double phi = double(rotDeg) * Mathf::Deg2Rad;
    const double cp = std::cos(phi), sp = std::sin(phi);
    // Endpoint to centre parameterisation.
    const double dx = (double(from.x) - to.x) / 2, dy = (double(from.y) - to.y) / 2;
    // Half the chord, turned into the ellipse's own axes, where the centre can be found without
    // the rotation.
    const double x1p = cp * dx + sp * dy, y1p = -sp * dx + cp * dy;
    // A value above 1 means the radii are too small to reach both ends, so both grow by the same
    // factor. From (0,0) to (10,0) with radii 2 and 2, lambda is 25/4 = 6.25, the factor is 2.5
    // and the radii become 5.
    double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    if (lambda > 1) {
        const double s = std::sqrt(lambda);
        rx *= s;
        ry *= s;
    }
    const double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    const double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    // After the scaling above, num should be zero but rounding can leave it slightly negative, and
    // the max keeps the root from becoming NaN.
    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    // Two centres fit the same ends and radii, one on each side of the chord. The two flags
    // together select one by the sign.
    if (largeArc == sweep) coef = -coef;
    const double cxp = coef * rx * y1p / ry, cyp = -coef * ry * x1p / rx;
    const double cx = cp * cxp - sp * cyp + (double(from.x) + to.x) / 2;
    const double cy = sp * cxp + cp * cyp + (double(from.y) + to.y) / 2;
    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    // Directions from the centre to the start and the end, scaled so that the ellipse becomes a
    // unit circle.
    const double ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
    const double vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
    const double theta1 = angle(1, 0, ux, uy);
    double dtheta = angle(ux, uy, vx, vy);
    // atan2 gives the short way round, between -pi and pi. A full turn is added or taken away when
    // that runs against the sweep flag: -90 degrees with sweep set becomes 270.
    if (!sweep && dtheta > 0) dtheta -= 2 * M_PI;
    else if (sweep && dtheta < 0) dtheta += 2 * M_PI;
    // Extreme input can overflow even in double. A straight line still joins the two ends, so the
    // path stays connected.
    if (!std::isfinite(dtheta) || !std::isfinite(cx) || !std::isfinite(cy)) {
        emit(VectorGeometry::MakeLine(from, to));
        return;
    }
    // The small tolerance keeps a half circle at two pieces when rounding puts its angle just
    // above pi.
    const int pieces = std::max(1, int(std::ceil(std::fabs(dtheta) / (M_PI / 2) - 1e-7)));
    const double step = dtheta / pieces;
    // Length of the control arms relative to the tangent, about 0.5523 for a quarter turn. It has
    // the sign of step, so the arms point the right way in both directions.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    // Gives the point at angle t and the derivative there, both already rotated and in the
    // caller's coordinates.
    auto point = [&](double t, double& px, double& py, double& tx, double& ty) {
        const double ct = std::cos(t), st = std::sin(t);
        px = cx + rx * ct * cp - ry * st * sp;
        py = cy + rx * ct * sp + ry * st * cp;
        tx = -rx * st * cp - ry * ct * sp;
        ty = -rx * st * sp + ry * ct * cp;
    };
    double t = theta1;
    Vector2 prev = from;
    for (int i = 0; i < pieces; ++i) {
        double x0, y0, tx0, ty0, x1, y1, tx1, ty1;
        point(t, x0, y0, tx0, ty0);
        point(t + step, x1, y1, tx1, ty1);
        // The last piece ends on `to` itself and the first starts on `from`, so rounding in the
        // angles cannot open a gap to the neighbouring elements.
        Vector2 end = i + 1 == pieces ? to : Vector2(float(x1), float(y1));
        emit(CubicSegment{prev, Vector2(float(x0 + k * tx0), float(y0 + k * ty0)),
                          Vector2(float(x1 - k * tx1), float(y1 - k * ty1)), end});
        prev = end;
        t += step;
    }
}

}  // namespace

void SvgPathData::AppendArc(std::vector<CubicSegment>& out, Vector2 from, float rx, float ry, float rotDeg,
                            bool largeArc, bool sweep, Vector2 to) {
    ArcCubics([&](const CubicSegment& c) { out.push_back(c); }, from, rx, ry, rotDeg, largeArc, sweep, to);
}

SvgPathDataResult SvgPathData::Parse(std::string_view d) {
    SvgPathDataResult result;
    // The builder writes straight into result.contours, so finished subpaths are already in the
    // result if a later command fails.
    SubpathBuilder b{result.contours, ScratchSegments(), {}, {}, false};
    SvgScanner s(d);
    Vector2 cur, lastCtrl;
    char prevCmd = 0;
    char cmd = 0;
    // Records the scanner's position at the time of the call, so a caller that wants another
    // offset must set it afterwards.
    auto fail = [&](const std::string& what) {
        result.error = what;
        result.errorOffset = s.Offset();
    };
    // `count` numbers, each after optional white space and a comma.
    auto nums = [&](float* v, int count) {
        if (s.Numbers(v, count)) return true;
        fail(s.OutOfRange() ? "a number is out of range (a float holds up to 3.4e38)" : "a number was expected");
        return false;
    };
    auto num = [&](float& v) { return nums(&v, 1); };
    // A flag is a single character and needs no separator after it: "0110" reads as flag 0, flag 1
    // and then the number 10.
    auto flag = [&](bool& v) {
        s.SkipCommaWsp();
        if (!s.Flag(v)) {
            fail("an arc flag (0 or 1) was expected");
            return false;
        }
        return true;
    };
    s.SkipWsp();
    while (true) {
        s.SkipWsp();
        if (s.AtEnd()) break;
        char c = s.Peek();
        // Taken before the letter is consumed, so a missing move-to is reported at the command and
        // not after it.
        const size_t commandOffset = s.Offset();
        if (IsCommand(c)) {
            cmd = c;
            s.Advance();
        } else if (cmd == 0) {
            fail("the path data must start with a move-to");
            break;
        } else if (cmd == 'Z' || cmd == 'z') {
            fail(FormatIndexed("unexpected '{0}'", std::string(1, c)));
            break;
        } else {
            // An implicit repeat of the previous command; a comma may precede the numbers.
            if (c == ',') s.Advance();
        }
        // prevCmd stays 0 until a first command has been read completely.
        if (prevCmd == 0 && cmd != 'M' && cmd != 'm') {
            fail("the path data must start with a move-to");
            result.errorOffset = commandOffset;
            break;
        }
        const bool rel = cmd >= 'a' && cmd <= 'z';
        const Vector2 base = rel ? cur : Vector2();
        const char up = char(rel ? cmd - 'a' + 'A' : cmd);
        bool ok = true;
        switch (up) {
            case 'M': {
                float v[2];
                if (!(ok = nums(v, 2))) break;
                cur = base + Vector2(v[0], v[1]);
                b.MoveTo(cur);
                lastCtrl = cur;
                // Coordinates after a move-to are line-tos.
                cmd = rel ? 'l' : 'L';
                break;
            }
            case 'L': case 'H': case 'V': {
                Vector2 p = cur;
                float v;
                if (up == 'L') {
                    float xy[2];
                    if (!(ok = nums(xy, 2))) break;
                    p = base + Vector2(xy[0], xy[1]);
                } else if (up == 'H') {
                    if (!(ok = num(v))) break;
                    p.x = (rel ? cur.x : 0) + v;
                } else {
                    if (!(ok = num(v))) break;
                    p.y = (rel ? cur.y : 0) + v;
                }
                b.Add(VectorGeometry::MakeLine(cur, p));
                cur = lastCtrl = p;
                break;
            }
            case 'C': case 'S': {
                Vector2 c1, c2, p;
                float v[6];
                if (up == 'C') {
                    if (!(ok = nums(v, 6))) break;
                    c1 = base + Vector2(v[0], v[1]);
                    c2 = base + Vector2(v[2], v[3]);
                    p = base + Vector2(v[4], v[5]);
                } else {
                    if (!(ok = nums(v, 4))) break;
                    const char pu = char(prevCmd >= 'a' ? prevCmd - 'a' + 'A' : prevCmd);
                    // The previous second control is mirrored through the current point: with cur
                    // (10,0) and lastCtrl (8,3) the new control is (12,-3). After any command
                    // other than C or S there is nothing to mirror and the control falls on cur.
                    c1 = (pu == 'C' || pu == 'S') ? cur * 2.0f - lastCtrl : cur;
                    c2 = base + Vector2(v[0], v[1]);
                    p = base + Vector2(v[2], v[3]);
                }
                b.Add({cur, c1, c2, p});
                lastCtrl = c2;
                cur = p;
                break;
            }
            case 'Q': case 'T': {
                Vector2 q, p;
                float v[4];
                if (up == 'Q') {
                    if (!(ok = nums(v, 4))) break;
                    q = base + Vector2(v[0], v[1]);
                    p = base + Vector2(v[2], v[3]);
                } else {
                    if (!(ok = nums(v, 2))) break;
                    const char pu = char(prevCmd >= 'a' ? prevCmd - 'a' + 'A' : prevCmd);
                    q = (pu == 'Q' || pu == 'T') ? cur * 2.0f - lastCtrl : cur;
                    p = base + Vector2(v[0], v[1]);
                }
                // Degree elevation: the cubic's controls sit two thirds of the way to q.
                b.Add({cur, cur + (q - cur) * (2.0f / 3.0f), p + (q - p) * (2.0f / 3.0f), p});
                // The quadratic control is stored, not the raised cubic ones, because a following
                // T mirrors this point. In a chain of T commands each one mirrors the control
                // derived by the one before.
                lastCtrl = q;
                cur = p;
                break;
            }
            case 'A': {
                float rx, ry, rot, x, y;
                bool large, sweep;
                // The chain stops at the first failure, so that error and its offset stand and the
                // values not yet read are never used.
                if (!(ok = num(rx) && num(ry) && num(rot) && flag(large) && flag(sweep) && num(x) && num(y))) break;
                const Vector2 p = base + Vector2(x, y);
                // An arc that ends where it starts is left out entirely.
                ArcCubics([&](const CubicSegment& c) { b.Add(c); }, cur, rx, ry, rot, large, sweep, p);
                cur = lastCtrl = p;
                break;
            }
            case 'Z': {
                // Flush ends the subpath but leaves b.start in place, which the next line needs.
                // If nothing is drawn after the close, the reopened subpath has no elements and is
                // dropped at the next Flush.
                b.Flush(true);
                cur = lastCtrl = b.start;
                // A drawing command after a close starts a new subpath at the same point.
                b.open = true;
                break;
            }
            default:
                ok = false;
                fail("unknown command");
        }
        if (!ok) break;
        prevCmd = cmd;
        // cmd has become a line-to by now, so the move-to is recorded from `up`.
        if (up == 'M') prevCmd = 'M';
    }
    // Reached at the end of the text and after an error alike; the elements of an unfinished
    // subpath come out as an open contour.
    b.Flush(false);
    return result;
}

SvgPathDataResult SvgPathData::ParsePoints(std::string_view text, bool closed) {
    SvgPathDataResult result;
    SvgScanner s(text);
    std::vector<Vector2> pts;
    s.SkipWsp();
    while (!s.AtEnd()) {
        float x, y;
        if (!s.Number(x)) {
            result.error = s.OutOfRange() ? "a number is out of range (a float holds up to 3.4e38)" : "a number was expected";
            result.errorOffset = s.Offset();
            break;
        }
        s.SkipCommaWsp();
        if (!s.Number(y)) {
            result.error = "a coordinate pair was expected";
            result.errorOffset = s.Offset();
            break;
        }
        pts.push_back({x, y});
        s.SkipCommaWsp();
    }
    // One point draws nothing, so no contour is made, but an error noted above is still returned.
    if (pts.size() < 2) return result;
    Contour c;
    c.closed = closed;
    // Exact in both cases: n points give n - 1 lines plus either the closing line or the end
    // marker.
    c.segments.reserve(pts.size());
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        CubicSegment l = VectorGeometry::MakeLine(pts[i], pts[i + 1]);
        c.segments.push_back({l.P0, l.P1, l.P2});
    }
    if (closed) {
        // Added even when the last point equals the first, in which case the closing line has no
        // length.
        CubicSegment l = VectorGeometry::MakeLine(pts.back(), pts.front());
        c.segments.push_back({l.P0, l.P1, l.P2});
    } else {
        c.segments.push_back({pts.back(), pts.back(), pts.back()});
    }
    result.contours.push_back(std::move(c));
    return result;
}
