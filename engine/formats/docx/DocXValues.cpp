/*
 * Turns the attribute texts of DOCX and VML elements into engine values: enumerators, colours,
 * angles and lengths. Words go through constant tables searched by Lookup, whose closing row with
 * a null name holds the fallback. Colours are read as RRGGBB and returned as COLORREF, with
 * shading mixed from a pattern colour and a fill. CLengths scales the file's units by m_perTwip
 * and rounds once, at the end. Apart from the out parameters, the functions keep no state between
 * calls.
 */
#include "formats/docx/DocXValues.h"

#include "attributes/AttributeValues.h"
#include "attributes/NoteAtts.h"
#include "base/Scan.h"
#include "model/ImportedObjectProps.h"
#include "win/Arithmetic.h"

#include <cmath>
#include <initializer_list>
#include <iterator>

namespace Vantri::DocX {

namespace {

constexpr COLORREF c_white = 0xFFFFFF;
constexpr int c_defaultFocus = 50;
// A twip is a twentieth of a point, so half a point is 10 twips and an eighth 2.5.
constexpr double c_twipsPerHalfPoint = 10.0;
constexpr double c_twipsPerEighthOfAPoint = 2.5;
constexpr double c_twipsPerPoint = 20.0;
// An inch is 914400 EMU or 1440 twips, and 914400 / 1440 = 635.
constexpr double c_emuPerTwip = 635.0;

// VML's colour names as COLORREF (0x00BBGGRR); -1 stands for "not a name".
constexpr CNamedValue c_namedColours[] = {
    {u"auto", 0xFFFFFF},   {u"red", 0x0000FF},     {u"green", 0x00FF00},  {u"blue", 0xFF0000},
    {u"white", 0xFFFFFF},  {u"yellow", 0x00FFFF},  {u"silver", 0xC0C0C0}, {u"gray", 0x808080},
    {u"maroon", 0x000080}, {u"purple", 0x800080},  {u"fuchsia", 0xFF00FF}, {u"lime", 0x00FF00},
    {u"olive", 0x008080},  {u"navy", 0x800000},    {u"teal", 0x808000},   {u"aqua", 0xFFFF00},
    {u"black", 0x000000},  {u"", 0xFFFFFF},        {nullptr, -1},
};

// Percentage of the pattern colour over the fill; stripes and crosses count as no pattern.
constexpr CNamedValue c_shadingPatterns[] = {
    {u"clear", 0},  {u"nil", 0},    {u"pct5", 5},   {u"pct10", 10}, {u"pct12", 12}, {u"pct15", 15},
    {u"pct20", 20}, {u"pct25", 25}, {u"pct30", 30}, {u"pct35", 35}, {u"pct37", 37}, {u"pct40", 40},
    {u"pct45", 45}, {u"pct50", 50}, {u"pct55", 55}, {u"pct60", 60}, {u"pct62", 62}, {u"pct65", 65},
    {u"pct70", 70}, {u"pct75", 75}, {u"pct80", 80}, {u"pct85", 85}, {u"pct87", 87}, {u"pct90", 90},
    {u"pct95", 95}, {u"solid", 100}, {nullptr, 0},
};

// Empty text passes as well, so a caller that cares must test for it first.
bool IsAllHex(const CString& text) {
    for (const WCHAR ch : text.view()) {
        if (HexDigitValue(ch) < 0)
            return false;
    }
    return true;
}

bool IsOneOf(const CString& text, std::initializer_list<const WCHAR*> words) {
    for (const WCHAR* word : words) {
        if (text == word)
            return true;
    }
    return false;
}

// The colour text without a theme's bracketed number and the blanks before it.
CString CutThemeSuffix(CString text) {
    const int bracket = text.Find(u'[');
    // "#4472c4 [3204]" becomes "#4472c4"; text that starts with the bracket becomes empty.
    if (bracket >= 0) {
        text.Truncate(bracket);
        text.TrimRight();
    }
    return text;
}

CString DropHash(const CString& text) { return !text.IsEmpty() && text[0] == u'#' ? text.Mid(1) : text; }

constexpr CNamedValue c_alignments[] = {
    {u"both", Align::Justify}, {u"center", Align::Center}, {u"distribute", Align::Justify},
    {u"left", Align::Left},    {u"start", Align::Left},    {u"right", Align::Right},
    {u"end", Align::Right},    {nullptr, Align::Left},
};

constexpr CNamedValue c_borderStyles[] = {
    {u"none", ObFactLineStyle::None},     {u"single", ObFactLineStyle::Single},
    {u"double", ObFactLineStyle::Double}, {u"dash", ObFactLineStyle::Dashed},
    {u"dashed", ObFactLineStyle::Dashed}, {nullptr, ObFactLineStyle::None},
};

constexpr CNamedValue c_numberFormats[] = {
    {u"chicago", NumberFormat::Footnote},       {u"decimal", NumberFormat::Decimal},
    {u"decimalZero", NumberFormat::Decimal0},   {u"lowerLetter", NumberFormat::AlphaLower},
    {u"upperLetter", NumberFormat::AlphaUpper}, {u"upperRoman", NumberFormat::RomanUpper},
    {u"lowerRoman", NumberFormat::RomanLower},  {nullptr, c_noNumberFormat},
};

// What a position is measured from.
constexpr CNamedValue c_relativeFrom[] = {
    {u"character", 0},   {u"char", 0},        {u"text", 0},           {u"column", 1},  {u"insideMargin", 2},
    {u"leftMargin", 3},  {u"outsideMargin", 4}, {u"rightMargin", 5}, {u"margin", 6},  {u"page", 12},
    {u"topMargin", 8},   {u"bottomMargin", 7}, {u"line", 9},          {u"paragraph", 10}, {nullptr, 12},
};

constexpr CNamedValue c_wrapSide[] = {
    {u"bothSides", 0}, {u"largest", 1}, {u"left", 2}, {u"right", 3}, {u"around", 0}, {nullptr, 0},
};

constexpr CNamedValue c_horizontalAlignments[] = {
    {u"left", 3}, {u"right", 5}, {u"center", 4}, {nullptr, 3},
};

// In the order of VmlStyleKey, each with its colon.
constexpr const WCHAR* c_vmlStyleKeys[] = {
    u"width:", u"height:", u"mso-position-horizontal:", u"mso-position-vertical:", u"position:", u"margin-left:",
    u"margin-top:", u"z-index:", u"rotation:", u"mso-position-horizontal-relative:", u"mso-position-vertical-relative:",
};

struct CVmlUnit {
    const WCHAR* suffix;
    double points;
};
constexpr CVmlUnit c_vmlUnits[] = {
    {u"pt", 1.0}, {u"in", 72.0}, {u"cm", 72.0 / 2.54}, {u"mm", 72.0 / 25.4}, {u"pc", 12.0}, {u"px", 0.75},
};
// At 96 pixels to the inch a pixel is 72 / 96 of a point.
constexpr double c_pointsPerPixel = 0.75;
constexpr double c_vmlAnglesPerDegree = 65536.0;

// The text as a number when the whole of it is one.
bool ReadWholeNumber(const CString& text, double& value) {
    const WCHAR* start = text.GetString();
    WCHAR* end = nullptr;
    value = wcstod(start, &end);
    // end equals start when nothing could be converted, as with empty text, and points at the rest
    // when something follows the number, as in "12pt". Both are refused, though value has been
    // written by then.
    return end != nullptr && end != start && *end == 0;
}

// wcstod also accepts words such as "inf" and "nan", and large numbers can overflow; none of these
// may reach the later rounding to int.
double FiniteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }

} // namespace

