/*
 * Fits a broken line to its box by measuring the room left, spreading it over glyph advances and
 * shifting the line by what remains. Measure fills the counts and the start of the stretchable
 * run, and the later steps rely on them, so it has to run first. The spread methods return the
 * amount they could not place and lower m_extra by what they did place. ApplyAlignmentOffset
 * therefore sees the room still open after spreading, and must come last.
 */
#include "composition/LineJustifier.h"

#include "common/AssertFailed.h"
#include "composition/Reports.h"
#include "layout/Geometry.h"
#include "model/glyphs/GlyphFactory.h"

#include <algorithm>
#include <cstdint>

namespace Vantri {

namespace {

constexpr WCHAR c_tab = 0x0009;

bool IsMarking(const CLayGlyphState& state) { return state.Get(GlyphMask::WordPart); }

// Neither a stretchable space nor a tab: most of a line, told apart by one test of the mask.
bool IsNoSpace(const CLayGlyphState& state) {
    return !state.Get(GlyphMask::Type(GlyphMask::Stretchable | GlyphMask::Tab));
}

} // namespace

// A space of zero advance does not count, so hidden or collapsed spaces take no share. A tab
// counts when its set treats tabs as spaces and it does not belong to a laid-out list.
bool CLineJustifier::IsJustifiableSpace(const CLayGlyphState& state) const {
    if (state.GetAdvance() == 0)
        return false;
    return state.Get(GlyphMask::Stretchable) ||
           (state.Get(GlyphMask::Tab) && state.Get(GlyphBool::IsTabsAsSpaces) && !state.Get(GlyphBool::IsLayList));
}

// The weight sets a letter's share of letter spacing. It depends on the attribute set alone, which
// lets Measure reuse it while the set stays the same. Half the height stands in when the average
// width is below 2, so such a set still gets a usable weight.
int CLineJustifier::GetLetterWeight(const CLayGlyphState& state) {
    const CGlyphAtts* atts = state.GetAtts();
    const int average = atts->GetAverageWidth();
    return average < 2 ? atts->Get(GlyphInt::Height) / 2 : average;
}

double CLineJustifier::Para(ParaFloat::Type type) const { return m_line->GetParaAtts()->Get(type); }

bool CLineJustifier::IsJustified() const {
    const Align::Type align = m_line->GetAlignType();
    return align == Align::Justify || align == Align::ForceJustify;
}

void CLineJustifier::Justify(CLinePart* line) {
    if (!m_skip) {
        m_line = line;
        Measure();
        Distribute();
        ApplyAlignmentOffset();
    }
    line->SetComposed(CLinePart::Composed);
}

// Spaces count only when a letter follows them, so the spaces that end the line are neither
// spread nor part of the width used.
//
// The sums are kept in locals while the line is read: members would go to memory at every
// glyph, as a state's advance might be one of them for all the compiler knows.
void CLineJustifier::Measure() {
    const CGlyph* tab = CGlyphFactory::GetInstance()->GetChar(c_tab);
    int spaceCount = 0;
    int markingWidth = 0;
    int letterUnits = 0;
    iterator runStart = m_line->begin();
    std::int64_t used = 0;
    // Widths and spaces wait here until a marking glyph follows. For a letter of 5, a space of 3,
    // a letter of 6 and a space of 3, used becomes 14 and one space is counted; the last space
    // stays pending and is dropped.
    std::int64_t pendingWidth = 0;
    int pendingCount = 0;
    const CGlyphAtts* atts = nullptr;
    int weight = 0;
    for (iterator it = m_line->begin(); it != m_line->end(); ++it) {
        const int width = it->GetAdvance();
        if (width == 0)
            continue;
        if (!IsMarking(*it)) {
            pendingWidth += width;
            if (IsJustifiableSpace(*it)) {
                // A tab restarts the counts but not used or pendingWidth: text before it no longer
                // stretches, yet still takes up room in the box. Tabs that act as spaces were
                // caught by the test above and do not restart the run.
                ++pendingCount;
            } else if (it->GetGlyph() == tab) {
                pendingCount = 0;
                spaceCount = 0;
                markingWidth = 0;
                letterUnits = 0;
                runStart = std::next(it);
            }
            continue;
        }
        if (it->GetAtts() != atts) {
            atts = it->GetAtts();
            weight = GetLetterWeight(*it);
        }
        markingWidth = SaturatedAdd(markingWidth, width);
        letterUnits = SaturatedAdd(letterUnits, weight);
        spaceCount += std::exchange(pendingCount, 0);
        used += width + std::exchange(pendingWidth, 0);
    }
    m_spaceCount = spaceCount;
    m_markingWidth = markingWidth;
    m_letterUnits = letterUnits;
    m_runStart = runStart;
    const CRect& box = m_line->GetFlowBox();
    m_extra = SaturateToInt(Width64(box) - m_line->GetAlignIndent() - used + m_line->GetOpticalRightOutdent());
}

int CLineJustifier::GetDistributableExtra() {
    // An overfull line hands out its negative extra whatever its alignment, even when it ends the
    // paragraph.
    if (m_extra < 0)
        return m_extra;
    const Align::Type align = m_line->GetAlignType();
    const CLinePart::iterator last = m_line->GetLastVisible();
    if (last != m_line->end() && (last->IsParagraphEnd() || last->GetBreakType() != Break::None) &&
        align != Align::ForceJustify)
        return 0;
    if (IsJustified())
        return m_extra;
    // A ragged line is stretched only until its gap equals the hyphenation zone. With an extra of
    // 50 and a zone of 20, 30 is handed out and 20 stays in m_extra for the alignment offset.
    if (Para(ParaFloat::RelHyphenationZone) > 0 && !m_line->empty()) {
        const int zone = m_line->GetBaseHyphenationZone(std::prev(m_line->end()));
        if (zone <= m_extra)
            return m_extra - zone;
    }
    return 0;
}

void CLineJustifier::Distribute() {
    if (!IsJustified() && m_line->GetParaAtts()->Get(ParaBool::DontStretchRaggedText))
        return;
    const int extra = GetDistributableExtra();
    if (extra == 0)
        return;
    const bool justified = IsJustified();
    // With fixed letter widths the spaces are the only outlet, so a justified line stretches them
    // without limits, while a ragged one stays within them.
    if (!CanStretchLetters(extra)) {
        SpreadOverSpaces(extra, !justified);
        return;
    }
    // Spaces go first, then letters, both within limits. If an extra of 20 puts 12 in the spaces
    // and 5 in the letters, the last 3 go past the limits on a justified line; a ragged line
    // leaves them in m_extra.
    int rest = SpreadOverLetters(SpreadOverSpaces(extra, true), true);
    if (rest != 0 && justified) {
        if (CanStretchSpaces(rest))
            SpreadOverSpaces(rest, false);
        else
            SpreadOverLetters(rest, false);
    }
}

// The floor of 1 keeps a limited space from shrinking to zero advance, where it would stop
// counting as a space.
int CLineJustifier::GetSpacingLimit(double factor, int width) const {
    const int limit = Quantise(width * factor, m_line->GetTargetPrecision());
    return limit < 2 ? 1 : limit;
}

// Each space takes the amount left over the spaces left, truncated toward zero, so a shrinking
// line takes less from its first spaces than from its last.
int CLineJustifier::SpreadOverSpaces(int amount, bool limited) {
    int n = m_spaceCount;
    if (n <= 0)
        return amount;
    // Stopping at n == 0 leaves the trailing spaces alone, since Measure did not count them.
    for (iterator it = m_runStart; it != m_line->end() && n > 0 && amount != 0; ++it) {
        if (IsNoSpace(*it) || !IsJustifiableSpace(*it))
            continue;
        const int width = it->GetAdvance();
        // Dividing by the spaces still left places the whole amount: 10 over three spaces gives 3,
        // 3 and 4. What a limit or the zero-width floor refuses one space passes on to the next
        // ones.
        int add = std::max(amount / n, -width);
        int wide = width + add;
        if (limited) {
            wide = std::min(wide, GetSpacingLimit(Para(ParaFloat::RelMaxSpace), width));
            wide = std::max(wide, GetSpacingLimit(Para(ParaFloat::RelMinSpace), width));
            add = wide - width;
        }
        m_extra -= add;
        amount -= add;
        --n;
        it->SetAdvance(wide);
    }
    return amount;
}

// The last letter keeps its width: letter spacing goes between letters.
int CLineJustifier::SpreadOverLetters(int amount, bool limited) {
    iterator last = m_line->end();
    for (iterator it = m_line->end(); it != m_runStart;) {
        --it;
        if (IsMarking(*it) && it->GetAdvance() > 0) {
            last = it;
            break;
        }
    }
    if (last == m_line->end())
        return amount;
    int units = m_letterUnits - GetLetterWeight(*last);
    if (units < 1)
        return amount;
    int placing = amount;
    // The limits apply to the letters' total width, not to single letters. With 100 units of
    // letters, an amount of 10 and a maximum of 105, 5 is placed and 5 is held back for the
    // caller.
    if (limited) {
        const int marking = m_markingWidth - last->GetAdvance();
        int total = std::min(SaturatedAdd(amount, marking), GetSpacingLimit(Para(ParaFloat::RelMaxLetterSpace), marking));
        total = std::max(total, GetSpacingLimit(Para(ParaFloat::RelMinLetterSpace), marking));
        placing = total - marking;
    }
    const int held = amount - placing;
    for (iterator it = m_runStart; it != last && units >= 1 && placing != 0; ++it) {
        if (!IsMarking(*it) || it->GetAdvance() == 0)
            continue;
        const int weight = GetLetterWeight(*it);
        // Shares follow the weight over the weight still left, so rounding does not pile up.
        // Placing 12 over weights 5, 5 and 10 gives 3, 3 and 6. No advance drops below zero.
        const int add = std::max(MulDiv(placing, weight, units), -it->GetAdvance());
        m_extra -= add;
        placing -= add;
        it->SetAdvance(it->GetAdvance() + add);
        units -= weight;
    }
    // Returns what the limits held back plus what the letters could not absorb.
    return held + placing;
}

bool CLineJustifier::CanStretchSpaces(int amount) const {
    if (m_spaceCount <= 0)
        return false;
    if (amount > 0)
        return Para(ParaFloat::RelOptSpace) < Para(ParaFloat::RelMaxSpace);
    return Para(ParaFloat::RelMinLetterSpace) < Para(ParaFloat::RelOptSpace);
}

bool CLineJustifier::CanStretchLetters(int amount) const {
    if (m_letterUnits <= 0)
        return false;
    if (amount > 0)
        return Para(ParaFloat::RelMaxLetterSpace) > 1.0;
    return Para(ParaFloat::RelMinLetterSpace) < 1.0;
}

void CLineJustifier::ApplyAlignmentOffset() {
    int offset = 0;
    switch (m_line->GetAlignType()) {
    case Align::Center:
        offset = m_extra / 2;
        break;
    case Align::Right:
        offset = m_extra;
        break;
    case Align::Left:
    case Align::Justify:
    case Align::ForceJustify:
        break;
    default:
        Verify(false, c_lineJustifierUnknownAlign);
        break;
    }
    // A negative offset, from an overfull centred or right-aligned line, would move the text left
    // of its start; with column wrapping it is cut to 0.
    if (m_line->GetColumnWrapping() != ColumnWrapping::None)
        offset = std::max(offset, 0);
    // Added to the present indent, because Measure already took that indent out of the room.
    m_line->SetAlignIndent(SaturatedAdd(m_line->GetAlignIndent(), offset));
}

} // namespace Vantri
