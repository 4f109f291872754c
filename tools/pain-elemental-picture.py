#!/usr/bin/env python3
"""Writes content/pictures/enemies/pain-elemental.svg: the knot of raw nerves.

The knot is a tangle of cords, each a smooth curve wound round and round
the knot's heart through points drawn from a fixed seed, laid one over the
last; its nerves hang out of it, thick at the root and tapering, forking at
each joint, most of them dangling, a few reaching out and up. Drawn from a
few lists here so the branches can be moved as one drawing.  Run from the
repository's root."""
import math
import random

CX, CY = 244, 74
EX, EY = CX + 4, CY + 2  # the eye, low and right of the heart
rnd = random.Random(189)
out = []
w = out.append
w('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="328" height="160" shape-rendering="crispEdges">\n')
w('  <!-- The pain elemental: a knot of raw nerves hanging in the air, pain given a shape of its own. Thick pale cords, their fibres showing, wind over and under each other in a tangled ball, and out of it the nerves hang and reach, thick at the root and tapering, forking and forking again, their ends frayed; deep in the tangle a single wet eye, bloodshot, looks out between the cords. The light falls from the left. It throbs when you look at it (pose 1): the frayed ends flare with sparks and the pupil widens. (Drawn from tools/pain-elemental-picture.py.) -->\n')


def spline(pts, closed=False):
    """A Catmull-Rom curve through the points, as cubic segments."""
    p = pts + pts[:3] if closed else [pts[0]] + pts + [pts[-1]]
    d = f'M{p[1][0]:.0f} {p[1][1]:.0f}'
    for i in range(1, len(p) - 2):
        p0, p1, p2, p3 = p[i - 1], p[i], p[i + 1], p[i + 2]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f'C{c1[0]:.0f} {c1[1]:.0f} {c2[0]:.0f} {c2[1]:.0f} {p2[0]:.0f} {p2[1]:.0f}'
    return d


# the nerves: (angle in degrees, length, fork angles, bend); 90 is straight down
NERVES = [(100, 74, (-22, 18), 10), (72, 66, (-16, 22), -8), (124, 62, (-20, 16), 8),
          (150, 60, (-14, 24), -10), (48, 58, (-24, 12), 10), (22, 56, (-20, 18), -6),
          (176, 54, (-26, 12), 8), (86, 50, (-18, 20), -12), (-8, 50, (-22, 16), 8),
          (206, 44, (-18, 16), -8), (-40, 40, (-16, 20), 6), (236, 36, (-14, 18), 8),
          (-70, 30, (-18, 14), -6), (112, 44, (-12, 18), 12)]
roots, forks, tips = [], [], []
for ang, length, fks, bend in NERVES:
    a = math.radians(ang)
    x0, y0 = CX + 30 * math.cos(a), CY + 28 * math.sin(a)
    jx, jy = CX + (32 + length * 0.5) * math.cos(a), CY + (30 + length * 0.5) * math.sin(a)
    jy = min(jy, 150)
    mx, my = (x0 + jx) / 2 - bend * math.sin(a), (y0 + jy) / 2 + bend * math.cos(a)
    roots.append(f'M{x0:.0f} {y0:.0f}Q{mx:.0f} {my:.0f} {jx:.0f} {jy:.0f}')
    for f in fks:
        b = math.radians(ang + f)
        ex, ey = jx + length * 0.5 * math.cos(b), jy + length * 0.5 * math.sin(b)
        ey = min(max(ey, 26.0), 156.0)
        ex = min(max(ex, 128.0), 325.0)
        kx, ky = (jx + ex) / 2 + bend * 0.4 * math.sin(b), (jy + ey) / 2 - bend * 0.4 * math.cos(b)
        forks.append(f'M{jx:.0f} {jy:.0f}Q{kx:.0f} {ky:.0f} {ex:.0f} {ey:.0f}')
        tips.append((ex, ey, ang + f))
R, F = ''.join(roots), ''.join(forks)
w('  <!-- the nerves hanging out of the knot, thick at the root, forking, a lit edge on each -->\n')
w(f'  <path d="{R}" stroke="#000" stroke-width="9" fill="none" stroke-linecap="round"/>\n')
w(f'  <path d="{F}" stroke="#000" stroke-width="6" fill="none" stroke-linecap="round"/>\n')
w(f'  <path d="{R}" stroke="#aaa" stroke-width="5" fill="none" stroke-linecap="round"/>\n')
w(f'  <path d="{F}" stroke="#aaa" stroke-width="3" fill="none" stroke-linecap="round"/>\n')
w(f'  <path d="{R}" stroke="#fff" stroke-width="2" fill="none" transform="translate(-1 -1)"/>\n')
w(f'  <path d="{F}" stroke="#fff" stroke-width="1" fill="none" transform="translate(-1 -1)"/>\n')
# frayed ends: three short hairs at each tip
fr = []
for x, y, ang in tips:
    for s in (-40, 0, 40):
        b = math.radians(ang + s)
        fr.append(f'M{x:.0f} {y:.0f}l{6 * math.cos(b):.0f} {6 * math.sin(b):.0f}')
