#!/usr/bin/env python3
"""Write an event look (sprite 115, 512 x 288) that carries a card's scene.

The card draws its picture (195 x 164) at (16, 53) and its look over the
whole screen after it; a look that carries the card's scene draws that scene
in the picture's window, clipped to it, inside the look's white border. The
rest of the look stays clear, so the card under it shows.

    tools/scene-to-look.py SCENE.svg OUT.svg "what the look shows" [--card]

With --card the look also draws the dark card round the window, for the
cards whose own drawing puts no card (117) under their look.

SCENE.svg is a picture drawn at the window's size (195 x 164): its root's
children are copied into the window. What the scene leaves undrawn stays
clear, so the card's picture shows there.
"""
import re
import sys

WINDOW_X, WINDOW_Y, WINDOW_W, WINDOW_H = 16, 53, 195, 164


CARD = f"""
  <!-- the dark card round the window -->
  <path d="M0 0H512V288H0ZM{WINDOW_X} {WINDOW_Y}V{WINDOW_Y + WINDOW_H}H{WINDOW_X + WINDOW_W}V{WINDOW_Y}Z" fill="#555" fill-rule="evenodd"/>"""


def scene_body(text: str) -> str:
    m = re.search(r"<svg\b[^>]*>", text)
    end = text.rfind("</svg>")
    if not m or end < 0:
        raise SystemExit("scene-to-look: no <svg> root in the scene")
    root = m.group(0)
    if f'width="{WINDOW_W}"' not in root or f'height="{WINDOW_H}"' not in root:
        raise SystemExit(f"scene-to-look: the scene is not {WINDOW_W} x {WINDOW_H}")
    return text[m.end():end].strip("\n")


def look(body: str, caption: str, card: bool) -> str:
    indented = "\n".join(("    " + line) if line.strip() else "" for line in body.splitlines())
    return f"""<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="512" height="288" shape-rendering="crispEdges">
  <!-- {caption} -->{CARD if card else ""}
  <defs><clipPath id="look-window"><rect x="{WINDOW_X}" y="{WINDOW_Y}" width="{WINDOW_W}" height="{WINDOW_H}"/></clipPath></defs>
  <g clip-path="url(#look-window)"><g transform="translate({WINDOW_X} {WINDOW_Y})">
{indented}
  </g></g>
  <!-- the look's border round the window -->
  <rect x="{WINDOW_X - 1}" y="{WINDOW_Y - 1}" width="{WINDOW_W + 2}" height="{WINDOW_H + 2}" fill="none" stroke="#fff" stroke-width="2"/>
</svg>
"""


def main() -> None:
    card = "--card" in sys.argv[4:]
    if len(sys.argv) not in (4, 5) or (len(sys.argv) == 5 and not card):
        raise SystemExit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        body = scene_body(f.read())
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write(look(body, sys.argv[3].replace("--", "-"), card))


if __name__ == "__main__":
    main()
