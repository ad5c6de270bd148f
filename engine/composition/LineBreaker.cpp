/*
 * Finds where a line part must end for its width and splits the rest into a following part.
 * BreakLine first lets PlaceGlyphs set the advances; ChooseBreak then looks for the overflowing
 * word, weighs break candidates in a fixed order of kinds, keeps the best in m_best and applies
 * it. A cursor pairs an iterator with a position, so changing an advance behind a cursor means
 * correcting its position too. The members describe the line at hand, so a breaker works on one
 * line at a time. Unbreak undoes earlier breaks by removing what they added and merging the parts
 * again.
 */
#include "composition/LineBreaker.h"

#include "attributes/GlyphAttsDelta.h"
#include "attributes/ListAtt.h"
#include "base/Limits.h"
#include "common/AssertFailed.h"
#include "composition/Hyphenator.h"
#include "composition/Reports.h"
#include "layout/Column.h"
#include "layout/Geometry.h"
#include "layout/Layout.h"
#include "model/Root.h"
#include "model/glyphs/GlyphFactory.h"
#include "model/glyphs/GlyphString.h"
#include "win/Arithmetic.h"
#include "win/Locale.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Vantri {

namespace {

constexpr double c_largestPosition = c_largestCoordinate;
// A fixed space counts as part of a word, so the search for the overflowing word walks through it
// instead of ending there.
constexpr DWORD c_wordMask = GlyphMask::WordPart | GlyphMask::FixedSpace;
constexpr WCHAR c_tab = 0x0009;
constexpr WCHAR c_hyphenMinus = 0x002D;
constexpr WCHAR c_softHyphen = 0x00AD;
constexpr WCHAR c_nonBreakingHyphen = 0x2011;
constexpr int c_germanPreReform = 0x1000001;

DWORD MaskOf(const CLayGlyphState& state) { return state.GetGlyphMask(); }
bool IsWord(const CLayGlyphState& state) { return (MaskOf(state) & c_wordMask) != 0; }
int WidthOf(const CGlyph* glyph, const CGlyphAtts* atts) { return glyph->GetABCWidth(atts); }
int AbcOf(const CLayGlyphState& state) { return state.GetABCWidth(); }
bool IsBreakGlyph(const CLayGlyphState& state) { return state.GetBreakType() != Break::None; }
bool EndsLine(const CLayGlyphState& state) { return state.IsParagraphEnd() || IsBreakGlyph(state); }
bool IsLowSurrogateUnit(WCHAR c) { return c >= 0xDC00 && c <= 0xDFFF; }

// round(x / precision) × precision, to nearest with halves to even.
double QuantiseDouble(double x, double precision) { return Platform::RoundHalfEven(x / precision) * precision; }

Kernel::CValuePtr<CGlyphAttsDelta> MakeBoolDelta(std::initializer_list<std::pair<GlyphBool::Type, bool>> values) {
    const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
    for (const auto& [type, value] : values)
        delta->Add(type, value);
    return Kernel::CValuePtr<CGlyphAttsDelta>(delta->GetImmutable());
}

// MulDiv(total, abc, sum) for a positive sum, rounded half away from zero as it rounds, and -1 where
// the quotient leaves int as there: the product of two ints fits 64 bits, so no wider division.
int ShareOf(int total, int abc, int sum) {
    // The last share of a run is the whole rest, and most products fit 32 bits: a 64-bit division
    // costs several times a 32-bit one, and sharing is mostly divisions.
    if (abc == sum)
        return total;
    const std::int64_t product = std::int64_t(total) * abc;
    // The common case in 32 bits. For total 5, own width 1 and sum 2 the quotient is 2 with
    // remainder 1; twice the remainder reaches the divisor, so the answer is 3.
    if (product >= 0 && product <= std::numeric_limits<std::uint32_t>::max() && sum > 0) {
        const auto small = std::uint32_t(product);
        const auto divisor = std::uint32_t(sum);
        std::uint32_t quotient = small / divisor;
        if (2 * std::uint64_t(small % divisor) >= divisor)
            ++quotient;
        return quotient > std::uint32_t(std::numeric_limits<int>::max()) ? -1 : int(quotient);
    }
    // The sum must not be 0 here; NextShare calls only with a positive one. Division truncates
    // toward zero and the remainder takes the product's sign, so the size of the remainder decides
    // and the step goes away from zero: -5 over 2 gives -2, then -3.
    std::int64_t quotient = product / sum;
    const std::int64_t remainder = product % sum;
    if (2 * (remainder < 0 ? -remainder : remainder) >= sum)
        quotient += product < 0 ? -1 : 1;
    constexpr std::int64_t most = std::numeric_limits<int>::max();
    constexpr std::int64_t least = std::numeric_limits<int>::min();
    return quotient > most || quotient < least ? -1 : int(quotient);
}

// The share of the original of own width `abc` in what the ones before it left of the width.
int NextShare(std::int64_t& total, std::int64_t& sum, int abc) {
    // Taking each share from the rest keeps rounding errors from adding up. A total of 100 over
    // three own widths of 1 gives 33, then 67 over 2 gives 34, and the last takes the remaining
    // 33. The -1 of a quotient that does not fit becomes 0 here.
    const int width = total > 0 && sum > 0 ? std::max(0, ShareOf(SaturateToInt(total), abc, SaturateToInt(sum))) : 0;
    total -= width;
    sum -= abc;
    return width;
}

// The substitute's width over the originals [first, last] in proportion to their own widths,
// each share taken from what the ones before it left. The first `kept` own widths are `widths`.
void ShareWidth(CLinePart::iterator first, CLinePart::iterator last, std::int64_t total, std::int64_t sum,
                const int* widths, std::size_t kept) {
    // NextShare uses up `total` and `sum`, which are copies, so the caller's run keeps its values.
    std::size_t i = 0;
    for (CLinePart::iterator q = first; q <= last; ++q, ++i)
        q->SetAdvance(NextShare(total, sum, i < kept ? widths[i] : AbcOf(*q)));
}

// Below this every sum of a position and a line's widths is a whole number a double holds exactly.
constexpr double c_exactPositions = 1099511627776.0; // 2^40

// The range test comes first because converting a double outside the range of the integer is
// undefined; it also turns away infinities and NaN.
bool IsWholePosition(double position) {
    return std::fabs(position) < c_exactPositions && double(std::int64_t(position)) == position;
}

} // namespace

constinit const CRuntimeClass CLineBreaker::s_runtimeClass =
    MakeRuntimeClass<CLineBreaker, CObject>("Vantri::CLineBreaker");

// The glyphs are fetched once, and the placing and breaking code then recognises tabs and hyphens
// by comparing addresses.
CLineBreaker::CLineBreaker() {
    CGlyphFactory* factory = CGlyphFactory::GetInstance();
    m_tabGlyph = factory->GetChar(c_tab);
    m_hyphenGlyph = factory->GetChar(c_hyphenMinus);
    m_softHyphenGlyph = factory->GetChar(c_softHyphen);
    m_nonBreakingHyphenGlyph = factory->GetChar(c_nonBreakingHyphen);
}

CLineBreaker::~CLineBreaker() = default;

// A clone starts afresh: the constructor fetches the glyphs again, and the deltas and kept shares
// are made as they are needed.
ILineBreaker* CLineBreaker::Clone() const { return new CLineBreaker(); }

// ---- glyph tests ------------------------------------------------------------------------------------

// Asked of every glyph a line places: inline within the breaker.
inline bool CLineBreaker::IsShown(const CLayGlyphState& state) const {
    const CLayout* layout = RulesLayout();
    return layout == nullptr || !layout->IsHidden(&state);
}

// A replaced original does not end a word, whatever its own kind, since another glyph is shown in
// its place.
bool CLineBreaker::IsShownNonWord(const CLayGlyphState& state) const {
    return IsShown(state) && !IsWord(state) && !state.Get(GlyphBool::IsLaySubstituted);
}

