#!/usr/bin/env python3
"""Draws Corvane's bitmaps, icon and cursor.

Every picture is a 16-colour (4 bits per pixel, uncompressed) Windows BMP;
the icon is a 32x32 16-colour .ico with an AND mask; the splitter's cursor
is a 32x32 monochrome .cur.  The output is
deterministic, so running this again only changes files whose drawing code
changed.  The generated files are committed next to this script; the build
uses them as they are.

    python3 make_pictures.py [output-directory]
"""

import math
import os
import random
import struct
import sys

# The standard 16-colour VGA palette, in the usual order.
BLACK = (0, 0, 0)
MAROON = (128, 0, 0)
GREEN = (0, 128, 0)
OLIVE = (128, 128, 0)
NAVY = (0, 0, 128)
PURPLE = (128, 0, 128)
TEAL = (0, 128, 128)
SILVER = (192, 192, 192)
GREY = (128, 128, 128)
RED = (255, 0, 0)
LIME = (0, 255, 0)
YELLOW = (255, 255, 0)
BLUE = (0, 0, 255)
FUCHSIA = (255, 0, 255)
AQUA = (0, 255, 255)
WHITE = (255, 255, 255)

VGA = [BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER,
       GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE]

# Colours of the toolbar grips and the list fold arrows; these bitmaps carry
# palettes of their own.
INK = (48, 48, 96)          # dark slate blue
INK_LIGHT = (96, 96, 200)   # its highlight
LAVENDER = (200, 200, 255)
SKY = (0, 128, 192)
VIOLET = (64, 0, 192)

# Glyph backgrounds are olive: the toolbar treats olive as transparent.
GLYPH_BACK = OLIVE
# Image lists use fuchsia as their mask colour.
LIST_BACK = FUCHSIA


# ---------------------------------------------------------------------------
# Shapes.  A shape is a set of (x, y) pixel positions; the helpers below build
# them, and Canvas.fill paints one in a colour.

def rect(x0, y0, x1, y1):
    """Filled rectangle, both corners inclusive."""
    return {(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)}


def frame(x0, y0, x1, y1):
    """One-pixel rectangle outline, both corners inclusive."""
    return rect(x0, y0, x1, y1) - rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1)


def line(x0, y0, x1, y1, width=1):
    """Bresenham line; width > 1 stamps a width x width square at each step."""
    points = set()
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx = 1 if x0 < x1 else -1
    sy = 1 if y0 < y1 else -1
    err = dx + dy
    x, y = x0, y0
    while True:
        points |= rect(x, y, x + width - 1, y + width - 1)
        if (x, y) == (x1, y1):
            return points
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x += sx
        if e2 <= dx:
            err += dx
            y += sy


def polyline(points, width=1):
    shape = set()
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        shape |= line(x0, y0, x1, y1, width)
    return shape


def polygon(points):
    """Pixels whose centres lie inside the polygon (even-odd rule)."""
    ys = [p[1] for p in points]
    shape = set()
    for y in range(math.floor(min(ys)), math.ceil(max(ys)) + 1):
        cy = y + 0.5
        crossings = []
        for (xa, ya), (xb, yb) in zip(points, points[1:] + points[:1]):
            if (ya <= cy < yb) or (yb <= cy < ya):
                crossings.append(xa + (cy - ya) * (xb - xa) / (yb - ya))
        crossings.sort()
        for left, right in zip(crossings[::2], crossings[1::2]):
            for x in range(math.ceil(left - 0.5), math.floor(right - 0.5) + 1):
                shape.add((x, y))
    return shape


def ellipse(cx, cy, rx, ry):
    """Pixels whose centres lie inside the ellipse; (cx, cy) may be fractional."""
    return {(x, y)
            for y in range(math.floor(cy - ry), math.ceil(cy + ry) + 1)
            for x in range(math.floor(cx - rx), math.ceil(cx + rx) + 1)
            if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1}


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def shift(shape, dx, dy):
    return {(x + dx, y + dy) for x, y in shape}


def edge(shape, dx, dy):
    """Pixels of the shape whose neighbour in direction (dx, dy) is outside it."""
    return {(x, y) for x, y in shape if (x + dx, y + dy) not in shape}


