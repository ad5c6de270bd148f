#!/usr/bin/env python3
"""Writes pyphen_points.txt: each word of words.txt and the positions pyphen finds on hyph_test.dic.

Run from this folder with python3-pyphen installed; commit the output beside this script.
"""
import pathlib

import pyphen

here = pathlib.Path(__file__).resolve().parent
dictionary = pyphen.Pyphen(filename=str(here / "hyph_test.dic"), left=2, right=2)
lines = []
for word in (here / "words.txt").read_text(encoding="utf-8").split():
    points = " ".join(str(int(p)) for p in dictionary.positions(word))
    lines.append(f"{word}:{points}")
(here / "pyphen_points.txt").write_text("\n".join(lines) + "\n", encoding="utf-8")
