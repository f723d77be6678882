#!/usr/bin/env python3
"""Draws Korvane's icons, tool bar strip, icon animation strip and cursors.

Run from anywhere: python3 res/tools/make_art.py [--sheet out.png]
Writes into res/icons, res/toolbar, res/anim and res/cursors. With --sheet it also writes
an enlarged contact sheet of everything for checking the art by eye.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pixelart import PALETTE, Canvas, write_png, write_svg  # noqa: E402

RES = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def from_rows(rows):
    width = max(len(r) for r in rows)
    assert all(len(r) == width for r in rows), rows
    c = Canvas(width, len(rows))
    c.grid(rows)
    return c


# ---------------------------------------------------------------- shared motifs

def led_panel(canvas, x0, y0, pattern, pitch=3, dot=2, margin=1, rounded=True):
    """A dark LED panel; `pattern` rows use '#' for a lit dot and anything else for unlit."""
    cols = len(pattern[0])
    rows = len(pattern)
    w = margin * 2 + cols * pitch - (pitch - dot)
    h = margin * 2 + rows * pitch - (pitch - dot)
    canvas.rect(x0, y0, w, h, "k")
    if rounded:
        for cx, cy in ((x0, y0), (x0 + w - 1, y0), (x0, y0 + h - 1), (x0 + w - 1, y0 + h - 1)):
            canvas.set(cx, cy, None)
    for r, line in enumerate(pattern):
        for c, ch in enumerate(line):
            colour = "A" if ch == "#" else "D"
            canvas.rect(x0 + margin + c * pitch, y0 + margin + r * pitch, dot, dot, colour)


def shape(width, height, inside, fill, border="K"):
    """A filled shape given by a predicate, with a one-pixel outline around it."""
    c = Canvas(width, height)
    for y in range(height):
        for x in range(width):
            colour = inside(x, y)
            if colour:
                c.set(x, y, colour if isinstance(colour, str) else fill)
    c.outline(border)
    return c


def magnifier(size, cx, cy, r, sign, handle_len, thick):
    """Lens of radius r round pixel (cx, cy) with '+' or '-' and a handle to the lower right."""
    c = Canvas(size, size)
    c.disc(cx, cy, r + 0.5, "K")
    c.disc(cx, cy, r - 0.5 if thick == 1 else r - 1.5, "b")
    arm = max(2, r // 2)
    for d in range(-arm, arm + 1):
        for t in range(thick):
            c.set(cx + d, cy + t - thick // 2, "K")
            if sign == "+":
                c.set(cx + t - thick // 2, cy + d, "K")
    # Handle along the diagonal, starting just outside the lens rim.
    start = int((r + 0.5) / 1.4142) + 1
    for s in range(start, start + handle_len):
        for w in range(-thick, thick + 1):
            x, y = cx + s + (w + 1) // 2, cy + s - w // 2
            c.set(x, y, "K" if abs(w) == thick else "a")
    return c


# 3 x 5 digits and letters for the small labels.
FONT3 = {
    "A": [".#.", "#.#", "###", "#.#", "#.#"],
    "C": [".##", "#..", "#..", "#..", ".##"],
    "5": ["###", "#..", "###", "..#", "##."],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
}


def text3(canvas, x, y, text, colour):
    for ch in text:
        for r, line in enumerate(FONT3[ch]):
            for cc, p in enumerate(line):
                if p == "#":
                    canvas.set(x + cc, y + r, colour)
        x += 4


# ---------------------------------------------------------------- 16 x 16 tool bar images

def tb_open_bitmap():
    return from_rows([
        "................",
        "................",
        ".KKKKKKKKKKKKKK.",
        ".KbbbbbbbbbbbbK.",
        ".KbbbbbbbbAAbbK.",
        ".KbbbbbbbAAAAbK.",
        ".KbbbbbbbAAAAbK.",
        ".KbbbbbbbbAAbbK.",
        ".KbbbGbbbbbbbbK.",
        ".KbbGGGbbbbbbbK.",
        ".KbGGGGGbbbGbbK.",
        ".KGGGGGGGbGGGbK.",
        ".KGGGGGGGGGGGGK.",
        ".KKKKKKKKKKKKKK.",
        "................",
        "................",
    ])


def tb_save():
    return from_rows([
        "................",
        ".KKKKKKKKKKKKK..",
        ".KBBWWWWWWWWBBK.",
        ".KBBWWWWWWWWBBK.",
        ".KBBWMMMMMMWBBK.",
        ".KBBWWWWWWWWBBK.",
        ".KBBWMMMMMMWBBK.",
        ".KBBWWWWWWWWBBK.",
        ".KBBBBBBBBBBBBK.",
        ".KBBBBBBBBBBBBK.",
        ".KBBLLLLLLLLBBK.",
        ".KBBLLKKLLLLBBK.",
        ".KBBLLKKLLLLBBK.",
        ".KBBLLKKLLLLBBK.",
        ".KKKKKKKKKKKKKK.",
        "................",
    ])


def tb_zoom(sign):
    return magnifier(16, 6, 6, 5, sign, 5, 1)


def tb_fit():
    c = Canvas(16, 16)
    led_panel(c, 3, 3, ["#.#", ".#.", "#.#"])
    c.grid([
        "BBBB........BBBB",
        "B..............B",
        "B..............B",
        "B..............B",
    ], 0, 0)
    c.grid([
        "B..............B",
        "B..............B",
        "B..............B",
        "BBBB........BBBB",
    ], 0, 12)
    return c


def tb_edit_dots():
    c = Canvas(16, 16)
    led_panel(c, 0, 6, ["#..", "##.", "#.#"])

    def pencil(x, y):
        across, along = x + y, x - y
        if not 12 <= across <= 16:
            return None
        if along == -5 and across == 14:
            return "K"
        if -5 < along <= -2:
            return "L" if abs(across - 14) + (along + 2) <= 2 else None
        if -2 < along <= 6:
            return "a" if across >= 15 else "A"
        if 6 < along <= 8:
            return "M"
        if 8 < along <= 11:
            return "r"
        return None

    c.blit(shape(16, 16, pencil, "A"), 0, 0)
    return c


def tb_font():
    return from_rows([
        "................",
        "................",
        "....KKK.........",
        "....KKK.........",
        "...KK.KK........",
        "...KK.KK........",
        "..KK...KK.......",
        "..KK...KK.......",
        "..KKKKKKK...BB..",
        ".KK.....KK....B.",
        ".KK.....KK..BBB.",
        ".KK.....KK.B..B.",
        "KKKK...KKKK.BBBB",
        "................",
        "................",
        "................",
    ])


def tb_reverse_bits():
    c = from_rows([
        "................",
        ".A.M.A.A.M.M.A.M",
        "................",
        "..........B.....",
        "..........BB....",
        "..BBBBBBBBBBB...",
        "..........BB....",
        "..........B.....",
        ".....G..........",
        "....GG..........",
        "...GGGGGGGGGGG..",
        "....GG..........",
        ".....G..........",
        "................",
        ".M.A.M.M.A.A.M.A",
        "................",
    ])
    return c


def tb_generate():
    c = Canvas(16, 16)
    led_panel(c, 0, 0, ["###", ".#.", ".#."])

    def play(x, y):
        dy = abs(y - 11)
        return dy <= 4 and 9 <= x <= 14 - dy
    c.blit(shape(16, 16, play, "G"), 0, 0)
    return c


def tb_batch():
    c = Canvas(16, 16)
    c.rect(5, 0, 10, 12, "K")
    c.rect(6, 1, 8, 10, "L")
    c.rect(1, 3, 11, 13, "K")
    c.rect(2, 4, 9, 11, "W")
    for y, n in ((6, 7), (8, 5), (10, 7), (12, 4)):
        c.rect(3, y, n, 1, "M")
    return c


def window_frame():
    c = Canvas(16, 16)
    c.rect(0, 1, 16, 14, "K")
    c.rect(1, 2, 14, 2, "B")
    c.rect(1, 4, 14, 10, "W")
    return c


def tb_toggle_data():
    c = window_frame()
    c.rect(1, 4, 5, 10, "b")
    c.rect(6, 4, 1, 10, "K")
    for y in (5, 7, 9, 11):
        c.rect(2, y, 3, 1, "B")
    led_panel(c, 8, 5, ["#.", ".#"], margin=1)
    return c


def tb_toggle_text():
    c = window_frame()
    c.rect(1, 9, 14, 5, "b")
    c.rect(1, 8, 14, 1, "K")
    c.rect(2, 10, 2, 3, "B")
    c.rect(5, 10, 1, 3, "B")
    c.rect(7, 10, 1, 3, "K")
    led_panel(c, 4, 4, ["#.#", ".#."], pitch=2, dot=1)
    return c


def triangle(apex, base, pointing_left):
    def inside(x, y):
        dy = abs(y - 7)
        if dy > 5:
            return None
        if pointing_left:
            return apex + dy <= x <= base
        return base <= x <= apex - dy
    return inside


def tb_nav(kind):
    if kind == "first":
        tri, bar = triangle(6, 12, True), (3, 4)
    elif kind == "prev":
        tri, bar = triangle(4, 10, True), None
    elif kind == "next":
        tri, bar = triangle(11, 5, False), None
    else:
        tri, bar = triangle(9, 3, False), (11, 12)

    def inside(x, y):
        if bar and bar[0] <= x <= bar[1] and 2 <= y <= 12:
            return True
        return tri(x, y)
    return shape(16, 16, inside, "B")


def tb_port_settings():
    c = from_rows([
        "................",
        "................",
        "................",
        "KKKKKKKKKKKKKKK.",
        "KLLLLLLLLLLLLLK.",
        "KLLKLKLKLKLKLLK.",
        ".KLLLLLLLLLLLK..",
        ".KLLKLKLKLKLLK..",
        "..KLLLLLLLLLK...",
        "...KKKKKKKKK....",
        "......KMK.......",
        "......KMK.......",
        "......KMK.......",
        "......KMK.......",
        "......KMK.......",
        "................",
    ])
    return c


def tb_send():
    def arrow(x, y):
        if 6 <= y <= 8 and 5 <= x <= 9:
            return True
        dy = abs(y - 7)
        return 10 <= x <= 14 - dy and dy <= 4
    c = shape(16, 16, arrow, "G")
    for x in (0, 2, 4):
        c.set(x, 7, "A")
    return c


def tb_format(label, colour):
    c = Canvas(16, 16)
    c.rect(1, 0, 14, 16, "K")
    c.rect(2, 1, 12, 14, "W")
    c.set(14, 0, None)
    c.set(13, 0, None)
    c.set(14, 1, None)
    c.set(13, 1, "K")
    c.set(12, 1, "K")
    c.set(13, 2, "K")
    c.rect(3, 3, 6, 1, "M")
    c.rect(0, 5, 16, 7, colour)
    text3(c, 2, 6, label, "W")
    c.rect(3, 13, 8, 1, "M")
    return c


def transposed(c):
    """The picture mirrored on its main diagonal: rows become columns."""
    t = Canvas(c.height, c.width)
    for y in range(c.height):
        for x in range(c.width):
            t.px[x][y] = c.px[y][x]
    return t


def scan_arrows(vertical):
    """Three scan lines of dots, each ending in an arrow head: rows (or columns) in order."""
    c = Canvas(16, 16)
    for lane in (2, 7, 12):
        for x in range(0, 14):
            c.set(x, lane, "A" if x % 2 == 0 else "B")
        for d in (1, 2):
            c.set(14 - d, lane - d, "B")
            c.set(14 - d, lane + d, "B")
        c.set(14, lane, "B")
        c.set(13, lane, "B")
    return transposed(c) if vertical else c


def page_arrows(rows_first):
    """Two pages of three short scan lines each (columns within a page), the first page above
    the second: the page order. Turned over, bands of rows side by side: the band order."""
    c = Canvas(16, 16)
    for page_top in (1, 9):
        for lane in (2, 7, 12):
            for y in range(page_top, page_top + 5):
                c.set(lane, y, "A" if (y - page_top) % 2 == 0 else "B")
            c.set(lane - 1, page_top + 4, "B")
            c.set(lane + 1, page_top + 4, "B")
            c.set(lane, page_top + 5, "B")
    return transposed(c) if rows_first else c


def tb_invert():
    """An LED panel in negative: unlit dots on amber, the glyph's dots dark."""
    c = Canvas(16, 16)
    c.rect(0, 0, 16, 16, "A")
    for y, row in enumerate(["..#..", "#####", "#.#.#", "#####", "..#.."]):
        for x, ch in enumerate(row):
            c.rect(1 + 3 * x, 1 + 3 * y, 2, 2, "K" if ch == "#" else "W")
    return c


