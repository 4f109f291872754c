#!/usr/bin/env python3
"""Draws a side-menu portrait's everyday clothes (pose 3, frame 0) so that
they read alone as the person's shoulders, collar and neck, and still lay
over every face (poses 0-2) without changing a pixel of the portrait.

    tools/portrait-clothes-neck.py content/pictures/portraits/silas.svg ...
        [--kvdata build/test/tools/kvdata] [--check]

The side menu draws a face and then the clothes over it. Below the chin
(row 46) the clothes are what the portrait shows; above it the face shows.
This rewrites the clip of pose 3's drawing (`the-neck-and-shoulders`) to:

- below the chin, the person's pixels only: the disc behind the shoulders
  is left clear where every face draws it alike, so the clothes stand alone
  as a silhouette and not as a strip cut from the disc;
- above the chin, the neck: from row 45 up each column of the neck, through
  the skin and then the jaw's dark underside, up to a row the file's entry
  gives, keeping only pixels every face draws alike (and, where pose 3's
  own drawing differs from the face there, pixels copied from the face).

Each file's entry in FILES tunes the neck: the top row, the neck's columns
(found on row 45 when not given), the row below which the clothes start
beside the neck (hair or a veil falling behind the shoulders stays the
head's), and whether the neck is copied pixel for pixel from the face. The
result is checked by composing each face with the old and new clothes;
--check only reports whether a file would change.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

import pngread

W = H = 64
CHIN = 46
LEVEL = {0: 0, 85: 1, 170: 2, 255: 3}
GREY = ['#000', '#555', '#aaa', '#fff']
CLIP = re.compile(r'<clipPath id="(?:below-the-chin|the-neck-and-shoulders)">.*?</clipPath>', re.S)
COPIED = re.compile(r'<g><!-- the neck under the jaw, as every face draws it -->\n.*?\n</g>\n', re.S)
DISC = '<circle cx="32" cy="30" r="25" fill="#d4d4d4" stroke="#000" stroke-width="1.2"/>'
RING = '<circle cx="32" cy="30" r="25" fill="none" stroke="#000" stroke-width="1.2"/>'
TAIL = RING + '\n</g>\n</g>\n</svg>'

# file stem: top row of the neck, its first and last column, the row the
# clothes start beside it, the neck copied from the face
FILES = {
    'agne': dict(ytop=43, x0=26, x1=37, yside=49),
    'edda': dict(ytop=43),
    'hugo': dict(ytop=43, x0=26, x1=38, copy=True),
    'ilse': dict(ytop=43),
    'juno': dict(ytop=43),
    'mara': dict(ytop=43, x0=27, x1=37, copy=True),
    'nell': dict(ytop=43),
    'oswin': dict(ytop=43),
    'percival': dict(ytop=43),
    'percival-later': dict(ytop=43),
    'rook': dict(ytop=43),
    'silas': dict(ytop=43),
    'someone-at-random': dict(ytop=39, x0=21, x1=41, yside=49),
    'tobias': dict(ytop=43),
    'twins': dict(ytop=36),
    'wren': dict(ytop=43),
}


def read_png(path):
    return pngread.decode(path)[2]


class Renderer:
    def __init__(self, kvdata, motifs):
        self.kvdata, self.motifs = kvdata, motifs

    def indices(self, text, pose):
        """The four-grey half of the render: 0..3 a pixel, None clear."""
        with tempfile.TemporaryDirectory() as tmp:
            src, out = os.path.join(tmp, 'p.svg'), os.path.join(tmp, 'p.png')
            open(src, 'w').write(text)
            subprocess.run([self.kvdata, 'picture', src, out, '--motifs', self.motifs, '--zoom', '1',
                            '--pose', str(pose)], check=True, stdout=subprocess.DEVNULL)
            rgb = read_png(out)
            grid = []
            for y in range(H):
                row = []
                for x in range(W):
                    r, g, b = rgb(x, y)
                    row.append(LEVEL[r] if r == g == b and r in LEVEL else None)
                grid.append(row)
            return grid


def with_clip(text, rects):
    clip = '<clipPath id="the-neck-and-shoulders">' + ''.join(
        '<rect x="%d" y="%d" width="%d" height="%d"/>' % tuple(r) for r in rects) + '</clipPath>'
    text = CLIP.sub(lambda m: clip, text, count=1)
    return text.replace('clip-path="url(#below-the-chin)"', 'clip-path="url(#the-neck-and-shoulders)"')


def rects_of(mask):
    rects = []
    for y in range(H):
        x = 0
        while x < W:
            if not mask[y][x]:
                x += 1
                continue
            s = x
            while x < W and mask[y][x]:
                x += 1
            for r in rects:  # a run under one of the same span makes it taller
                if r[0] == s and r[2] == x - s and r[1] + r[3] == y:
                    r[3] += 1
                    break
            else:
                rects.append([s, y, x - s, 1])
    return rects


def with_copied_neck(text, mask, face):
    cells = []
    for y in range(CHIN):
        x = 0
        while x < W:
            if not mask[y][x]:
                x += 1
                continue
            s, v = x, face[y][x]
            while x < W and mask[y][x] and face[y][x] == v:
                x += 1
            cells.append('<rect x="%d" y="%d" width="%d" height="1" fill="%s"/>' % (s, y, x - s, GREY[v]))
    if not cells:
        return text
    body = text.rstrip()
    assert body.endswith(TAIL), 'pose 3 ends with the ring and the two groups that hold it'
    i = len(body) - len(TAIL)
    return (body[:i] + '<g><!-- the neck under the jaw, as every face draws it -->\n' + ''.join(cells) + '\n</g>\n' +
            body[i:] + '\n')


def redraw(path, r, ytop, x0=None, x1=None, yside=None, copy=False):
    text = open(path).read()
    if DISC not in text or TAIL not in text:
        sys.exit('%s: not a side-menu portrait of the disc and its ring' % path)
    # the clothes as the bust's drawing cut flat at the chin, the form they start from
    base = with_clip(COPIED.sub('', text), [[0, CHIN, W, H - CHIN]])
    faces = [r.indices(base, p) for p in range(3)]
    flat = r.indices(base, 3)
    whole = r.indices(with_clip(base, [[0, 0, W, H]]), 3)
    noring = base.replace(RING, '')
    on_dark = r.indices(noring.replace(DISC, DISC.replace('#d4d4d4', '#000')), 0)
    on_light = r.indices(noring.replace(DISC, DISC.replace('#d4d4d4', '#fff').replace('"#000"', '"#fff"')), 0)

    def person(x, y):  # drawn alike over a black and a white disc: no part of the disc
        return on_dark[y][x] is not None and on_dark[y][x] == on_light[y][x]

    def alike(x, y):
        return faces[0][y][x] == faces[1][y][x] == faces[2][y][x] and (copy or faces[0][y][x] == whole[y][x])

    def free(x, y):  # every face shows there what the flat clothes show
        return all(f[y][x] == flat[y][x] for f in faces)

    keep = [[False] * W for _ in range(H)]
    for y in range(CHIN, H):
        for x in range(W):
            keep[y][x] = flat[y][x] is not None and (person(x, y) or not free(x, y))
    if x0 is None:
        x0 = x1 = W // 2
        while x0 > 0 and person(x0 - 1, CHIN - 1):
            x0 -= 1
        while x1 < W - 1 and person(x1 + 1, CHIN - 1):
            x1 += 1
    if yside is not None:
        for y in range(CHIN, yside):
            for x in range(W):
                if (x < x0 or x > x1) and keep[y][x] and free(x, y):
                    keep[y][x] = False
    for x in range(x0, x1 + 1):
        dark = False
        for y in range(CHIN - 1, ytop - 1, -1):
            if not person(x, y) or not alike(x, y):
                break
            if faces[0][y][x] == 0:
                dark = True
            elif dark:
                break
            keep[y][x] = True
    for y in range(CHIN, H):  # a lone pixel of the ring beside a shoulder
        for x in range(W):
            if keep[y][x] and free(x, y):
                near = [keep[b][a] for a, b in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1))
                        if 0 <= a < W and 0 <= b < H]
                if not any(near):
                    keep[y][x] = False

    # the portrait over each face, before and after; a pixel that differs
    # (the rasteriser's edge at a narrow gap of the clip) is dropped with its
    # neighbours until none does
    def composed(clothes, p, f):
        return [[clothes[y][x] if clothes[y][x] is not None else f[y][x] for x in range(W)] for y in range(H)]
    before = [composed(flat, p, faces[p]) for p in range(3)]
    for attempt in range(8):
        new = with_clip(base, rects_of(keep))
        if copy:
            new = with_copied_neck(new, keep, faces[0])
        clothes = r.indices(new, 3)
        bad = set()
        for p in range(3):
            after = composed(clothes, p, r.indices(new, p))
            bad |= {(x, y) for y in range(H) for x in range(W) if after[y][x] != before[p][y][x]}
        if not bad:
            return text, new
        for x, y in bad:
            for a, b in ((x, y),) if attempt == 0 else ((x, y), (x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                if 0 <= a < W and 0 <= b < H and (b < CHIN or free(a, b)):
                    keep[b][a] = False
    sys.exit('%s: the clothes still change the portrait over a face' % path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('files', nargs='+')
    ap.add_argument('--kvdata', default='build/test/tools/kvdata')
    ap.add_argument('--check', action='store_true', help='report the files that would change')
    a = ap.parse_args()
    changed = 0
    for path in a.files:
        stem = os.path.splitext(os.path.basename(path))[0]
        if stem not in FILES:
            sys.exit('%s: no entry in FILES' % path)
        r = Renderer(a.kvdata, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(path))), 'motifs'))
        old, new = redraw(path, r, **FILES[stem])
        if old != new:
            changed += 1
            print(('would change ' if a.check else 'redrawn ') + path)
            if not a.check:
                open(path, 'w').write(new)
    return 1 if a.check and changed else 0


if __name__ == '__main__':
    sys.exit(main())
