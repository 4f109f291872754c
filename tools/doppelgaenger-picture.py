#!/usr/bin/env python3
"""Writes content/pictures/enemies/doppelgaenger.svg (the enemy sheet's
frame 53, 328 x 160).

You, a young man seen from the thighs up, lit from the left, standing calm
with one hand raised flat before his chest as if laid on a mirror; but his
eyes are blank whites and his grin is too wide for his face. Behind him on
the lit doorway his shadow does not match: taller, its head cocked the other
way, both its long arms up and its hooked fingers reaching over him. The
jacket is drawn by `torso`.

    python3 tools/doppelgaenger-picture.py
"""
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'content', 'pictures', 'enemies',
                   'doppelgaenger.svg')

# paints: o outline, b base, l lit side, s shade side, w shirt, t tie
MAN = dict(o='#000', b='#aaa', l='#fff', s='#555', w='#fff', t='#000')


def torso(c):
    """The jacket from the neck down (origin at the neck's base), running
    off the frame's foot: its shoulders, lapels, the shirt's V and the tie,
    the buttons and the pocket flaps, lit down the left."""
    o, b, l, s, w, t = c['o'], c['b'], c['l'], c['s'], c['w'], c['t']
    return f'''    <path d="M-46 12Q-47 4 -36 1L-11 -4H11L36 1Q47 4 46 12L49 60L52 104H-52L-49 60Z" fill="{b}" stroke="{o}" stroke-width="2" stroke-linejoin="round"/>
    <path d="M-45 12Q-45 6 -36 3L-24 0Q-34 8 -37 30L-39 104H-51L-48 60Z" fill="{l}"/>
    <path d="M34 3L45 12L48 60L51 104H40L38 56Q37 24 34 3Z" fill="{s}"/>
    <path d="M-11 -4L0 34L11 -4Z" fill="{w}" stroke="{o}" stroke-width="1.5" stroke-linejoin="round"/>
    <path d="M-3 0H3L4 5L6 44L0 52L-6 44L-4 5Z" fill="{t}" stroke="{o}" stroke-width="1" stroke-linejoin="round"/>
    <path d="M-3 0H3L4 5H-4Z" fill="{s}"/>
    <path d="M-11 -4L-21 6L-12 18L-16 22L0 42Z" fill="{l}" stroke="{o}" stroke-width="1.5" stroke-linejoin="round"/>
    <path d="M11 -4L21 6L12 18L16 22L0 42Z" fill="{s}" stroke="{o}" stroke-width="1.5" stroke-linejoin="round"/>
    <path d="M0 42V104" stroke="{o}" stroke-width="2"/>
    <path d="M2 58h3v3h-3zM2 76h3v3h-3z" fill="{o}"/>
    <path d="M-40 78H-22M22 78H40" stroke="{o}" stroke-width="2"/>
    <path d="M-38 80H-24M24 80H38" stroke="{s}" stroke-width="1"/>
    <path d="M-30 24Q-28 46 -31 62M30 26Q28 46 31 62" stroke="{s}" stroke-width="2" fill="none"/>
    <path d="M-7 -12H7V-3L0 2L-7 -3Z" fill="{l if c is MAN else b}" stroke="{o}" stroke-width="1.5"/>
    <path d="M1 -12H7V-3L3 -1Z" fill="{s if c is MAN else l}"/>
'''


def hair(fill, lit):
    """The hair: a side part on the left, over the brow and down to the
    sideburns, lit along its crown."""
    return f'''    <path d="M-17 -1Q-20 -26 0 -27Q19 -27 18 -2L16 -1L15 -10Q11 -16 3 -16Q-2 -12 -9 -13Q-13 -11 -14 -1Z" fill="{fill}" stroke="#000" stroke-width="1.5" stroke-linejoin="round"/>
    <path d="M-14 -17Q-8 -25 4 -24" stroke="{lit}" stroke-width="2" fill="none"/>
'''


SKULL = 'M-15 -8Q-15 -22 0 -22Q15 -22 15 -8L15 4Q14 16 5 22Q0 25 -5 22Q-14 16 -15 4Z'
EARS = 'M-19 -4h5v12h-5zM14 -4h5v12h-5z'