def outline(shape):
    """Pixels just outside the shape, touching it sideways or diagonally."""
    around = set()
    for x, y in shape:
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                around.add((x + dx, y + dy))
    return around - shape


def checker(shape, parity=0):
    """Every other pixel of the shape, like a chessboard."""
    return {(x, y) for x, y in shape if (x + y) % 2 == parity}


# ---------------------------------------------------------------------------
# Pixel font.  Only the letters of the program's name are needed.  Capitals
# fill all seven rows; small letters sit on the same baseline, five rows high.

FONT = {
    "C": [".###.",
          "#...#",
          "#....",
          "#....",
          "#....",
          "#...#",
          ".###."],
    "o": [".....",
          ".....",
          ".###.",
          "#...#",
          "#...#",
          "#...#",
          ".###."],
    "r": [".....",
          ".....",
          "#.##.",
          "##..#",
          "#....",
          "#....",
          "#...."],
    "v": [".....",
          ".....",
          "#...#",
          "#...#",
          "#...#",
          ".#.#.",
          "..#.."],
    "a": [".....",
          ".....",
          ".###.",
          "....#",
          ".####",
          "#...#",
          ".####"],
    "n": [".....",
          ".....",
          "#.##.",
          "##..#",
          "#...#",
          "#...#",
          "#...#"],
    "e": [".....",
          ".....",
          ".###.",
          "#...#",
          "#####",
          "#....",
          ".###."],
}
FONT_WIDTH = 5


def text(x0, y0, string, scale_x=1, scale_y=1, bold=0, spacing=1):
    """Shape of a string in the pixel font.  Each font pixel becomes a
    scale_x by scale_y block; bold widens every block by that many pixels to
    the right; spacing is the room between letters, in output pixels."""
    shape = set()
    pitch = FONT_WIDTH * scale_x + spacing
    for i, ch in enumerate(string):
        for row, bits in enumerate(FONT[ch]):
            for col, bit in enumerate(bits):
                if bit == "#":
                    x = x0 + i * pitch + col * scale_x
                    y = y0 + row * scale_y
                    shape |= rect(x, y, x + scale_x - 1 + bold, y + scale_y - 1)
    return shape


# ---------------------------------------------------------------------------
# Canvas and file writers.

class Canvas:
    def __init__(self, width, height, background):
        self.width = width
        self.height = height
        self.rows = [[background] * width for _ in range(height)]

    def fill(self, shape, colour):
        for x, y in shape:
            if 0 <= x < self.width and 0 <= y < self.height:
                self.rows[y][x] = colour

    def find(self, colours, x0=0, y0=0, x1=None, y1=None):
        """Shape of the pixels in a region whose colour is one of colours."""
        x1 = self.width - 1 if x1 is None else x1
        y1 = self.height - 1 if y1 is None else y1
        return {(x, y) for x, y in rect(x0, y0, x1, y1)
                if self.rows[y][x] in colours}

    def palette(self):
        """The VGA palette if every colour used is in it; otherwise the
        colours used, in order of first appearance, padded to 16 entries."""
        used = []
        for row in self.rows:
            for colour in row:
                if colour not in used:
                    used.append(colour)
        if all(c in VGA for c in used):
            return list(VGA)
        if len(used) > 16:
            raise ValueError("more than 16 colours in one picture")
        return used + [BLACK] * (16 - len(used))

    def indices(self, palette):
        return [[palette.index(c) for c in row] for row in self.rows]


def pack_4bpp(index_rows):
    """Rows of palette indices as bottom-up 4 bpp scan lines, each padded to a
    multiple of four bytes."""
    data = bytearray()
    for row in reversed(index_rows):
        line_bytes = bytearray()
        for i in range(0, len(row), 2):
            high = row[i]
            low = row[i + 1] if i + 1 < len(row) else 0
            line_bytes.append(high << 4 | low)
        line_bytes.extend(b"\0" * (-len(line_bytes) % 4))
        data += line_bytes
    return bytes(data)


def info_header(width, height, image_size):
    # BITMAPINFOHEADER: 4 bpp, BI_RGB, 16 palette entries.
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0,
                       image_size, 2835, 2835, 16, 0)


