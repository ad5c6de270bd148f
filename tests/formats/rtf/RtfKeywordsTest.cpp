/*
 * Feeds small pieces of RTF to the importer and checks what they leave in a real text object:
 * characters, breaks, glyph formatting and paragraph attributes. The fixture wraps a body in an
 * outer group, reads it from memory into an emptied text, and the tests look mostly at the first
 * paragraph. Two importers derived from the real one record the names entered and what reaches a
 * destination. The root has two units per twip, so an expected length is twice the twips in the
 * RTF. The last test calls the keyword objects directly, without any RTF.
 */
#include "attributes/ColorAtt.h"
#include "attributes/TabStops.h"
#include "base/MemFiles.h"
#include "formats/rtf/ImportFormatRtf.h"
#include "formats/rtf/RtfKeywords.h"
#include "model/GlyphSink.h"
#include "model/ModelFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace ModelTest;
using namespace Vantri;
using namespace Vantri::RtfImport;

// Records the names the builders enter, each once however the importer enters a destination.
class CNameRecordingImporter : public CImportFormatRtf {
public:
    using CImportFormatRtf::CImportFormatRtf;
    // A name that arrives while a destination is being entered has been recorded already and is
    // skipped here. The call is passed on in either case, so the importer still gets its complete
    // table.
    void AddKeyword(const CString& name, CKeyword* keyword) override {
        if (!m_inDestination)
            names.push_back(name.ToUtf8());
        CImportFormatRtf::AddKeyword(name, keyword);
    }
    void AddDestination(const CString& name, CDestination* destination) override {
        names.push_back(name.ToUtf8());
        // The base may enter the destination's name through AddKeyword, which is virtual and so
        // comes back to the override above. The flag is up for just that call; without it such a
        // name would be counted twice.
        m_inDestination = true;
        CImportFormatRtf::AddDestination(name, destination);
        m_inDestination = false;
    }
    std::vector<std::string> names;

private:
    bool m_inDestination = false;
};

// Collects what reaches it and the parameter of every entry.
class CRecordingDestination : public CDestination {
public:
    // One number per group entered; a word without a number shows up as 0.
    void Open(int param) override { params.push_back(param); }
    // The text is not cleared on Open, so the contents of several groups run together in order.
    void Write(WCHAR character) override { text += character; }
    std::vector<int> params;
    std::u16string text;
};

// Enters "rec" as a destination of its own besides the table.
class CRecordingImporter : public CImportFormatRtf {
public:
    void AddDestinationKeywords() override {
        // The base comes first so that the usual destinations are there and "rec" is added to
        // them.
        CImportFormatRtf::AddDestinationKeywords();
        recorder = new CRecordingDestination();
        AddDestination(u"rec", recorder.get());
    }
    // Keeps the destination alive and within reach of the test after the import. It is null until
    // the importer has entered its destinations.
    Kernel::CPtr<CRecordingDestination> recorder;
};

// Offers two ways to import: one runs an importer made by the test on complete RTF and adds to the
// text as it stands, the other empties the text, makes a plain importer and wraps the body itself.
// The readers below look at the first paragraph.
class RtfKeywordsTest : public ModelFixture {
protected:
    // Two units per twip, so that a length left in twips shows.
    RtfKeywordsTest() { m_root->SetUnit(CUnit(2880.0)); }

    void Import(CImportFormatRtf& format, const std::string& rtf) {
        // The memory file works on this buffer, so the copy has to live until ImportAt has
        // returned.
        std::vector<BYTE> bytes(rtf.begin(), rtf.end());
        CMemFile file;
        file.Attach(bytes.data(), UINT(bytes.size()));
        // A failure here leaves just this helper; the calling test goes on and will report its own
        // mismatches too.
        ASSERT_TRUE(format.SetFile(&file));
        // Opened without a position, the sink adds at the end of the text. It is destroyed on
        // return, before the test reads the text back.
        const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
        format.ImportAt(sink.get());
    }
    // The body inside the outermost group, into an emptied text.
    void Import(const std::string& body, bool retainFormatting = true) {
        // Without this the text of the previous case would stay in front, and the first paragraph
        // would not be the one under test.
        CMarkedText(m_vantri.get(), u"");
        CImportFormatRtf format(retainFormatting);
        // The space ends the word rtf1 and is swallowed with it, so the body's first character is
        // its own.
        Import(format, "{\\rtf1 " + body + "}");
    }
    // The formatting of the first paragraph's last glyph before its end.
    const CGlyphAtts& LastAtts() const {
        // The last glyph is the paragraph's end, so the one before it is at size() - 2: for "x"
        // the size is 2 and the index 0. The paragraph must hold at least one glyph besides its
        // end.
        const CParagraph* paragraph = Paragraph(0);
        return *paragraph->GetState(paragraph->size() - 2).GetAtts();
    }
    const CParaAtts& FirstParaAtts() const { return *Paragraph(0)->GetAtts(); }
};

