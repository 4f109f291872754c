#!/usr/bin/python3
"""together-picture.py : writes the three layers of Together, the many bodies
fused into one (content/pictures/enemies/together-core.svg, -arms.svg,
-heads.svg). Every face in it is its own: a head shaped with its skull, cheek
and jaw, its own hair, brows and eyes, the mouth open on the one word. Lit
from the left. Run it from the repository's root after changing a face."""
import math, os

HEAD = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
        'width="328" height="160" shape-rendering="crispEdges">')


def face(cx, cy, w, h, hair, eyes='open', mouth='o', tilt=0, age='young'):
    """A face w x h centred on cx,cy, turned by `tilt` degrees. hair: 'short',
    'long', 'bald', 'bangs', 'bun', 'cap'; eyes: 'open', 'shut', 'wide';
    mouth: 'o' (a round cry), 'wide' (teeth bared), 'long' (jaw dropped)."""
    x0, y0 = -w / 2, -h / 2
    r = []
    def P(d, fill, extra=''):
        r.append(f'<path d="{d}" fill="{fill}"{extra}/>')
    # the long hair falls behind the face first
    if hair == 'long':
        P(f'M{x0-3:.0f} {y0+h*.35:.0f}Q{x0-4:.0f} {y0-3:.0f} 0 {y0-3:.0f}Q{-x0+4:.0f} {y0-3:.0f} {-x0+3:.0f} {y0+h*.35:.0f}'
          f'L{-x0+4:.0f} {y0+h+6:.0f}L{-x0-3:.0f} {y0+h+2:.0f}L{x0+3:.0f} {y0+h+2:.0f}L{x0-4:.0f} {y0+h+6:.0f}Z',
          '#555', ' stroke="#000" stroke-width="2" stroke-linejoin="round"')
        P(f'M{x0-1:.0f} {y0+h*.4:.0f}L{x0-1:.0f} {y0+h+2:.0f}M{x0+2:.0f} {y0+h*.6:.0f}L{x0+1:.0f} {y0+h+3:.0f}', 'none',
          ' stroke="#aaa" stroke-width="1"')
    # the ears
    for s in (-1, 1):
        ex = s * (w / 2 + 1)
        P(f'M{ex-2:.0f} {y0+h*.38:.0f}h4v{h*.22:.0f}h-4z', '#fff' if s < 0 else '#aaa', ' stroke="#000" stroke-width="1.5"')
    # the head: skull, cheekbones, the jaw narrowing to the chin
    hd = (f'M0 {y0:.0f}Q{-x0:.0f} {y0:.0f} {-x0:.0f} {y0+h*.42:.0f}Q{-x0-1:.0f} {y0+h*.72:.0f} {w*.2:.0f} {y0+h*.92:.0f}'
          f'Q0 {y0+h+1:.0f} {-w*.2:.0f} {y0+h*.92:.0f}Q{x0+1:.0f} {y0+h*.72:.0f} {x0:.0f} {y0+h*.42:.0f}Q{x0:.0f} {y0:.0f} 0 {y0:.0f}Z')
    P(hd, '#fff', ' stroke="#000" stroke-width="2" stroke-linejoin="round"')
    # its shade side, away from the light, and the shadow under the cheekbone
    P(f'M{w*.18:.0f} {y0+1:.0f}Q{-x0-1:.0f} {y0+2:.0f} {-x0-1:.0f} {y0+h*.42:.0f}Q{-x0-2:.0f} {y0+h*.7:.0f} {w*.18:.0f} {y0+h*.9:.0f}'
      f'Q{w*.34:.0f} {y0+h*.6:.0f} {w*.18:.0f} {y0+1:.0f}Z', '#aaa')
    # the hair on top
    if hair in ('short', 'long', 'bangs', 'bun'):
        low = {'short': .3, 'long': .34, 'bangs': .4, 'bun': .26}[hair]
        P(f'M{x0-1:.0f} {y0+h*(low+.1):.0f}Q{x0-2:.0f} {y0-2:.0f} 0 {y0-2:.0f}Q{-x0+2:.0f} {y0-2:.0f} {-x0+1:.0f} {y0+h*(low+.1):.0f}'
          f'L{-x0-2:.0f} {y0+h*low:.0f}Q{w*.1:.0f} {y0+h*(low-.08):.0f} {x0+3:.0f} {y0+h*low:.0f}Z',
          '#000' if hair != 'bangs' else '#555', ' stroke="#000" stroke-width="1.5" stroke-linejoin="round"')
        P(f'M{x0+3:.0f} {y0+h*.08:.0f}Q{x0+w*.3:.0f} {y0-1:.0f} {-w*.05:.0f} {y0:.0f}', 'none', ' stroke="#aaa" stroke-width="1"')
        if hair == 'bun':
            P(f'M{-w*.15:.0f} {y0-2:.0f}a{w*.2:.0f} {w*.16:.0f} 0 1 1 {w*.3:.0f} 0z', '#000', ' stroke="#aaa" stroke-width="1"')
    elif hair == 'cap':
        P(f'M{x0-1:.0f} {y0+h*.3:.0f}Q{x0-1:.0f} {y0-3:.0f} 0 {y0-3:.0f}Q{-x0+1:.0f} {y0-3:.0f} {-x0+1:.0f} {y0+h*.3:.0f}Z', '#555',
          ' stroke="#000" stroke-width="1.5"')
        P(f'M{x0-3:.0f} {y0+h*.28:.0f}h{w*.7:.0f}v2h-{w*.7:.0f}z', '#000')
    else:  # bald: the lines of an old brow
        P(f'M{x0+3:.0f} {y0+h*.2:.0f}q{w*.3:.0f} -2 {w*.6:.0f} 0M{x0+4:.0f} {y0+h*.27:.0f}q{w*.25:.0f} -2 {w*.5:.0f} 0', 'none',
          ' stroke="#aaa" stroke-width="1"')
    # the brows, raised in the cry; the eyes
    ey = y0 + h * .44
    ex = w * .22
    for s in (-1, 1):
        P(f'M{s*ex-3:.0f} {ey-4:.0f}h6v2h-6z', '#000')
        if eyes == 'shut':
            P(f'M{s*ex-3:.0f} {ey:.0f}q3 2 6 0', 'none', ' stroke="#000" stroke-width="1.5"')
        else:
            big = 1 if eyes == 'wide' else 0
            P(f'M{s*ex-3-big:.0f} {ey:.0f}Q{s*ex:.0f} {ey-2-big:.0f} {s*ex+3+big:.0f} {ey:.0f}Q{s*ex:.0f} {ey+2+big:.0f} {s*ex-3-big:.0f} {ey:.0f}Z',
              '#fff', ' stroke="#000" stroke-width="1"')
            P(f'M{s*ex-1:.0f} {ey-1:.0f}h2v2h-2z', '#000')
        if age == 'old':
            P(f'M{s*ex-3:.0f} {ey+3:.0f}q3 1 6 0', 'none', ' stroke="#aaa" stroke-width="1"')
    # the nose, its shade side
    P(f'M1 {ey+1:.0f}l1 {h*.14:.0f}l-2 1', 'none', ' stroke="#555" stroke-width="1.5"')
    # the mouth open on the one word
    my = y0 + h * .76
    mw = {'o': w * .17, 'wide': w * .26, 'long': w * .18}[mouth]
    mh = {'o': h * .12, 'wide': h * .09, 'long': h * .16}[mouth]
    P(f'M{-mw:.0f} {my:.0f}Q0 {my-mh:.0f} {mw:.0f} {my:.0f}Q0 {my+mh*1.4:.0f} {-mw:.0f} {my:.0f}Z', '#000')
    if mouth != 'o':
        P(f'M{-mw+2:.0f} {my-1:.0f}h{mw*2-4:.0f}v1h-{mw*2-4:.0f}z', '#fff')
    body = '\n    '.join(r)
    return f'  <g transform="translate({cx} {cy}) rotate({tilt})">\n    {body}\n  </g>'