def palette_bytes(palette):
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)


def write_bmp(path, canvas):
    palette = canvas.palette()
    pixels = pack_4bpp(canvas.indices(palette))
    header = info_header(canvas.width, canvas.height, len(pixels))
    colours = palette_bytes(palette)
    offset = 14 + len(header) + len(colours)
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset))
        f.write(header + colours + pixels)


def write_cur(path, canvas, hotspot):
    """A single-image monochrome cursor: black and white pixels, the rest
    (None) left transparent by the AND mask."""
    w, h = canvas.width, canvas.height

    def bits(lit):
        data = bytearray()
        for row in reversed(canvas.rows):
            line_bytes = bytearray((w + 7) // 8)
            for x, c in enumerate(row):
                if lit(c):
                    line_bytes[x // 8] |= 0x80 >> (x % 8)
            line_bytes.extend(b"\0" * (-len(line_bytes) % 4))
            data += line_bytes
        return bytes(data)

    xor = bits(lambda c: c == WHITE)
    mask = bits(lambda c: c is None)
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 1, 0,
                         len(xor) + len(mask), 0, 0, 2, 0)
    image = header + palette_bytes([BLACK, WHITE]) + xor + mask
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 2, 1))
        f.write(struct.pack("<BBBBHHII", w, h, 0, 0, hotspot[0], hotspot[1],
                            len(image), 6 + 16))
        f.write(image)


def write_ico(path, canvas, transparent):
    """A single-image icon; pixels of the transparent colour are masked out
    (black in the colour bitmap, set in the AND mask)."""
    w, h = canvas.width, canvas.height
    index_rows = [[0 if c == transparent else VGA.index(c) for c in row]
                  for row in canvas.rows]
    xor = pack_4bpp(index_rows)
    mask = bytearray()
    for row in reversed(canvas.rows):
        bits = bytearray((w + 7) // 8)
        for x, c in enumerate(row):
            if c == transparent:
                bits[x // 8] |= 0x80 >> (x % 8)
        bits.extend(b"\0" * (-len(bits) % 4))
        mask += bits
    # The icon's header states the height of colour bitmap and mask together.
    image = info_header(w, h * 2, len(xor) + len(mask)) + palette_bytes(VGA) \
        + xor + bytes(mask)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1))
        f.write(struct.pack("<BBBBHHII", w, h, 16, 0, 1, 4, len(image), 6 + 16))
        f.write(image)


# ---------------------------------------------------------------------------
# Toolbar glyphs.

def etch(canvas, shape, dx):
    """Disabled look of a figure, drawn dx pixels to the right: the figure in
    grey over a white copy of itself offset one pixel down and right."""
    placed = shift(shape, dx, 0)
    canvas.fill(shift(placed, 1, 1), WHITE)
    canvas.fill(placed, GREY)


def glyph_pair(size, draw, figure_colours):
    """An enabled glyph (left) and its etched disabled twin (right)."""
    canvas = Canvas(size * 2, size, GLYPH_BACK)
    draw(canvas)
    figure = canvas.find(figure_colours, 0, 0, size - 1, size - 1)
    etch(canvas, figure, size)
    return canvas


def draw_bolt(canvas):
    bolt = polygon([(9, 1), (3, 9), (7, 9), (4.5, 15), (12.5, 6),
                    (8.5, 6), (11, 1)])
    canvas.fill(outline(bolt), BLACK)
    canvas.fill(bolt, YELLOW)
    canvas.fill(edge(bolt, -1, 0) & rect(0, 0, 15, 8), WHITE)


def refresh_glyph():
    canvas = Canvas(16, 16, GLYPH_BACK)
    draw_bolt(canvas)
    return canvas


def draw_magnifier(canvas):
    canvas.fill(line(10, 10, 13, 13, 2), BLACK)
    canvas.fill(line(9, 9, 10, 10, 2), YELLOW)
    canvas.fill(circle(6, 6, 5.6), BLACK)
    canvas.fill(circle(6, 6, 4.6), GREY)
    glass = circle(6, 6, 3.7)
    canvas.fill(glass, SILVER)
    canvas.fill(checker(glass), WHITE)


