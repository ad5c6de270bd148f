/*
 * Turns one UTF-16 code unit into what layout, search, drawing and storage need to know of it.
 * SetChar computes the class mask, the capital and the shown-mark flag once, and the later queries
 * read these instead of classifying again. Measuring asks the attribute set for the character's
 * record, and special characters also use a derived set in which their mark is drawn. The tab and
 * the older wide character reuse all this and differ mainly in how they are stored. Reading a
 * character ends in SetChar, so the derived fields always follow the character.
 */
#include "model/glyphs/GlyphChar.h"

#include "attributes/DerivedAttsMemo.h"
#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/PropertyHelpers.h"
#include "base/CodePages.h"
#include "base/Locale.h"
#include "kernel/Conversion.h"
#include "layout/LinePart.h"
#include "model/glyphs/GlyphFactory.h"
#include "model/glyphs/VisitorGlyph.h"
#include "resources/ResourceModule.h"

#include <algorithm>
#include <array>

namespace Vantri {

// Registered for all three classes. The stream of CGlyphChar carries c_charSchema instead, and the
// two variants write no schema of their own.
constexpr int c_glyphCharClassSchema = 10;

constinit const CRuntimeClass CGlyphChar::s_runtimeClass =
    MakeRuntimeClass<CGlyphChar, CGlyphImmutable>("Vantri::CGlyphChar", c_glyphCharClassSchema | VERSIONABLE_SCHEMA,
                                                  &CGlyphChar::CreateObject);
constinit const CRuntimeClass CGlyphTab::s_runtimeClass =
    MakeRuntimeClass<CGlyphTab, CGlyphChar>("Vantri::CGlyphTab", c_glyphCharClassSchema | VERSIONABLE_SCHEMA,
                                            &CGlyphTab::CreateObject);
constinit const CRuntimeClass CGlyphWideChar::s_runtimeClass =
    MakeRuntimeClass<CGlyphWideChar, CGlyphChar>("Vantri::CGlyphWideChar", c_glyphCharClassSchema | VERSIONABLE_SCHEMA,
                                                 &CGlyphWideChar::CreateObject);

namespace {

constexpr WCHAR c_tab = 0x0009;
constexpr WCHAR c_space = 0x0020;
constexpr WCHAR c_noBreakSpace = 0x00A0;
constexpr WCHAR c_softHyphen = 0x00AD;
constexpr WCHAR c_noBreakHyphen = 0x2011;
constexpr BYTE c_charMarker = 10;
constexpr int c_charSchema = 11;

// The class a character's mask starts from; every character not listed is a visible mark.
struct MaskStart {
    WCHAR first;
    WCHAR last;
    DWORD mask;
};
// Ranges include both ends and the first match wins. The spaces U+2002 to U+200A have a fixed
// width, while the ordinary and the non-breaking space may stretch on justification.
constexpr MaskStart c_maskStarts[] = {
    {c_softHyphen, c_softHyphen, GlyphMask::Special | GlyphMask::InWord | GlyphMask::WordPart},
    {c_tab, c_tab, GlyphMask::Tab | GlyphMask::WhiteSpace},
    {c_space, c_space, GlyphMask::Stretchable | GlyphMask::WhiteSpace},
    {c_noBreakSpace, c_noBreakSpace, GlyphMask::FixedSpace | GlyphMask::Stretchable | GlyphMask::WhiteSpace},
    {0x2002, 0x200A, GlyphMask::FixedSpace | GlyphMask::WhiteSpace},
    {0x200B, 0x200B, GlyphMask::WhiteSpace},
};
constexpr DWORD c_markStart = GlyphMask::Marking | GlyphMask::WordPart;

constexpr std::array<WCHAR, 3> c_apostrophes = {0x0027, 0x0092, 0x2019};
// The non-breaking space and the non-breaking hyphen are left out on purpose of their meaning: a
// listed character gets BreakAfter and so allows a line to end behind it.
constexpr std::array<WCHAR, 7> c_breaksAfter = {c_tab, c_space, 0x002D, 0x0096, 0x0097, 0x2013, 0x2014};

template <std::size_t N>
bool IsOneOf(WCHAR c, const std::array<WCHAR, N>& set) {
    return std::find(set.begin(), set.end(), c) != set.end();
}

// The mark shown for a special character when special characters are shown; 0 for the others.
struct ShownMark {
    WCHAR character;
    WCHAR mark;
};
// Both spaces share one mark, and so do both hyphens. GetDisplayAtts still sets the non-breaking
// space apart from the ordinary one through IsShowSpecialChar.
constexpr ShownMark c_shownMarks[] = {
    {c_space, 0x00B7}, {c_noBreakSpace, 0x00B7}, {c_tab, 0x00BB}, {c_softHyphen, 0x002D}, {c_noBreakHyphen, 0x002D},
};

// The result 0 means that there is no mark, which SetChar turns into a flag so that measuring
// needn't search the table again.
WCHAR ShownMarkOf(WCHAR c) {
    for (const ShownMark& entry : c_shownMarks) {
        if (entry.character == c)
            return entry.mark;
    }
    return 0;
}

struct Description {
    WCHAR character;
    UINT stringId;
};
constexpr Description c_descriptions[] = {{c_noBreakSpace, 85}, {c_softHyphen, 83}, {c_noBreakHyphen, 84}};

WCHAR CapitalOf(WCHAR c) {
    WCHAR upper = 0;
    return LCMapStringW(GetThreadLocale(), LCMAP_UPPERCASE, &c, 1, &upper, 1) == 1 ? upper : c;
}

// The two process-wide deltas that draw the marks of special characters in a face that has them.
// Made once on first use and kept for the life of the process.
const CGlyphAttsDelta* MakeShownMarkDelta(bool showSpecialChar) {
    CGlyphAttsDelta* delta = CGlyphAttsDelta::Make();
    // This reference is never given back, which keeps the delta alive. All values must be added
    // before MakeImmutable closes it to changes.
    delta->AddRef();
    delta->Add(GlyphString::FontFace, CString(u"Arial"));
    delta->Add(GlyphInt::CharSet, 0);
    delta->Add(GlyphInt::PitchAndFamily, 18);
    if (showSpecialChar)
        delta->Add(GlyphBool::IsShowSpecialChar, true);
    delta->MakeImmutable();
    return delta;
}

const CGlyphAttsDelta* SpaceMarkDelta() {
    static const CGlyphAttsDelta* const s_delta = MakeShownMarkDelta(false);
    return s_delta;
}

const CGlyphAttsDelta* SpecialMarkDelta() {
    static const CGlyphAttsDelta* const s_delta = MakeShownMarkDelta(true);
    return s_delta;
}

// Composition asks for the mark's set of every blank it measures.
const Kernel::CValuePtr<CGlyphAtts>& ShownMarkAtts(const CGlyphAtts* atts, bool special) {
    // Each thread has its own memo, so no lock is needed. The key 0 or 1 keeps the two sets
    // derived from the same source apart.
    thread_local CDerivedAttsMemo memo;
    return memo.Get(atts, special ? 1 : 0, [special](const CGlyphAtts* source) {
        return source->ApplyToCopy(special ? SpecialMarkDelta() : SpaceMarkDelta(), false, false);
    });
}

} // namespace

// ---- CGlyphChar ---------------------------------------------------------------------------------

CObject* CGlyphChar::CreateObject() { return new CGlyphChar(); }

CGlyphChar::CGlyphChar(WCHAR character) { SetChar(character); }
CGlyphChar::~CGlyphChar() = default;

// Picks a starting class from the table, then adds flags that don't depend on it. A hyphen-minus,
// 0x002D, is in no row, so it starts as Marking and WordPart and gains BreakAfter. A capital A
// starts the same way and gains AlNum, Alpha and Upper.
DWORD CGlyphChar::CalcGlyphMask(WCHAR c) {
    DWORD mask = c_markStart;
    for (const MaskStart& start : c_maskStarts) {
        if (c >= start.first && c <= start.last) {
            mask = start.mask;
            break;
        }
    }
    if (IsCharAlphaNumericW(c))
        mask |= GlyphMask::AlNum;
    if (IsCharAlphaW(c))
        mask |= GlyphMask::Alpha;
    if (IsCharUpperW(c))
        mask |= GlyphMask::Upper;
    if (IsOneOf(c, c_apostrophes))
        mask |= GlyphMask::InWord;
    if (IsOneOf(c, c_breaksAfter))
        mask |= GlyphMask::BreakAfter;
    return mask;
}

// The only place that changes the character. Assigning m_character directly would leave the mask,
// the capital and the mark flag describing the former one.
void CGlyphChar::SetChar(WCHAR character) {
    m_character = character;
    m_mask = CalcGlyphMask(character);
    m_capital = CapitalOf(character);
    m_hasShownMark = ShownMarkOf(character) != 0;
}

char CGlyphChar::GetCharA() const {
    char ansi = 0;
    return Kernel::FragileWideCharToMultiByte(CP_ACP, &m_character, 1, &ansi, 1) == 1 ? ansi : char(0x7F);
}

bool CGlyphChar::IsEmulated() const {
    return Get(GlyphMask::WhiteSpace) || m_character == c_noBreakHyphen || m_character == c_softHyphen;
}

// The order of the tests decides the result. The capital is chosen first, a shown mark then wins
// even without a set, and only after that do substitution and the font's own coverage count. A tab
// with special characters shown gives 0x00BB whatever the font holds.
WCHAR CGlyphChar::GetDisplayCharW(const CGlyphAtts* atts, bool showSpecial, bool ignoreSmallCaps) const {
    // The caller can switch off the small capitals only; the all-capitals attribute still applies.
    const bool capital = atts != nullptr && (atts->Get(GlyphBool::IsAllCaps) ||
                                             (!ignoreSmallCaps && atts->Get(GlyphBool::IsSmallCaps)));
    const WCHAR shown = capital ? m_capital : m_character;
    if (showSpecial) {
        if (const WCHAR mark = ShownMarkOf(shown))
            return mark;
    }
    if (atts == nullptr)
        return shown;
    if (atts->Get(GlyphBool::IsLaySubstituted))
        return c_space;
    if (atts->GetCharAtts(shown).source != CCharAtts::c_fallback)
        return shown;
    // The font has no glyph: blanks and the non-breaking hyphen have stand-ins it does have.
    if (IsWhiteSpace())
        return c_space;
    if (shown == c_noBreakHyphen)
        return 0x002D;
    // Other characters are returned unchanged even though the font lacks them, so the caller gets
    // the character itself and not a blank.
    return shown;
}

bool CGlyphChar::IsMatch(const CGlyph* other, bool caseless) const {
    const CGlyphChar* otherChar = other != nullptr ? other->AsChar() : nullptr;
    // An exact match compares addresses, which works because the factory holds one glyph per
    // character. Glyphs that aren't characters are compared this way even in a caseless search,
    // and null never matches.
    if (!caseless || otherChar == nullptr)
        return other == this;
    const WCHAR theirs = otherChar->GetChar();
    // Case is ignored by the user's locale, not by the stored capital, which came from the
    // thread's locale.
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, &m_character, 1, &theirs, 1) == CSTR_EQUAL;
}