// Without a layout this falls back on the state's own hidden flag, whereas IsShown then takes each
// state as shown.
bool CLineBreaker::IsHiddenText(const CLayGlyphState& state) const {
    const CLayout* layout = RulesLayout();
    return layout != nullptr ? layout->IsHiddenText(&state) : state.Get(GlyphBool::IsHidden);
}

bool CLineBreaker::IsUnshownSoftHyphen(const CLayGlyphState& state) const {
    const CLayout* layout = RulesLayout();
    return state.IsSoftHyphen() && (layout == nullptr || layout->IsHiddenHyphen(&state));
}

bool CLineBreaker::IsDropCapLine() const {
    return m_line->GetParaAtts()->Get(ParaInt::DropCapType) != 0 && m_line->IsFormattingParagraphStart() &&
           m_line->IsParagraphFormattable();
}

// At the line's end there is no state to look at, so that test must come first.
bool CLineBreaker::IsLowSurrogate(const CCursor& cursor) const {
    return !IsAtLineEnd(cursor) && IsLowSurrogateUnit(cursor->GetGlyph()->GetUnicode());
}

// Quantising divides by this value, so a zero, negative, infinite or NaN precision is replaced by
// 1.
double CLineBreaker::Precision() const {
    const double precision = m_line->GetTargetPrecision();
    return precision > 0.0 && std::isfinite(precision) ? precision : 1.0;
}

bool CLineBreaker::HasLetterSpacing() const {
    return m_markingTotal > 0 &&
           (Para().Get(ParaFloat::RelMaxLetterSpace) != 1.0 || Para().Get(ParaFloat::RelMinLetterSpace) != 1.0);
}

// Counts shown states only and stops once the minimum is reached. A minimum of 0 turns the test
// off. Both automatic hyphenation and the fallback that breaks inside a word ask this.
bool CLineBreaker::IsWordTooShort() const {
    const int minimum = Para().Get(ParaInt::MinAutoHyphenWordLength);
    if (minimum == 0)
        return false;
    int shown = 0;
    for (auto it = m_wordStart.Get(); it != m_wordEnd.Get() && shown < minimum; ++it)
        shown += IsShown(*it) ? 1 : 0;
    return shown < minimum;
}

bool CLineBreaker::IsDecimalSeparator(const CLayGlyphState& state) {
    if (!m_tabPending || m_tabStop.GetType() != Tab::Decimal)
        return false;
    // The separator is looked up again only when the language changes, so text in one language
    // costs one lookup.
    const int language = state.GetAtts()->Get(GlyphInt::LanguageCode);
    if (language != m_decimalLanguage) {
        m_decimalLanguage = language;
        m_decimalSeparator = nullptr;
        // Text of no language has no decimal separator, whatever was looked up before it.
        if (language != 0) {
            WCHAR separator = u'.';
            // Room for one character and the terminating null. The call answers 2 for such a
            // separator; a longer one does not fit, the call fails and the full stop stays.
            WCHAR buffer[2] = {};
            if (language == c_germanPreReform)
                separator = u',';
            else if (Platform::GetLocaleInfoW(LCID(language), Platform::LOCALE_SDECIMAL, buffer, 2) == 2)
                separator = buffer[0];
            m_decimalSeparator = CGlyphFactory::GetInstance()->GetChar(separator);
        }
    }
    return m_decimalSeparator != nullptr && state.GetGlyph() == m_decimalSeparator.get();
}

// ---- the line -----------------------------------------------------------------------------------------

bool CLineBreaker::BreakLine(CLinePart* line, bool force) {
    // Set first, because Precision and the placing steps below read the line through this member.
    m_line = line;
    m_force = force;
    m_lineStart = CCursor(line->begin(), line->GetAlignIndent());
    m_precision = Precision();
    m_optSpace = Para().Get(ParaFloat::RelOptSpace);
    // The kept natural width depends on the optimal space and precision read just above, so it
    // cannot outlive the line.
    m_spaceGlyph = nullptr;
    m_spaceAtts = nullptr;
    PlaceGlyphs();
    // On false the advances have been set but the part is still whole and not marked as broken.
    if (!ChooseBreak())
        return false;
    // Comes after ApplyBreak, which leaves a split line marked as positioned.
    line->SetComposed(CLinePart::Broken);
    return true;
}

// The first tab of a list paragraph closes its number and is measured by PlaceListNumberTab. The
// flag stays set until that tab comes or placing ends.
void CLineBreaker::BeginLine() {
    m_listOffset = 0;
    const CListAtt* list = Para().GetListAtt(Para().Get(ParaInt::IndentLevel));
    m_listNumberTabPending = list != nullptr && list->GetType() != 0 && m_line->IsFormattingParagraphStart();
}

// The line starts further left by the outdent and gains as much width: with width 500 and outdent
// 3 the indent becomes -3 and the width 503. The comparison caps the result at the largest
// position, which also covers an unbounded width.
void CLineBreaker::ApplyOpticalLeftOutdent() {
    const int outdent = m_line->GetOpticalLeftOutdent();
    m_line->SetAlignIndent(-outdent);
    if (c_largestPosition - outdent > m_width)
        m_width += outdent;
    else
        m_width = c_largestPosition;
}

void CLineBreaker::PlaceGlyphs() {
    const bool dropCapLine = IsDropCapLine();
    // Without column wrapping there is no width to overflow, so the line runs on to a break glyph,
    // a paragraph end or the largest position.
    m_width = m_line->GetColumnWrapping() == ColumnWrapping::Wrap ? double(Width64(m_line->GetFlowBox())) : c_unbounded;
    // Candidates are compared after the same rounding. With precision 2 a width of 7 gives 3.5,
    // rounds to 4 and becomes 8, while 5 gives 2.5, rounds to 2 and becomes 4.
    if (m_width < c_unbounded)
        m_width = QuantiseDouble(m_width, m_precision);
    m_spaceTotal = 0;
    m_markingTotal = 0;
    m_tabPending = false;
    m_tabStop = CTabStop();
    BeginLine();
    ApplyOpticalLeftOutdent();

    CCursor c = m_lineStart;
    bool prevWord = false;
    m_sharedRun.open = false;
    // The entries are found by the addresses of a glyph and a set, which may belong to other
    // objects by the next line. The kept shares need no such clearing, as they are found by value.
    m_keptWidths = {};
    while (!IsAtLineEnd(c)) {
        CLayGlyphState& state = *c.Get();
        // A hidden state takes no room. It leaves prevWord alone, so hidden text in the middle of
        // a word does not make the rest look like a new word.
        if (!IsShown(state)) {
            EndSharedRun();
            SetGlyphWidth(state, 0);
            ++c;
            continue;
        }
        // The glyph that ends the line belongs to it, so the placed end lies behind it.
        if (EndsLine(state)) {
            ++c;
            break;
        }
        bool continuesRun = false;
        // A run that stops here has to write its shares before anything reads the advances,
        // because the originals that joined it stand at 0 until then.
        if (m_sharedRun.open) {
            continuesRun = ContinuesSharedRun(c);
            if (!continuesRun)
                EndSharedRun();
        }
        const bool isWord = IsWord(state);
        // Only the start of a word is tested, so the overflowing word is placed whole and its end
        // is known. With width 100, a word from 90 to 130 is still placed, and one that starts at
        // 135 after a space stops the loop.
        if (!prevWord && isWord && c.GetPosition() > m_width)
            break;
        // The line with the drop cap holds nothing else, so the first state outside it ends the
        // placing.
        if (dropCapLine && !state.Get(GlyphBool::IsLayDropCap))
            break;
        if (!state.Get(GlyphBool::IsLaySubstituted))
            AddByKind(c);
        else if (!PlaceCommonOriginal(c, continuesRun))
            AddSubstitutedGlyph(c);
        prevWord = isWord;
        ++c;
    }
    EndSharedRun();
    // Steps back until the placed end lies below the largest position, or to the line start if
    // nothing does.
    while (c.GetPosition() >= c_largestPosition && !(c == m_lineStart))
        --c;
    m_placedEnd = c;
    // The text after the last tab ends here, so a number or tab still waiting for its text is
    // settled now. The placed end is passed by reference, as its position moves with the width
    // given.
    if (m_listNumberTabPending)
        PlaceListNumberTab(m_placedEnd);
    else if (m_tabPending)
        FinishPendingTab(m_placedEnd);
}

