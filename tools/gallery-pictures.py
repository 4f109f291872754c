#!/usr/bin/env python3
"""Writes the endings gallery's pictures from the ending pictures.

The extras' endings gallery (sprite 102, 683 x 336) shows an ending found
through its window, the sheet's pixels 94-606 by 47-327 (ExtrasGallery:
draw_sprite_tiled_area at 86,53 over 180,100-692,380). It shows the same
scene as the ending's own screen (sprite 650, 550 x 300): each gallery
frame is that picture, whole, set at 75,36 of a black sheet, its middle in
the window, clipped to its own 550 x 300 so nothing an ending draws past
its frame shows on the sheet's black. Run it again after redrawing an
ending:

    tools/gallery-pictures.py content/pictures/endings.kvm content/pictures/endings-gallery
"""
import os
import re
import sys

# The frames of sprite 102 the gallery draws; each is the ending picture of
# the same number (the endings' scene table, pictures/endings.kvm).
GALLERY = [4, 5, 8, 9, 11, 12, 13, 14, 15, 17, 18, 19, 20, 27, 28, 31, 32, 33, 34, 35, 37]
W, H, X, Y = 683, 336, 75, 36


def main(manifest, out):
    base = os.path.dirname(manifest)
    files = {}
    for line in open(manifest):
        m = re.match(r"^picture 650 (\d+) (\S+)", line)
        if m:
            files[int(m.group(1))] = m.group(2)
    for frame in GALLERY:
        path = os.path.join(base, files[frame])
        text = open(path).read()
        root = re.search(r"<svg\b[^>]*>", text)
        size = re.search(r'width="(\d+)" height="(\d+)"', root.group(0))
        if (int(size.group(1)), int(size.group(2))) != (550, 300):
            sys.exit("%s: not 550 x 300" % path)
        body = text[root.end():text.rindex("</svg>")]
        name = os.path.basename(path)
        with open(os.path.join(out, name), "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                    'width="%d" height="%d" shape-rendering="crispEdges">\n' % (W, H))
            f.write("<!-- The endings gallery's frame %d: the ending picture endings/%s, set at %d,%d;\n"
                    "     written by tools/gallery-pictures.py, edit the ending and run it again. -->\n"
                    % (frame, name, X, Y))
            f.write('<rect x="0" y="0" width="%d" height="%d" fill="#000"/>\n' % (W, H))
            f.write('<defs><clipPath id="gallery-frame"><rect x="0" y="0" width="550" height="300"/></clipPath></defs>\n')
            f.write('<g transform="translate(%d %d)" clip-path="url(#gallery-frame)">%s</g>\n</svg>\n' % (X, Y, body))
        print("%d %s" % (frame, name))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