CString CGlyphChar::AsCString() const { return CString(m_character); }

// Only the characters that are hard to recognise in print have a description in the resources; the
// others describe themselves.
CString CGlyphChar::GetDescription() const {
    for (const Description& entry : c_descriptions) {
        if (entry.character == m_character)
            return LoadResourceString(entry.stringId);
    }
    return AsCString();
}

CString CGlyphChar::GetValue(const CLogPos&, const CLayout*) const { return AsCString(); }

CString CGlyphChar::GetValueNoEvaluate(const CLogPos&, const CLayout*) const { return AsCString(); }

Kernel::CValuePtr<CGlyphAtts> CGlyphChar::GetDisplayAtts(const CGlyphAtts* atts, bool showSpecial) const {
    if (atts == nullptr || !showSpecial || !HasOptionalDisplayCh())
        return CGlyph::GetDisplayAtts(atts, showSpecial);
    // Tab and space take the plain mark set. The non-breaking space and both special hyphens take
    // the one that also sets IsShowSpecialChar.
    const bool blank = m_character == c_tab || m_character == c_space;
    return ShownMarkAtts(atts, !blank);
}

// CGsrBase::GlyphOf reads the same record without the call (GlyphAnswer::CharGlyphIndex).
int CGlyphChar::GetGlyphIndex(const CGlyphAtts* atts) const {
    // Looks up the character itself, not its capital or its mark; -1 says that there was no set to
    // ask.
    return atts != nullptr ? int(atts->GetCharAtts(m_character).glyphIndex) : -1;
}