// The order of the tests matters: a tab shown as a space must be caught before the tab glyph is
// recognised, except in a list label, and a separator is special only while a decimal tab waits
// for it.
inline void CLineBreaker::AddByKind(CCursor& cursor) {
    const CLayGlyphState& state = *cursor.Get();
    const DWORD mask = MaskOf(state);
    if ((mask & GlyphMask::Stretchable) != 0)
        AddSpace(cursor);
    else if ((mask & GlyphMask::Tab) != 0 && state.Get(GlyphBool::IsTabsAsSpaces) && !state.Get(GlyphBool::IsLayList))
        AddSpace(cursor);
    else if (m_tabPending && IsDecimalSeparator(state))
        AddDecimalSeparator(cursor);
    else if (state.GetGlyph() == m_tabGlyph.get())
        AddTab(cursor);
    else
        AddGlyph(cursor);
}

// Kerning or a tab stop already passed can make a width negative; it is cut to 0, and the callers
// read the stored advance back so that their totals agree with it.
void CLineBreaker::SetGlyphWidth(CLayGlyphState& state, int width) { state.SetAdvance(std::max(width, 0)); }

// ---- widths by kind -------------------------------------------------------------------------------------

void CLineBreaker::AddGlyph(CCursor& cursor) {
    CLayGlyphState& state = *cursor.Get();
    // Added in 64 bits first, so that an extreme width and kern cannot overflow before the result
    // is cut to the range of int.
    const int width = SaturateToInt(std::int64_t(KeptWidthOf(state)) + state.GetGlyph()->GetKern(m_line, cursor.Get()));
    SetGlyphWidth(state, width);
    // Gathers the width that letter spacing may stretch or shrink, for the limits of a justified
    // line.
    if (state.Get(GlyphMask::WordPart))
        m_markingTotal += state.GetAdvance();
}

void CLineBreaker::AddSpace(CCursor& cursor) {
    CLayGlyphState& state = *cursor.Get();
    // Spaces repeat the same glyph and set, so the scaled width is kept for the last pair. An own
    // width of 10 with an optimal space of 0.8 gives 8 at precision 1. The kern depends on the
    // place in the line and is added anew each time.
    if (state.GetGlyph() != m_spaceGlyph || state.GetAtts() != m_spaceAtts) {
        m_spaceGlyph = state.GetGlyph();
        m_spaceAtts = state.GetAtts();
        m_spaceNatural = Quantise(AbcOf(state) * m_optSpace, m_precision);
    }
    const int natural = m_spaceNatural;
    SetGlyphWidth(state, SaturateToInt(std::int64_t(natural) + state.GetGlyph()->GetKern(m_line, cursor.Get())));
    m_spaceTotal += state.GetAdvance();
}

void CLineBreaker::AddDecimalSeparator(CCursor& cursor) {
    // The tab is settled before the separator is placed, so the left edge of the separator falls
    // on the stop and the digits after it run on from there.
    if (m_tabPending && m_tabStop.GetType() == Tab::Decimal)
        FinishPendingTab(cursor);
    AddGlyph(cursor);
}

void CLineBreaker::AddTab(CCursor& cursor) {
    if (m_listNumberTabPending) {
        PlaceListNumberTab(cursor);
        return;
    }
    // The text of the earlier tab ends where this one begins. Settling it moves the cursor, so the
    // new tab's cursor may be taken only afterwards.
    if (m_tabPending)
        FinishPendingTab(cursor);
    m_tabCursor = cursor;
    // Where the tab is seen on the line: positions carry the list number's move already.
    const double x = m_line->GetFlowBox().left + double(m_line->GetAlignIndent()) +
                     (cursor.GetPosition() - m_lineStart.GetPosition());
    m_tabStop = m_line->GetTabStop(RoundHalfEvenToInt(x));
    StartTab();
}

// The distance from the tab cursor's line position to the stop, before the text after the tab.
void CLineBreaker::StartTab() {
    // The totals count afresh from each tab, so the limits of a justified line rest on the spaces
    // and letters behind the last one.
    m_spaceTotal = 0;
    m_markingTotal = 0;
    CLayGlyphState& tab = *m_tabCursor.Get();
    Tab::Type type = m_tabStop.GetType();
    if (type < Tab::Left || type > Tab::Bar) {
        Verify(false, c_lineBreakerBadTabType);
        type = Tab::Left;
    }
    switch (type) {
    case Tab::Left:
        // A left stop needs no knowledge of the text that follows. With no indents, a stop at 300
        // and the tab at 120 give 180; a stop already passed gives 0.
        SetGlyphWidth(tab, RoundHalfEvenToInt(double(m_tabStop.GetPosition()) - m_line->GetAlignIndent() -
                                              GetLineIndent() + m_listOffset - m_tabCursor.GetPosition()));
        break;
    case Tab::Center:
    case Tab::Right:
    case Tab::Decimal:
        // These stops depend on the text after the tab, so the tab has no width until
        // FinishPendingTab knows where that text ends.
        SetGlyphWidth(tab, 0);
        m_tabPending = true;
        break;
    case Tab::Bar:
        // A bar stop takes no room and leaves nothing pending.
        SetGlyphWidth(tab, 0);
        break;
    }
}

// With no indents, take a stop at 300, a tab at 100 and text that ends at 160. A right stop gives
// a gap of 140, so the text ends at 300. A centre stop adds half of the text's 60, giving 170, and
// the text runs from 270 to 330.
void CLineBreaker::FinishPendingTab(CCursor& cursor) {
    double gap = double(m_tabStop.GetPosition()) - m_line->GetAlignIndent() - GetLineIndent() + m_listOffset -
                 cursor.GetPosition();
    if (m_tabStop.GetType() == Tab::Center)
        gap += (cursor.GetPosition() - m_tabCursor.GetPosition()) * 0.5;
    // Text too long for its stop leaves the tab without width rather than moving back over what
    // stands before it.
    gap = std::max(gap, 0.0);
    CLayGlyphState& tab = *m_tabCursor.Get();
    const int old = tab.GetAdvance();
    SetGlyphWidth(tab, RoundHalfEvenToInt(gap));
    // The cursor has passed the tab, so its position must grow by the width the tab gained.
    // Everything placed from here on builds on it.
    if (m_tabCursor.Get() < cursor.Get())
        cursor.AddToPosition(tab.GetAdvance() - old);
    m_tabPending = false;
}

void CLineBreaker::PlaceListNumberTab(CCursor& cursor) {
    const CListAtt* list = Para().GetListAtt(Para().Get(ParaInt::IndentLevel));
    // The cursor stands behind the number, and its position is taken as the number's width.
    const int numberWidth = RoundHalfEvenToInt(cursor.GetPosition());
    std::int64_t x = std::int64_t(Para().Get(ParaInt::FirstIndent)) + Para().Get(ParaInt::LeftIndent);
    switch (list != nullptr ? list->GetAlign() : Align::Left) {
    case Align::Left:
        break;
    case Align::Center:
        x -= numberWidth / 2;
        break;
    case Align::Right:
        x -= numberWidth;
        break;
    default:
        Verify(false, c_lineBreakerBadNumberAlign);
        break;
    }
    // The number is never moved to the left of the line's own indent.
    x = std::max<std::int64_t>(x - GetLineIndent(), 0);
    const int offset = SaturateToInt(x);
    // The align indent and the cursor positions both carry the move from here on. In the tab
    // distances this value cancels the one in the align indent, so the move is subtracted only
    // once.
    m_listOffset = offset;
    m_line->SetAlignIndent(SaturatedAdd(m_line->GetAlignIndent(), offset));
    // The line start and the cursor move together, so the distance between them, which AddTab
    // uses, does not change.
    m_lineStart.AddToPosition(offset);
    cursor.AddToPosition(offset);
    const std::int64_t numberEnd = std::int64_t(GetLineIndent()) + offset + numberWidth;
    // The tab reaches to the gap or to the stop, whichever is further. With left indent 500, first
    // indent -100, line indent 0 and a right-aligned number 60 wide, the number starts at 340 and
    // ends at 400. A gap of 20 reaches 420, a tab stop position of 0 reaches 500, so the tab is
    // 100 wide.
    const std::int64_t gapEnd = numberEnd + (list != nullptr ? list->GetNumberGap() : 0);
    const std::int64_t stopEnd =
        std::int64_t(list != nullptr ? list->GetTabStopPosition() : 0) + Para().Get(ParaInt::LeftIndent);
    // At the placed end of a line that ends before its number's tab no state takes the gap.
    if (!IsAtLineEnd(cursor))
        SetGlyphWidth(*cursor.Get(), SaturateToInt(std::max(gapEnd, stopEnd) - numberEnd));
    m_listNumberTabPending = false;
}

