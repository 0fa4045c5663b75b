#!/usr/bin/python3
"""Writes the level pictures that are drawn with picturekit (every picture of assets/SvgFiles
except the twelve written by hand), then checks them.

    make_pictures.py            write every picture
    make_pictures.py 10511 ...  write only these

Each function below is one picture, stacked bottom layer first (see picturekit.py). The
albums' pictures run from easy to hard.
"""

import os
import sys

from picturekit import *  # noqa: F401,F403

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.dirname(HERE)
PICTURES = {}


def picture(pid, subject):
    def wrap(fn):
        PICTURES[pid] = (subject, fn)
        return fn
    return wrap


def eyes(p, x1, x2, y, r=14, shine=True):
    for x in (x1, x2):
        p.dot(circle(x, y, r))
        if shine:
            p.dot(circle(x + r * 0.35, y - r * 0.35, r * 0.32), WHITE)


def cheeks(p, x1, x2, y, r=20):
    for x in (x1, x2):
        p.dot(ellipse(x, y, r, r * 0.65), BLUSH)


def shine(p, x, y, w=18, h=44, rot=20):
    p.dot(ellipse(x, y, w, h, rot), WHITE)


def sparkle(p, x, y, s=26, colour=AMBER):
    p.xline(curve([(x, y - s), (x + s * 0.15, y - s * 0.15), (x + s, y)]), colour, 8)
    p.xline(curve([(x + s, y), (x + s * 0.15, y + s * 0.15), (x, y + s)]), colour, 8)
    p.xline(curve([(x, y + s), (x - s * 0.15, y + s * 0.15), (x - s, y)]), colour, 8)
    p.xline(curve([(x - s, y), (x - s * 0.15, y - s * 0.15), (x, y - s)]), colour, 8)

# ================================================================ album 5: in the garden


@picture(10511, "a tulip with one leaf")
def tulip(p):
    p.add("stem", rect(522, 900, 36, 520, 18), GREEN)
    p.add("leaf", blob([(540, 1400), (470, 1250), (400, 1110), (470, 1150), (548, 1290)]), LEAF)
    p.add("bloom", poly([(380, 640), (460, 720), (540, 600), (620, 720), (700, 640), (690, 820), (640, 920),
                         (540, 960), (440, 920), (390, 820)], 16), RED)
    shine(p, 455, 800, 16, 40, 10)
    sparkle(p, 790, 620)


@picture(10512, "a spotted mushroom")
def mushroom(p):
    p.add("stem", poly([(450, 980), (630, 980), (660, 1320), (420, 1320)], 30), CREAM)
    p.add("cap", blob([(200, 1000), (280, 780), (540, 640), (800, 780), (880, 1000), (540, 1040)]), RED)
    for k, (x, y, r) in enumerate([(400, 860, 50), (560, 760, 44), (700, 900, 56)]):
        p.add(f"spot{k + 1}", circle(x, y, r), CREAM)
    eyes(p, 500, 580, 1130, 13)
    p.xline(curve([(515, 1190), (540, 1206), (565, 1190)]))
    p.add("grass", blob([(300, 1330), (540, 1290), (780, 1330), (780, 1380), (300, 1380)]), GREEN)


@picture(10513, "a smiling ladybird")
def ladybird(p):
    p.add("head", circle(540, 700, 130), NAVY)
    p.add("body", circle(540, 1000, 300), RED)
    p.add("wing-line", rect(534, 720, 12, 570, 6), NAVY)
    for k, (x, y, r) in enumerate([(400, 900, 50), (680, 900, 50), (380, 1100, 44), (700, 1100, 44), (470, 1230, 34),
                                   (610, 1230, 34)]):
        p.add(f"spot{k + 1}", circle(x, y, r), NAVY)
    p.line("antenna-l", curve([(490, 610), (450, 520), (400, 490)]))
    p.line("antenna-r", curve([(590, 610), (630, 520), (680, 490)]))
    p.dot(circle(400, 490, 20))
    p.dot(circle(680, 490, 20))
    eyes(p, 495, 585, 640, 16)
    cheeks(p, 440, 640, 640, 16)
    shine(p, 330, 900, 16, 50, 20)


@picture(10514, "a snail on a leaf")
def snail(p):
    p.add("leaf", blob([(160, 1300), (400, 1200), (760, 1210), (940, 1310), (760, 1400), (400, 1410)]), GREEN)
    p.add("body", poly([(240, 1230), (330, 1130), (380, 900), (470, 880), (470, 1150), (800, 1150), (880, 1240)],
                       40), SAND)
    p.add("shell", circle(630, 970, 220), ORANGE)
    p.add("shell-in", circle(630, 970, 140), AMBER)
    p.add("shell-core", circle(630, 970, 62), YELLOW)
    p.line("vein", curve([(200, 1305), (500, 1300), (900, 1310)]))
    p.line("stalk-l", curve([(390, 910), (360, 820), (330, 760)]))
    p.line("stalk-r", curve([(450, 900), (460, 810), (470, 750)]))
    p.dot(circle(330, 755, 24))
    p.dot(circle(470, 745, 24))
    p.xline(curve([(330, 1060), (360, 1080), (390, 1060)]))
    cheeks(p, 310, 420, 1040, 16)


@picture(10515, "an apple tree on a hill")
def apple_tree(p):
    p.add("hill", blob([(100, 1420), (320, 1280), (760, 1280), (980, 1420), (980, 1500), (100, 1500)]), LIME)
    p.add("trunk", poly([(480, 1380), (500, 1000), (580, 1000), (600, 1380)], 14), BROWN)
    p.add("branch", poly([(560, 1120), (700, 1020), (720, 1050), (590, 1160)], 10), BROWN)
    p.add("crown-l", circle(400, 860, 190), LEAF)
    p.add("crown-r", circle(690, 860, 190), LEAF)
    p.add("crown-top", circle(545, 700, 200), GREEN)
    for k, (x, y) in enumerate([(420, 780), (640, 700), (700, 930), (360, 960), (540, 880)]):
        p.add(f"apple{k + 1}", circle(x, y, 38), RED)
    p.add("hole", ellipse(545, 1180, 30, 44), DKBROWN)
    sparkle(p, 880, 560)


