# writes content/pictures/enemies/doppelgaenger.svg
def body(c):
    # c: dict of colours: o outline, b base, l lit, s shade
    o,b,l,s=c['o'],c['b'],c['l'],c['s']
    return f'''    <path d="M-14 114L-16 154M8 114L12 154" stroke="{o}" stroke-width="13" stroke-linecap="round"/>
    <path d="M-14 114L-16 154M8 114L12 154" stroke="{s}" stroke-width="9"/>
    <path d="M-18 118L-19 150M4 118L7 150" stroke="{l}" stroke-width="2"/>
    <path d="M-26 152h14v5h-14zM6 152h16v5h-16z" fill="{s}" stroke="{o}" stroke-width="1.5"/>
    <path d="M-14 70Q-26 72 -28 84L-24 104L-27 126Q0 130 27 126L24 104L28 84Q26 72 14 70Q0 66 -14 70Z" fill="{b}" stroke="{o}" stroke-width="2" stroke-linejoin="round"/>
    <path d="M-14 70Q-26 72 -28 84L-24 104L-27 126L-19 127Q-22 104 -18 86Q-14 76 -8 70Z" fill="{l}"/>
    <path d="M-24 104H24" stroke="{o}" stroke-width="2"/>
    <path d="M-4 102h8v4h-8z" fill="{l}" stroke="{o}" stroke-width="1"/>
    <path d="M-8 70L0 88L8 70M0 88V126" stroke="{o}" stroke-width="1.5" fill="none"/>
    <path d="M-6 72L0 80L6 72Z" fill="{s}"/>
    <path d="M-2 96h2v2h-2zM-2 108h2v2h-2z" fill="{o}"/>
    <path d="M-6 64h12v10h-12z" fill="{s}" stroke="{o}" stroke-width="1.5"/>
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
