#!/usr/bin/env python3
"""Writes content/pictures/enemies/doppelgaenger.svg (the enemy sheet's
frame 53, 328 x 160).

A young man seen from the thighs up, lit from the left, and behind him,
stepping out of a lit doorway, his double: the same head of hair, the same
jacket, lapels and tie, but black, taller, its head cocked over his
shoulder, no eyes, a wide white grin, and its long hands laid on both his
shoulders. The jacket is drawn once, by `torso`, and placed twice: his in
the light pair, the double's in the dark pair, larger and leaning in.

    python3 tools/doppelgaenger-picture.py
"""
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'content', 'pictures', 'enemies',
                   'doppelgaenger.svg')

# paints: o outline, b base, l lit side, s shade side, w shirt, t tie
MAN = dict(o='#000', b='#aaa', l='#fff', s='#555', w='#fff', t='#000')
DOUBLE = dict(o='#000', b='#000', l='#555', s='#000', w='#555', t='#000')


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
  <!-- The doppelgaenger: a young man in a jacket and tie, lit from the left, his eyes slid aside and his brows up, and behind him, stepping out of a lit doorway, his double: the same hair and jacket and tie, but black, taller, its head cocked over his shoulder, no eyes, a wide white grin of teeth, its long black hands laid on both his shoulders. (Drawn by tools/doppelgaenger-picture.py.) -->
  <!-- the doorway behind them, its light falling off toward the jambs -->
  <rect x="226" y="0" width="102" height="160" fill="#000"/>
  <rect x="234" y="6" width="94" height="154" fill="#aaa"/>
  <rect x="244" y="6" width="84" height="154" fill="#d4d4d4"/>
  <rect x="254" y="6" width="74" height="120" fill="#fff"/>
  <rect x="254" y="126" width="74" height="34" fill="#d4d4d4"/>
  <rect x="230" y="0" width="4" height="160" fill="#555"/>
  <rect x="230" y="2" width="98" height="4" fill="#555"/><rect x="230" y="0" width="98" height="2" fill="#aaa"/>
  <rect x="233" y="6" width="1" height="154" fill="#000"/>
  <!-- the double: its body black in the doorway, larger, leaning in toward him -->
  <g transform="translate(266 60) rotate(-4) scale(0.68 1.1)">
''']
out.append(torso(DOUBLE))
out.append('''    <!-- its rim where it stands out of the light -->
    <path d="M-46 12Q-47 4 -36 1L-11 -4H11L36 1Q47 4 46 12L49 60L52 104" stroke="#aaa" stroke-width="1" fill="none"/>
    <!-- its far arm hanging at its side, longer than an arm, the fingers loose -->
    <path d="M44 8Q70 30 74 56L74 74" stroke="#000" stroke-width="10" fill="none" stroke-linejoin="round" stroke-linecap="round"/>
    <path d="M70 74L68 88M73 76L73 90M77 74L79 86M69 70L64 80" stroke="#000" stroke-width="3" fill="none" stroke-linecap="round"/>
  </g>
  <!-- its left arm, reaching behind his head to his far shoulder, rimmed in the light -->
  <path d="M238 60Q214 52 196 60L170 70" stroke="#aaa" stroke-width="12" fill="none" stroke-linecap="round" stroke-linejoin="round"/>
  <path d="M238 60Q214 52 196 60L170 70" stroke="#000" stroke-width="8" fill="none" stroke-linecap="round" stroke-linejoin="round"/>
  <!-- its head, cocked over his shoulder: the same hair, no eyes, the grin -->
  <g transform="translate(264 30) rotate(-16) scale(1.04)">
    <path d="''' + EARS + '''" fill="#000" stroke="#aaa" stroke-width="1"/>
    <path d="''' + SKULL + '''" fill="#000" stroke="#aaa" stroke-width="1.5"/>
''')
out.append(hair('#000', '#555'))
out.append('''    <path d="M-10 -6Q-6 -8 -3 -6M3 -6Q6 -8 10 -6" stroke="#555" stroke-width="2" fill="none"/>
    <path d="M-13 6Q0 16 13 6Q11 19 0 20Q-11 19 -13 6Z" fill="#fff" stroke="#aaa" stroke-width="1"/>
    <path d="M-12 9Q0 13 12 9" stroke="#555" stroke-width="1" fill="none"/>
    <path d="M-8 9V16M-4 10V19M0 11V20M4 10V19M8 9V16" stroke="#000" stroke-width="1"/>
  </g>
  <!-- the man, lit from the left -->
  <g transform="translate(196 76)">
