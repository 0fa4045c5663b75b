#!/usr/bin/env python3
"""Cuts the seven character pictures into rig SVGs (one top-level group per part) and writes
the animations of each kind of character. Run it, then build the skeleton files:

    python3 assets/SpineAnis/src/make_rigs.py
    for id in 10106 10701 10702 10703 10704 10705 10706; do
      build/tools/skeleton-build/skeleton-build assets/SpineAnis/src/$id.svg assets/SpineAnis/$id.json \
        --animations assets/SpineAnis/src/$id.anim.json
    done

A region of the picture becomes a paint slot named like its id ("tank-lid" -> "tank_lid"); its
outline ("line-tank-lid") and the details listed for its part follow it. Parts that the picture
draws as one piece but a character needs to move (sleeves, legs, ears, a neck, a bowl's rim)
are added here as new shapes, painted with the colour of the region they continue."""
import json, math, os, re, sys

HERE = os.path.dirname(os.path.abspath(__file__))
PICTURES = os.path.join(HERE, '..', '..', 'SvgFiles')
INK = '#2d2433'


def capsule(x0, y0, x1, y1, w0, w1, round_start=True):
    """A limb from (x0, y0) to (x1, y1), w0 wide at the start and w1 at the end, round ends
    (the start cut straight across without `round_start`)."""
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy)
    nx, ny = -dy / n, dx / n
    a = (x0 + nx * w0 / 2, y0 + ny * w0 / 2)
    b = (x1 + nx * w1 / 2, y1 + ny * w1 / 2)
    c = (x1 - nx * w1 / 2, y1 - ny * w1 / 2)
    d = (x0 - nx * w0 / 2, y0 - ny * w0 / 2)
    f = lambda p: '%.1f %.1f' % p
    if not round_start:
        return 'M%s L%s A%.1f %.1f 0 0 0 %s L%s Z' % (f(a), f(b), w1 / 2, w1 / 2, f(c), f(d))
    return 'M%s L%s A%.1f %.1f 0 0 0 %s L%s A%.1f %.1f 0 0 0 %s Z' % (
        f(a), f(b), w1 / 2, w1 / 2, f(c), f(d), w0 / 2, w0 / 2, f(a))


def ellipse(cx, cy, rx, ry):
    return 'M%.1f %.1f A%.1f %.1f 0 1 1 %.1f %.1f A%.1f %.1f 0 1 1 %.1f %.1fZ' % (
        cx - rx, cy, rx, ry, cx + rx, cy, rx, ry, cx - rx, cy)


def burst(cx, cy, outer, inner, points=12):
    """A starburst: the flash of a camera head."""
    d = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.pi * i / points
        d.append('%s%.1f %.1f' % ('M' if i == 0 else 'L', cx + r * math.cos(a), cy + r * math.sin(a)))
    return ' '.join(d) + 'Z'


def read_picture(svg_id):
    text = open(os.path.join(PICTURES, '%s.svg' % svg_id)).read()
    shapes, group = {}, None
    for m in re.finditer(r'<g id="(\w+)">|(<path [^>]*/>)', text):
        if m.group(1):
            group = m.group(1)
            continue
        if group == 'ts':
            continue
        element = m.group(2)
        shapes[re.search(r'id="([^"]+)"', element).group(1)] = (group, element)
    return shapes


# Each rig: origin (the feet), parts back to front with their pivot, parent and contents.
# Contents: region ids (paint slots), other picture ids (drawn as they are), and new shapes
# ('paint', slot, path, colour) or ('ink', path).
# What stays with the legs when the upper body leans.
HIPS = {'10106': ['trousers', 'line-trousers'], '10702': ['jeans', 'line-jeans'],
        '10703': ['trousers', 'line-trousers'], '10706': ['trousers', 'line-trousers']}