def framed(canvas):
    """Square push-button frame: aqua, black, then a white/grey bevel around
    a silver face.  Returns the face's shape."""
    canvas.fill(frame(1, 1, 14, 14), AQUA)
    canvas.fill(frame(2, 2, 13, 13), BLACK)
    canvas.fill(rect(3, 3, 12, 12), GREY)
    canvas.fill(rect(3, 3, 11, 11), WHITE)
    face = rect(4, 4, 11, 11)
    canvas.fill(face, SILVER)
    return face


def draw_start(canvas):
    framed(canvas)
    canvas.fill(polygon([(6, 4), (10, 8), (6, 12)]), BLACK)


def draw_stop(canvas):
    framed(canvas)
    canvas.fill(rect(5, 5, 9, 9), BLACK)


def draw_question(canvas):
    hook = circle(9, 6.5, 6.2) - circle(9, 6.5, 2.6)
    hook = {(x, y) for x, y in hook if y < 6 or x >= 9} - rect(0, 9, 8, 17)
    mark = hook | rect(7, 9, 10, 12) | rect(7, 14, 10, 16)
    canvas.fill(mark, TEAL)
    canvas.fill(edge(mark, 1, 0) | edge(mark, 0, 1), NAVY)
    canvas.fill(edge(mark, 0, -1) - edge(mark, 1, 0), AQUA)


def draw_check(canvas):
    canvas.fill(polyline([(3, 9), (6, 12), (13, 4)], 3), GREEN)


# ---------------------------------------------------------------------------
# Toolbar grips.  The upright bar sits at the left of the unfolded toolbar;
# the flat tab is what remains of the toolbar when it is folded.

def upright_bar(face, shade):
    canvas = Canvas(9, 28, face)
    canvas.fill(rect(0, 0, 8, 0), WHITE)
    canvas.fill(rect(8, 0, 8, 27) | rect(0, 27, 8, 27), shade)
    # Fold arrow, pointing down.
    canvas.fill(rect(2, 3, 6, 3) | {(3, 4), (5, 4)}, INK)
    canvas.fill(rect(3, 3, 5, 3) | {(4, 4)}, INK_LIGHT)
    canvas.fill({(4, 5)}, WHITE)
    # Grip dots down to four rows above the bottom.
    for y in range(8, 23, 2):
        canvas.fill({(3, y)}, WHITE)
        canvas.fill({(4, y + 1)}, INK)
    return canvas


def flat_tab(face, shade):
    # Beyond the slanted end both looks keep the light grey of the strip.
    canvas = Canvas(37, 10, SILVER)
    slant = line(36, 0, 27, 9)
    body = {(x, y) for x, y in rect(0, 0, 36, 9) if x < 36 - y}
    canvas.fill(body, face)
    canvas.fill(rect(0, 1, 36, 1) & body, WHITE)
    canvas.fill(rect(0, 1, 0, 8), WHITE)
    canvas.fill(rect(1, 8, 36, 8) & body, shade)
    canvas.fill(shift(slant, -1, 0) & rect(0, 1, 36, 8), shade)
    canvas.fill(rect(0, 0, 36, 0) | rect(0, 9, 27, 9) | slant, BLACK)
    # Unfold arrow, pointing right.
    canvas.fill(rect(2, 2, 2, 6) | {(3, 3), (3, 5)}, INK)
    canvas.fill(rect(2, 3, 2, 5) | {(3, 4)}, INK_LIGHT)
    canvas.fill({(4, 4)}, WHITE)
    # Grip dots.
    for x in range(8, 24, 2):
        canvas.fill({(x, 4)}, WHITE)
        canvas.fill({(x + 1, 5)}, INK)
    return canvas


# ---------------------------------------------------------------------------
# Arrows that fold and unfold the capture list.

