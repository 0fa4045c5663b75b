#!/usr/bin/env python3
"""Writes the benchmark pictures: three synthetic SVGs at 1080 x 1920 in the level groups "pt"
(fills and traced outlines), "zs" (decoration) and "ts" (fill paths), made from a fixed seed so
that every build measures the same pictures.

    make_pictures.py OUT_DIR

  simple.svg   11 paths: a house on a hill under the sun
  medium.svg   100 cubic paths: blob fills, self-intersecting even-odd stars, outline strokes,
               dashed strokes and partly revealed (dash-offset) strokes
  large.svg    2002 paths: a meadow of 330 flowers, each a group of petals, a heart and an outline

They measure how the cost of loading and building a picture grows with its size; they are not
levels (they need not have one fill path per region).
"""
import math
import os
import random
import sys

W, H = 1080, 1920
PALETTE = ["#e63946", "#f1a208", "#2a9d8f", "#457b9d", "#8d5fd3", "#f28482", "#84a59d", "#ffbe0b",
           "#3a86ff", "#ff006e", "#8ac926", "#6a4c93"]


def num(v):
    text = f"{v:.1f}"
    return text[:-2] if text.endswith(".0") else text


def header():
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">\n')


def blob(rng, cx, cy, r, points=8):
    """A closed wobbly curve of cubic segments around (cx, cy)."""
    pts = []
    for i in range(points):
        a = 2 * math.pi * i / points
        rr = r * rng.uniform(0.75, 1.2)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d = f"M{num(pts[0][0])} {num(pts[0][1])}"
    for i in range(points):
        p0, p1 = pts[i], pts[(i + 1) % points]
        a0 = 2 * math.pi * i / points + math.pi / 2
        a1 = 2 * math.pi * (i + 1) / points + math.pi / 2
        k = r * 0.4
        c0 = (p0[0] + k * math.cos(a0), p0[1] + k * math.sin(a0))
        c1 = (p1[0] - k * math.cos(a1), p1[1] - k * math.sin(a1))
        d += f" C{num(c0[0])} {num(c0[1])} {num(c1[0])} {num(c1[1])} {num(p1[0])} {num(p1[1])}"
    return d + "Z"


def star(cx, cy, r, points=5, step=2):
    """A self-intersecting star polygon drawn with cubic segments (straight handles)."""
    corners = [(cx + r * math.sin(2 * math.pi * i * step / points), cy - r * math.cos(2 * math.pi * i * step / points))
               for i in range(points)]
    d = f"M{num(corners[0][0])} {num(corners[0][1])}"
    for i in range(1, points + 1):
        a, b = corners[i - 1], corners[i % points]
        c0 = (a[0] + (b[0] - a[0]) / 3, a[1] + (b[1] - a[1]) / 3)
        c1 = (a[0] + 2 * (b[0] - a[0]) / 3, a[1] + 2 * (b[1] - a[1]) / 3)
        d += f" C{num(c0[0])} {num(c0[1])} {num(c1[0])} {num(c1[1])} {num(b[0])} {num(b[1])}"
    return d + "Z"


def wander(rng, x, y, segments, length):
    """An open curve of cubic segments wandering from (x, y)."""
    d = f"M{num(x)} {num(y)}"
    heading = rng.uniform(0, 2 * math.pi)
    for _ in range(segments):
        heading += rng.uniform(-0.9, 0.9)
        nx, ny = x + length * math.cos(heading), y + length * math.sin(heading)
        c0 = (x + length * 0.35 * math.cos(heading - 0.5), y + length * 0.35 * math.sin(heading - 0.5))
        c1 = (nx - length * 0.35 * math.cos(heading + 0.5), ny - length * 0.35 * math.sin(heading + 0.5))
        d += f" C{num(c0[0])} {num(c0[1])} {num(c1[0])} {num(c1[1])} {num(nx)} {num(ny)}"
        x, y = nx, ny
    return d


