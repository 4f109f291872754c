#!/usr/bin/env python3
"""Writes content/pictures/enemies/stalk-chan.svg: the flower stalk with a girl's face.

The ring of petals and the blades of the long grass are laid out here by
angle and place, each its own length and lean, so no two are one stamp.
Run from the repository's root."""
import math

CX, CY = 238, 58
w = []
w.append('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="328" height="160" shape-rendering="crispEdges">\n')
w.append('  <!-- Stalk-chan: a tall flower stalk swaying up out of the long grass, thick and jointed, its long leaves edged like blades; its flower is a girl\'s face, pale in a ring of pale petals, her black hair cut in a fringe across her brow, her eyes slid sideways to watch you over a small closed mouth. The light falls from the left. In pose 1 she blinks. (Drawn from tools/stalk-chan-picture.py.) -->\n')
# the stalk, curving, and its joints
stalk = 'M252 160Q258 128 246 104Q236 90 238 80'
w.append('  <!-- the stalk, thick and jointed -->\n')
w.append(f'  <path d="{stalk}" stroke="#000" stroke-width="10" fill="none"/>\n')
w.append(f'  <path d="{stalk}" stroke="#aaa" stroke-width="6" fill="none"/>\n')
w.append('  <path d="M250 158Q256 128 244 104" stroke="#fff" stroke-width="2" fill="none" transform="translate(-2 0)"/>\n')
w.append('  <path d="M248 132h10M244 108h8" stroke="#000" stroke-width="2"/>\n')
# the leaves: (base x, base y, tip x, tip y, bulge)
w.append('  <!-- the long leaves, edged like blades, their midribs -->\n')
for bx, by, tx, ty, bulge in [(250, 124, 204, 104, 10), (247, 108, 292, 88, -9), (254, 142, 300, 128, 8)]:
    mx, my = (bx + tx) / 2, (by + ty) / 2
    dx, dy = tx - bx, ty - by
    n = math.hypot(dx, dy)
    px, py = -dy / n * bulge, dx / n * bulge
    d = f'M{bx} {by}Q{mx + px:.0f} {my + py:.0f} {tx} {ty}Q{mx - px * 0.4:.0f} {my - py * 0.4:.0f} {bx} {by}Z'
    w.append(f'  <path d="{d}" fill="#aaa" stroke="#000" stroke-width="1.5" stroke-linejoin="round"/>\n')
    w.append(f'  <path d="M{bx} {by}Q{mx + px * 0.3:.0f} {my + py * 0.3:.0f} {tx} {ty}" stroke="#fff" stroke-width="1.5" fill="none"/>\n')
# the long grass: blades of their own lengths and leans
w.append('  <!-- the long grass -->\n')
w.append('  <path d="M150 140Q200 132 240 136Q290 130 328 138V160H150Z" fill="#555"/>\n')
blades = []
x = 152
i = 0
lengths = [22, 30, 18, 26, 34, 20, 28, 16, 32, 24, 19, 29, 23, 35, 17, 27, 21, 31, 25, 18, 33, 22, 28, 20, 26]
leans = [-3, 2, -2, 4, -3, 1, 3, -4, 2, -2, 3, -1, 4, -3, 2, -2, 3, -3, 1, 4, -2, 3, -3, 2, -1]
while x < 326:
    h, lean = lengths[i % len(lengths)], leans[i % len(leans)]
    blades.append(f'M{x} 160Q{x + lean // 2} {160 - h // 2} {x + lean} {160 - h}')
    x += 7
    i += 1
