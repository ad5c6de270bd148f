// The RTF importer's vocabulary. Without retain formatting the text keeps the formatting at the
// insertion point, so only emphasis, underlining, language, alignment and tab stops are known;
// the other formatting words are then ignored like any unknown control word.
#include "formats/rtf/ImportFormatRtf.h"

#include "formats/rtf/ColorTableDestination.h"
#include "formats/rtf/FieldDestination.h"
#include "formats/rtf/FontTableDestination.h"
#include "formats/rtf/ListAttDestination.h"
#include "formats/rtf/RtfDestinations.h"
#include "formats/rtf/RtfIndexEntry.h"
#include "formats/rtf/RtfKeywords.h"
#include "formats/rtf/StyleDestination.h"

namespace Vantri {

using namespace RtfImport;

namespace {

// A control word or symbol that stands for one character of text.
struct CharKeyword {
    const WCHAR* name;
    WCHAR character;
};
// Braces and the backslash are here because they are RTF syntax: as text they arrive escaped, so
// \{ is looked up under the name "{" and adds a plain brace.
constexpr CharKeyword c_charKeywords[] = {
    {u"{", u'{'},
    {u"}", u'}'},
    {u"\\", u'\\'},
    {u"tab", u'\t'},
    {u"lquote", u'\u2018'},
    {u"rquote", u'\u2019'},
    {u"ldblquote", u'\u201C'},
    {u"rdblquote", u'\u201D'},
    {u"bullet", u'\u2022'},
    {u"endash", u'\u2013'},
    {u"emdash", u'\u2014'},
    {u"enspace", u'\u2002'},
    {u"emspace", u'\u2003'},
    {u"~", u'\u00A0'},
    {u"_", u'\u2011'},
    {u"-", u'\u00AD'},
    // Tables are not imported: a cell's end separates its text from the next cell's.
    {u"cell", u'\t'},
};

// Groups whose content the document does not take.
constexpr const WCHAR* c_skippedDestinations[] = {
    u"author",  u"buptim",   u"comment", u"creatim", u"doccomm",  u"footer",   u"footerf",
    u"footerl", u"footerr",  u"footnote", u"ftncn",  u"ftnsep",   u"ftnsepc",  u"header",
    u"headerf", u"headerl",  u"headerr", u"info",    u"keywords", u"operator", u"pict",
    u"printim", u"private1", u"revtim",  u"rxe",     u"subject",  u"tc",       u"title",
};

// A control word that switches one on/off glyph attribute.
struct GlyphBoolKeyword {
    const WCHAR* name;
    GlyphBool::Type type;
};
// Registered with or without retain formatting, so a word added here also takes effect in text
// that otherwise keeps the formatting at the insertion point. Words that need retain formatting
// belong after the test in AddGlyphAttsKeywords.
constexpr GlyphBoolKeyword c_emphasisKeywords[] = {
    {u"b", GlyphBool::IsBold},
    {u"i", GlyphBool::IsItalic},
    {u"v", GlyphBool::IsHidden},
    {u"strike", GlyphBool::IsStrikeOut},
    {u"strikedl", GlyphBool::IsDoubleStrikeOut},
    {u"outl", GlyphBool::IsOutline},
    {u"shad", GlyphBool::IsShadow},
    {u"embo", GlyphBool::IsEmboss},
    {u"impr", GlyphBool::IsEngrave},
};

// A control word and the underline kind it selects.
struct UnderlineKeyword {
    const WCHAR* name;
    Underline::Type kind;
};
constexpr UnderlineKeyword c_underlineKeywords[] = {
    {u"ul", Underline::Single},
    {u"uld", Underline::Dotted},
    {u"uldash", Underline::Dash},
    {u"uldashd", Underline::DashDot},
    {u"uldashdd", Underline::DashDotDot},
    {u"uldb", Underline::Double},
    {u"ulth", Underline::Thick},
    {u"ulw", Underline::WordsOnly},
    {u"ulwave", Underline::Wave},
    {u"ulnone", Underline::None},
};

// A control word whose number becomes a measure in twips by multiplying it with a factor.
struct TwipKeyword {
    const WCHAR* name;
    GlyphInt::Type type;
    // Twips per unit of the parameter; negative where the word measures upwards.
    int factor;
    int defaultParam;
};
constexpr TwipKeyword c_glyphTwipKeywords[] = {
    {u"up", GlyphInt::Advance, -10, 6},
    {u"dn", GlyphInt::Advance, 10, 6},
    {u"kerning", GlyphInt::MinKerningHeight, 10, 0},
};

struct AlignKeyword {
    const WCHAR* name;
    Align::Type align;
};
// One attribute with four values, so the last of these words before the paragraph's end decides.
constexpr AlignKeyword c_alignKeywords[] = {
    {u"ql", Align::Left},
    {u"qr", Align::Right},
    {u"qj", Align::Justify},
    {u"qc", Align::Center},
};

struct TabTypeKeyword {
    const WCHAR* name;
    Tab::Type type;
};
// In RTF these words stand before the \tx that gives the position: \tqr\tx1440 is a right tab one
// inch in.
constexpr TabTypeKeyword c_tabTypeKeywords[] = {
    {u"tqr", Tab::Right},
    {u"tqc", Tab::Center},
    {u"tqdec", Tab::Decimal},
};

// What fills the gap before a tab stop; leaderChar is the character repeated when the type is
// Character.
struct TabLeaderKeyword {
    const WCHAR* name;
    TabLeader::Type type;
    WCHAR leaderChar;
};
// Dots, hyphens and equal signs share the type Character and differ by leaderChar. The line
// leaders are told apart by their type, and their rows all carry the same '.'.
constexpr TabLeaderKeyword c_tabLeaderKeywords[] = {
    {u"tldot", TabLeader::Character, u'.'},
    {u"tlhyph", TabLeader::Character, u'-'},
    {u"tlul", TabLeader::Underline, u'.'},
    {u"tlso", TabLeader::StrikeoutLine, u'.'},
    {u"tlth", TabLeader::ThickLine, u'.'},
    {u"tleq", TabLeader::Character, u'='},
};

// A control word for an on/off paragraph attribute, with the value it has when no number follows.
struct ParaBoolKeyword {
    const WCHAR* name;
    ParaBool::Type type;
    int defaultParam;
};
// The last two rows set the same attribute and differ only in the default: \widctlpar counts as 1
// and turns widow control on, \nowidctlpar counts as 0 and turns it off.
constexpr ParaBoolKeyword c_paraBoolKeywords[] = {
    {u"keep", ParaBool::IsKeepTogether, 1},
    {u"keepn", ParaBool::IsKeepWithNext, 1},
    {u"pagebb", ParaBool::IsPageBreakBefore, 1},
    {u"nowidctlpar", ParaBool::IsWidowControl, 0},
    {u"widctlpar", ParaBool::IsWidowControl, 1},
};

// A control word for a paragraph measure. RTF gives these in twips already, so there is no factor
// as in TwipKeyword.
struct ParaTwipKeyword {
    const WCHAR* name;
    ParaInt::Type type;
};
// For example, \li720 is a left indent of half an inch, and \fi-360 with it hangs the first line a
// quarter inch to the left.
constexpr ParaTwipKeyword c_paraTwipKeywords[] = {
    {u"fi", ParaInt::FirstIndent},
    {u"li", ParaInt::LeftIndent},
    {u"ri", ParaInt::RightIndent},
    {u"sb", ParaInt::SpaceBefore},
    {u"sa", ParaInt::SpaceAfter},
};

} // namespace

// Whether formatting is retained is read while the words are registered, and some destinations are
// handed the sink or the factory here. All of these must be settled before this is called; a later
// change does not alter the vocabulary.
void CImportFormatRtf::AddKeywords() {
    AddSystemKeywords();
    AddCharKeywords();
    AddGlyphKeywords();
    AddDestinationKeywords();
    AddGlyphAttsKeywords();
    AddParaAttsKeywords();
}

// Words that steer the reading itself, needed in both modes. CAction1 is for the methods that take
// the word's number, CAction0 for those that take none.
void CImportFormatRtf::AddSystemKeywords() {
    AddKeyword(u"'", new CAction0(&CImportFormatRtf::ParseHex));
    AddKeyword(u"bin", new CAction1(&CImportFormatRtf::ParseBin));
    AddKeyword(u"u", new CAction1(&CImportFormatRtf::ParseSingleUnicodeChar));
    AddKeyword(u"uc", new CAction1(&CImportFormatRtf::SetUnicodeLength));
    AddKeyword(u"*", new CAction0(&CImportFormatRtf::SetSkipUnknownDestination));
    AddKeyword(u"deflang", new CAction1(&CImportFormatRtf::SetDefaultLanguage));
    AddKeyword(u"ansicpg", new CAction1(&CImportFormatRtf::SetDefaultCodePage));
}

void CImportFormatRtf::AddCharKeywords() {
    for (const CharKeyword& entry : c_charKeywords)
        AddKeyword(entry.name, new CAddChar(entry.character));
}

void CImportFormatRtf::AddGlyphKeywords() {
    AddKeyword(u"par", new CAddEop());
    // A backslash before a line break ends a paragraph, whichever line end the file uses.
    AddKeyword(CString(WCHAR(10)), new CAddEop());
    AddKeyword(CString(WCHAR(13)), new CAddEop());
    AddKeyword(u"line", new CAddBreak(Break::Line));
    AddKeyword(u"column", new CAddBreak(Break::Column));
    AddKeyword(u"page", new CAddBreak(Break::Page));
    // With \cell as a tab, a table row becomes one paragraph: cells a and b give "a", tab, "b",
    // tab, paragraph end.
    AddKeyword(u"row", new CAddEop());
}

void CImportFormatRtf::AddDestinationKeywords() {
    // A null destination means the group is skipped.
    for (const WCHAR* name : c_skippedDestinations)
        AddDestination(name, nullptr);
    // The three tables are known in both modes, so that font and style names are read as table
    // entries and not as text. Each destination fills the importer's own table, which GetFont,
    // GetColor and the merges read.
    AddDestination(u"fonttbl", new CFontTableDestination(&GetFontTable()));
    AddDestination(u"colortbl", new CColorTableDestination(&GetColorTable()));
    AddDestination(u"stylesheet", new CStyleSheetDestination(&GetStyleTable()));
    // The result is text like any other: it waits with the rest in the normal destination.
    AddDestination(u"field", new CFieldDestination(m_normal.get()));
    AddDestination(u"xe", new CRtfIndexEntry(GetSink()));
    // Without retain formatting \pntext is not skipped, so a list number still arrives as plain
    // text.
    if (!IsRetainFormatting())
        return;
    // The text that stands in for a paragraph number where the numbering is not read.
    AddDestination(u"pntext", nullptr);
    AddDestination(u"pn", new CListAttDestination(GetFactory()));
}

// The words up to the test work in both modes; those after it need retain formatting.
void CImportFormatRtf::AddGlyphAttsKeywords() {
    AddKeyword(u"plain", new CAction0(&CImportFormatRtf::MakePlain));
    for (const GlyphBoolKeyword& entry : c_emphasisKeywords)
        AddKeyword(entry.name, new CSetGlyphBool(entry.type));
    for (const UnderlineKeyword& entry : c_underlineKeywords)
        AddKeyword(entry.name, new CSetGlyphUnderline(entry.kind));
    AddKeyword(u"lang", new CSetGlyphLanguage());
    // Sets the same attribute as \strikedl in the table.
    AddKeyword(u"striked", new CSetGlyphBool(GlyphBool::IsDoubleStrikeOut));
    if (!IsRetainFormatting())
        return;
    AddKeyword(u"cs", new CSetGlyphStyle());
    AddKeyword(u"caps", new CSetGlyphBool(GlyphBool::IsAllCaps));
    AddKeyword(u"scaps", new CSetGlyphBool(GlyphBool::IsSmallCaps));
    // These three share one attribute, so \nosupersub ends either position.
    AddKeyword(u"sub", new CSetGlyphSuperSub(SuperSub::Subscript));
    AddKeyword(u"super", new CSetGlyphSuperSub(SuperSub::Superscript));
    AddKeyword(u"nosupersub", new CSetGlyphSuperSub(SuperSub::None));
    // Half points; 24 is the size RTF assumes where none is given.
    AddKeyword(u"fs", new CSetGlyphTwip(GlyphInt::Height, 10, 24));
    AddKeyword(u"cb", new CSetGlyphColor(GlyphAtt::BackColor));
    AddKeyword(u"cf", new CSetGlyphColor(GlyphAtt::ForeColor));
    // Only stores the number, so it may come before the font table it refers to.
    AddKeyword(u"deff", new CAction1(&CImportFormatRtf::SetDefFontIndex));
    AddKeyword(u"f", new CAction1(&CImportFormatRtf::MergeFont));
    for (const TwipKeyword& entry : c_glyphTwipKeywords)
        AddKeyword(entry.name, new CSetGlyphTwip(entry.type, entry.factor, entry.defaultParam));
    AddKeyword(u"charscalex", new CGlyphScaleX());
    // Quarter points, and twips.
    AddKeyword(u"expnd", new CGlyphExpand(5));
    // \expnd4 and \expndtw20 ask for the same spacing: 4 * 5 and 20 * 1 are both 20 twips, one
    // point.
    AddKeyword(u"expndtw", new CGlyphExpand(1));
}

// Alignment and tab stops work in both modes; indents, spacing, styles and the rest need retain
// formatting.
void CImportFormatRtf::AddParaAttsKeywords() {
    AddKeyword(u"pard", new CAction0(&CImportFormatRtf::MakePard));
    for (const AlignKeyword& entry : c_alignKeywords)
        AddKeyword(entry.name, new CSetParaInt(ParaInt::AlignType, entry.align));
    for (const TabTypeKeyword& entry : c_tabTypeKeywords)
        AddKeyword(entry.name, new CTabType(entry.type));
    for (const TabLeaderKeyword& entry : c_tabLeaderKeywords)
        AddKeyword(entry.name, new CTabLeader(entry.type, entry.leaderChar));
    AddKeyword(u"tx", new CAddTab());
    AddKeyword(u"tb", new CAddBarTab());
    if (!IsRetainFormatting())
        return;
    for (const ParaBoolKeyword& entry : c_paraBoolKeywords)
        AddKeyword(entry.name, new CSetParaBool(entry.type, entry.defaultParam));
    AddKeyword(u"s", new CSetParaStyle());
    AddKeyword(u"hyphpar", new CSetParaBool(ParaBool::IsAutoHyphenation));
    for (const ParaTwipKeyword& entry : c_paraTwipKeywords)
        AddKeyword(entry.name, new CSetParaTwip(entry.type));
    AddKeyword(u"sl", new CSetParaLeading());
    // In RTF this follows \sl and says how to read it: \sl480\slmult1 is a multiple, twice the
    // single line of 240.
    AddKeyword(u"slmult", new CSetParaLeadingMult());
}

} // namespace Vantri