def arm(pts, hand, sleeve=None, w=9):
    """An arm through the shoulder, the elbow and the wrist `pts`, drawn as
    one outlined shape: the upper arm thick, the elbow's point standing out
    on the outside of the bend, the forearm swelling below the elbow and
    narrowing to the wrist; the lit line along its upper side, a shade line
    under, a sleeve to below the elbow where it has one; and at the end a
    hand of its own, 'fist', 'open' or 'claw': a palm, four fingers with a
    dark line between each, and a thumb."""
    S, E, H = pts
    def unit(a, b):
        dx, dy = b[0] - a[0], b[1] - a[1]; L = math.hypot(dx, dy)
        return dx / L, dy / L
    d1, d2 = unit(S, E), unit(E, H)
    n1, n2 = (-d1[1], d1[0]), (-d2[1], d2[0])
    nm = (n1[0] + n2[0], n1[1] + n2[1]); L = math.hypot(*nm) or 1; nm = (nm[0] / L, nm[1] / L)
    cross = d1[0] * d2[1] - d1[1] * d2[0]   # > 0: the bend turns toward n, so the -n side is the outside
    def at(P, n, k): return (P[0] + n[0] * k, P[1] + n[1] * k)
    def lerp(A, B, t): return (A[0] + (B[0] - A[0]) * t, A[1] + (B[1] - A[1]) * t)
    ws, we, wf, ww = w / 2 + 1.5, w / 2, w / 2 + .5, w / 2 - 1.5
    F = lerp(E, H, .3)
    def outline(upto_cuff=False):
        sideA = [at(S, n1, ws), at(E, nm, we + (2.5 if cross < 0 else 0)), at(F, n2, wf)]
        sideB = [at(S, n1, -ws), at(E, nm, -we - (2.5 if cross > 0 else 0)), at(F, n2, -wf)]
        if cross < 0: sideA.insert(1, at(lerp(S, E, .9), n1, ws + .5))
        else: sideB.insert(1, at(lerp(S, E, .9), n1, -ws - .5))
        if upto_cuff:
            C = lerp(E, H, .42)
            sideA[-1] = at(C, n2, wf + 1); sideB[-1] = at(C, n2, -wf - 1)
        else:
            sideA.append(at(H, n2, ww)); sideB.append(at(H, n2, -ww))
        back = at(S, (-d1[0], -d1[1]), ws)
        pts_ = sideA + sideB[::-1] + [back]
        return 'M' + 'L'.join(f'{x:.1f} {y:.1f}' for x, y in pts_) + 'Z'
    r = [f'<path d="{outline()}" fill="#aaa" stroke="#000" stroke-width="2" stroke-linejoin="round"/>']
    if sleeve:
        # a dark sleeve keeps a light edge over the dark ground, and its cuff a dark line across
        edge = '#aaa' if sleeve == '#555' else '#000'
        r.append(f'<path d="{outline(True)}" fill="{sleeve}" stroke="{edge}" stroke-width="{1.5 if edge == "#aaa" else 2}" stroke-linejoin="round"/>')
        C = lerp(E, H, .42)
        r.append(f'<path d="M{C[0] + n2[0] * (wf + 1):.1f} {C[1] + n2[1] * (wf + 1):.1f}L{C[0] - n2[0] * (wf + 1):.1f} {C[1] - n2[1] * (wf + 1):.1f}" stroke="#000" stroke-width="2" fill="none"/>')
    # the lit line along the side toward the light (the top left), the shade line along the other
    lit = nm if nm[0] + nm[1] < 0 else (-nm[0], -nm[1])
    sg = 1 if lit == nm else -1
    def line(side, inset):
        k = lambda wd: sg * side * (wd - inset)
        P = [at(lerp(S, E, .15), n1, k(ws)), at(lerp(S, E, .85), n1, k(ws)), at(lerp(E, H, .2), n2, k(wf)), at(lerp(E, H, .85), n2, k(ww + .5))]
        return 'M' + 'L'.join(f'{x:.0f} {y:.0f}' for x, y in P)
    r.append(f'<path d="{line(1, 1.5)}" stroke="#fff" stroke-width="2" fill="none" stroke-linejoin="round"/>')
    r.append(f'<path d="{line(-1, 1.5)}" stroke="#555" stroke-width="1" fill="none" stroke-linejoin="round"/>')
    # the crease inside the elbow
    inner = (nm[0] * (1 if cross > 0 else -1), nm[1] * (1 if cross > 0 else -1))
    r.append(f'<path d="M{E[0] + inner[0] * (we - 3):.0f} {E[1] + inner[1] * (we - 3):.0f}L{E[0] + inner[0] * we:.0f} {E[1] + inner[1] * we:.0f}" stroke="#000" stroke-width="1.5" fill="none"/>')
    ang = math.degrees(math.atan2(d2[1], d2[0]))
    # the hand in its own frame: the wrist at 0, the fingers along +x, the thumb on the -y side
    def finger(dd):
        return (f'<path d="{dd}" stroke="#000" stroke-width="5" fill="none" stroke-linecap="round" stroke-linejoin="round"/>'
                f'<path d="{dd}" stroke="#fff" stroke-width="3" fill="none" stroke-linecap="round" stroke-linejoin="round"/>')
    palm = ('<path d="M-1 -5Q5 -8 11 -6Q13 0 11 7Q5 8 -1 5Z" fill="#fff" stroke="#000" stroke-width="2" stroke-linejoin="round"/>'
            '<path d="M3 2Q7 4 10 3" stroke="#aaa" stroke-width="1" fill="none"/>')
    if hand == 'fist':
        g = ('<path d="M-1 -6Q6 -9 13 -7Q17 -5 17 0Q17 6 13 8Q6 9 -1 6Z" fill="#fff" stroke="#000" stroke-width="2" stroke-linejoin="round"/>'
             '<path d="M13 -6V7" stroke="#aaa" stroke-width="1"/>'
             '<path d="M14 -3h3M14 1h3M14 5h2" stroke="#000" stroke-width="1"/>'
             '<path d="M1 -7Q7 -9 12 -5L10 -2Q6 -5 2 -4Z" fill="#fff" stroke="#000" stroke-width="1.5" stroke-linejoin="round"/>')
    elif hand == 'open':
        g = (finger('M9 -5L15 -9L18 -11') + finger('M10 -2L17 -3L20 -4') + finger('M10 2L17 3L20 4')
             + finger('M9 5L14 8L16 10') + finger('M3 -6L5 -10L8 -12') + palm)
    else:  # claw: every finger hooked down at its joints
        g = (finger('M9 -5L15 -8L18 -6L18 -3') + finger('M10 -2L16 -2L18 1') + finger('M10 2L16 3L17 6')
             + finger('M9 5L13 8L13 11') + finger('M3 -6L6 -10L9 -10') + palm)
    r.append(f'<g transform="translate({H[0]} {H[1]}) rotate({ang:.0f})">{g}</g>')
    return '  ' + '\n  '.join(r)


