#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes keyboard.pbm and keyboard-israeli.pbm, the pictures of the search
dialog's Hebrew keyboard in its two layouts: the letters in the order of
the alphabet, and the standard Israeli layout of a desktop keyboard.

One bit per pixel, four rows of square keys of CELL pixels from the
top-left corner. Each row below lists its cells from left to right, as the
program's own table of the layouts does (search/keyboard.cpp): a letter
code (0x61 is alef, 0x7B is tav), "?" or "*" for the wildcard keys, "<" for
the delete key, "_" for a cell of the space bar, " " for no key.

The letters are rendered once with ImageMagick from the culmus face Miriam
Mono CLM Bold; the resulting pictures are committed, so the build needs
neither. Run from anywhere: python3 resources/bitmaps/keyboard.py
"""
import os
import subprocess

CELL = 28
LAYOUTS = {
    "keyboard.pbm": ["ihgfedcba", "rpqnomklj", "{zyxvwtus", " ?_____*<"],
    "keyboard-israeli.pbm": ["  xyaifpnu", "zdclsjhmkt", "grbeqow{v ", " ?______*<"],
}
FONT_QUERY = "Miriam Mono CLM:bold"
POINT_SIZE = 20


def font_file():
    return subprocess.run(["fc-match", "-f", "%{file}", FONT_QUERY], check=True,
                          capture_output=True, text=True).stdout


def render(text, width, height, font):
    """The text centred in a width x height cell, as rows of 0/1."""
    out = subprocess.run(
        ["convert", "-size", f"{width}x{height}", "-background", "white", "-fill", "black",
         "-gravity", "center", "-font", font, "-pointsize", str(POINT_SIZE),
         "label:" + text, "-threshold", "50%", "-compress", "none", "pbm:-"],
        check=True, capture_output=True).stdout.decode().split()
    assert out[0] == "P1" and int(out[1]) == width and int(out[2]) == height
    bits = [int(b) for b in "".join(out[3:])]
    return [bits[y * width:(y + 1) * width] for y in range(height)]


def draw(rows, font):
    width, height = len(rows[0]) * CELL, len(rows) * CELL
    image = [[0] * width for _ in range(height)]

    def frame(left, top, right, bottom):
        # A one-pixel frame with cut corners, inclusive bounds.
        for x in range(left + 1, right):
            image[top][x] = image[bottom][x] = 1
        for y in range(top + 1, bottom):
            image[y][left] = image[y][right] = 1

    def put(glyph, left, top):
        for y, line in enumerate(glyph):
            for x, bit in enumerate(line):
                if bit:
                    image[top + y][left + x] = 1

    def line(x0, y0, x1, y1):
        # Two pixels thick, from (x0, y0) to (x1, y1) inclusive.
        steps = max(abs(x1 - x0), abs(y1 - y0))
        for i in range(steps + 1):
            x = x0 + round(i * (x1 - x0) / steps)
            y = y0 + round(i * (y1 - y0) / steps)
            image[y][x] = image[y + 1][x] = 1

    def delete_sign(left, top):
        # The erase-to-the-left sign: a tag pointing left, a cross in it.
        mid = top + CELL // 2 - 1
        tip, shoulder, right = left + 4, left + 10, left + 23
        line(tip, mid, shoulder, mid - 7)
        line(tip, mid, shoulder, mid + 7)
        line(shoulder, mid - 7, right, mid - 7)
        line(shoulder, mid + 7, right, mid + 7)
        for x in (right - 1, right):
            line(x, mid - 7, x, mid + 7)
        line(left + 12, mid - 4, left + 19, mid + 3)
        line(left + 12, mid + 3, left + 19, mid - 4)

    for r, row in enumerate(rows):
        top = r * CELL
        for c, cell in enumerate(row):
            left = c * CELL
            if cell == " " or cell == "_":
                continue
            frame(left, top, left + CELL - 1, top + CELL - 1)
            if cell == "<":
                delete_sign(left, top)
                continue
            sign = cell if cell in "?*" else chr(0x5D0 + ord(cell) - 0x61)
            put(render(sign, CELL - 2, CELL - 2, font), left + 1, top + 1)
        if "_" in row:
            # The space bar over its cells, a small open-box sign in its middle.
            first, last = row.index("_"), row.rindex("_")
            left, right = first * CELL, (last + 1) * CELL - 1
            frame(left, top, right, top + CELL - 1)
            mid_x, base_y = (left + right) // 2, top + CELL // 2 + 4
            for x in range(mid_x - 8, mid_x + 9):
                image[base_y][x] = 1
            for y in range(base_y - 4, base_y):
                image[y][mid_x - 8] = image[y][mid_x + 8] = 1
    return image


def main():
    font = font_file()
    here = os.path.dirname(os.path.abspath(__file__))
    for name, rows in LAYOUTS.items():
        image = draw(rows, font)
        with open(os.path.join(here, name), "w") as f:
            f.write("P1\n# The search dialog's Hebrew keyboard; written by keyboard.py\n")
            f.write(f"{len(image[0])} {len(image)}\n")
            for line in image:
                f.write("".join(str(b) for b in line) + "\n")


if __name__ == "__main__":
    main()
