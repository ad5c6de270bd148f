// CLayGlyphState: one glyph of a composed line: the glyph, its display attribute set (which
// composition may have derived from the logical one) and the final advance. Like the logical
// state it takes no references of its own; the line part that holds it does the counting. States
// that composition inserted (list text, layout hyphens, expanded fields) are layout-only and have
// no logical counterpart.
#pragma once

#include "attributes/GlyphAtts.h"
#include "model/LogGlyphState.h"

#include <type_traits>

namespace Vantri {

class CLayGlyphState : public CLogGlyphState {
public:
    CLayGlyphState() = default;
    CLayGlyphState(CGlyph* glyph, const CGlyphAtts* atts) : CLogGlyphState(glyph, atts) {}
    explicit CLayGlyphState(const CLogGlyphState& state) : CLogGlyphState(state) {}

    int GetAdvance() const { return m_advance; }
    void SetAdvance(int advance) { m_advance = advance; }
    bool IsLogical() const { return !GetAtts()->Get(GlyphBool::IsLayoutOnly); }
    bool Get(GlyphBool::Type type) const { return GetAtts()->Get(type); }
    using CLogGlyphState::Get;

private:
    int m_advance = 0;
};

// A composed glyph costs its two pointers and its advance, and moves as plain bytes.
static_assert(sizeof(CLayGlyphState) == 24);
static_assert(std::is_trivially_copyable_v<CLayGlyphState>);

} // namespace Vantri