// A run an OpenType substitution replaced keeps the width of the glyph that replaced it: the
// substitution glyph's width goes to the originals in proportion to their own widths. Each
// original shares it anew over the run so far, so that placing that stops inside the run has
// filled the width. Sharing it again at every original costs the square of the run's length, so
// a run whose result is known goes on without it (ExtendSharedRun) and is shared once at its end.
void CLineBreaker::AddSubstitutedGlyph(CCursor& cursor) {
    CLayGlyphState& current = *cursor.Get();
    // Cleared first, because the totals below add the advance of this original and would otherwise
    // count a width left from earlier placing.
    SetGlyphWidth(current, 0);
    if (current.Get(GlyphBool::IsLayoutOnly))
        return;
    if (m_sharedRun.open && ExtendSharedRun(cursor))
        return;
    // The run has to write its shares before the walk below adds up the advances of its originals.
    EndSharedRun();
    if (OpenSharedRunBehindSubstitute(cursor))
        return;
    // Walks back to the first original of the unbroken row that ends at the cursor.
    iterator s = cursor.Get();
    while (s != m_lineStart.Get() && std::prev(s)->Get(GlyphBool::IsLaySubstituted) &&
           !std::prev(s)->Get(GlyphBool::IsLayoutOnly))
        --s;
    // The row reaches the line start with no substitute before it, so there is no width to share
    // and this original stays at 0.
    if (s == m_lineStart.Get())
        return;
    // A substitute may itself have been replaced by a later substitution. The walk passes such
    // ones to reach the glyph that is really shown and holds the width.
    iterator p = std::prev(s);
    while (p != m_lineStart.Get() && p->Get(GlyphBool::IsLaySubstituted) && p->Get(GlyphBool::IsLaySubstitution))
        --p;
    if (!p->Get(GlyphBool::IsLaySubstitution))
        return;
    // The substitute's width may already lie on the originals from an earlier sharing, so the
    // total takes in both.
    std::int64_t total = p->GetAdvance();
    std::int64_t sum = 0;
    bool allPositive = true;
    CSharedRun& run = m_sharedRun;
    run.count = 0;
    for (iterator q = s; q <= cursor.Get(); ++q) {
        const int abc = AbcOf(*q);
        if (run.count < CSharedRun::c_keptWidths)
            run.widths[run.count] = abc;
        ++run.count;
        total += q->GetAdvance();
        sum += abc;
        allPositive = allPositive && abc > 0;
    }
    // With no own widths there is nothing to share in proportion to; the substitute keeps what it
    // has.
    if (sum == 0)
        return;
    if (total == 0) {
        Verify(false, c_lineBreakerNoSubstitutedWidth);
        return;
    }
    // Goes back to the position of the substitute with the old advances and forward again with the
    // new ones, because sharing moves width from in front of the cursor's state to that state
    // itself.
    double start = cursor.GetPosition();
    for (iterator q = p; q != cursor.Get(); ++q)
        start -= q->GetAdvance();
    p->SetAdvance(0);
    // With a substitute 90 wide over own widths 60 and 40, the first original gets 90 times 60
    // over 100, which is 54, and the second the remaining 36.
    ShareWidth(s, cursor.Get(), total, sum, run.widths.data(), std::min(run.count, CSharedRun::c_keptWidths));
    for (iterator q = p; q != cursor.Get(); ++q)
        start += q->GetAdvance();
    cursor.SetPosition(start);
    // Shares of a width that fits an int over positive widths add up to it, the last taking the
    // rest; on whole positions the next original then finds the same total and position.
    constexpr std::int64_t most = std::numeric_limits<int>::max();
    if (allPositive && total > 0 && total <= most && sum <= most && IsWholePosition(start))
        OpenSharedRun(s, cursor.Get(), total, sum);
}

// Nearly every original joins the open run before it or opens one right behind its
// substitute: AddSubstitutedGlyph's answer without the call and the checks the line has made.
// The line has ended any run the original does not continue. False, with only the original's
// width cleared, where AddSubstitutedGlyph must answer.
inline bool CLineBreaker::PlaceCommonOriginal(CCursor& cursor, bool continuesRun) {
    CLayGlyphState& state = *cursor.Get();
    if (continuesRun)
        return JoinSharedRun(state);
    if (state.Get(GlyphBool::IsLayoutOnly))
        return false;
    // Cleared before the call, which adds this advance to the substitute's width.
    state.SetAdvance(0);
    return OpenSharedRunBehindSubstitute(cursor);
}

// The first original right behind its substitute, as nearly every run starts: the opening of
// AddSubstitutedGlyph over one original, without its walks and loops. False, with nothing
// changed, for any other original.
inline bool CLineBreaker::OpenSharedRunBehindSubstitute(CCursor& cursor) {
    const iterator at = cursor.Get();
    if (at == m_lineStart.Get())
        return false;
    // A substitute that was itself replaced is not the glyph shown, so that case is left to the
    // full walk.
    CLayGlyphState& substitute = *std::prev(at);
    if (substitute.Get(GlyphBool::IsLaySubstituted) || !substitute.Get(GlyphBool::IsLaySubstitution))
        return false;
    CLayGlyphState& current = *at;
    const int abc = AbcOf(current);
    CSharedRun& run = m_sharedRun;
    run.count = 1;
    run.widths[0] = abc;
    const std::int64_t total = std::int64_t(substitute.GetAdvance()) + current.GetAdvance();
    // An original without own width takes nothing and the substitute keeps its width. The answer
    // is still true, because the full walk would find a sum of 0 and stop as well.
    if (abc == 0)
        return true;
    if (total == 0) {
        Verify(false, c_lineBreakerNoSubstitutedWidth);
        return true;
    }
    // The width passes from the substitute to the original, so the cursor steps back by it. With a
    // substitute 90 wide and the cursor at 290, the original starts at 200, takes 90 and ends at
    // 290 again.
    const double start = cursor.GetPosition() - substitute.GetAdvance();
    substitute.SetAdvance(0);
    // A lone original's share is the whole rest, as the last share of a run is.
    const bool positive = abc > 0 && total > 0;
    current.SetAdvance(positive ? SaturateToInt(total) : 0);
    cursor.SetPosition(start);
    if (positive && total <= std::numeric_limits<int>::max() && IsWholePosition(start))
        OpenSharedRun(at, at, total, abc);
    return true;
}

void CLineBreaker::OpenSharedRun(iterator first, iterator last, std::int64_t total, std::int64_t sum) {
    CSharedRun& run = m_sharedRun;
    run.first = first;
    run.last = last;
    run.total = total;
    run.sum = sum;
    run.open = true;
}

int CLineBreaker::KeptWidthOf(const CLayGlyphState& state) {
    if (!state.IsInert())
        return AbcOf(state);
    for (const CKeptWidth& kept : m_keptWidths) {
        if (kept.glyph == state.GetGlyph() && kept.atts == state.GetAtts())
            return kept.width;
    }
    // The index flips between 0 and 1, so a new pair of glyph and set replaces the older of the
    // two entries.
    CKeptWidth& slot = m_keptWidths[m_nextKept];
    m_nextKept ^= 1;
    slot = CKeptWidth{state.GetGlyph(), state.GetAtts(), AbcOf(state)};
    return slot.width;
}