def core():
    out = [HEAD, '  <!-- Together, the first of its three layers: many people fused into one pale mound, lit from the left: two backs bent over its sides with their spines, the shoulders and chest of the one on top, a back seen from behind at its foot, arms wound round one another\'s bodies gripping a shoulder and a back, and its faces pushed out of it, each its own (a young man, a woman with long hair, an old bald man, a child with bangs, a girl with her hair in a bun, a man in a cap), every mouth open on the one word: your name. (Drawn with its two other layers from tools/together-picture.py.) -->']
    # the mound: one dark edge round the whole heap, humped where the backs
    # bend over, then the bodies in it, back to front
    out.append('  <path d="M166 160Q160 130 170 112Q166 88 186 76Q202 64 218 70Q226 56 240 56Q254 56 260 62Q282 58 296 76Q308 92 304 112Q314 132 308 160Z" fill="#aaa" stroke="#000" stroke-width="2" stroke-linejoin="round"/>')
    out.append('  <path d="M294 80Q306 94 302 112Q312 132 306 160H298Q304 130 298 110Q298 94 288 82Z" fill="#555"/>')

    def lobe(d, lit, shade, note):
        out.append(f'  <!-- {note} -->')
        out.append(f'  <path d="{d}" fill="#fff" stroke="#000" stroke-width="2" stroke-linejoin="round"/>')
        out.append(f'  <path d="{shade}" fill="#aaa"/>')
        if lit:
            out.append(f'  <path d="{lit}" stroke="#aaa" stroke-width="2" fill="none"/>')
        out.append(f'  <path d="{d}" fill="none" stroke="#000" stroke-width="2" stroke-linejoin="round"/>')

    def spine(pts):
        # the knuckles of a spine along a bent back, each lit on top, shaded under
        d = 'M' + 'L'.join(f'{x} {y+1}' for x, y in pts)
        out.append(f'  <path d="{d}" stroke="#555" stroke-width="2" fill="none" stroke-linejoin="round"/>')
        for x, y in pts:
            out.append(f'  <path d="M{x-2} {y-1}h4v3h-4z" fill="#fff" stroke="#555" stroke-width="1"/>')

    # a back bent over the left of the heap, its spine running up the hump
    lobe('M170 114Q166 92 184 80Q200 70 218 74Q228 82 222 94Q206 100 192 114Q182 122 170 114Z', '',
         'M200 74Q216 72 220 80Q222 90 214 96Q204 100 194 110Q206 92 200 74Z', 'a back bent over the heap\'s left side')
    spine([(178, 100), (183, 92), (190, 85), (198, 80), (207, 77)])
    out.append('  <path d="M184 104Q188 110 190 116M192 96Q198 102 200 108M200 90Q206 94 210 100" stroke="#aaa" stroke-width="2" fill="none"/>')
    out.append('  <path d="M206 80Q216 80 218 88L210 92Z" fill="#aaa" stroke="#555" stroke-width="1"/>')
    # another bent over the right, curled away from the light
    lobe('M256 62Q278 58 292 74Q304 88 302 108Q290 114 282 102Q272 88 254 80Q248 70 256 62Z', '',
         'M282 70Q298 84 300 106Q292 110 286 100Q288 86 282 70Z', 'a back curled over the heap\'s right side')
    spine([(264, 66), (273, 68), (281, 74), (288, 82), (293, 91)])
    out.append('  <path d="M270 72Q268 80 264 84M280 78Q278 86 274 92M288 88Q284 96 282 100" stroke="#aaa" stroke-width="2" fill="none"/>')
    out.append('  <path d="M258 66Q256 74 262 78L268 70Z" fill="#aaa" stroke="#555" stroke-width="1"/>')
    # the top one's shoulders and chest, its collarbones
    lobe('M214 94Q218 84 230 84Q238 88 246 84Q258 84 262 94L266 124Q252 130 238 128Q224 130 210 124Z', '',
         'M246 86Q258 86 260 96L264 122Q256 126 250 126Q256 104 246 86Z', 'the shoulders and chest of the one on top')
    out.append('  <path d="M222 96Q230 94 236 98M240 98Q246 94 254 96" stroke="#555" stroke-width="2" fill="none"/>')
    out.append('  <path d="M238 100v4M226 110Q238 118 250 110" stroke="#aaa" stroke-width="2" fill="none"/>')
    # a back seen from behind at the foot of the heap: shoulder blades and spine
    lobe('M212 160Q210 146 222 142Q238 138 254 142Q266 146 264 160Z', '',
         'M250 142Q264 146 262 160H252Q256 150 250 142Z', 'a back at the foot of the heap, seen from behind')
    out.append('  <path d="M222 150Q228 146 234 150L230 158M254 150Q248 146 242 150L246 158" stroke="#555" stroke-width="2" fill="none"/>')
    spine([(238, 146), (238, 151), (238, 156)])
    # shoulders under the faces at the sides
    lobe('M182 132Q186 120 198 118Q212 118 218 128L216 140Q200 146 184 142Z', '',
         'M208 120Q218 124 216 138Q212 140 208 140Q212 130 208 120Z', 'the shoulders of the woman with long hair')
    lobe('M258 128Q262 116 274 116Q288 116 294 126L292 140Q276 146 260 140Z', '',
         'M284 118Q294 124 292 138Q288 140 284 140Q288 128 284 118Z', 'the shoulders of the old man')
    # arms wound round each other's bodies, hands gripping a shoulder, a back
    out.append(arm([(286, 132), (272, 146), (254, 148)], 'open', None, w=8))
    out.append(arm([(184, 128), (196, 150), (216, 152)], 'claw', '#555', w=8))
    # the faces, each its own
    out.append(face(238, 72, 22, 28, 'short', 'wide', 'long', tilt=0))
    out.append(face(206, 106, 20, 26, 'long', 'open', 'o', tilt=-14))
    out.append(face(270, 102, 20, 26, 'bald', 'shut', 'wide', tilt=12, age='old'))
    out.append(face(238, 134, 18, 22, 'bangs', 'wide', 'o', tilt=4))
    out.append(face(200, 144, 18, 22, 'bun', 'open', 'long', tilt=-20))
    out.append(face(282, 142, 20, 24, 'cap', 'open', 'wide', tilt=18))
    out.append('</svg>')
    return '\n'.join(out) + '\n'


