"""The 8-bit PNG pictures the data tool writes, read back by the drawing tools:
decode(path) gives (width, height, rgb), rgb(x, y) a pixel's (r, g, b)."""
import struct
import zlib


def decode(path):
    data = open(path, 'rb').read()
    pos, chunks, idat = 8, {}, b''
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IDAT':
            idat += body
        else:
            chunks.setdefault(kind, body)
        pos += 12 + n
    w, h, depth, ctype = struct.unpack('>IIBB', chunks[b'IHDR'][:10])
    assert depth == 8, 'an 8-bit picture'
    bpp = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev, p = [], bytearray(stride), 0
    for _ in range(h):
        f = raw[p]
        line = bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                pr = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pr) & 255
        rows.append(line)
        prev = line
    palette = chunks.get(b'PLTE')

    def rgb(x, y):
        if ctype == 3:
            i = rows[y][x]
            return tuple(palette[i * 3:i * 3 + 3])
        if bpp >= 3:
            return tuple(rows[y][x * bpp:x * bpp + 3])
        return (rows[y][x * bpp],) * 3
    return w, h, rgb