// The shown state right behind the open run, replaced and not a substitute itself, goes on it.
inline bool CLineBreaker::ContinuesSharedRun(const CCursor& cursor) const {
    const CLayGlyphState& state = *cursor.Get();
    return cursor.Get() == std::next(m_sharedRun.last) && state.Get(GlyphBool::IsLaySubstituted) &&
           !state.Get(GlyphBool::IsLayoutOnly);
}

// Where sharing afresh would find the run's total and give the same position, the original only
// joins the run: its width stays 0, as the last share of a run leaves the position where the
// substitute's width ends. False for an original of no or negative width.
bool CLineBreaker::ExtendSharedRun(const CCursor& cursor) {
    return cursor.Get() == std::next(m_sharedRun.last) && JoinSharedRun(*cursor.Get());
}

// ExtendSharedRun for the state right behind the open run, which is replaced and not layout-only.
inline bool CLineBreaker::JoinSharedRun(CLayGlyphState& state) {
    const int abc = AbcOf(state);
    // The sum has to stay within int, as NextShare would cut a larger one and the shares would no
    // longer add up to the total.
    if (abc <= 0 || m_sharedRun.sum + abc > std::numeric_limits<int>::max())
        return false;
    state.SetAdvance(0);
    ++m_sharedRun.last;
    m_sharedRun.sum += abc;
    // Own widths beyond the room are not kept, but the count goes on, which tells EndSharedRun to
    // measure the rest again.
    if (m_sharedRun.count < CSharedRun::c_keptWidths)
        m_sharedRun.widths[m_sharedRun.count] = abc;
    ++m_sharedRun.count;
    return true;
}

void CLineBreaker::EndSharedRun() {
    CSharedRun& run = m_sharedRun;
    if (!run.open)
        return;
    // Only the division among the originals changes from here, not their total, so cursors behind
    // the run keep their positions.
    run.open = false;
    if (run.count > CSharedRun::c_keptWidths) {
        ShareWidth(run.first, run.last, run.total, run.sum, run.widths.data(), CSharedRun::c_keptWidths);
        return;
    }
    const int* shares = KeptSharesOf(run);
    for (std::size_t i = 0; i < run.count; ++i)
        run.first[std::ptrdiff_t(i)].SetAdvance(shares[i]);
}

// The shares depend on the total and the own widths alone. The runs of a line are mostly the
// kept ones again, so the lookup is inline and the sharing that fills a slot out of line.
inline const int* CLineBreaker::KeptSharesOf(const CSharedRun& run) {
    // A few widths: compared in place, where a library comparison would be a call.
    const auto sameWidths = [&run](const CKeptShares& kept) {
        for (std::size_t i = 0; i < run.count; ++i) {
            if (kept.widths[i] != run.widths[i])
                return false;
        }
        return true;
    };
    for (const CKeptShares& kept : m_keptShares) {
        if (kept.total == run.total && kept.sum == run.sum && kept.count == run.count && sameWidths(kept))
            return kept.shares.data();
    }
    return KeepShares(run);
}

// The run may hold no more originals than a slot has room for, which EndSharedRun checks before it
// asks. The pointer answered is good only until the slot is filled again, so the caller uses it at
// once.
const int* CLineBreaker::KeepShares(const CSharedRun& run) {
    CKeptShares& slot = m_keptShares[m_nextShares];
    m_nextShares ^= 1;
    slot.total = run.total;
    slot.sum = run.sum;
    slot.count = run.count;
    std::int64_t total = run.total;
    std::int64_t sum = run.sum;
    for (std::size_t i = 0; i < run.count; ++i) {
        slot.widths[i] = run.widths[i];
        slot.shares[i] = NextShare(total, sum, run.widths[i]);
    }
    return slot.shares.data();
}

// ---- choosing a break -------------------------------------------------------------------------------------

bool CLineBreaker::ChooseBreak() {
    CollectBreaks();
    // The best candidate starts out as too long, so a line for which no ordinary break fits goes
    // on to the fallbacks.
    if (!m_best.tooLong) {
        ApplyBreak();
        return true;
    }
    // The fallbacks run from mild to severe, and the first that succeeds ends the search.
    if (TryBreakAtPlacedEnd() || TryBreakInsideWord() || TryBreakAnywhere()) {
        ApplyBreak();
        return true;
    }
    return false;
}

// The limits need the word found before them, and the candidates need the limits. The chain stops
// at the first true answer, so an early kind keeps later ones from being tried; automatic
// hyphenation comes last.
void CLineBreaker::CollectBreaks() {
    ResetBestBreak();
    FindOverflowWord();
    ComputeLimits();
    if (TryDropCapBreak() || TryWordBreaks() || IsHyphenLimitReached() || TryOptionalHyphens() ||
        TryHardHyphenBreaks() || TryPlaceholderBreaks())
        return;
    TryAutoHyphenation();
}

// Marked as both too short and too long, so a candidate better in either respect replaces it.
// TryBreakAnywhere reads the cost to learn whether any candidate was accepted.
void CLineBreaker::ResetBestBreak() { m_best = CCandidate{CCursor(m_line->end(), 0), c_noBreakCost, true, true, false}; }

// Steps back to a position within the width, then to the start of the word there, then forward to
// its end. With width 100 and a word from 70 to 130, the start is 70 and the end 130. Where a
// shown non-word stands on both sides of the place, or the line ends behind one, the two cursors
// coincide and the word is empty.
void CLineBreaker::FindOverflowWord() {
    CCursor c = m_placedEnd;
    while (c.GetPosition() > m_width && !(c == m_lineStart))
        --c;
    while (!(c == m_lineStart) && !IsShownNonWord(*std::prev(c.Get())))
        --c;
    m_wordStart = c;
    while (!(c == m_placedEnd) && !IsShownNonWord(*c.Get()))
        ++c;
    m_wordEnd = c;
}

// A justified line without spaces or adjustable letters cannot be stretched, so it is judged like
// a ragged one.
void CLineBreaker::ComputeLimits() {
    const Align::Type align = m_line->GetAlignType();
    if ((align == Align::Justify || align == Align::ForceJustify) && (m_spaceTotal != 0 || HasLetterSpacing()))
        ComputeJustifiedLimits();
    else
        ComputeRaggedLimits();
}

// The limits say which natural widths can still be brought to the line's width. With width 1000,
// spaces of 200, relative space from 0.8 to 1.5 with optimum 1, and no letter spacing, stretching
// covers 100 and shrinking 40. Natural widths from 900 to 1040 therefore fit.
void CLineBreaker::ComputeJustifiedLimits() {
    const double opt = Para().Get(ParaFloat::RelOptSpace);
    const double letters = (Para().Get(ParaFloat::RelMinLetterSpace) - 1) * m_markingTotal;
    m_low = m_width - (Para().Get(ParaFloat::RelMaxSpace) - opt) * m_spaceTotal -
            (Para().Get(ParaFloat::RelMaxLetterSpace) - 1) * m_markingTotal;
    m_high = m_width - (Para().Get(ParaFloat::RelMinSpace) - opt) * m_spaceTotal - letters;
    // The last line has its own smallest space, so it may be allowed to shrink more or less than
    // the others.
    m_lastLineHigh = m_width - (Para().Get(ParaFloat::RelMinSpaceLastLine) - opt) * m_spaceTotal - letters;
}

void CLineBreaker::ComputeRaggedLimits() {
    double zone = 0;
    if (!m_line->empty()) {
        // The zone is read at a state, and at the line's end there is none, so the one before is
        // taken. The test for an empty line makes that step back possible.
        const iterator at = IsAtLineEnd(m_wordStart) ? std::prev(m_wordStart.Get()) : m_wordStart.Get();
        zone = m_line->GetBaseHyphenationZone(at);
    }
    // A line that ends before the zone counts as too short, which sends the search on to
    // hyphenation. With width 1000 and zone 100, a word break at 880 is too short and one at 920
    // is accepted.
    m_low = m_width - zone;
    m_high = m_width;
    m_lastLineHigh = m_width;
}

