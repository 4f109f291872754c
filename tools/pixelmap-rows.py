#!/usr/bin/env python3
"""Rewrites the rects of a pixel-art picture from the pixel maps beside them.

A small icon is drawn as a pixel map in a comment, one character a pixel,
with the rects that draw it right after the comment, one rect per run of
pixels of one grey in a row. This script keeps the two in step: for every
comment that holds a map it replaces the rects that follow it (up to the
next comment, group end or other element) with the rects of the map.

    tools/pixelmap-rows.py content/pictures/icons/FILE.svg [...]

A map's rows all have one length; the first row is at the map's top (y
given as `@X,Y` or `at X,Y` at the end of the comment's first line, 0,0 if
none; `at X,Y` is what tools/pixel-maps.py reads). The characters:
    #  #fff     +  #aaa     :  #555 (or =)     o  #000     .  nothing (clear)
"""
import re
import sys

GREYS = {"#": "#fff", "+": "#aaa", ":": "#555", "=": "#555", "o": "#000"}
MAP_CHARS = set(GREYS) | {"."}

COMMENT = re.compile(r"<!--(.*?)-->", re.S)
RECT = re.compile(r"\s*<rect x=\"\d+\" y=\"\d+\" width=\"\d+\" height=\"1\" fill=\"#[0-9a-f]{3}\"/>")


def parse_map(text):
    lines = text.strip("\n").split("\n")
    head, rows = lines[0], []
    for line in lines[1:]:
        s = line.strip()
        if s and set(s) <= MAP_CHARS:
            rows.append(s)
        elif rows:
            break
    if not rows:
        return None
    if len({len(r) for r in rows}) != 1:
        raise SystemExit("rows of unequal length in map: %r" % head)
    m = re.search(r"(?:@|\bat )(\d+),(\d+)\s*$", head)
    ox, oy = (int(m.group(1)), int(m.group(2))) if m else (0, 0)
    return ox, oy, rows


def rects(ox, oy, rows):
    out = []
    for y, row in enumerate(rows):
        x = 0
        while x < len(row):
            c = row[x]
            end = x
            while end < len(row) and row[end] == c:
                end += 1
            if c in GREYS:
                out.append('  <rect x="%d" y="%d" width="%d" height="1" fill="%s"/>' % (ox + x, oy + y, end - x, GREYS[c]))
            x = end
    return out


def rewrite(svg):
    pos, out = 0, []
    for m in COMMENT.finditer(svg):
        if m.start() < pos:
            continue
        parsed = parse_map(m.group(1))
        out.append(svg[pos:m.end()])
        pos = m.end()
        if parsed is None:
            continue
        while True:
            r = RECT.match(svg, pos)
            if not r:
                break
            pos = r.end()
        drawn = rects(*parsed)
        if drawn:
            out.append("\n" + "\n".join(drawn))
    out.append(svg[pos:])
    return "".join(out)


def main():
    for path in sys.argv[1:]:
        with open(path) as f:
            svg = f.read()
        new = rewrite(svg)
        if new != svg:
            with open(path, "w") as f:
                f.write(new)


if __name__ == "__main__":
    main()
