// Documents written as RTF and read back into a fresh root and flowing-text object: the golden
// documents of the export tests, the fixture of every feature, and a long document that cycles
// through every attribute family. The reading is compared with the model it was written from,
// glyph by glyph, paragraph by paragraph and style by style, on what RTF carries. What the format
// loses or changes by rule is listed with its reason in the tables of expected differences below;
// any other difference fails.
//
// A document is written whole, its final paragraph mark included, and read before the fresh
// text's own empty paragraph, which is then dropped: the way the engine stores a text through a
// format, so that the last paragraph's formatting has a paragraph end to travel with.
#include "attributes/GlyphAttsFlat.h"
#include "attributes/ParaAttsFlat.h"
#include "attributes/TabStops.h"
#include "base/MemFiles.h"
#include "composition/Numberer.h"
#include "formats/rtf/ExportFormatRtf.h"
#include "formats/rtf/ImportFormatRtf.h"
#include "formats/rtf/RtfFixtureDocument.h"
#include "formats/rtf/RtfGoldenDocuments.h"
#include "model/Paragraph.h"
#include "model/glyphs/GlyphFactory.h"
#include "support/ComposedFixture.h"
#include "win/Arithmetic.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Vantri;
using RtfGolden::RecordingFile;

// Seventeen significant digits give different finite doubles different texts, so a ratio that
// changed only in its last bit still counts as a difference. 0.1 reads as "0.10000000000000001".
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// All eight digits are kept, so a value with a nonzero top byte cannot pass for a plain colour.
// The low byte is red: 0x0000FF, pure red, reads as "000000ff".
std::string Hex(COLORREF rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(rgb));
    return text;
}

std::string Flag(bool value) { return value ? "yes" : "no"; }

// ---- the facts compared -------------------------------------------------------------------------

// One kind of fact and how it reads from what it describes.
template <class Context>
struct CFamily {
    // Rules find their family by this text, and a failure message prints it.
    const char* name;
    // A plain function pointer: the lambdas in the tables convert to it only as long as they
    // capture nothing, so whatever a family needs must be in its context.
    std::string (*value)(const Context&);
};

// A glyph's character formatting, or a style's.
struct CGlyphContext {
    // A reference, not a copy. The attributes must outlive the context, so a flat set built on the
    // spot is good only until the end of the full expression that uses it.
    const CGlyphAttsFlat& atts;
    // RTF's defaults, when the styles that give the formatting have bases in a cycle.
    const CGlyphAttsFlat* cycleDefaults = nullptr;
    // A glyph of the text, whose own formatting after \plain names its character style and language.
    bool text = false;
};

using CGlyphFamily = CFamily<CGlyphContext>;

// Only the spacing in force is read; the value stored for the other kind may differ between the
// two sides. The prefix keeps a relative spacing of 0 apart from an absolute 0.
std::string LetterSpacing(const CGlyphContext& c) {
    const CGlyphAttsFlat& a = c.atts;
    return a.Get(GlyphBool::IsLetterSpaceRelative) ? "relative " + Number(a.Get(GlyphFloat::RelLetterSpace))
                                                   : std::to_string(a.Get(GlyphInt::AbsLetterSpace));
}

// The plain number is the relative width, the form that the WidthInWholePerCent rule gives too; an
// absolute width that came back as absolute would show by its prefix.
std::string Width(const CGlyphContext& c) {
    const CGlyphAttsFlat& a = c.atts;
    return a.Get(GlyphInt::WidthType) == Width::Absolute ? "absolute " + std::to_string(a.Get(GlyphInt::AbsWidth))
                                                         : Number(a.Get(GlyphFloat::RelWidth));
}

// Flags read as "yes" or "no", anything else as its number. Strings do not go through here:
// std::to_string would not take them, so their families convert to UTF-8 themselves.
template <class T>
std::string Of(const CGlyphContext& c, T type) {
    if constexpr (std::is_same_v<T, GlyphBool::Type>)
        return Flag(c.atts.Get(type));
    else
        return std::to_string(c.atts.Get(type));
}

// Expected and read facts are paired by their place in this table, so a family added here is
// compared on both sides at once. Boldness is compared as a flag and not as a weight, since RTF's
// \b only turns bold on or off.
const CGlyphFamily c_glyphFamilies[] = {
    {"bold", [](const CGlyphContext& c) { return Of(c, GlyphBool::IsBold); }},
    {"italic", [](const CGlyphContext& c) { return Of(c, GlyphBool::IsItalic); }},
    {"underline", [](const CGlyphContext& c) { return Of(c, GlyphInt::UnderlineType); }},
    {"strike-out", [](const CGlyphContext& c) { return Of(c, GlyphBool::IsStrikeOut); }},
    {"double strike-out", [](const CGlyphContext& c) { return Of(c, GlyphBool::IsDoubleStrikeOut); }},
    {"caps", [](const CGlyphContext& c) { return Of(c, GlyphBool::IsAllCaps); }},
    {"small caps", [](const CGlyphContext& c) { return Of(c, GlyphBool::IsSmallCaps); }},
    {"outline", [](const CGlyphContext& c) { return Of(c, GlyphBool::IsOutline); }},
    {"shadow", [](const CGlyphContext& c) { return Of(c, GlyphBool::IsShadow); }},
    {"emboss", [](const CGlyphContext& c) { return Of(c, GlyphBool::IsEmboss); }},
    {"engrave", [](const CGlyphContext& c) { return Of(c, GlyphBool::IsEngrave); }},
    {"super/sub", [](const CGlyphContext& c) { return Of(c, GlyphInt::SuperSubType); }},
    {"height", [](const CGlyphContext& c) { return Of(c, GlyphInt::Height); }},
    {"font face", [](const CGlyphContext& c) { return c.atts.Get(GlyphString::FontFace).ToUtf8(); }},
    {"charset", [](const CGlyphContext& c) { return Of(c, GlyphInt::CharSet); }},
    {"foreground", [](const CGlyphContext& c) { return Hex(c.atts.GetForeColorValue()); }},
    {"background", [](const CGlyphContext& c) { return Hex(c.atts.GetBackColorValue()); }},
    {"letter spacing", LetterSpacing},
    {"width", Width},
    {"language", [](const CGlyphContext& c) { return Of(c, GlyphInt::LanguageCode); }},
    {"hidden", [](const CGlyphContext& c) { return Of(c, GlyphBool::IsHidden); }},
    {"character style", [](const CGlyphContext& c) { return c.atts.Get(GlyphString::Style).ToUtf8(); }},
};

// A paragraph's formatting, or a paragraph style's.
struct CParaContext {
    const CParaAttsFlat& atts;
    // The paragraph's first glyph, whose font a multiple of the font size measures; null for a style.
    const CGlyphAtts* firstGlyph = nullptr;
    // The number the layout gives the first of the paragraphs in a row that share the paragraph's
    // formatting, at its list level; none for a style.
    std::optional<int> runNumber = std::nullopt;
};

using CParaFamily = CFamily<CParaContext>;

// The type decides which of the two stored values counts. Its number comes first, so that 240
// under one type and 240 under another do not compare as equal.
std::string LineSpacing(const CParaContext& c) {
    const int type = c.atts.Get(ParaInt::LeadingType);
    if (type == Leading::Proportional || type == Leading::ProportionalHeight)
        return std::to_string(type) + " x" + Number(c.atts.Get(ParaFloat::RelLeading));
    return std::to_string(type) + " " + std::to_string(c.atts.Get(ParaInt::AbsLeading));
}

std::string TabStop(const CTabStop& tab) {
    std::string text = std::to_string(tab.GetPosition()) + " type " + std::to_string(tab.GetType()) + " leader " +
                       std::to_string(tab.GetLeader());
    // A leader character may be stored beside a leader of another type, as ParagraphVariant does
    // with its dots. It is read only where the leader is a character, so that a leftover one makes
    // no difference.
    if (tab.GetLeader() == TabLeader::Character)
        text += CString(tab.GetLeaderChar()).ToUtf8();
    return text;
}

