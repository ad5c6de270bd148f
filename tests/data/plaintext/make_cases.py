#!/usr/bin/env python3
"""Writes cases.tsv: plain-text inputs encoded by Python's own codecs, and the text that
importing each must give. Run from this folder; the build does not run it.

One case per line, tab-separated: name, code page (-1: UTF-16), whether soft line breaks are
skipped (0/1), the input bytes in hex, the expected paragraphs in UTF-8 hex (joined by LF).
"""

BOUNDARY = 256  # the importer's read buffer


def expected_of(text):
    """Paragraphs as the importer makes them: CR LF is one line end, a byte-order mark is no text."""
    return text.replace("\r\n", "\n").lstrip("\ufeff")


def encoded(text, codec, code_page, name):
    return (name, code_page, 0, text.encode(codec), expected_of(text))


def decoded(data, codec, code_page, name):
    return (name, code_page, 0, data, expected_of(data.decode(codec, errors="replace")))


cases = [
    encoded("\ufeffé ü\r\nnext", "utf-8", 65001, "utf8 with a byte-order mark"),
    # Lead byte at offset 255, its followers in the next buffer.
    encoded("a" * 255 + "€b", "utf-8", 65001, "utf8 three bytes across the buffer end"),
    encoded("a" * 254 + "\U0001F600z", "utf-8", 65001, "utf8 four bytes across the buffer end"),
    ("utf8 cut tail", 65001, 0, b"a\xe2\x82", "a\ufffd"),
    ("utf8 invalid byte", 65001, 0, b"a\xffb", "a\ufffdb"),
    encoded("a" * 255 + "あい", "shift_jis", 932, "shift-jis pair across the buffer end"),
    ("shift-jis cut tail", 932, 0, b"a\x82", "a\ufffd"),
    # "+ZeVnLIqe-" starts at offset 250 and ends in the next buffer.
    encoded("a" * 250 + "日本語 ok", "utf-7", 65000, "utf7 shift sequence across the buffer end"),
    encoded("a" * 252 + "\U0001F600.", "utf-7", 65000, "utf7 surrogate pair across the buffer end"),
    # A shift sequence still open when the file ends: its whole characters count, a cut one is
    # a replacement character.
    decoded(b"a+AGE", "utf-7", 65000, "utf7 shift sequence open at the end"),
    decoded(b"a+AGEAY", "utf-7", 65000, "utf7 cut at the end"),
    encoded("héllo\r\nwörld", "utf-16-le", -1, "utf16 without a mark"),
    ("utf16 little-endian mark", -1, 0, b"\xff\xfe" + "a€\r\nb".encode("utf-16-le"), "a€\nb"),
    ("utf16 big-endian mark", -1, 0, b"\xfe\xff" + "a€\r\nb".encode("utf-16-be"), "a€\nb"),
    ("utf16 pair across the buffer end", -1, 0,
     b"\xff\xfe" + ("a" * 126 + "\U0001F600z").encode("utf-16-le"), "a" * 126 + "\U0001F600z"),
    ("utf16 odd length", -1, 0, "ab".encode("utf-16-le") + b"c", "ab\ufffd"),
    encoded("Привет\r\nмир", "cp1251", 1251, "cyrillic code page"),
    encoded("café €", "cp1252", 0, "ansi setting 1252"),
    encoded("Ωμέγα", "cp1253", 1253, "greek code page"),
]

with open("cases.tsv", "w", encoding="ascii", newline="\n") as out:
    for name, code_page, skip, data, expected in cases:
        out.write(f"{name}\t{code_page}\t{skip}\t{data.hex()}\t{expected.encode('utf-8').hex()}\n")
