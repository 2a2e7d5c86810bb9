#!/usr/bin/env python3
"""Looks at a front-end's picture of the tracker's map with the overlay.

    overlay_picture_check.py name PICTURE.ppm FONT8X8_CPP SCALE RRGGBB NAME [reversed]
        NAME (or its start, three characters at least) written in the suite's 8x8 font,
        each font pixel SCALE x SCALE, in RRGGBB on black (reversed: black on RRGGBB),
        whole and alone: its glyphs' cells hold no other colour.
    overlay_picture_check.py disc PICTURE.ppm RRGGBB
        prints the side of the largest square all of RRGGBB and its centre: a filled
        disc has one, lines and text of the colour do not.
    overlay_picture_check.py colours PICTURE.ppm
        prints every colour as RRGGBB and its pixel count.
    overlay_picture_check.py cells CAPTURE NAME COLOUR [reversed]
        in a tmux capture with colours (capture-pane -p -e), NAME (or its start, three
        characters at least) in cells of 256-colour foreground COLOUR.
    overlay_picture_check.py clash CAPTURE
        in a tmux capture of a terminal of 8 or 16 colours, every cell drawn in the
        colour it stands on, or in that colour's bright twin (lost to the eye); prints
        each, and how many cells stand on a background colour and which foregrounds
        are shown. Exit status 0 when there is none.
Exit status 0 when found, 1 when not.
"""
import os
import re
import sys

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from font8x8 import read_font  # noqa: E402


def read_ppm(path):
    data = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    assert fields[0] == b"P6", fields[0]
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at + 1:]
    rgb = [pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2] for i in range(0, width * height * 3, 3)]
    return width, height, rgb


def text_at(picture, glyphs, scale, colour, text, reversed_, x0, y0):
    width, height, rgb = picture
    ink, paper = (0, colour) if reversed_ else (colour, 0)
    if x0 < 0 or y0 < 0 or x0 + 8 * scale * len(text) > width or y0 + 8 * scale > height:
        return False
    for k, ch in enumerate(text):
        rows = glyphs.get(ch)
        if rows is None:
            return False
        for gy in range(8):
            for gx in range(8):
                want = ink if rows[gy][gx] == "#" else paper
                for sy in range(scale):
                    row = (y0 + gy * scale + sy) * width
                    for sx in range(scale):
                        if rgb[row + x0 + (k * 8 + gx) * scale + sx] != want:
                            return False
    return True


def find_text(picture, glyphs, scale, colour, text, reversed_):
    width, height, rgb = picture
    # The first ink pixel of the first glyph anchors the search.
    rows = glyphs.get(text[0])
    if rows is None:
        return None
    dx, dy = next((gx, gy) for gy in range(8) for gx in range(8) if rows[gy][gx] == "#")
    ink = 0 if reversed_ else colour
    for at, value in enumerate(rgb):
        if value != ink:
            continue
        x0, y0 = at % width - dx * scale, at // width - dy * scale
        if text_at(picture, glyphs, scale, colour, text, reversed_, x0, y0):
            return x0, y0
    return None


def name(args):
    picture = read_ppm(args[0])
    glyphs = read_font(args[1])
    scale, colour, text = int(args[2]), int(args[3], 16), args[4]
    reversed_ = len(args) > 5 and args[5] == "reversed"
    for length in range(len(text), min(3, len(text)) - 1, -1):
        found = find_text(picture, glyphs, scale, colour, text[:length], reversed_)
        if found:
            print("%s at %d,%d" % (text[:length], found[0], found[1]))
            return 0
    print("%s not found in %06X" % (text, colour))
    return 1