@picture(10516, "a butterfly with patterned wings")
def butterfly(p):
    p.add("wing-tl", blob([(520, 900), (400, 640), (220, 560), (150, 700), (240, 880), (420, 960)]), PURPLE)
    p.add("wing-tr", mirror(blob([(520, 900), (400, 640), (220, 560), (150, 700), (240, 880), (420, 960)])), PURPLE)
    p.add("wing-bl", blob([(520, 960), (380, 980), (250, 1090), (270, 1240), (400, 1260), (510, 1100)]), PINK)
    p.add("wing-br", mirror(blob([(520, 960), (380, 980), (250, 1090), (270, 1240), (400, 1260), (510, 1100)])), PINK)
    p.add("spot-tl", circle(300, 720, 60), YELLOW)
    p.add("spot-tr", circle(780, 720, 60), YELLOW)
    p.add("dot-tl", circle(420, 860, 30), SKY)
    p.add("dot-tr", circle(660, 860, 30), SKY)
    p.add("spot-bl", circle(360, 1150, 46), SKY)
    p.add("spot-br", circle(720, 1150, 46), SKY)
    p.add("body", rect(505, 780, 70, 470, 35), NAVY)
    p.add("head", circle(540, 740, 62), NAVY)
    p.line("antenna-l", curve([(515, 690), (480, 600), (430, 570)]))
    p.line("antenna-r", curve([(565, 690), (600, 600), (650, 570)]))
    p.dot(circle(430, 570, 18))
    p.dot(circle(650, 570, 18))
    eyes(p, 518, 562, 735, 10)
    sparkle(p, 860, 1320)
    sparkle(p, 200, 1330, 20)

# ================================================================ album 1: fruit


@picture(10111, "a pear with a leaf")
def pear(p):
    p.add("body", blob([(540, 600), (640, 700), (660, 880), (820, 1120), (760, 1330), (540, 1400), (320, 1330),
                        (260, 1120), (420, 880), (440, 700)]), LIME)
    p.add("stem", poly([(528, 620), (530, 470), (560, 470), (560, 620)], 10), BROWN)
    p.add("leaf", blob([(565, 530), (660, 450), (760, 470), (680, 560)]), GREEN)
    p.line("vein", curve([(585, 525), (660, 500), (735, 480)]))
    shine(p, 380, 1120, 20, 60, 15)
    sparkle(p, 240, 640)


@picture(10112, "a pair of cherries")
def cherries(p):
    p.add("leaf", blob([(560, 520), (680, 430), (800, 440), (720, 540)]), GREEN)
    p.line("vein", curve([(580, 515), (680, 480), (780, 445)]))
    p.add("cherry-l", circle(390, 1080, 170), RED)
    p.add("cherry-r", circle(700, 1130, 170), MAGENTA)
    p.line("stalk-l", curve([(400, 912), (450, 700), (560, 520)]))
    p.line("stalk-r", curve([(690, 962), (640, 720), (560, 520)]))
    shine(p, 310, 1030, 18, 44, 25)
    shine(p, 620, 1080, 18, 44, 25)
    sparkle(p, 860, 800)


@picture(10113, "a strawberry with seeds")
def strawberry(p):
    p.add("berry", blob([(540, 700), (760, 680), (840, 820), (760, 1100), (540, 1380), (320, 1100), (240, 820),
                         (320, 680)]), RED)
    p.add("leaves", poly([(330, 700), (420, 610), (480, 660), (540, 560), (600, 660), (660, 610), (750, 700),
                          (640, 760), (540, 720), (440, 760)], 14), GREEN)
    p.add("stem", rect(525, 470, 30, 120, 14), LEAF)
    p.line("smile", curve([(470, 1000), (540, 1050), (610, 1000)]))
    for k, (x, y) in enumerate([(420, 860), (540, 830), (660, 860), (380, 990), (500, 980), (620, 980), (720, 1000),
                                (460, 1110), (600, 1110), (540, 1240)]):
        p.dot(ellipse(x, y, 10, 16), CREAM)
    shine(p, 340, 850, 16, 40, 30)
    sparkle(p, 860, 560)


@picture(10114, "a slice of watermelon and a bite")
def watermelon(p):
    rind = pie(540, 800, 420, 0, 180)
    p.add("rind", rind, GREEN)
    p.add("pale", pie(540, 800, 370, 0, 180), LIME)
    p.add("flesh", pie(540, 800, 330, 0, 180), RED)
    for k, (x, y) in enumerate([(380, 880), (480, 940), (600, 940), (700, 880), (540, 1040), (420, 1010), (660, 1010)]):
        p.dot(ellipse(x, y, 11, 18), NAVY)
    p.add("small-rind", pie(540, 1470, 180, 180, 360), GREEN)
    p.add("small-flesh", pie(540, 1470, 145, 180, 360), PINK)
    p.line("cut", straight([(360, 1470), (720, 1470)]))
    sparkle(p, 860, 1350)


@picture(10115, "a pineapple with a crown of leaves")
def pineapple(p):
    p.add("leaf-l", poly([(520, 720), (380, 470), (470, 520), (540, 660)], 10), LEAF)
    p.add("leaf-r", poly([(560, 720), (700, 470), (610, 520), (540, 660)], 10), LEAF)
    p.add("leaf-m", poly([(480, 720), (540, 400), (600, 720)], 12), GREEN)
    body = ellipse(540, 1030, 250, 330)
    p.add("body", body, AMBER)
    p.add("crown-base", ellipse(540, 715, 130, 36), DKGREEN)
    for k in range(4):
        p.line(f"cross{k + 1}", straight([(180 + k * 170, 700), (560 + k * 170, 1400)]).intersection(body.buffer(-2)))
        p.line(f"hatch{k + 1}", straight([(900 - k * 170, 700), (520 - k * 170, 1400)]).intersection(body.buffer(-2)))
    shine(p, 370, 1000, 18, 60, 10)


@picture(10116, "a basket of fruit")
def fruit_basket(p):
    p.add("banana", poly([(300, 760), (340, 690), (540, 640), (760, 650), (830, 700), (780, 750), (540, 730)], 30), YELLOW)
    p.add("orange", circle(380, 880, 130), ORANGE)
    p.add("apple", circle(700, 890, 130), RED)
    p.add("grapes1", circle(540, 860, 70), PURPLE)
    p.add("grapes2", circle(480, 940, 70), PURPLE)
    p.add("grapes3", circle(600, 940, 70), LILAC)
    p.add("leaf", blob([(700, 760), (780, 690), (860, 700), (800, 770)]), GREEN)
    p.add("basket", poly([(200, 960), (880, 960), (800, 1330), (280, 1330)], 24), TAN)
    p.add("rim", rect(170, 930, 740, 80, 40), BROWN)
    p.add("stripe1", poly([(238, 1110), (842, 1110), (830, 1160), (250, 1160)], 0), SAND)
    p.add("label", rect(440, 1180, 200, 100, 30), CREAM)
    p.line("weave1", straight([(400, 1010), (420, 1330)]))
    p.line("weave2", straight([(680, 1010), (660, 1330)]))
    p.dot(star(540, 1230, 30, 13, 5), RED)
    shine(p, 650, 840, 14, 36, 30)
    sparkle(p, 930, 700)