// The stops are joined in the order the attributes hold them, so a changed order is a difference
// too. The LeaderCharacters rule builds its text the same way and must stay in step with this.
std::string TabStops(const CParaContext& c) {
    std::string text;
    for (const CTabStop& tab : c.atts.GetTabStops())
        text += (text.empty() ? "" : ", ") + TabStop(tab);
    return text;
}

// No level at all and a level of type None both give null, so the two compare as the same: "none"
// for the list type and an empty text for the other list families.
const CListAtt* ListOf(const CParaContext& c) {
    const CListAtt* level = c.atts.GetCurrentListAtt();
    return level != nullptr && !level->IsNone() ? level : nullptr;
}

// The level's text, a list-number glyph read as '#'.
std::string ListText(const CListAtt& level) {
    std::u16string text;
    // The '#' keeps the place of the number without its value, which "list start" covers. A level
    // of "(", the number and ")" reads as "(#)". Both branches are made std::u16string so that the
    // conditional has one type.
    for (const CGlyph* glyph : level.GetString())
        text += DynamicDownCast<const CGlyphListNum>(glyph) != nullptr ? std::u16string(u"#")
                                                                        : std::u16string(glyph->AsCString().view());
    return CString(text.c_str()).ToUtf8();
}

template <class T>
std::string Of(const CParaContext& c, T type) {
    if constexpr (std::is_same_v<T, ParaBool::Type>)
        return Flag(c.atts.Get(type));
    else
        return std::to_string(c.atts.Get(type));
}

// The families of lists all go through ListOf, so a paragraph without a list has a fact for each
// of them and the pairing by place holds. The "first indent" and "left indent" are compared as
// stored, not added up.
const CParaFamily c_paraFamilies[] = {
    {"alignment", [](const CParaContext& c) { return Of(c, ParaInt::AlignType); }},
    {"first indent", [](const CParaContext& c) { return Of(c, ParaInt::FirstIndent); }},
    {"left indent", [](const CParaContext& c) { return Of(c, ParaInt::LeftIndent); }},
    {"right indent", [](const CParaContext& c) { return Of(c, ParaInt::RightIndent); }},
    {"space before", [](const CParaContext& c) { return Of(c, ParaInt::SpaceBefore); }},
    {"space after", [](const CParaContext& c) { return Of(c, ParaInt::SpaceAfter); }},
    {"line spacing", LineSpacing},
    {"tab stops", TabStops},
    {"keep together", [](const CParaContext& c) { return Of(c, ParaBool::IsKeepTogether); }},
    {"keep with next", [](const CParaContext& c) { return Of(c, ParaBool::IsKeepWithNext); }},
    {"page break before", [](const CParaContext& c) { return Of(c, ParaBool::IsPageBreakBefore); }},
    {"widow control", [](const CParaContext& c) { return Of(c, ParaBool::IsWidowControl); }},
    {"auto hyphenation", [](const CParaContext& c) { return Of(c, ParaBool::IsAutoHyphenation); }},
    {"paragraph style", [](const CParaContext& c) { return c.atts.Get(ParaString::Style).ToUtf8(); }},
    {"list type", [](const CParaContext& c) { return ListOf(c) ? std::to_string(ListOf(c)->GetType()) : "none"; }},
    {"list format",
     [](const CParaContext& c) { return ListOf(c) ? std::to_string(ListOf(c)->GetFormat()) : std::string(); }},
    {"list start",
     [](const CParaContext& c) { return ListOf(c) ? std::to_string(ListOf(c)->GetStartAt()) : std::string(); }},
    {"list text", [](const CParaContext& c) { return ListOf(c) ? ListText(*ListOf(c)) : std::string(); }},
};

// A style of a sheet.
struct CStyleContext {
    const CStyle& style;
    // Where the style's defaults come from: the rules for the base and the following style name
    // the default of this sheet.
    const CStyleSheet& sheet;
    // The style of the name in the sheet of a root just made, and that sheet; null when such a
    // root has none.
    const CStyle* pristine;
    // For the original this is set even when pristine is null, so a rule has to test pristine
    // before it reads the old style through this sheet.
    const CStyleSheet* pristineSheet;
};

using CStyleFamily = CFamily<CStyleContext>;

// These are a style's links to other styles. The formatting it gives is compared apart from them,
// resolved through its bases, in StyleFacts.
const CStyleFamily c_styleFamilies[] = {
    {"kind", [](const CStyleContext& c) { return std::string(c.style.IsPara() ? "paragraph" : "character"); }},
    {"base", [](const CStyleContext& c) { return c.style.GetBaseName().ToUtf8(); }},
    {"following", [](const CStyleContext& c) { return c.style.GetFollowingName().ToUtf8(); }},
};

// ---- expected differences -----------------------------------------------------------------------

// A difference that the format makes by rule: the value the reading gives for the family where it
// is not the original's; none where the rule has nothing to say. A null family is every family.
// The rules of a table apply in its order, each to the original.
template <class Context>
struct CDifference {
    const char* name;
    // Matched by text against CFamily::name; a name that no family has makes a rule that never
    // applies.
    const char* family;
    const char* reason;
    // The function sees the original and not what earlier rules made of it, so where two rules
    // speak for one family the later one wins. An empty string is a value to expect, as for a
    // paragraph without tab stops; only std::nullopt leaves the value alone.
    std::optional<std::string> (*expected)(const Context& original, const CFamily<Context>& family);
};

// The value the reading should give for the family: the original's, changed by each rule of the
// family's table in turn.
std::string ExpectedValue(const CGlyphContext& original, const CGlyphFamily& family);
std::string ExpectedValue(const CParaContext& original, const CParaFamily& family);
std::string ExpectedValue(const CStyleContext& original, const CStyleFamily& family);

// BasesInACycle has to stay last. It speaks for any family, and where a height equals RTF's
// default its value must replace the one that HeightInHalfPoints has just given.
const CDifference<CGlyphContext> c_glyphDifferences[] = {
    {"GermanBeforeTheReform", "language", "the engine's own code for German before the reform is written as German",
     [](const CGlyphContext& c, const CGlyphFamily&) -> std::optional<std::string> {
         if (c.atts.Get(GlyphInt::LanguageCode) != LanguageCode::GermanPreReform)
             return std::nullopt;
         // 1031 is the Windows language identifier of German (Germany).
         return "1031";
     }},
    {"HeightInHalfPoints", "height", "\\fs carries the height in half points",
     [](const CGlyphContext& c, const CGlyphFamily&) -> std::optional<std::string> {
         // Ten units make a half point. A height of 245 is 24.5 half points, rounded up to 25, and
         // is expected back as 250. A height already in whole half points, such as 480, stays as
         // it is.
         return std::to_string(RoundHalfUpToInt(c.atts.Get(GlyphInt::Height) / 10.0) * 10);
     }},
    {"RelativeLetterSpacing", "letter spacing",
     "\\expndtw carries the spacing as a length, what a relative spacing comes to at the glyph's height",
     [](const CGlyphContext& c, const CGlyphFamily&) -> std::optional<std::string> {
         if (!c.atts.Get(GlyphBool::IsLetterSpaceRelative))
             return std::nullopt;
         // GetLetterSpace gives the length at the glyph's own height, and the expected text has no
         // "relative " before it: the reading must hold an absolute spacing.
         return std::to_string(c.atts.GetLetterSpace());
     }},
    {"WidthInWholePerCent", "width",
     "\\charscalex carries the width in whole per cent of the height, an absolute width too",
     [](const CGlyphContext& c, const CGlyphFamily&) -> std::optional<std::string> {
         const CGlyphAttsFlat& a = c.atts;
         double relative = a.Get(GlyphFloat::RelWidth);
         // An absolute width becomes a ratio to the height: 300 at a height of 240 comes to 1.25.
         // A height of zero or less would give no usable ratio, so the normal width of 1.0 is
         // expected there.
         if (a.Get(GlyphInt::WidthType) == Width::Absolute)
             relative = a.Get(GlyphInt::Height) > 0 ? double(a.Get(GlyphInt::AbsWidth)) / a.Get(GlyphInt::Height) : 1.0;
         // Rounded to whole per cent and turned back into a ratio: 1.333 gives 133 and so 1.33.
         // The result is in the form of a relative width, also for a width that was absolute.
         return Number(RoundHalfUpToInt(relative * 100.0) / 100.0);
     }},
    {"BasesInACycle", nullptr,
     "a definition's character formatting is what it changes from RTF's defaults, and the style made of it leaves "
     "the rest to its bases; bases in a cycle reach no style that gives the rest (text keeps the character style "
     "and the language that \\plain gives it as its own)",
     [](const CGlyphContext& c, const CGlyphFamily& family) -> std::optional<std::string> {
         // Only a value equal to RTF's default is affected, because only such a value is left out
         // of the style's definition. A value that differs from the default is written, and the
         // rules above still hold for it.
         if (c.cycleDefaults == nullptr || family.value(c) != family.value({*c.cycleDefaults}))
             return std::nullopt;
         // Without this exception the expected style and language of a glyph in the text would be
         // lost too. A style's own facts are read with text false and do not get the exception.
         if (c.text && (std::string(family.name) == "character style" || std::string(family.name) == "language"))
             return std::nullopt;
         // A set of attributes that no style has filled: what remains when neither the definition
         // nor a base gives the value.
         return family.value({CGlyphAttsFlat()});
     }},
};

