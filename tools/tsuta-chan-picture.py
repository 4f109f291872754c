#!/usr/bin/env python3
"""Writes content/pictures/enemies/tsuta-chan.svg: the ivy girl at the fence.

Her hair and dress are ivy leaves laid along her outline, each leaf its own
size and turn from the lists here, so the ivy grows rather than repeats.
Run from the repository's root."""
import math

out = []
w = out.append


def leaf(x, y, s, rot, fill, rim):
    """A three-lobed ivy leaf, its stalk at (x, y), s pixels long, turned rot degrees."""
    pts = [(0, 0), (-0.35, -0.25), (-0.55, -0.55), (-0.25, -0.6), (-0.15, -0.95), (0, -0.75), (0.15, -0.95),
           (0.25, -0.6), (0.55, -0.55), (0.35, -0.25)]
    a = math.radians(rot)
    ca, sa = math.cos(a), math.sin(a)
    d = 'M' + 'L'.join(f'{x + s * (px * ca - py * sa):.0f} {y + s * (px * sa + py * ca):.0f}' for px, py in pts) + 'Z'
    vx, vy = x + s * (0.75 * sa), y - s * (0.75 * ca)
    w(f'  <path d="{d}" fill="{fill}" stroke="{rim}" stroke-width="1.5" stroke-linejoin="round"/>\n')
    w(f'  <path d="M{x} {y}L{vx:.0f} {vy:.0f}" stroke="{rim}" stroke-width="1"/>\n')


w('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="328" height="160" shape-rendering="crispEdges">\n')
w("  <!-- Tsuta-chan, the ivy spirit who wants to play: ivy has crept over the old board fence and formed a little girl in front of it, her dress and her long hair all dark ivy leaves on their twining stems, rimmed in the light; out of the leaves looks a small pale face with wide dark eyes and a small sweet smile. Her arms are vines held out to hug you, their tendrils curling and reaching. The light falls from the left. (Drawn from tools/tsuta-chan-picture.py.) -->\n")
# the fence: boards, their gaps, the rail
w('  <!-- the old board fence -->\n')
w('  <path d="M150 60h178v100h-178z" fill="#aaa"/>\n')
for x in range(150, 328, 18):
    w(f'  <path d="M{x} 60v100" stroke="#000" stroke-width="2"/>\n')
    w(f'  <path d="M{x + 2} 62v98" stroke="#fff" stroke-width="2"/>\n')
    w(f'  <path d="M{x + 2} 60l8 -6l8 6z" fill="#aaa" stroke="#000" stroke-width="1.5" stroke-linejoin="round"/>\n')
w('  <path d="M150 92h178v6h-178zM150 132h178v6h-178z" fill="#555" stroke="#000" stroke-width="1.5"/>\n')
w('  <path d="M158 70l4 4M200 110l4 -3M300 80l-4 4M296 148l4 -4" stroke="#555" stroke-width="1.5"/>\n')
# the vines along the fence
w('  <!-- the ivy creeping along the fence -->\n')
vine = 'M150 150Q170 140 186 146Q200 152 206 140M328 120Q312 112 300 120Q290 128 276 122'
w(f'  <path d="{vine}" stroke="#000" stroke-width="3" fill="none"/>\n')
for x, y, s, r in [(160, 146, 12, -30), (176, 142, 10, 20), (194, 150, 11, -10), (316, 116, 12, 25), (298, 122, 10, -20), (284, 124, 11, 15)]:
    leaf(x, y, s, r, '#555', '#000')
# the body: a dress of leaves
w('  <!-- her dress of leaves -->\n')
w('  <path d="M226 86Q210 96 208 124L204 156H274L270 124Q268 96 252 86Z" fill="#000" stroke="#aaa" stroke-width="2" stroke-linejoin="round"/>\n')
dress = [(214, 154, 14, -20), (228, 156, 13, 10), (244, 155, 15, -5), (260, 154, 13, 20), (272, 150, 12, 35),
         (210, 136, 13, -40), (224, 140, 12, 5), (240, 138, 14, -15), (256, 140, 12, 25), (268, 132, 11, 40),
         (214, 118, 12, -30), (230, 122, 13, 0), (246, 120, 12, 15), (262, 118, 12, 30), (222, 104, 11, -15),
         (238, 104, 12, 10), (254, 102, 11, 25)]