# ================================================================ album 2: by the sea


@picture(10211, "a happy starfish")
def starfish(p):
    p.add("sand", blob([(160, 1330), (540, 1270), (920, 1330), (920, 1420), (160, 1420)]), SAND)
    p.add("star", star(540, 960, 360, 160, 5, -90, 40), ORANGE)
    p.add("belly", circle(540, 990, 110), AMBER)
    p.line("smile", curve([(490, 1020), (540, 1055), (590, 1020)]))
    eyes(p, 500, 580, 960, 14)
    cheeks(p, 455, 625, 1010, 16)
    for x, y in [(360, 900), (720, 900), (420, 1180), (660, 1180)]:
        p.dot(circle(x, y, 12), CREAM)
    p.xline(curve([(800, 560), (830, 520), (860, 560)]), SKY, 8)
    p.dot(circle(250, 1380, 16), SKY)


@picture(10212, "a crab waving its claws")
def crab(p):
    for side in (1, -1):
        f = (lambda s: s) if side == 1 else mirror
        nm = "l" if side == 1 else "r"
        p.add(f"leg1-{nm}", f(poly([(380, 1080), (230, 1120), (200, 1230), (240, 1230), (270, 1160), (400, 1140)], 12)), RED)
        p.add(f"leg2-{nm}", f(poly([(400, 1150), (300, 1230), (300, 1330), (340, 1330), (350, 1260), (430, 1200)], 12)), RED)
        p.add(f"arm-{nm}", f(poly([(400, 960), (300, 820), (330, 800), (430, 930)], 10)), RED)
        p.add(f"claw-{nm}", f(blob([(310, 830), (220, 760), (210, 640), (280, 600), (300, 690), (350, 700), (350, 620),
                                     (400, 680), (380, 790)])), CORAL)
    p.add("shell", ellipse(540, 1060, 250, 170), RED)
    p.add("belly", ellipse(540, 1150, 150, 60), CORAL)
    p.line("stalk-l", straight([(490, 900), (470, 800)]))
    p.line("stalk-r", straight([(590, 900), (610, 800)]))
    eyes(p, 470, 610, 790, 26)
    p.line("smile", curve([(490, 1040), (540, 1080), (590, 1040)]))
    cheeks(p, 410, 670, 1030, 20)


@picture(10213, "a friendly octopus")
def octopus(p):
    legs = [(-300, 1300), (-200, 1380), (-80, 1420), (80, 1420), (200, 1380), (300, 1300)]
    for k, (dx, y) in enumerate(legs):
        x = 540 + dx
        p.add(f"leg{k + 1}", blob([(540 + dx * 0.45 - 50, 1020), (540 + dx * 0.45 + 50, 1020), (x + 40, y - 120),
                                   (x + 70, y - 20), (x, y), (x - 40, y - 130)]), PURPLE if k % 2 else LILAC)
    p.add("head", blob([(540, 560), (760, 640), (820, 880), (740, 1080), (540, 1120), (340, 1080), (260, 880),
                        (320, 640)]), PURPLE)
    p.add("spot1", circle(420, 700, 40), LILAC)
    p.add("spot2", circle(650, 670, 30), LILAC)
    p.add("hat", poly([(430, 560), (470, 450), (610, 450), (650, 560)], 16), YELLOW)
    p.add("brim", rect(380, 540, 320, 50, 25), AMBER)
    eyes(p, 460, 620, 900, 30)
    p.line("smile", curve([(480, 990), (540, 1040), (600, 990)]))
    cheeks(p, 390, 690, 980, 24)
    for x, y, r in [(860, 520, 26), (900, 420, 16), (180, 640, 20)]:
        p.xline(arc(x, y, r, 0, 360), SKY, 8)


@picture(10214, "a lighthouse on the rocks")
def lighthouse(p):
    p.add("sky", rect(140, 500, 800, 900, 60), SKY)
    p.add("sun", circle(800, 640, 80), YELLOW)
    p.add("cloud", blob([(220, 700), (280, 630), (360, 640), (420, 610), (480, 660), (470, 720), (240, 730)]), CREAM)
    p.add("sea", poly([(140, 1180), (300, 1150), (460, 1185), (620, 1150), (780, 1185), (940, 1150), (940, 1400),
                       (140, 1400)], 0).intersection(rect(140, 500, 800, 900, 60)), BLUE)
    p.add("tower", poly([(470, 1220), (490, 760), (590, 760), (610, 1220)], 8), CREAM)
    for k, y in enumerate([800, 930, 1060]):
        p.add(f"stripe{k + 1}", poly([(480 - k * 6, y), (600 + k * 6, y), (600 + k * 7 + 3, y + 60),
                                      (480 - k * 7 - 3, y + 60)], 0), RED)
    p.add("lamp", rect(495, 670, 90, 90, 10), AMBER)
    p.add("roof", poly([(470, 680), (540, 590), (610, 680)], 10), RED)
    p.add("balcony", rect(460, 750, 160, 28, 10), NAVY)
    p.add("rocks", blob([(300, 1280), (380, 1200), (540, 1180), (700, 1200), (780, 1280), (700, 1320), (380, 1320)]), TAN)
    p.line("wave1", curve([(200, 1340), (240, 1320), (280, 1340)]))
    p.line("wave2", curve([(800, 1350), (840, 1330), (880, 1350)]))
    p.xline(curve([(640, 560), (680, 545), (720, 560)]), NAVY, 8)
    p.xline(curve([(300, 870), (330, 855), (360, 870)]), NAVY, 8)

# ================================================================ album 3: home sweet home


