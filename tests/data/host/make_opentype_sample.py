#!/usr/bin/env python3
"""Writes opentype.vqt: a compressed archive holding hand-written XML of the property-tree text
format, paragraphs in Linux Libertine O and EB Garamond 12 whose spans switch OpenType features
on (liga, smcp, onum, frac, ss01), for `vantri render` to draw. Run from this folder; commit the
script beside its output."""
import zipfile


def span(face, features, text):
    settings = "".join('<item Feature="%s" Value="1"/>' % feature for feature in features)
    return ('<span FontFace="%s" Height="480"><item first="OpenType"><second class="Vantri::COpenTypeAtt">'
            '<Settings>%s</Settings></second></item>%s</span>' % (face, settings, text))


def paragraphs(face):
    return "".join([
        "<p>%s</p>" % span(face, [], "office affluent 1/2 Quick"),
        "<p>%s</p>" % span(face, ["liga"], "office affluent fi fl ffi ffl"),
        "<p>%s</p>" % span(face, ["smcp"], "Small capitals"),
        "<p>%s</p>" % span(face, ["onum"], "0123456789"),
        "<p>%s</p>" % span(face, ["frac"], "1/2 12/34"),
        "<p>%s</p>" % span(face, ["ss01"], "Quick jumps"),
    ])


XML = ('<?xml version="1.0" encoding="UTF-8"?>'
       '<MorvekVantri xml:space="preserve">'
       + paragraphs("Linux Libertine O") + paragraphs("EB Garamond 12") +
       '</MorvekVantri>')

with zipfile.ZipFile('opentype.vqt', 'w', compression=zipfile.ZIP_DEFLATED) as package:
    package.writestr(zipfile.ZipInfo('MorvekVantri.xml', date_time=(2020, 1, 1, 0, 0, 0)), XML,
                     compress_type=zipfile.ZIP_DEFLATED)