for i, (x, y, s, r) in enumerate(dress):
    leaf(x, y, s, r, '#555' if i % 3 else '#000', '#aaa')
# the arms: vines held out, tendrils curling
w('  <!-- her vine arms held out to hug, the tendrils curling -->\n')
arms = 'M222 92Q200 90 186 80Q176 72 166 76M256 92Q278 90 292 80Q302 72 312 76'
w(f'  <path d="{arms}" stroke="#aaa" stroke-width="8" fill="none" stroke-linecap="round"/>\n')
w(f'  <path d="{arms}" stroke="#000" stroke-width="4" fill="none" stroke-linecap="round"/>\n')
w('  <path d="M166 76q-8 2-8-4q0-6 6-4M170 74q-4-8 2-10q4 0 2 4M312 76q8 2 8-4q0-6-6-4M308 74q4-8-2-10q-4 0-2 4" stroke="#000" stroke-width="3" fill="none"/>\n')
w('  <path d="M166 76q-8 2-8-4q0-6 6-4M170 74q-4-8 2-10q4 0 2 4M312 76q8 2 8-4q0-6-6-4M308 74q4-8-2-10q-4 0-2 4" stroke="#aaa" stroke-width="1" fill="none"/>\n')
for x, y, s, r in [(196, 86, 11, -60), (180, 78, 10, -80), (282, 86, 11, 60), (298, 78, 10, 80)]:
    leaf(x, y, s, r, '#555', '#aaa')
# the hair of leaves round the face
w('  <!-- her long hair of leaves -->\n')
w('  <path d="M222 48Q222 30 239 30Q256 30 256 48L260 92L248 86L230 86L218 92Z" fill="#000" stroke="#aaa" stroke-width="2" stroke-linejoin="round"/>\n')
hair = [(224, 40, 12, -50), (232, 34, 11, -15), (244, 33, 12, 15), (254, 40, 12, 50), (220, 56, 12, -80),
        (258, 56, 12, 80), (220, 72, 11, -100), (258, 72, 11, 100), (222, 88, 10, -150), (256, 88, 10, 150)]
for i, (x, y, s, r) in enumerate(hair):
    leaf(x, y, s, r, '#555' if i % 2 else '#000', '#aaa')
# the face
w('  <!-- the small pale face: wide dark eyes, the small sweet smile -->\n')
w('  <path d="M228 54Q228 44 239 44Q250 44 250 54L250 62Q248 72 239 74Q230 72 228 62Z" fill="#fff" stroke="#000" stroke-width="2"/>\n')
w('  <path d="M244 45Q250 48 250 56L249 64Q246 72 240 74Q246 60 244 45Z" fill="#aaa"/>\n')
w('  <path d="M230 49Q236 45 240 47Q244 45 248 49L246 50Q240 48 232 50Z" fill="#000"/>\n')
w('  <path d="M230 57Q234 53 238 57Q234 60 230 57ZM240 57Q244 53 248 57Q244 60 240 57Z" fill="#fff" stroke="#000" stroke-width="1.5"/>\n')
w('  <path d="M233 55h3v4h-3zM243 55h3v4h-3z" fill="#000"/>\n')
w('  <path d="M234 55h1v1h-1zM244 55h1v1h-1z" fill="#fff"/>\n')
w('  <path d="M239 59v4h-2" stroke="#555" stroke-width="1.5" fill="none"/>\n')
w('  <path d="M234 66Q239 69 244 66" stroke="#000" stroke-width="2" fill="none"/>\n')
w('  <path d="M233 65l1 1M245 65l-1 1" stroke="#000" stroke-width="1"/>\n')
w('  <path d="M231 62h3M244 62h3" stroke="#aaa" stroke-width="1"/>\n')
w('</svg>\n')
open('content/pictures/enemies/tsuta-chan.svg', 'w').write(''.join(out))