TEST_F(RtfKeywordsTest, TheTableHoldsTheVocabularyGatedByRetainFormatting) {
    // The names entered whether or not formatting is retained. Besides characters and destinations
    // they include the simple emphasis, alignment and tab words, which act in both modes.
    const std::set<std::string> always = {
        // system
        "'", "bin", "u", "uc", "*", "deflang", "ansicpg",
        // characters
        "{", "}", "\\", "tab", "lquote", "rquote", "ldblquote", "rdblquote", "bullet", "endash", "emdash",
        "enspace", "emspace", "~", "_", "-", "cell",
        // glyphs
        "par", "\n", "\r", "line", "column", "page", "row",
        // destinations
        "author", "buptim", "comment", "creatim", "doccomm", "footer", "footerf", "footerl", "footerr",
        "footnote", "ftncn", "ftnsep", "ftnsepc", "header", "headerf", "headerl", "headerr", "info", "keywords",
        "operator", "pict", "printim", "private1", "revtim", "rxe", "subject", "tc", "title", "fonttbl",
        "colortbl", "stylesheet", "field", "xe",
        // character formatting
        "plain", "b", "i", "v", "strike", "strikedl", "outl", "shad", "embo", "impr", "ul", "uld", "uldash",
        "uldashd", "uldashdd", "uldb", "ulth", "ulw", "ulwave", "ulnone", "lang", "striked",
        // paragraph formatting
        "pard", "ql", "qr", "qj", "qc", "tqr", "tqc", "tqdec", "tldot", "tlhyph", "tlul", "tlso", "tlth", "tleq",
        "tx", "tb",
    };
    // The names that are missing from the table when formatting is not retained. An importer
    // without them treats these words as unknown.
    const std::set<std::string> retainedOnly = {
        "pntext", "pn",
        "cs", "caps", "scaps", "sub", "super", "nosupersub", "fs", "cb", "cf", "deff", "f", "up", "dn", "kerning",
        "charscalex", "expnd", "expndtw",
        "keep", "keepn", "pagebb", "nowidctlpar", "widctlpar", "s", "hyphpar", "fi", "li", "ri", "sb", "sa", "sl",
        "slmult",
    };
    // Guards the lists themselves: a name written twice collapses in the set, and a forgotten
    // comma joins two names into one. Either would lower the count. A word added to the importer's
    // table needs these numbers and the case counts changed too.
    ASSERT_EQ(always.size(), 102u);
    ASSERT_EQ(retainedOnly.size(), 33u);
    std::set<std::string> all = always;
    all.insert(retainedOnly.begin(), retainedOnly.end());

    struct Case {
        const char* name;
        bool retain;
        std::size_t count;
        const std::set<std::string>* expected;
    };
    // With formatting retained the count is 102 + 33 = 135, without it the 102 alone.
    const Case cases[] = {
        {"retain formatting", true, 135, &all},
        {"without retain formatting", false, 102, &always},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMarkedText(m_vantri.get(), u"");
        CNameRecordingImporter format(c.retain);
        // A document without text is enough, since the names are entered whether or not the RTF
        // uses them.
        Import(format, "{\\rtf1 }");
        // Checked on the vector, because the set compared below would hide a repeated name.
        EXPECT_EQ(format.names.size(), c.count);
        // No name entered twice.
        EXPECT_EQ(std::set<std::string>(format.names.begin(), format.names.end()), *c.expected);
    }
}

// A body and the text it must leave, with paragraphs separated by line feeds. Retaining formatting
// is the default, so just the case that differs has to say so.
struct TextCase {
    const char* name;
    std::string body;
    std::u16string expected;
    bool retain = true;
};

