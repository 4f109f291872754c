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
# her legs, two twined stems, and her little feet in leaves
w('  <!-- her legs, twined stems under the short dress, her feet in leaves -->\n')
for lx, fx, r in [(230, 224, -80), (248, 254, 80)]:
    w(f'  <path d="M{lx} 126Q{lx - 2} 140 {lx} 152" stroke="#aaa" stroke-width="8" fill="none" stroke-linecap="round"/>\n')
    w(f'  <path d="M{lx} 126Q{lx - 2} 140 {lx} 152" stroke="#000" stroke-width="4" fill="none" stroke-linecap="round"/>\n')
    w(f'  <path d="M{lx - 3} 134l5 3M{lx - 3} 144l5 -3" stroke="#555" stroke-width="1.5"/>\n')
    leaf(lx, 154, 11, r, '#555', '#aaa')
w('  <path d="M226 86Q212 96 208 116L200 136H278L270 116Q266 96 252 86Z" fill="#000" stroke="#aaa" stroke-width="2" stroke-linejoin="round"/>\n')
dress = [(206, 136, 12, -40), (218, 138, 13, -10), (232, 139, 12, 10), (246, 139, 13, -5), (260, 138, 12, 20),
         (272, 135, 11, 40), (212, 122, 12, -30), (228, 124, 13, 0), (244, 124, 12, 15), (260, 122, 12, 30),
         (220, 108, 11, -15), (236, 110, 12, 10), (252, 108, 11, 25), (230, 96, 10, -10), (246, 96, 10, 15)]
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
w('  <path d="M220 50Q220 30 239 30Q258 30 258 50L262 80Q266 96 262 108L252 100L248 78H230L226 100L216 108Q212 96 216 80Z" fill="#000" stroke="#aaa" stroke-width="2" stroke-linejoin="round"/>\n')
hair = [(222, 42, 12, -50), (232, 34, 11, -15), (246, 34, 12, 15), (256, 42, 12, 50), (217, 60, 12, -80),
        (261, 60, 12, 80), (216, 78, 11, -95), (262, 78, 11, 95), (216, 96, 11, -150), (262, 96, 11, 150)]
for i, (x, y, s, r) in enumerate(hair):
    leaf(x, y, s, r, '#555' if i % 2 else '#000', '#aaa')
# the face
w('  <!-- the small pale face: wide dark eyes, the small sweet smile -->\n')
w('  <!-- her neck, the collar of the dress of leaves under it -->\n')
w('  <path d="M230 76H248L254 90H224Z" fill="#000" stroke="#aaa" stroke-width="2" stroke-linejoin="round"/>\n')
w('  <path d="M235 72h8v8h-8z" fill="#aaa" stroke="#000" stroke-width="1"/>\n')
w('  <path d="M226 58Q226 44 239 44Q252 44 252 58Q252 72 239 75Q226 72 226 58Z" fill="#fff" stroke="#000" stroke-width="2"/>\n')
w('  <path d="M246 46Q252 50 252 58Q252 70 240 75Q248 64 246 46Z" fill="#aaa"/>\n')
w('  <!-- her bangs cut straight across, their ends leaf tips -->\n')
w('  <path d="M226 54Q226 42 239 42Q252 42 252 54L249 50L246 53L243 49L240 53L237 49L234 53L231 49L228 53Z" fill="#000"/>\n')
w('  <path d="M230 46Q236 43 242 44" stroke="#555" stroke-width="1.5" fill="none"/>\n')
w('  <!-- the wide dark eyes, their lids, the shine in them -->\n')
w('  <path d="M228 59Q233 53 238 59Q233 64 228 59ZM240 59Q245 53 250 59Q245 64 240 59Z" fill="#fff"/>\n')
w('  <path d="M232 56h4v6h-4zM244 56h4v6h-4z" fill="#000"/>\n')
w('  <path d="M232 57h2v2h-2zM244 57h2v2h-2zM235 60h1v1h-1zM247 60h1v1h-1z" fill="#fff"/>\n')
w('  <path d="M228 58Q233 53 238 58M240 58Q245 53 250 58" stroke="#000" stroke-width="1.5" fill="none"/>\n')
w('  <path d="M239 63v2h-1" stroke="#555" stroke-width="1" fill="none"/>\n')
w('  <!-- the small sweet smile, the cheeks -->\n')
w('  <path d="M235 68Q239 71 243 68" stroke="#000" stroke-width="2" fill="none"/>\n')
w('  <path d="M229 64h4v2h-4zM245 64h4v2h-4z" fill="#aaa"/>\n')
w('  <!-- a bow of two leaves in her hair -->\n')
leaf(252, 36, 10, 60, '#fff', '#000')
leaf(252, 36, 10, 120, '#aaa', '#000')
w('</svg>\n')
open('content/pictures/enemies/tsuta-chan.svg', 'w').write(''.join(out))
