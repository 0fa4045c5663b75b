#!/usr/bin/env python3
"""Fill-path generator and checker for the level pictures in assets/SvgFiles.

The pictures are written by hand; only the hidden guide paths of group "ts" come from here.
Each guide path is a back-and-forth sweep over its fill region, dense enough that the
auto-fill brush (a disc of BRUSH_DIAMETER scene units, stamped every 20 units along the
path) covers every point of the region.

    fillpaths.py gen   FILE.svg...   rewrite the <g id="ts"> block of each file
    fillpaths.py check FILE.svg...   counts, conventions and brush coverage
    fillpaths.py ellipse CX CY RX [RY]  path data of an ellipse made of cubic arcs

Only the path commands M L H V C S Q T Z (absolute or relative) are understood; the
pictures use nothing else, so that every importer reads them the same way.
"""

import math
import re
import sys
import xml.etree.ElementTree as ET

BRUSH_DIAMETER = 80.0   # scene units; the level scene's fill brush must be at least this wide
STAMP_STEP = 20.0       # distance between auto-fill stamps along a guide path
COVER_MARGIN = 2.0      # pixel rounding of stamp centres and radii
SVG_NS = "{http://www.w3.org/2000/svg}"

# ---------------------------------------------------------------- path data


def tokenize(d):
    for m in re.finditer(r"[MmLlHhVvCcSsQqTtZzAa]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?", d):
        yield m.group(0)


def parse_path(d):
    """Returns a list of subpaths; each is (list of segments, closed). A segment is a
    list of 2 (line) or 4 (cubic) points."""
    toks = list(tokenize(d))
    i = 0
    cmd = None
    cur = (0.0, 0.0)
    start = (0.0, 0.0)
    last_ctrl = None
    last_cmd = None
    subpaths = []
    segs = None

    def num():
        nonlocal i
        v = float(toks[i])
        i += 1
        return v

    while i < len(toks):
        t = toks[i]
        if re.match(r"[A-Za-z]", t):
            cmd = t
            i += 1
            if cmd in "Aa":
                raise ValueError("arcs are not used in level pictures")
            if cmd in "Zz":
                if segs is not None:
                    if cur != start:
                        segs.append([cur, start])
                    subpaths[-1] = (segs, True)
                cur = start
                last_cmd = cmd
                continue
        elif cmd is None:
            raise ValueError("path data must start with a command")
        rel = cmd.islower()
        c = cmd.upper()
        ox, oy = cur if rel else (0.0, 0.0)
        if c == "M":
            p = (ox + num(), oy + num())
            segs = []
            subpaths.append((segs, False))
            cur = start = p
            cmd = "l" if rel else "L"
            last_ctrl = None
        elif c == "L":
            p = (ox + num(), oy + num())
            segs.append([cur, p])
            cur = p
            last_ctrl = None
        elif c == "H":
            p = ((cur[0] if rel else 0.0) + num(), cur[1])
            segs.append([cur, p])
            cur = p
            last_ctrl = None
        elif c == "V":
            p = (cur[0], (cur[1] if rel else 0.0) + num())
            segs.append([cur, p])
            cur = p
            last_ctrl = None
        elif c == "C":
            p1 = (ox + num(), oy + num())
            p2 = (ox + num(), oy + num())
            p = (ox + num(), oy + num())
            segs.append([cur, p1, p2, p])
            last_ctrl = p2
            cur = p
        elif c == "S":
            if last_cmd and last_cmd.upper() in "CS" and last_ctrl:
                p1 = (2 * cur[0] - last_ctrl[0], 2 * cur[1] - last_ctrl[1])
            else:
                p1 = cur
            p2 = (ox + num(), oy + num())
            p = (ox + num(), oy + num())
            segs.append([cur, p1, p2, p])
            last_ctrl = p2
            cur = p
        elif c in "QT":
            if c == "Q":
                q = (ox + num(), oy + num())
            elif last_cmd and last_cmd.upper() in "QT" and last_ctrl:
                q = (2 * cur[0] - last_ctrl[0], 2 * cur[1] - last_ctrl[1])
            else:
                q = cur
            p = (ox + num(), oy + num())
            p1 = (cur[0] + 2 / 3 * (q[0] - cur[0]), cur[1] + 2 / 3 * (q[1] - cur[1]))
            p2 = (p[0] + 2 / 3 * (q[0] - p[0]), p[1] + 2 / 3 * (q[1] - p[1]))
            segs.append([cur, p1, p2, p])
            last_ctrl = q
            cur = p
        last_cmd = cmd
    return subpaths


def flatten(segs, n=24):
    pts = []
    for s in segs:
        if not pts:
            pts.append(s[0])
        if len(s) == 2:
            pts.append(s[1])
            continue
        p0, p1, p2, p3 = s
        for k in range(1, n + 1):
            t = k / n
            u = 1 - t
            pts.append((u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
                        u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1]))
    return pts