// The two rules for multiples both speak for "line spacing", but each tests for its own leading
// type, so at most one of them applies to a paragraph.
const CDifference<CParaContext> c_paraDifferences[] = {
    {"ForceJustify", "alignment", "\\qj stands for both kinds of justification",
     [](const CParaContext& c, const CParaFamily&) -> std::optional<std::string> {
         if (c.atts.Get(ParaInt::AlignType) != Align::ForceJustify)
             return std::nullopt;
         return std::to_string(Align::Justify);
     }},
    {"MultipleOfTheLine", "line spacing",
     "\\sl with \\slmult1 carries a multiple of the line in 240ths, read back as a single-precision ratio",
     [](const CParaContext& c, const CParaFamily&) -> std::optional<std::string> {
         if (c.atts.Get(ParaInt::LeadingType) != Leading::Proportional)
             return std::nullopt;
         // Rounded to 240ths as \sl holds them: 1.15 gives 276 parts.
         const int parts = RoundHalfUpToInt(c.atts.Get(ParaFloat::RelLeading) * 240.0);
         // The detour through float is needed, since Number shows each digit: 276 parts come back
         // as 1.1499999761581421, not as the double nearest to 1.15.
         return std::to_string(Leading::Proportional) + " x" + Number(double(float(parts / 240.0)));
     }},
    {"MultipleOfTheFontSize", "line spacing",
     "RTF knows no multiple of the font size: it is written as the multiple of the line it comes to in the font of "
     "the paragraph's first glyph",
     [](const CParaContext& c, const CParaFamily&) -> std::optional<std::string> {
         if (c.atts.Get(ParaInt::LeadingType) != Leading::ProportionalHeight)
             return std::nullopt;
         const double relative = c.atts.Get(ParaFloat::RelLeading);
         // A style has no first glyph. The zero then leads to the plain conversion below, and the
         // pointer is not followed.
         const int ideal = c.firstGlyph != nullptr ? c.firstGlyph->GetIdealLeading() : 0;
         // The multiple times the font height is the wanted line; divided by the font's ideal
         // leading it becomes a multiple of the line. With 1.2, a height of 240 and an ideal
         // leading of 276, the result is 250.4, so 250 parts. Without a usable ideal leading the
         // multiple is taken as it is, 288 parts.
         const int parts = ideal > 0 ? RoundHalfUpToInt(relative * 240.0 * c.firstGlyph->Get(GlyphInt::Height) / ideal)
                                          : RoundHalfUpToInt(relative * 240.0);
         // The type changes as well: the reading gives an ordinary multiple of the line, rounded
         // to single precision as in the rule above.
         return std::to_string(Leading::Proportional) + " x" + Number(double(float(parts / 240.0)));
     }},
    {"LeaderCharacters", "tab stops", "RTF has leaders of dots, hyphens and equal signs only; any other is dots",
     [](const CParaContext& c, const CParaFamily&) -> std::optional<std::string> {
         std::string text;
         // Taken by copy, since the leader is changed for the comparison and the original must
         // keep its own.
         for (CTabStop tab : c.atts.GetTabStops()) {
             // Only leaders of the character type are changed, so '*' becomes '.' while '-' and
             // '=' stay. Leaders of other types, such as Underline or ThickLine, are expected back
             // unchanged.
             if (tab.GetLeader() == TabLeader::Character && tab.GetLeaderChar() != u'-' && tab.GetLeaderChar() != u'=')
                 tab.SetLeader(TabLeader::Character, u'.');
             text += (text.empty() ? "" : ", ") + TabStop(tab);
         }
         return text;
     }},
    {"NumberFormatsWithoutAKeyword", "list format", "\\pndec stands for every format RTF has no keyword for",
     [](const CParaContext& c, const CParaFamily&) -> std::optional<std::string> {
         const CListAtt* level = ListOf(c);
         // This leans on the order of the enumeration: the formats up to AlphaLower are those with
         // a keyword of their own. A format inserted before AlphaLower would be expected back as
         // itself.
         if (level == nullptr || level->GetFormat() <= NumberFormat::AlphaLower)
             return std::nullopt;
         return std::to_string(NumberFormat::Decimal);
     }},
    {"StartFromTheLayout", "list start",
     "\\pnstart carries the number the layout gave the first of the paragraphs in a row written with the "
     "paragraph's formatting, not the level's own start",
     [](const CParaContext& c, const CParaFamily&) -> std::optional<std::string> {
         // A style has no number from a layout, so its level's own start is what is expected back.
         if (ListOf(c) == nullptr || !c.runNumber)
             return std::nullopt;
         return std::to_string(*c.runNumber);
     }},
};

// The first rule covers each family of a style the fresh root already has. The other two give way
// to it by testing that pristine is null; without that test they would override it, because the
// last rule that speaks wins.
const CDifference<CStyleContext> c_styleDifferences[] = {
    {"ExistingStylesStay", nullptr, "an import never changes a style that the root's sheet has already",
     [](const CStyleContext& c, const CStyleFamily& family) -> std::optional<std::string> {
         if (c.pristine == nullptr)
             return std::nullopt;
         // The old style is read through its own sheet, with no rule applied to it: it must come
         // back exactly as a fresh root has it.
         return family.value({*c.pristine, *c.pristineSheet, c.pristine, c.pristineSheet});
     }},
    {"FollowingItself", "following",
     "a style followed by itself is written without \\snext, and a style made by an import never follows itself: "
     "it follows the sheet's default of its kind",
     [](const CStyleContext& c, const CStyleFamily&) -> std::optional<std::string> {
         // Only a style that names itself as the next one is affected. Any other following style
         // is expected back by its name.
         if (c.pristine != nullptr || c.style.GetFollowingName() != c.style.GetName())
             return std::nullopt;
         // The original's sheet gives the default's name here, and the reading's sheet must use
         // the same name for the fact to agree.
         return (c.style.IsPara() ? c.sheet.GetDefaultParaName() : c.sheet.GetDefaultGlyphName()).ToUtf8();
     }},
    {"NoBaseIsTheDefault", "base", "a definition without \\sbasedon is based on the sheet's default of its kind",
     [](const CStyleContext& c, const CStyleFamily&) -> std::optional<std::string> {
         if (c.pristine != nullptr || !c.style.GetBaseName().IsEmpty())
             return std::nullopt;
         return (c.style.IsPara() ? c.sheet.GetDefaultParaName() : c.sheet.GetDefaultGlyphName()).ToUtf8();
     }},
};

// The array's length is deduced, so a table can grow without a count to keep up. For a height of
// 245 the value starts as "245", HeightInHalfPoints makes it "250", and rules for other families
// are passed over.
template <class Context, std::size_t N>
std::string ExpectedValue(const Context& original, const CFamily<Context>& family,
                          const CDifference<Context> (&differences)[N]) {
    std::string value = family.value(original);
    for (const CDifference<Context>& difference : differences) {
        if (difference.family != nullptr && std::string(difference.family) != family.name)
            continue;
        // Each rule is handed the original, never the value so far, and a later answer replaces an
        // earlier one.
        if (const std::optional<std::string> changed = difference.expected(original, family))
            value = *changed;
    }
    return value;
}