def humanoid(svg_id, colours, shoulders, hands, hips, ankles, sleeve, leg, head_pivot, head, torso, legs_extra,
             arm_r_extra=(), arm_l_extra=(), sleeve_slot=('sleeve_l', 'sleeve_r'), leg_slot=('leg_l', 'leg_r'),
             head_extra=(), ears=None, weapon=None):
    hips_ids = HIPS.get(svg_id, ())
    (slx, sly), (srx, sry) = shoulders
    (hlx, hly), (hrx, hry) = hands
    (plx, ply), (prx, pry) = hips
    (alx, aly), (arx, ary) = ankles
    parts = []
    def limb(slot, x0, y0, x1, y1, w0, w1, colour, round_start=True):
        d = capsule(x0, y0, x1, y1, w0, w1, round_start)
        return [('paint', slot, d, colour), ('ink', d)]
    # The trousers stay with the legs when the upper body leans.
    if hips_ids:
        parts.append(('hips', 'body', ((plx + prx) / 2, ply), list(hips_ids)))
    parts.append(('torso', 'body', ((plx + prx) / 2, ply), [t for t in torso if t not in hips_ids]))
    head_contents = list(head_extra)
    if ears:
        (exl, eyl), (exr, eyr), erx, ery = ears
        head_contents = [('paint', 'ear_l', ellipse(exl, eyl, erx, ery), colours['face']),
                         ('ink', ellipse(exl, eyl, erx, ery)),
                         ('paint', 'ear_r', ellipse(exr, eyr, erx, ery), colours['face']),
                         ('ink', ellipse(exr, eyr, erx, ery))] + head_contents
    parts.append(('head', 'torso', head_pivot, head_contents + head))
    # Limbs run from their joint (top edge) to where the hand or shoe starts (bottom edge).
    for side, (x0, y0), (x1, y1), extra in (('l', (plx, ply), (alx, aly), legs_extra[0]), ('r', (prx, pry), (arx, ary), legs_extra[1])):
        contents = limb(leg_slot[0 if side == 'l' else 1], x0, y0, x1, y1 - leg * 0.45 + 16, leg, leg * 0.9, colours['leg'], False) if leg else []
        parts.append(('leg_' + side, 'body', (x0, y0), contents + list(extra)))
    for side, (x0, y0), (x1, y1), extra in (('l', (slx, sly), (hlx, hly), arm_l_extra), ('r', (srx, sry), (hrx, hry), arm_r_extra)):
        parts.append(('arm_' + side, 'torso', (x0, y0 + sleeve / 2),
                      limb(sleeve_slot[0 if side == 'l' else 1], x0, y0 + sleeve / 2, x1, y1 - sleeve * 0.4 + 14, sleeve, sleeve * 0.8, colours['sleeve']) + list(extra)))
    if weapon:
        pivot, ids = weapon
        parts.append(('weapon', 'arm_r', pivot, ids))
    return parts


