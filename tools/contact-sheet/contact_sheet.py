#!/usr/bin/env python3
"""One PNG of every level picture's thumbnail, one row per album in the album list's order, level
1 first, so the whole set can be reviewed at a glance. svg-render draws no text, so the rows
carry no labels; the script prints each row's album, svg ids and stroke/region counts.

    tools/contact-sheet/contact_sheet.py OUT.png [--svg-render build/tools/svg-render/svg-render]

It lays the thumbnail sources (assets/Thumbnail/<svg id>.svg) out in one SVG, one row per album,
and renders that with the game's own svg-render. Pictures that no level shows come last.
"""

import argparse
import csv
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")
ALBUM_ORDER = [5, 10, 7, 1, 3, 4, 8, 2, 6]
CELL, LABEL, PAD = 220, 0, 16


def rows(name):
    with open(os.path.join(ASSETS, "tables", name + ".tsv"), encoding="utf-8", newline="") as f:
        data = list(csv.reader(f, delimiter="\t"))
    return [dict(zip(data[2], r)) for r in data[4:] if r and r[0] and not r[0].startswith("#")]


def counts(svg_id):
    text = open(os.path.join(ASSETS, "SvgFiles", f"{svg_id}.svg"), encoding="utf-8").read()
    pt = re.search(r'<g id="pt">(.*?)</g>', text, re.S)
    body = pt.group(1) if pt else ""
    regions = len(re.findall(r'fill="#', body))
    strokes = len(re.findall(r'fill="none"', body))
    return strokes, regions


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--svg-render", default=os.path.join(ROOT, "build", "tools", "svg-render", "svg-render"))
    args = ap.parse_args()
    if not os.path.exists(args.svg_render):
        sys.exit(f"contact_sheet: no svg-render at {args.svg_render} (build it, or pass --svg-render)")

    albums = {}
    for r in rows("G关卡配置"):
        albums.setdefault(int(r["type"]), []).append((int(r["type_lv"]), r["svg_id"]))
    lines = [(a, [s for _, s in sorted(albums[a])]) for a in ALBUM_ORDER if a in albums]
    lines += [(a, [s for _, s in sorted(v)]) for a, v in sorted(albums.items()) if a not in ALBUM_ORDER]
    shown = {s for _, ids in lines for s in ids}
    spare = sorted(f[:-4] for f in os.listdir(os.path.join(ASSETS, "Thumbnail")) if f.endswith(".svg") and f[:-4] not in shown)
    if spare:
        lines.append(("not in a level", spare))

    cols = max(len(ids) for _, ids in lines)
    head = 0
    width = head + cols * (CELL + PAD) + PAD
    height = len(lines) * (CELL + LABEL + PAD) + PAD
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="0 0 {width} {height}">',
           f'<rect width="{width}" height="{height}" fill="#fbf7ef"/>']
    for row, (album, ids) in enumerate(lines):
        y = PAD + row * (CELL + LABEL + PAD)
        print(f"row {row + 1}: album {album}: " + ", ".join("%s %d/%d" % ((i,) + counts(i)) for i in ids))
        for col, svg_id in enumerate(ids):
            x = head + PAD + col * (CELL + PAD)
            src = open(os.path.join(ASSETS, "Thumbnail", f"{svg_id}.svg"), encoding="utf-8").read()
            vb = re.search(r'viewBox="([^"]+)"', src).group(1)
            inner = src[src.index(">", src.index("<svg")) + 1:src.rindex("</svg>")]
            out.append(f'<rect x="{x}" y="{y}" width="{CELL}" height="{CELL}" rx="18" fill="#ffffff" stroke="#d8cfc0" stroke-width="2"/>')
            out.append(f'<svg x="{x + 8}" y="{y + 8}" width="{CELL - 16}" height="{CELL - 16}" viewBox="{vb}">{inner}</svg>')
    out.append("</svg>")
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, encoding="utf-8") as f:
        f.write("\n".join(out))
        sheet = f.name
    try:
        subprocess.run([args.svg_render, sheet, args.out, "--lenient"], check=True)
    finally:
        os.unlink(sheet)
    print(f"{args.out}: {sum(len(i) for _, i in lines)} pictures in {len(lines)} rows")


if __name__ == "__main__":
    main()