int CGlyphChar::GetAscent(const CGlyphAtts* atts) const {
    return atts != nullptr ? atts->GetAscent(m_character) : 0;
}

int CGlyphChar::GetDescent(const CGlyphAtts* atts) const {
    return atts != nullptr ? atts->GetDescent(m_character) : 0;
}

// The common case returns the record's widths untouched, so that they travel in registers.
ABC CGlyphChar::GetABCWidths(const CGlyphAtts* atts) const {
    if (atts == nullptr)
        return ABC{0, 0, 0};
    if (!m_hasShownMark)
        return atts->GetABCWidths(m_character);
    return WidenedForShownMark(atts->GetABCWidths(m_character), atts);
}

int CGlyphChar::GetABCWidth(const CGlyphAtts* atts) const {
    // Skips the widening for the mark, which can't alter the sum: the black box gains exactly what
    // the right bearing loses.
    return atts != nullptr ? CGlyph::GetABCWidth(atts->GetABCWidths(m_character)) : 0;
}

// The black box grows to hold the shown mark; the advance stays the character's.
ABC CGlyphChar::WidenedForShownMark(ABC abc, const CGlyphAtts* atts) const {
    const bool blank = m_character == c_tab || m_character == c_space;
    const CGlyphAtts* display = ShownMarkAtts(atts, !blank).get();
    const UINT markWidth = display->GetCharAtts(GetDisplayCharW(display, true, false)).b;
    // With A = 1, B = 0, C = 4 and a mark 3 wide, B becomes 3 and C becomes 1, so the advance
    // stays 5. The test also keeps the unsigned difference from wrapping when the mark is the
    // narrower one.
    if (markWidth > abc.abcB) {
        abc.abcC -= int(markWidth - abc.abcB);
        abc.abcB = markWidth;
    }
    return abc;
}

