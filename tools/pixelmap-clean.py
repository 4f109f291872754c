#!/usr/bin/env python3
"""Clean the edge of a drawing kept as a pixel map: one outline weight, no specks.

    tools/pixelmap-clean.py [--min-part=N] [--thin=D] [--fill-dither=1] FILE.svg
    tools/pixelmap-clean.py --from-png RENDER.png X Y W H   # print a map

A map's subject is every pixel that is not "." (what lies under). The
cleaning smooths that shape (a one-pixel spur or a lone pixel off the body
goes, a one-pixel notch is filled, a fragment of a few pixels apart from the
body goes), draws its edge as one pixel of "o" all round, turns a second
row of "o" just inside it (down to depth D, 2 unless given) to the grey
beneath, and turns a lone pixel near
the edge whose eight neighbours are one other grey into that grey (a
checker keeps its diagonal neighbours and is left alone). Run
tools/pixel-maps.py after it to rewrite the rects.

--from-png reads the four greys of a `kvdata picture` render (zoom 1, the
left half) and prints the map of the box X,Y,W,H, for a drawing to be kept
pixel for pixel from then on.
"""
import re
import sys

import pngread

GROUP = re.compile(r"(<g\b[^>]*>\s*<!--)(.*?)(-->)", re.S)
AT = re.compile(r"\bat (\d+),(\d+)\s*$")
N4 = ((1, 0), (-1, 0), (0, 1), (0, -1))
N8 = N4 + ((1, 1), (1, -1), (-1, 1), (-1, -1))


def clean(rows, min_part=8, speck_depth=4, thin=2, fill_dither=False):
    h = len(rows)
    w = max(len(r) for r in rows)
    g = [list(r.ljust(w, ".")) for r in rows]
    # pad by one so the outline always has room
    g = [["."] * (w + 2)] + [["."] + r + ["."] for r in g] + [["."] * (w + 2)]
    h, w = h + 2, w + 2

    def inside(x, y):
        return 0 <= x < w and 0 <= y < h

    def m(x, y):
        return inside(x, y) and g[y][x] != "."

    def count4(x, y):
        return sum(m(x + dx, y + dy) for dx, dy in N4)

    def fill_colour(x, y):
        seen = {}
        for dx, dy in N8:
            if m(x + dx, y + dy):
                c = g[y + dy][x + dx]
                seen[c] = seen.get(c, 0) + 1
        return max(seen, key=seen.get) if seen else "o"

    # a dithered shadow along the edge becomes one solid cluster
    for _ in range(3 if fill_dither else 0):
        fill = [(x, y) for y in range(h) for x in range(w)
                if not m(x, y) and count4(x, y) >= 3]
        for x, y in fill:
            g[y][x] = fill_colour(x, y)

    for _ in range(6):
        changed = False
        for y in range(h):
            for x in range(w):
                if m(x, y) and count4(x, y) <= 1:
                    g[y][x] = "."
                    changed = True
                elif not m(x, y) and count4(x, y) >= 3:
                    g[y][x] = fill_colour(x, y)
                    changed = True
        if not changed:
            break

    # drop small fragments apart from the body
    seen = [[False] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            if m(x, y) and not seen[y][x]:
                part, stack = [], [(x, y)]
                seen[y][x] = True
                while stack:
                    px, py = stack.pop()
                    part.append((px, py))
                    for dx, dy in N4:
                        qx, qy = px + dx, py + dy
                        if m(qx, qy) and not seen[qy][qx]:
                            seen[qy][qx] = True
                            stack.append((qx, qy))
                if len(part) < min_part:
                    for px, py in part:
                        g[py][px] = "."

    # distance from what lies under (4-steps), up to speck_depth + 1
    far = max(speck_depth, thin) + 2
    dist = [[0 if not m(x, y) else far for x in range(w)] for y in range(h)]
    for d in range(1, far):
        for y in range(h):
            for x in range(w):
                if dist[y][x] == far and any(
                        inside(x + dx, y + dy) and dist[y + dy][x + dx] == d - 1
                        for dx, dy in N4):
                    dist[y][x] = d

    def inner_colour(x, y, d):
        seen = {}
        for dx, dy in N8:
            qx, qy = x + dx, y + dy
            if inside(qx, qy) and dist[qy][qx] > d and g[qy][qx] != "o":
                c = g[qy][qx]
                seen[c] = seen.get(c, 0) + 1
        return max(seen, key=seen.get) if seen else None

    for y in range(h):
        for x in range(w):
            if dist[y][x] == 1:
                g[y][x] = "o"
    # a band of black thicker than the outline gives way to the grey inside
    for d in range(thin, 1, -1):
        for y in range(h):
            for x in range(w):
                if dist[y][x] == d and g[y][x] == "o":
                    c = inner_colour(x, y, d)
                    if c and c != "o":
                        g[y][x] = c
    for _ in range(2):
        for y in range(h):
            for x in range(w):
                if 2 <= dist[y][x] <= speck_depth:
                    ns = {g[y + dy][x + dx] for dx, dy in N8
                          if dist[y + dy][x + dx] >= 2}
                    if len(ns) == 1 and g[y][x] not in ns:
                        g[y][x] = ns.pop()
    out = ["".join(r[1:-1]) for r in g[1:-1]]
    return out


def clean_file(path, min_part=8, thin=2, fill_dither=False):
    text = open(path).read()

    def one(mt):
        if "keep-edge" in mt.group(1):
            return mt.group(0)
        lines = mt.group(2).split("\n")
        if not AT.search(lines[0].rstrip()):
            return mt.group(0)
        rows = [l.rstrip() for l in lines[1:] if l.strip()]
        return mt.group(1) + lines[0] + "\n" + "\n".join(clean(rows, min_part, thin=thin, fill_dither=fill_dither)) + "\n" + mt.group(3)

    open(path, "w").write(GROUP.sub(one, text))


def read_png(path):
    w, h, rgb = pngread.decode(path)
    return [[rgb(x, y) for x in range(w)] for y in range(h)]


def from_png(path, x0, y0, w, h):
    keys = {(0, 0, 0): "o", (85, 85, 85): "=", (170, 170, 170): "+", (255, 255, 255): "#"}
    px = read_png(path)
    for y in range(y0, y0 + h):
        print("".join(keys.get(px[y][x], ".") for x in range(x0, x0 + w)).rstrip("."))


if __name__ == "__main__":
    if sys.argv[1] == "--from-png":
        from_png(sys.argv[2], *map(int, sys.argv[3:7]))
    else:
        args = sys.argv[1:]
        opts = {"min-part": 8, "thin": 2, "fill-dither": 0}
        while args[0].startswith("--"):
            k, v = args.pop(0)[2:].split("=")
            opts[k] = int(v)
        for p in args:
            clean_file(p, opts["min-part"], opts["thin"], bool(opts["fill-dither"]))
