#!/usr/bin/python3
"""Writes the SVG sources of the sprites the tables name, in the pictures' style:

- assets/Head/<people>.svg: the character heads of Svg配置's people column, round badges;
- assets/Thumbnail/<svg id>.svg: every level picture without its fill guides, cropped square;
- assets/Atlas/<album id>.svg: album covers, three of the album's pictures on a coloured card.

The build renders them to PNG with svg-render (assets/CMakeLists.txt). Run this after adding or
changing a picture, a character or an album:

    make_sprites.py
"""

import csv
import os
import re

from picturekit import (AMBER, BLUE, BROWN, CREAM, DKBROWN, GREEN, INK, LILAC, MINT, NAVY, ORANGE, PINK, RED, ROSE,
                        SAND, SKIN, SKY, TAN, TEAL, WHITE, YELLOW, _d, blob, circle, curve, ellipse, illustration, poly,
                        rect, star)

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.dirname(os.path.dirname(HERE))
PICTURES = os.path.join(ASSETS, "SvgFiles")
TABLES = os.path.join(ASSETS, "tables")

# ---------------------------------------------------------------- heads

# name: skin, hair colour, hair style, hat (or None), badge colour
HEADS = {
    "girl_mia": (SKIN, BROWN, "bunches", None, PINK),
    "grandpa_joe": (SKIN, CREAM, "bald", "glasses", SKY),
    "boy_leo": (SAND, DKBROWN, "spiky", None, YELLOW),
    "chef_tom": (SKIN, BROWN, "short", "chef", MINT),
    "sailor_ben": (TAN, AMBER, "short", "sailor", BLUE),
    "agent_kai": (SAND, NAVY, "short", "shades", LILAC),
    "soldier_max": (TAN, BROWN, "short", "helmet", GREEN),
    "granny_rose": (SKIN, LILAC, "bun", "glasses", ROSE),
    "pilot_zoe": (TAN, DKBROWN, "bob", "goggles", ORANGE),
    "vet_nina": (SAND, BROWN, "bob", "cross", TEAL),
}


def head_svg(skin, hair, style, hat, badge):
    layers, extras = [], []
    bg = f'  <path fill="{badge}" d="{_d(list(circle(256, 256, 240).exterior.coords), True)}"/>'
    if style == "bunches":
        layers += [(circle(120, 250, 56), hair), (circle(392, 250, 56), hair)]
    if style == "bun":
        layers.append((circle(256, 96, 50), hair))
    if style == "bob":
        layers.append((rect(118, 140, 276, 260, 110), hair))
    layers += [(circle(150, 280, 34), skin), (circle(362, 280, 34), skin)]  # ears
    layers.append((ellipse(256, 270, 120, 130), skin))
    if style in ("short", "spiky", "bunches", "bun", "bob"):
        if style == "spiky":
            layers.append((poly([(140, 240), (150, 150), (190, 170), (215, 120), (256, 160), (300, 115), (330, 170),
                                 (370, 150), (372, 240), (256, 200)], 10), hair))
        else:
            layers.append((blob([(138, 250), (150, 170), (256, 130), (362, 170), (374, 250), (300, 200), (210, 205)]), hair))
    if hat == "chef":
        layers.append((blob([(150, 180), (140, 100), (200, 60), (256, 80), (312, 60), (372, 100), (362, 180)]), WHITE))
        layers.append((rect(160, 165, 192, 40, 12), CREAM))
    if hat == "sailor":
        layers.append((rect(150, 150, 212, 60, 24), WHITE))
        layers.append((rect(140, 190, 232, 26, 12), NAVY))
    if hat == "helmet":
        layers.append((blob([(130, 230), (150, 140), (256, 110), (362, 140), (382, 230)]), GREEN))
        layers.append((rect(120, 215, 272, 30, 14), "#386641"))
    eyes_y = 275
    if hat in ("glasses", "shades", "goggles"):
        frame = NAVY if hat == "shades" else (BROWN if hat == "glasses" else AMBER)
        lens = NAVY if hat == "shades" else (SKY if hat == "goggles" else CREAM)
        if hat == "goggles":
            layers.append((rect(130, 240, 252, 30, 12), BROWN))
        layers += [(circle(210, eyes_y, 38), lens), (circle(302, eyes_y, 38), lens)]
        extras.append((curve([(248, eyes_y), (256, eyes_y - 8), (264, eyes_y)]), INK, 8))
    if hat != "shades":
        extras += [(circle(210, eyes_y, 11), INK), (circle(302, eyes_y, 11), INK),
                   (circle(214, eyes_y - 4, 4), WHITE), (circle(306, eyes_y - 4, 4), WHITE)]
    if hat == "cross":
        layers.append((rect(228, 150, 56, 56, 10), WHITE))
        extras += [(rect(250, 160, 12, 36, 3), RED), (rect(238, 172, 36, 12, 3), RED)]
    extras += [(ellipse(180, 330, 22, 14), "#ff9aa2"), (ellipse(332, 330, 22, 14), "#ff9aa2")]
    extras.append((curve([(220, 345), (256, 372), (292, 345)]), INK, 10))
    if style == "bald":
        extras.append((curve([(190, 160), (256, 146), (322, 160)]), INK, 8))
        layers.append((ellipse(256, 380, 70, 26), CREAM))  # moustache
    return illustration(512, 512, layers, extras, background=bg, line_width=10)

