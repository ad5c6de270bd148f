// CLayGlyphState: one glyph of a composed line: the glyph, its display attribute set (which
// composition may have derived from the logical one) and the final advance. Like the logical
// state it takes no references of its own; the line part that holds it does the counting. States
// that composition inserted (list text, layout hyphens, expanded fields) are layout-only and have
// no logical counterpart.
//
// Composition asks every glyph of a line its class bits, whether it ends the line, whether it is
// a soft hyphen and whether its own metrics count, in each of several passes. Those answers never
// change for a glyph, so the state keeps them in what would be padding, asked once when made.
#pragma once

#include "attributes/GlyphAtts.h"
#include "model/LogGlyphState.h"

#include <type_traits>

namespace Vantri {

class CLayGlyphState : public CLogGlyphState {
public:
    CLayGlyphState() : CLogGlyphState(nullptr, nullptr) {}
    CLayGlyphState(CGlyph* glyph, const CGlyphAtts* atts) : CLogGlyphState(glyph, atts), m_bits(BitsOf(glyph)) {}
    // With the glyph's GetCompositionAnswers, asked already.
    CLayGlyphState(CGlyph* glyph, const CGlyphAtts* atts, DWORD answers) : CLogGlyphState(glyph, atts), m_bits(answers) {}
    explicit CLayGlyphState(const CLogGlyphState& state) : CLogGlyphState(state), m_bits(BitsOf(state.GetGlyph())) {}

    int GetAdvance() const { return m_advance; }
    void SetAdvance(int advance) { m_advance = advance; }
    bool IsLogical() const { return !GetAtts()->Get(GlyphBool::IsLayoutOnly); }
    bool Get(GlyphBool::Type type) const { return GetAtts()->Get(type); }

    void SetGlyph(CGlyph* glyph) {
        CLogGlyphState::SetGlyph(glyph);
        m_bits = BitsOf(glyph);
    }

    // The glyph's answers, as it gave them when the state was made.
    DWORD GetGlyphMask() const { return m_bits & GlyphAnswer::ClassBits; }
    bool Get(GlyphMask::Type mask) const { return (GetGlyphMask() & mask) != 0; }
    bool IsWordPart() const { return Get(GlyphMask::WordPart); }
    bool IsAlNum() const { return Get(GlyphMask::AlNum); }
    bool IsWhiteSpace() const { return Get(GlyphMask::WhiteSpace); }
    bool IsParagraphEnd() const { return Has(GlyphAnswer::ParagraphEnd); }
    bool IsBreak() const { return Has(GlyphAnswer::Break); }
    Break::Type GetBreakType() const { return IsBreak() ? GetGlyph()->GetBreakType() : Break::None; }
    bool IsHardLineEnd() const { return IsParagraphEnd() || IsBreak(); }
    bool IsHardColumnEnd() const { return IsBreak() && GetGlyph()->IsHardColumnEnd(); }
    bool IsSoftHyphen() const { return Has(GlyphAnswer::SoftHyphen); }
    bool UseGlyphMetrics() const { return Has(GlyphAnswer::OwnMetrics); }
    // Its glyph does nothing on expansion or placing and hides no trailing break.
    bool IsInert() const { return Has(GlyphAnswer::Inert); }
    // Its glyph is a character's, whose id is the set's record for the character.
    bool HasCharGlyphIndex() const { return Has(GlyphAnswer::CharGlyphIndex); }

private:
    bool Has(GlyphAnswer::Type answer) const { return (m_bits & answer) != 0; }
    static DWORD BitsOf(const CGlyph* glyph) { return glyph != nullptr ? glyph->GetCompositionAnswers() : 0; }

    int m_advance = 0;
    DWORD m_bits = 0;
};

// A composed glyph costs its two pointers, its advance and its glyph's answers, and moves as
// plain bytes.
static_assert(sizeof(CLayGlyphState) == 24);
static_assert(std::is_trivially_copyable_v<CLayGlyphState>);

} // namespace Vantri
