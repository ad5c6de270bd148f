/*
 * Turns a change of character formatting into RTF control words. Write runs a fixed series of
 * small writers, each of which first asks the delta whether its attribute changed and writes
 * nothing if not. Simple attributes take their value from the delta; offset, width, letter spacing
 * and font are worked out from the complete set, because one control word there depends on several
 * attributes. Keyword tables pair control words with flags or enum values, and list numbers go
 * through WriteListAtts with words of their own. The character style is not part of Write, so a
 * caller that wants it has to call WriteStyle as well.
 */
#include "formats/rtf/GlyphAttsWriter.h"

#include "attributes/ColorAtt.h"
#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"
#include "common/AssertFailed.h"
#include "formats/Reports.h"
#include "formats/rtf/ExportFormatRtf.h"
#include "formats/rtf/RtfOutput.h"
#include "win/Arithmetic.h"

namespace Vantri {
using Platform::RoundHalfUp;
} // namespace Vantri

namespace Vantri::RtfExport {

namespace {

struct FlagKeyword {
    const char* keyword;
    GlyphBool::Type type;
};
constexpr FlagKeyword c_flagKeywords[] = {
    {"b", GlyphBool::IsBold},         {"i", GlyphBool::IsItalic},      {"outl", GlyphBool::IsOutline},
    {"caps", GlyphBool::IsAllCaps},   {"scaps", GlyphBool::IsSmallCaps}, {"shad", GlyphBool::IsShadow},
    {"embo", GlyphBool::IsEmboss},    {"impr", GlyphBool::IsEngrave},  {"strike", GlyphBool::IsStrikeOut},
    {"strikedl", GlyphBool::IsDoubleStrikeOut},
};

// Shorter than the table for text: a list number's outline, shadow, emboss, engrave and double
// strikeout have no entry, so WriteListAtts leaves them out even when the delta sets them.
constexpr FlagKeyword c_listFlagKeywords[] = {
    {"pnb", GlyphBool::IsBold},        {"pni", GlyphBool::IsItalic},        {"pncaps", GlyphBool::IsAllCaps},
    {"pnscaps", GlyphBool::IsSmallCaps}, {"pnstrike", GlyphBool::IsStrikeOut},
};

struct ValueKeyword {
    int value;
    const char* keyword;
};
// By Underline::Type.
constexpr ValueKeyword c_underlineKeywords[] = {
    {0, "ulnone"}, {1, "ul"},  {2, "uldash"}, {3, "uld"},  {4, "uldashd"},
    {5, "uldashdd"}, {6, "ulw"}, {7, "uldb"},  {8, "ulth"}, {9, "ulwave"},
};
// Covers only five of the underline values. For the others, such as 9 (wave), KeywordOf returns
// null and the list number gets no underline word.
constexpr ValueKeyword c_listUnderlineKeywords[] = {
    {0, "pnulnone"}, {1, "pnul"}, {3, "pnuld"}, {7, "pnuldb"}, {6, "pnulw"},
};
// By SuperSub::Type.
constexpr ValueKeyword c_superSubKeywords[] = {{0, "nosupersub"}, {1, "sub"}, {2, "super"}};

// The array is taken by reference so that its length is deduced and no end marker is needed. The
// search compares values, not positions, so the tables may be in any order and have gaps; a caller
// must test the result for null.
template <std::size_t N>
const char* KeywordOf(const ValueKeyword (&table)[N], int value) {
    for (const ValueKeyword& entry : table) {
        if (entry.value == value)
            return entry.keyword;
    }
    return nullptr;
}

// A font number stands for face, character set and pitch together, so a change to any one of the
// three calls for a new number.
bool SetsFont(const CGlyphAttsDelta* d) {
    return d->Contains(GlyphString::FontFace) || d->Contains(GlyphInt::CharSet) ||
           d->Contains(GlyphInt::PitchAndFamily);
}

COLORREF RgbOf(const CAtt* att) { return CColorAtt::GetRGB(att, 0xFFFFFFFF); }

} // namespace

void CGlyphAttsWriter::WriteStyle(const CGlyphAttsDelta* d) {
    if (d->Contains(GlyphString::Style))
        WriteKeywordParam(m_out, "cs", m_exporter.GetStyleId(d->Get(GlyphString::Style)));
}

// Since each step tests the delta itself, an empty delta writes nothing. The set in a has to hold
// the values wanted after the change, because offset, font, spacing and scale are read from it and
// not from d.
void CGlyphAttsWriter::Write(const CGlyphAttsDelta* d, const CGlyphAtts* a) {
    WriteBools(d);
    WriteUnderline(d);
    WriteSuperSub(d);
    WriteSizes(d, a);
    WriteColors(d);
    WriteFont(d, a, "f");
    WriteSpacing(d, a);
    WriteScale(d, a, "charscalex");
    WriteLanguage(d);
    WriteHidden(d);
}

void CGlyphAttsWriter::WriteListAtts(const CGlyphAttsDelta* d, const CGlyphAtts* a) {
    WriteFont(d, a, "pnf");
    // The word counts half points, which are ten twips each, so the height is divided by ten
    // before its conversion to twips: 12 points are 240 twips and give \pnfs24.
    WriteScaledInt(d, "pnfs", GlyphInt::Height, 10.0);
    for (const FlagKeyword& flag : c_listFlagKeywords)
        WriteBool(d, flag.keyword, flag.type);
    if (d->Contains(GlyphInt::UnderlineType)) {
        if (const char* keyword = KeywordOf(c_listUnderlineKeywords, d->Get(GlyphInt::UnderlineType)))
            WriteKeyword(m_out, keyword);
    }
    WriteColor(d, "pncf", GlyphAtt::ForeColor);
}

void CGlyphAttsWriter::WriteBools(const CGlyphAttsDelta* d) {
    for (const FlagKeyword& flag : c_flagKeywords)
        WriteBool(d, flag.keyword, flag.type);
    // Double strikeout goes out in two spellings, the table's flag and this word with a number:
    // true gives \strikedl\striked1, false gives \strikedl0\striked0.
    if (d->Contains(GlyphBool::IsDoubleStrikeOut))
        WriteKeywordParam(m_out, "striked", d->Get(GlyphBool::IsDoubleStrikeOut) ? 1 : 0);
}

void CGlyphAttsWriter::WriteUnderline(const CGlyphAttsDelta* d) {
    // Tries every entry and lets WriteEnumValue pick the match. The values in the table are
    // distinct, so at most one word is written; an underline value outside the table writes none.
    for (const ValueKeyword& entry : c_underlineKeywords)
        WriteUnderlineValue(d, entry.keyword, entry.value);
}

void CGlyphAttsWriter::WriteSuperSub(const CGlyphAttsDelta* d) {
    for (const ValueKeyword& entry : c_superSubKeywords)
        WriteSuperSubValue(d, entry.keyword, entry.value);
}

void CGlyphAttsWriter::WriteSizes(const CGlyphAttsDelta* d, const CGlyphAtts* a) {
    // Half points again, as for the list number's size: 12 points give \fs24.
    WriteScaledInt(d, "fs", GlyphInt::Height, 10.0);
    WriteScaledInt(d, "kerning", GlyphInt::MinKerningHeight, 10.0);
    WriteOffset(d, a);
}

void CGlyphAttsWriter::WriteOffset(const CGlyphAttsDelta* d, const CGlyphAtts* a) {
    // From the complete set: the offset is relative to the height, so a new height moves it too.
    if (!d->Contains(GlyphFloat::RelOffsetY) && !d->Contains(GlyphInt::Advance) && !d->Contains(GlyphInt::Height))
        return;
    const double offset = a->Get(GlyphFloat::RelOffsetY) * double(a->Get(GlyphInt::Height)) + a->Get(GlyphInt::Advance);
    const int v = m_exporter.ToTwip(offset / 10.0);
    // Negative offsets raise the text, and both words take a positive amount. The value is widened
    // before it is negated, so that even the smallest int has a positive counterpart. Zero goes
    // out as \dn0, which ends an offset still in force.
    if (v < 0)
        WriteKeywordParam(m_out, "up", -(long long)v);
    else
        WriteKeywordParam(m_out, "dn", v);
}

void CGlyphAttsWriter::WriteColors(const CGlyphAttsDelta* d) {
    WriteColor(d, "cb", GlyphAtt::BackColor);
    WriteColor(d, "cf", GlyphAtt::ForeColor);
}

void CGlyphAttsWriter::WriteLanguage(const CGlyphAttsDelta* d) {
    if (!d->Contains(GlyphInt::LanguageCode))
        return;
    const int language = d->Get(GlyphInt::LanguageCode);
    // RTF takes Windows language identifiers, in which 1031 is German. Pre-reform German is
    // therefore exported as ordinary German, and the distinction is lost in the file.
    WriteKeywordParam(m_out, "lang", language == LanguageCode::GermanPreReform ? 1031 : language);
}

void CGlyphAttsWriter::WriteHidden(const CGlyphAttsDelta* d) {
    if (!d->Contains(GlyphBool::IsHidden) && !d->Contains(GlyphBool::IsLayHyphHidden))
        return;
    // IsLayHyphHidden overrules IsHidden: a delta that sets both to true writes \v0, and only
    // IsHidden without the other writes \v.
    WriteFlag(m_out, "v", d->Get(GlyphBool::IsHidden, false) && !d->Get(GlyphBool::IsLayHyphHidden, false));
}

void CGlyphAttsWriter::WriteBool(const CGlyphAttsDelta* d, const char* keyword, GlyphBool::Type type) {
    if (d->Contains(type))
        WriteFlag(m_out, keyword, d->Get(type));
}

void CGlyphAttsWriter::WriteUnderlineValue(const CGlyphAttsDelta* d, const char* keyword, int value) {
    WriteEnumValue(d, keyword, GlyphInt::UnderlineType, value);
}

void CGlyphAttsWriter::WriteSuperSubValue(const CGlyphAttsDelta* d, const char* keyword, int value) {
    WriteEnumValue(d, keyword, GlyphInt::SuperSubType, value);
}

void CGlyphAttsWriter::WriteEnumValue(const CGlyphAttsDelta* d, const char* keyword, GlyphInt::Type type, int value) {
    if (d->Contains(type) && d->Get(type) == value)
        WriteKeyword(m_out, keyword);
}

void CGlyphAttsWriter::WriteInt(const CGlyphAttsDelta* d, const char* keyword, GlyphInt::Type type) {
    if (d->Contains(type))
        WriteKeywordParam(m_out, keyword, d->Get(type));
}

void CGlyphAttsWriter::WriteScaledInt(const CGlyphAttsDelta* d, const char* keyword, GlyphInt::Type type,
                                      double divisor) {
    // The division is done in floating point before ToTwip makes a whole number, so no fraction is
    // lost on the way.
    if (d->Contains(type))
        WriteKeywordParam(m_out, keyword, m_exporter.ToTwip(d->Get(type) / divisor));
}

void CGlyphAttsWriter::WriteColor(const CGlyphAttsDelta* d, const char* keyword, GlyphAtt::Type type) {
    if (!d->Contains(type))
        return;
    // A colour taken away is the automatic colour again.
    const CAtt* color = d->Get(type);
    WriteKeywordParam(m_out, keyword, color != nullptr ? m_exporter.GetColorId(RgbOf(color)) : 0);
}

void CGlyphAttsWriter::WriteFont(const CGlyphAttsDelta* d, const CGlyphAtts* a, const char* keyword) {
    // The delta only decides whether to write. The number is looked up from the whole set, so a
    // delta that changes just the character set still yields a number for the right face and
    // pitch.
    if (SetsFont(d))
        WriteKeywordParam(m_out, keyword, m_exporter.GetFontId(a));
}

void CGlyphAttsWriter::WriteScale(const CGlyphAttsDelta* d, const CGlyphAtts* a, const char* keyword) {
    // Any of the three attributes can change the resulting percentage, so each of them triggers
    // the word.
    if (!d->Contains(GlyphInt::WidthType) && !d->Contains(GlyphInt::AbsWidth) && !d->Contains(GlyphFloat::RelWidth))
        return;
    double relative = a->Get(GlyphFloat::RelWidth);
    const int widthType = a->Get(GlyphInt::WidthType);
    if (widthType == Width::Absolute) {
        const int height = a->Get(GlyphInt::Height);
        // An absolute width becomes a ratio to the height: width 150 at height 200 gives 0.75 and
        // is written as 75. A height of zero or less would make the division meaningless, so the
        // text then keeps its normal width of 100.
        relative = height > 0 ? double(a->Get(GlyphInt::AbsWidth)) / height : 1.0;
    } else if (widthType != Width::Relative) {
        // An unknown width type is reported, and the relative width read above is what gets
        // written.
        Verify(false, c_rtfBadWidthType);
    }
    WriteKeywordParam(m_out, keyword, RoundHalfUpToInt(relative * 100.0));
}

void CGlyphAttsWriter::WriteSpacing(const CGlyphAttsDelta* d, const CGlyphAtts* a) {
    if (!d->Contains(GlyphBool::IsLetterSpaceRelative) && !d->Contains(GlyphInt::AbsLetterSpace) &&
        !d->Contains(GlyphFloat::RelLetterSpace))
        return;
    // Relative letter spacing is a fraction of the height and is rounded to whole document units
    // here; absolute spacing is used as it stands.
    const double spacing = a->Get(GlyphBool::IsLetterSpaceRelative)
                               ? RoundHalfUp(double(a->Get(GlyphInt::Height)) * a->Get(GlyphFloat::RelLetterSpace))
                               : double(a->Get(GlyphInt::AbsLetterSpace));
    // The same spacing is written twice, in quarter points of five twips for readers that know
    // only \expnd, then in twips for the finer \expndtw. One point gives \expnd4\expndtw20.
    WriteKeywordParam(m_out, "expnd", m_exporter.ToTwip(spacing / 5.0));
    WriteKeywordParam(m_out, "expndtw", m_exporter.ToTwip(spacing));
}

} // namespace Vantri::RtfExport
