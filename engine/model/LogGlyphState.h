// CLogGlyphState: one glyph of a paragraph with its shared character attribute set. Two pointers
// and nothing else, so that a paragraph's text is one contiguous array. Constructing, copying and
// the setters are plain stores: the paragraph that holds the state does the reference counting.
// The type is trivial, so that room for a run is made at the speed of a memory fill: a state is
// null when value-initialised (CLogGlyphState{}) and undefined when merely declared.
#pragma once

#include "attributes/GlyphAtts.h"
#include "model/glyphs/Glyph.h"

#include <boost/container/vector.hpp>

namespace Vantri {

class CColumn;
class CLayout;
class CVisitorGlyph;

class CLogGlyphState {
public:
    CLogGlyphState() = default;
    CLogGlyphState(CGlyph* glyph, const CGlyphAtts* atts) : m_glyph(glyph), m_atts(atts) {}

    CGlyph* GetGlyph() const { return m_glyph; }
    const CGlyphAtts* GetAtts() const { return m_atts; }
    void SetGlyph(CGlyph* glyph) { m_glyph = glyph; }
    void SetAtts(const CGlyphAtts* atts) { m_atts = atts; }

    bool IsVantriEnd() const { return m_glyph->IsVantriEnd(); }
    bool IsParagraphEnd() const { return m_glyph->IsParagraphEnd(); }
    Break::Type GetBreakType() const { return m_glyph->GetBreakType(); }
    bool IsHardLineEnd() const { return m_glyph->IsHardLineEnd(); }
    bool IsHardColumnEnd() const { return m_glyph->IsHardColumnEnd(); }
    bool IsWordPart() const { return m_glyph->IsWordPart(); }
    bool IsAlNum() const { return m_glyph->IsAlNum(); }
    bool IsWhiteSpace() const { return m_glyph->IsWhiteSpace(); }
    bool Get(GlyphMask::Type mask) const { return m_glyph->Get(mask); }
    bool ExpandDependsOnColumn(const CColumn* column) const { return m_glyph->ExpandDependsOnColumn(column); }

    int GetGlyphIndex() const { return m_glyph->GetGlyphIndex(m_atts); }
    int GetGlyphAscent() const { return m_glyph->GetAscent(m_atts); }
    int GetGlyphDescent() const { return m_glyph->GetDescent(m_atts); }
    ABC GetABCWidths() const { return m_glyph->GetABCWidths(m_atts); }
    int GetABCWidth() const { return m_glyph->GetABCWidth(m_atts); }

    void Accept(CVisitorGlyph* visitor) const { m_glyph->Accept(visitor, this); }

    bool IsHiddenText(const CLayout* layout) const;
    // Hidden text, or a soft hyphen the layout does not show.
    bool IsHidden(const CLayout* layout) const;

private:
    CGlyph* m_glyph;
    const CGlyphAtts* m_atts;
};

// A paragraph's states. Boost's vector opens room without initialising it, so that a run is
// written once.
using CLogGlyphStates = boost::container::vector<CLogGlyphState>;

} // namespace Vantri
