"""A small kit that writes level pictures from shape descriptions, so that every picture has
the same outline weight, corner rounding and palette by construction.

A picture is a stack of layers, painted bottom first, like cut paper:

    pic = Picture(10511, "sunflower")
    pic.add("stem", rect(520, 1000, 40, 420), GREEN)
    pic.add("head", circle(540, 900, 200), YELLOW)
    pic.line("seed-line", curve([(460, 900), (540, 940), (620, 900)]))
    pic.dot(circle(500, 880, 14))
    pic.write("10511.svg")

From the stack the kit works out what the game needs:

- one region per layer: the layer minus every layer above it. A region cut into two pieces
  is an error naming the layer; a region with holes gets zero-width cuts to its outside, so
  that it stays one subpath;
- one traced stroke per visible run of a layer's outline (the outline minus the layers above
  it); a run shorter than MIN_STROKE becomes an extra stroke that appears by itself;
- detail lines (`line`), clipped by the layers added after them, traced in stacking order;
- extra shapes (`dot`, `xline`) that fade in after the last stroke, above everything;
- the fill paths of group "ts" (fillpaths.make_fill_path).

Painting and tracing follow the stack: the bottom layer is painted first and its outline is
traced first.
"""

import math
import os
import sys

from shapely import affinity
from shapely.geometry import LineString, MultiLineString, MultiPolygon, Polygon, box
from shapely.geometry.polygon import orient
from shapely.ops import linemerge, unary_union

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fillpaths  # noqa: E402

INK = "#2d2433"
LINE_WIDTH = 12
MIN_STROKE = 60.0
CHORD = 7.0          # longest straight piece of a sampled curve, in scene units
CORNER = 12.0        # corner rounding of polygons and rectangles
MIN_REGION_AREA = 1500.0  # square units: smaller pieces are too fiddly to colour

# One palette for every picture: warm, saturated, never grey.
RED, CORAL, ORANGE, AMBER, YELLOW, CREAM = "#ef4b4b", "#ff7f66", "#ff9f43", "#f5b82e", "#ffd84d", "#fff0b3"
LIME, GREEN, LEAF, DKGREEN, TEAL, MINT = "#a8d65c", "#6cc24a", "#3fa34d", "#2f7d4a", "#2ec4b6", "#a8e6cf"
SKY, BLUE, NAVY, LILAC, PURPLE, PINK = "#7cc6f2", "#3f8ef5", "#2b4c9b", "#b8a1ff", "#9b5de5", "#ff8fb8"
ROSE, MAGENTA, BROWN, TAN, SAND, SKIN = "#ffc2d4", "#e0457b", "#8a5a36", "#c68b59", "#f2d49b", "#ffcf9e"
DKBROWN, BLUSH, WHITE = "#5c3a21", "#ff9aa2", "#ffffff"


class PictureError(Exception):
    pass

# ---------------------------------------------------------------- shapes


def _steps(length):
    return max(8, int(math.ceil(length / CHORD)))


def ellipse(cx, cy, rx, ry=None, rot=0.0):
    ry = rx if ry is None else ry
    n = _steps(math.pi * (rx + ry))
    pts = [(cx + rx * math.cos(2 * math.pi * k / n), cy + ry * math.sin(2 * math.pi * k / n)) for k in range(n)]
    p = Polygon(pts)
    return affinity.rotate(p, rot, origin=(cx, cy)) if rot else p


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def _round(p, r):
    if r <= 0:
        return p
    q = math.ceil(max(2, math.pi * r / 2 / CHORD))
    inner = p.buffer(-r, resolution=q, join_style=1)
    if inner.is_empty:
        return p
    return inner.buffer(r, resolution=q, join_style=1)


def rect(x, y, w, h, r=CORNER):
    return _round(box(x, y, x + w, y + h), min(r, w / 2 - 0.5, h / 2 - 0.5))


def poly(pts, r=CORNER):
    """A polygon with its convex corners rounded by r."""
    return _round(Polygon(pts), r)


def _catmull(pts, closed):
    pts = list(pts)
    out = []
    n = len(pts)
    spans = n if closed else n - 1
    for i in range(spans):
        p0 = pts[(i - 1) % n] if closed or i > 0 else pts[0]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if closed or i + 2 < n else pts[-1]
        seg = _steps(math.dist(p1, p2))
        for k in range(seg):
            t = k / seg
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[j]) + (-p0[j] + p2[j]) * t + (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t2
                                    + (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t3) for j in (0, 1)))
    if not closed:
        out.append(pts[-1])
    return out


def blob(pts):
    """A smooth closed shape through the points."""
    p = Polygon(_catmull(pts, True))
    if not p.is_valid:
        p = p.buffer(0)
    return p