// The three overloads tie each kind of context to its table, so that FactsOf can ask for an
// expected value without knowing which table applies.
std::string ExpectedValue(const CGlyphContext& original, const CGlyphFamily& family) {
    return ExpectedValue(original, family, c_glyphDifferences);
}
std::string ExpectedValue(const CParaContext& original, const CParaFamily& family) {
    return ExpectedValue(original, family, c_paraDifferences);
}
std::string ExpectedValue(const CStyleContext& original, const CStyleFamily& family) {
    return ExpectedValue(original, family, c_styleDifferences);
}

// A glyph that the writer writes as text in its place.
struct CTextDifference {
    const char* name;
    const char* reason;
    // Looks at a single glyph, so a glyph's neighbours cannot decide whether it is written as
    // text.
    bool (*applies)(const CGlyph&);
};

// A glyph that matches an entry here is compared character by character with the reading, which
// holds plain text in its place. A glyph that matches none has to come back as the same kind of
// glyph.
const CTextDifference c_textDifferences[] = {
    {"MergeFields", "a mail-merge field is written as the text composition shows for it",
     [](const CGlyph& glyph) { return DynamicDownCast<const CGlyphMerge>(&glyph) != nullptr; }},
};

// ---- reading facts ------------------------------------------------------------------------------

struct CFact {
    std::string family;
    std::string value;
};

// The facts of the original as the reading should give them, or those of the reading.
template <class Context, std::size_t M>
std::vector<CFact> FactsOf(const Context& context, const CFamily<Context> (&families)[M], bool expected,
                           const std::string& prefix = std::string()) {
    std::vector<CFact> facts;
    // One fact for each family, in the table's order and also where there is nothing to say,
    // because Compare pairs the two lists by index. The rules are applied for the original only;
    // the reading is taken as it stands.
    for (const CFamily<Context>& family : families)
        facts.push_back({prefix + family.name, expected ? ExpectedValue(context, family) : family.value(context)});
    return facts;
}

// Whether the base chain from the style, as the sheet resolves it, comes back to a style it met.
bool BasesLoop(const CStyleSheet& sheet, const CString& name, bool para) {
    std::set<const CStyle*> met;
    // The walk follows the styles the sheet finds, not just the names they store, so it meets the
    // chain that resolving would use.
    for (const CStyle* style = sheet.SafeGet(name, para); style != nullptr;
         style = sheet.SafeGet(style->GetBaseName(), para)) {
        // Met styles are remembered by address. With A based on B and B based on A, the walk meets
        // A, B and then A again, and stops with true; without the set it would never end.
        if (!met.insert(style).second)
            return true;
        // A base style ends the chain, so its own base name is not looked up.
        if (style->IsBase())
            return false;
    }
    return false;
}

// One glyph as text: a character, a break, an index entry with its fields.
std::string GlyphText(const CGlyph& glyph) {
    // Breaks are told apart by their type, before anything asks for their text. The angle brackets
    // set them and index entries apart from the single characters that make up ordinary text.
    if (glyph.GetBreakType() != Break::None)
        return "<break " + std::to_string(glyph.GetBreakType()) + ">";
    if (const auto* index = DynamicDownCast<const CGlyphIndex>(&glyph))
        return "<index " + index->GetMainEntry().ToUtf8() + "|" + index->GetSubEntry().ToUtf8() + "|" +
               index->GetRef().ToUtf8() + (index->IsBold() ? "|bold" : "") + (index->IsItalic() ? "|italic" : "") +
               ">";
    return glyph.AsCString().ToUtf8();
}

struct CGlyphUnit {
    std::string text;
    // The glyph the unit is, or stands for.
    int glyph;
};

// The units of a paragraph but its end: for the original as they should read back, for the
// reading as they are.
std::vector<CGlyphUnit> Units(const CParagraph& paragraph, bool original) {
    std::vector<CGlyphUnit> units;
    // The last glyph of a paragraph is its end and is left out. An empty paragraph therefore has
    // no units.
    for (int g = 0; g + 1 < paragraph.size(); ++g) {
        const CGlyph& glyph = *paragraph.GetState(g).GetGlyph();
        bool asText = false;
        // For the reading, original is false and no entry applies, so each of its glyphs is one
        // unit.
        for (const CTextDifference& difference : c_textDifferences)
            asText = asText || (original && difference.applies(glyph));
        if (!asText) {
            units.push_back({GlyphText(glyph), g});
            continue;
        }
        const CString text = glyph.AsCString();
        // One unit for each character shown, all with the glyph's index: a field showing "Ann"
        // gives three units, and each character read is checked against the field's own
        // formatting. A field that shows nothing gives no unit, so the reading may hold nothing
        // there.
        for (int i = 0; i < text.GetLength(); ++i)
            units.push_back({CString(text[i]).ToUtf8(), g});
    }
    return units;
}

std::optional<int> NumberOf(CLayout* layout, const CParagraph& paragraph) {
    const CParaAtts& atts = *paragraph.GetAtts();
    const CListAtt* level = atts.GetCurrentListAtt();
    if (layout == nullptr || level == nullptr || level->IsNone())
        return std::nullopt;
    // The number comes from the layout's numberer, so the document has to be composed before this
    // is asked. The cast is there because a position is made from a non-const paragraph.
    return layout->GetNumberer()->GetNumber(CLogPos(const_cast<CParagraph*>(&paragraph), 0),
                                            atts.Get(ParaInt::IndentLevel), 0);
}

// The styles the text names, with their bases and following styles, as the writer collects them.
std::set<CString> NamedStyles(const CVantri& text, const CStyleSheet& sheet) {
    // The default paragraph style is put in from the start, whether or not a paragraph uses it.
    std::set<CString> names{sheet.GetDefaultParaName()};
    for (int p = 0; p + 1 < text.size(); ++p) {
        const CParagraph& paragraph = *text.GetParagraph(p);
        names.insert(paragraph.GetAtts()->Get(ParaString::Style));
        // Goes over all glyphs, the paragraph's end included: a character style that only the
        // paragraph mark carries is named too.
        for (const CLogGlyphState& state : paragraph)
            names.insert(state.GetAtts()->Get(GlyphString::Style));
    }
    std::vector<CString> pending(names.begin(), names.end());
    while (!pending.empty()) {
        // A name without a style in the sheet stays in the set but leads nowhere; CompareStyles
        // skips such a name later.
        const CStyle* style = sheet.Get(pending.back());
        pending.pop_back();
        if (style == nullptr)
            continue;
        for (const CString& related : {style->GetBaseName(), style->GetFollowingName()}) {
            // A name is queued only when it is new to the set. Styles that follow each other or
            // are based in a cycle are thus visited once, and the loop ends.
            if (!related.IsEmpty() && names.insert(related).second)
                pending.push_back(related);
        }
    }
    return names;
}

// ---- the comparison -----------------------------------------------------------------------------

class CDifferences {
public:
    void Add(const std::string& line) { m_lines.push_back(line); }
    // Pairs the lists by index, so both must be built from the same tables in the same order.
    // Where one list is longer, its tail is ignored: a paragraph style read back as a character
    // style shows by its "kind", which is the first fact.
    void Compare(const std::string& where, const std::vector<CFact>& expected, const std::vector<CFact>& read) {
        for (std::size_t i = 0; i < expected.size() && i < read.size(); ++i) {
            if (expected[i].value != read[i].value)
                Add(where + ": " + expected[i].family + " should read back as \"" + expected[i].value + "\", reads \"" +
                    read[i].value + "\"");
        }
    }
    bool empty() const { return m_lines.empty(); }
    // The first of them, enough to see the pattern.
    std::string Report() const {
        std::string text;
        for (std::size_t i = 0; i < m_lines.size() && i < 40; ++i)
            text += m_lines[i] + "\n";
        // With 57 differences the first 40 are printed, followed by "... and 17 more".
        if (m_lines.size() > 40)
            text += "... and " + std::to_string(m_lines.size() - 40) + " more\n";
        return text;
    }

private:
    std::vector<std::string> m_lines;
};

