#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes keyboard.pbm, the picture of the search dialog's Hebrew keyboard.

154 x 95 pixels, one bit per pixel: three rows of nine 17 x 25 keys from the
top-left corner, and below them, from pixel row 75, a space bar across
pixels 34 to 118 between two wildcard keys, "?" over pixels 17 to 33 and "*"
over pixels 119 to 135 (key positions 28 and 29). Row r, column c (column 0 at the left) is key position
9 * (r + 1) - c, so each row runs from right to left, and position k shows
the letter of byte k - 1 of "abcdefghijlkmonqprsutwvxyz{" (the letter code:
0x61 is alef, 0x7B is tav).

The letters are rendered once with ImageMagick from the culmus face Miriam
Mono CLM Bold; the resulting keyboard.pbm is committed, so the build needs
neither. Run from anywhere: python3 resources/bitmaps/keyboard.py
"""
import os
import subprocess

WIDTH, HEIGHT = 154, 95
KEY_W, KEY_H = 17, 25
COLUMNS, ROWS = 9, 3
SPACE_TOP, SPACE_LEFT, SPACE_RIGHT = 75, 34, 118
WILDCARDS = (("?", 17), ("*", 119))  # the sign and its key's first pixel column
CODES = "abcdefghijlkmonqprsutwvxyz{"
FONT_QUERY = "Miriam Mono CLM:bold"
POINT_SIZE = 15


def font_file():
    return subprocess.run(["fc-match", "-f", "%{file}", FONT_QUERY], check=True,
                          capture_output=True, text=True).stdout


def render(letter, width, height, font):
    """The letter centred in a width x height cell, as rows of 0/1."""
    out = subprocess.run(
        ["convert", "-size", f"{width}x{height}", "-background", "white", "-fill", "black",
         "-gravity", "center", "-font", font, "-pointsize", str(POINT_SIZE),
         "label:" + letter, "-threshold", "50%", "-compress", "none", "pbm:-"],
        check=True, capture_output=True).stdout.decode().split()
    assert out[0] == "P1" and int(out[1]) == width and int(out[2]) == height
    bits = [int(b) for b in "".join(out[3:])]
    return [bits[y * width:(y + 1) * width] for y in range(height)]


def main():
    font = font_file()
    image = [[0] * WIDTH for _ in range(HEIGHT)]

    def frame(left, top, right, bottom):
        # A one-pixel frame with cut corners, inclusive bounds.
        for x in range(left + 1, right):
            image[top][x] = image[bottom][x] = 1
        for y in range(top + 1, bottom):
            image[y][left] = image[y][right] = 1

    for row in range(ROWS):
        for column in range(COLUMNS):
            position = 9 * (row + 1) - column
            letter = chr(0x5D0 + ord(CODES[position - 1]) - 0x61)
            left, top = column * KEY_W, row * KEY_H
            frame(left, top, left + KEY_W - 1, top + KEY_H - 1)
            glyph = render(letter, KEY_W - 2, KEY_H - 2, font)
            for y, line in enumerate(glyph):
                for x, bit in enumerate(line):
                    if bit:
                        image[top + 1 + y][left + 1 + x] = 1

    # The space bar with a small open-box sign in its middle.
    frame(SPACE_LEFT, SPACE_TOP + 1, SPACE_RIGHT, HEIGHT - 2)
    mid_x, base_y = (SPACE_LEFT + SPACE_RIGHT) // 2, SPACE_TOP + 13
    for x in range(mid_x - 8, mid_x + 9):
        image[base_y][x] = 1
    for y in range(base_y - 4, base_y):
        image[y][mid_x - 8] = image[y][mid_x + 8] = 1

    # The wildcard keys on either side of the space bar.
    for sign, left in WILDCARDS:
        right = left + KEY_W - 1
        frame(left, SPACE_TOP + 1, right, HEIGHT - 2)
        glyph = render(sign, KEY_W - 2, HEIGHT - SPACE_TOP - 4, font)
        for y, line in enumerate(glyph):
            for x, bit in enumerate(line):
                if bit:
                    image[SPACE_TOP + 2 + y][left + 1 + x] = 1

    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "keyboard.pbm")
    with open(path, "w") as f:
        f.write("P1\n# The search dialog's Hebrew keyboard; written by keyboard.py\n")
        f.write(f"{WIDTH} {HEIGHT}\n")
        for line in image:
            f.write("".join(str(b) for b in line) + "\n")


if __name__ == "__main__":
    main()