int RelativeFromOf(const CString& value) { return Lookup(c_relativeFrom, value); }

int WrapSideOf(const CString& value) { return Lookup(c_wrapSide, value); }

int HorizontalAlignmentOf(const CString& value) { return Lookup(c_horizontalAlignments, value); }

// The result is in points. A bare number counts as pixels, so "96" gives 72, as do "1in" and
// "2.54cm". Text with neither a bare number nor a known unit gives 1.
double ReadVmlLength(const CString& text) {
    CString trimmed = text;
    trimmed.Trim();
    double number = 0.0;
    if (ReadWholeNumber(trimmed, number))
        return FiniteOrZero(number * c_pointsPerPixel);
    for (const CVmlUnit& unit : c_vmlUnits) {
        if (trimmed.GetLength() >= 2 && trimmed.Right(2) == unit.suffix)
            return FiniteOrZero(_wtof(trimmed.Left(trimmed.GetLength() - 2)) * unit.points);
    }
    return 1.0;
}

double ReadVmlAngle(const CString& text) {
    CString trimmed = text;
    trimmed.Trim();
    // The suffix "fd" marks 65536ths of a degree: "2949120fd" gives 45. Other text is read as
    // whole degrees, so a fraction is dropped.
    if (trimmed.GetLength() >= 2 && trimmed.Right(2) == u"fd")
        return _wtoi(trimmed.Left(trimmed.GetLength() - 2)) / c_vmlAnglesPerDegree;
    return _wtoi(trimmed);
}

