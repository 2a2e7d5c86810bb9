#!/usr/bin/env python3
"""Draws a tmux pane captured with colours (tmux capture-pane -p -e) as the terminal
shows it: cells of 9x18 pixels, braille characters as their dots, other characters in
the suite's 8x8 font (screen/font8x8.cpp) drawn twice as high, each in the 256-colour
palette's colours of its cell (foreground, background, reverse). Writes a binary PPM.

    terminal_picture.py CAPTURE COLUMNS ROWS FONT8X8_CPP > picture.ppm
"""
import os
import re
import sys

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from font8x8 import read_font  # noqa: E402

CELL_W, CELL_H = 9, 18


def palette256(n):
    base = [0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
            0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF]
    if n < 16:
        return base[n]
    if n < 232:
        n -= 16
        steps = [0, 95, 135, 175, 215, 255]
        return steps[n // 36] << 16 | steps[n // 6 % 6] << 8 | steps[n % 6]
    grey = 8 + 10 * (n - 232)
    return grey << 16 | grey << 8 | grey


def main():
    path, columns, rows, font_path = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    glyphs = read_font(font_path)
    width, height = columns * CELL_W, rows * CELL_H
    image = bytearray(width * height * 3)

    def plot(x, y, rgb):
        if 0 <= x < width and 0 <= y < height:
            at = (y * width + x) * 3
            image[at:at + 3] = bytes((rgb >> 16 & 255, rgb >> 8 & 255, rgb & 255))

    fg, bg, reverse = 0xE5E5E5, 0x000000, False
    for row, line in enumerate(open(path, encoding="utf-8").read().split("\n")[:rows]):
        column = 0
        for token in re.findall(r"\x1b\[[0-9;]*m|.", line):
            if token.startswith("\x1b["):
                codes = [int(c) if c else 0 for c in token[2:-1].split(";")]
                i = 0
                while i < len(codes):
                    c = codes[i]
                    if c == 38 and i + 2 < len(codes) and codes[i + 1] == 5:
                        fg = palette256(codes[i + 2])
                        i += 3
                        continue
                    if c == 48 and i + 2 < len(codes) and codes[i + 1] == 5:
                        bg = palette256(codes[i + 2])
                        i += 3
                        continue
                    if c == 0:
                        fg, bg, reverse = 0xE5E5E5, 0x000000, False
                    elif c == 39:
                        fg = 0xE5E5E5
                    elif c == 49:
                        bg = 0x000000
                    elif c == 7:
                        reverse = True
                    elif c == 27:
                        reverse = False
                    elif 40 <= c <= 47:
                        bg = palette256(c - 40)
                    elif 30 <= c <= 37:
                        fg = palette256(c - 30)
                    elif 90 <= c <= 97:
                        fg = palette256(c - 90 + 8)
                    i += 1
                continue
            left, top = column * CELL_W, row * CELL_H
            ink, paper = (bg, fg) if reverse else (fg, bg)
            if paper != 0x000000:
                for py in range(CELL_H):
                    for px in range(CELL_W):
                        plot(left + px, top + py, paper)
            code = ord(token)
            if 0x2800 < code <= 0x28FF:
                dots = code - 0x2800
                # dots 1,2,3,7 on the left, 4,5,6,8 on the right, top to bottom
                for dx, dy, bit in [(0, 0, 0x01), (0, 1, 0x02), (0, 2, 0x04), (0, 3, 0x40),
                                    (1, 0, 0x08), (1, 1, 0x10), (1, 2, 0x20), (1, 3, 0x80)]:
                    if dots & bit:
                        cx, cy = left + 2 + dx * 4, top + 2 + dy * 4
                        for px, py in [(0, 0), (1, 0), (0, 1), (1, 1), (0, -1), (1, -1), (-1, 0), (-1, 1),
                                       (2, 0), (2, 1), (0, 2), (1, 2)]:
                            plot(cx + px, cy + py, ink)
            elif token in glyphs:
                for gy, bits in enumerate(glyphs[token]):
                    for gx, bit in enumerate(bits):
                        if bit == "#":
                            plot(left + gx, top + 1 + 2 * gy, ink)
                            plot(left + gx, top + 2 + 2 * gy, ink)
            column += 1
    sys.stdout.buffer.write(b"P6\n%d %d\n255\n" % (width, height) + bytes(image))


if __name__ == "__main__":
    main()