def curve(pts):
    """A smooth open line through the points."""
    return LineString(_catmull(pts, False))


def straight(pts):
    return LineString(pts)


def arc(cx, cy, r, a0, a1, ry=None):
    """An arc of an ellipse from angle a0 to a1 (degrees, clockwise on screen from +x)."""
    ry = r if ry is None else ry
    n = _steps(abs(a1 - a0) / 360 * math.pi * (r + ry))
    return LineString([(cx + r * math.cos(math.radians(a0 + (a1 - a0) * k / n)),
                        cy + ry * math.sin(math.radians(a0 + (a1 - a0) * k / n))) for k in range(n + 1)])


def pie(cx, cy, r, a0, a1):
    line = list(arc(cx, cy, r, a0, a1).coords)
    return Polygon([(cx, cy)] + line)


def star(cx, cy, r_out, r_in, n=5, rot=-90.0, r=6.0):
    pts = []
    for k in range(2 * n):
        rr = r_out if k % 2 == 0 else r_in
        a = math.radians(rot + 180.0 * k / n)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return poly(pts, r)


def mirror(shape, cx=540.0):
    return affinity.scale(shape, -1, 1, origin=(cx, 0))


def move(shape, dx, dy):
    return affinity.translate(shape, dx, dy)


def turn(shape, deg, origin):
    return affinity.rotate(shape, deg, origin=origin)

# ---------------------------------------------------------------- picture


def _lines(geom):
    if geom.is_empty:
        return []
    if isinstance(geom, LineString):
        return [geom]
    if isinstance(geom, MultiLineString):
        return list(geom.geoms)
    return [g for g in getattr(geom, "geoms", []) if isinstance(g, LineString)]


def _runs(geom):
    merged = linemerge(_lines(geom)) if _lines(geom) else geom
    return [r for r in _lines(merged) if r.length > 0.5]


def _fmt(v):
    return fillpaths.fmt(v)


def _d(coords, close=False):
    pts = []
    for x, y in coords:
        p = (round(x, 1), round(y, 1))
        if not pts or p != pts[-1]:
            pts.append(p)
    if close and len(pts) > 1 and pts[0] == pts[-1]:
        pts.pop()
    out = "M" + _fmt(pts[0][0]) + " " + _fmt(pts[0][1])
    for p in pts[1:]:
        out += "L" + _fmt(p[0]) + " " + _fmt(p[1])
    return out + ("Z" if close else "")


def _single_ring(poly_):
    """The exterior ring with every hole joined to it through a zero-width cut."""
    poly_ = orient(poly_, 1.0)
    ring = list(poly_.exterior.coords)[:-1]
    holes = [list(h.coords)[:-1] for h in poly_.interiors]
    while holes:
        best = None
        for hi, h in enumerate(holes):
            for a, p in enumerate(ring):
                for b, q in enumerate(h):
                    d = (p[0] - q[0]) ** 2 + (p[1] - q[1]) ** 2
                    if best is None or d < best[0]:
                        best = (d, hi, a, b)
        _, hi, a, b = best
        h = holes.pop(hi)
        loop = h[b:] + h[:b] + [h[b]]
        ring = ring[:a + 1] + loop + ring[a:]
    return ring


