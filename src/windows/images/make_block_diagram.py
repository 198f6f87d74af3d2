#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes block_diagram.svg, the picture of the block diagram window.

The signal flow of the instrument, each block labelled with the names of the main window's
controls. Run it again after changing the drawing; the SVG is committed so the build needs no
Python.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "DejaVu Sans, Arial, sans-serif"
W, H = 1300, 700

INK = "#202020"
VOICE = ("#e3f4e6", "#2a9a40")   # the category buttons' green
DRY = ("#eef6e0", "#6a9a20")
MIX = ("#f1eefa", "#5b4a9a")
MASTER = ("#fff4d6", "#b88a00")
EFFECT = ("#e2eefb", "#2a64a8")
PAD = ("#f3f3f3", "#555555")

out = []


def text(x, y, s, size=13, weight="normal", anchor="start", fill=INK, style="normal"):
    s = s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    out.append(f'<text x="{x}" y="{y}" font-family="{FONT}" font-size="{size}" '
               f'font-weight="{weight}" font-style="{style}" text-anchor="{anchor}" '
               f'fill="{fill}">{s}</text>')


def box(x, y, w, h, title, lines=(), colours=VOICE, title_size=15, line_size=11.5, rx=6):
    fill, stroke = colours
    out.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{fill}" '
               f'stroke="{stroke}" stroke-width="1.8"/>')
    text(x + w / 2, y + 19, title, size=title_size, weight="bold", anchor="middle", fill=stroke)
    for i, line in enumerate(lines):
        text(x + w / 2, y + 37 + i * 15, line, size=line_size, anchor="middle")


def line(points, dashed=False, width=1.8, colour=INK, arrow=True):
    d = " ".join(f"{x},{y}" for x, y in points)
    dash = ' stroke-dasharray="7,5"' if dashed else ""
    out.append(f'<polyline points="{d}" fill="none" stroke="{colour}" stroke-width="{width}"'
               f'{dash}/>')
    if arrow:
        head(points[-2], points[-1], colour)


def head(frm, to, colour):
    # A filled triangle at `to`, pointing along the last segment (drawn as a polygon: the
    # renderer used by the window does not draw SVG markers).
    (x0, y0), (x1, y1) = frm, to
    length = math.hypot(x1 - x0, y1 - y0) or 1
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    size, half = 9, 4.5
    bx, by = x1 - ux * size, y1 - uy * size
    pts = [(x1, y1), (bx - uy * half, by + ux * half), (bx + uy * half, by - ux * half)]
    p = " ".join(f"{x:.1f},{y:.1f}" for x, y in pts)
    out.append(f'<polygon points="{p}" fill="{colour}"/>')


def dot(x, y):
    out.append(f'<circle cx="{x}" cy="{y}" r="3.2" fill="{INK}"/>')


def node(x, y, label="+"):
    out.append(f'<circle cx="{x}" cy="{y}" r="11" fill="white" stroke="{INK}" stroke-width="1.8"/>')
    text(x, y + 5, label, size=15, weight="bold", anchor="middle")


# ---- title
text(20, 28, "Vimbal signal flow", size=18, weight="bold")
text(20, 47, "Each block carries the names of the controls that set it in the main window.",
     size=12, fill="#444444")

# ---- pads
box(20, 150, 100, 56, "C in", ["centre pad"], PAD)
box(20, 470, 100, 56, "E in", ["edge pad"], PAD)

# centre and edge buses that feed every voice's In balance
CX, EX = 145, 162
line([(120, 178), (CX, 178)], arrow=False)
line([(120, 498), (EX, 498)], arrow=False)
line([(CX, 80), (CX, 430)], arrow=False)
line([(EX, 80), (EX, 590)], arrow=False)
dot(CX, 178)
dot(EX, 498)
text(CX - 4, 74, "C", size=11, anchor="middle", weight="bold")
text(EX + 4, 74, "E", size=11, anchor="middle", weight="bold")

# ---- voices of the Inst tone
VX, VW = 200, 250
voices = [
    ("Main", 70, ["Overtone · HrmNo · Tune", "Decay · HFD · DQM · DFM · PFM", "Scale · Mute · OD"]),
    ("Sub", 180, ["Overtone · HrmNo · Tune", "Decay · HFD · DQM · DFM · PFM",
                  "Scale · Mute · OD · Delay · DTap"]),
    ("Xtra", 300, ["Type · Tune · Decay · Hold · FltQ", "DQM · DFM · PFM · Scale · Mute",
                   "Delay · DTap · Boost  (Xtra D, Xtra Jx)"]),
]
VH = 92
for name, y, lines in voices:
    box(VX, y, VW, VH, name, lines, VOICE)
    # In: the voice's centre/edge balance
    mid = y + VH / 2
    node(VX - 14, mid, "In")
    line([(CX, mid - 6), (VX - 25, mid - 6)], arrow=False)
    line([(EX, mid + 6), (VX - 25, mid + 6)], arrow=False)
    dot(CX, mid - 6)
    dot(EX, mid + 6)