// The iterator must point at a state of this line that has a set, since neither is checked.
int CGlyphChar::GetKern(const CLinePart* line, std::vector<CLayGlyphState>::const_iterator state) const {
    const CGlyphAtts* atts = state->GetAtts();
    // Asked first, so that a character without kerning costs no search along the line.
    if (!atts->CanKern(m_character))
        return 0;
    // Substituted states are stepped over, so the characters on either side of them are kerned as
    // neighbours.
    const auto next = std::find_if(std::next(state), line->end(), [](const CLayGlyphState& s) {
        return !s.GetAtts()->Get(GlyphBool::IsLaySubstituted);
    });
    if (next == line->end())
        return 0;
    const CGlyphChar* nextChar = next->GetGlyph()->AsChar();
    // The pair uses both sets, as the next character may be in another font or size. A neighbour
    // that isn't a character gives no kerning.
    return nextChar != nullptr ? atts->GetKern(m_character, next->GetAtts(), nextChar->GetChar()) : 0;
}

void CGlyphChar::AddBBox(CRect* box, const CLayPos& position) const {
    const CLinePart* line = position.GetLine();
    const CGlyphAtts* atts = position.GetGlyphAtts();
    const CPoint origin = line->GetGlyphPos(position.GetLineIterator());
    // The character as it looks with marks hidden; the mark is passed separately below.
    const WCHAR shown = GetDisplayCharW(atts, false, false);
    if (!HasOptionalDisplayCh()) {
        atts->AddBBox(box, origin, line->GetFlowBox(), shown, nullptr, 0);
        return;
    }
    // The mark is added whether or not special characters are showing, so the box covers the ink
    // in both cases.
    const Kernel::CValuePtr<CGlyphAtts> display = GetDisplayAtts(atts, true);
    atts->AddBBox(box, origin, line->GetFlowBox(), shown, display, GetDisplayCharW(display, true, false));
}

