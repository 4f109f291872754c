#!/usr/bin/env python3
"""Turns the pixel maps in a picture's comments into its rects.

A small icon is drawn pixel by pixel: each <g> whose first child is a comment
holding a pixel map gets, after that comment, one rect per run of pixels of
one grey (runs of the same span on rows below each other are one rect). The
comment is the icon's source; the rects are rewritten from it, so edit the
map and run

    tools/pixelmap.py content/pictures/icons/FILE.svg [...]

A map line is made only of the pixel characters; other lines of the comment
describe the frame. A line "@X,Y" places the map's first character at X,Y of
the frame (0,0 unless given).

    .  nothing (what lies under shows)
    o  #000      :  #555      +  #aaa      #  #fff

(a comment may not hold "--", so the dark grey is ":")
"""
import re
import sys

GREYS = {"o": "#000", ":": "#555", "+": "#aaa", "#": "#fff"}
MAP_LINE = re.compile(r"^[.o:+#]+$")
GROUP = re.compile(r"(<g\b[^>]*>)(\s*<!--(.*?)-->)(.*?)(</g>)", re.S)


def rects(comment):
    ox, oy = 0, 0
    rows = []
    for line in comment.splitlines():
        line = line.strip()
        at = re.match(r"^@(-?\d+),(-?\d+)$", line)
        if at:
            ox, oy = int(at.group(1)), int(at.group(2))
        elif MAP_LINE.match(line) and len(line) > 1:
            rows.append(line)
    if not rows:
        return None
    # Runs on each row: (x, width, colour).
    runs = []
    for y, row in enumerate(rows):
        x = 0
        while x < len(row):
            c = row[x]
            if c not in GREYS:
                x += 1
                continue
            end = x
            while end < len(row) and row[end] == c:
                end += 1
            runs.append((y, x, end - x, GREYS[c]))
            x = end
    # Merge a run with the same one on the rows straight below it.
    out = []
    used = set()
    index = {(y, x, w, c): True for (y, x, w, c) in runs}
    for run in runs:
        if run in used:
            continue
        y, x, w, c = run
        h = 1
        while (y + h, x, w, c) in index and (y + h, x, w, c) not in used:
            used.add((y + h, x, w, c))
            h += 1
        used.add(run)
        out.append('  <rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>' % (ox + x, oy + y, w, h, c))
    return out


def rewrite(text):
    def group(m):
        made = rects(m.group(3))
        if made is None:
            return m.group(0)
        return m.group(1) + m.group(2) + "\n" + "\n".join(made) + "\n" + m.group(5)

    return GROUP.sub(group, text)


def main(paths):
    for path in paths:
        with open(path) as f:
            text = f.read()
        new = rewrite(text)
        if new != text:
            with open(path, "w") as f:
                f.write(new)
            print("pixelmap: rewrote", path)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    main(sys.argv[1:])
