#!/usr/bin/env python3
"""Writes widths.txt: advances and legacy kerning of the sample text's characters, read with
fontTools from each font's own hmtx, cmap and 'kern' tables (the first horizontal format-0
subtable). Run by hand with python3-fonttools; commit the output beside this script.

    /usr/bin/python3 tests/data/fontwidths/make_width_table.py

Lines: "font <family> <unitsPerEm>", then "advance <hex code> <units>" for each character and
"kern <hex left> <hex right> <units>" for each adjacent pair of the sample that kerns.
"""
import os

from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = "AVATAR Type Wave, To. LY 'quoted' fly-by 12.50"
FONTS = [
    ("DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
    ("Liberation Serif", "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf"),
]


def kern_pairs(font):
    if "kern" not in font:
        return {}
    for table in font["kern"].kernTables:
        if getattr(table, "format", 0) == 0 and not (getattr(table, "coverage", 1) & 0x4):
            return table.kernTable
    return {}


lines = [f"sample {SAMPLE}"]
for family, path in FONTS:
    font = TTFont(path)
    cmap = font.getBestCmap()
    hmtx = font["hmtx"]
    pairs = kern_pairs(font)
    lines.append(f"font {family} {font['head'].unitsPerEm}")
    for code in sorted(set(map(ord, SAMPLE))):
        lines.append(f"advance {code:04x} {hmtx[cmap[code]][0]}")
    for left, right in sorted(set(zip(SAMPLE, SAMPLE[1:]))):
        value = pairs.get((cmap[ord(left)], cmap[ord(right)]), 0)
        if value:
            lines.append(f"kern {ord(left):04x} {ord(right):04x} {value}")
with open(os.path.join(HERE, "widths.txt"), "w", encoding="utf-8") as out:
    out.write("\n".join(lines) + "\n")
