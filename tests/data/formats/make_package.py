#!/usr/bin/env python3
"""Writes package.vqt: a compressed archive holding hand-written XML of the property-tree text
format as its first part, the way another program's ZIP library stores it. Run from this folder;
commit the script beside its output."""
import zipfile

XML = ('<?xml version="1.0" encoding="UTF-8"?>'
       '<MorvekVantri xml:space="preserve">'
       '<p>Hello <b>world</b></p>'
       '<p LeftIndent="720"><i>second</i> line</p>'
       '</MorvekVantri>')

with zipfile.ZipFile('package.vqt', 'w', compression=zipfile.ZIP_DEFLATED) as package:
    package.writestr(zipfile.ZipInfo('MorvekVantri.xml', date_time=(2020, 1, 1, 0, 0, 0)), XML,
                     compress_type=zipfile.ZIP_DEFLATED)