def simple():
    out = [header(), '  <g id="pt" transform="translate(40 160)">\n']
    out.append('    <path id="sky" fill="#cde9f7" d="M0 0H1000V1100H0Z"/>\n')
    out.append('    <path id="hill" fill="#86c96f" d="M0 1080C220 840 400 790 540 840C690 900 850 830 1000 720V1400H0Z"/>\n')
    out.append('    <path id="sun" fill="#ffcf33" d="M830 240C830 304 778 356 714 356C650 356 598 304 598 240'
               'C598 176 650 124 714 124C778 124 830 176 830 240Z"/>\n')
    out.append('    <path id="walls" fill="#e27a52" d="M190 770H510V1050H190Z"/>\n')
    out.append('    <path id="roof" fill="#93412f" d="M160 780L350 600L540 780Z"/>\n')
    out.append('    <path id="door" fill="#5b3b25" fill-rule="evenodd" d="M312 1050V935C312 908 388 908 388 935V1050Z'
               'M332 995H368V1030H332Z"/>\n')
    out.append('    <path id="outline-walls" fill="none" stroke="#262626" stroke-width="10" stroke-linejoin="round"'
               ' d="M190 770V1050H510V770"/>\n')
    out.append('    <path id="outline-roof" fill="none" stroke="#262626" stroke-width="10" stroke-linecap="round"'
               ' stroke-linejoin="round" d="M160 780L350 600L540 780"/>\n')
    out.append('    <path id="outline-hill" fill="none" stroke="#33612b" stroke-width="14" stroke-linecap="round"'
               ' d="M0 1080C220 840 400 790 540 840C690 900 850 830 1000 720"/>\n')
    out.append('  </g>\n  <g id="zs" transform="translate(40 160)">\n')
    out.append('    <path id="rays" fill="none" stroke="#f0a000" stroke-width="8" stroke-linecap="round"'
               ' stroke-dasharray="28 20" d="M714 70V10M884 240H944M714 410V470M544 240H484"/>\n')
    out.append('  </g>\n  <g id="ts" transform="translate(40 160)">\n')
    out.append('    <path id="sky-path" fill="none" stroke="#000" stroke-width="1" d="M40 60H960V500H40V900H960"/>\n')
    out.append('  </g>\n</svg>\n')
    return "".join(out)


def medium(rng):
    out = [header(), '  <rect id="bg" width="1080" height="1920" fill="#fffdf6"/>\n',
           '  <g id="pt" transform="translate(540 960) scale(0.95) translate(-540 -960)">\n']
    for i in range(40):
        cx, cy = rng.uniform(120, 960), rng.uniform(120, 1800)
        rule = ' fill-rule="evenodd"' if i % 5 == 0 else ""
        out.append(f'    <path id="fill{i}" fill="{PALETTE[i % len(PALETTE)]}"{rule} d="{blob(rng, cx, cy, rng.uniform(50, 110))}"/>\n')
    for i in range(20):
        cx, cy = rng.uniform(140, 940), rng.uniform(140, 1780)
        out.append(f'    <path id="star{i}" fill="{PALETTE[(i + 3) % len(PALETTE)]}" fill-rule="evenodd"'
                   f' d="{star(cx, cy, rng.uniform(50, 90), points=5 + 2 * (i % 2), step=2 + (i % 2))}"/>\n')
    for i in range(24):
        join = ["round", "miter", "bevel"][i % 3]
        cap = ["round", "square", "butt"][i % 3]
        out.append(f'    <path id="line{i}" fill="none" stroke="#222" stroke-width="{4 + i % 5}" stroke-linecap="{cap}"'
                   f' stroke-linejoin="{join}" d="{wander(rng, rng.uniform(100, 980), rng.uniform(100, 1820), 6, 60)}"/>\n')
    out.append('  </g>\n  <g id="zs">\n')
    for i in range(16):
        offset = 5 * (i % 4)
        out.append(f'    <path id="dash{i}" fill="none" stroke="#555" stroke-width="6" stroke-dasharray="18 12"'
                   f' stroke-dashoffset="{offset}" d="{wander(rng, rng.uniform(100, 980), rng.uniform(100, 1820), 8, 40)}"/>\n')
    out.append('  </g>\n</svg>\n')
    return "".join(out)


def large(rng):
    out = [header(), '  <rect id="bg" width="1080" height="1920" fill="#f4fbef"/>\n', '  <g id="pt">\n']
    paths = 0
    for i in range(330):
        row, col = divmod(i, 15)
        x = 40 + col * 71 + rng.uniform(-12, 12)
        y = 40 + row * 84 + rng.uniform(-12, 12)
        out.append(f'    <g id="fl{row}_{col}" transform="translate({num(x)} {num(y)}) rotate({num(rng.uniform(0, 360))})">\n')
        colour = PALETTE[i % len(PALETTE)]
        for p in range(4):
            a = 2 * math.pi * p / 4
            out.append(f'      <path fill="{colour}" d="{blob(rng, 14 * math.cos(a), 14 * math.sin(a), 11, points=4)}"/>\n')
        out.append(f'      <path fill="#ffd23f" fill-rule="evenodd" d="{blob(rng, 0, 0, 7, points=4)}"/>\n')
        out.append(f'      <path fill="none" stroke="#222" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round"'
                   f' d="{wander(rng, 0, 0, 3, 9)}"/>\n')
        out.append('    </g>\n')
        paths += 6
    out.append('  </g>\n  <g id="zs">\n')
    for i in range(2002 - paths):
        out.append(f'    <path fill="none" stroke="#6a994e" stroke-width="3" stroke-dasharray="10 6"'
                   f' d="{wander(rng, rng.uniform(20, 1060), rng.uniform(20, 1900), 4, 30)}"/>\n')
    out.append('  </g>\n</svg>\n')
    return "".join(out)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    pictures = {"simple": simple(), "medium": medium(random.Random(1080)), "large": large(random.Random(1920))}
    for name, text in pictures.items():
        path = os.path.join(out_dir, name + ".svg")
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(path + ".tmp", path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