// Splits one "name: value" item at its first colon. value is emptied first, so it stays empty when
// None is returned.
VmlStyleKey FindVmlStyleKey(const CString& item, CString& value) {
    value.Empty();
    const int colon = item.Find(u':');
    if (colon < 0)
        return VmlStyleKey::None;
    CString name = item.Left(colon);
    name.Trim();
    // The colon goes back on after trimming to match the table's spelling: "margin-left : 12pt" is
    // found as "margin-left:" with the value "12pt".
    name += u':';
    for (int key = 0; key < int(std::size(c_vmlStyleKeys)); ++key) {
        if (name == c_vmlStyleKeys[key]) {
            value = item.Mid(colon + 1);
            value.Trim();
            // The row index is the enumerator, so the table and VmlStyleKey must change together.
            return VmlStyleKey(key);
        }
    }
    return VmlStyleKey::None;
}

// The element must not be null here; Lookup, IsOn and IsTrue accept a null one.
CString AttributeOf(IClassProperty* element, const WCHAR* name) {
    CString value;
    element->GetAttribute(value, name);
    return value;
}

CString ValueOf(IClassProperty* element) { return AttributeOf(element, u"w:val"); }

int NumberFormatOf(const CString& value) { return Lookup(c_numberFormats, value); }

int AlignmentOf(IClassProperty* jc) { return Lookup(c_alignments, jc, u"w:val"); }

int BorderStyleOf(IClassProperty* border) { return Lookup(c_borderStyles, border, u"w:val"); }

int Lookup(std::span<const CNamedValue> table, const CString& text) {
    for (const CNamedValue& row : table) {
        // The null test comes first, so the closing row is never compared and its value answers
        // for unknown text. Zero is returned for a table without such a row.
        if (row.name == nullptr || text == row.name)
            return row.value;
    }
    return 0;
}

int Lookup(std::span<const CNamedValue> table, IClassProperty* element, const WCHAR* attribute) {
    CString text;
    if (element != nullptr)
        element->GetAttribute(text, attribute);
    // A null element is looked up as empty text: AlignmentOf then gives Align::Left and
    // BorderStyleOf gives None.
    return Lookup(table, text);
}

// Reverses the byte order from RRGGBB to 0x00BBGGRR: "FF8000" becomes 0x0080FF.
COLORREF HexToColour(const CString& text) {
    // Unsigned, so digits beyond the eighth shift the first ones out instead of overflowing.
    std::uint32_t value = 0;
    for (const WCHAR ch : text.view()) {
        const int digit = HexDigitValue(ch);
        // A character that is no hex digit counts as 0 but keeps its place, so the digits around
        // it do not move.
        value = (value << 4) | std::uint32_t(digit < 0 ? 0 : digit);
    }
    return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

bool IsOn(IClassProperty* element) {
    if (element == nullptr)
        return false;
    CString value;
    element->GetAttribute(value, u"w:val");
    // Presence alone switches a property on: an element whose w:val is empty counts as on.
    return !IsOneOf(value, {u"off", u"0", u"false"});
}

// Unlike IsOn, a missing attribute means false here; a present one is true unless it spells one of
// the words below.
bool IsTrue(IClassProperty* element, const WCHAR* attribute) {
    CString value;
    if (element == nullptr || !element->GetAttribute(value, attribute))
        return false;
    return !IsOneOf(value, {u"false", u"0", u"f"});
}

// Mixes channel by channel, with percentage as the share of first. Black at 25 over white gives
// 255 * 75 / 100 = 191 in each channel, or 0xBFBFBF. A percentage from 0 to 100 keeps each channel
// within its byte.
COLORREF BlendColour(COLORREF first, int percentage, COLORREF second) {
    COLORREF blend = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = int((first >> shift) & 0xFF);
        const int b = int((second >> shift) & 0xFF);
        const int mixed = (a * percentage + b * (100 - percentage)) / 100;
        blend |= (COLORREF(mixed) & 0xFF) << shift;
    }
    return blend;
}