def tb_clear_all():
    def eraser(x, y):
        across, along = x + y, x - y
        if not 13 <= across <= 19 or not -6 <= along <= 8:
            return None
        return "r" if along >= 1 else "W"
    c = shape(16, 16, eraser, "r")
    c.rect(0, 14, 6, 1, "M")
    c.rect(2, 12, 2, 1, "M")
    return c


def tb_zoom_2x(sign):
    return magnifier(32, 12, 12, 10, sign, 9, 2)


# Each button as (16 x 16 picture, 32 x 32 picture or None). The double size serves screens
# scaled by 2, where Qt would otherwise blur the small picture: without a drawing of its own
# it is the small one enlarged by Scale2x. The lenses are drawn again (a finer rim); the scan
# arrows are merely doubled, since Scale2x frays their thin heads.
TOOLBAR = [
    (tb_open_bitmap, None),
    (tb_save, None),
    (lambda: tb_zoom("+"), lambda: tb_zoom_2x("+")),
    (lambda: tb_zoom("-"), lambda: tb_zoom_2x("-")),
    (tb_fit, None),
    (tb_edit_dots, None),
    (tb_font, None),
    (tb_reverse_bits, None),
    (tb_generate, None),
    (tb_batch, None),
    (tb_toggle_data, None),
    (tb_toggle_text, None),
    (lambda: tb_nav("first"), None),
    (lambda: tb_nav("prev"), None),
    (lambda: tb_nav("next"), None),
    (lambda: tb_nav("last"), None),
    (tb_port_settings, None),
    (tb_send, None),
    (lambda: tb_format("A51", "B"), None),
    (lambda: tb_format("C51", "G"), None),
    (lambda: scan_arrows(False), lambda: scan_arrows(False).scaled(2)),
    (lambda: scan_arrows(True), lambda: scan_arrows(True).scaled(2)),
    (tb_clear_all, None),
    # The places of the three boxes and their gaps (no picture), then the buttons added after
    # the baud box: page and band order, inverted dots.
    None, None, None, None, None,
    (lambda: page_arrows(False), lambda: page_arrows(False).scaled(2)),
    (lambda: page_arrows(True), lambda: page_arrows(True).scaled(2)),
    (tb_invert, None),
]