@picture(10311, "a mug of cocoa")
def mug(p):
    p.add("handle", blob([(700, 950), (820, 940), (860, 1060), (800, 1180), (700, 1180), (700, 1120), (780, 1100),
                          (790, 1040), (740, 1000), (700, 1010)]), BLUE)
    p.add("cup", rect(300, 880, 420, 440, 50), SKY)
    p.add("cocoa", ellipse(510, 900, 190, 40), BROWN)
    p.add("heart", poly([(510, 1180), (420, 1090), (420, 1040), (460, 1010), (510, 1050), (560, 1010), (600, 1040),
                         (600, 1090)], 20), PINK)
    for k, x in enumerate((440, 530, 620)):
        p.xline(curve([(x, 830), (x + 25, 780), (x - 10, 740), (x + 15, 690)]), "#b8a1c8", 10)


@picture(10312, "a table lamp")
def lamp(p):
    p.add("base", rect(380, 1280, 320, 70, 30), NAVY)
    p.add("pole", rect(522, 960, 36, 340, 14), AMBER)
    p.add("shade", poly([(380, 980), (440, 640), (640, 640), (700, 980)], 20), YELLOW)
    p.add("band", poly([(392, 900), (688, 900), (700, 980), (380, 980)], 0).intersection(
        poly([(380, 980), (440, 640), (640, 640), (700, 980)], 20)), ORANGE)
    p.add("knob", circle(540, 1315, 24), RED)
    sparkle(p, 300, 700)
    sparkle(p, 790, 760, 20)


@picture(10313, "a teapot with a flower")
def teapot(p):
    p.add("spout", poly([(300, 1100), (190, 900), (230, 880), (380, 1020)], 16), TEAL)
    p.add("handle", blob([(740, 920), (870, 930), (900, 1060), (830, 1180), (760, 1180), (760, 1120), (830, 1080),
                          (820, 1000), (760, 990)]), TEAL)
    p.add("pot", blob([(540, 820), (740, 880), (800, 1080), (720, 1260), (540, 1290), (360, 1260), (280, 1080),
                       (340, 880)]), MINT)
    p.add("lid", poly([(400, 860), (430, 780), (650, 780), (680, 860)], 20), TEAL)
    p.add("knob", circle(540, 760, 40), PINK)
    p.add("petals", star(540, 1080, 90, 55, 5, -90, 20), PINK)
    p.add("centre", circle(540, 1080, 32), YELLOW)
    p.line("rim", curve([(330, 1200), (540, 1240), (750, 1200)]))
    shine(p, 380, 1000, 18, 50, 25)
    p.xline(curve([(200, 820), (215, 780), (195, 740)]), "#b8a1c8", 10)


@picture(10314, "a comfy armchair")
def armchair(p):
    p.add("back", rect(320, 640, 440, 480, 90), RED)
    p.add("cushion", rect(330, 1000, 420, 140, 40), CORAL)
    p.add("arm-l", rect(230, 900, 140, 330, 60), RED)
    p.add("arm-r", rect(710, 900, 140, 330, 60), RED)
    p.add("seat", rect(330, 1120, 420, 110, 30), MAGENTA)
    p.add("leg-l", rect(260, 1220, 60, 110, 16), BROWN)
    p.add("leg-r", rect(760, 1220, 60, 110, 16), BROWN)
    p.add("pillow", poly([(440, 760), (640, 740), (660, 940), (430, 960)], 40), YELLOW)
    p.add("button", circle(545, 850, 24), AMBER)
    p.line("seam", straight([(540, 1130), (540, 1220)]))
    sparkle(p, 860, 640)


@picture(10315, "a bookshelf with books and a plant")
def bookshelf(p):
    p.add("case", rect(220, 560, 640, 840, 24), BROWN)
    p.add("inside", rect(260, 600, 560, 760, 10), TAN)
    p.add("shelf", rect(260, 960, 560, 36, 0), BROWN)
    colours = [RED, BLUE, YELLOW, GREEN, PURPLE]
    xs = [(280, 70, 300), (360, 60, 260), (430, 80, 320)]
    for k, (x, w, h) in enumerate(xs):
        p.add(f"book{k + 1}", rect(x, 960 - h, w, h, 8), colours[k])
    p.add("book4", poly([(530, 960), (600, 700), (660, 716), (600, 960)], 8), colours[3])
    p.add("pot", poly([(650, 960), (640, 880), (780, 880), (770, 960)], 10), ORANGE)
    p.add("plant", blob([(710, 880), (640, 800), (660, 720), (710, 680), (760, 720), (780, 800)]), GREEN)
    for k, (x, w, h) in enumerate([(290, 90, 280), (390, 70, 320)]):
        p.add(f"book{k + 5}", rect(x, 1360 - h, w, h, 8), colours[(k + 4) % 5])
    p.add("box", rect(600, 1200, 190, 160, 16), PINK)
    p.line("label", straight([(305, 800), (335, 800)]))
    sparkle(p, 930, 520)

# ================================================================ album 4: sweet shop


@picture(10411, "a swirly lollipop")
def lollipop(p):
    p.add("stick", rect(525, 950, 30, 460, 14), CREAM)
    p.add("candy", circle(540, 800, 240), PINK)
    p.add("ring", circle(540, 800, 150), MAGENTA)
    p.add("middle", circle(540, 800, 70), ROSE)
    p.add("bow", poly([(430, 1000), (540, 1025), (650, 1000), (650, 1120), (540, 1085), (430, 1120)], 14), LILAC)
    shine(p, 410, 700, 20, 50, 30)
    sparkle(p, 830, 560)


@picture(10412, "an ice cream cone")
def ice_cream(p):
    p.add("cone", poly([(360, 960), (720, 960), (540, 1460)], 24), TAN)
    p.add("scoop1", blob([(340, 960), (360, 820), (540, 760), (720, 820), (740, 960), (640, 1000), (540, 970),
                          (440, 1000)]), MINT)
    p.add("scoop2", circle(540, 700, 150), PINK)
    p.add("cherry", circle(560, 530, 50), RED)
    p.line("wafer1", straight([(430, 1060), (620, 1230)]))
    p.line("wafer2", straight([(650, 1060), (470, 1230)]))
    p.line("stalk", curve([(570, 482), (590, 430), (630, 400)]))
    shine(p, 460, 660, 14, 36, 25)


