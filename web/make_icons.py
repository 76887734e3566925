#!/usr/bin/env python3
"""The page's icons, drawn from the game's own art: the treasure bowl of the
built icon atlas on the game's dark red, as icon-192.png and icon-512.png.
    make_icons.py ASSETS_DIR OUT_DIR
Reads the atlas page (8-bit RGBA PNG, as the atlas tool writes it) with the
standard library only."""
import json
import os
import struct
import sys
import zlib

SPRITE = '聚宝盆'


def read_png(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(path + ': not a PNG')
    pos, idat, w, h = 8, b'', 0, 0
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            w, h, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or colour != 6 or interlace:
                raise ValueError(path + ': not an 8-bit RGBA PNG without interlacing')
        elif kind == b'IDAT':
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * 4
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b = prev[x]
            c = prev[x - 4] if x >= 4 else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, rows


def write_png(path, size, pixels):
    raw = b''.join(b'\x00' + bytes(pixels[y * size * 4:(y + 1) * size * 4]) for y in range(size))
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def icon(sprite, size):
    sw, sh, rows = sprite
    out = bytearray(size * size * 4)
    # The background: a radial dark red to the corners (a maskable icon's safe
    # zone is the inner 80 %, which holds the whole bowl).
    for y in range(size):
        for x in range(size):
            d = (((x + 0.5) / size - 0.5) ** 2 + ((y + 0.45) / size - 0.42) ** 2) ** 0.5 / 0.7
            t = min(1.0, d)
            i = (y * size + x) * 4
            out[i:i + 4] = bytes((int(0x8a * (1 - t) + 0x2a * t), int(0x24 * (1 - t) + 0x0c * t),
                                  int(0x10 * (1 - t) + 0x08 * t), 255))
    inner = int(size * 0.72)
    off = (size - inner) // 2
    for y in range(inner):
        for x in range(inner):
            # Bilinear sample of the sprite.
            fx, fy = (x + 0.5) * sw / inner - 0.5, (y + 0.5) * sh / inner - 0.5
            x0, y0 = max(0, min(sw - 1, int(fx))), max(0, min(sh - 1, int(fy)))
            x1, y1 = min(sw - 1, x0 + 1), min(sh - 1, y0 + 1)
            tx, ty = min(1, max(0, fx - x0)), min(1, max(0, fy - y0))
            px = [0.0] * 4
            for (xx, yy, wgt) in ((x0, y0, (1 - tx) * (1 - ty)), (x1, y0, tx * (1 - ty)),
                                  (x0, y1, (1 - tx) * ty), (x1, y1, tx * ty)):
                r = rows[yy]
                a = r[xx * 4 + 3] / 255
                for k in range(3):
                    px[k] += r[xx * 4 + k] * a * wgt
                px[3] += a * wgt
            i = ((y + off) * size + x + off) * 4
            a = px[3]
            for k in range(3):
                out[i + k] = min(255, int(px[k] + out[i + k] * (1 - a) + 0.5))
    return out


def main():
    assets, out = sys.argv[1], sys.argv[2]
    folder = os.path.join(assets, 'Texture', 'part1', 'icons')
    atlas = json.load(open(os.path.join(folder, 'atlas.json'), encoding='utf-8'))
    s = next(s for s in atlas['sprites'] if s['name'] == SPRITE)
    w, h, rows = read_png(os.path.join(folder, 'atlas_%d.png' % s['page']))
    crop = [rows[y][s['x'] * 4:(s['x'] + s['w']) * 4] for y in range(s['y'], s['y'] + s['h'])]
    sprite = (s['w'], s['h'], crop)
    for size in (192, 512):
        write_png(os.path.join(out, 'icon-%d.png' % size), size, icon(sprite, size))


if __name__ == '__main__':
    main()