TEST_F(RtfKeywordsTest, CharactersParagraphEndsAndSkippedGroups) {
    // A number on a character word replaces the character: 65 is "A". Just its low 16 bits count,
    // so 65601 = 65536 + 65 and -65471 = -65536 + 65 both give "A" again. In the bin case the
    // space ends the number and the three bytes "abc" are dropped, which leaves "d". In the
    // ansicpg case the byte e9 is read in code page 1251, where it is U+0439.
    std::vector<TextCase> cases = {
        {"symbols", "\\{\\}\\\\\\tab\\lquote\\rquote\\ldblquote\\rdblquote\\bullet\\endash\\emdash",
         u"{}\\\t\u2018\u2019\u201C\u201D\u2022\u2013\u2014"},
        {"spaces, hyphens and cells", "\\enspace\\emspace\\~\\_\\-\\cell",
         u"\u2002\u2003\u00A0\u2011\u00AD\t"},
        {"a character word with a number writes that character", "\\tab65 ", u"A"},
        {"only the low 16 bits of the number count", "\\tab65601 \\bullet-65471 ", u"AA"},
        {"paragraph ends", "a\\par b\\\nc\\\rd\\row e", u"a\nb\nc\nd\ne"},
        {"a paragraph end with a number does nothing", "a\\par5 b\\row1 c", u"abc"},
        {"a Unicode character drops its fallback", "\\u8364?x", u"\u20ACx"},
        {"uc sets the fallback's length", "\\uc0\\u8364 a", u"\u20ACa"},
        {"ansicpg gives the code page of hexadecimal bytes", "\\ansicpg1251\\'e9", u"\u0439"},
        {"bin drops its bytes", "\\bin3 abcd", u"d"},
        {"an unknown word after * skips its group", "{\\*\\unknownword hidden}x", u"x"},
        {"pntext skips the fallback text", "{\\pntext 1.}x", u"x"},
        {"without retain formatting the fallback text stays", "{\\pntext 1.}x", u"1.x", false},
    };
    // "private1" is left out: the reader takes its digit for a number, so no group reaches it.
    for (const char* name : {"author", "buptim", "comment", "creatim", "doccomm", "footer", "footerf", "footerl",
                             "footerr", "footnote", "ftncn", "ftnsep", "ftnsepc", "header", "headerf", "headerl",
                             "headerr", "info", "keywords", "operator", "pict", "printim", "revtim", "rxe",
                             "subject", "tc", "title"})
        cases.push_back({name, std::string("{\\") + name + " hidden {\\b nested}}x", u"x"});
    // The destination cases added above hold a nested group as well. Its text must vanish with the
    // rest, and "x" must come through, so the skipping has to end at the brace that matches the
    // opening one.
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        Import(c.body, c.retain);
        EXPECT_EQ(TextOf(*m_vantri), c.expected);
    }
}

TEST_F(RtfKeywordsTest, BreaksActOnlyWithoutANumber) {
    // The fourth break word carries a number and must do nothing, so "d" and "e" end up side by
    // side.
    Import("a\\line b\\column c\\page d\\line5 e");
    std::vector<Break::Type> breaks;
    std::u16string text;
    const CParagraph* paragraph = Paragraph(0);
    // Stops before the paragraph's end. Breaks are glyphs inside the paragraph, so the whole body
    // is found in paragraph 0.
    for (int g = 0; g + 1 < paragraph->size(); ++g) {
        const CLogGlyphState& state = paragraph->GetState(g);
        if (state.GetBreakType() != Break::None)
            breaks.push_back(state.GetBreakType());
        else
            text += state.GetGlyph()->AsCString().view();
    }
    // Three breaks for four words, in the order written; the text below shows that the letters
    // around them are untouched.
    EXPECT_EQ(breaks, (std::vector<Break::Type>{Break::Line, Break::Column, Break::Page}));
    EXPECT_EQ(text, u"abcde");
}

struct GlyphBoolCase {
    const char* name;
    std::string body;
    GlyphBool::Type type;
    bool expected;
};