// A test builds a document in the base fixture's root, exports it, and hands the RTF to RoundTrip,
// which reads it into a second root and compares texts and style sheets. A third root is never
// written to: it shows what a fresh sheet holds before an import. Lists need a composed layout
// before Export and RoundTrip, since the numbers expected are the layout's.
class RtfRoundTripTest : public TestSupport::ComposedFixture {
protected:
    // Both extra roots get the unit of the original's root, so that lengths can be compared as
    // plain numbers without conversion.
    RtfRoundTripTest()
        : m_readRoot(std::make_unique<CRoot>(nullptr, m_root->GetUnit())),
          m_read(m_readRoot->GetFactory()->NewVantri()),
          m_pristine(std::make_unique<CRoot>(nullptr, m_root->GetUnit())) {
        m_readRoot->Append(m_read.get());
    }
    void TearDown() override {
        // The base class is torn down first. The text that was read belongs to this class and is
        // still there afterwards, so its model is checked at the end of each test, whatever the
        // test itself compared.
        ComposedFixture::TearDown();
        EXPECT_TRUE(TestSupport::ModelIsWhole(*m_read));
    }

    RtfGolden::CDocument Document() { return {*m_root, *m_vantri, *m_layout}; }

    // The whole text, its final paragraph mark included.
    std::string Export() {
        CExportFormatRtf format;
        RecordingFile file;
        format.SetFile(&file, false);
        // The range runs to gend() itself and so takes in the last paragraph's mark; Import counts
        // on it when it drops the fresh text's own paragraph.
        format.ExportRange(m_layout.get(), m_vantri->gbegin(), m_vantri->gend());
        // The file is declared after the format and destroyed before it, so it is detached here;
        // the format would otherwise still hold a pointer to it when its own destructor runs.
        format.SetFile(nullptr, false);
        return file.bytes;
    }

    // Into the fresh text, whose own empty last paragraph then goes.
    void Import(const std::string& rtf) {
        // A copy, because the memory file wants a buffer it may write to. The buffer is declared
        // before the file and so outlives it.
        std::vector<BYTE> bytes(rtf.begin(), rtf.end());
        CMemFile file(bytes.data(), UINT(bytes.size()));
        CImportFormatRtf format;
        // A fatal assertion leaves only this function, not the test. RoundTrip has to ask for the
        // failure itself.
        ASSERT_TRUE(format.SetFile(&file));
        {
            // The sink lives in a block of its own, so it is gone before the text's paragraphs are
            // counted and the last one is deleted.
            const std::unique_ptr<CGlyphSink> sink(m_read->NewSink());
            format.ImportAt(sink.get());
        }
        // The size counts the closing sentinel, so 2 stands for a single paragraph, the one the
        // fresh text had before the import.
        ASSERT_GE(m_read->size(), 2);
        // A size of 1 is a paragraph with nothing but its end. Were there more in it, content of
        // the document would have run into the fresh paragraph, and deleting it would hide that.
        ASSERT_EQ(m_read->GetLastNonSentinalParagraph()->size(), 1);
        m_read->DeleteLastNonSentinalParagraph();
    }

    // Everything that differs between the original and its reading beyond what is expected.
    CDifferences RoundTrip(const std::string& rtf) {
        CDifferences differences;
        Import(rtf);
        // After a failed import there is no reading worth comparing; going on would bury the
        // failure under differences that follow from it.
        if (HasFatalFailure())
            return differences;
        CompareText(differences);
        CompareStyles(differences);
        return differences;
    }

    // Taken from the untouched root, so neither the document's styles nor the import can have
    // changed these defaults. The reference lives as long as m_pristine.
    const CGlyphAttsFlat& RtfDefaults() const { return m_pristine->GetStyleSheet()->GetDefaultGlyphAtts()->GetCache(); }

    bool InCycle(const CGlyphAtts& atts) const {
        const CStyleSheet& sheet = *m_root->GetStyleSheet();
        // Either style can bring in the cycle, so the paragraph style and the character style are
        // both followed, in the original's sheet.
        return BasesLoop(sheet, atts.GetParaStyleName(), true) || BasesLoop(sheet, atts.Get(GlyphString::Style), false);
    }

    void CompareText(CDifferences& differences) const {
        // With a different number of paragraphs the indexes no longer name the same ones, so one
        // line is reported in place of a difference for each shifted paragraph. The counts printed
        // leave out the sentinel.
        if (m_read->size() != m_vantri->size()) {
            differences.Add("the text has " + std::to_string(m_vantri->size() - 1) + " paragraphs, its reading " +
                            std::to_string(m_read->size() - 1));
            return;
        }
        // The first of the paragraphs in a row that share one attributes object.
        const CParagraph* runStart = nullptr;
        for (int p = 0; p + 1 < m_vantri->size(); ++p) {
            const CParagraph& original = *m_vantri->GetParagraph(p);
            const CParagraph& read = *m_read->GetParagraph(p);
            const std::string where = "paragraph " + std::to_string(p);
            // The writer writes the formatting of paragraphs in a row that share it once.
            if (runStart == nullptr || runStart->GetAtts().get() != original.GetAtts().get())
                runStart = &original;
            // The number is that of runStart, not of this paragraph, while the attributes and the
            // first glyph are the paragraph's own.
            const CParaContext originalContext{original.GetAtts()->GetCache(), original.GetState(0).GetAtts(),
                                               NumberOf(m_layout.get(), *runStart)};
            // The reading needs no run number: its facts are read directly, and only the rules
            // look at that number.
            const CParaContext readContext{read.GetAtts()->GetCache(), read.GetState(0).GetAtts()};
            differences.Compare(where, FactsOf(originalContext, c_paraFamilies, true),
                                FactsOf(readContext, c_paraFamilies, false));

            const std::vector<CGlyphUnit> expected = Units(original, true);
            const std::vector<CGlyphUnit> got = Units(read, false);
            // Runs to the longer of the two, so a glyph missing at the end, or one too many, is
            // reported as well.
            for (std::size_t u = 0; u < expected.size() || u < got.size(); ++u) {
                const std::string at = where + " glyph " + std::to_string(u);
                if (u >= expected.size() || u >= got.size() || expected[u].text != got[u].text) {
                    differences.Add(at + ": should read back as \"" + (u < expected.size() ? expected[u].text : "") +
                                    "\", reads \"" + (u < got.size() ? got[u].text : "") + "\"");
                    // After one wrong or missing glyph the rest of the paragraph would be compared
                    // out of step, so only the first such place is reported.
                    break;
                }
                // Goes through the unit's glyph index, because the units and the glyphs of a
                // paragraph stop matching after a field that was split into characters.
                const CGlyphAtts& atts = *original.GetState(expected[u].glyph).GetAtts();
                // Defaults are given only where the glyph's styles run in a cycle, which switches
                // on BasesInACycle. The final true marks a glyph of the text, which keeps its
                // character style and language under that rule.
                const CGlyphContext originalGlyph{atts.GetCache(), InCycle(atts) ? &RtfDefaults() : nullptr, true};
                const CGlyphContext readGlyph{read.GetState(got[u].glyph).GetAtts()->GetCache()};
                differences.Compare(at + " \"" + expected[u].text + "\"",
                                    FactsOf(originalGlyph, c_glyphFamilies, true),
                                    FactsOf(readGlyph, c_glyphFamilies, false));
            }
        }
    }

