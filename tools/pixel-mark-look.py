#!/usr/bin/env python3
"""Write an event look (sprite 115, 512 x 288) that is the card's border with
a small mark of its own beside the picture's window, the mark drawn from an
ASCII pixel map ('#' white, '+' light grey, '-' dark grey, 'x' black, '.'
clear), one rect per run of pixels, the map kept in a comment.

    tools/pixel-mark-look.py MAP.txt OUT.svg "what the mark shows"

The mark's top left pixel lies at (2, 204), in the card's margin left of the
window, light on the card's dark ground so it reads in both looks.
"""
import sys

COLOURS = {"#": "#fff", "+": "#aaa", "-": "#555", "x": "#000"}
MARK_X, MARK_Y = 2, 204


def rects(rows):
    out = []
    for y, row in enumerate(rows):
        x = 0
        while x < len(row):
            c = row[x]
            if c in COLOURS:
                end = x
                while end < len(row) and row[end] == c:
                    end += 1
                out.append(f'<rect x="{MARK_X + x}" y="{MARK_Y + y}" width="{end - x}" height="1" fill="{COLOURS[c]}"/>')
                x = end
            else:
                x += 1
    return out


def main() -> None:
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    rows = [line.rstrip("\n") for line in open(sys.argv[1], encoding="utf-8") if line.strip()]
    body = "\n    ".join(rects(rows))
    pixel_map = "\n       ".join(rows)
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write(f"""<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="512" height="288" shape-rendering="crispEdges">
  <!-- {sys.argv[3].replace("--", "-")} -->
  <!-- the mark, at ({MARK_X}, {MARK_Y}):
       {pixel_map}
  -->
  <g>
    {body}
  </g>
  <!-- the look's border round the picture's window -->
  <rect x="15" y="52" width="197" height="166" fill="none" stroke="#fff" stroke-width="2"/>
</svg>
""")


if __name__ == "__main__":
    main()