CLineBreaker::CCursor CLineBreaker::Before(const CCursor& cursor) const {
    CCursor before = cursor;
    --before;
    return before;
}

CLineBreaker::CCursor CLineBreaker::After(const CCursor& cursor) const {
    CCursor after = cursor;
    ++after;
    return after;
}

int CLineBreaker::GetHyphenWidth(const CGlyphAtts* atts) const { return WidthOf(m_hyphenGlyph.get(), atts); }

double CLineBreaker::GetTrailingOutdent(bool hyphenated, const CCursor& cursor) const {
    if (cursor.Get() == m_line->begin())
        return 0;
    // An added hyphen will be the last glyph, so its outdent counts, measured in the set of the
    // glyph before the break as its width is.
    if (hyphenated) {
        const CGlyphAtts* atts = std::prev(cursor.Get())->GetAtts();
        return m_hyphenGlyph->GetOpticalOutdent(atts, 0);
    }
    // Looks back for the last glyph that leaves a visible mark. Spaces, hidden text and replaced
    // originals are passed, so that a substitute counts instead of the characters it stands for.
    for (iterator it = cursor.Get(); it != m_lineStart.Get();) {
        --it;
        const CLayGlyphState& state = *it;
        if (state.Get(GlyphMask::Marking) && !IsHiddenText(state) && !IsUnshownSoftHyphen(state) &&
            !state.Get(GlyphBool::IsLaySubstituted))
            return state.GetGlyph()->GetOpticalOutdent(state.GetAtts(), 0);
    }
    return 0;
}

// With width 1000, limits 900 and 1040 and no outdent, a break at 980 that needs a hyphen 30 wide
// has a natural width of 1010. It is neither too short nor too long, and its cost is 10, the
// distance from the full width.
CLineBreaker::CCandidate CLineBreaker::MakeCandidate(bool hyphenated, const CCursor& cursor) const {
    double natural = cursor.GetPosition();
    if (hyphenated && cursor.Get() != m_line->begin())
        natural += GetHyphenWidth(std::prev(cursor.Get())->GetAtts());
    // A break in front of a paragraph end or break glyph also makes a last line, not only one at
    // the end of the part.
    const bool lastLine = IsAtLineEnd(cursor) || EndsLine(*cursor.Get());
    const double high = lastLine ? m_lastLineHigh : m_high;
    const double outdent = GetTrailingOutdent(hyphenated, cursor);
    const double quantised = QuantiseDouble(natural, Precision());
    CCandidate candidate;
    candidate.cursor = cursor;
    candidate.tooShort = quantised < m_low + outdent;
    candidate.tooLong = quantised > high + outdent;
    candidate.cost = std::fabs(m_width + outdent - quantised);
    candidate.hyphenated = hyphenated;
    return candidate;
}

// A line never ends at its own start, nor between the two units of a surrogate pair.
void CLineBreaker::ConsiderCandidate(const CCandidate& candidate) {
    if (candidate.cursor == m_lineStart || IsLowSurrogate(candidate.cursor))
        return;
    // Not being too long counts first, then not being too short, and only between equals does the
    // cost decide. At equal cost the later candidate wins, so the order in which the strategies
    // offer breaks matters.
    bool better = false;
    if (candidate.tooLong != m_best.tooLong)
        better = m_best.tooLong;
    else if (candidate.tooShort != m_best.tooShort)
        better = m_best.tooShort;
    else
        better = candidate.cost <= m_best.cost;
    if (better)
        m_best = candidate;
}

void CLineBreaker::TryBreak(const CCursor& cursor) { ConsiderCandidate(MakeCandidate(false, cursor)); }

// No hyphen is added at the edges of the word, after a glyph that itself allows a break behind it,
// or after a placeholder. The test for the line start also ensures that there is a state before
// the cursor.
bool CLineBreaker::NeedsHyphenGlyph(const CCursor& cursor) const {
    if (cursor == m_wordStart || cursor == m_wordEnd || cursor == m_lineStart)
        return false;
    const CLayGlyphState& before = *std::prev(cursor.Get());
    return !before.Get(GlyphMask::BreakAfter) && before.GetGlyph()->AsPlaceHolder() == nullptr;
}

// ---- the strategies -------------------------------------------------------------------------------------------

bool CLineBreaker::TryDropCapBreak() {
    // An empty word leaves the line to the ordinary strategies. Otherwise the end of the drop cap
    // is the sole break offered, and the answer is true even when it does not fit.
    if (!IsDropCapLine() || m_wordStart == m_wordEnd)
        return false;
    CCursor c = m_wordStart;
    while (!(c == m_wordEnd) && c->Get(GlyphBool::IsLayDropCap))
        ++c;
    TryBreak(c);
    return true;
}

bool CLineBreaker::TryWordBreaks() {
    // Offered first, so that the whole word stays on the line if it fits within the limits.
    TryBreak(m_wordEnd);
    if (!(m_wordStart == m_lineStart)) {
        const CCursor before = Before(m_wordStart);
        // A tab before the word goes to the next line with it, so the break is offered in front of
        // the tab. When the tab opens the line, that break would be refused, and the one behind it
        // is offered instead.
        if (before->GetGlyph() == m_tabGlyph.get()) {
            TryBreak(before);
            if (before == m_lineStart)
                TryBreak(m_wordStart);
        } else {
            TryBreak(m_wordStart);
        }
    }
    return IsBestFitting();
}

// A limit of 0 means no limit. Reaching it ends the search for ordinary breaks, including those
// after hard hyphens and at placeholders, which come later in the chain.
bool CLineBreaker::IsHyphenLimitReached() {
    const int limit = Para().Get(ParaInt::MaxConsecutiveHyphens);
    return limit != 0 && m_line->GetPreviousHyphenCount() >= limit;
}

// The answer tells whether the word contains a visible soft or non-breaking hyphen, not whether a
// break fits. Such a hyphen takes over the decision for its word, so automatic hyphenation is not
// tried.
bool CLineBreaker::TryOptionalHyphens() {
    bool found = false;
    for (CCursor c = m_wordStart; !(c == m_wordEnd); ++c) {
        const CGlyph* glyph = c->GetGlyph();
        if (glyph == m_softHyphenGlyph.get() && !IsHiddenText(*c.Get())) {
            ConsiderCandidate(MakeCandidate(NeedsHyphenGlyph(c), c));
            found = true;
        } else if (glyph == m_nonBreakingHyphenGlyph.get() && !IsHiddenText(*c.Get())) {
            found = true;
        }
    }
    return found;
}

// The glyph before each of these breaks allows a break behind it, so NeedsHyphenGlyph answers
// false and no second hyphen appears.
bool CLineBreaker::TryHardHyphenBreaks() {
    for (CCursor c = m_wordStart; !(c == m_wordEnd); ++c) {
        if (IsShown(*c.Get()) && c->Get(GlyphMask::BreakAfter) && !c->Get(GlyphBool::IsLaySubstituted)) {
            const CCursor after = After(c);
            ConsiderCandidate(MakeCandidate(NeedsHyphenGlyph(after), after));
        }
    }
    return IsBestFitting();
}

bool CLineBreaker::TryPlaceholderBreaks() {
    // The value is a set of bits, so a paragraph may allow the break on both sides of a
    // placeholder.
    const int breaks = Para().Get(ParaInt::PlaceHoldersBreakType);
    if (breaks == PlaceHoldersBreak::None)
        return false;
    for (CCursor c = m_wordStart; !(c == m_wordEnd); ++c) {
        const CLayGlyphState& state = *c.Get();
        if (state.GetGlyph()->AsPlaceHolder() == nullptr || IsHiddenText(state) || IsUnshownSoftHyphen(state))
            continue;
        if ((breaks & PlaceHoldersBreak::Before) != 0)
            TryBreak(c);
        if ((breaks & PlaceHoldersBreak::After) != 0)
            TryBreak(After(c));
    }
    return IsBestFitting();
}