RIGS = {
    '10106': dict(origin=(540, 1650), body=(540, 1280), parts=lambda: humanoid(
        '10106', dict(leg='#606c38', sleeve='#a7c957', face='#e0ac69'),
        shoulders=((348, 930), (732, 930)), hands=((338, 1240), (742, 1240)), hips=((458, 1280), (622, 1280)),
        ankles=((454, 1580), (626, 1580)), sleeve=84, leg=156, head_pivot=(540, 920),
        torso=['trousers', 'line-trousers', 'jacket', 'line-jacket-left', 'line-jacket-right', 'vest', 'line-vest',
               'pouch-left', 'pouch-left-edge', 'pouch-right', 'pouch-right-edge', 'vest-zip', 'belt', 'line-belt', 'buckle'],
        head=['face', 'line-face', 'line-mouth', 'brow-left', 'brow-right', 'eye-left', 'eye-right', 'nose',
              'helmet', 'line-helmet', 'goggles', 'goggles-edge', 'goggles-bridge', 'helmet-rim', 'line-helmet-rim'],
        ears=((410, 770), (670, 770), 18, 32),
        legs_extra=(['boot-left', 'boot-left-edge'], ['boot-right', 'boot-right-edge']),
        arm_l_extra=['hand-left', 'line-hand-left'],
        arm_r_extra=['hand-right', 'line-hand-right'],
        weapon=((742, 1290), ['rifle', 'line-rifle', 'magazine', 'line-magazine', 'sight']))),
    '10702': dict(origin=(540, 1610), body=(540, 1190), parts=lambda: humanoid(
        '10702', dict(leg='#277da1', sleeve='#9b5de5'),
        shoulders=((322, 690), (758, 690)), hands=((316, 1060), (764, 1060)), hips=((456, 1190), (624, 1190)),
        ankles=((440, 1540), (640, 1540)), sleeve=76, leg=160, head_pivot=(540, 680),
        torso=['jeans', 'line-jeans', 'hoodie', 'line-hoodie-left', 'line-hoodie-right', 'string-left', 'string-right',
               'pocket', 'line-pocket', 'pocket-seam'],
        head=['handle', 'line-handle', 'head', 'line-head', 'screen', 'line-screen', 'screen-glass', 'lens',
              'line-lens', 'lens-ring', 'lens-shine', 'rec-light', ('effect', 'flash_burst', burst(470, 555, 190, 80), '#fff3b0')],
        legs_extra=(['sneaker-left', 'line-sneaker-left', 'sole-left'], ['sneaker-right', 'line-sneaker-right', 'sole-right']),
        arm_l_extra=['hand-left', 'line-hand-left'], arm_r_extra=['hand-right', 'line-hand-right'])),
    '10703': dict(origin=(540, 1655), body=(540, 1300), parts=lambda: humanoid(
        '10703', dict(leg='#1d3557', sleeve='#a8dadc', face='#f4c095'),
        shoulders=((348, 945), (732, 945)), hands=((338, 1250), (742, 1250)), hips=((465, 1310), (615, 1310)),
        ankles=((460, 1600), (620, 1600)), sleeve=84, leg=148, head_pivot=(540, 935),
        torso=['trousers', 'line-trousers', 'shirt', 'line-shirt-left', 'line-shirt-right', 'collar-left', 'collar-right',
               'tie', 'line-tie', 'chest-badge', 'pocket', 'belt', 'line-belt', 'buckle'],
        head=['face', 'line-face', 'line-mouth', 'moustache', 'jaw', 'brow-left', 'brow-right', 'eye-left', 'eye-right',
              'nose', 'cap', 'line-cap', 'cap-band', 'line-cap-band', 'cap-badge', 'visor', 'line-visor'],
        head_extra=[('slot:ear_l', 'ear-left'), 'ear-left-edge', ('slot:ear_r', 'ear-right'), 'ear-right-edge'],
        legs_extra=(['shoe-left', 'shoe-left-edge'], ['shoe-right', 'shoe-right-edge']),
        arm_l_extra=['hand-left', 'line-hand-left'],
        arm_r_extra=['baton', 'line-baton', 'hand-right', 'line-hand-right'])),
    '10704': dict(origin=(540, 1595), body=(540, 1040), parts=lambda: humanoid(
        '10704', dict(leg='#c9a66b', sleeve='#c9a66b'),
        shoulders=((332, 752), (748, 752)), hands=((328, 1110), (752, 1110)), hips=((443, 1350), (636, 1350)),
        ankles=((443, 1590), (636, 1590)), sleeve=72, leg=0, head_pivot=(540, 690),
        torso=['coat-skirt', 'line-coat-skirt', 'coat', 'line-coat-left', 'line-coat-right', 'coat-front', 'button-1',
               'button-2', 'button-3', 'belt', 'line-belt', 'buckle', 'scarf', 'line-scarf'],
        head=['mount', 'line-mount', 'body', 'line-body', 'vent-1', 'vent-2', 'vent-3', 'status-light', 'visor',
              'line-visor', 'bezel', 'line-bezel', 'glass', 'line-glass', 'glass-shine'],
        leg_slot=('leg_paint_l', 'leg_paint_r'),
        legs_extra=(['leg-left', 'line-leg-left'], ['leg-right', 'line-leg-right']),
        arm_l_extra=['hand-left', 'line-hand-left'], arm_r_extra=['hand-right', 'line-hand-right'])),
    '10706': dict(origin=(540, 1600), body=(540, 1180), parts=lambda: humanoid(
        '10706', dict(leg='#5c677d', sleeve='#3d5a80'),
        shoulders=((326, 710), (754, 710)), hands=((321, 1070), (758, 1070)), hips=((461, 1180), (619, 1180)),
        ankles=((457, 1540), (623, 1540)), sleeve=72, leg=152, head_pivot=(540, 700),
        torso=['trousers', 'line-trousers', 'jacket', 'line-jacket-left', 'line-jacket-right', 'shirt', 'tie', 'line-tie',
               'jacket-front', 'button-top', 'button-low', 'pocket'],
        head=['head', 'line-head', 'flash', 'line-flash', 'lens', 'line-lens', 'glass', 'line-glass', 'shine',
              'shutter', 'shutter-edge', ('effect', 'flash_burst', burst(540, 560, 200, 85), '#fff3b0')],
        sleeve_slot=('arm_l', 'arm_r'),
        legs_extra=(['shoe-left', 'line-shoe-left'], ['shoe-right', 'line-shoe-right']),
        arm_l_extra=['glove-left', 'line-hand-left'], arm_r_extra=['glove-right', 'line-hand-right'])),
}