''')
out.append(torso(MAN))
out.append('''    <!-- his near arm hanging at his side, bent at the elbow, the hand a fist of nerves -->
    <path d="M-42 10Q-52 30 -54 46L-50 64" stroke="#000" stroke-width="14" fill="none" stroke-linejoin="round" stroke-linecap="round"/>
    <path d="M-42 10Q-52 30 -54 46L-50 64" stroke="#aaa" stroke-width="10" fill="none" stroke-linejoin="round"/>
    <path d="M-46 12Q-55 30 -57 46L-54 60" stroke="#fff" stroke-width="2" fill="none" stroke-linejoin="round"/>
    <path d="M-40 16Q-46 32 -48 46L-45 60" stroke="#555" stroke-width="2" fill="none" stroke-linejoin="round"/>
    <path d="M-57 64h14v-3h-14z" fill="#555" stroke="#000" stroke-width="1"/>
    <path d="M-58 66Q-58 63 -54 63H-44Q-41 63 -41 67L-42 76Q-44 80 -49 80H-53Q-58 79 -58 74Z" fill="#fff" stroke="#000" stroke-width="1.5" stroke-linejoin="round"/>
    <path d="M-60 68Q-61 72 -58 75" stroke="#000" stroke-width="1.5" fill="none"/>
    <path d="M-52 70v8M-48 70v8M-45 69v7" stroke="#aaa" stroke-width="1"/>
  </g>
  <!-- his head, lit from the left: the ears, the hair's side part -->
  <g transform="translate(196 44)">
    <path d="''' + EARS + '''" fill="#fff" stroke="#000" stroke-width="1"/>
    <path d="M15 -2h3v8h-3z" fill="#aaa"/>
    <path d="''' + SKULL + '''" fill="#fff" stroke="#000" stroke-width="2"/>
    <path d="M4 -20Q15 -18 15 -6L15 4Q14 16 5 22Q10 6 4 -20Z" fill="#aaa"/>
''')
out.append(hair('#000', '#aaa'))
out.append('''    <!-- the brows raised and knitted, the eyes slid toward what stands behind him -->
    <path d="M-12 -6L-4 -9M4 -9L12 -6" stroke="#000" stroke-width="2"/>
    <path d="M-12 -1Q-8 -5 -4 -1Q-8 2 -12 -1ZM4 -1Q8 -5 12 -1Q8 2 4 -1Z" fill="#fff" stroke="#000" stroke-width="1"/>
    <rect x="-7" y="-3" width="3" height="3" fill="#000"/><rect x="9" y="-3" width="3" height="3" fill="#000"/>
    <path d="M-12 -3H-4M4 -3H12" stroke="#000" stroke-width="1"/>
    <!-- the nose's shadow, the mouth pressed shut, the sweat at his temple -->
    <path d="M1 0L3 8H0" stroke="#555" stroke-width="1.5" fill="none"/>
    <path d="M-5 14H5" stroke="#000" stroke-width="2"/>
    <path d="M-4 16H4" stroke="#aaa" stroke-width="1"/>
    <path d="M-13 -10Q-15 -6 -13 -4Q-11 -6 -13 -10Z" fill="#fff" stroke="#000" stroke-width="1"/>
  </g>
  <!-- its left hand over his far shoulder, the long fingers hanging on his chest -->
  <path d="M164 66Q172 62 180 68L184 76L182 92L179 92L178 80L175 94L172 94L172 80L168 92L165 92L166 78L161 86L158 85Q160 74 164 66Z" fill="#000" stroke="#000" stroke-width="1" stroke-linejoin="round"/>
  <path d="M166 80L165 90M172 82V92M178 80L180 90" stroke="#555" stroke-width="1"/>
  <!-- its right hand come over his near shoulder from behind, the long fingers over his collar -->
  <path d="M246 64Q238 62 230 66L216 74L215 78L226 77L214 83L215 87L227 83L218 90L220 93L231 87L224 97L227 99L238 89Q246 86 248 76Z" fill="#000" stroke="#000" stroke-width="1" stroke-linejoin="round"/>
  <path d="M229 73h6M229 80h5" stroke="#555" stroke-width="1"/>
</svg>
''')
open(OUT, 'w').write(''.join(out))
