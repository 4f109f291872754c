# writes content/pictures/enemies/doppelgaenger.svg
def body(c):
    # c: dict of colours: o outline, b base, l lit, s shade
    o,b,l,s=c['o'],c['b'],c['l'],c['s']
    return f'''    <path d="M-12 116L-14 134L-15 154M9 116L14 134L14 154" stroke="{o}" stroke-width="13" stroke-linecap="round" stroke-linejoin="round" fill="none"/>
    <path d="M-12 116L-14 134L-15 154M9 116L14 134L14 154" stroke="{s}" stroke-width="9" stroke-linejoin="round" fill="none"/>
    <path d="M-16 120L-18 134L-19 150M6 122L10 134" stroke="{l}" stroke-width="2" fill="none"/>
    <path d="M-13 132q-2 2 -1 4M13 132q2 2 1 4" stroke="{o}" stroke-width="1.5" fill="none"/>
    <path d="M-27 152L-12 151L-10 157L-28 157ZM8 151L22 152L24 157L8 157Z" fill="{s}" stroke="{o}" stroke-width="1.5" stroke-linejoin="round"/>
    <path d="M-24 153h6M11 153h6" stroke="{l}" stroke-width="1"/>
    <path d="M-14 70Q-26 72 -29 84L-26 106L-28 128Q-14 131 -2 129L0 110L2 129Q14 131 28 128L26 106L29 84Q26 72 14 70Q0 66 -14 70Z" fill="{b}" stroke="{o}" stroke-width="2" stroke-linejoin="round"/>
    <path d="M-14 70Q-26 72 -29 84L-26 106L-28 128L-20 129Q-23 106 -19 86Q-15 76 -8 70Z" fill="{l}"/>
    <path d="M-7 70L-1 94L-8 88L-14 74Z M7 70L1 94L8 88L14 74Z" fill="{s}" stroke="{o}" stroke-width="1.5" stroke-linejoin="round"/>
    <path d="M-6 72L0 86L6 72Z" fill="{l}"/>
    <path d="M-1 74h2v10h-2z" fill="{o}"/>
    <path d="M0 94V110" stroke="{o}" stroke-width="1.5"/>
    <path d="M-3 98h2v2h-2zM-3 106h2v2h-2z" fill="{o}"/>
    <path d="M-22 112h9M13 112h9" stroke="{o}" stroke-width="1.5"/>
    <path d="M-20 86q2 10 0 18M20 86q-2 10 0 18" stroke="{s}" stroke-width="1.5" fill="none"/>
    <path d="M-6 64h12v8h-12z" fill="{s}" stroke="{o}" stroke-width="1.5"/>
'''
def arm_down(c):
    o,b,l,s=c['o'],c['b'],c['l'],c['s']
    return f'''    <path d="M-24 78L-32 102L-30 120" stroke="{o}" stroke-width="11" fill="none" stroke-linejoin="round" stroke-linecap="round"/>
    <path d="M-24 78L-32 102L-30 120" stroke="{b}" stroke-width="7" fill="none" stroke-linejoin="round"/>
    <path d="M-26 80L-34 102L-33 116" stroke="{l}" stroke-width="2" fill="none" stroke-linejoin="round"/>
    <path d="M-36 118q4-3 10 0l1 8q-2 4 -6 4h-3q-3-2-3-6z" fill="{l}" stroke="{o}" stroke-width="1.5" stroke-linejoin="round"/>
    <path d="M-33 122v5M-30 122v6" stroke="{s}" stroke-width="1"/>
'''
front = dict(o='#000', b='#aaa', l='#fff', s='#555')
dark = dict(o='#aaa', b='#000', l='#555', s='#000')
out = []
out.append('''<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="328" height="160" shape-rendering="crispEdges">
  <!-- The doppelgaenger: your own face staring back, but not a mirror. A young man in a buttoned jacket stands lit from the left, and a step behind him at his shoulder stands his double: the same body, the same coat and hair and stance to the pixel, but black as his shadow, rimmed in the light, and leaning in with its head cocked the other way. The man's eyes slide toward it, his brows up, his mouth shut tight; the double has no eyes at all, only a wide white grin full of teeth, and one long black hand already on his shoulder. The frame's one drawing of the man's body is drawn twice by design, the copy in the dark pair. (Drawn from tools/doppelgaenger-picture.py.) -->
  <!-- the double, a step behind and to the right, in the shade -->
  <g transform="translate(276 -2)">
''')
out.append(body(dark))
out.append('''    <path d="M24 80L28 104L26 120" stroke="#aaa" stroke-width="11" fill="none" stroke-linejoin="round" stroke-linecap="round"/>
    <path d="M24 80L28 104L26 120" stroke="#000" stroke-width="7" fill="none" stroke-linejoin="round"/>
    <path d="M22 118q4-2 8 0l1 8q-2 4 -5 4h-2q-3-2-3-6z" fill="#000" stroke="#aaa" stroke-width="1.5" stroke-linejoin="round"/>
''')
out.append('''    <!-- its head cocked the other way, hair like his, no eyes, the grin -->
    <g transform="rotate(12 0 56)">
    <path d="M-13 46Q-13 34 0 34Q13 34 13 46L13 56Q11 66 3 70Q0 72 -3 70Q-11 66 -13 56Z" fill="#000" stroke="#aaa" stroke-width="2"/>
    <path d="M-16 48h4v8h-4zM12 48h4v8h-4z" fill="#000" stroke="#aaa" stroke-width="1"/>
    <path d="M-15 46Q-16 30 0 30Q16 30 15 46L12 40Q4 36 -8 40L-12 48Z" fill="#555" stroke="#aaa" stroke-width="1.5" stroke-linejoin="round"/>
    <path d="M-10 56Q0 64 10 56Q8 66 0 67Q-8 66 -10 56Z" fill="#fff" stroke="#aaa" stroke-width="1"/>
    <path d="M-6 58v6M-3 59v7M0 59v8M3 59v7M6 58v6" stroke="#000" stroke-width="1"/>
    </g>
  </g>
  <!-- the man, lit from the left -->
  <g transform="translate(222 0)">
''')
out.append(body(front))
out.append(arm_down(front))
out.append('''    <!-- his far arm hanging by his side, behind the coat -->
    <path d="M24 80L28 104L26 120" stroke="#000" stroke-width="11" fill="none" stroke-linejoin="round" stroke-linecap="round"/>
    <path d="M24 80L28 104L26 120" stroke="#555" stroke-width="7" fill="none" stroke-linejoin="round"/>
    <path d="M22 118q4-2 8 0l1 8q-2 4 -5 4h-2q-3-2-3-6z" fill="#aaa" stroke="#000" stroke-width="1.5" stroke-linejoin="round"/>
    <!-- his head, the ears, the hair -->
    <path d="M-13 46Q-13 34 0 34Q13 34 13 46L13 56Q11 66 3 70Q0 72 -3 70Q-11 66 -13 56Z" fill="#fff" stroke="#000" stroke-width="2"/>
    <path d="M3 36Q13 38 13 48L12 58Q10 66 3 70Q8 54 3 36Z" fill="#aaa"/>
    <path d="M-16 48h4v8h-4zM12 48h4v8h-4z" fill="#fff" stroke="#000" stroke-width="1"/>
    <path d="M13 49h2v6h-2z" fill="#aaa"/>
    <path d="M-15 46Q-16 30 0 30Q16 30 15 46L12 40Q4 36 -8 40L-12 48Z" fill="#000" stroke="#000" stroke-width="1.5" stroke-linejoin="round"/>
    <path d="M-12 40Q-6 33 2 33" stroke="#aaa" stroke-width="2" fill="none"/>
    <!-- the brows up, the eyes slid toward the double -->
    <path d="M-10 43l6-2M4 41l6 2" stroke="#000" stroke-width="2"/>
    <path d="M-10 48Q-7 45 -3 48Q-7 51 -10 48ZM3 48Q6 45 10 48Q6 51 3 48Z" fill="#fff" stroke="#000" stroke-width="1"/>
    <rect x="-6" y="47" width="2" height="2" fill="#000"/><rect x="7" y="47" width="2" height="2" fill="#000"/>
    <!-- the nose's shadow, the mouth shut tight -->
    <path d="M1 50v6h-2" stroke="#555" stroke-width="1.5" fill="none"/>
    <path d="M-4 61h8" stroke="#000" stroke-width="2"/>
    <path d="M-4 63h8" stroke="#aaa" stroke-width="1"/>
  </g>
  <!-- the double's long black hand on his shoulder, the fingers over the collar -->
  <path d="M266 84L252 80L244 74" stroke="#aaa" stroke-width="11" fill="none" stroke-linejoin="round" stroke-linecap="round"/>
  <path d="M266 84L252 80L244 74" stroke="#000" stroke-width="7" fill="none" stroke-linejoin="round"/>
  <path d="M246 68Q238 66 232 70L226 72L226 75L234 75L226 78L227 81L236 79L230 83L232 85L240 81Q248 82 250 76Z" fill="#000" stroke="#aaa" stroke-width="1.5" stroke-linejoin="round"/>
  <path d="M236 72h4M236 77h3" stroke="#555" stroke-width="1"/>
</svg>
''')
open('content/pictures/enemies/doppelgaenger.svg','w').write(''.join(out))