bool ReadColour(IClassProperty* element, const WCHAR* attribute, COLORREF& colour) {
    CString text;
    if (element != nullptr)
        element->GetAttribute(text, attribute);
    text = CutThemeSuffix(text);
    if (text.IsEmpty() || text == u"auto") {
        // Colour is set even when false is returned, so the caller can go on with white.
        colour = c_white;
        return false;
    }
    colour = HexToColour(DropHash(text));
    return true;
}

// Returns false with colour untouched, so a default the caller put there survives.
bool ReadVmlColour(IClassProperty* element, const WCHAR* attribute, COLORREF& colour) {
    CString text;
    if (element == nullptr || !element->GetAttribute(text, attribute) || text.IsEmpty())
        return false;
    text = DropHash(CutThemeSuffix(text));
    const COLORREF named = NamedColour(text);
    if (named != c_notANamedColour) {
        colour = named;
        return true;
    }
    // HexToColour would take stray letters as zeros and make a colour of an unknown word, so such
    // text is refused first.
    if (!IsAllHex(text))
        return false;
    colour = HexToColour(text);
    return true;
}

COLORREF NamedColour(const CString& name) {
    const int value = Lookup(c_namedColours, name);
    // The table's fallback is -1, the one negative value in it, and becomes the sentinel.
    return value < 0 ? c_notANamedColour : COLORREF(value);
}

int ReadFocus(IClassProperty* element) {
    CString text;
    if (element == nullptr || !element->GetAttribute(text, u"focus") || text.IsEmpty() ||
        text[text.GetLength() - 1] != u'%')
        return c_defaultFocus;
    // The sign is kept: "-50%" gives -50. Text without a closing percent sign has already taken
    // the default of 50.
    return _wtoi(text.Left(text.GetLength() - 1));
}

bool ReadShading(IClassProperty* shd, COLORREF& colour) {
    CString pattern;
    if (shd == nullptr)
        return false;
    shd->GetAttribute(pattern, u"w:val");
    COLORREF patternColour = c_white;
    COLORREF fill = c_white;
    ReadColour(shd, u"w:color", patternColour);
    const bool hasFill = ReadColour(shd, u"w:fill", fill);
    // Without a fill, "clear" and "nil" have nothing to paint. With another pattern, the pattern
    // colour is mixed over white instead.
    if (!hasFill && IsOneOf(pattern, {u"clear", u"nil"}))
        return false;
    // "pct25" with colour 000000 and fill FFFFFF gives 0xBFBFBF; "solid" gives the pattern colour
    // alone.
    colour = BlendColour(patternColour, Lookup(c_shadingPatterns, pattern), fill);
    return true;
}

int CLengths::FromTwips(std::int64_t twips) const { return ScaleTwips(double(twips)); }

int CLengths::FromHalfPoints(std::int64_t halfPoints) const {
    return ScaleTwips(double(halfPoints) * c_twipsPerHalfPoint);
}

// Four eighths, a line half a point wide, make 10 twips before scaling.
int CLengths::FromEighthsOfAPoint(std::int64_t eighths) const {
    return ScaleTwips(double(eighths) * c_twipsPerEighthOfAPoint);
}

// 12700 EMU are one point, so they give the same length as 20 twips.
int CLengths::FromEmu(std::int64_t emu) const { return RoundHalfUpToInt(double(emu) * m_perTwip / c_emuPerTwip); }

int CLengths::FromPoints(double points) const { return ScaleTwips(points * c_twipsPerPoint); }

// Takes fractional twips, so that 2.5 twips are scaled before rounding and not cut to whole twips
// first.
int CLengths::ScaleTwips(double twips) const { return RoundHalfUpToInt(twips * m_perTwip); }

} // namespace Vantri::DocX