def toilet(head_ids, bowl_ids, lid_ids, rim, neck, head_pivot, base, seat):
    return [
        ('tank', 'body', (540, 800), lid_ids),
        ('head', 'body', head_pivot, [('paint', 'neck', neck[0], neck[1]), ('ink', neck[0])] + head_ids),
        ('bowl', 'body', (540, 1290), base + bowl_ids + [('paint', 'bowl_rim', rim[0], rim[1]), ('ink', rim[0])] + seat),
    ]


RIGS['10701'] = dict(origin=(540, 1400), body=(540, 1290), toilet=True, parts=lambda: toilet(
    head_ids=['head', 'line-head', 'eye-left', 'eye-right', 'pupil-left', 'pupil-right', 'line-brow-left', 'line-brow-right',
              'line-nose', 'blush-left', 'blush-right', 'mouth', 'line-mouth', 'tuft'],
    bowl_ids=['bowl', 'line-bowl'], lid_ids=['handle', 'tank', 'line-tank', 'tank-lid', 'line-tank-lid'],
    rim=('M300 1075H780C778 1092 774 1104 770 1112H310C306 1104 302 1092 300 1075Z', '#bde0fe'),
    neck=('M470 960H610V1010H470Z', '#ffcf9e'), head_pivot=(540, 985),
    base=['base', 'line-base'], seat=['seat', 'line-seat']))
RIGS['10705'] = dict(origin=(540, 1400), body=(540, 1290), toilet=True, parts=lambda: toilet(
    head_ids=['head', 'line-head', 'hair-1', 'hair-2', 'eye-left', 'eye-right', 'pupil-left', 'pupil-right',
              'line-brow-left', 'line-brow-right', 'moustache', 'line-moustache', 'nose', 'line-nose'],
    # the lid goes round the head: its hole gets a shaded back for when the head pops out
    bowl_ids=['bowl', 'line-bowl'], lid_ids=[('fill', 'M380 990V660C380 570 452 500 540 500C628 500 700 570 700 660V990Z', '#6fbf93'),
                                             'lid', 'line-lid', 'lid-inner', 'flush-button'],
    rim=('M306 1070H774C772 1086 768 1098 764 1106H316C312 1098 308 1086 306 1070Z', '#b7e4c7'),
    neck=('M470 950H610V1000H470Z', '#f1c27d'), head_pivot=(540, 990),
    base=['base', 'line-base'], seat=['seat', 'line-seat']))


def slot_name(element_id):
    """The slot of a region: "tank-lid" -> "tank_lid", "shoe-left" -> "shoe_l"."""
    for side, short in (('-left', '_l'), ('-right', '_r')):
        if element_id.endswith(side):
            element_id = element_id[:-len(side)] + short
    return element_id.replace('-', '_')


def write_rig(svg_id, rig):
    shapes = read_picture(svg_id)
    used = set()
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="1080" height="1920" viewBox="0 0 1080 1920" '
           'data-origin="%g,%g">' % rig['origin']]
    out.append('  <!-- %s rigged in parts: written by make_rigs.py from SvgFiles/%s.svg -->' % (svg_id, svg_id))
    parts = rig['parts']()
    if rig['body']:
        out.append('  <g id="body" data-pivot="%g,%g"></g>' % rig['body'])
    for name, parent, pivot, contents in parts:
        out.append('  <g id="%s" data-parent="%s" data-pivot="%g,%g">' % (name, parent, pivot[0], pivot[1]))
        for c in contents:
            if isinstance(c, tuple) and c[0] == 'paint':
                out.append('    <path data-slot="%s" fill="%s" d="%s"/>' % (c[1], c[3], c[2]))
            elif isinstance(c, tuple) and c[0] == 'effect':
                out.append('    <path data-effect="%s" fill="%s" d="%s"/>' % (c[1], c[3], c[2]))
            elif isinstance(c, tuple) and c[0] == 'fill':
                out.append('    <path fill="%s" d="%s"/>' % (c[2], c[1]))
            elif isinstance(c, tuple) and c[0] == 'ink':
                out.append('    <path fill="none" stroke="%s" stroke-width="10" stroke-linejoin="round" d="%s"/>' % (INK, c[1]))
            else:
                slot = None
                if isinstance(c, tuple):
                    slot, c = c[0][5:], c[1]
                group, element = shapes[c]
                used.add(c)
                if slot is None and group == 'pt' and 'fill="none"' not in element:
                    slot = slot_name(c)
                if slot:
                    element = element.replace('<path ', '<path data-slot="%s" ' % slot, 1)
                out.append('    ' + element)
        out.append('  </g>')
    out.append('</svg>')
    left = sorted(set(shapes) - used)
    if left:
        sys.exit('%s: shapes not given to a part: %s' % (svg_id, ', '.join(left)))
    open(os.path.join(HERE, '%s.svg' % svg_id), 'w').write('\n'.join(out) + '\n')