def toolbar_images():
    return [entry[0]() if entry else None for entry in TOOLBAR]


def toolbar_images_2x():
    return [(entry[1]() if entry[1] else entry[0]().scale2x()) if entry else None for entry in TOOLBAR]


# ---------------------------------------------------------------- program icon and animation

# The display's idea of a "character": the same 5 x 5 dots as the program icon.
ZHONG = ["..#..", "#####", "#.#.#", "#####", "..#.."]
HEART = [".#.#.", "#####", "#####", ".###.", "..#.."]
LETTER_K = ["#..#", "#.#.", "##..", "#.#.", "#..#"]


def app_icon():
    c = Canvas(16, 16)
    led_panel(c, 0, 0, ZHONG)
    return c


def marquee_strip():
    """Columns of the text that scrolls through the window icon; 20 columns, one per frame."""
    pieces = [ZHONG, [".."] * 5, HEART, [".."] * 5, LETTER_K, [".."] * 5]
    rows = ["".join(p[r] for p in pieces) for r in range(5)]
    assert len(rows[0]) == 20
    return rows


def animation_frames():
    strip = marquee_strip()
    out = Canvas(16 * 20, 16)
    for f in range(20):
        window = ["".join(row[(f + i) % 20] for i in range(5)) for row in strip]
        frame = Canvas(16, 16)
        led_panel(frame, 0, 0, window)
        out.blit(frame, f * 16, 0)
    return out


