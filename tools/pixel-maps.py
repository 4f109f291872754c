#!/usr/bin/env python3
"""Rewrite the rects of an icon drawn as pixel maps, from the maps themselves.

    tools/pixel-maps.py content/pictures/FAMILY/FILE.svg [...]

An icon's pixels are kept as an ASCII map in a comment at the head of a
group, the comment's first line ending in "at X,Y" (the map's top left
corner on the frame's grid):

    <g data-pose="0"><!-- frame 0: the village: two roofs (key "village") at 3,3
    ..###..
    .#####.
    -->
    </g>

Everything between the comment's end and the group's closing tag is
replaced by one <rect> per horizontal run of one grey: "#" #fff, "+" #aaa,
"=" #555, "o" #000 (not "-": a comment may not hold "--"); "." leaves the
pixel to what lies under (drawn outside the group). A group whose comment has no "at X,Y" is left as it stands.
The file is rewritten in place; run it after editing a map.
"""
import re
import sys

GREYS = {"#": "#fff", "+": "#aaa", "=": "#555", "o": "#000"}
# Only a group whose comment's first line ends in "at X,Y" is a map: any other
# group is passed over without taking in what follows it, so a map group
# nested in it or after it is still found.
GROUP = re.compile(r"(<g\b[^>]*>\s*<!--([^\n]*?\bat \d+,\d+[ \t]*\n.*?)-->)(.*?)(\s*</g>)", re.S)
AT = re.compile(r"\bat (\d+),(\d+)\s*$")


def rects(comment):
    lines = comment.split("\n")
    at = AT.search(lines[0].rstrip())
    if not at:
        return None
    x0, y0 = int(at.group(1)), int(at.group(2))
    out = []
    for dy, row in enumerate(l.rstrip() for l in lines[1:]):
        if not row:
            continue
        x = 0
        while x < len(row):
            c = row[x]
            if c == ".":
                x += 1
                continue
            if c not in GREYS:
                raise SystemExit(f"unknown pixel {c!r} in map row {dy}: {row}")
            run = x
            while run < len(row) and row[run] == c:
                run += 1
            out.append(f'  <rect x="{x0 + x}" y="{y0 + dy}" width="{run - x}" height="1" fill="{GREYS[c]}"/>')
            x = run
    return out


def rewrite(text):
    def one(m):
        made = rects(m.group(2))
        if made is None:
            return m.group(0)
        return m.group(1) + "\n" + "\n".join(made) + m.group(4)

    return GROUP.sub(one, text)


def main(paths):
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        new = rewrite(text)
        if new != text:
            with open(path, "w", encoding="utf-8") as f:
                f.write(new)


if __name__ == "__main__":
    main(sys.argv[1:])
