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
w("  <!-- Tsuta-chan, the ivy spirit who wants to play: ivy has crept over the old board fence and formed a little girl in front of it, her dress and her long hair all dark ivy leaves on their twining stems, rimmed in the light; out of the leaves looks a small pale face with wide dark eyes and a small sweet smile. She leans toward you on one planted foot, the other kicked up behind, her head tipped to one side and her long leaf hair swinging; her near arm is a vine reaching out to you, its hand a spray of tendril fingers curling to catch, the far one raised beside her head, its tendrils beckoning. Her legs run down into the stems rooted in the ground. The light falls from the left. (Drawn from tools/tsuta-chan-picture.py.) -->\n")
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
w('  <!-- the ivy creeping along the fence and over the ground, rooting her -->\n')
vine = 'M150 150Q170 140 186 146Q200 152 214 146Q230 140 238 154M328 120Q312 112 300 120Q290 128 276 122'
w(f'  <path d="{vine}" stroke="#000" stroke-width="3" fill="none"/>\n')
for x, y, s, r in [(160, 146, 12, -30), (176, 142, 10, 20), (194, 150, 11, -10), (316, 116, 12, 25), (298, 122, 10, -20),
                   (284, 124, 11, 15), (208, 148, 10, 30)]:
    leaf(x, y, s, r, '#555', '#000')


def limb(d, under='#000', over='#555', lit=None, wide=7):
    """A vine limb: the black stroke, its own grey inside, a lit line along the side toward the light."""
    w(f'  <path d="{d}" stroke="{under}" stroke-width="{wide}" fill="none" stroke-linecap="round" stroke-linejoin="round"/>\n')
    w(f'  <path d="{d}" stroke="{over}" stroke-width="{wide - 3}" fill="none" stroke-linecap="round" stroke-linejoin="round"/>\n')
    if lit:
        w(f'  <path d="{lit}" stroke="#aaa" stroke-width="1.5" fill="none" stroke-linecap="round"/>\n')


def tendril(d):
    """A curling tendril finger: light on a dark edge, so it reads over the dark ground and the fence both."""
    w(f'  <path d="{d}" stroke="#000" stroke-width="3.5" fill="none" stroke-linecap="round" stroke-linejoin="round"/>\n')
    w(f'  <path d="{d}" stroke="#aaa" stroke-width="1.5" fill="none" stroke-linecap="round" stroke-linejoin="round"/>\n')


# the hair behind: long, swinging out to her left as she leans
w('  <!-- her long hair of leaves swinging out behind her as she leans -->\n')
w('  <path d="M226 44Q230 26 250 26Q270 28 270 50L276 80Q282 92 288 104L272 102L262 90L240 92L230 108L214 112Q222 96 222 76Z" fill="#000" stroke="#aaa" stroke-width="2" stroke-linejoin="round"/>\n')
for i, (x, y, s, r) in enumerate([(226, 60, 12, -80), (224, 80, 12, -100), (222, 100, 11, -140), (272, 62, 12, 80),
                                  (278, 84, 12, 100), (284, 100, 11, 130)]):
    leaf(x, y, s, r, '#555' if i % 2 else '#000', '#aaa')
# the legs: the near leg planted, the far one kicked up behind; stems running down into the roots
w('  <!-- her legs, twined stems: the near one planted with its foot of leaves rooted in the ground, the far one kicked up behind her -->\n')
limb('M238 124Q236 138 234 152', over='#000', lit='M235 127Q233.5 138 232 150')
w('  <path d="M232 136l5 3M233 146l5 -3" stroke="#000" stroke-width="1.5"/>\n')
leaf(232, 156, 11, -75, '#555', '#aaa')
tendril('M232 156Q224 158 220 154')
limb('M256 126Q262 142 276 146Q290 148 298 138', over='#000', lit='M259 127Q264 140 276 143Q288 145 295 137')
w('  <path d="M262 136l4 -3M280 146l2 -4" stroke="#aaa" stroke-width="1"/>\n')
leaf(300, 136, 10, 60, '#555', '#aaa')
# the dress of leaves, its hem swung with her lean
w('  <!-- her dress of leaves, flaring, its hem swung out with her lean -->\n')
w('  <path d="M236 82Q222 94 218 108L208 126L270 130L276 112Q270 94 258 84Z" fill="#000" stroke="#aaa" stroke-width="2" stroke-linejoin="round"/>\n')
dress = [(212, 126, 12, -45), (224, 129, 13, -15), (238, 131, 12, 5), (252, 131, 13, 0), (266, 129, 12, 25),
         (218, 114, 12, -30), (232, 117, 13, -5), (248, 117, 12, 10), (264, 115, 12, 30),
         (226, 103, 11, -15), (242, 104, 12, 5), (258, 103, 11, 25), (238, 92, 10, -10), (252, 92, 10, 15)]
for i, (x, y, s, r) in enumerate(dress):
    leaf(x, y, s, r, '#555' if i % 3 else '#000', '#aaa')
