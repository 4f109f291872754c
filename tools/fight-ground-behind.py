#!/usr/bin/env python3
"""Draws what lies behind the creature on a fight ground.

A fight ground (content/pictures/fights/*.svg) keeps the creature's area
(x 130-330 above y 165) in the dark pair, so the light enemy drawn over it
stands out in both looks. This tool renders the ground without its
`<g id="behind-the-creature">` group and rewrites that group so the scene
goes on behind the creature, dimmed: the scene's light tones are pressed
down over a band round the area and into the dark pair inside it, its light
lines kept as solid #555, never a light pixel inside. What the scene
already draws in the dark pair is left as it is. The tones go on the
frame's 4 x 4 dither grid as greys between two indices (one rect per run
of 4 x 4 blocks of one tone), the lines as rects per run of pixels.

    tools/fight-ground-behind.py content/pictures/fights/FILE.svg [...]
        [--kvdata build/test/tools/kvdata]

Place an empty `<g id="behind-the-creature"></g>` where the dimming is to
be drawn (over the scene, under what must stay on top), then run this.
"""
import argparse
import math
import os
import re
import subprocess
import sys
import tempfile

import pngread

W, H = 512, 288
BOX = (130, 0, 330, 165)  # the creature's area: x0, y0, x1, y1
BAND = 28                 # the width of the fade round it
CAP = 28                  # in the area a tone up to this (#1c1c1c) stays,
KNEE = 0.12               # and of what is lighter this share is kept
DETAIL = 60               # a pixel this far from its block's mean is a line
LUM = (0, 85, 170, 255)
GROUP = re.compile(r'(<g id="behind-the-creature">)(.*?)(</g>)', re.S)


def read_png(path):
    w, h, rgb = pngread.decode(path)
    return w, h, lambda x, y: rgb(x, y)[0]


def render(svg_text, kvdata, motifs):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, 'ground.svg')
        out = os.path.join(tmp, 'ground.png')
        open(src, 'w').write(svg_text)
        subprocess.run([kvdata, 'picture', src, out, '--motifs', motifs, '--zoom', '1'],
                       check=True, stdout=subprocess.DEVNULL)
        w, h, grey = read_png(out)
        return [[min(range(4), key=lambda i: abs(LUM[i] - grey(x, y))) for x in range(W)]
                for y in range(H)]


def fade_at(x, y):
    """How far a pixel lies from the creature's area: 0 in it and at its
    edge, rising to 1 at the band's outer edge; and whether it lies in it."""
    x0, y0, x1, y1 = BOX
    if x0 <= x < x1 and y0 <= y < y1:
        return 0.0, True
    dx = max(x0 - x, 0, x - (x1 - 1))
    dy = max(y0 - y, 0, y - (y1 - 1))
    d = math.hypot(dx, dy)
    # The band's reach wavers a little row by row, so its edge is no line.
    reach = BAND + 5 * math.sin(y * 0.21) + 3 * math.sin(y * 0.57 + x * 0.05)
    if d >= reach:
        return 1.0, False
    t = d / reach
    return t * t * (3 - 2 * t), False


def tone(lum, t):
    """A luminance dimmed at fade t: what is darker than the cap stays,
    what is lighter is pressed down towards it."""
    cap = CAP + (255 - CAP) * t
    if lum <= cap:
        return lum
    return cap + (lum - cap) * (KNEE + (1 - KNEE) * t)