# ---- animations ------------------------------------------------------------------------------

def keys(kind, *frames, curve='easeInOut'):
    out = []
    for f in frames:
        k = {'time': f[0]}
        if kind == 'rotate':
            k['value'] = f[1]
        else:
            k['x'], k['y'] = f[1], f[2]
        if len(f) > (2 if kind == 'rotate' else 3):
            k['curve'] = f[-1]
        else:
            k['curve'] = curve
        out.append(k)
    return out


def flash_keys(at):
    """The camera head's flash: on at `at`, fading out over 0.25 s."""
    return {'flash_burst': {
        'attachment': [{'time': 0, 'name': None}, {'time': at, 'name': 'flash_burst'}, {'time': at + 0.25, 'name': None}],
        'color': [{'time': 0, 'color': 'ffffffff'}, {'time': at, 'color': 'ffffffff'},
                  {'time': at + 0.25, 'color': 'ffffff00'}]}}


def human_animations(weapon, flash=False):
    idle = {'duration': 1.2, 'bones': {
        'torso': {'scale': keys('scale', (0, 1, 1), (0.6, 1.0, 1.025), (1.2, 1, 1))},
        'head': {'rotate': keys('rotate', (0, 0), (0.6, 3), (1.2, 0))},
        'arm_l': {'rotate': keys('rotate', (0, 0), (0.6, -4), (1.2, 0))},
        'arm_r': {'rotate': keys('rotate', (0, 0), (0.6, 4), (1.2, 0))}}}
    if weapon == 'rifle':
        # raises the rifle, three shots with recoil
        attack = {'duration': 1.6, 'bones': {
            'arm_r': {'rotate': keys('rotate', (0, 0), (0.3, 80, 'easeOut'), (0.5, 76), (0.6, 84), (0.75, 76), (0.85, 84),
                                     (1.0, 76), (1.1, 84), (1.6, 0))},
            'weapon': {'rotate': keys('rotate', (0, 0), (0.3, -80, 'easeOut'), (1.1, -80), (1.6, 0)),
                       'translate': keys('translate', (0, 0, 0), (0.5, 0, 0), (0.6, -0.25, 0), (0.75, 0, 0), (0.85, -0.25, 0),
                                         (1.0, 0, 0), (1.1, -0.25, 0), (1.6, 0, 0))},
            'torso': {'rotate': keys('rotate', (0, 0), (0.3, -4), (1.3, -4), (1.6, 0))},
            'head': {'rotate': keys('rotate', (0, 0), (0.3, -6), (1.3, -6), (1.6, 0))}},
            'events': [{'time': 0.55, 'name': 'attack'}]}
    elif weapon == 'baton':
        attack = {'duration': 1.2, 'bones': {
            'arm_r': {'rotate': keys('rotate', (0, 0), (0.35, 150, 'easeOut'), (0.55, 150, 'easeIn'), (0.7, 20), (1.2, 0))},
            'torso': {'rotate': keys('rotate', (0, 0), (0.35, 6), (0.7, -8), (1.2, 0))},
            'body': {'translate': keys('translate', (0, 0, 0), (0.35, -0.2, 0), (0.7, 0.5, 0), (1.2, 0, 0))}},
            'events': [{'time': 0.68, 'name': 'attack'}]}
    else:
        # a head-butt: leans back, then snaps forward with the head
        attack = {'duration': 1.0, 'bones': {
            'torso': {'rotate': keys('rotate', (0, 0), (0.3, 12, 'easeOut'), (0.45, -18, 'easeIn'), (1.0, 0))},
            'head': {'rotate': keys('rotate', (0, 0), (0.3, 8), (0.45, -20), (1.0, 0))},
            'arm_l': {'rotate': keys('rotate', (0, 0), (0.3, -30), (0.45, 25), (1.0, 0))},
            'arm_r': {'rotate': keys('rotate', (0, 0), (0.3, 30), (0.45, -25), (1.0, 0))}},
            'events': [{'time': 0.45, 'name': 'attack'}]}
        if flash:
            attack['slots'] = flash_keys(0.42)
    die = {'duration': 1.0, 'bones': {
        'body': {'rotate': keys('rotate', (0, 0), (0.2, 8, 'easeOut'), (0.7, -90, 'easeIn'), (0.85, -84), (1.0, -90)),
                 'translate': keys('translate', (0, 0, 0), (0.7, 0, -2.4, 'easeIn'), (1.0, 0, -2.6))},
        'arm_l': {'rotate': keys('rotate', (0, 0), (0.5, -60), (1.0, -40))},
        'arm_r': {'rotate': keys('rotate', (0, 0), (0.5, 60), (1.0, 40))},
        'head': {'rotate': keys('rotate', (0, 0), (0.7, 10), (1.0, 0))}}}
    walk = {'duration': 0.6, 'bones': {
        'leg_l': {'rotate': keys('rotate', (0, 14), (0.3, -14), (0.6, 14))},
        'leg_r': {'rotate': keys('rotate', (0, -14), (0.3, 14), (0.6, -14))},
        'arm_l': {'rotate': keys('rotate', (0, -12), (0.3, 12), (0.6, -12))},
        'arm_r': {'rotate': keys('rotate', (0, 12), (0.3, -12), (0.6, 12))},
        'body': {'translate': keys('translate', (0, 0, 0), (0.15, 0, 0.15), (0.3, 0, 0), (0.45, 0, 0.15), (0.6, 0, 0))}}}
    warning = {'duration': 0.5, 'bones': {
        'arm_r': {'rotate': keys('rotate', (0, 150), (0.25, 120), (0.5, 150))},
        'head': {'rotate': keys('rotate', (0, -5), (0.25, 5), (0.5, -5))},
        'body': {'translate': keys('translate', (0, 0, 0), (0.25, 0, 0.2), (0.5, 0, 0))}}}
    return {'idle': idle, 'attack': attack, 'die': die, 'walk': walk, 'warning': warning}


