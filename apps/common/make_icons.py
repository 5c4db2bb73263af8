#!/usr/bin/env python3
"""Draws the two program icons from code and writes them as .ico files, so the art needs nothing
but this script:

    python3 apps/common/make_icons.py apps/common

Each icon holds the picture drawn afresh at every size Windows asks for, from the title bar's
16 px to Explorer's 256 px, rather than one bitmap scaled: 16, 20, 24 and 32 px (system small
and large icons at 96 to 192 DPI), 40, 48 and 64 px (larger DPIs, Explorer's medium icons), each
32-bit with alpha and a matching AND mask, and 256 px as a PNG image, as Windows stores it.

Both show the web as a blue globe; the cleaner's has a broom sweeping across it, the settings
program's a grey gear. From 32 px on, shapes are described in unit coordinates (0..1, y down)
and sampled 4x4 per pixel for smooth edges. The 16, 20 and 24 px images are drawn for their
size instead, on whole pixels and without blending: a globe of an odd diameter with its grid on
single rows and columns, a broom of straight pixel strokes, a gear whose teeth are whole pixels,
so that nothing blurs at the sizes of title bars and lists.
"""
import math
import struct
import sys
import zlib

SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
# From this size on an image is stored as PNG.
PNG_FROM = 256
# Below this size an image is drawn on whole pixels (small_picture) rather than sampled.
SMOOTH_FROM = 32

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


class Pixels:
    """A size x size picture drawn on whole pixels, each fully one colour or transparent."""

    def __init__(self, size):
        self.size = size
        self.rows = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def put(self, x, y, color):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.rows[y][x] = tuple(color) + (255,)

    def opaque(self, x, y):
        return 0 <= x < self.size and 0 <= y < self.size and self.rows[y][x][3] == 255

    def fill(self, inside, color):
        """Every pixel whose centre is inside."""
        for y in range(self.size):
            for x in range(self.size):
                if inside(x + 0.5, y + 0.5):
                    self.put(x, y, color)

    def line(self, x0, y0, x1, y1, color, width=1, where=None):
        """A straight stroke between pixel centres (Bresenham), `width` pixels across."""
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        x, y = x0, y0
        while True:
            for w in range(width):
                # A thick stroke widens across its main direction.
                px, py = (x, y + w) if dx >= -dy else (x + w, y)
                if where is None or where(px, py):
                    self.put(px, py, color)
            if (x, y) == (x1, y1):
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x += sx
            if e2 <= dx:
                err += dx
                y += sy


def small_globe(p, size):
    """The globe on whole pixels: an odd diameter, so that its equator and middle meridian are
    single rows and columns; the grid every quarter; a dark outline."""
    d = {16: 13, 20: 15, 24: 19}[size]
    r = d / 2
    c = d // 2  # the middle row and column
    p.fill(lambda x, y: (x - r) ** 2 + (y - r) ** 2 <= r * r, BLUE)
    inside = [(x, y) for y in range(d) for x in range(d) if p.opaque(x, y)]
    step = max(3, (d + 2) // 4)
    for x, y in inside:
        if (x - c) % step == 0 or (y - c) % step == 0:
            p.put(x, y, LIGHT)
    for x, y in inside:
        if not all(p.opaque(x + ex, y + ey) for ex, ey in ((1, 0), (-1, 0), (0, 1), (0, -1))):
            p.put(x, y, (20, 70, 140))


def small_cleaner(size):
    p = Pixels(size)
    small_globe(p, size)
    s = size / 16
    # The stick from the globe's upper left down to the straw, then the straw fanned out at the
    # bottom right with two darker strands and a binding.
    width = 2 if size >= 20 else 1
    p.line(round(3 * s), round(2 * s), round(9 * s), round(9 * s), STICK, width + 1)
    straw = [(8 * s, 10 * s), (11.5 * s, 8 * s), (16 * s, 14 * s), (13 * s, 16 * s)]
    p.fill(polygon([(x, y) for x, y in straw]), STRAW)
    in_straw = polygon([(x, y) for x, y in straw])
    for start, end in (((10, 10), (13, 15)), ((11, 9), (15, 14))):
        p.line(round(start[0] * s), round(start[1] * s), round(end[0] * s), round(end[1] * s),
               STRAW_DARK, 1, where=lambda x, y: in_straw(x + 0.5, y + 0.5))
    p.line(round(8 * s), round(10 * s), round(11 * s), round(8 * s), STICK, width)
    return p.rows


def small_settings(size):
    p = Pixels(size)
    small_globe(p, size)
    # The gear in the lower right corner: whole-pixel teeth round a ring, a hole in the middle.
    r = {16: 4.5, 20: 5.5, 24: 6.5}[size]
    cx = cy = size - r - 0.5
    cx, cy = math.floor(cx) + 0.5, math.floor(cy) + 0.5
    teeth = 6 if size < 24 else 8
    hub = r * 0.72

    def body(x, y):
        d = math.hypot(x - cx, y - cy)
        tooth = math.cos(teeth * math.atan2(y - cy, x - cx)) > 0.2
        return d <= (r + 1 if tooth else r) and d > r * 0.32
    p.fill(body, GEAR)
    p.fill(lambda x, y: r * 0.32 < math.hypot(x - cx, y - cy) <= r * 0.32 + 1, GEAR_DARK)
    p.fill(lambda x, y: hub < math.hypot(x - cx, y - cy) <= hub + 0.9, GEAR_DARK)
    return p.rows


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


def write_icon(path, shapes, small):
    images = []
    for size in SIZES:
        rows = render(shapes, size) if size >= SMOOTH_FROM else small(size)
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
    write_icon(f"{folder}/wiskrun.ico", cleaner(), small_cleaner)
    write_icon(f"{folder}/wiskcfg.ico", settings(), small_settings)


if __name__ == "__main__":
    main()
