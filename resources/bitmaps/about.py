#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes about.pbm, the About box's picture: an open book seen from above,
lines of text on both pages and a ribbon marker hanging from the spine.

65 x 72 pixels, one bit per pixel, drawn from plain geometry so the build
needs nothing but this file's output, which is committed.
Run from anywhere: python3 resources/bitmaps/about.py
"""
import os

WIDTH, HEIGHT = 65, 72
SPINE = 32


def draw():
    px = [[0] * WIDTH for _ in range(HEIGHT)]

    def dot(x, y):
        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
            px[y][x] = 1

    # Pages: each one's top and bottom edges sag towards the spine.
    for x in range(2, WIDTH - 2):
        d = abs(x - SPINE)
        sag = 0 if d > 20 else (20 - d) // 5
        top, bottom = 10 + sag, 58 + sag
        dot(x, top)
        dot(x, bottom)
        dot(x, bottom + 2)  # the cover under the pages
        if d % 4 == 0 and 4 < d < 28:
            for y in range(top + 6, bottom - 4, 5):
                if d > 6:
                    dot(x - 1, y)
                    dot(x, y)
                    dot(x + 1, y)
    # Outer edges of the pages and the cover.
    for y in range(10, 61):
        dot(2, y)
        dot(WIDTH - 3, y)
    for y in range(12, 63):
        dot(0, y)
        dot(WIDTH - 1, y)
    dot(1, 60)
    dot(1, 61)
    dot(WIDTH - 2, 60)
    dot(WIDTH - 2, 61)
    # The spine.
    for y in range(14, 63):
        dot(SPINE, y)
    # The ribbon: from the spine's foot down past the cover, with a notch.
    for y in range(60, 71):
        dot(SPINE + 2, y)
        dot(SPINE + 5, y)
    dot(SPINE + 3, 69)
    dot(SPINE + 4, 69)
    dot(SPINE + 3, 70)
    dot(SPINE + 4, 70)
    # A small star above the book.
    for k in range(-3, 4):
        dot(SPINE + k, 4)
        dot(SPINE, 4 + k)
    for k in (-2, 2):
        dot(SPINE + k, 4 + k)
        dot(SPINE + k, 4 - k)
    return px


def main():
    px = draw()
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "about.pbm")
    with open(out, "w") as f:
        f.write("P1\n# The About box's picture; written by about.py\n")
        f.write(f"{WIDTH} {HEIGHT}\n")
        for row in px:
            f.write("".join(str(b) for b in row) + "\n")


if __name__ == "__main__":
    main()