    // A style's own facts and what it resolves to in its sheet.
    std::vector<CFact> StyleFacts(const CStyleContext& c, bool expected) const {
        std::vector<CFact> facts = FactsOf(c, c_styleFamilies, expected);
        // A style the reading root had resolves as it always did there.
        const bool kept = expected && c.pristine != nullptr;
        const CStyle& style = kept ? *c.pristine : c.style;
        const CStyleSheet& sheet = kept ? *c.pristineSheet : c.sheet;
        // A style is its name: what its resolution names is not compared.
        const auto add = [&](const std::vector<CFact>& more) {
            // The names of the styles that the resolution passes through are dropped on both sides
            // alike, so the remaining facts still pair up by index.
            for (const CFact& fact : more) {
                if (fact.family != "resolved paragraph style" && fact.family != "resolved character style")
                    facts.push_back(fact);
            }
        };
        CGlyphAttsFlat glyph;
        // A style of one kind needs one of the other kind to resolve with, and the sheet's default
        // serves for that, so the result shows what this style and its bases give.
        if (style.IsPara())
            sheet.ApplyTo(&glyph, style.GetName(), sheet.GetDefaultGlyphName());
        else
            sheet.ApplyTo(&glyph, sheet.GetDefaultParaName(), style.GetName());
        const bool loops = BasesLoop(sheet, style.GetName(), style.IsPara());
        // The flag for text is left false: for a style, the rule for cycles covers the character
        // style and language too.
        const CGlyphContext glyphContext{glyph, expected && loops ? &RtfDefaults() : nullptr};
        add(FactsOf(glyphContext, c_glyphFamilies, expected, "resolved "));
        if (style.IsPara()) {
            CParaAttsFlat para;
            sheet.ApplyTo(&para, style.GetName());
            // The context has neither a first glyph nor a number. A multiple of the font size is
            // then expected as the same multiple of the line, and a list's start as the level has
            // it.
            add(FactsOf(CParaContext{para}, c_paraFamilies, expected, "resolved "));
        }
        return facts;
    }

    void CompareStyles(CDifferences& differences) const {
        const CStyleSheet& sheet = *m_root->GetStyleSheet();
        const CStyleSheet& readSheet = *m_readRoot->GetStyleSheet();
        const CStyleSheet& pristineSheet = *m_pristine->GetStyleSheet();
        // The names come from the original text, so styles in its sheet that the text does not
        // reach are neither compared nor expected in the reading.
        const std::set<CString> named = NamedStyles(*m_vantri, sheet);
        for (const CString& name : named) {
            const CStyle* style = sheet.Get(name);
            // The text names a style that its own sheet does not have; there is nothing to compare
            // with.
            if (style == nullptr)
                continue;
            const CStyle* read = readSheet.Get(name);
            const std::string where = "style \"" + name.ToUtf8() + "\"";
            if (read == nullptr) {
                differences.Add(where + " is not in the reading's sheet");
                continue;
            }
            // The original comes with the fresh root's style of the same name, if there is one,
            // and is then judged by that style. An import that overwrote an existing style would
            // show up here.
            differences.Compare(where, StyleFacts({*style, sheet, pristineSheet.Get(name), &pristineSheet}, true),
                                StyleFacts({*read, readSheet, nullptr, nullptr}, false));
        }
        // The reading adds the styles the text needs, and no others.
        for (const auto& style : readSheet) {
            // The check in the other direction: a style in the reading's sheet must be one the
            // text reaches or one a fresh root has.
            if (!named.contains(style->GetName()) && pristineSheet.Get(style->GetName()) == nullptr)
                differences.Add("style \"" + style->GetName().ToUtf8() + "\" is in the reading's sheet, unasked");
        }
    }

    // Declared before m_read, which its factory makes: members are initialised in this order and
    // released in the reverse one.
    std::unique_ptr<CRoot> m_readRoot;
    Kernel::CPtr<CVantri> m_read;
    // A root as the reading root was before the import.
    std::unique_ptr<CRoot> m_pristine;
};

// ---- the golden documents and the fixture -------------------------------------------------------

class GoldenDocument : public RtfRoundTripTest, public testing::WithParamInterface<RtfGolden::CGoldenDocument> {};

// The document is composed between building and exporting, because the numbers of its lists come
// from the layout. A failure prints the whole RTF beside the differences.
TEST_P(GoldenDocument, ReadsBackAsWritten) {
    const RtfGolden::CDocument document = Document();
    GetParam().build(document);
    document.Compose();
    const std::string rtf = Export();
    const CDifferences differences = RoundTrip(rtf);
    EXPECT_TRUE(differences.empty()) << differences.Report() << "RTF:\n" << rtf;
}

// GoogleTest makes part of the test's name from this, so a document's name has to be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(RtfRoundTrip, GoldenDocument, testing::ValuesIn(RtfGolden::Documents()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RtfRoundTripTest, TheFixtureOfEveryFeatureReadsBackAsWritten) {
    RtfFixture::Build(m_root.get(), m_vantri.get(), m_layout.get());
    const std::string rtf = Export();
    const CDifferences differences = RoundTrip(rtf);
    EXPECT_TRUE(differences.empty()) << differences.Report() << "RTF:\n" << rtf;
}

// ---- a long document of every attribute family --------------------------------------------------

