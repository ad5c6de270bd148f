#!/usr/bin/env python3
"""Builds the two fixture fonts of the font tests. Run once, by hand, with Debian's fontTools
(python3-fonttools); the .ttf files are committed next to this script, which is their source.

    /usr/bin/python3 tests/data/fonts/make_fixtures.py

VantriKernFixture.ttf   "Vantri Kern Fixture": space A B C V W with polygon outlines; a legacy
                        'kern' table with one horizontal format-0 subtable (A-V -120, V-A -80,
                        A-W -40) and one vertical subtable (B-C 500) that horizontal kerning
                        must skip. The vertical metrics differ between OS/2 win, OS/2 typo and
                        hhea so that each formula reads its own field.
VantriSymbolFixture.ttf "Vantri Symbol Fixture": one (3,0) symbol cmap for U+F020-U+F0FF and
                        nothing else.
"""

import os

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0
from fontTools.misc.timeTools import timestampFromString

HERE = os.path.dirname(os.path.abspath(__file__))
EPOCH = timestampFromString("Mon Jan  1 00:00:00 2024")  # fixed: reproducible files

PANOSE_SANS = dict(bFamilyType=2, bSerifStyle=11, bWeight=6, bProportion=3, bContrast=2,
                   bStrokeVariation=2, bArmStyle=2, bLetterForm=2, bMidline=2, bXHeight=4)
PANOSE_PICTORIAL = dict(bFamilyType=5, bSerifStyle=0, bWeight=0, bProportion=0, bContrast=0,
                        bStrokeVariation=0, bArmStyle=0, bLetterForm=0, bMidline=0, bXHeight=0)


def polygon(*contours):
    pen = TTGlyphPen(None)
    for points in contours:
        pen.moveTo(points[0])
        for p in points[1:]:
            pen.lineTo(p)
        pen.closePath()
    return pen.glyph()


def empty():
    return TTGlyphPen(None).glyph()


def names(family):
    return dict(familyName=family, styleName="Regular",
                uniqueFontIdentifier=family + " Regular 1.000", fullName=family,
                psName=family.replace(" ", "") + "-Regular", version="Version 1.000")


def build(path, family, glyphs, advances, cmap_setup, os2, hhea, post, panose, kern=None):
    fb = FontBuilder(1000, isTTF=True)
    fb.updateHead(created=EPOCH, modified=EPOCH)
    order = list(glyphs)
    fb.setupGlyphOrder(order)
    cmap_setup(fb)
    fb.setupGlyf(glyphs)
    metrics = {}
    for name in order:
        glyph = fb.font["glyf"][name]
        lsb = getattr(glyph, "xMin", 0) if glyph.numberOfContours else 0
        metrics[name] = (advances[name], lsb)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(**hhea)
    fb.setupNameTable(names(family))
    fb.setupOS2(panose=panose, **os2)
    fb.setupPost(**post)
    if kern is not None:
        fb.font["kern"] = kern
    fb.save(path)


def kern_table():
    horizontal = KernTable_format_0()
    horizontal.coverage = 1  # horizontal
    horizontal.kernTable = {("A", "V"): -120, ("V", "A"): -80, ("A", "W"): -40}
    vertical = KernTable_format_0()
    vertical.coverage = 0  # not horizontal: must not be reported
    vertical.kernTable = {("B", "C"): 500}
    table = newTable("kern")
    table.version = 0
    table.kernTables = [horizontal, vertical]
    return table


def kern_fixture():
    glyphs = {
        ".notdef": polygon([(50, 0), (50, 700), (450, 700), (450, 0)]),
        "space": empty(),
        "A": polygon([(10, 0), (300, 700), (590, 0)]),
        "B": polygon([(80, 0), (80, 700), (520, 700), (520, 0)]),
        "C": polygon([(50, -20), (50, 720), (550, 720), (550, -20)]),
        "V": polygon([(-20, 700), (620, 700), (300, 0)]),
        "W": polygon([(0, 700), (800, 700), (600, 0), (400, 500), (200, 0)]),
    }
    advances = {".notdef": 500, "space": 250, "A": 600, "B": 580, "C": 600, "V": 600, "W": 800}
    cmap = {0x20: "space", 0x41: "A", 0x42: "B", 0x43: "C", 0x56: "V", 0x57: "W"}
    os2 = dict(version=3, xAvgCharWidth=550, usWeightClass=400, fsSelection=0x40, fsType=0,
               ySubscriptXSize=650, ySubscriptYSize=600, ySubscriptXOffset=0, ySubscriptYOffset=75,
               ySuperscriptXSize=650, ySuperscriptYSize=600, ySuperscriptXOffset=0,
               ySuperscriptYOffset=350, yStrikeoutSize=50, yStrikeoutPosition=300,
               sFamilyClass=0x0800, sTypoAscender=750, sTypoDescender=-250, sTypoLineGap=120,
               usWinAscent=900, usWinDescent=250, ulCodePageRange1=0x1, ulCodePageRange2=0,
               sxHeight=500, sCapHeight=700, usDefaultChar=0, usBreakChar=0x20)
    hhea = dict(ascent=800, descent=-200, lineGap=200)
    post = dict(underlinePosition=-100, underlineThickness=50, italicAngle=0, isFixedPitch=0)
    build(os.path.join(HERE, "VantriKernFixture.ttf"), "Vantri Kern Fixture", glyphs, advances,
          lambda fb: fb.setupCharacterMap(cmap), os2, hhea, post, PANOSE_SANS, kern_table())


def symbol_cmap(mapping):
    def setup(fb):
        sub = CmapSubtable.newSubtable(4)
        sub.platformID, sub.platEncID, sub.language = 3, 0, 0
        sub.cmap = mapping
        table = newTable("cmap")
        table.tableVersion = 0
        table.tables = [sub]
        fb.font["cmap"] = table
    return setup


def symbol_fixture():
    glyphs = {
        ".notdef": polygon([(50, 0), (50, 700), (450, 700), (450, 0)]),
        "space": empty(),
        "box": polygon([(100, 0), (100, 600), (700, 600), (700, 0)]),
        "diamond": polygon([(400, -100), (50, 300), (400, 700), (750, 300)]),
    }
    advances = {".notdef": 500, "space": 300, "box": 800, "diamond": 800}
    mapping = {code: "box" for code in range(0xF021, 0xF100)}
    mapping[0xF020] = "space"
    mapping[0xF041] = "diamond"
    os2 = dict(version=3, xAvgCharWidth=700, usWeightClass=400, fsSelection=0x40, fsType=0,
               ySubscriptXSize=650, ySubscriptYSize=600, ySubscriptYOffset=75,
               ySuperscriptXSize=650, ySuperscriptYSize=600, ySuperscriptYOffset=350,
               yStrikeoutSize=50, yStrikeoutPosition=300, sTypoAscender=700,
               sTypoDescender=-200, sTypoLineGap=100, usWinAscent=800, usWinDescent=200,
               ulUnicodeRange1=0, ulCodePageRange1=0x80000000, ulCodePageRange2=0,
               sxHeight=500, sCapHeight=700, usDefaultChar=0, usBreakChar=0x20)
    hhea = dict(ascent=800, descent=-200, lineGap=0)
    post = dict(underlinePosition=-100, underlineThickness=50, italicAngle=0, isFixedPitch=0)
    build(os.path.join(HERE, "VantriSymbolFixture.ttf"), "Vantri Symbol Fixture", glyphs,
          advances, symbol_cmap(mapping), os2, hhea, post, PANOSE_PICTORIAL)


if __name__ == "__main__":
    kern_fixture()
    symbol_fixture()