def polyline_length(pts):
    return sum(math.dist(pts[k], pts[k + 1]) for k in range(len(pts) - 1))


def resample(pts, step):
    """Points every `step` along the polyline from its start, plus its end point."""
    out = [pts[0]]
    need = step
    acc = 0.0
    for k in range(len(pts) - 1):
        a, b = pts[k], pts[k + 1]
        seg = math.dist(a, b)
        while seg > 0 and acc + seg >= need:
            t = (need - acc) / seg
            out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
            need += step
        acc += seg
    if math.dist(out[-1], pts[-1]) > 1e-6:
        out.append(pts[-1])
    return out

# ---------------------------------------------------------------- scanline geometry


def row_spans(poly, y):
    """Inside intervals of a closed polygon on the line at height y (nonzero rule)."""
    xs = []
    n = len(poly)
    for k in range(n):
        (x0, y0), (x1, y1) = poly[k], poly[(k + 1) % n]
        if y0 == y1:
            continue
        if (y0 <= y < y1) or (y1 <= y < y0):
            x = x0 + (y - y0) * (x1 - x0) / (y1 - y0)
            xs.append((x, 1 if y1 > y0 else -1))
    xs.sort()
    spans = []
    w = 0
    for x, d in xs:
        before = w
        w += d
        if before == 0 and w != 0:
            left = x
        elif before != 0 and w == 0:
            if x > left:
                spans.append((left, x))
    # merge touching intervals (a zero-width slit leaves two spans that meet)
    merged = []
    for a, b in spans:
        if merged and a - merged[-1][1] < 1e-6:
            merged[-1] = (merged[-1][0], b)
        else:
            merged.append((a, b))
    return merged


def bbox(pts):
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return min(xs), min(ys), max(xs), max(ys)


def sample_inside(poly, step):
    x0, y0, x1, y1 = bbox(poly)
    out = []
    y = math.floor(y0 / step) * step + step / 2
    while y < y1:
        for a, b in row_spans(poly, y):
            x = math.ceil((a - step / 2) / step) * step + step / 2
            while x < b:
                out.append((x, y))
                x += step
        y += step
    return out