def fold_arrow(pointing_down):
    canvas = Canvas(14, 7, SILVER)
    for row in range(7):
        y = row if pointing_down else 6 - row
        x0, x1 = row, 13 - row
        canvas.fill(rect(x0, y, x1, y), SKY)
        canvas.fill({(x0, y)}, AQUA)
        canvas.fill({(x1, y)}, VIOLET)
    if pointing_down:
        canvas.fill(checker(rect(0, 0, 12, 0)), AQUA)
    else:
        canvas.fill(rect(1, 6, 13, 6), VIOLET)
    return canvas


# ---------------------------------------------------------------------------
# Tree view and list view images.

def ball(canvas, cx, cy, r, body, shade):
    disc = circle(cx, cy, r)
    canvas.fill(disc, body)
    canvas.fill(disc - circle(cx - r * 0.3, cy - r * 0.3, r), shade)


def tree_images():
    canvas = Canvas(32, 16, LIST_BACK)
    diamond = polygon([(7.5, 2.5), (12.5, 7.5), (7.5, 12.5), (2.5, 7.5)])
    canvas.fill(checker(shift(diamond, 2, 1) - diamond), GREY)
    canvas.fill(diamond, GREEN)
    canvas.fill(edge(diamond, 0, -1) & rect(3, 0, 7, 7), LIME)
    canvas.fill(circle(24.5, 8.5, 2.3), GREY)
    return canvas


def list_images():
    canvas = Canvas(32, 16, LIST_BACK)
    ball(canvas, 8, 8, 4.2, RED, MAROON)
    canvas.fill({(6, 6), (7, 6), (6, 7)}, WHITE)
    ball(canvas, 24, 8, 6.8, BLUE, NAVY)
    canvas.fill(rect(21, 4, 21, 8) | rect(19, 6, 23, 6), WHITE)
    return canvas


# ---------------------------------------------------------------------------
# About box logo.

def smooth_noise(width, height, cell, seed):
    """Value noise: random values on a coarse grid, blended bilinearly."""
    rng = random.Random(seed)
    gw, gh = width // cell + 2, height // cell + 2
    grid = [[rng.random() for _ in range(gw)] for _ in range(gh)]

    def at(x, y):
        gx, gy = x / cell, y / cell
        ix, iy = int(gx), int(gy)
        fx, fy = gx - ix, gy - iy
        top = grid[iy][ix] * (1 - fx) + grid[iy][ix + 1] * fx
        bottom = grid[iy + 1][ix] * (1 - fx) + grid[iy + 1][ix + 1] * fx
        return top * (1 - fy) + bottom * fy
    return at


def mottled_ball(canvas, cx, cy, r):
    noise = smooth_noise(canvas.width, canvas.height, 7, 1)
    grain = random.Random(2)
    light = (-0.45, -0.55, 0.70)
    for x, y in sorted(circle(cx, cy, r)):
        nx, ny = (x + 0.5 - cx) / r, (y + 0.5 - cy) / r
        nz = math.sqrt(max(0.0, 1 - nx * nx - ny * ny))
        lit = nx * light[0] + ny * light[1] + nz * light[2]
        v = lit + (noise(x, y) - 0.5) * 0.7 + (grain.random() - 0.5) * 0.15
        if lit > 0.97:
            colour = WHITE
        elif v > 0.45:
            colour = RED
        elif v > 0.1:
            colour = MAROON
        else:
            colour = BLACK
        canvas.fill({(x, y)}, colour)


def serif_c(cx, cy):
    """A capital C with heavy stress on the left and barbed terminals."""
    ring = ellipse(cx, cy, 27, 31) - ellipse(cx + 5, cy, 17, 25)
    opening = polygon([(cx, cy), (cx + 40, cy - 28), (cx + 40, cy + 28)])
    letter = ring - opening
    top_end = max(x for x, y in letter if y < cy)
    bottom_end = max(x for x, y in letter if y > cy)
    letter |= rect(top_end - 4, cy - 29, top_end, cy - 14)
    letter |= rect(bottom_end - 4, cy + 14, bottom_end, cy + 29)
    return letter