# ---------------------------------------------------------------- thumbnails and covers


def picture_body(svg_id):
    """The picture's "pt" and "zs" groups as SVG text (no fill guides), and its content box."""
    text = open(os.path.join(PICTURES, f"{svg_id}.svg"), encoding="utf-8").read()
    text = re.sub(r'\s*<g id="ts">.*?</g>', "", text, flags=re.S)
    body = text[text.index(">", text.index("<svg")) + 1:text.rindex("</svg>")]
    body = re.sub(r"<!--.*?-->", "", body, flags=re.S)
    body = re.sub(r' id="[^"]*"', "", body)
    nums = [float(v) for d in re.findall(r' d="([^"]*)"', body) for v in re.findall(r"-?\d+(?:\.\d+)?", d)]
    xs, ys = nums[0::2], nums[1::2]
    return body.strip(), (min(xs), min(ys), max(xs), max(ys))


def square_box(box, margin=40):
    x0, y0, x1, y1 = box
    side = max(x1 - x0, y1 - y0) + 2 * margin
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    return cx - side / 2, cy - side / 2, side


# Content boxes measured by eye on the hand-written pictures, whose path data (arcs, relative
# commands) the number scan above cannot measure.
MEASURED_BOXES = {"10102": (160, 380, 920, 1440), "10104": (248, 470, 840, 1400)}


def thumbnail_svg(svg_id):
    body, box = picture_body(svg_id)
    box = MEASURED_BOXES.get(str(svg_id), box)
    x, y, side = square_box(box)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" '
            f'viewBox="{x:.0f} {y:.0f} {side:.0f} {side:.0f}">\n{body}\n</svg>\n')


ALBUM_COLOURS = {5: GREEN, 10: ORANGE, 7: LILAC, 1: RED, 3: SKY, 4: PINK, 8: YELLOW, 2: BLUE, 6: TEAL}


def cover_svg(album, svg_ids):
    w, h = 600, 400
    card = rect(12, 12, w - 24, h - 24, 48)
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">',
           f'  <path fill="{ALBUM_COLOURS.get(album, SKY)}" stroke="{INK}" stroke-width="10" stroke-linejoin="round" '
           f'd="{_d(list(card.exterior.coords), True)}"/>']
    for k, (sx, sy) in enumerate([(120, 130), (480, 130), (300, 160), (100, 330), (500, 330)][:2]):
        out.append(f'  <path fill="{WHITE}" opacity="0.35" d="{_d(list(star(sx, sy, 26, 11).exterior.coords), True)}"/>')
    slots = [(40, 110, 230), (330, 110, 230), (165, 60, 270)]  # x, y, size: left, right, then the front one
    for (sx, sy, size), svg_id in zip(slots, svg_ids):
        body, box = picture_body(svg_id)
        x, y, side = square_box(box, 10)
        s = size / side
        out.append(f'  <g transform="translate({sx} {sy}) scale({s:.5f}) translate({-x:.1f} {-y:.1f})">\n{body}\n  </g>')
    out.append("</svg>")
    return "\n".join(out) + "\n"

# ---------------------------------------------------------------- tables


def read_rows(name):
    with open(os.path.join(TABLES, name + ".tsv"), encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f, delimiter="\t"))
    head = rows[2]
    return [dict(zip(head, r)) for r in rows[4:] if r and r[0] and not r[0].startswith("#")]


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    levels = read_rows("G关卡配置")
    people = sorted({r["people"] for r in read_rows("Svg配置")})
    for name in people:
        if name not in HEADS:
            raise SystemExit(f"Svg配置 names the character \"{name}\", who has no head in make_sprites.HEADS")
        write(os.path.join(ASSETS, "Head", name + ".svg"), head_svg(*HEADS[name]))
    for fn in sorted(os.listdir(PICTURES)):
        if fn.endswith(".svg"):
            write(os.path.join(ASSETS, "Thumbnail", fn), thumbnail_svg(fn[:-4]))
    albums = {}
    for r in levels:
        albums.setdefault(int(r["type"]), []).append((int(r["type_lv"]), int(r["svg_id"])))
    for album, lv in albums.items():
        lv.sort()
        ids = [lv[len(lv) // 2][1], lv[-1][1], lv[0][1]]
        write(os.path.join(ASSETS, "Atlas", f"{album}.svg"), cover_svg(album, ids))
    print(f"{len(people)} heads, {len(os.listdir(os.path.join(ASSETS, 'Thumbnail')))} thumbnails, "
          f"{len(albums)} covers")


if __name__ == "__main__":
    main()