# ---------------------------------------------------------------- 32 x 32 shortcut bar items

def item_tile(pattern):
    """The shortcut items share one look: a 7 x 7 LED panel showing what the item does."""
    c = Canvas(32, 32)
    led_panel(c, 1, 1, pattern, pitch=4, dot=3, margin=2)
    return c


ITEM_PATTERNS = {
    "move_left": ["...#...", "..##...", ".######", "#######", ".######", "..##...", "...#..."],
    "move_up": ["...#...", "..###..", ".#####.", "#######", "..###..", "..###..", "..###.."],
    "stop": [".......", ".#####.", ".#####.", ".#####.", ".#####.", ".#####.", "......."],
    "reset": ["..###..", ".#...#.", "#.....#", "#..#..#", "#.....#", ".#...#.", "..###.."],
}


def mirror_h(p):
    return [row[::-1] for row in p]


def mirror_v(p):
    return list(reversed(p))


def serial_tile():
    """LED-tile background with a D-sub connector on top: the serial items' common part."""
    c = item_tile(["......."] * 7)
    c.rect(2, 2, 29, 29, "k")
    for y in range(5, 17):
        inset = (y - 5) // 3
        left, right = 4 + inset, 27 - inset
        for x in range(left, right + 1):
            edge = y in (5, 16) or x in (left, right)
            c.set(x, y, "L" if edge else "M")
    for y in range(7, 15):
        inset = (y - 7) // 3
        c.rect(7 + inset, y, 18 - 2 * inset, 1, "k")
    for x in (7, 11, 15, 19, 23):
        c.rect(x, 8, 2, 2, "A")
    for x in (9, 13, 17, 21):
        c.rect(x, 12, 2, 2, "A")
    return c


