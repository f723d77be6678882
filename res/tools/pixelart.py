"""Small pixel canvas with PNG and SVG writers (standard library only)."""

import math
import struct
import zlib

# One small palette shared by every image, so the icons read as one set.
PALETTE = {
    ".": None,                  # transparent
    "K": (0x1F, 0x3B, 0x4D),    # slate outline
    "k": (0x12, 0x1E, 0x28),    # LED panel background
    "D": (0x3E, 0x30, 0x12),    # unlit LED
    "A": (0xFF, 0xB0, 0x00),    # lit LED / accent amber
    "a": (0xC2, 0x7A, 0x00),    # amber shade
    "W": (0xFF, 0xFF, 0xFF),
    "L": (0xD5, 0xDD, 0xE3),    # light grey
    "M": (0x8C, 0x9A, 0xA5),    # mid grey
    "B": (0x2F, 0x7F, 0xC1),    # blue
    "b": (0xA8, 0xD4, 0xF2),    # light blue
    "G": (0x3A, 0x9D, 0x4F),    # green
    "g": (0x8E, 0xD6, 0x9B),    # light green
    "R": (0xD6, 0x45, 0x3D),    # red
    "r": (0xF5, 0xA3, 0x9B),    # pink
}


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.px = [[None] * width for _ in range(height)]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            if isinstance(colour, str):
                colour = PALETTE[colour]
            self.px[y][x] = colour

    def rect(self, x, y, w, h, colour):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.set(xx, yy, colour)

    def grid(self, rows, x0=0, y0=0):
        """Paints a picture given as rows of palette letters; '.' leaves a pixel alone."""
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch != ".":
                    self.set(x0 + x, y0 + y, ch)

    def blit(self, other, x0, y0):
        for y in range(other.height):
            for x in range(other.width):
                c = other.px[y][x]
                if c is not None:
                    self.set(x0 + x, y0 + y, c)

    def disc(self, cx, cy, r, colour):
        """Filled disc around the pixel centre (cx, cy)."""
        for y in range(self.height):
            for x in range(self.width):
                if math.hypot(x - cx, y - cy) <= r:
                    self.set(x, y, colour)

    def outline(self, colour, inside=None):
        """Adds a one-pixel border of `colour` around every painted pixel."""
        painted = [[c is not None for c in row] for row in self.px]
        for y in range(self.height):
            for x in range(self.width):
                if painted[y][x]:
                    continue
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (-1, -1), (1, -1), (-1, 1)):
                    xx, yy = x + dx, y + dy
                    if 0 <= xx < self.width and 0 <= yy < self.height and painted[yy][xx]:
                        self.set(x, y, colour)
                        break

    def scale2x(self):
        """Twice the size by the Scale2x rule: edges stay hard, while a pixel whose two
        neighbours on one corner agree takes their colour in that corner, which rounds off
        stair steps and dots instead of merely doubling them."""
        out = Canvas(self.width * 2, self.height * 2)

        def at(x, y):
            return self.px[y][x] if 0 <= x < self.width and 0 <= y < self.height else None

        for y in range(self.height):
            for x in range(self.width):
                p, up, right, left, down = at(x, y), at(x, y - 1), at(x + 1, y), at(x - 1, y), at(x, y + 1)
                out.px[2 * y][2 * x] = up if left == up and left != down and up != right else p
                out.px[2 * y][2 * x + 1] = right if up == right and up != left and right != down else p
                out.px[2 * y + 1][2 * x] = left if down == left and down != right and left != up else p
                out.px[2 * y + 1][2 * x + 1] = down if right == down and right != up and down != left else p
        return out

    def scaled(self, factor):
        out = Canvas(self.width * factor, self.height * factor)
        for y in range(out.height):
            for x in range(out.width):
                out.px[y][x] = self.px[y // factor][x // factor]
        return out


def _chunk(tag, data):
    body = tag + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_bytes(canvas, background=None):
    """RGBA PNG; with `background` the transparent pixels get that colour and alpha 255."""
    raw = bytearray()
    for row in canvas.px:
        raw.append(0)
        for c in row:
            if c is None:
                raw.extend(background + (255,) if background else (0, 0, 0, 0))
            else:
                raw.extend(c + (255,))
    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header)
            + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))


def write_png(canvas, path, background=None):
    with open(path, "wb") as f:
        f.write(png_bytes(canvas, background))


def svg_text(canvas):
    """The canvas as rectangles on whole pixels, so it stays exact at its size and at whole
    multiples of it. The commonest colour is laid down first under every painted pixel, so
    other sizes show no hairline gaps between neighbouring colours."""
    counts = {}
    for row in canvas.px:
        for c in row:
            if c is not None:
                counts[c] = counts.get(c, 0) + 1
    base = max(counts, key=counts.get) if counts else None

    def runs(test):
        out = []
        for y, row in enumerate(canvas.px):
            x = 0
            while x < canvas.width:
                if not test(row[x]):
                    x += 1
                    continue
                end = x + 1
                while end < canvas.width and test(row[end]):
                    end += 1
                out.append("M%d %dh%dv1h-%dz" % (x, y, end - x, end - x))
                x = end
        return "".join(out)

    def painted(c):
        return c is not None

    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
        'shape-rendering="crispEdges">' % (canvas.width, canvas.height, canvas.width, canvas.height)
    ]
    if base is not None:
        parts.append('<path fill="#%02x%02x%02x" d="%s"/>' % (base + (runs(painted),)))
    for colour in counts:
        if colour != base:
            path = runs(lambda c, colour=colour: c == colour)
            parts.append('<path fill="#%02x%02x%02x" d="%s"/>' % (colour + (path,)))
    parts.append("</svg>\n")
    return "\n".join(parts)


def write_svg(canvas, path):
    with open(path, "w") as f:
        f.write(svg_text(canvas))
