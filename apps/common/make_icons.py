#!/usr/bin/env python3
"""Draws the two program icons from code and writes them as .ico files, so the art needs nothing
but this script:

    python3 apps/common/make_icons.py apps/common

Each icon holds the picture drawn afresh at every size Windows asks for, from the title bar's
16 px to Explorer's 256 px, rather than one bitmap scaled: 16, 20, 24 and 32 px (system small
and large icons at 96 to 192 DPI), 40, 48 and 64 px (larger DPIs, Explorer's medium icons), each
32-bit with alpha and a matching AND mask, and 256 px as a PNG image, as Windows stores it.

Both show the web as a blue globe; the cleaner's has a broom sweeping across it, the settings
program's a grey gear. Shapes are described in unit coordinates (0..1, y down) and sampled 4x4
per pixel for smooth edges.
"""
import math
import struct
import sys
import zlib

SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
# From this size on an image is stored as PNG.
PNG_FROM = 256

BLUE = (38, 110, 200)
LIGHT = (170, 210, 250)
STICK = (150, 90, 40)
STRAW = (240, 190, 60)
STRAW_DARK = (200, 140, 30)
GEAR = (120, 120, 128)
GEAR_DARK = (70, 70, 78)


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, rx, ry, w):
    def inside(x, y):
        if rx <= 0 or ry <= 0:
            return False
        d = math.hypot((x - cx) / rx, (y - cy) / ry)
        return abs(d - 1) * min(rx, ry) <= w / 2
    return inside


def segment(x1, y1, x2, y2, w):
    def inside(x, y):
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (x1 + t * dx), y - (y1 + t * dy)) <= w / 2
    return inside


def polygon(points):
    def inside(x, y):
        odd = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                odd = not odd
            j = i
        return odd
    return inside


def both(a, b):
    return lambda x, y: a(x, y) and b(x, y)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def gear(cx, cy, r, teeth):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        angle = math.atan2(y - cy, x - cx)
        edge = r if math.cos(teeth * angle) > 0 else r * 0.78
        return r * 0.35 < d <= edge
    return inside


def globe():
    clip = disc(0.42, 0.42, 0.36)
    return [
        (disc(0.42, 0.42, 0.38), BLUE),
        (both(clip, ring(0.42, 0.42, 0.16, 0.36, 0.05)), LIGHT),
        (both(clip, segment(0.02, 0.42, 0.82, 0.42, 0.05)), LIGHT),
        (both(clip, ring(0.42, 0.08, 0.40, 0.22, 0.05)), LIGHT),
        (both(clip, ring(0.42, 0.76, 0.40, 0.22, 0.05)), LIGHT),
        (ring(0.42, 0.42, 0.37, 0.37, 0.04), (20, 70, 140)),
    ]


def cleaner():
    straw = polygon([(0.50, 0.62), (0.70, 0.50), (0.98, 0.86), (0.80, 0.98)])
    return globe() + [
        (segment(0.22, 0.16, 0.62, 0.58, 0.09), STICK),
        (straw, STRAW),
        (both(straw, segment(0.62, 0.60, 0.88, 0.93, 0.035)), STRAW_DARK),
        (both(straw, segment(0.70, 0.54, 0.95, 0.86, 0.035)), STRAW_DARK),
        (segment(0.52, 0.62, 0.70, 0.51, 0.07), STICK),
    ]


def settings():
    return globe() + [
        (gear(0.72, 0.72, 0.27, 8), GEAR),
        (minus(disc(0.72, 0.72, 0.14), disc(0.72, 0.72, 0.095)), GEAR_DARK),
        (ring(0.72, 0.72, 0.205, 0.205, 0.03), GEAR_DARK),
    ]


def render(shapes, size, samples=4):
    """Rows of (r, g, b, a), top row first."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    y = (py + (sy + 0.5) / samples) / size
                    color = None
                    for inside, c in shapes:
                        if inside(x, y):
                            color = c
                    if color:
                        acc[0] += color[0]
                        acc[1] += color[1]
                        acc[2] += color[2]
                        acc[3] += 1
            n = samples * samples
            if acc[3]:
                row.append((round(acc[0] / acc[3]), round(acc[1] / acc[3]),
                            round(acc[2] / acc[3]), round(255 * acc[3] / n)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def icon_image(rows):
    """One image of an .ico: BITMAPINFOHEADER, BGRA rows bottom-up, then the AND mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(struct.pack("<BBBB", b, g, r, a)
                      for row in reversed(rows) for (r, g, b, a) in row)
    stride = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(rows):
        line = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(line)
    return header + pixels + mask


def png_image(rows):
    """One image of an .ico as a PNG file: 8-bit RGBA, no filtering."""
    size = len(rows)
    raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def write_icon(path, shapes):
    images = []
    for size in SIZES:
        rows = render(shapes, size)
        images.append(png_image(rows) if size >= PNG_FROM else icon_image(rows))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(SIZES, images):
        # The directory's width and height are one byte each; 0 stands for 256.
        side = size % 256
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    write_icon(f"{folder}/wiskrun.ico", cleaner())
    write_icon(f"{folder}/wiskcfg.ico", settings())


if __name__ == "__main__":
    main()