def toilet_animations():
    idle = {'duration': 1.0, 'bones': {
        'head': {'translate': keys('translate', (0, 0, 0), (0.5, 0, 0.25), (1.0, 0, 0)),
                 'rotate': keys('rotate', (0, -4), (0.5, 4), (1.0, -4))},
        'bowl': {'scale': keys('scale', (0, 1, 1), (0.5, 1.02, 0.98), (1.0, 1, 1))}}}
    # pops out, hops forward and bites
    attack = {'duration': 1.2, 'bones': {
        'head': {'translate': keys('translate', (0, 0, 0), (0.3, 0, 2.2, 'easeOut'), (0.5, 0, 2.2, 'easeIn'), (0.6, 0, -0.2), (1.2, 0, 0)),
                 'rotate': keys('rotate', (0, 0), (0.3, 12), (0.55, -25), (1.2, 0)),
                 'scale': keys('scale', (0, 1, 1), (0.3, 1.15, 1.15), (0.6, 0.9, 1.1), (1.2, 1, 1))},
        'body': {'translate': keys('translate', (0, 0, 0), (0.25, -0.3, 0.8, 'easeOut'), (0.5, -1.2, 0, 'easeIn'), (0.6, -1.2, 0), (1.2, 0, 0))},
        'bowl': {'scale': keys('scale', (0, 1, 1), (0.2, 1.1, 0.9), (0.5, 0.95, 1.05), (0.6, 1.15, 0.85), (1.2, 1, 1))}},
        'events': [{'time': 0.55, 'name': 'attack'}]}
    die = {'duration': 1.0, 'bones': {
        'head': {'translate': keys('translate', (0, 0, 0), (0.3, 0, 0.6), (1.0, 0, -2.6, 'easeIn')),
                 'scale': keys('scale', (0, 1, 1), (0.3, 1.1, 1.1), (1.0, 0.6, 0.6)),
                 'rotate': keys('rotate', (0, 0), (0.3, 20), (0.6, -20), (1.0, 360))},
        'body': {'rotate': keys('rotate', (0, 0), (0.5, -8), (1.0, -14))}},
        'slots': {}}
    return {'idle': idle, 'attack': attack, 'die': die}


WEAPONS = {'10106': 'rifle', '10703': 'baton'}
FLASHES = {'10702', '10706'}  # camera heads whose head-butt comes with a flash

if __name__ == '__main__':
    for svg_id, rig in RIGS.items():
        write_rig(svg_id, rig)
        animations = toilet_animations() if rig.get('toilet') else human_animations(WEAPONS.get(svg_id), svg_id in FLASHES)
        json.dump(animations, open(os.path.join(HERE, '%s.anim.json' % svg_id), 'w'), indent=1)
        print('wrote', svg_id)