def about_logo():
    canvas = Canvas(270, 88, SILVER)
    mottled_ball(canvas, 42, 44, 39)
    letter = serif_c(74, 44)
    canvas.fill(shift(letter, 3, 3) - letter, NAVY)
    canvas.fill(letter, BLUE)
    canvas.fill(outline(letter) - shift(letter, 3, 3), NAVY)
    canvas.fill(edge(letter, -1, 0) & rect(0, 0, 269, 50), AQUA)
    word = text(129, 26, "Corvane", scale_x=3, scale_y=5, bold=2, spacing=4)
    canvas.fill(shift(word, 3, 3), GREY)
    canvas.fill(word, BLACK)
    return canvas


# ---------------------------------------------------------------------------
# Program icon.

ICON_CLEAR = None  # marks pixels left transparent by the icon's mask


def window(canvas, x0, y0, x1, y1):
    canvas.fill(rect(x0, y0, x1, y1), BLACK)
    canvas.fill(rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1), SILVER)
    canvas.fill(rect(x0 + 1, y0 + 1, x1 - 1, y0 + 3), NAVY)
    canvas.fill(rect(x1 - 3, y0 + 2, x1 - 2, y0 + 2), WHITE)
    canvas.fill(frame(x0 + 2, y0 + 5, x1 - 2, y1 - 2), GREY)
    canvas.fill(rect(x0 + 3, y1 - 2, x1 - 2, y1 - 2)
                | rect(x1 - 2, y0 + 6, x1 - 2, y1 - 2), WHITE)


def icon():
    canvas = Canvas(32, 32, ICON_CLEAR)
    window(canvas, 11, 7, 31, 29)
    window(canvas, 0, 1, 20, 21)
    arrow = polygon([(8, 17), (16, 9), (16, 14), (30, 14), (30, 20),
                     (16, 20), (16, 25)])
    canvas.fill(outline(arrow), BLACK)
    canvas.fill(arrow, YELLOW)
    canvas.fill(edge(arrow, 0, -1), WHITE)
    return canvas


# ---------------------------------------------------------------------------
# The splitter's pointer: two short bars, an arrow up above them and an arrow
# down below, black with a white border.  The hot spot is the gap between the
# bars.

VSPLIT_HOTSPOT = (15, 15)


def vsplit_cursor():
    canvas = Canvas(32, 32, None)
    bars = rect(8, 13, 23, 14) | rect(8, 16, 23, 17)
    head = set()
    for k in range(5):
        head |= rect(15 - k, 4 + k, 16 + k, 4 + k)
    up = head | rect(14, 9, 17, 11)
    down = {(x, 30 - y) for x, y in up}
    shape = bars | up | down
    canvas.fill(outline(shape), WHITE)
    canvas.fill(shape, BLACK)
    return canvas


# ---------------------------------------------------------------------------

BITMAPS = {
    "glyph_refresh.bmp": refresh_glyph,
    "glyph_findwin.bmp": lambda: glyph_pair(16, draw_magnifier,
                                            {BLACK, GREY, YELLOW}),
    "glyph_start.bmp": lambda: glyph_pair(16, draw_start, {BLACK, GREY}),
    "glyph_end.bmp": lambda: glyph_pair(16, draw_stop, {BLACK, GREY}),
    "glyph_about.bmp": lambda: glyph_pair(18, draw_question,
                                          {TEAL, NAVY, AQUA}),
    "glyph_ok.bmp": lambda: glyph_pair(18, draw_check, {GREEN}),
    "bar1.bmp": lambda: upright_bar(SILVER, GREY),
    "bar2.bmp": lambda: upright_bar(LAVENDER, INK),
    "bar3.bmp": lambda: flat_tab(SILVER, GREY),
    "bar4.bmp": lambda: flat_tab(LAVENDER, INK),
    "arrow_hide.bmp": lambda: fold_arrow(True),
    "arrow_show.bmp": lambda: fold_arrow(False),
    "tree_images.bmp": tree_images,
    "list_images.bmp": list_images,
    "about_logo.bmp": about_logo,
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(
        os.path.abspath(__file__))
    for name, make in BITMAPS.items():
        write_bmp(os.path.join(out, name), make())
    write_ico(os.path.join(out, "corvane.ico"), icon(), ICON_CLEAR)
    write_cur(os.path.join(out, "vsplit.cur"), vsplit_cursor(), VSPLIT_HOTSPOT)


if __name__ == "__main__":
    main()
