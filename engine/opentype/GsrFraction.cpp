/*
 * Builds a fraction around a slash that the font itself does not build. PrepareCoverage collects
 * the slash glyphs at which Apply may start; Apply then finds the parts on both sides, gives them
 * their attributes, and replaces the slash last. It declines before changing anything if either
 * part holds no state that is still unreplaced.
 */
#include "opentype/GsrFraction.h"

#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"
#include "common/AssertFailed.h"
#include "model/glyphs/GlyphChar.h"
#include "model/glyphs/GlyphFactory.h"

#include <algorithm>

namespace Vantri {

constinit const CRuntimeClass CGsrFraction::s_runtimeClass =
    MakeRuntimeClass<CGsrFraction, CGsrBase>("Vantri::CGsrFraction");

namespace {

constexpr WCHAR c_slashes[] = {u'/', CGsrFraction::c_fractionSlash, CGsrFraction::c_divisionSlash};

} // namespace

CGsrFraction::CGsrFraction(const ZKTrueTypeUnicodeCMap* map)
    : m_fractionSlashGlyph(CGlyphFactory::GetInstance()->GetChar(c_fractionSlash)) {
    if (map != nullptr)
        PrepareCoverage(*map);
}

CGsrFraction::~CGsrFraction() = default;

void CGsrFraction::PrepareCoverage(const ZKTrueTypeUnicodeCMap& map) {
    m_coverage = new CGsrCoverage();
    for (WCHAR slash : c_slashes) {
        // Glyph 0 is the font's missing glyph, so an unmapped slash is left out. The index is the
        // number of glyphs covered so far, hence 0, 1, 2 in the order of c_slashes, whatever the
        // order of the glyph ids.
        const int glyph = int(map.GetGlyphIndex(slash));
        // Two slashes drawn by one glyph are covered once: ranges never overlap.
        if (glyph != 0 && m_coverage->Find(glyph) < 0)
            m_coverage->AddRange(glyph, glyph, int(m_coverage->GetGlyphCount()));
    }
    m_coverage->BuildBitmap();
    m_firstGlyphs = m_coverage;
}

bool CGsrFraction::Bounds(const CLayGlyphState& state) {
    // A replaced state no longer shows on its own, so a slash or space among such states ends no
    // part.
    if (IsSubstituted(state))
        return false;
    if (state.Get(GlyphMask::WhiteSpace))
        return true;
    const CGlyphChar* ch = state.GetGlyph()->AsChar();
    return ch != nullptr && IsSlash(ch->GetChar());
}

// Walks back from the slash to the state behind the nearest bound. It returns the slash itself
// when a bound stands directly before it, which makes the numerator empty.
CGsrBase::iterator CGsrFraction::NumeratorStart(iterator begin, iterator slash) {
    for (iterator at = slash; at != begin; --at) {
        if (Bounds(*(at - 1)))
            return at;
    }
    return begin;
}

// Also true of an empty range, so Apply declines a slash with nothing before or behind it by the
// same test.
bool CGsrFraction::AllSubstituted(iterator first, iterator last) {
    return std::all_of(first, last, [](const CLayGlyphState& state) { return IsSubstituted(state); });
}

bool CGsrFraction::Apply(CLinePart* line, iterator begin, iterator& it, iterator end, OpenTypeFeature::Type) const {
    const iterator slash = it;
    const iterator numerator = NumeratorStart(begin, slash);
    if (AllSubstituted(numerator, slash))
        return false;
    // States right behind the slash that are already replaced are skipped, so the denominator
    // starts at one that still counts.
    const iterator denominator = std::find_if_not(slash + 1, end, IsSubstituted);
    const iterator denominatorEnd = std::find_if(denominator, end, Bounds);
    if (AllSubstituted(denominator, denominatorEnd))
        return false;

    const CGlyphAtts* atts = slash->GetAtts();
    const int height = atts->Get(GlyphInt::Height);
    const int weight = atts->Get(GlyphInt::Weight);
    const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
    // With a slash of Height 240, Weight 400 and Advance 0, both parts get Height 120 and Weight
    // 700, and the numerator gets Advance -80.
    delta->Add(GlyphInt::Height, height / 2);
    delta->Add(GlyphInt::Weight, std::max(weight, c_minWeight));
    line->Apply(denominator, denominatorEnd, delta.get());
    // Added only after the denominator has had its delta: the numerator needs the same height and
    // weight, but it alone is raised.
    delta->Add(GlyphInt::Advance, atts->Get(GlyphInt::Advance) - height / 3);
    line->Apply(numerator, slash, delta.get());

    // Substitute inserts before the slash, when it inserts at all: the last state moves with it.
    const int sizeBefore = line->size();
    // Kept as an index, since an insertion may leave iterators invalid. For "1/2" at the line's
    // start it is 2, and 3 once Substitute has inserted one state.
    int last = int(denominatorEnd - line->begin()) - 1;
    if (slash->GetGlyph() != m_fractionSlashGlyph.get())
        Substitute(line, slash, 1, &m_fractionSlashGlyph, 1);
    last += line->size() - sizeBefore;
    it = line->begin() + last;
    return true;
}

bool CGsrFraction::ApplyToGlyphIds(int&, const WORD*, const WORD*, const WORD*&) const {
    Verify(false, c_gsrFractionNoGlyphIds);
    return false;
}

} // namespace Vantri
