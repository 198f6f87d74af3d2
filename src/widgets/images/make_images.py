#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the editor's named SVG images and images.qrc into this folder.

Category button backgrounds and the mode indicators (the meter segments are drawn in the
palette's colours by named_image.cpp). Run it again after changing a drawing; the SVG files are
committed so the build needs no Python.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "DejaVu Sans, Arial, sans-serif"


def write(name, w, h, body):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
           f'viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')
    with open(os.path.join(HERE, name + ".svg"), "w") as f:
        f.write(svg)
    return name


names = []

# --- category button backgrounds: white titles on Green and Red, black on Yellow, each with a
# contrast of at least 4.5:1 over the whole gradient
CAT = {"Green": ("#287d37", "#14501f", "#1e6a2c"), "Yellow": ("#ffe066", "#b89400", "#f5c800"),
       "Red": ("#c9372d", "#7a1a14", "#a82820")}
for name, (top, stroke, bottom) in CAT.items():
    names.append(write(name, 80, 28,
                       f'<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
                       f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
                       f'</linearGradient></defs>'
                       f'<rect x="1" y="1" width="78" height="26" rx="6" fill="url(#g)" '
                       f'stroke="{stroke}" stroke-width="1.5"/>'))
names.append(write("Transp", 80, 28,
                   '<rect x="1" y="1" width="78" height="26" rx="6" fill="#ffffff" fill-opacity="0.15" '
                   'stroke="#8a8a8a" stroke-width="1.5" stroke-dasharray="3 2"/>'))


# --- mode indicators: 40x20, a coloured plate with glyphs. Arrows are drawn as paths so that
# they do not depend on the fonts of the machine.
def up(x, y, s=1.0, c="#fff"):
    return (f'<path d="M{x} {y - 7*s} L{x + 5*s} {y} L{x + 2*s} {y} L{x + 2*s} {y + 6*s} '
            f'L{x - 2*s} {y + 6*s} L{x - 2*s} {y} L{x - 5*s} {y} Z" fill="{c}"/>')


def down(x, y, s=1.0, c="#fff"):
    return (f'<path d="M{x} {y + 7*s} L{x + 5*s} {y} L{x + 2*s} {y} L{x + 2*s} {y - 6*s} '
            f'L{x - 2*s} {y - 6*s} L{x - 2*s} {y} L{x - 5*s} {y} Z" fill="{c}"/>')


def text(x, t, size=14, c="#fff", weight="bold", anchor="middle", y=15):
    return (f'<text x="{x}" y="{y}" font-family="{FONT}" font-size="{size}" '
            f'font-weight="{weight}" fill="{c}" text-anchor="{anchor}">{t}</text>')


def plate(colour):
    return f'<rect x="0.5" y="0.5" width="39" height="19" rx="3" fill="{colour}"/>'


SCALE = "#2f5fa8"
PAN = "#1f7f7a"
LEVEL = "#b5641c"
SEND = "#7a3fa0"
NEUTRAL = "#5c5c5c"


def mode(name, colour, *parts):
    names.append(write(name, 40, 20, plate(colour) + "".join(parts)))


# scale modes: a letter (P, ?, S, K) and what follows it (up, down, ?, v)
for letter, glyph in (("P", "P"), ("Hatena", "?"), ("S", "S"), ("K", "K")):
    if letter == "Hatena":
        mode("HatenaUp", SCALE, text(13, "?"), up(28, 10))
        mode("HatenaDwn", SCALE, text(13, "?"), down(28, 10))
        continue
    mode(letter + "Up", SCALE, text(13, glyph), up(28, 10))
    mode(letter + "Dwn", SCALE, text(13, glyph), down(28, 10))
    if letter in ("S", "K"):
        mode(letter + "Hat", SCALE, text(13, glyph), text(28, "?"))
        mode(letter + "v", SCALE, text(13, glyph), text(28, "v", weight="normal"))
mode("HatenaHatena", NEUTRAL, text(13, "?"), text(28, "?"))

def small(x, letter):
    # a small capital: reads as "small R/L" without the l/I/| confusion of lower case
    return text(x, letter, size=10, y=15)


# pan modes
mode("minus_minus", NEUTRAL, '<rect x="7" y="9" width="10" height="2.5" fill="#fff"/>'
     '<rect x="23" y="9" width="10" height="2.5" fill="#fff"/>')
mode("PlusR", PAN, text(12, "+"), text(28, "R"))
mode("PlusL", PAN, text(12, "+"), text(28, "L"))
mode("PlusSmallR", PAN, text(12, "+"), small(28, "R"))
mode("PlusSmallL", PAN, text(12, "+"), small(28, "L"))
mode("LSmallR", PAN, text(12, "L"), small(28, "R"))
mode("RSmallL", PAN, text(12, "R"), small(28, "L"))
mode("HatenaSmallR", PAN, text(12, "?"), small(28, "R"))
mode("HatenaSmallL", PAN, text(12, "?"), small(28, "L"))
mode("UpRDwnL", PAN, up(6, 10, 0.8), text(15, "R", size=10, y=14),
     down(25, 10, 0.8), text(34, "L", size=10, y=14))
mode("UpLDwnR", PAN, up(6, 10, 0.8), text(15, "L", size=10, y=14),
     down(25, 10, 0.8), text(34, "R", size=10, y=14))

# level and send modes
mode("PPlus", LEVEL, text(13, "P"), text(28, "+"))
mode("PMinus", LEVEL, text(13, "P"), '<rect x="23" y="9" width="10" height="2.5" fill="#fff"/>')
mode("MPlus", SEND, text(13, "M"), text(28, "+"))
mode("MMinus", SEND, text(13, "M"), '<rect x="23" y="9" width="10" height="2.5" fill="#fff"/>')

with open(os.path.join(HERE, "images.qrc"), "w") as f:
    f.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n<qresource prefix="/images">\n')
    for n in sorted(set(names)):
        f.write(f'    <file>{n}.svg</file>\n')
    f.write('</qresource>\n</RCC>\n')
print(len(set(names)), "images")
