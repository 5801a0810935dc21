#!/usr/bin/env python3
"""Draws the pictures of the windows (menu check mark, command images, menu side bar, program icon).

Run it from anywhere; it rewrites the PNG files beside itself. Only the standard library is used,
so the pictures can be redrawn on any machine and come out byte for byte the same.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


class Canvas:
    """An RGBA picture with the few drawing operations the pictures need."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = [list(fill) for _ in range(width * height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = list(colour if len(colour) == 4 else (*colour, 255))

    def rect(self, x0, y0, x1, y1, colour):
        """Fills the rectangle with corners (x0, y0) and (x1, y1), both included."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        self.rect(x0, y0, x1, y0, colour)
        self.rect(x0, y1, x1, y1, colour)
        self.rect(x0, y0, x0, y1, colour)
        self.rect(x1, y0, x1, y1, colour)

    def line(self, x0, y0, x1, y1, colour):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.put(x0, y0, colour)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def disc(self, cx, cy, r, colour):
        """Fills the pixels whose centres lie inside the circle."""
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.put(x, y, colour)

    def polygon(self, points, colour):
        """Fills a polygon by the even-odd rule at pixel centres."""
        ys = [p[1] for p in points]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            yc = y + 0.5
            crossings = []
            for (xa, ya), (xb, yb) in zip(points, points[1:] + points[:1]):
                if (ya <= yc < yb) or (yb <= yc < ya):
                    crossings.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            crossings.sort()
            for left, right in zip(crossings[::2], crossings[1::2]):
                for x in range(int(left + 0.5), int(right + 0.5)):
                    self.put(x, y, colour)

    def blit(self, other, ox, oy):
        for y in range(other.height):
            for x in range(other.width):
                colour = other.pixels[y * other.width + x]
                if colour[3]:
                    self.put(ox + x, oy + y, colour)

    def shrink(self, factor):
        """Averages factor × factor blocks: drawing large and shrinking gives smooth edges."""
        small = Canvas(self.width // factor, self.height // factor)
        for y in range(small.height):
            for x in range(small.width):
                acc = [0, 0, 0, 0]
                for v in range(factor):
                    for u in range(factor):
                        r, g, b, a = self.pixels[(y * factor + v) * self.width + x * factor + u]
                        acc[0] += r * a
                        acc[1] += g * a
                        acc[2] += b * a
                        acc[3] += a
                alpha = acc[3]
                if alpha:
                    colour = [round(acc[i] / alpha) for i in range(3)] + [round(alpha / factor / factor)]
                else:
                    colour = [0, 0, 0, 0]
                small.pixels[y * small.width + x] = colour
        return small

    def save(self, name, alpha=True):
        rows = bytearray()
        for y in range(self.height):
            rows.append(0)
            for x in range(self.width):
                pixel = self.pixels[y * self.width + x]
                rows.extend(pixel if alpha else pixel[:3])
        colour_type = 6 if alpha else 2

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, colour_type, 0, 0, 0)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
        png += chunk(b"IEND", b"")
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(png)


BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
SHADOW = (128, 128, 128)
FACE = (192, 192, 192)
NAVY = (0, 0, 128)
BLUE = (30, 80, 200)
YELLOW = (255, 208, 64)
DARK_YELLOW = (176, 128, 0)
RED = (192, 32, 32)
BROWN = (140, 80, 30)


def check_mark():
    """19 × 19 in the three greys that the program maps to the desktop's 3D colours.

    Grey 192 is the button face and becomes transparent; 128 and 255 give a sunken box.
    """
    c = Canvas(19, 19, (*FACE, 255))
    c.rect(2, 2, 16, 16, WHITE)
    c.rect(2, 2, 16, 2, SHADOW)
    c.rect(2, 2, 2, 16, SHADOW)
    for x, y in [(5, 9), (6, 10), (7, 11), (8, 10), (9, 9), (10, 8), (11, 7), (12, 6), (13, 5)]:
        c.rect(x, y, x, y + 2, BLACK)
    return c


def icon_open(c, x):
    c.rect(x + 1, 3, x + 6, 4, DARK_YELLOW)
    c.rect(x + 1, 4, x + 13, 13, DARK_YELLOW)
    c.rect(x + 2, 5, x + 12, 12, YELLOW)
    c.polygon([(x + 4, 8), (x + 16, 8), (x + 13, 14), (x + 1, 14)], DARK_YELLOW)
    c.polygon([(x + 5, 9), (x + 15, 9), (x + 12.5, 13), (x + 2.5, 13)], (255, 236, 140))


def icon_settings(c, x):
    for row, knob in [(3, 10), (7, 4), (11, 8)]:
        c.rect(x + 1, row, x + 14, row + 1, SHADOW)
        c.rect(x + knob, row - 2, x + knob + 2, row + 3, BLUE)
        c.rect(x + knob + 1, row - 1, x + knob + 1, row + 2, (150, 190, 255))


def icon_about(c, x):
    c.disc(x + 8, 7.5, 7, BLUE)
    c.rect(x + 7, 3, x + 8, 4, WHITE)
    c.rect(x + 7, 6, x + 8, 11, WHITE)
    c.rect(x + 6, 6, x + 6, 6, WHITE)
    c.rect(x + 6, 11, x + 9, 11, WHITE)


def icon_exit(c, x):
    c.rect(x + 2, 1, x + 9, 14, BROWN)
    c.rect(x + 3, 2, x + 8, 13, (200, 140, 80))
    c.rect(x + 7, 7, x + 7, 8, BLACK)
    c.polygon([(x + 9, 6), (x + 12, 6), (x + 12, 3.5), (x + 16, 7.5), (x + 12, 11.5), (x + 12, 9), (x + 9, 9)], RED)


def window_frame(c, x0, y0, x1, y1):
    c.frame(x0, y0, x1, y1, BLACK)
    c.rect(x0, y0, x1, y0 + 1, BLACK)


def icon_restore(c, x):
    window_frame(c, x + 5, 2, x + 13, 9)
    c.rect(x + 2, 6, x + 10, 13, (0, 0, 0, 0))
    window_frame(c, x + 2, 6, x + 10, 13)


def icon_minimise(c, x):
    c.rect(x + 3, 11, x + 11, 12, BLACK)


def icon_maximise(c, x):
    window_frame(c, x + 2, 2, x + 13, 12)


def icon_help(c, x):
    c.disc(x + 8, 7.5, 7, BLUE)
    c.disc(x + 8, 7.5, 5.6, WHITE)
    for px, py in [(6, 4), (7, 3), (8, 3), (9, 3), (10, 4), (10, 5), (9, 6), (8, 7), (8, 8)]:
        c.rect(x + px, py, x + px, py, BLUE)
    c.rect(x + 7, 4, x + 7, 4, BLUE)
    c.rect(x + 8, 10, x + 8, 11, BLUE)


def icon_close(c, x):
    for d in range(9):
        c.rect(x + 3 + d, 3 + d, x + 4 + d, 3 + d, BLACK)
        c.rect(x + 11 - d, 3 + d, x + 12 - d, 3 + d, BLACK)


def command_strip():
    """Nine 16 × 15 images side by side, in the order of the command table of the menus."""
    painters = [icon_open, icon_settings, icon_about, icon_exit, icon_restore, icon_minimise,
                icon_maximise, icon_help, icon_close]
    c = Canvas(16 * len(painters), 15)
    for index, paint in enumerate(painters):
        paint(c, index * 16)
    return c


# A 5 × 7 pixel font, just the letters of the program's name.
GLYPHS = {
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "u": ["00000", "00000", "10001", "10001", "10001", "10011", "01101"],
    "i": ["00100", "00000", "01100", "00100", "00100", "00100", "01110"],
    "l": ["01100", "00100", "00100", "00100", "00100", "00100", "01110"],
    "o": ["00000", "00000", "01110", "10001", "10001", "10001", "01110"],
    "n": ["00000", "00000", "10110", "11001", "10001", "10001", "10001"],
}


def side_bar():
    """21 pixels wide, a dark gradient down the menu with the name written upwards at its top.

    Menus draw it from their top, so the name stands where even a short menu shows it.
    """
    width, height = 21, 480
    c = Canvas(width, height)
    for y in range(height):
        t = min(y / 240, 1.0)
        colour = (int(10 + 30 * t), int(30 + 90 * t), int(110 + 110 * t))
        c.rect(0, y, width - 1, y, colour)
    text = "Quillon"
    across, along = 2, 1  # letters twice as tall as wide, so the name fits even short menus
    advance = 6 * along
    top = 4
    bottom = top + advance * len(text) - along
    # Written upwards: letter rows run along x, letter columns up the bar.
    for index, letter in enumerate(text):
        for row, bits in enumerate(GLYPHS[letter]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    x = 3 + row * across
                    y = bottom - (index * advance + col * along) - (along - 1)
                    c.rect(x, y, x + across - 1, y + along - 1, (255, 236, 140))
    return c


def icon():
    """The program icon: a page whose text runs out in a gradient band, at 64 × 64."""
    big, s = Canvas(256, 256), 4
    page = [(8 * s, 2 * s), (44 * s, 2 * s), (56 * s, 14 * s), (56 * s, 62 * s), (8 * s, 62 * s)]
    big.polygon(page, (90, 90, 90))
    inner = [(10 * s, 4 * s), (43 * s, 4 * s), (54 * s, 15 * s), (54 * s, 60 * s), (10 * s, 60 * s)]
    big.polygon(inner, WHITE)
    big.polygon([(43 * s, 4 * s), (54 * s, 15 * s), (43 * s, 15 * s)], (200, 200, 200))
    for row, length in enumerate([30, 38, 34, 38, 24]):
        y = (20 + row * 6) * s
        big.rect(15 * s, y, (15 + length) * s - 1, y + 2 * s, (60, 60, 60))
    for x in range(15 * s, 50 * s):
        t = (x - 15 * s) / (35 * s)
        colour = (int(255 * (1 - t)), int(255 * (1 - t)), int(255 * t))
        big.rect(x, 50 * s, x, 56 * s - 1, colour)
    return big.shrink(s)


if __name__ == "__main__":
    check_mark().save("check_mark.png", alpha=False)
    command_strip().save("commands.png")
    side_bar().save("side_bar.png", alpha=False)
    icon().save("quillon.png")