CHyphenator* CLineBreaker::GetHyphenator() const {
    if (!Para().Get(ParaBool::IsAutoHyphenation))
        return nullptr;
    const CRoot* root = m_line->GetRoot();
    CHyphenator* hyphenator = root != nullptr ? root->GetHyphenator() : nullptr;
    if (hyphenator == nullptr || !hyphenator->IsEnabled(m_line) || IsWordTooShort())
        return nullptr;
    return hyphenator;
}

bool CLineBreaker::TryAutoHyphenation() {
    CHyphenator* hyphenator = GetHyphenator();
    if (hyphenator == nullptr)
        return false;
    // Both tries below ask about this word, and the hook answers for the word prepared last.
    hyphenator->PrepareWord(m_line, m_wordStart.Get(), m_wordEnd.Get());
    return TryHyphenPoints(hyphenator) || TryAlternateSpellings(hyphenator);
}

// Counts letters and digits only. For "example" with prefix 2 and suffix 3, `from` is index 2 and
// `to` is index 5. Breaks before indexes 2, 3 and 4 are therefore allowed, and the last of them
// leaves "ple". `to` itself is excluded.
std::pair<CLineBreaker::CCursor, CLineBreaker::CCursor> CLineBreaker::GetHyphenationRange() const {
    const int prefix = std::max(Para().Get(ParaInt::MinAutoHyphenPrefixLength), 0);
    // At least 1, because a suffix of 0 would never match the count and the walk would go all the
    // way back and leave no points.
    const int suffix = std::max(Para().Get(ParaInt::MinAutoHyphenSuffixLength), 1);
    CCursor from = m_wordStart;
    int seen = 0;
    for (; !(from == m_wordEnd); ++from) {
        if (from->Get(GlyphMask::AlNum) && seen++ == prefix)
            break;
    }
    CCursor to = m_wordEnd;
    seen = 0;
    while (!(to == from)) {
        const CCursor before = Before(to);
        if (before->Get(GlyphMask::AlNum) && ++seen == suffix)
            break;
        to = before;
    }
    return {from, to};
}

// Neither a hyphenation point nor a break inside a word falls before an original a substitution
// replaced: the line would end inside the glyph that shows it.
bool CLineBreaker::TryHyphenPoints(CHyphenator* hyphenator) {
    if (!hyphenator->ContainsHyphens())
        return false;
    const auto [from, to] = GetHyphenationRange();
    for (CCursor p = from; !(p == to); ++p) {
        if (!p->Get(GlyphBool::IsLaySubstituted) && hyphenator->IsPossibleHyphen(p.Get()))
            ConsiderCandidate(MakeCandidate(NeedsHyphenGlyph(p), p));
    }
    return IsBestFitting();
}

bool CLineBreaker::TryAlternateSpellings(CHyphenator* hyphenator) {
    if (!hyphenator->HasAlternateSpelling())
        return false;
    const CCandidate before = m_best;
    const auto [from, to] = GetHyphenationRange();
    for (CCursor p = from; !(p == to); ++p) {
        if (p->Get(GlyphBool::IsLaySubstituted) || !hyphenator->IsPossibleAlternateHyphen(p.Get()))
            continue;
        const CCandidate candidate = MakeCandidate(NeedsHyphenGlyph(p), p);
        // A changed spelling is not worth considering for a point that leaves the line too long.
        if (!candidate.tooLong)
            ConsiderCandidate(candidate);
    }
    if (!IsBestFitting())
        return false;
    // The hook describes the point it was asked about last: ask about the chosen one again.
    if (hyphenator->IsPossibleAlternateHyphen(m_best.cursor.Get()) && ApplyAlternateSpelling(hyphenator))
        return true;
    // The hook's answers were refused before the line was touched, so the earlier best and its
    // iterator are still valid.
    m_best = before;
    return false;
}

// ---- the fallbacks -------------------------------------------------------------------------------------------

bool CLineBreaker::TryBreakAtPlacedEnd() {
    // This is the case where an empty word lies at the very start, for instance when a single
    // space is wider than the line. What was placed is then taken as the line, even though it is
    // too long.
    if (!(m_wordEnd == m_lineStart) || m_lineStart == m_placedEnd)
        return false;
    TryBreak(m_placedEnd);
    return true;
}

// Keeps to the same prefix, suffix and word length limits as hyphenation but adds no hyphen. It
// succeeds only when a break fits.
bool CLineBreaker::TryBreakInsideWord() {
    if (IsWordTooShort())
        return false;
    const auto [from, to] = GetHyphenationRange();
    for (CCursor c = from; !(c == to); ++c) {
        if (IsShown(*c.Get()) && !c->Get(GlyphBool::IsLaySubstituted))
            TryBreak(c);
    }
    return !m_best.tooLong;
}

// Ignores the limits on words and is reserved for a forced line, which must take something even
// where nothing fits.
bool CLineBreaker::TryBreakAnywhere() {
    if (!m_force)
        return false;
    for (CCursor c = m_lineStart; !(c == m_placedEnd); ++c) {
        const CLayGlyphState& state = *c.Get();
        // States without width are passed over, since a break before them gains nothing. A
        // substitute is offered all the same, because its advance has been moved to its originals.
        if (IsShown(state) && !state.Get(GlyphBool::IsLaySubstituted) &&
            (state.GetAdvance() > 0 || state.Get(GlyphBool::IsLaySubstitution)))
            TryBreak(c);
    }
    TryBreak(m_placedEnd);
    return m_best.cost != c_noBreakCost;
}

// ---- applying the break ---------------------------------------------------------------------------------------

CLineBreaker::CCursor CLineBreaker::SkipTrailingSpaces(CCursor cursor) const {
    // Spaces behind the word stay at the end of this line instead of opening the next one. A tab,
    // a word, a hidden state or a replaced original stops the walk.
    while (!(cursor == m_placedEnd)) {
        const CLayGlyphState& state = *cursor.Get();
        if (IsUnshownSoftHyphen(state) || state.Get(GlyphBool::IsLaySubstituted) || !IsShown(state) ||
            IsWord(state) || state.GetGlyph() == m_tabGlyph.get())
            break;
        ++cursor;
    }
    return cursor;
}

void CLineBreaker::ApplyBreak() {
    CCursor b = m_best.cursor;
    if (b == m_wordEnd)
        b = SkipTrailingSpaces(b);
    // The line takes the whole part, so there is nothing to split off.
    if (IsAtLineEnd(b))
        return;
    // The split comes before the hyphen, which is appended to the end of the shortened part.
    CLinePart* next = m_line->Split(b.Get());
    if (m_best.hyphenated)
        AppendHyphen();
    next->SetComposed(CLinePart::Clean);
    m_line->SetComposed(CLinePart::Positioned);
}

Kernel::CValuePtr<CGlyphAtts> CLineBreaker::MakeHyphenAtts(const CGlyphAtts* atts) {
    return atts->ApplyToCopy(GetLayoutHyphenDelta());
}

void CLineBreaker::AppendHyphen() {
    const iterator last = m_line->GetLastVisible();
    // A line with nothing visible gives the hyphen the set of the paragraph start instead.
    const CGlyphAtts* source = last != m_line->end() ? last->GetAtts() : m_line->GetParaStartGlyphAtts();
    const Kernel::CValuePtr<CGlyphAtts> atts = MakeHyphenAtts(source);
    const iterator hyphen = m_line->Append(m_hyphenGlyph.get(), atts.get());
    // The hyphen enters after placing is over, so its advance has to be set here.
    hyphen->SetAdvance(GetHyphenWidth(atts.get()));
}