# the far arm raised beside her head, its tendrils beckoning
w('  <!-- the far arm raised beside her head, bending at the elbow, its tendril fingers curling to beckon -->\n')
limb('M258 86Q276 84 282 72Q288 60 288 46', over='#000', lit='M260 84Q274 82 279 72Q284 62 285 48')
leaf(284, 78, 10, 70, '#555', '#aaa')
w('  <path d="M283 44Q286 36 292 38Q296 42 292 46Z" fill="#555" stroke="#000" stroke-width="1.5" stroke-linejoin="round"/>\n')
for d in ['M286 38Q284 28 290 26Q295 26 294 31Q292 34 290 31', 'M290 37Q296 30 302 33Q305 37 301 39Q298 39 299 36',
          'M293 43Q300 44 302 49Q302 53 298 52Q296 50 298 48']:
    tendril(d)
# the near arm reaching out to you: long, bent at the elbow, its hand a spray of tendrils
w('  <!-- the near arm a vine reaching out to you, bent at the elbow, the leaves along it; its hand a spray of tendril fingers spread to catch -->\n')
limb('M238 86Q222 90 210 82Q198 74 180 78', over='#000', lit='M236 84Q222 87 211 79Q198 71 181 75')
for x, y, s, r in [(220, 89, 10, -150), (196, 76, 10, -20), (206, 84, 9, -160)]:
    leaf(x, y, s, r, '#555', '#aaa')
w('  <path d="M178 76Q170 76 166 80Q166 86 172 88Q178 88 180 84Z" fill="#555" stroke="#000" stroke-width="1.5" stroke-linejoin="round"/>\n')
w('  <path d="M176 77Q170 77 168 80" stroke="#aaa" stroke-width="1.5" fill="none"/>\n')
for d in ['M168 78Q160 70 152 72Q146 76 150 80Q154 82 155 78', 'M166 82Q156 82 148 86Q144 90 148 92Q152 92 151 89',
          'M168 86Q162 92 160 100Q160 104 164 103Q166 101 164 99', 'M172 88Q174 96 180 98Q184 98 183 94',
          'M172 76Q168 66 160 62Q156 60 155 64Q156 67 159 66']:
    tendril(d)
# the neck, the collar of leaves
w('  <!-- her neck, the collar of the dress of leaves under it -->\n')
w('  <path d="M238 78H256L260 90H232Z" fill="#000" stroke="#aaa" stroke-width="2" stroke-linejoin="round"/>\n')
w('  <path d="M243 72h8v9h-8z" fill="#fff" stroke="#000" stroke-width="1"/>\n')
w('  <path d="M248 73h3v8h-3z" fill="#aaa"/>\n')
# the head, tipped to her left (the fight's right) as she leans in to play
w('  <!-- her head tipped to one side: the small pale face lit from the left, its shade side grey, an ivy tendril creeping over that cheek -->\n')
w('  <g transform="rotate(-12 247 56)">\n')
w('  <path d="M232 54Q232 38 247 38Q262 38 262 54Q262 70 247 74Q232 70 232 54Z" fill="#fff" stroke="#000" stroke-width="2"/>\n')
w('  <path d="M255 40Q262 45 262 54Q262 68 248 74Q258 62 255 40Z" fill="#aaa"/>\n')
w('  <path d="M231 54Q228 54 229 58Q230 61 232 60Z" fill="#fff" stroke="#000" stroke-width="1.2"/>\n')
w('  <!-- her bangs cut straight across, their ends leaf tips -->\n')
w('  <path d="M231 52Q230 36 247 35Q264 36 263 52L259 47L256 51L253 46L250 51L247 46L244 51L241 46L238 51L235 46Z" fill="#000"/>\n')
w('  <path d="M236 41Q242 37 250 38" stroke="#555" stroke-width="1.5" fill="none"/>\n')
w('  <!-- the wide eyes: 2-pixel brows, the whites, big dark irises with their shine, the upper lids dark -->\n')
w('  <path d="M235 50h6v2h-6zM250 50h6v2h-6z" fill="#000"/>\n')
w('  <path d="M234 57Q238 52 243 57Q238 62 234 57ZM249 57Q253 52 258 57Q253 62 249 57Z" fill="#fff"/>\n')
w('  <path d="M237 54h4v6h-4zM251 54h4v6h-4z" fill="#000"/>\n')
w('  <path d="M237 55h2v2h-2zM251 55h2v2h-2z" fill="#fff"/>\n')
w('  <path d="M234 56Q238 52 243 56M249 56Q253 52 258 56" stroke="#000" stroke-width="1.5" fill="none"/>\n')
w('  <path d="M247 60l-1 3h2" stroke="#555" stroke-width="1" fill="none"/>\n')
w('  <!-- the small sweet smile, the cheeks -->\n')
w('  <path d="M242 66Q246 69 250 66" stroke="#000" stroke-width="2" fill="none"/>\n')
w('  <path d="M235 62h4v2h-4z" fill="#aaa"/>\n')
w('  <path d="M262 52Q256 56 258 62Q260 66 255 68" stroke="#555" stroke-width="1.5" fill="none"/>\n')
w('  <path d="M258 61l3 -1M256 66l2 2" stroke="#555" stroke-width="1"/>\n')
w('  </g>\n')
w('  <!-- a bow of two leaves in her hair -->\n')
leaf(262, 34, 10, 60, '#fff', '#000')
leaf(262, 34, 10, 120, '#aaa', '#000')
w('</svg>\n')
open('content/pictures/enemies/tsuta-chan.svg', 'w').write(''.join(out))