def arms():
    out = [HEAD, '  <!-- Together, the second layer: ten arms thrust out of the mass at once, each its own and bent at its elbow, some bare, some in a shirt\'s or a coat\'s sleeve, fists and clawing open hands reaching for you, lit from the left. -->']
    arms = [([(192, 90), (172, 80), (160, 60)], 'fist', None),
            ([(186, 108), (164, 114), (146, 100)], 'open', '#fff'),
            ([(180, 130), (160, 140), (140, 128)], 'claw', None),
            ([(184, 150), (160, 156), (142, 146)], 'open', '#555'),
            ([(212, 66), (198, 44), (184, 36)], 'claw', '#fff'),
            ([(264, 62), (280, 42), (298, 38)], 'open', None),
            ([(290, 82), (308, 70), (312, 48)], 'fist', '#555'),
            ([(300, 108), (318, 114), (316, 134)], 'claw', None),
            ([(304, 130), (314, 148), (300, 152)], 'fist', '#fff'),
            ([(296, 98), (311, 92), (316, 78)], 'open', '#555')]
    for pts, hand, sleeve in arms:
        out.append(arm(pts, hand, sleeve))
    out.append('</svg>')
    return '\n'.join(out) + '\n'


def heads():
    out = [HEAD, '  <!-- Together, the third layer: three heads rising out of the mass on long bent necks, each its own (a woman with her long hair, a young man, an old man), all turned the same way, toward you, their mouths open on the one word. -->']
    for d in ('M222 64Q210 48 206 30', 'M240 58Q244 42 240 24', 'M258 64Q270 50 276 34'):
        out.append(f'  <path d="{d}" stroke="#000" stroke-width="11" fill="none" stroke-linecap="round"/>')
        out.append(f'  <path d="{d}" stroke="#aaa" stroke-width="7" fill="none" stroke-linecap="round"/>')
    out.append('  <path d="M219 62Q208 48 204 32M237 58Q241 42 237 26M255 62Q266 50 272 36" stroke="#fff" stroke-width="2" fill="none"/>')
    out.append('  <path d="M224 58Q214 46 211 34M243 56Q246 44 243 30M261 60Q271 50 278 40" stroke="#555" stroke-width="1" fill="none"/>')
    out.append(face(206, 20, 20, 24, 'long', 'wide', 'long', tilt=-10))
    out.append(face(240, 14, 20, 24, 'short', 'open', 'wide', tilt=2))
    out.append(face(278, 24, 20, 24, 'bald', 'wide', 'o', tilt=12, age='old'))
    out.append('</svg>')
    return '\n'.join(out) + '\n'


if __name__ == '__main__':
    base = 'content/pictures/enemies/'
    for name, f in (('together-core.svg', core), ('together-arms.svg', arms), ('together-heads.svg', heads)):
        with open(os.path.join(base, name), 'w') as fh:
            fh.write(f())