class Picture:
    def __init__(self, pid, subject):
        self.pid = pid
        self.subject = subject
        self.layers = []      # (name, polygon, colour)
        self.details = []     # (name, line, layer count when added)
        self.extra_fills = []  # (polygon, colour)
        self.extra_strokes = []  # (line, colour, width)

    def add(self, name, shape, colour):
        if isinstance(shape, MultiPolygon) or not isinstance(shape, Polygon) or shape.is_empty:
            raise PictureError(f"{self.pid}: layer \"{name}\" is not one simple shape")
        if shape.interiors:
            raise PictureError(f"{self.pid}: layer \"{name}\" has holes; stack a layer on it instead")
        if any(n == name for n, _, _ in self.layers):
            raise PictureError(f"{self.pid}: layer name \"{name}\" is used twice")
        self.layers.append((name, shape, colour))
        return shape

    def line(self, name, line):
        self.details.append((name, line, len(self.layers)))

    def dot(self, shape, colour=INK):
        self.extra_fills.append((shape, colour))

    def xline(self, line, colour=INK, width=LINE_WIDTH):
        self.extra_strokes.append((line, colour, width))

    # -- the game's lists

    def build(self):
        n = len(self.layers)
        above = [None] * n
        acc = Polygon()
        for i in range(n - 1, -1, -1):
            above[i] = acc
            acc = unary_union([acc, self.layers[i][1]])
        regions, strokes, small = [], [], []
        for i, (name, shape, colour) in enumerate(self.layers):
            region = shape.difference(above[i]) if not above[i].is_empty else shape
            parts = [g for g in getattr(region, "geoms", [region]) if isinstance(g, Polygon) and g.area > 4.0]
            if not parts:
                raise PictureError(f"{self.pid}: layer \"{name}\" is hidden by the layers above it")
            # A layer cut apart by the layers above it gives one region per piece, top to bottom.
            parts.sort(key=lambda g: (round(g.centroid.y), g.centroid.x))
            for k, part in enumerate(parts):
                if part.area < MIN_REGION_AREA:
                    raise PictureError(f"{self.pid}: layer \"{name}\" leaves a piece of {part.area:.0f} square units "
                                       f"near {tuple(round(v) for v in part.centroid.coords[0])}, too small to colour")
                regions.append((name if len(parts) == 1 else f"{name}-{k + 1}", _single_ring(part), colour))
            outline = shape.exterior if above[i].is_empty else shape.exterior.difference(above[i])
            self._strokes(name, outline, strokes, small)
            for dname, dline, at in self.details:
                if at == i + 1:
                    top = unary_union([l[1] for l in self.layers[at:]]) if at < n else Polygon()
                    self._strokes(dname, dline if top.is_empty else dline.difference(top), strokes, small)
        for dname, dline, at in self.details:
            if at == 0:
                raise PictureError(f"{self.pid}: detail line \"{dname}\" comes before any layer")
        return regions, strokes, small

    def _strokes(self, name, geom, strokes, small):
        runs = _runs(geom)
        for k, r in enumerate(runs):
            tag = name if len(runs) == 1 else f"{name}-{k + 1}"
            (strokes if r.length >= MIN_STROKE else small).append((tag, list(r.coords)))

    def write(self, path):
        regions, strokes, small = self.build()
        lines = ['<svg xmlns="http://www.w3.org/2000/svg" width="1080" height="1920" viewBox="0 0 1080 1920">',
                 f"  <!-- {self.pid}: {self.subject}. Written by src/picturekit.py from src/make_pictures.py. -->"]
        ts = []
        pt = []
        # Document order is the reverse of play order: the last region is painted first.
        for name, ring, colour in reversed(regions):
            pts = ring + [ring[0]]
            fp = fillpaths.make_fill_path([(round(x, 1), round(y, 1)) for x, y in pts])
            ts.append(f'    <path id="f-{name}" fill="none" stroke="#f3f3f3" stroke-width="80" '
                      f'stroke-linecap="round" stroke-linejoin="round" d="{fillpaths.path_d(fp)}"/>')
            pt.append(f'    <path id="{name}" fill="{colour}" d="{_d(pts, True)}"/>')
        for name, coords in reversed(strokes):
            pt.append(f'    <path id="line-{name}" fill="none" stroke="{INK}" stroke-width="{LINE_WIDTH}" '
                      f'stroke-linecap="round" stroke-linejoin="round" d="{_d(coords)}"/>')
        zs = []
        for k, (shape, colour) in enumerate(self.extra_fills):
            zs.append(f'    <path id="x-fill-{k + 1}" fill="{colour}" d="{_d(list(shape.exterior.coords), True)}"/>')
        xs = [(c, INK, LINE_WIDTH) for _, c in small] + [(list(l.coords), c, w) for l, c, w in self.extra_strokes]
        for k, (coords, colour, width) in enumerate(xs):
            zs.append(f'    <path id="x-line-{k + 1}" fill="none" stroke="{colour}" stroke-width="{_fmt(width)}" '
                      f'stroke-linecap="round" stroke-linejoin="round" d="{_d(coords)}"/>')
        lines += ['  <g id="ts">'] + ts + ["  </g>", '  <g id="pt">'] + pt + ["  </g>"]
        if zs:
            lines += ['  <g id="zs">'] + zs + ["  </g>"]
        lines.append("</svg>")
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        return len(strokes), len(regions)

# ---------------------------------------------------------------- illustrations (heads, covers)


def illustration(width, height, layers, extras=(), background=None, line_width=LINE_WIDTH):
    """SVG text of a plain illustration: every layer filled and outlined, painter's order."""
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}">']
    if background:
        out.append(background)
    for shape, colour in layers:
        out.append(f'  <path fill="{colour}" stroke="{INK}" stroke-width="{line_width}" stroke-linejoin="round" '
                   f'd="{_d(list(shape.exterior.coords), True)}"/>')
    for item in extras:
        if isinstance(item[0], Polygon):
            out.append(f'  <path fill="{item[1]}" d="{_d(list(item[0].exterior.coords), True)}"/>')
        else:
            out.append(f'  <path fill="none" stroke="{item[1]}" stroke-width="{_fmt(item[2] if len(item) > 2 else line_width)}" '
                       f'stroke-linecap="round" stroke-linejoin="round" d="{_d(list(item[0].coords))}"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"
