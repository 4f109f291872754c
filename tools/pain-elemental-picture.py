#!/usr/bin/env python3
"""Writes content/pictures/enemies/pain-elemental.svg: the knot of raw nerves.

The knot's cords wind round its eye as rotated loops and its nerves branch
out from it, forking at each joint; drawn from a few lists here so the
branches can be moved as one drawing.  Run from the repository's root."""
import math

CX, CY = 242, 80
out = []
w = out.append
w('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="328" height="160" shape-rendering="crispEdges">\n')
w('  <!-- The pain elemental: a knot of raw nerves hanging in the air, pain given a shape of its own. Thick pale cords wind round and round each other in a tangled ball, and out of it the nerves run in every direction, forking and forking again like roots, their ends frayed; in the heart of the knot a single wet eye, bloodshot, looks at you. The light falls from the left. It throbs when you look at it (pose 1): the frayed ends flare with sparks and the pupil widens. (Drawn from tools/pain-elemental-picture.py.) -->\n')

# the nerves running out: (angle in degrees, length, fork angles) from the knot's edge
NERVES = [(196, 70, (-30, 14)), (164, 52, (-12, 26)), (226, 40, (-24, 10)), (258, 30, (-10, 24)),
          (304, 44, (-30, 12)), (334, 66, (-14, 26)), (16, 74, (-26, 10)), (58, 40, (-12, 30)),
          (96, 46, (-30, 8)), (134, 60, (-10, 28)), (354, 38, (-22, 20))]
BEND = [8, -6, 10, -8, 6, -10, 8, -6, 10, -8, 6]
tips = []
paths = []
for (ang, length, forks), bend in zip(NERVES, BEND):
    a = math.radians(ang)
    x0, y0 = CX + 30 * math.cos(a), CY + 27 * math.sin(a)
    jx, jy = CX + (30 + length * 0.55) * math.cos(a), CY + (27 + length * 0.5) * math.sin(a)
    mx, my = (x0 + jx) / 2 - bend * math.sin(a), (y0 + jy) / 2 + bend * math.cos(a)
    paths.append(f'M{x0:.0f} {y0:.0f}Q{mx:.0f} {my:.0f} {jx:.0f} {jy:.0f}')
    for f in forks:
        b = math.radians(ang + f)
        ex, ey = jx + length * 0.5 * math.cos(b), jy + length * 0.45 * math.sin(b)
        ey = max(ey, 24.0)
        paths.append(f'M{jx:.0f} {jy:.0f}L{ex:.0f} {ey:.0f}')
        tips.append((ex, ey, ang + f))
d = ''.join(paths)
w('  <!-- the nerves running out of the knot, forking, a lit edge on each -->\n')
w(f'  <path d="{d}" stroke="#000" stroke-width="6" fill="none" stroke-linecap="round" stroke-linejoin="round"/>\n')
w(f'  <path d="{d}" stroke="#aaa" stroke-width="3" fill="none" stroke-linecap="round" stroke-linejoin="round"/>\n')
w(f'  <path d="{d}" stroke="#fff" stroke-width="1" fill="none" transform="translate(-1 -1)"/>\n')
# frayed ends: two short hairs at each tip
fr = []
for x, y, ang in tips:
    for s in (-35, 35):
        b = math.radians(ang + s)
        fr.append(f'M{x:.0f} {y:.0f}l{5 * math.cos(b):.0f} {5 * math.sin(b):.0f}')
w('  <path d="' + ''.join(fr) + '" stroke="#aaa" stroke-width="2" fill="none"/>\n')
# pose 1: sparks at the ends
sp = []
for x, y, ang in tips:
    b = math.radians(ang)
    sx, sy = x + 7 * math.cos(b), y + 7 * math.sin(b)
    if sy < 22:
        continue
    sp.append(f'M{sx - 1:.0f} {sy - 1:.0f}h2v2h-2z')
w('  <path data-pose="1" d="' + ''.join(sp) + '" fill="#fff"/>\n')
# the knot: a dark core, then cords looped round it at several angles
w('  <!-- the knot: cords wound round and round, each over the last -->\n')
w(f'  <ellipse cx="{CX}" cy="{CY}" rx="34" ry="30" fill="#000" stroke="#aaa" stroke-width="2"/>\n')
for i, rot in enumerate((0, 40, 80, 120, 160, 20, 140)):
    rx, ry = 31 - (i % 3) * 2, 12 + (i % 2) * 5
    w(f'  <ellipse cx="{CX}" cy="{CY}" rx="{rx}" ry="{ry}" transform="rotate({rot} {CX} {CY})" fill="none" stroke="#000" stroke-width="6"/>\n')
    w(f'  <ellipse cx="{CX}" cy="{CY}" rx="{rx}" ry="{ry}" transform="rotate({rot} {CX} {CY})" fill="none" stroke="{"#fff" if i % 2 == 0 else "#aaa"}" stroke-width="3"/>\n')
# the eye in its heart
w('  <!-- the wet eye in its heart, bloodshot -->\n')
w(f'  <path d="M{CX - 17} {CY}Q{CX} {CY - 17} {CX + 17} {CY}Q{CX} {CY + 17} {CX - 17} {CY}Z" fill="#000" stroke="#aaa" stroke-width="1.5"/>\n')
w(f'  <path d="M{CX - 14} {CY}Q{CX} {CY - 13} {CX + 14} {CY}Q{CX} {CY + 13} {CX - 14} {CY}Z" fill="#fff"/>\n')
w(f'  <path d="M{CX - 10} {CY}h4M{CX + 6} {CY - 1}h4M{CX - 8} {CY + 3}l3 -1M{CX + 6} {CY + 3}l3 -2" stroke="#555" stroke-width="1"/>\n')
w(f'  <circle data-pose="0" cx="{CX}" cy="{CY}" r="5" fill="#555" stroke="#000" stroke-width="1"/>\n')
w(f'  <circle data-pose="0" cx="{CX}" cy="{CY}" r="2" fill="#000"/>\n')
w(f'  <circle data-pose="1" cx="{CX}" cy="{CY}" r="6" fill="#000"/>\n')
w(f'  <rect x="{CX - 3}" y="{CY - 4}" width="2" height="2" fill="#fff"/>\n')
w('</svg>\n')
open('content/pictures/enemies/pain-elemental.svg', 'w').write(''.join(out))