int CGlyphChar::GetOpticalOutdent(const CGlyphAtts* atts, int extra) const {
    return atts != nullptr ? atts->GetOpticalOutdent(m_character, extra) : 0;
}

void CGlyphChar::Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) { visitor->VisitChar(this, state); }

CGlyph* CGlyphChar::BaseGetShared() const {
    // A line feed is a paragraph end, which the factory makes anew for every caller: a stray
    // character glyph of one stays as it is rather than turning into an object nobody owns.
    if (m_character == 0x000A)
        return const_cast<CGlyphChar*>(this);
    return CGlyphFactory::GetInstance()->GetChar(m_character);
}

void CGlyphChar::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        char marker = char(c_charMarker);
        ZKFF::Serialize(ar, marker);
        ZKFF::SerializeSchema(ar, c_charSchema, c_charSchema);
        CGlyphImmutable::Serialize(ar);
        WCHAR character = m_character;
        ZKFF::Serialize(ar, character);
        return;
    }
    // The first byte decides the form. In the older one it is already the character, but the base
    // class's part follows it in the stream, so the byte is kept and converted only after that
    // part has been read.
    char first = 0;
    ZKFF::Serialize(ar, first);
    WCHAR character = 0;
    if (BYTE(first) == c_charMarker) {
        ZKFF::SerializeSchema(ar, c_charSchema, c_charSchema);
        CGlyphImmutable::Serialize(ar);
        ZKFF::Serialize(ar, character);
    } else {
        // The older form: the byte is the character in the ANSI code page.
        CGlyphImmutable::Serialize(ar);
        // A byte that isn't a whole character in the code page, such as a lone lead byte, becomes
        // the replacement character U+FFFD.
        if (MultiByteToWideChar(CP_ACP, 0, &first, 1, &character, 1) != 1)
            character = 0xFFFD;
    }
    SetChar(character);
}

bool CGlyphChar::GetProperties(IClassProperty* node) const {
    if (!CGlyphImmutable::GetProperties(node))
        return false;
    WriteCharProperty(node, u"c", m_character);
    return true;
}

bool CGlyphChar::SetProperties(IClassProperty* node) {
    if (!CGlyphImmutable::SetProperties(node))
        return false;
    // Starts from the current character, so that a missing value leaves it in place unless the
    // node asks for a reset, which gives 0.
    WCHAR character = m_character;
    if (!ReadCharProperty(node, u"c", character) && node != nullptr && node->WantsResetMissing())
        character = 0;
    SetChar(character);
    return true;
}

// ---- CGlyphTab ----------------------------------------------------------------------------------

CObject* CGlyphTab::CreateObject() { return new CGlyphTab(); }

CGlyphTab::CGlyphTab() : CGlyphChar(c_tab) {}
CGlyphTab::~CGlyphTab() = default;

void CGlyphTab::Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) { visitor->VisitTab(this, state); }

// Goes straight to the immutable base and leaves out the marker, the schema and the character. The
// constructor has already set the tab, so reading needs nothing more.
void CGlyphTab::Serialize(CArchive& ar) { CGlyphImmutable::Serialize(ar); }

// Passes over the "c" value that the inherited GetProperties writes, so a node can't turn a tab
// into another character.
bool CGlyphTab::SetProperties(IClassProperty* node) { return CGlyphImmutable::SetProperties(node); }

// ---- CGlyphWideChar -------------------------------------------------------------------------------

CObject* CGlyphWideChar::CreateObject() { return new CGlyphWideChar(); }

CGlyphWideChar::CGlyphWideChar(WCHAR character) : CGlyphChar(character) {}
CGlyphWideChar::~CGlyphWideChar() = default;

void CGlyphWideChar::Serialize(CArchive& ar) {
    CGlyphImmutable::Serialize(ar);
    // Filled in advance for storing; on reading the stream replaces it and SetChar derives the
    // rest. The WORD type fixes the stored size at two bytes.
    WORD character = GetChar();
    if (ar.IsStoring()) {
        ar << character;
        return;
    }
    ar >> character;
    SetChar(WCHAR(character));
}

} // namespace Vantri