const CGlyphAttsDelta* CLineBreaker::GetLayoutHyphenDelta() {
    // Made once and used for each hyphen and inserted spelling. The layout hyphen flag is how
    // undoing a break finds these glyphs again. The substitution flags are cleared because the set
    // copied from a neighbour may carry them.
    if (!m_layoutHyphenDelta)
        m_layoutHyphenDelta = MakeBoolDelta({{GlyphBool::IsLayoutOnly, true},
                                             {GlyphBool::IsLayHyph, true},
                                             {GlyphBool::IsLaySubstitution, false},
                                             {GlyphBool::IsLaySubstituted, false}});
    return m_layoutHyphenDelta.get();
}

const CGlyphAttsDelta* CLineBreaker::GetHideDelta() {
    // The second flag marks text hidden by a break, so that undoing it does not reveal text that
    // was hidden for another reason.
    if (!m_hideDelta)
        m_hideDelta = MakeBoolDelta({{GlyphBool::IsHidden, true}, {GlyphBool::IsLayHyphHidden, true}});
    return m_hideDelta.get();
}

const CGlyphAttsDelta* CLineBreaker::GetUnhideDelta() {
    if (!m_unhideDelta)
        m_unhideDelta = MakeBoolDelta({{GlyphBool::IsHidden, false}, {GlyphBool::IsLayHyphHidden, false}});
    return m_unhideDelta.get();
}

// ---- alternate spellings --------------------------------------------------------------------------------------

bool CLineBreaker::IsAlternateSpellingValid(iterator oldBegin, iterator oldEnd, int newSize, int offset) const {
    const iterator first = m_line->begin();
    const iterator last = m_line->end();
    const auto inWord = [&](iterator it) {
        return it >= first && it <= last && it >= m_wordStart.Get() && it <= m_wordEnd.Get();
    };
    // The old text may not reach the line's end, because the new glyphs take their set from the
    // state that follows it.
    if (!inWord(oldBegin) || !inWord(oldEnd) || oldBegin > oldEnd || oldEnd == last)
        return false;
    for (iterator it = oldBegin; it != oldEnd; ++it) {
        if (!IsShown(*it) || !it->IsLogical() || it->Get(GlyphBool::IsLaySubstituted))
            return false;
    }
    return newSize > 0 && offset >= 0 && offset <= newSize;
}

bool CLineBreaker::ApplyAlternateSpelling(CHyphenator* hyphenator) {
    const CGlyphString& text = hyphenator->GetNewAltText();
    const iterator oldBegin = hyphenator->GetOldTextBegin();
    const iterator oldEnd = hyphenator->GetOldTextEnd();
    const int offset = hyphenator->GetNewAltOffset();
    const int count = int(text.size());
    if (!IsAlternateSpellingValid(oldBegin, oldEnd, count, offset))
        return false;
    // Places are held as indexes from here on, since inserting states can invalidate iterators.
    const int begin = int(oldBegin - m_line->begin());
    int at = int(oldEnd - m_line->begin());
    // The indexes are saved and shifted while the iterators still belong to the unchanged line.
    SaveCursorIndexes();
    ShiftCursorIndexes(oldEnd, count);
    m_line->Apply(oldBegin, oldEnd, GetHideDelta());
    for (int i = begin; i < at; ++i)
        m_line->GetState(i).SetAdvance(0);
    // `at` moves on with each insertion, so it keeps pointing to the same following state, whose
    // set each new glyph copies.
    for (const Kernel::CPtr<CGlyph>& glyph : text) {
        const Kernel::CValuePtr<CGlyphAtts> atts = MakeHyphenAtts(m_line->GetState(at).GetAtts());
        const iterator inserted = m_line->Insert(m_line->begin() + at, glyph.get(), atts.get());
        inserted->SetAdvance(WidthOf(glyph.get(), atts.get()));
        ++at;
    }
    RestoreCursors();
    // For "Schiffahrt" with old text [5, 6), two new glyphs and offset 1, `at` has gone from 6 to
    // 8 and the break falls at 7. Behind it stay five shown letters, the hidden one and the first
    // new "f".
    m_best.cursor = CursorAt(at - count + offset);
    return true;
}

int CLineBreaker::IndexOf(const CCursor& cursor) const { return int(cursor.Get() - m_line->begin()); }

// Walks from the line start rather than jumping, so that the position is the sum of the advances
// as they now stand.
CLineBreaker::CCursor CLineBreaker::CursorAt(int index) const {
    CCursor c = m_lineStart;
    for (int i = IndexOf(m_lineStart); i < index && !IsAtLineEnd(c); ++i)
        ++c;
    return c;
}

void CLineBreaker::SaveCursorIndexes() {
    m_savedLineStart = IndexOf(m_lineStart);
    m_savedWordStart = IndexOf(m_wordStart);
    m_savedWordEnd = IndexOf(m_wordEnd);
    m_savedPlacedEnd = IndexOf(m_placedEnd);
    m_savedBest = IndexOf(m_best.cursor);
}

void CLineBreaker::ShiftCursorIndexes(iterator at, int count) {
    const int from = int(at - m_line->begin());
    // The line start is not in the list, since text is never inserted before it. A cursor exactly
    // at the insertion place moves behind the new text.
    for (int* index : {&m_savedWordStart, &m_savedWordEnd, &m_savedPlacedEnd, &m_savedBest}) {
        if (*index >= from)
            *index += count;
    }
}

// The line start keeps its position: it carries the list number's move.
void CLineBreaker::RestoreCursors() {
    // Restored first, because CursorAt starts its walk from it.
    m_lineStart = CCursor(m_line->begin() + m_savedLineStart, m_lineStart.GetPosition());
    m_wordStart = CursorAt(m_savedWordStart);
    m_wordEnd = CursorAt(m_savedWordEnd);
    m_placedEnd = CursorAt(m_savedPlacedEnd);
    m_best.cursor = CursorAt(m_savedBest);
}

// ---- undoing breaks ------------------------------------------------------------------------------------------

void CLineBreaker::RemoveLayoutHyphens(CLinePart* line) {
    // Walks back over the layout hyphens that close the line and deletes them together, leaving
    // any elsewhere alone.
    iterator first = line->end();
    while (first != line->begin() && std::prev(first)->Get(GlyphBool::IsLayHyph))
        --first;
    line->Delete(first, line->end());
}

void CLineBreaker::UnhideHyphenatedText(CLinePart* line) {
    // Only the marked states at the very end are shown again, so layout hyphens standing behind
    // them must be gone already.
    iterator first = line->end();
    while (first != line->begin() && std::prev(first)->Get(GlyphBool::IsLayHyphHidden))
        --first;
    if (first != line->end())
        line->Apply(first, line->end(), GetUnhideDelta());
}

// A break whose alternate spelling put its new text after the line's end leaves it, and any
// text it hid, at the start of the next part.
void CLineBreaker::RemoveLeadingLayoutHyphens(CLinePart* line) {
    iterator it = line->begin();
    while (it != line->end() && (it->Get(GlyphBool::IsLayHyph) || it->Get(GlyphBool::IsLayHyphHidden))) {
        // Inserted glyphs are deleted, while hidden ones belong to the text and are shown again.
        if (it->Get(GlyphBool::IsLayHyph)) {
            it = line->Delete(it, std::next(it));
        } else {
            line->Apply(it, std::next(it), GetUnhideDelta());
            ++it;
        }
    }
}

void CLineBreaker::Unbreak(CLinePart* line) {
    m_line = line;
    // Merges part after part until the line holds the paragraph end or has no successor.
    while (!line->IsParagraphEnd() && line->GetNextLine() != nullptr) {
        CLinePart* next = line->GetNextLine();
        // The clean-up looks only at the end of one part and the start of the next, so it must be
        // finished before they are merged. Removing the hyphens first brings the text hidden
        // before them to the end.
        RemoveLayoutHyphens(line);
        UnhideHyphenatedText(line);
        RemoveLeadingLayoutHyphens(next);
        if (next->GetColumn() != nullptr)
            next->RemoveFromColumn();
        line->Merge(next);
    }
    // BreakLine starts its positions from this indent, so a move left from the last break would be
    // counted again.
    line->SetAlignIndent(0);
    line->SetComposed(CLinePart::Positioned);
}

} // namespace Vantri