def disc(args):
    width, height, rgb = read_ppm(args[0])
    colour = int(args[1], 16)
    # The largest square all of the colour (side[i]: the side of the one whose bottom
    # right corner is pixel i), so that lines and text of that colour do not count.
    side = [0] * (width * height)
    best, at = 0, 0
    for y in range(height):
        for x in range(width):
            i = y * width + x
            if rgb[i] != colour:
                continue
            side[i] = 1 if x == 0 or y == 0 else 1 + min(side[i - 1], side[i - width], side[i - width - 1])
            if side[i] > best:
                best, at = side[i], i
    print("%d %d %d" % (best, at % width - best // 2, at // width - best // 2))
    return 0 if best else 1


def colours(args):
    _, _, rgb = read_ppm(args[0])
    counts = {}
    for value in rgb:
        counts[value] = counts.get(value, 0) + 1
    for value, count in sorted(counts.items(), key=lambda item: -item[1]):
        print("%06X %d" % (value, count))
    return 0


def cells(args):
    text, colour = args[1], int(args[2])
    reversed_ = len(args) > 3 and args[3] == "reversed"
    for line in open(args[0], encoding="utf-8").read().split("\n"):
        shown = []  # (character, foreground, reverse)
        fg, reverse = -1, False
        for token in re.findall(r"\x1b\[[0-9;]*m|.", line):
            if token.startswith("\x1b["):
                codes = [int(c) if c else 0 for c in token[2:-1].split(";")]
                i = 0
                while i < len(codes):
                    if codes[i] in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
                        if codes[i] == 38:
                            fg = codes[i + 2]
                        i += 3
                        continue
                    if codes[i] == 0:
                        fg, reverse = -1, False
                    elif codes[i] == 39:
                        fg = -1
                    elif codes[i] == 7:
                        reverse = True
                    elif codes[i] == 27:
                        reverse = False
                    i += 1
                continue
            shown.append((token, fg, reverse))
        for length in range(len(text), min(3, len(text)) - 1, -1):
            part = text[:length]
            for at in range(len(shown) - length + 1):
                window = shown[at:at + length]
                if "".join(c for c, _, _ in window) == part and all(
                        f == colour and r == reversed_ for _, f, r in window):
                    print("%s at column %d" % (part, at + 1))
                    return 0
    print("%s not found in colour %d" % (text, colour))
    return 1


def sgr_cells(line):
    """The cells of a captured line as (character, foreground, background), colours 0-15
    (-1: the terminal's default)."""
    fg, bg, out = -1, -1, []
    for token in re.findall(r"\x1b\[[0-9;]*m|.", line):
        if not token.startswith("\x1b["):
            out.append((token, fg, bg))
            continue
        codes = [int(c) if c else 0 for c in token[2:-1].split(";")]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
                value = codes[i + 2] if codes[i + 2] < 16 else -1
                fg, bg = (value, bg) if c == 38 else (fg, value)
                i += 3
                continue
            if c == 0:
                fg, bg = -1, -1
            elif 30 <= c <= 37 or 90 <= c <= 97:
                fg = c - 30 if c < 90 else c - 90 + 8
            elif 40 <= c <= 47 or 100 <= c <= 107:
                bg = c - 40 if c < 100 else c - 100 + 8
            elif c == 39:
                fg = -1
            elif c == 49:
                bg = -1
            i += 1
    return out


def clash(args):
    found, backed, foregrounds = 0, 0, set()
    for row, line in enumerate(open(args[0], encoding="utf-8").read().split("\n"), start=1):
        for column, (ch, fg, bg) in enumerate(sgr_cells(line), start=1):
            if ch == " ":
                continue
            foregrounds.add(fg)
            if bg > 0:
                backed += 1
            if fg >= 0 and bg >= 0 and fg & 7 == bg & 7:
                print("row %d column %d: %r in ANSI colour %d on %d" % (row, column, ch, fg, bg))
                found += 1
    print("%d cells on a background colour; foregrounds %s" % (backed, sorted(foregrounds)))
    return 1 if found else 0


if __name__ == "__main__":
    commands = {"name": name, "disc": disc, "colours": colours, "cells": cells, "clash": clash}
    sys.exit(commands[sys.argv[1]](sys.argv[2:]))