@picture(10413, "a frosted doughnut")
def doughnut(p):
    ring = circle(540, 960, 330)
    p.add("dough", ring, SAND)
    p.add("icing", blob([(540, 680), (700, 700), (820, 830), (830, 990), (760, 1100), (700, 1060), (640, 1160),
                         (540, 1190), (440, 1140), (380, 1070), (300, 1080), (250, 960), (300, 780), (400, 700)]), PINK)
    p.add("hole", circle(540, 960, 100), SKY)
    p.add("sugar", ellipse(540, 1030, 50, 20), CREAM)
    for k, (x, y, a) in enumerate([(400, 820, 30), (620, 760, -20), (720, 900, 60), (380, 980, -40), (650, 1080, 10),
                                   (470, 1120, 70), (520, 760, 80)]):
        p.dot(turn(rect(x - 22, y - 7, 44, 14, 7), a, (x, y)), [YELLOW, SKY, GREEN, LILAC][k % 4])
    shine(p, 330, 900, 16, 44, 15)


@picture(10414, "an ice cream sundae in a glass")
def sundae(p):
    p.add("foot", rect(420, 1330, 240, 50, 24), SKY)
    p.add("stem", rect(515, 1180, 50, 170, 10), SKY)
    p.add("glass", poly([(320, 900), (760, 900), (680, 1190), (400, 1190)], 30), BLUE)
    p.add("scoop-l", circle(430, 880, 110), YELLOW)
    p.add("scoop-r", circle(650, 880, 110), PINK)
    p.add("scoop-top", circle(540, 770, 120), BROWN)
    p.add("cream", blob([(420, 690), (480, 620), (540, 600), (600, 620), (660, 690), (540, 720)]), CREAM)
    p.add("cherry", circle(540, 560, 46), RED)
    p.add("wafer", poly([(700, 760), (790, 560), (830, 580), (750, 790)], 8), TAN)
    p.add("stripe", rect(322, 1000, 436, 50, 0).intersection(poly([(320, 900), (760, 900), (680, 1190), (400, 1190)], 30)), SKY)
    p.line("stalk", curve([(555, 515), (575, 470), (610, 450)]))
    shine(p, 380, 960, 12, 40, 10)


@picture(10415, "a birthday cake with candles")
def birthday_cake(p):
    p.add("plate", ellipse(540, 1370, 380, 50), SKY)
    p.add("bottom", rect(220, 1100, 640, 270, 30), PINK)
    p.add("drip1", blob([(220, 1090), (860, 1090), (860, 1160), (760, 1190), (640, 1150), (540, 1200), (420, 1150),
                         (300, 1190), (220, 1160)]), CREAM)
    p.add("top", rect(320, 880, 440, 220, 30), LILAC)
    p.add("drip2", blob([(320, 870), (760, 870), (760, 930), (660, 960), (540, 920), (420, 960), (320, 930)]), CREAM)
    for k, x in enumerate((420, 540, 660)):
        p.add(f"candle{k + 1}", rect(x - 20, 700, 40, 190, 10), [SKY, YELLOW, MINT][k])
        p.add(f"flame{k + 1}", blob([(x, 600), (x + 24, 650), (x, 690), (x - 24, 650)]), ORANGE)
    for k, x in enumerate((320, 540, 760)):
        p.add(f"berry{k + 1}", circle(x, 1260, 36), RED)
    sparkle(p, 220, 760)
    sparkle(p, 880, 700, 20)

# ================================================================ album 6: on the move


def wheel(p, name, x, y, r=70):
    p.add(name, circle(x, y, r), NAVY)
    p.add(name + "-hub", circle(x, y, r * 0.42), SKY)


@picture(10611, "a hot-air balloon")
def balloon(p):
    p.add("envelope", blob([(540, 480), (760, 560), (820, 780), (700, 1000), (600, 1080), (480, 1080), (380, 1000),
                            (260, 780), (320, 560)]), RED)
    p.add("band", blob([(330, 760), (540, 730), (750, 760), (720, 880), (540, 860), (360, 880)]), YELLOW)
    p.add("basket", rect(470, 1180, 140, 110, 20), TAN)
    p.line("rope-l", straight([(490, 1076), (485, 1180)]))
    p.line("rope-r", straight([(590, 1076), (595, 1180)]))
    p.xline(curve([(200, 1300), (240, 1270), (300, 1280), (330, 1300)]), SKY, 10)
    p.xline(curve([(780, 1200), (820, 1170), (880, 1180), (910, 1200)]), SKY, 10)
    sparkle(p, 840, 480)


@picture(10612, "a little red car")
def car(p):
    p.add("roof", poly([(360, 900), (440, 760), (700, 760), (780, 900)], 30), RED)
    p.add("window-l", poly([(410, 890), (460, 800), (560, 800), (560, 890)], 14), SKY)
    p.add("window-r", poly([(590, 890), (590, 800), (680, 800), (730, 890)], 14), SKY)
    p.add("body", rect(220, 880, 640, 200, 60), RED)
    p.add("light", rect(810, 920, 50, 50, 20), YELLOW)
    wheel(p, "wheel-l", 380, 1080)
    wheel(p, "wheel-r", 700, 1080)
    p.line("door", straight([(570, 900), (570, 1040)]))
    p.dot(rect(490, 940, 50, 14, 7))
    p.xline(curve([(140, 1000), (180, 990)]), SKY, 10)
    p.xline(curve([(120, 1050), (170, 1045)]), SKY, 10)


@picture(10613, "a rocket flying to the stars")
def rocket(p):
    p.add("flame", blob([(480, 1250), (600, 1250), (620, 1360), (540, 1480), (460, 1360)]), ORANGE)
    p.add("flame-in", blob([(505, 1250), (575, 1250), (585, 1330), (540, 1410), (495, 1330)]), YELLOW)
    p.add("fin-l", poly([(420, 1030), (320, 1200), (330, 1280), (440, 1230)], 16), BLUE)
    p.add("fin-r", mirror(poly([(420, 1030), (320, 1200), (330, 1280), (440, 1230)], 16)), BLUE)
    p.add("body", blob([(540, 540), (650, 700), (680, 950), (650, 1260), (430, 1260), (400, 950), (430, 700)]), CREAM)
    p.add("nose", blob([(540, 540), (625, 650), (540, 660), (455, 650)]).union(
        poly([(455, 650), (625, 650), (640, 690), (440, 690)], 0)), RED)
    p.add("window", circle(540, 880, 80), SKY)
    p.add("fin-m", rect(520, 1130, 40, 150, 20), BLUE)
    for x, y in [(250, 600), (820, 700), (300, 900), (860, 1050)]:
        p.dot(star(x, y, 26, 11), AMBER)
    shine(p, 510, 850, 14, 30, 30)