// A character formatting for each value worth writing of each family, cycled through run by run.
std::vector<Kernel::CValuePtr<CGlyphAttsDelta>> CharacterVariants() {
    std::vector<Kernel::CValuePtr<CGlyphAttsDelta>> variants;
    // Each call fills a delta of its own, so one variant cannot leak into the next. The position
    // in the list matters only for which run gets which formatting.
    const auto add = [&](const std::function<void(CGlyphAttsDelta&)>& fill) {
        const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
        fill(*delta);
        variants.emplace_back(delta.get());
    };
    // A colour is written with blue in the high digits and red in the low ones: 0x563412 has red
    // 0x12, green 0x34 and blue 0x56. Three different parts would betray a swap of red and blue,
    // which a grey would not.
    const auto color = [](COLORREF rgb) { return Kernel::CPtr<CAtt>(new CColorRGBAtt(rgb)); };
    // The empty variant leaves a run without formatting of its own, so the cycle also goes from
    // formatted to plain and back.
    add([](CGlyphAttsDelta&) {});
    // The comparison asks only whether a glyph is bold, so a weight such as 600 or 900 need not
    // come back as that number.
    for (const int weight : {700, 600, 500, 900})
        add([=](CGlyphAttsDelta& d) { d.Add(GlyphInt::Weight, weight); });
    // Takes the values between Single and Wave one by one, so the underline types must be
    // consecutive numbers.
    for (int underline = Underline::Single; underline <= Underline::Wave; ++underline)
        add([=](CGlyphAttsDelta& d) { d.Add(GlyphInt::UnderlineType, underline); });
    for (const GlyphBool::Type flag :
         {GlyphBool::IsItalic, GlyphBool::IsStrikeOut, GlyphBool::IsDoubleStrikeOut, GlyphBool::IsAllCaps,
          GlyphBool::IsSmallCaps, GlyphBool::IsOutline, GlyphBool::IsShadow, GlyphBool::IsEmboss,
          GlyphBool::IsEngrave, GlyphBool::IsHidden})
        add([=](CGlyphAttsDelta& d) { d.Add(flag, true); });
    add([](CGlyphAttsDelta& d) { d.Add(GlyphInt::SuperSubType, SuperSub::Superscript); });
    add([](CGlyphAttsDelta& d) { d.Add(GlyphInt::SuperSubType, SuperSub::Subscript); });
    // 245 and 161 are no whole number of half points and are expected back as 250 and 160; 200 and
    // 480 must return unchanged.
    for (const int height : {200, 245, 480, 161})
        add([=](CGlyphAttsDelta& d) { d.Add(GlyphInt::Height, height); });
    add([](CGlyphAttsDelta& d) { d.Add(CRtfFont(u"Arial", 0, 0x22)); });
    add([](CGlyphAttsDelta& d) { d.Add(CRtfFont(u"Courier New", 0, 0x31)); });
    add([](CGlyphAttsDelta& d) { d.Add(CRtfFont(u"Vantri Fixed", 238, 0x32)); });
    // A character set without a font of its own, so the charset has to survive next to whatever
    // font the run already has.
    add([](CGlyphAttsDelta& d) { d.Add(GlyphInt::CharSet, 204); });
    add([&](CGlyphAttsDelta& d) { d.Add(GlyphAtt::ForeColor, color(0x0000FF).get()); });
    add([&](CGlyphAttsDelta& d) { d.Add(GlyphAtt::ForeColor, color(0x563412).get()); });
    add([&](CGlyphAttsDelta& d) { d.Add(GlyphAtt::BackColor, color(0x00FFFF).get()); });
    add([&](CGlyphAttsDelta& d) {
        d.Add(GlyphAtt::BackColor, color(0xEFCDAB).get());
        d.Add(GlyphAtt::ForeColor, color(0xFF0000).get());
    });
    // The flag is set together with the value, because it decides which of the two spacings is in
    // force.
    add([](CGlyphAttsDelta& d) {
        d.Add(GlyphBool::IsLetterSpaceRelative, false);
        d.Add(GlyphInt::AbsLetterSpace, 40);
    });
    add([](CGlyphAttsDelta& d) {
        d.Add(GlyphBool::IsLetterSpaceRelative, false);
        d.Add(GlyphInt::AbsLetterSpace, -20);
    });
    // Comes back as a length, so the expected value depends on the height of the glyph it lands
    // on.
    add([](CGlyphAttsDelta& d) {
        d.Add(GlyphBool::IsLetterSpaceRelative, true);
        d.Add(GlyphFloat::RelLetterSpace, 0.1);
    });
    add([](CGlyphAttsDelta& d) { d.Add(GlyphFloat::RelWidth, 0.8); });
    // Not a whole per cent: expected back as 1.33.
    add([](CGlyphAttsDelta& d) { d.Add(GlyphFloat::RelWidth, 1.333); });
    // Comes back as a ratio to the run's height, also with a run whose height comes from its
    // paragraph style.
    add([](CGlyphAttsDelta& d) {
        d.Add(GlyphInt::WidthType, int(Width::Absolute));
        d.Add(GlyphInt::AbsWidth, 300);
    });
    // The engine's own code is expected back as 1031. The other three are expected as they are.
    for (const int language : {1036, 1031, int(LanguageCode::GermanPreReform), 1033})
        add([=](CGlyphAttsDelta& d) { d.Add(GlyphInt::LanguageCode, language); });
    // Each character style next to the formatting it gives, without the style.
    add([](CGlyphAttsDelta& d) { d.Add(GlyphString::Style, CString(u"Emphasis")); });
    add([](CGlyphAttsDelta& d) { d.Add(GlyphBool::IsItalic, true); });
    add([](CGlyphAttsDelta& d) { d.Add(GlyphString::Style, CString(u"Strong")); });
    add([&](CGlyphAttsDelta& d) {
        d.Add(GlyphBool::IsItalic, true);
        d.Add(GlyphInt::Weight, 700);
        d.Add(GlyphAtt::ForeColor, color(0x800000).get());
    });
    // The sheet must have the style of this name; BuildLongDocument adds the styles before it
    // applies a variant.
    add([](CGlyphAttsDelta& d) { d.Add(GlyphString::Style, CString(u"Code")); });
    add([](CGlyphAttsDelta& d) {
        d.Add(CRtfFont(u"Courier New", 0, 0x31));
        d.Add(GlyphInt::Height, 200);
    });
    add([](CGlyphAttsDelta& d) { d.Add(GlyphString::Style, CString(u"Emphasis")); });
    // Several families at once, so that turning one of them off at the end of the run must not
    // leave another one on.
    add([&](CGlyphAttsDelta& d) {
        d.Add(GlyphInt::Weight, 700);
        d.Add(GlyphBool::IsItalic, true);
        d.Add(GlyphInt::UnderlineType, int(Underline::Double));
        d.Add(GlyphAtt::ForeColor, color(0x0000FF).get());
        d.Add(GlyphInt::Height, 360);
    });
    add([&](CGlyphAttsDelta& d) {
        d.Add(GlyphBool::IsAllCaps, true);
        d.Add(GlyphBool::IsStrikeOut, true);
        d.Add(GlyphInt::SuperSubType, SuperSub::Superscript);
        d.Add(CRtfFont(u"Arial", 0, 0x22));
        d.Add(GlyphInt::LanguageCode, 1036);
    });
    return variants;
}

Kernel::CPtr<CListAtt> LongDocumentLevel(int p) {
    // A cycle of thirteen: seven of the paragraphs get a level, one of them a level of type None,
    // and six get none.
    switch (p % 13) {
    case 0:
    case 1:
    case 2: {
        // Every number format, a run of three paragraphs each.
        const NumberFormat::Type format = NumberFormat::Type(p / 13 % NumberFormat::c_count);
        // Brackets and a full stop alternate with the paragraph's number, so within a run of three
        // the text around the number changes from one paragraph to the next.
        return RtfGolden::Numbered(format, p % 2 == 0 ? u"(" : u"", p % 2 == 0 ? u")" : u".");
    }
    case 3:
    case 4:
        return RtfGolden::Bullet();
    case 5:
        // A level that says there is no list, unlike null, which leaves the list attribute out of
        // the delta. Both are expected to read back as "none".
        return new CListAtt(ParaList::None);
    case 6: {
        const Kernel::CPtr<CListAtt> level = RtfGolden::Numbered(NumberFormat::RomanUpper, u"", u")");
        // A start other than one. The value expected back is the number the layout gives, not this
        // one.
        level->SetStartAt(3);
        return level;
    }
    default:
        return nullptr;
    }
}

// Every paragraph formatting the writer writes, each family cycling at its own pace.
Kernel::CPtr<CParaAttsDelta> ParagraphVariant(int p) {
    const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
    delta->Add(ParaInt::AlignType, p % 5);
    // Goes from -360 to 360 in steps of 120, so hanging first lines and a first indent of zero are
    // covered as well.
    delta->Add(ParaInt::FirstIndent, (p % 7 - 3) * 120);
    delta->Add(ParaInt::LeftIndent, p % 4 * 360);
    // Changes only every fourth paragraph, while the left indent changes with each one, so the two
    // meet in all their combinations: 0, 240 and 480 against 0 to 1080.
    delta->Add(ParaInt::RightIndent, p / 4 % 3 * 240);
    delta->Add(ParaInt::SpaceBefore, p % 6 * 60);
    delta->Add(ParaInt::SpaceAfter, p / 6 % 5 * 40);
    // The kind of line spacing changes every five paragraphs and comes round after twenty.
    switch (p / 5 % 4) {
    case 0: {
        const double multiples[] = {1.0, 1.5, 2.0, 1.15};
        delta->Add(ParaInt::LeadingType, int(Leading::Proportional));
        // The multiple moves on once in each round of twenty: paragraphs 0 to 4 get 1.0, 20 to 24
        // get 1.5, and 60 to 64 get 1.15, which single precision does not hold exactly.
        delta->Add(ParaFloat::RelLeading, multiples[p / 20 % 4]);
        break;
    }
    case 1:
        delta->Add(ParaInt::LeadingType, int(Leading::AtLeast));
        delta->Add(ParaInt::AbsLeading, 240 + p % 3 * 60);
        break;
    case 2:
        delta->Add(ParaInt::LeadingType, int(Leading::Exactly));
        delta->Add(ParaInt::AbsLeading, 300 - p % 2 * 20);
        break;
    default:
        // Has no counterpart in RTF, so an ordinary multiple of the line is expected back, worked
        // out from the font of the paragraph's first glyph.
        delta->Add(ParaInt::LeadingType, int(Leading::ProportionalHeight));
        delta->Add(ParaFloat::RelLeading, 1.2);
        break;
    }
    // Each stop is given a leader character, also where the leader is of another type; the
    // comparison passes over the character there.
    const auto tab = [&](int position, Tab::Type type, TabLeader::Type leader, WCHAR character) {
        CTabStop stop(position, type);
        stop.SetLeader(leader, character);
        delta->Add(stop);
    };
    switch (p % 7) {
    case 1:
        tab(720, Tab::Left, TabLeader::None, u'.');
        break;
    case 2:
        tab(1440, Tab::Center, TabLeader::Character, u'.');
        break;
    // Hyphens and equal signs are leaders that RTF has, so both stops must come back with their
    // own character.
    case 3:
        tab(2880, Tab::Right, TabLeader::Character, u'-');
        tab(3600, Tab::Decimal, TabLeader::Character, u'=');
        break;
    case 4:
        tab(1000, Tab::Bar, TabLeader::None, u'.');
        tab(2000, Tab::Left, TabLeader::Underline, u'.');
        break;
    case 5:
        tab(500, Tab::Left, TabLeader::ThickLine, u'.');
        tab(4000, Tab::Right, TabLeader::StrikeoutLine, u'.');
        break;
    case 6:
        // RTF has no leader of asterisks; dots are expected back.
        tab(800, Tab::Left, TabLeader::Character, u'*');
        break;
    default:
        break;
    }
    delta->Add(ParaBool::IsKeepTogether, p % 2 == 1);
    delta->Add(ParaBool::IsKeepWithNext, p % 3 == 1);
    delta->Add(ParaBool::IsPageBreakBefore, p % 50 == 7);
    delta->Add(ParaBool::IsWidowControl, p % 4 != 1);
    delta->Add(ParaBool::IsAutoHyphenation, p % 5 != 2);
    // A null level adds nothing, so the paragraph keeps the lists that its style gives it.
    if (const Kernel::CPtr<CListAtt> level = LongDocumentLevel(p))
        delta->Add(ParaAtt::Lists, Kernel::CPtr<CListAtts>(new CListAtts(level.get())).get());
    return delta;
}