class PointIndex:
    def __init__(self, pts, cell=25.0):
        self.cell = cell
        self.grid = {}
        for p in pts:
            self.grid.setdefault((int(p[0] // cell), int(p[1] // cell)), []).append(p)

    def near(self, p, r):
        c = self.cell
        cx, cy = int(p[0] // c), int(p[1] // c)
        k = int(math.ceil(r / c))
        r2 = r * r
        for i in range(cx - k, cx + k + 1):
            for j in range(cy - k, cy + k + 1):
                for q in self.grid.get((i, j), ()):
                    if (q[0] - p[0]) ** 2 + (q[1] - p[1]) ** 2 <= r2:
                        return True
        return False

# ---------------------------------------------------------------- fill path generation


def transpose(pts):
    return [(p[1], p[0]) for p in pts]


def sweep(poly, spacing, radius):
    """Back-and-forth lanes along x over the polygon, `spacing` apart. Each lane reaches the
    outermost points of the region within its own band, so bulges between lanes are met."""
    x0, y0, x1, y1 = bbox(poly)
    h = y1 - y0
    edge = min(radius * 0.55, h / 2)
    n = max(1, math.ceil((h - 2 * edge) / spacing) + 1)
    ys = [y0 + h / 2] if n == 1 else [y0 + edge + (h - 2 * edge) * k / (n - 1) for k in range(n)]
    gap = (ys[1] - ys[0]) if n > 1 else h
    path = []
    forward = True
    for k, y in enumerate(ys):
        top = y0 if k == 0 else y - gap / 2
        bottom = y1 if k == n - 1 else y + gap / 2
        a, b = math.inf, -math.inf
        rows = max(2, int((bottom - top) / 2))
        for j in range(rows + 1):
            for sa, sb in row_spans(poly, top + (bottom - top) * j / rows):
                a, b = min(a, sa), max(b, sb)
        if a > b:
            continue
        inset = min(10.0, (b - a) / 2)
        a, b = a + inset, b - inset
        lane = [(a, y), (b, y)] if forward else [(b, y), (a, y)]
        for p in lane:
            if not path or math.dist(path[-1], p) > 0.5:
                path.append(p)
        forward = not forward
    return path


def uncovered(poly, path, radius, step=6.0, margin=COVER_MARGIN):
    centres = resample(path, STAMP_STEP) if len(path) > 1 else path
    idx = PointIndex(centres)
    return [p for p in sample_inside(poly, step) if not idx.near(p, radius - margin)]


def make_fill_path(poly):
    radius = BRUSH_DIAMETER / 2
    best = None
    for horizontal in (True, False):
        src = poly if horizontal else transpose(poly)
        spacing = 2 * math.sqrt((radius - COVER_MARGIN - 1.5) ** 2 - (STAMP_STEP / 2) ** 2) - 4
        while spacing > 12:
            path = sweep(src, spacing, radius)
            if not uncovered(src, path, radius, step=4.0, margin=COVER_MARGIN + 1.5):
                break
            spacing -= 4
        if not horizontal:
            path = transpose(path)
        length = polyline_length(path)
        if best is None or length < best[0]:
            best = (length, path)
    return best[1]


def fmt(v):
    s = f"{v:.1f}"
    return s[:-2] if s.endswith(".0") else s


def path_d(pts):
    out = "M" + fmt(pts[0][0]) + " " + fmt(pts[0][1])
    for p in pts[1:]:
        out += "L" + fmt(p[0]) + " " + fmt(p[1])
    return out

# ---------------------------------------------------------------- document model


def group(root, gid):
    for el in root.iter():
        if el.get("id") == gid:
            return el
    return None


def shapes_of(g):
    """Shapes below a group in document order (the game reverses this order)."""
    if g is None:
        return []
    return [el for el in g.iter() if el.tag == SVG_NS + "path"]


def style_of(el):
    st = {}
    for k in ("fill", "stroke", "stroke-width"):
        if el.get(k) is not None:
            st[k] = el.get(k)
    for part in (el.get("style") or "").split(";"):
        if ":" in part:
            k, v = part.split(":", 1)
            st[k.strip()] = v.strip()
    return st


def has_fill(el):
    return style_of(el).get("fill", "black") != "none"


def has_stroke(el):
    return style_of(el).get("stroke", "none") != "none"


def split(root):
    pt, zs, ts = (shapes_of(group(root, g)) for g in ("pt", "zs", "ts"))
    regions = [e for e in pt if has_fill(e)]
    strokes = [e for e in pt if not has_fill(e) and has_stroke(e)]
    xfills = [e for e in zs if has_fill(e)]
    xstrokes = [e for e in zs if not has_fill(e) and has_stroke(e)]
    paths = [e for e in ts if has_stroke(e)]
    return regions, strokes, xfills, xstrokes, paths


def polygon(el):
    subs = parse_path(el.get("d"))
    return flatten(subs[0][0])


def load(fn):
    return ET.parse(fn).getroot()


def gen(fn):
    root = load(fn)
    regions = split(root)[0]
    lines = []
    for el in regions:
        d = path_d(make_fill_path(polygon(el)))
        lines.append(f'    <path id="f-{el.get("id")}" fill="none" stroke="#f3f3f3" '
                     f'stroke-width="{fmt(BRUSH_DIAMETER)}" stroke-linecap="round" stroke-linejoin="round"\n'
                     f'          d="{d}"/>')
    block = '<g id="ts">\n%s\n  </g>' % "\n".join(lines)
    text = open(fn, encoding="utf-8").read()
    # The guide paths go first in the document: the game never shows them, and placed
    # under the picture they stay out of sight in an ordinary SVG viewer as well.
    text, n = re.subn(r'\n\s*<g id="ts">.*?</g>', "", text, flags=re.S)
    if n > 1:
        raise SystemExit(f"{fn}: more than one <g id=\"ts\"> block")
    text, n = re.subn(r'\n(\s*)<g id="pt">', lambda m: "\n  " + block + "\n" + m.group(1) + '<g id="pt">',
                      text, count=1)
    if n != 1:
        raise SystemExit(f"{fn}: no <g id=\"pt\"> group")
    open(fn, "w", encoding="utf-8").write(text)
    print(f"{fn}: {len(regions)} fill paths written")


def check(fn):
    root = load(fn)
    problems = []
    if (root.get("width"), root.get("height"), root.get("viewBox")) != ("1080", "1920", "0 0 1080 1920"):
        problems.append("canvas is not 1080 x 1920 with a matching viewBox")
    if any(el.get("transform") for el in root.iter()):
        problems.append("transforms are not used in level pictures")
    regions, strokes, xfills, xstrokes, paths = split(root)
    for el in regions + strokes + xfills + xstrokes + paths:
        subs = parse_path(el.get("d"))
        if len(subs) != 1:
            problems.append(f"{el.get('id')}: {len(subs)} subpaths")
    for el in regions + xfills:
        if not re.fullmatch(r"#[0-9a-fA-F]{6}", style_of(el).get("fill", "")):
            problems.append(f"{el.get('id')}: fill is not a plain #rrggbb colour")
    for el in strokes + xstrokes + paths:
        if parse_path(el.get("d"))[0][1]:
            problems.append(f"{el.get('id')}: traced path is closed with Z; end it on its start point instead")
    ids = [el.get("id") for el in root.iter() if el.get("id")]
    for dup in sorted({i for i in ids if ids.count(i) > 1}):
        problems.append(f"id \"{dup}\" is used more than once")
    for el in strokes + xstrokes + paths:
        segs = parse_path(el.get("d"))[0][0]
        if not segs:
            problems.append(f"{el.get('id')}: empty path")
        for s in segs:
            if polyline_length(flatten([s], 8)) < 0.01:
                problems.append(f"{el.get('id')}: zero-length segment at {s[0]}")
    for el in strokes:
        length = polyline_length(flatten(parse_path(el.get("d"))[0][0]))
        if length < 60:
            problems.append(f"{el.get('id')}: a stroke of {length:.0f} units is over before the finger is down")
    for el in regions:
        r, g, b = (int(style_of(el)["fill"][k:k + 2], 16) / 255 for k in (1, 3, 5))
        v, lo = max(r, g, b), min(r, g, b)
        if v == 0 or (v - lo) / v < 0.12:
            problems.append(f"{el.get('id')}: a nearly grey colour leaves its colour choices alike")
    if len(paths) != len(regions):
        problems.append(f"{len(paths)} fill paths for {len(regions)} regions")
    if not 4 <= len(strokes) <= 20:
        problems.append(f"{len(strokes)} strokes (want 4-20)")
    if not 3 <= len(regions) <= 15:
        problems.append(f"{len(regions)} regions (want 3-15)")

    # brush coverage of every region by its own fill path
    radius = BRUSH_DIAMETER / 2
    total_len = 0.0
    for el, fp in zip(regions, paths):
        poly = polygon(el)
        path = flatten(parse_path(fp.get("d"))[0][0])
        total_len += polyline_length(path)
        miss = uncovered(poly, path, radius, step=4.0)
        inside = sample_inside(poly, 4.0)
        if miss:
            problems.append(f"{el.get('id')}: {len(miss)}/{len(inside)} samples missed by the brush, "
                            f"e.g. {miss[0]}")

    # overlaps between regions that no outline hides, and region edges left without an outline
    ink = []
    for el in strokes + xstrokes:
        for s in parse_path(el.get("d")):
            ink.extend(resample(flatten(s[0]), 2.0))
    ink_idx = PointIndex(ink)
    polys = [polygon(el) for el in regions]
    rows = {}
    for k, poly in enumerate(polys):
        for p in sample_inside(poly, 4.0):
            rows.setdefault(p, []).append(k)
    bare_overlap = sum(1 for p, ks in rows.items() if len(ks) > 1 and not ink_idx.near(p, 7.0))
    if bare_overlap:
        problems.append(f"{bare_overlap} samples where regions overlap outside any outline")
    unlined = []
    for el, poly in zip(regions, polys):
        ring = resample(poly + [poly[0]], 6.0)
        bare = sum(1 for p in ring if not ink_idx.near(p, 5.0))
        if bare:
            unlined.append(f"{el.get('id')} {100 * bare / len(ring):.0f}%")

    print(f"{fn}: strokes {len(strokes)}, regions {len(regions)}, extra strokes {len(xstrokes)}, "
          f"extra fills {len(xfills)}, fill paths {len(paths)}; auto-fill path {total_len:.0f} units")
    if unlined:
        print("  region edges without outline: " + ", ".join(unlined))
    for p in problems:
        print("  PROBLEM: " + p)
    return not problems


def ellipse_d(cx, cy, rx, ry):
    """A closed ellipse as four cubic quarter arcs, clockwise on screen, from its top."""
    k = 0.5522847
    return ("M{0} {1}C{2} {1} {3} {4} {3} {5}C{3} {6} {2} {7} {0} {7}"
            "C{8} {7} {9} {6} {9} {5}C{9} {4} {8} {1} {0} {1}Z").format(
        fmt(cx), fmt(cy - ry), fmt(cx + k * rx), fmt(cx + rx), fmt(cy - k * ry), fmt(cy),
        fmt(cy + k * ry), fmt(cy + ry), fmt(cx - k * rx), fmt(cx - rx))


def main(argv):
    if len(argv) >= 5 and argv[1] == "ellipse":
        v = [float(a) for a in argv[2:6]]
        print(ellipse_d(v[0], v[1], v[2], v[3] if len(v) > 3 else v[2]))
        return 0
    if len(argv) < 3 or argv[1] not in ("gen", "check"):
        print(__doc__)
        return 2
    ok = True
    for fn in argv[2:]:
        if argv[1] == "gen":
            gen(fn)
        else:
            ok = check(fn) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