def grey_of(level):
    """The grey the build dithers to `level` of 48 (16 for each step)."""
    if level % 16 == 0:
        return '#%02x%02x%02x' % ((LUM[level // 16],) * 3)
    lo, n = level // 16, level % 16
    v = LUM[lo] + round(85 * n / 16)
    assert round(16 * (v - LUM[lo]) / 85) == n
    return '#%02x%02x%02x' % (v, v, v)


def dim(scene):
    x0, y0, x1, y1 = BOX
    rx0 = max(0, (x0 - BAND - 8) // 4 * 4)
    rx1 = min(W, (x1 + BAND + 8 + 3) // 4 * 4)
    ry1 = min(H, (y1 + BAND + 8 + 3) // 4 * 4)
    blocks = {}   # (bx, by) -> level of 48
    details = {}  # (x, y) -> index
    for by in range(0, ry1, 4):
        for bx in range(rx0, rx1, 4):
            cells = [(x, y) for y in range(by, by + 4) for x in range(bx, bx + 4)]
            fades = [fade_at(x, y) for x, y in cells]
            if all(f == 1.0 for f, _ in fades):
                continue
            if max(scene[y][x] for x, y in cells) <= 1:
                continue  # already in the dark pair: the scene shows as it is
            lum = [LUM[scene[y][x]] for x, y in cells]
            mean = sum(lum) / 16
            line = []
            for (x, y), l in zip(cells, lum):
                if abs(l - mean) <= DETAIL:
                    continue
                v = scene[y][x]
                for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                    if 0 <= nx < W and 0 <= ny < H and scene[ny][nx] == v:
                        line.append((x, y))
                        break
            area = [l for c, l in zip(cells, lum) if c not in line] or lum
            f_mean = sum(f for f, _ in fades) / 16
            inside = any(i for _, i in fades)
            level = round(tone(sum(area) / len(area), f_mean) / 85 * 16)
            if inside:
                level = min(level, 16)
            blocks[(bx, by)] = level
            for (x, y) in line:
                f, ins = fade_at(x, y)
                if ins:
                    # A light line goes on in #555; a dark one in black.
                    index = 1 if scene[y][x] >= 2 else 0
                else:
                    # Round it a light line dims but stays light, so the one-bit
                    # look keeps it whole up to the area's edge.
                    index = round(tone(LUM[scene[y][x]], f) / 85)
                    if scene[y][x] >= 2:
                        index = max(index, 2)
                details[(x, y)] = index
    return blocks, details


def runs(cells, colour_of):
    """Rects for runs of cells of one colour, merged down rows of one span."""
    rows = {}
    for (x, y), c in cells.items():
        rows.setdefault(y, {})[x] = c
    spans = []
    for y in sorted(rows):
        xs = sorted(rows[y])
        i = 0
        while i < len(xs):
            j = i
            while j + 1 < len(xs) and xs[j + 1] == xs[j] + 1 and rows[y][xs[j + 1]] == rows[y][xs[i]]:
                j += 1
            spans.append((y, xs[i], xs[j] + 1, rows[y][xs[i]]))
            i = j + 1
    open_rects = {}
    done = []
    for y, a, b, c in spans:
        key = (a, b, c)
        r = open_rects.get(key)
        if r and r[1] + r[3] == y:
            r[3] += 1
        else:
            if r:
                done.append(r)
            open_rects[key] = [a, y, b - a, 1, c]
    done.extend(open_rects.values())
    done.sort(key=lambda r: (r[1], r[0]))
    return ['<rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>' % (x, y, w, h, colour_of(c))
            for x, y, w, h, c in done]


def redraw(path, kvdata, motifs):
    text = open(path).read()
    m = GROUP.search(text)
    if not m:
        sys.exit('%s: no <g id="behind-the-creature"> group' % path)
    scene = render(text[:m.start(2)] + text[m.end(2):], kvdata, motifs)
    blocks, details = dim(scene)
    # Blocks are 4 x 4; merge them as cells of a grid a quarter the size.
    grid = {(bx // 4, by // 4): lv for (bx, by), lv in blocks.items()}
    tone = []
    for r in runs(grid, grey_of):
        x, y, w, h = map(int, re.findall(r'"(\d+)"', r)[:4])
        fill = re.search(r'fill="([^"]+)"', r).group(1)
        tone.append('<rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>' % (x * 4, y * 4, w * 4, h * 4, fill))
    lines = runs(details, lambda i: grey_of(i * 16))
    body = ('\n    <!-- Made by tools/fight-ground-behind.py from the scene above: its tones\n'
            '         dimmed round and behind the creature, its lines in the dark pair. -->\n    '
            + '\n    '.join(tone + lines) + '\n  ')
    text = text[:m.start(2)] + body + text[m.end(2):]
    open(path, 'w').write(text)
    print('%s: %d tone rects, %d line rects' % (path, len(tone), len(lines)))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('files', nargs='+')
    ap.add_argument('--kvdata', default='build/test/tools/kvdata')
    ap.add_argument('--motifs', default='content/pictures/motifs')
    a = ap.parse_args()
    for f in a.files:
        redraw(f, a.kvdata, a.motifs)


if __name__ == '__main__':
    main()
