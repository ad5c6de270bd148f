// CXHTMLStyleSink: what the host decides for the elements of an XHTML export: the CSS class (or
// inline style) of each paragraph, list and span, which paragraphs are left out, and which become
// named anchors. The host owns the sink; the exporter only borrows it.
#pragma once

#include "base/Strings.h"

namespace Vantri {

class CGlyphAtts;
class CParaAtts;
class CParagraph;

class CXHTMLStyleSink {
public:
    virtual ~CXHTMLStyleSink() = default;

    // The class of a paragraph or list element, or its inline style when isStyle is set true;
    // nothing is written when out stays empty. first is the formatting of the paragraph's first
    // glyph, depth the list depth (-1 outside lists).
    virtual void GetBlockStyle(CString& out, const CParaAtts* atts, const CGlyphAtts* first, bool& isStyle,
                               int depth) = 0;
    // The same for a span of characters in that formatting.
    virtual void GetSpanStyle(CString& out, const CParaAtts* atts, const CGlyphAtts* glyphAtts, bool& isStyle) = 0;
    // True leaves every paragraph of the style out.
    virtual bool IsExcludedStyle(const CString& paragraphStyleName) = 0;
    // True writes the paragraph as an anchor of that name instead of a paragraph.
    virtual bool GetAnchorName(const CString& paragraphStyleName, CParagraph* paragraph, CString& name) = 0;

protected:
    CXHTMLStyleSink() = default;
    CXHTMLStyleSink(const CXHTMLStyleSink&) = default;
    CXHTMLStyleSink& operator=(const CXHTMLStyleSink&) = default;
};

} // namespace Vantri