w('  <path d="' + ''.join(fr) + '" stroke="#aaa" stroke-width="2" fill="none"/>\n')
sp = []
for x, y, ang in tips:
    b = math.radians(ang)
    sx, sy = x + 9 * math.cos(b), y + 9 * math.sin(b)
    if sy < 24 or sy > 158 or sx > 326:
        continue
    sp.append(f'M{sx - 1:.0f} {sy - 1:.0f}h2v2h-2z')
w('  <path data-pose="1" d="' + ''.join(sp) + '" fill="#fff"/>\n')
# the knot: a dark lumpy core, then the cords wound over it one by one
w('  <!-- the knot: a lumpy dark core, the cords wound over and under it -->\n')
core = [(CX + (36 + rnd.uniform(-4, 4)) * math.cos(math.radians(t)), CY + (32 + rnd.uniform(-4, 4)) * math.sin(math.radians(t))) for t in range(0, 360, 30)]
w(f'  <path d="{spline(core, closed=True)}Z" fill="#000" stroke="#555" stroke-width="2"/>\n')
# the cords: each wound round the heart through points at growing angles,
# kept off the eye's middle so it looks out between them
cords = []
for i in range(20):
    t = rnd.uniform(0, 360)
    pts = []
    for _ in range(rnd.randint(6, 9)):
        r = rnd.uniform(12, 34)
        a = math.radians(t)
        x, y = CX + r * math.cos(a), CY + r * 0.88 * math.sin(a)
        if math.hypot(x - EX, (y - EY) * 1.6) < 13:
            x, y = EX + (x - EX) * 2.0, EY + (y - EY) * 2.0
        pts.append((x, y))
        t += rnd.uniform(40, 80)
    cords.append((spline(pts), rnd.choice((4, 5, 5, 6)), "#fff" if i % 3 != 2 else "#aaa"))
for d, wd, grey in cords:
    w(f'  <path d="{d}" stroke="#000" stroke-width="{wd + 3}" fill="none" stroke-linecap="round"/>\n')
    w(f'  <path d="{d}" stroke="{grey}" stroke-width="{wd}" fill="none" stroke-linecap="round"/>\n')
    w(f'  <path d="{d}" stroke="#aaa" stroke-width="1" fill="none" stroke-dasharray="5 3" transform="translate(1 1)"/>\n')
# the eye sits low and right of the heart, seen between the cords
EX, EY = CX + 4, CY + 2
w('  <!-- the wet eye deep in the tangle, bloodshot -->\n')
w(f'  <path d="M{EX - 15} {EY}Q{EX} {EY - 14} {EX + 15} {EY}Q{EX} {EY + 14} {EX - 15} {EY}Z" fill="#fff" stroke="#000" stroke-width="3"/>\n')
w(f'  <path d="M{EX - 10} {EY}h3M{EX + 7} {EY - 1}h3M{EX - 8} {EY + 3}l3 -1M{EX + 6} {EY + 3}l3 -2" stroke="#555" stroke-width="1"/>\n')
w(f'  <circle data-pose="0" cx="{EX}" cy="{EY}" r="4" fill="#555" stroke="#000" stroke-width="1"/>\n')
w(f'  <circle data-pose="0" cx="{EX}" cy="{EY}" r="2" fill="#000"/>\n')
w(f'  <circle data-pose="1" cx="{EX}" cy="{EY}" r="5" fill="#000"/>\n')
w(f'  <rect x="{EX - 3}" y="{EY - 3}" width="2" height="2" fill="#fff"/>\n')
# a cord laid over the eye's top as its lid, another under it
for d in (f'M{EX - 18} {EY - 4}C{EX - 10} {EY - 16} {EX + 10} {EY - 16} {EX + 19} {EY - 3}',
          f'M{EX - 16} {EY + 9}C{EX - 6} {EY + 15} {EX + 8} {EY + 14} {EX + 17} {EY + 6}'):
    w(f'  <path d="{d}" stroke="#000" stroke-width="8" fill="none" stroke-linecap="round"/>\n')
    w(f'  <path d="{d}" stroke="#fff" stroke-width="5" fill="none" stroke-linecap="round"/>\n')
    w(f'  <path d="{d}" stroke="#aaa" stroke-width="1" fill="none" stroke-dasharray="5 3" transform="translate(1 1)"/>\n')
w('</svg>\n')
open('content/pictures/enemies/pain-elemental.svg', 'w').write(''.join(out))