TEST_F(RtfKeywordsTest, CharacterFlags) {
    // Where the expected value is false, the body turns the flag on first. Otherwise the case
    // would pass on the default, even if the word did nothing. The case "b2" shows that a number
    // other than 0 counts as on.
    const GlyphBoolCase cases[] = {
        {"b without a number", "\\b x", GlyphBool::IsBold, true},
        {"b0", "\\b\\b0 x", GlyphBool::IsBold, false},
        {"b2", "\\b2 x", GlyphBool::IsBold, true},
        {"plain clears", "\\b\\plain x", GlyphBool::IsBold, false},
        {"plain with a number does nothing", "\\b\\plain1 x", GlyphBool::IsBold, true},
        {"i", "\\i x", GlyphBool::IsItalic, true},
        {"v", "\\v x", GlyphBool::IsHidden, true},
        {"strike", "\\strike x", GlyphBool::IsStrikeOut, true},
        {"strikedl", "\\strikedl x", GlyphBool::IsDoubleStrikeOut, true},
        {"striked0", "\\strikedl\\striked0 x", GlyphBool::IsDoubleStrikeOut, false},
        {"outl", "\\outl x", GlyphBool::IsOutline, true},
        {"shad", "\\shad x", GlyphBool::IsShadow, true},
        {"embo", "\\embo x", GlyphBool::IsEmboss, true},
        {"impr", "\\impr x", GlyphBool::IsEngrave, true},
        {"caps", "\\caps x", GlyphBool::IsAllCaps, true},
        {"scaps", "\\scaps x", GlyphBool::IsSmallCaps, true},
    };
    for (const GlyphBoolCase& c : cases) {
        SCOPED_TRACE(c.name);
        Import(c.body);
        // The body leaves a single "x", so the glyph read here is the one that follows the words
        // under test.
        EXPECT_EQ(LastAtts().Get(c.type), c.expected);
    }
}

struct GlyphIntCase {
    const char* name;
    std::string body;
    GlyphInt::Type type;
    int expected;
};

// At two units per twip.
TEST_F(RtfKeywordsTest, CharacterValues) {
    // Heights and shifts are in half points, 10 twips or 20 units each: fs21 gives 420, dn4 gives
    // 80 and kerning12 gives 240. Without a number fs takes 24 half points, 480 units, and up
    // takes 6, 120 units. An upward shift is negative. A quarter point is 5 twips, so expnd4 gives
    // 40, while expndtw is in twips already and -30 gives -60.
    const GlyphIntCase cases[] = {
        {"ul", "\\ul x", GlyphInt::UnderlineType, Underline::Single},
        {"ul0", "\\ul\\ul0 x", GlyphInt::UnderlineType, Underline::None},
        {"ulnone", "\\ul\\ulnone x", GlyphInt::UnderlineType, Underline::None},
        {"uld", "\\uld x", GlyphInt::UnderlineType, Underline::Dotted},
        {"uldash", "\\uldash x", GlyphInt::UnderlineType, Underline::Dash},
        {"uldashd", "\\uldashd x", GlyphInt::UnderlineType, Underline::DashDot},
        {"uldashdd", "\\uldashdd x", GlyphInt::UnderlineType, Underline::DashDotDot},
        {"uldb", "\\uldb x", GlyphInt::UnderlineType, Underline::Double},
        {"ulth", "\\ulth x", GlyphInt::UnderlineType, Underline::Thick},
        {"ulw", "\\ulw x", GlyphInt::UnderlineType, Underline::WordsOnly},
        {"ulwave", "\\ulwave x", GlyphInt::UnderlineType, Underline::Wave},
        {"ulwave0", "\\ulwave\\ulwave0 x", GlyphInt::UnderlineType, Underline::None},
        {"sub", "\\sub x", GlyphInt::SuperSubType, SuperSub::Subscript},
        {"super", "\\super x", GlyphInt::SuperSubType, SuperSub::Superscript},
        {"nosupersub", "\\super\\nosupersub x", GlyphInt::SuperSubType, SuperSub::None},
        {"fs without a number is 12 points", "\\fs21\\fs x", GlyphInt::Height, 480},
        {"fs21", "\\fs21 x", GlyphInt::Height, 420},
        {"up without a number", "\\up x", GlyphInt::Advance, -120},
        {"dn4", "\\dn4 x", GlyphInt::Advance, 80},
        {"up beyond the int range saturates", "\\up2147483647 x", GlyphInt::Advance, INT_MIN},
        {"kerning", "\\kerning12 x", GlyphInt::MinKerningHeight, 240},
        {"expnd in quarter points", "\\expnd4 x", GlyphInt::AbsLetterSpace, 40},
        {"expndtw in twips", "\\expndtw-30 x", GlyphInt::AbsLetterSpace, -60},
        {"lang", "\\lang1031 x", GlyphInt::LanguageCode, 1031},
        {"lang without a number is the default language", "\\deflang1036\\lang1031\\lang x",
         GlyphInt::LanguageCode, 1036},
        {"plain takes the default language", "\\deflang1031\\plain x", GlyphInt::LanguageCode, 1031},
    };
    // Several bodies set another value first, such as fs21 before a bare fs or lang1031 before a
    // bare lang, so that the expected default cannot be something left standing. The largest
    // number for up would overflow when scaled and must stop at INT_MIN instead of wrapping round.
    for (const GlyphIntCase& c : cases) {
        SCOPED_TRACE(c.name);
        Import(c.body);
        EXPECT_EQ(LastAtts().Get(c.type), c.expected);
    }
}