@picture(10614, "a yellow school bus")
def bus(p):
    p.add("body", rect(160, 700, 760, 420, 50), YELLOW)
    p.add("stripe", rect(160, 990, 760, 40, 0).intersection(rect(160, 700, 760, 420, 50)), ORANGE)
    for k in range(3):
        p.add(f"window{k + 1}", rect(200 + k * 170, 760, 140, 150, 18), SKY)
    p.add("door", rect(720, 760, 150, 300, 18), SKY)
    p.add("bumper", rect(140, 1100, 800, 50, 25), NAVY)
    wheel(p, "wheel-l", 330, 1150, 75)
    wheel(p, "wheel-r", 750, 1150, 75)
    p.line("door-split", straight([(795, 770), (795, 1050)]))
    for k in range(3):
        p.dot(circle(250 + k * 170, 835, 36), SKIN)
        p.dot(circle(238 + k * 170, 828, 5))
        p.dot(circle(262 + k * 170, 828, 5))


@picture(10615, "an aeroplane above the clouds")
def plane(p):
    p.add("cloud-l", blob([(140, 1300), (200, 1220), (290, 1230), (350, 1180), (440, 1230), (460, 1310), (140, 1330)]), CREAM)
    p.add("cloud-r", blob([(640, 1340), (700, 1260), (790, 1270), (850, 1220), (930, 1270), (940, 1350), (640, 1370)]), CREAM)
    p.add("wing-back", poly([(600, 860), (720, 640), (780, 640), (720, 880)], 16), BLUE)
    p.add("tail", poly([(190, 900), (150, 700), (220, 700), (320, 880)], 16), RED)
    p.add("body", blob([(180, 900), (500, 860), (860, 880), (940, 950), (860, 1010), (500, 1020), (200, 990)]), SKY)
    p.add("cockpit", blob([(840, 885), (905, 920), (880, 945), (830, 930)]), NAVY)
    for k in range(4):
        p.add(f"window{k + 1}", circle(420 + k * 90, 930, 24), CREAM)
    p.add("wing", poly([(480, 960), (620, 960), (560, 1180), (480, 1180)], 16), BLUE)
    p.add("stripe", rect(180, 975, 760, 18, 0).intersection(
        blob([(180, 900), (500, 860), (860, 880), (940, 950), (860, 1010), (500, 1020), (200, 990)])), RED)
    sparkle(p, 260, 560)


@picture(10616, "a steam train with one carriage")
def train(p):
    p.add("rail", rect(120, 1200, 840, 30, 10), BROWN)
    p.add("smoke1", circle(760, 560, 50), LILAC)
    p.dot(circle(840, 490, 36), LILAC)
    p.add("chimney", poly([(730, 740), (720, 640), (800, 640), (790, 740)], 10), NAVY)
    p.add("cab", rect(480, 660, 190, 330, 20), RED)
    p.add("cab-window", rect(520, 710, 110, 100, 16), SKY)
    p.add("boiler", rect(660, 760, 260, 230, 40), GREEN)
    p.add("carriage", rect(130, 760, 320, 250, 24), BLUE)
    p.add("c-window1", rect(160, 800, 110, 90, 14), CREAM)
    p.add("c-window2", rect(310, 800, 110, 90, 14), CREAM)
    p.add("chassis", rect(120, 980, 830, 80, 20), NAVY)
    p.add("light", circle(920, 820, 30), YELLOW)
    for k, x in enumerate((210, 370, 580, 820)):
        p.add(f"wheel{k + 1}", circle(x, 1120, 70 if k < 3 else 80), RED if k >= 2 else BLUE)
    for k, x in enumerate((210, 370, 580, 820)):
        p.dot(circle(x, 1120, 22), AMBER)

# ================================================================ album 10: animal friends


@picture(11011, "a fluffy chick")
def chick(p):
    p.add("feet", poly([(450, 1320), (630, 1320), (600, 1360), (480, 1360)], 10), ORANGE)
    p.add("body", blob([(540, 620), (740, 760), (780, 1020), (700, 1260), (540, 1330), (380, 1260), (300, 1020),
                        (340, 760)]), YELLOW)
    p.add("wing", blob([(330, 980), (240, 1060), (270, 1140), (380, 1120)]), AMBER)
    p.add("beak", poly([(500, 900), (580, 900), (540, 960)], 10), ORANGE)
    eyes(p, 470, 610, 840, 20)
    cheeks(p, 420, 660, 920, 22)
    p.xline(curve([(530, 630), (510, 570), (540, 540)]))
    p.xline(curve([(550, 630), (580, 580), (610, 580)]))


@picture(11012, "a pink piglet")
def piglet(p):
    p.add("ear-l", poly([(330, 760), (310, 560), (470, 680)], 24), MAGENTA)
    p.add("ear-r", mirror(poly([(330, 760), (310, 560), (470, 680)], 24)), MAGENTA)
    p.add("head", ellipse(540, 940, 300, 260), PINK)
    p.add("snout", ellipse(540, 1010, 110, 80), ROSE)
    p.dot(ellipse(505, 1010, 18, 28), MAGENTA)
    p.dot(ellipse(575, 1010, 18, 28), MAGENTA)
    eyes(p, 430, 650, 880, 20)
    cheeks(p, 380, 700, 990, 28)
    p.line("smile", curve([(480, 1120), (540, 1150), (600, 1120)]))
    p.dot(star(740, 650, 60, 30, 5, -90, 14), YELLOW)
    p.dot(circle(740, 700, 18), ORANGE)


@picture(11013, "a sleepy cat")
def cat(p):
    p.add("tail", poly([(700, 1280), (860, 1200), (900, 1000), (950, 1010), (920, 1240), (740, 1340)], 30), ORANGE)
    p.add("body", blob([(540, 940), (720, 1040), (760, 1250), (680, 1350), (400, 1350), (320, 1250), (360, 1040)]), ORANGE)
    p.add("belly", ellipse(540, 1230, 110, 110), CREAM)
    p.add("ear-l", poly([(340, 760), (350, 560), (480, 660)], 20), ORANGE)
    p.add("ear-r", mirror(poly([(340, 760), (350, 560), (480, 660)], 20)), ORANGE)
    p.add("ear-in-l", poly([(370, 710), (375, 610), (440, 665)], 10), PINK)
    p.add("ear-in-r", mirror(poly([(370, 710), (375, 610), (440, 665)], 10)), PINK)
    p.add("head", ellipse(540, 820, 240, 190), ORANGE)
    p.add("patch", ellipse(540, 700, 70, 50), AMBER)
    p.line("eye-l", curve([(420, 810), (455, 835), (490, 810)]))
    p.line("eye-r", curve([(590, 810), (625, 835), (660, 810)]))
    p.dot(poly([(515, 870), (565, 870), (540, 900)], 6), PINK)
    p.xline(curve([(540, 900), (510, 930), (480, 915)]))
    p.xline(curve([(540, 900), (570, 930), (600, 915)]))
    for y in (880, 920):
        p.xline(straight([(360, y), (270, y - 10)]))
        p.xline(straight([(720, y), (810, y - 10)]))
    cheeks(p, 410, 670, 880, 22)


