"""The suite's 8x8 font as screen/font8x8.cpp holds it, for the scripts that draw or
read the suite's text in pictures: read_font(PATH) gives each character's eight rows
of "#" (set) and "." (clear), the top row first.
"""
import re


def read_font(path):
    source = open(path, encoding="utf-8").read()
    glyphs = {}
    for ch, rows in re.findall(r"\{'(\\?.)',\s*\{((?:\s*\"[.#]{8}\",?){8})\}\}", source):
        glyphs[ch.replace("\\", "") or ch] = re.findall(r"\"([.#]{8})\"", rows)
    return glyphs