TEST_F(RtfKeywordsTest, WidthScaleAndColours) {
    struct ScaleCase {
        const char* name;
        std::string body;
        double expected;
    };
    // Percentages become factors, 150 giving 1.5. Values below 1 per cent are raised to it, so 0
    // and -50 both end at 0.01 and no glyph gets a zero or negative width.
    const ScaleCase scales[] = {
        {"150 per cent", "\\charscalex150 x", 1.5},
        {"without a number 100 per cent", "\\charscalex150\\charscalex x", 1.0},
        {"0 is 1 per cent", "\\charscalex0 x", 0.01},
        {"a negative scale is 1 per cent", "\\charscalex-50 x", 0.01},
    };
    for (const ScaleCase& c : scales) {
        SCOPED_TRACE(c.name);
        Import(c.body);
        // Compared with a small tolerance, because a factor such as 0.01 has no exact binary form.
        EXPECT_DOUBLE_EQ(LastAtts().Get(GlyphFloat::RelWidth), c.expected);
    }

    struct ColorCase {
        const char* name;
        std::string body;
        COLORREF fore;
        COLORREF back;
    };
    // The semicolon right after colortbl closes an empty entry 0, the automatic colour. Red is
    // therefore entry 1 and blue entry 2, and 3 is the first index beyond the table.
    const std::string table = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
    // Expected values are 0x00BBGGRR, so red is 0xFF and blue 0xFF0000. The last two bodies choose
    // red first, so that having no colour at the end is a real change.
    const ColorCase colors[] = {
        {"cf and cb index the table", table + "\\cf1\\cb2 x", 0x000000FFu, 0x00FF0000u},
        {"an index beyond the table is no colour", table + "\\cf1\\cf3 x", CColorRGBAtt::c_noColor,
         CColorRGBAtt::c_noColor},
        {"without a number entry 0, the automatic colour", table + "\\cf1\\cf x", CColorRGBAtt::c_noColor,
         CColorRGBAtt::c_noColor},
    };
    for (const ColorCase& c : colors) {
        SCOPED_TRACE(c.name);
        Import(c.body);
        EXPECT_EQ(LastAtts().GetForeColorValue(), c.fore);
        EXPECT_EQ(LastAtts().GetBackColorValue(), c.back);
    }
}

struct ParaIntCase {
    const char* name;
    std::string body;
    ParaInt::Type type;
    int expected;
};