@picture(11014, "a wise owl on a branch")
def owl(p):
    p.add("branch", rect(160, 1290, 760, 60, 30), BROWN)
    p.add("leaf", blob([(820, 1300), (880, 1220), (960, 1220), (910, 1300)]), GREEN)
    p.add("body", blob([(540, 620), (760, 720), (800, 1000), (720, 1250), (540, 1310), (360, 1250), (280, 1000),
                        (320, 720)]), BROWN)
    p.add("tuft-l", poly([(330, 740), (300, 600), (450, 680)], 16), BROWN)
    p.add("tuft-r", mirror(poly([(330, 740), (300, 600), (450, 680)], 16)), BROWN)
    p.add("belly", ellipse(540, 1090, 170, 180), SAND)
    p.add("wing-l", blob([(300, 930), (250, 1080), (300, 1200), (360, 1100)]), DKBROWN)
    p.add("wing-r", mirror(blob([(300, 930), (250, 1080), (300, 1200), (360, 1100)])), DKBROWN)
    p.add("eye-l", circle(450, 860, 80), CREAM)
    p.add("eye-r", circle(630, 860, 80), CREAM)
    p.add("beak", poly([(510, 930), (570, 930), (540, 990)], 8), ORANGE)
    p.add("foot-l", rect(470, 1280, 50, 40, 14), ORANGE)
    p.add("foot-r", rect(560, 1280, 50, 40, 14), ORANGE)
    eyes(p, 460, 620, 870, 28)
    for x, y in [(490, 1050), (590, 1050), (540, 1120), (480, 1180), (600, 1180)]:
        p.xline(curve([(x - 20, y), (x, y + 16), (x + 20, y)]))


@picture(11015, "a bunny with a carrot")
def bunny(p):
    p.add("ear-l", blob([(460, 720), (410, 520), (430, 380), (480, 360), (510, 520), (510, 720)]), LILAC)
    p.add("ear-r", blob([(570, 720), (570, 520), (600, 360), (650, 380), (670, 520), (620, 720)]), LILAC)
    p.add("ear-in-l", blob([(465, 680), (440, 520), (455, 420), (480, 420), (490, 520), (495, 680)]), PINK)
    p.add("ear-in-r", blob([(585, 680), (590, 520), (600, 420), (625, 420), (640, 520), (615, 680)]), PINK)
    p.add("body", blob([(540, 960), (720, 1060), (760, 1260), (660, 1360), (420, 1360), (320, 1260), (360, 1060)]), LILAC)
    p.add("belly", ellipse(540, 1240, 120, 100), CREAM)
    p.add("head", ellipse(540, 840, 210, 170), LILAC)
    p.add("carrot", poly([(640, 1100), (760, 1120), (620, 1330)], 20), ORANGE)
    p.add("carrot-top", blob([(690, 1110), (720, 1030), (770, 1000), (790, 1060), (760, 1120)]), GREEN)
    p.add("paw", circle(640, 1160, 44), LILAC)
    p.add("foot-l", ellipse(430, 1360, 80, 40), LILAC)
    p.add("foot-r", ellipse(650, 1360, 80, 40), LILAC)
    eyes(p, 470, 610, 820, 18)
    cheeks(p, 420, 660, 880, 22)
    p.dot(ellipse(540, 870, 18, 12), PINK)
    p.xline(curve([(540, 880), (515, 905), (495, 895)]))
    p.xline(curve([(540, 880), (565, 905), (585, 895)]))
    p.xline(straight([(660, 1200), (690, 1190)]))


@picture(11016, "an elephant with a balloon")
def elephant(p):
    p.add("balloon", circle(820, 560, 110), RED)
    p.line("string", curve([(820, 670), (800, 800), (760, 920)]))
    p.add("leg-bl", rect(330, 1150, 110, 200, 30), SKY)
    p.add("leg-br", rect(640, 1150, 110, 200, 30), SKY)
    p.add("body", ellipse(540, 1080, 300, 200), SKY)
    p.add("leg-fl", rect(420, 1170, 110, 200, 30), BLUE)
    p.add("leg-fr", rect(560, 1170, 110, 200, 30), BLUE)
    p.add("ear-l", blob([(360, 780), (230, 740), (180, 900), (260, 1040), (380, 1000)]), BLUE)
    p.add("ear-in-l", blob([(340, 820), (250, 800), (220, 900), (270, 990), (350, 960)]), PINK)
    p.add("ear-r", mirror(blob([(360, 780), (230, 740), (180, 900), (260, 1040), (380, 1000)])), BLUE)
    p.add("ear-in-r", mirror(blob([(340, 820), (250, 800), (220, 900), (270, 990), (350, 960)])), PINK)
    p.add("head", ellipse(540, 880, 190, 170), SKY)
    p.add("trunk", poly([(500, 960), (580, 960), (600, 1120), (700, 1110), (710, 1170), (560, 1190)], 30), SKY)
    p.add("hat", poly([(470, 730), (540, 560), (610, 730)], 14), YELLOW)
    p.add("pompom", circle(540, 565, 30), PINK)
    eyes(p, 480, 600, 860, 16)
    cheeks(p, 440, 640, 930, 20)
    for x in (460, 600):
        p.xline(straight([(x - 20, 1360), (x - 20, 1340)]))

# ================================================================ album 8: toy box


@picture(10811, "a beach ball")
def beach_ball(p):
    ball = circle(540, 960, 320)
    p.add("ball", ball, CREAM)
    p.add("red", pie(540, 960, 330, -150, -90).intersection(ball), RED)
    p.add("blue", pie(540, 960, 330, -30, 30).intersection(ball), BLUE)
    p.add("yellow", pie(540, 960, 330, 90, 150).intersection(ball), YELLOW)
    p.add("cap", circle(540, 960, 60), GREEN)
    shine(p, 360, 820, 22, 60, 40)