// Null for seven of each eleven paragraphs, which then get no style of their own. Eleven shares no
// factor with the cycles of 4, 5, 6, 7 and 13 in the paragraph formatting, so a style meets many
// different formattings.
const char16_t* ParagraphStyle(int p) {
    switch (p % 11) {
    case 0:
        return u"Heading 1";
    case 1:
    case 2:
        return u"Body Text";
    case 3:
        return u"Quote";
    default:
        return nullptr;
    }
}

// The sheet gets links of each kind the comparison looks at: Quote rests on Body Text and that on
// Normal, Strong rests on Emphasis, and Heading 1 is followed by another style. Resolving Quote
// must therefore also bring in the first indent of 360 that only Body Text sets.
void AddLongDocumentStyles(CRoot& root) {
    CStyle* heading = RtfGolden::AddStyle(root, u"Heading 1", u"Normal", true);
    heading->Add(Delta(GlyphInt::Weight, 700).get());
    heading->Add(Delta(GlyphInt::Height, 320).get());
    heading->Add(Delta(ParaInt::SpaceAfter, 240).get());
    // Only the name is stored here, so the style it names may be added afterwards.
    heading->SetFollowingName(u"Body Text");
    RtfGolden::AddStyle(root, u"Body Text", u"Normal", true)->Add(Delta(ParaInt::FirstIndent, 360).get());
    CStyle* quote = RtfGolden::AddStyle(root, u"Quote", u"Body Text", true);
    quote->Add(Delta(GlyphBool::IsItalic, true).get());
    quote->Add(Delta(ParaInt::LeftIndent, 720).get());
    quote->Add(Delta(Align::Center).get());
    quote->SetFollowingName(u"Body Text");
    RtfGolden::AddStyle(root, u"Emphasis", u"Default Paragraph Font", false)
        ->Add(Delta(GlyphBool::IsItalic, true).get());
    // Strong sets no italic itself and gets it from Emphasis, so losing the base would show in the
    // resolved facts.
    CStyle* strong = RtfGolden::AddStyle(root, u"Strong", u"Emphasis", false);
    strong->Add(Delta(GlyphInt::Weight, 700).get());
    strong->Add(RtfGolden::Color(GlyphAtt::ForeColor, 0x000080).get());
    CStyle* code = RtfGolden::AddStyle(root, u"Code", u"Default Paragraph Font", false);
    code->Add(Delta(CRtfFont(u"Courier New", 0, 0x31)).get());
    code->Add(Delta(GlyphInt::Height, 200).get());
}

// The pieces of text that are not plain words, one a paragraph in turn after the words.
void AddSpecialPiece(CGlyphString& text, int p) {
    switch (p % 6) {
    case 0:
        text.Add(WCHAR(u'\t'));
        text.Add(u"tabbed");
        break;
    case 1:
        text.Add(CGlyphFactory::GetInstance()->GetBreak(Break::Line));
        text.Add(u"broken");
        break;
    case 2:
        // The fields are filled or left empty by different cycles, so entries with and without a
        // second level, a reference, bold and italic all occur.
        text.Add(new CGlyphIndex(CString::FromUtf8("entry " + std::to_string(p)), p % 4 == 2 ? u"sub" : u"",
                                 p % 3 == 2 ? u"see {p}" : u"", p % 5 < 2, p % 7 < 3));
        break;
    case 3:
        // Braces and backslash have a meaning in RTF and must be escaped. The rest are accented,
        // Greek and Chinese characters, then typographic quotes, dashes and spaces, some of which
        // RTF has keywords for.
        text.Add(u"\u00E9\u00FC\u03A9\u4E2D{x}\\\u201Cq\u201D\u2018s\u2019\u2013\u2014\u2022\u00A0\u2011\u2002\u2003");
        break;
    default:
        break;
    }
}

// A stretch of one paragraph and the formatting it is to get, collected while the text is still
// being put together. The end is exclusive: "wa" right after "P0 " is 3 to 5.
struct CRun {
    int paragraph;
    int first;
    int last;
    // Borrowed from the list of variants, which must outlive the runs.
    const CGlyphAttsDelta* delta;
};

// 1,000 paragraphs: the paragraph formatting cycles paragraph by paragraph, the character
// formatting run by run, each word a run.
void BuildLongDocument(const RtfGolden::CDocument& d) {
    AddLongDocumentStyles(d.root);
    const std::vector<Kernel::CValuePtr<CGlyphAttsDelta>> variants = CharacterVariants();
    CGlyphString text;
    std::vector<CRun> runs;
    int variant = 0;
    for (int p = 0; p < 1000; ++p) {
        // A newline goes between paragraphs and not after the last one, so 999 of them make 1,000
        // paragraphs.
        if (p > 0)
            text.Add(WCHAR(u'\n'));
        const std::u16string start(CString::FromUtf8("P" + std::to_string(p)).view());
        text.Add(start.c_str());
        int at = int(start.size());
        // Words apart in even paragraphs, run into each other in odd ones.
        for (int word = 0; word < 5; ++word) {
            // The first word is set off from the paragraph's number in odd paragraphs too. The
            // words after it touch there, so formatting changes with no space in between.
            const std::u16string separator = p % 2 == 0 || word == 0 ? u" " : u"";
            const std::u16string w = separator + u"w" + std::u16string(1, char16_t(u'a' + word));
            text.Add(w.c_str());
            // The range leaves the separator out, so a space keeps the paragraph's formatting
            // between two formatted words.
            runs.push_back({p, at + int(separator.size()), at + int(w.size()),
                            variants[std::size_t(variant % int(variants.size()))].get()});
            // Steps of one to three, so that each formatting meets several others.
            variant += 1 + p % 3;
            at += int(w.size());
        }
        // Added after the words, so the offsets already stored for the runs stay right, whatever
        // the number of glyphs in the piece.
        AddSpecialPiece(text, p);
    }
    // The text has to be in place before any formatting, because the runs and paragraphs are
    // addressed by their position in it.
    d.text.SetText(text);
    for (int p = 0; p < 1000; ++p) {
        if (const char16_t* style = ParagraphStyle(p))
            d.ApplyToParagraph(p, Delta(ParaString::Style, CString(style)).get());
        // Comes after the paragraph's style, so that the paragraph's own values are set on top of
        // it; the words' formatting follows once all paragraphs are done.
        d.ApplyToParagraph(p, ParagraphVariant(p).get());
    }
    for (const CRun& run : runs)
        d.Apply(run.paragraph, run.first, run.last, run.delta);
    d.Sheet()->RefreshAllAtts();
}

TEST_F(RtfRoundTripTest, AThousandParagraphsOfEveryFamilyReadBackAsWritten) {
    const RtfGolden::CDocument document = Document();
    BuildLongDocument(document);
    document.Compose();
    // A thousand paragraphs and the closing sentinel. A slip in building the text would otherwise
    // only show as a shorter test.
    ASSERT_EQ(m_vantri->size(), 1001);
    const std::string rtf = Export();
    const CDifferences differences = RoundTrip(rtf);
    // The report stops after forty lines, and the RTF is not printed here as it is for the smaller
    // documents.
    EXPECT_TRUE(differences.empty()) << differences.Report();
}

} // namespace