TEST_F(RtfKeywordsTest, ParagraphValues) {
    // Lengths are twips doubled: li720 gives 1440 and fi-360 gives -720. An alignment word with a
    // number takes the number as the kind, whatever the word says, and a number outside the kinds
    // is ignored; these cases set centred first to show that it survives. The bodies close with
    // par, so the paragraph read is one the RTF itself has ended.
    const ParaIntCase cases[] = {
        {"qc", "\\qc x\\par", ParaInt::AlignType, Align::Center},
        {"qr", "\\qr x\\par", ParaInt::AlignType, Align::Right},
        {"qj", "\\qj x\\par", ParaInt::AlignType, Align::Justify},
        {"ql", "\\qc\\ql x\\par", ParaInt::AlignType, Align::Left},
        {"qr4 sets the number given", "\\qr4 x\\par", ParaInt::AlignType, Align::ForceJustify},
        {"an alignment beyond the kinds is ignored", "\\qc\\qr5 x\\par", ParaInt::AlignType, Align::Center},
        {"a negative alignment is ignored", "\\qc\\ql-1 x\\par", ParaInt::AlignType, Align::Center},
        {"pard resets", "\\qc\\pard x\\par", ParaInt::AlignType, Align::Left},
        {"pard with a number does nothing", "\\qc\\pard1 x\\par", ParaInt::AlignType, Align::Center},
        {"li in twips", "\\li720 x\\par", ParaInt::LeftIndent, 1440},
        {"fi", "\\fi-360 x\\par", ParaInt::FirstIndent, -720},
        {"ri", "\\ri100 x\\par", ParaInt::RightIndent, 200},
        {"sb", "\\sb120 x\\par", ParaInt::SpaceBefore, 240},
        {"sa", "\\sa60 x\\par", ParaInt::SpaceAfter, 120},
    };
    for (const ParaIntCase& c : cases) {
        SCOPED_TRACE(c.name);
        Import(c.body);
        EXPECT_EQ(FirstParaAtts().Get(c.type), c.expected);
    }

    struct ParaBoolCase {
        const char* name;
        std::string body;
        ParaBool::Type type;
        bool expected;
    };
    // The widow control cases set the opposite first, so whichever value is the default, the
    // second word has to act for the case to pass.
    const ParaBoolCase flags[] = {
        {"keep", "\\keep x\\par", ParaBool::IsKeepTogether, true},
        {"keepn", "\\keepn x\\par", ParaBool::IsKeepWithNext, true},
        {"pagebb", "\\pagebb x\\par", ParaBool::IsPageBreakBefore, true},
        {"nowidctlpar clears", "\\widctlpar\\nowidctlpar x\\par", ParaBool::IsWidowControl, false},
        {"widctlpar sets", "\\nowidctlpar\\widctlpar x\\par", ParaBool::IsWidowControl, true},
        {"hyphpar0", "\\hyphpar\\hyphpar0 x\\par", ParaBool::IsAutoHyphenation, false},
    };
    for (const ParaBoolCase& c : flags) {
        SCOPED_TRACE(c.name);
        Import(c.body);
        EXPECT_EQ(FirstParaAtts().Get(c.type), c.expected);
    }
}