d = ''.join(blades)
w.append(f'  <path d="{d}" stroke="#000" stroke-width="4" fill="none" stroke-linecap="round"/>\n')
w.append(f'  <path d="{d}" stroke="#aaa" stroke-width="2" fill="none"/>\n')
# the petals: a ring, each its own length
w.append('  <!-- the ring of petals, and her face in it, large -->\n')
w.append(f'  <g transform="translate({CX} {CY}) scale(1.35) translate({-CX} {-CY})">\n')
plen = [30, 27, 31, 26, 29, 32, 27, 30, 26, 31, 28, 29, 27, 30]
for k, L in enumerate(plen):
    a = 2 * math.pi * k / len(plen) - math.pi / 2
    ca, sa = math.cos(a), math.sin(a)
    bx1, by1 = CX + 16 * math.cos(a - 0.22), CY + 16 * math.sin(a - 0.22)
    bx2, by2 = CX + 16 * math.cos(a + 0.22), CY + 16 * math.sin(a + 0.22)
    tx, ty = CX + L * ca, CY + L * sa
    lit = '#fff' if ca < 0.2 else '#aaa'
    w.append(f'  <path d="M{bx1:.0f} {by1:.0f}Q{CX + (L - 6) * math.cos(a - 0.18):.0f} {CY + (L - 6) * math.sin(a - 0.18):.0f} {tx:.0f} {ty:.0f}Q{CX + (L - 6) * math.cos(a + 0.18):.0f} {CY + (L - 6) * math.sin(a + 0.18):.0f} {bx2:.0f} {by2:.0f}Z" fill="{lit}" stroke="#000" stroke-width="1.5" stroke-linejoin="round"/>\n')
# the face in its centre
w.append('  <!-- her face in the flower: the fringe, the eyes slid sideways, the small mouth -->\n')
w.append(f'  <path d="M{CX - 16} {CY - 2}Q{CX - 16} {CY - 18} {CX} {CY - 18}Q{CX + 16} {CY - 18} {CX + 16} {CY - 2}L{CX + 15} {CY + 6}Q{CX + 12} {CY + 16} {CX} {CY + 18}Q{CX - 12} {CY + 16} {CX - 15} {CY + 6}Z" fill="#fff" stroke="#000" stroke-width="2"/>\n')
w.append(f'  <path d="M{CX + 6} {CY - 17}Q{CX + 16} {CY - 12} {CX + 15} {CY + 4}Q{CX + 12} {CY + 14} {CX + 4} {CY + 17}Q{CX + 12} {CY} {CX + 6} {CY - 17}Z" fill="#aaa"/>\n')
w.append(f'  <path d="M{CX - 17} {CY + 2}Q{CX - 18} {CY - 20} {CX} {CY - 20}Q{CX + 18} {CY - 20} {CX + 17} {CY + 2}L{CX + 14} {CY - 8}L{CX + 8} {CY - 6}L{CX + 2} {CY - 9}L{CX - 4} {CY - 6}L{CX - 10} {CY - 9}L{CX - 14} {CY - 6}Z" fill="#000" stroke="#aaa" stroke-width="1" stroke-linejoin="round"/>\n')
w.append(f'  <path d="M{CX - 10} {CY - 16}Q{CX - 2} {CY - 19} {CX + 6} {CY - 17}" stroke="#555" stroke-width="2" fill="none"/>\n')
w.append(f'  <path d="M{CX - 12} {CY - 3}l6 -1M{CX + 4} {CY - 4}l6 1" stroke="#000" stroke-width="2"/>\n')
w.append(f'  <g data-pose="0"><path d="M{CX - 12} {CY + 1}Q{CX - 8} {CY - 2} {CX - 4} {CY + 1}Q{CX - 8} {CY + 4} {CX - 12} {CY + 1}ZM{CX + 3} {CY + 1}Q{CX + 7} {CY - 2} {CX + 11} {CY + 1}Q{CX + 7} {CY + 4} {CX + 3} {CY + 1}Z" fill="#fff" stroke="#000" stroke-width="1"/>'
         f'<rect x="{CX - 7}" y="{CY}" width="2" height="2" fill="#000"/><rect x="{CX + 8}" y="{CY}" width="2" height="2" fill="#000"/></g>\n')
w.append(f'  <path data-pose="1" d="M{CX - 12} {CY + 1}q4 3 8 0M{CX + 3} {CY + 1}q4 3 8 0" stroke="#000" stroke-width="1.5" fill="none"/>\n')
w.append(f'  <path d="M{CX + 1} {CY + 3}v4h-2" stroke="#555" stroke-width="1.5" fill="none"/>\n')
w.append(f'  <path d="M{CX - 3} {CY + 11}h6" stroke="#000" stroke-width="2"/>\n')
w.append('  </g>\n</svg>\n')
open('content/pictures/enemies/stalk-chan.svg', 'w').write(''.join(w))