out = ['''<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="328" height="160" shape-rendering="crispEdges">
  <!-- The doppelgaenger: you, a young man in a jacket and tie, lit from the left, standing still and calm, one hand raised flat before his chest as if laid on a mirror; but his eyes are blank whites, wide open with nothing in them, and his mouth is pulled into a grin too wide for it, all teeth. Behind him, on the lit doorway, his shadow does not match: it is taller, its head cocked, its long arms up and its hooked fingers reaching over him for his head. (Drawn by tools/doppelgaenger-picture.py.) -->
  <!-- the doorway behind him, its light falling off toward the jambs -->
  <rect x="226" y="0" width="102" height="160" fill="#000"/>
  <rect x="234" y="6" width="94" height="154" fill="#aaa"/>
  <rect x="244" y="6" width="84" height="154" fill="#d4d4d4"/>
  <rect x="254" y="6" width="74" height="120" fill="#fff"/>
  <rect x="254" y="126" width="74" height="34" fill="#d4d4d4"/>
  <rect x="230" y="0" width="4" height="160" fill="#555"/>
  <rect x="230" y="2" width="98" height="4" fill="#555"/><rect x="230" y="0" width="98" height="2" fill="#aaa"/>
  <rect x="233" y="6" width="1" height="154" fill="#000"/>
  <!-- the shadow thrown on the door, and it does not match him: taller, its head cocked the other way, both its arms up, the long hooked fingers reaching over toward his head -->
  <g fill="#000">
    <path d="M240 160L242 84Q242 70 254 66L268 62H282L296 66Q308 70 308 84L312 160Z"/>
    <path d="M266 66L268 54H282L284 66Z"/>
  </g>
  <g transform="translate(274 40) rotate(22) scale(1.08)" fill="#000">
    <path d="''' + EARS + '''"/>
    <path d="''' + SKULL + '''"/>
    <path d="M-17 -1Q-20 -26 0 -27Q19 -27 18 -2L16 -1L15 -10Q11 -16 3 -16Q-2 -12 -9 -13Q-13 -11 -14 -1Z"/>
  </g>
  <g fill="#000">
    <path d="M256 70Q248 54 246 36L240 22" stroke="#000" stroke-width="9" fill="none" stroke-linecap="round" stroke-linejoin="round"/>
    <path d="M242 24L236 12L238 10L246 20L246 6L249 6L250 20L256 8L259 10L252 24Z"/>
    <path d="M238 24Q232 26 232 32L235 33Q236 28 242 27Z"/>
    <path d="M298 70Q308 52 308 36L306 24" stroke="#000" stroke-width="9" fill="none" stroke-linecap="round" stroke-linejoin="round"/>
    <path d="M302 26L296 14L299 12L304 20L306 6L309 6L310 20L316 10L318 12L312 26Z"/>
  </g>
  <!-- you, lit from the left -->
  <g transform="translate(196 76)">
''']
out.append(torso(MAN))
out.append('''    <!-- his near arm bent up at the elbow, the hand raised flat before his chest, palm out, the fingers together as if laid on glass -->
    <path d="M-42 10Q-52 30 -50 44L-30 26" stroke="#000" stroke-width="14" fill="none" stroke-linejoin="round" stroke-linecap="round"/>
    <path d="M-42 10Q-52 30 -50 44L-30 26" stroke="#aaa" stroke-width="10" fill="none" stroke-linejoin="round" stroke-linecap="round"/>
    <path d="M-46 12Q-55 30 -54 44" stroke="#fff" stroke-width="2" fill="none" stroke-linejoin="round"/>
    <path d="M-48 38L-34 26" stroke="#fff" stroke-width="2" fill="none"/>
    <path d="M-38 24l8 9l3 -3l-8 -9z" fill="#555" stroke="#000" stroke-width="1" stroke-linejoin="round"/>
    <path d="M-31 16Q-30 10 -25 10L-26 2Q-26 -2 -23 -2Q-21 -2 -21 2L-20 -2Q-20 -6 -17 -6Q-14 -6 -15 -2L-14 -3Q-13 -6 -10 -5Q-8 -4 -9 0L-9 0Q-8 -3 -5 -2Q-3 -1 -4 3L-6 18Q-8 26 -16 28L-22 29Q-28 28 -31 22Z" fill="#fff" stroke="#000" stroke-width="1.5" stroke-linejoin="round"/>
    <path d="M-21 2V12M-15 -1V11M-9 1V12" stroke="#aaa" stroke-width="1"/>
    <path d="M-30 16Q-33 8 -37 6Q-40 6 -38 10L-32 22" fill="#fff" stroke="#000" stroke-width="1.5" stroke-linejoin="round"/>
    <path d="M-26 18Q-18 22 -10 18" stroke="#aaa" stroke-width="1" fill="none"/>
  </g>
  <!-- his head, lit from the left: the ears, the hair's side part -->
  <g transform="translate(196 44)">
    <path d="''' + EARS + '''" fill="#fff" stroke="#000" stroke-width="1"/>
    <path d="M15 -2h3v8h-3z" fill="#aaa"/>
    <path d="''' + SKULL + '''" fill="#fff" stroke="#000" stroke-width="2"/>
    <path d="M4 -20Q15 -18 15 -6L15 4Q14 16 5 22Q10 6 4 -20Z" fill="#aaa"/>
''')
out.append(hair('#000', '#aaa'))
out.append('''    <!-- the brows level and easy, and under them the eyes wide open and empty: blank whites with nothing in them, the lids dark round them -->
    <path d="M-12 -8H-4M4 -8H12" stroke="#000" stroke-width="2"/>
    <path d="M-13 -1Q-8 -7 -3 -1Q-8 4 -13 -1ZM3 -1Q8 -7 13 -1Q8 4 3 -1Z" fill="#fff" stroke="#000" stroke-width="1.5" stroke-linejoin="round"/>
    <path d="M-12 -2Q-8 -6 -4 -2M4 -2Q8 -6 12 -2" stroke="#000" stroke-width="1" fill="none"/>
    <path d="M-12 3Q-8 5 -4 3M4 3Q8 5 12 3" stroke="#aaa" stroke-width="1" fill="none"/>
    <!-- the nose's shadow, and the grin: too wide for the face, pulled up into the cheeks, every tooth -->
    <path d="M1 0L3 7H0" stroke="#555" stroke-width="1.5" fill="none"/>
    <path d="M-14 8Q0 12 14 8Q13 21 0 22Q-13 21 -14 8Z" fill="#aaa" stroke="#000" stroke-width="1" stroke-linejoin="round"/>
    <path d="M-13 9Q0 13 13 9Q12 19 0 20Q-12 19 -13 9Z" fill="#fff" stroke="#000" stroke-width="1.5" stroke-linejoin="round"/>
    <path d="M-12 14Q0 16 12 14" stroke="#000" stroke-width="1" fill="none"/>
    <path d="M-8 10V18M-4 11V19M0 11V20M4 11V19M8 10V18" stroke="#000" stroke-width="1"/>
    <path d="M-15 7L-12 9M15 7L12 9" stroke="#000" stroke-width="1.5"/>
  </g>
</svg>
''')
open(OUT, 'w').write(''.join(out))