TEST_F(RtfKeywordsTest, LineSpacing) {
    struct Case {
        const char* name;
        std::string body;
        Leading::Type type;
        // Just the measure that belongs to the expected type is given; an empty one is not
        // checked.
        std::optional<int> absLeading;
        std::optional<double> relLeading;
    };
    // A single line is 240 twips, so 360 with slmult1 gives 360 / 240 = 1.5 and -300 gives 300 /
    // 240 = 1.25, the sign being dropped. Without slmult1 the sign decides: -300 is exactly 600
    // units, while 360 is at least 720. The value 1000 stands for single spacing and is not taken
    // as a length.
    const Case cases[] = {
        {"1000 is single spacing", "\\sl1000 x\\par", Leading::Proportional, std::nullopt, 1.0},
        {"a negative spacing is exact", "\\sl-300 x\\par", Leading::Exactly, 600, std::nullopt},
        {"0 is at least nothing", "\\sl0 x\\par", Leading::AtLeast, 0, std::nullopt},
        {"slmult turns 360 twips into one and a half lines", "\\sl360\\slmult1 x\\par", Leading::Proportional,
         std::nullopt, 1.5},
        {"slmult takes the size of exact spacing", "\\sl-300\\slmult1 x\\par", Leading::Proportional,
         std::nullopt, 1.25},
        {"slmult0 changes nothing", "\\sl360\\slmult0 x\\par", Leading::AtLeast, 720, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import(c.body);
        const CParaAtts& atts = FirstParaAtts();
        EXPECT_EQ(atts.Get(ParaInt::LeadingType), c.type);
        if (c.absLeading) {
            EXPECT_EQ(atts.Get(ParaInt::AbsLeading), *c.absLeading);
        }
        if (c.relLeading) {
            EXPECT_DOUBLE_EQ(atts.Get(ParaFloat::RelLeading), *c.relLeading);
        }
    }

    // At one unit per inch a single line rounds to no units at all, while 3000 twips are 2.
    m_root->SetUnit(CUnit(1.0));
    // 3000 / 1440 is about 2.08 and rounds to 2 units, while 240 / 1440 is about 0.17 and rounds
    // to 0.
    Import("\\sl3000\\slmult1 x\\par");
    EXPECT_EQ(FirstParaAtts().Get(ParaInt::LeadingType), Leading::Proportional);
    // With a single line of 0 units there is nothing to divide by, and the result falls back to
    // single spacing. The changed unit does not reach other tests, as each has a fixture of its
    // own.
    EXPECT_DOUBLE_EQ(FirstParaAtts().Get(ParaFloat::RelLeading), 1.0);
}

// Builds an expected stop. The position is in the root's units, so tx720 is written as 1440 here.
CTabStop Stop(int position, Tab::Type type, TabLeader::Type leader = TabLeader::None, WCHAR leaderChar = u'.') {
    CTabStop stop(position, type);
    stop.SetLeader(leader, leaderChar);
    return stop;
}

TEST_F(RtfKeywordsTest, TabStops) {
    struct Case {
        const char* name;
        std::string body;
        std::vector<CTabStop> expected;
    };
    // Type and leader words wait for the next tx and are then used up: after tqc, the stop from
    // tx720 is centred and the one from tx1440 is left again. The word tb makes its stop at once
    // and does not affect the tx that follows.
    const Case cases[] = {
        {"tx", "\\tx720 x\\par", {Stop(1440, Tab::Left)}},
        {"a type applies to the next stop only", "\\tqc\\tx720\\tx1440 x\\par",
         {Stop(1440, Tab::Center), Stop(2880, Tab::Left)}},
        {"tqr and tqdec", "\\tqr\\tx100\\tqdec\\tx200 x\\par", {Stop(200, Tab::Right), Stop(400, Tab::Decimal)}},
        {"a type with a number does nothing", "\\tqr5\\tx720 x\\par", {Stop(1440, Tab::Left)}},
        {"tlso", "\\tlso\\tx720 x\\par", {Stop(1440, Tab::Left, TabLeader::StrikeoutLine)}},
        {"character leaders", "\\tldot\\tx10\\tlhyph\\tx20\\tleq\\tx30 x\\par",
         {Stop(20, Tab::Left, TabLeader::Character, u'.'), Stop(40, Tab::Left, TabLeader::Character, u'-'),
          Stop(60, Tab::Left, TabLeader::Character, u'=')}},
        {"line leaders", "\\tlul\\tx10\\tlth\\tx20 x\\par",
         {Stop(20, Tab::Left, TabLeader::Underline), Stop(40, Tab::Left, TabLeader::ThickLine)}},
        {"a leader with a number does nothing", "\\tldot1\\tx10 x\\par", {Stop(20, Tab::Left)}},
        {"tb", "\\tb500 x\\par", {Stop(1000, Tab::Bar)}},
        {"a bar tab leaves the next stop alone", "\\tb500\\tx720 x\\par", {Stop(1000, Tab::Bar), Stop(1440, Tab::Left)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import(c.body);
        const CTabStops& stops = FirstParaAtts().GetTabStops();
        // Copied into a vector so that number, order and content of the stops are compared in one
        // step.
        std::vector<CTabStop> got;
        for (int i = 0; i < stops.size(); ++i)
            got.push_back(stops[i]);
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(RtfKeywordsTest, AParagraphTakesAtMost256TabStops) {
    std::string body;
    // Writes 300 stops, 10 twips apart, 44 more than a paragraph takes.
    for (int i = 1; i <= 300; ++i)
        body += "\\tx" + std::to_string(i * 10);
    // The space ends the last tx word, so the "x" is text and not part of the word.
    Import(body + " x\\par");
    const CTabStops& stops = FirstParaAtts().GetTabStops();
    // Stops the test here if the count is wrong, since index 255 below would otherwise lie outside
    // the stops.
    ASSERT_EQ(stops.size(), 256);
    // Index 255 is the 256th stop, at 2560 twips or 5120 units. So the first 256 are kept and the
    // later ones dropped.
    EXPECT_EQ(stops[255], Stop(5120, Tab::Left));
}

TEST_F(RtfKeywordsTest, WithoutRetainFormattingOnlyEmphasisAlignmentAndTabsAct) {
    // A body without formatting words supplies the default height and indent, so the test does not
    // depend on what they are.
    Import("x\\par");
    // Kept as plain numbers, because the next import replaces the text they are read from.
    const int height = LastAtts().Get(GlyphInt::Height);
    const int indent = FirstParaAtts().Get(ParaInt::LeftIndent);
    // If fs61 and li720 acted, they would give 1220 and 1440 units. The remaining words belong to
    // those entered in both modes and must still act in the same run.
    Import("\\fs61\\li720\\b\\ul\\qc\\tx720 x\\par", false);
    EXPECT_EQ(LastAtts().Get(GlyphInt::Height), height);
    EXPECT_EQ(FirstParaAtts().Get(ParaInt::LeftIndent), indent);
    EXPECT_TRUE(LastAtts().Get(GlyphBool::IsBold));
    EXPECT_EQ(LastAtts().Get(GlyphInt::UnderlineType), Underline::Single);
    EXPECT_EQ(FirstParaAtts().Get(ParaInt::AlignType), Align::Center);
    EXPECT_EQ(FirstParaAtts().GetTabStops().size(), 1);
}

TEST_F(RtfKeywordsTest, DestinationsTakeTheParameterAndTheirGroup) {
    // The importer is a special one, so the test empties the text and writes the outer group
    // itself instead of using the shorter Import.
    CMarkedText(m_vantri.get(), u"");
    CRecordingImporter format;
    Import(format, "{\\rtf1 {\\rec7 abc}{\\rec xyz}tail}");
    // The recorder exists once the destinations have been entered; the lines below go through it
    // and need this check first.
    ASSERT_TRUE(format.recorder);
    EXPECT_EQ(format.recorder->GetImporter(), &format);
    // The first group gives its number, the second has none and opens with 0. Both reach the same
    // destination object.
    EXPECT_EQ(format.recorder->params, (std::vector<int>{7, 0}));
    EXPECT_EQ(format.recorder->text, u"abcxyz");
    // The groups' text has not leaked into the document, and after the closing brace characters go
    // to the body again.
    EXPECT_EQ(TextOf(*m_vantri), u"tail");
}

TEST_F(RtfKeywordsTest, ActionsCallAnyCallableAndTargetsTakeTheirValues) {
    CImportFormatRtf importer;
    std::vector<std::pair<CImportFormatRtf*, int>> calls;
    // The 9 stands in when the word has no number. Lambdas with captures are used to show that
    // more than plain member functions can be called.
    CAction1 action1([&](CImportFormatRtf& target, int param) { calls.emplace_back(&target, param); }, 9);
    CAction0 action0([&](CImportFormatRtf& target) { calls.emplace_back(&target, -1); });
    // The callable is handed this importer, so it has to be set before the first Dispatch. No file
    // is needed, as just the address is compared.
    action1.SetImporter(&importer);
    action0.SetImporter(&importer);
    action1.Dispatch(4, true);
    action1.Dispatch(0, false);
    action0.Dispatch(4, true);
    action0.Dispatch(0, false);
    // Four dispatches but three calls: action1 passes on 4 and then its default 9, whereas action0
    // ignores the dispatch with a number and runs for the one without.
    const std::vector<std::pair<CImportFormatRtf*, int>> expected = {{&importer, 4}, {&importer, 9}, {&importer, -1}};
    EXPECT_EQ(calls, expected);

    int field = 5;
    // Writes through the pointer, so the field has to outlive the keyword. A number given is
    // stored, 3 here; without one the default 7 is.
    CGetParam param(&field, 7);
    param.Dispatch(3, true);
    EXPECT_EQ(field, 3);
    param.Dispatch(0, false);
    EXPECT_EQ(field, 7);
    // The counterpart that knows one value: a dispatch with a number leaves the field at 7, and
    // one without stores 2.
    CGetConstant constant(&field, 2);
    constant.Dispatch(8, true);
    EXPECT_EQ(field, 7);
    constant.Dispatch(0, false);
    EXPECT_EQ(field, 2);
}

} // namespace