# dry paths
box(VX, 420, VW, 66, "Dry C", ["C EQ Freq · Gain · Q  →  C LPF"], DRY)
box(VX, 500, VW, 66, "Dry E", ["E EQ Freq · Gain · Q  →  E HPF"], DRY)
line([(CX, 430), (CX, 453), (VX, 453)])
dot(CX, 430)
line([(EX, 533), (VX, 533)])
dot(EX, 533)
text(VX, 592, "Dry: Mute Sens · Mute Mask · Mute Decay", size=11.5, fill="#4a6a10")
text(VX, 607, "and Bend Curve", size=11.5, fill="#4a6a10")
text(VX, 623, "(mute and pitch follow the pad pressure: the Pitch and Mute meters)",
     size=11, fill="#555555", style="italic")

# ---- mix
MX, MY, MWID, MH = 505, 70, 240, 520
box(MX, MY, MWID, MH, "Mix", [], MIX)
text(MX + MWID / 2, MY + MH - 14, "Pan and Level feed L/R, Send the effect", size=11,
     anchor="middle", fill=MIX[1])
cols = [("Pan", MX + 85), ("Level", MX + 145), ("Send", MX + 205)]
rows = [("Main", 116), ("Sub", 226), ("Xtra", 346), ("Dry C", 453), ("Dry E", 533)]
for name, y in rows:
    text(MX + 12, y + 4, name, size=12, weight="bold")
    for label, x in cols:
        out.append(f'<rect x="{x - 25}" y="{y - 11}" width="50" height="22" rx="3" '
                   f'fill="white" stroke="{MIX[1]}" stroke-width="1.2"/>')
        text(x, y + 4, label, size=11, anchor="middle")
    line([(VX + VW, y), (MX, y)])

# Every channel's Send joins one bus that feeds the effect.
BUS = 765
SEND_RIGHT = MX + 205 + 25
for name, y in rows:
    line([(SEND_RIGHT, y), (BUS, y)], width=1.6)
line([(BUS, rows[0][1]), (BUS, 560)], arrow=False)

# ---- master (the Mix section's Master row)
box(785, 80, 130, 62, "Master", ["Level · Bal"], MASTER)
line([(MX + MWID, 92), (785, 92)])
text(762, 86, "L/R", size=11, anchor="middle", weight="bold")

# ---- Effect tone
out.append(f'<rect x="935" y="60" width="355" height="620" rx="10" fill="none" '
           f'stroke="{EFFECT[1]}" stroke-width="1.5" stroke-dasharray="4,4"/>')
text(1280, 672, "Effect tone", size=14, weight="bold", anchor="end", fill=EFFECT[1])

AX, AY, AW, AH = 950, 300, 150, 150
box(AX, AY, AW, AH, "Algorithm", ["Reverb · Delay · Chorus", "Flanger · Phaser · Wah",
                                  "M.Tap Delay", "SpaceR · SpaceZ", "", "Wet Level · Dry Level"],
    EFFECT, line_size=11)
# Snd/Rtn: the sends feed the effect, its return joins the master
line([(BUS, 560), (925, 560), (925, 400), (AX, 400)])
text(845, 554, "Send", size=11, anchor="middle", weight="bold")
SUM_X, SUM_Y = 1125, 111
node(SUM_X, SUM_Y)
line([(915, 111), (SUM_X - 11, SUM_Y)])
text(1025, 104, "Snd/Rtn", size=11, anchor="middle")
line([(AX + AW, 400), (SUM_X, 400), (SUM_X, SUM_Y + 11)])
text(SUM_X + 6, 260, "Return", size=11, anchor="start")
# MastrIns: the master runs through the effect instead
line([(850, 142), (850, 250), (1025, 250), (1025, AY)], dashed=True, colour=EFFECT[1])
text(858, 243, "MastrIns", size=11, anchor="start", fill=EFFECT[1], weight="bold")

# ambience, compressor, outputs
box(1150, 80, 130, 62, "Ambience", ["AmbienceType", "Ambience Lev"], EFFECT, title_size=13,
    line_size=10.5)
line([(SUM_X + 11, SUM_Y), (1150, SUM_Y)])
box(1150, 300, 130, 100, "Compressor", ["Comp Sw · CompThrs", "CompRatio", "CompKnee",
                                        "CompAtck · Rele · Gain"], EFFECT, title_size=13,
    line_size=10.5)
line([(1215, 142), (1215, 300)])
box(1150, 440, 56, 30, "L out", [], PAD, title_size=12, rx=4)
box(1224, 440, 56, 30, "R out", [], PAD, title_size=12, rx=4)
line([(1195, 400), (1180, 440)])
line([(1235, 400), (1250, 440)])

# FxMtrx legend
box(950, 500, 330, 110, "FxMtrx (effect position)", [], EFFECT, title_size=13)
line([(965, 540), (1005, 540)], arrow=False)
text(1015, 544, "Snd/Rtn: the sends go into the effect, its", size=11)
text(1015, 559, "return is added to Master", size=11)
line([(965, 584), (1005, 584)], arrow=False, dashed=True, colour=EFFECT[1])
text(1015, 588, "MastrIns: Master runs through the effect", size=11)

svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" '
       f'viewBox="0 0 {W} {H}">\n'
       f'<rect x="0" y="0" width="{W}" height="{H}" fill="white"/>\n'
       + "\n".join(out) + "\n</svg>\n")
with open(os.path.join(HERE, "block_diagram.svg"), "w") as f:
    f.write(svg)