@picture(10812, "a kite in the wind")
def kite(p):
    p.add("kite", poly([(540, 420), (780, 720), (540, 1080), (300, 720)], 14), RED)
    p.add("top-r", poly([(540, 420), (780, 720), (540, 720)], 0).intersection(poly([(540, 420), (780, 720), (540, 1080), (300, 720)], 14)), YELLOW)
    p.add("bottom-l", poly([(300, 720), (540, 720), (540, 1080)], 0).intersection(poly([(540, 420), (780, 720), (540, 1080), (300, 720)], 14)), YELLOW)
    p.line("tail", curve([(540, 1080), (500, 1200), (580, 1300), (520, 1420)]))
    for k, (x, y) in enumerate([(505, 1190), (575, 1300)]):
        p.add(f"bow{k + 1}", poly([(x - 70, y - 45), (x, y - 10), (x + 70, y - 45), (x + 70, y + 45), (x, y + 10), (x - 70, y + 45)], 12), BLUE if k else GREEN)
    sparkle(p, 840, 520)
    p.xline(curve([(170, 560), (220, 540), (280, 560)]), SKY, 10)


@picture(10813, "a spinning top")
def spinning_top(p):
    p.add("handle", rect(515, 520, 50, 160, 20), RED)
    p.add("top", blob([(540, 660), (770, 720), (860, 900), (760, 1100), (580, 1300), (540, 1360), (500, 1300),
                       (320, 1100), (220, 900), (310, 720)]), SKY)
    body = blob([(540, 660), (770, 720), (860, 900), (760, 1100), (580, 1300), (540, 1360), (500, 1300),
                 (320, 1100), (220, 900), (310, 720)])
    p.add("band", rect(200, 860, 680, 90, 0).intersection(body), YELLOW)
    p.add("band2", rect(200, 1030, 680, 60, 0).intersection(body), PINK)
    p.add("tip", poly([(510, 1320), (570, 1320), (540, 1400)], 6), NAVY)
    for x in (360, 540, 720):
        p.dot(star(x, 905, 26, 11), RED)
    p.xline(curve([(200, 1340), (300, 1380), (420, 1390)]), SKY, 10)
    p.xline(curve([(880, 1340), (780, 1380), (660, 1390)]), SKY, 10)


@picture(10814, "a toy drum with sticks")
def drum(p):
    p.add("stick-l", turn(rect(300, 420, 30, 380, 15), -30, (315, 610)), TAN)
    p.add("stick-r", turn(rect(750, 420, 30, 380, 15), 30, (765, 610)), TAN)
    p.add("ball-l", circle(220, 450, 40), RED)
    p.add("ball-r", circle(860, 450, 40), RED)
    p.add("shell", rect(260, 820, 560, 420, 40), RED)
    p.add("zig", poly([(260, 960), (353, 1080), (446, 960), (540, 1080), (633, 960), (726, 1080), (820, 960),
                       (820, 1020), (726, 1140), (633, 1020), (540, 1140), (446, 1020), (353, 1140), (260, 1020)], 0), YELLOW)
    p.add("rim-top", rect(240, 800, 600, 60, 30), BLUE)
    p.add("rim-bottom", rect(240, 1210, 600, 60, 30), BLUE)
    p.add("skin", ellipse(540, 790, 290, 60), CREAM)
    sparkle(p, 900, 900)


@picture(10815, "a friendly robot")
def robot(p):
    p.add("antenna", rect(528, 500, 24, 120, 12), NAVY)
    p.add("bulb", circle(540, 490, 36), RED)
    p.add("arm-l", rect(220, 960, 90, 260, 40), BLUE)
    p.add("arm-r", rect(770, 960, 90, 260, 40), BLUE)
    p.add("hand-l", circle(265, 1250, 50), AMBER)
    p.add("hand-r", circle(815, 1250, 50), AMBER)
    p.add("leg-l", rect(400, 1270, 100, 130, 20), NAVY)
    p.add("leg-r", rect(580, 1270, 100, 130, 20), NAVY)
    p.add("body", rect(300, 920, 480, 380, 40), SKY)
    p.add("panel", rect(400, 1000, 280, 180, 24), CREAM)
    p.add("button1", circle(470, 1090, 34), RED)
    p.add("button2", circle(610, 1090, 34), GREEN)
    p.add("head", rect(360, 600, 360, 290, 50), SKY)
    p.add("eye-l", circle(470, 730, 50), YELLOW)
    p.add("eye-r", circle(610, 730, 50), YELLOW)
    p.line("mouth", curve([(470, 820), (540, 850), (610, 820)]))
    p.dot(circle(470, 730, 20))
    p.dot(circle(610, 730, 20))


@picture(10816, "a castle of toy blocks")
def castle(p):
    p.add("ground", rect(140, 1330, 800, 60, 30), GREEN)
    p.add("tower-l", rect(220, 760, 180, 580, 10), BLUE)
    p.add("tower-r", rect(680, 760, 180, 580, 10), BLUE)
    p.add("roof-l", poly([(200, 770), (310, 580), (420, 770)], 12), RED)
    p.add("roof-r", poly([(660, 770), (770, 580), (880, 770)], 12), RED)
    p.add("wall", rect(390, 900, 300, 440, 10), YELLOW)
    for k in range(3):
        p.add(f"merlon{k + 1}", rect(400 + k * 110, 840, 70, 70, 10), YELLOW)
    p.add("door", poly([(470, 1340), (470, 1180), (540, 1110), (610, 1180), (610, 1340)], 20), BROWN)
    p.add("window-l", rect(280, 880, 60, 90, 24), CREAM)
    p.add("window-r", rect(740, 880, 60, 90, 24), CREAM)
    p.add("flag", poly([(770, 500), (860, 530), (770, 560)], 6), PINK)
    p.line("pole", straight([(770, 590), (770, 495)]))
    p.add("star", star(540, 1000, 50, 22), RED)
    p.add("block-a", rect(230, 1180, 70, 70, 10), ORANGE)
    p.dot(circle(590, 1240, 12), AMBER)

# ================================================================ main


def main(argv):
    wanted = [int(a) for a in argv[1:]] or sorted(PICTURES)
    ok = True
    for pid in wanted:
        subject, fn = PICTURES[pid]
        pic = Picture(pid, subject)
        path = os.path.join(OUT, f"{pid}.svg")
        try:
            fn(pic)
            pic.write(path)
        except PictureError as e:
            print(f"PROBLEM: {e}")
            ok = False
            continue
        ok = fillpaths.check(path) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