def item_port_settings():
    c = serial_tile()
    for y, knob in ((20, 20), (24, 9), (28, 16)):
        c.rect(5, y, 22, 1, "M")
        c.rect(knob - 1, y - 1, 3, 3, "A")
    return c


def item_send():
    c = serial_tile()
    for x in (5, 9, 13):
        c.rect(x, 23, 2, 2, "A")
    c.rect(17, 23, 4, 2, "A")
    for x in range(21, 28):
        h = min(27 - x, 5)
        c.rect(x, 23 - h, 1, 2 + 2 * h, "A")
    return c


def item_icons():
    icons = {
        "move_left": item_tile(ITEM_PATTERNS["move_left"]),
        "move_right": item_tile(mirror_h(ITEM_PATTERNS["move_left"])),
        "move_up": item_tile(ITEM_PATTERNS["move_up"]),
        "move_down": item_tile(mirror_v(ITEM_PATTERNS["move_up"])),
        "stop": item_tile(ITEM_PATTERNS["stop"]),
        "reset": item_tile(ITEM_PATTERNS["reset"]),
        "port_settings": item_port_settings(),
        "send": item_send(),
    }
    return icons


# ---------------------------------------------------------------- 32 x 32 cursors

def cursor(sign):
    c = magnifier(32, 12, 12, 8, sign, 11, 2)
    # A white halo keeps the cursor visible on the dark LED grid.
    c.outline(PALETTE["W"])
    return c


# ---------------------------------------------------------------- output

def contact_sheet(path):
    tb = [img for img in toolbar_images() if img]
    items = item_icons()
    sheet = Canvas(740, 370)
    bg = (0xEC, 0xEC, 0xEC)
    for y in range(sheet.height):
        for x in range(sheet.width):
            sheet.px[y][x] = bg
    for i, img in enumerate(tb):
        sheet.blit(img.scaled(3), 4 + (i % 12) * 52, 4 + (i // 12) * 52)
    for i, img in enumerate(img for img in toolbar_images_2x() if img):
        sheet.blit(img, 4 + (i % 20) * 36, 290 + (i // 20) * 36)
    for i, (name, img) in enumerate(items.items()):
        sheet.blit(img.scaled(2), 4 + i * 70, 116)
    anim = animation_frames()
    for f in range(20):
        frame = Canvas(16, 16)
        for yy in range(16):
            frame.px[yy] = anim.px[yy][f * 16:(f + 1) * 16]
        sheet.blit(frame.scaled(2), 4 + f * 36, 196)
    sheet.blit(app_icon(), 4, 240)
    sheet.blit(app_icon().scaled(2), 30, 240)
    sheet.blit(app_icon().scaled(3), 70, 240)
    sheet.blit(cursor("+").scaled(2), 140, 236)
    sheet.blit(cursor("-").scaled(2), 210, 236)
    sheet.blit(cursor("+"), 290, 236)
    write_png(sheet, path)


def main():
    for sub in ("icons/items", "toolbar", "anim", "cursors"):
        os.makedirs(os.path.join(RES, sub), exist_ok=True)

    strip = Canvas(16 * len(TOOLBAR), 16)
    for i, img in enumerate(toolbar_images()):
        if img:
            strip.blit(img, i * 16, 0)
    write_png(strip, os.path.join(RES, "toolbar", "toolbar.png"))
    strip2x = Canvas(32 * len(TOOLBAR), 32)
    for i, img in enumerate(toolbar_images_2x()):
        if img:
            strip2x.blit(img, i * 32, 0)
    write_png(strip2x, os.path.join(RES, "toolbar", "toolbar@2x.png"))

    write_png(animation_frames(), os.path.join(RES, "anim", "frames.png"))
    write_svg(app_icon(), os.path.join(RES, "icons", "app.svg"))
    for name, img in item_icons().items():
        write_svg(img, os.path.join(RES, "icons", "items", name + ".svg"))
    write_png(cursor("+"), os.path.join(RES, "cursors", "zoom_in.png"))
    write_png(cursor("-"), os.path.join(RES, "cursors", "zoom_out.png"))

    if len(sys.argv) == 3 and sys.argv[1] == "--sheet":
        contact_sheet(sys.argv[2])


if __name__ == "__main__":
    main()
