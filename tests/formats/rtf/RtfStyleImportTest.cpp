// Whole RTF documents with a style sheet, imported into a root in twips whose sheet has the
// default styles "Normal" and "Default Paragraph Font": which styles the import leaves in the
// root's sheet, what they hold, and how the text's formatting is stored relative to them. The
// model is checked whole after every test (ModelFixture).
#include "attributes/GlyphAttsFlat.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/ParaAttsFlat.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "formats/rtf/RtfImportFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace RtfImportTest;
using namespace Vantri;

const CString c_normal(u"Normal");
const CString c_defaultFont(u"Default Paragraph Font");

class RtfStyleImportTest : public RtfImportFixture {
protected:
    RtfStyleImportTest() {
        UseUnit(1440.0);
        m_before = Names();
    }

    CStyleSheet* Sheet() const { return m_root->GetStyleSheet(); }

    std::set<CString> Names() const {
        std::set<CString> names;
        for (const auto& style : *Sheet())
            names.insert(style->GetName());
        return names;
    }
    // The names the sheet holds now that it did not before the import.
    std::set<CString> NewNames() const {
        std::set<CString> names;
        for (const CString& name : Names())
            if (!m_before.contains(name))
                names.insert(name);
        return names;
    }

    // The whole file into the emptied text, through m_format.
    void ImportWith(const std::string& rtf, bool retainFormatting = true) {
        CMarkedText(m_vantri.get(), u"");
        m_format = std::make_unique<CImportFormatRtf>(retainFormatting);
        ImportInto(*m_format, rtf);
    }

    // What the root's sheet resolves for a paragraph style.
    CGlyphAttsFlat GlyphsOf(const CString& style) const {
        CGlyphAttsFlat flat;
        Sheet()->ApplyTo(&flat, style, c_defaultFont);
        return flat;
    }
    CParaAttsFlat ParagraphsOf(const CString& style) const {
        CParaAttsFlat flat;
        Sheet()->ApplyTo(&flat, style);
        return flat;
    }

    std::set<CString> m_before;
    std::unique_ptr<CImportFormatRtf> m_format;
};

// ---- a heading style, used -----------------------------------------------------------------------

// Normal, a bold heading of 16 points with 12 points after it, and a style no text uses. The
// heading's text repeats its style's formatting, as a writer that spells out every paragraph's
// formatting does, and adds bold once more.
const std::string c_headingDocument = "{\\rtf1\\ansi{\\stylesheet{\\s0 Normal;}"
                                      "{\\s1\\sbasedon0\\snext0\\sa240\\b\\fs32 Heading 1;}"
                                      "{\\s2\\sbasedon0\\i Unused;}}"
                                      "\\pard\\plain\\s1\\sa240\\b\\fs32 Title {\\b again}\\par"
                                      "\\pard\\plain Body\\par}";

TEST_F(RtfStyleImportTest, AUsedHeadingJoinsTheSheetWithItsBaseFollowingStyleAndDeltas) {
    const CStyle* normal = Sheet()->Get(c_normal);
    const CParaAttsDelta* normalDelta = normal->GetParaDelta();
    ImportWith(c_headingDocument);
    EXPECT_EQ(NewNames(), std::set<CString>{u"Heading 1"});
    EXPECT_EQ(m_format->GetAddedStyles(), std::vector<CString>{u"Heading 1"});

    const CStyle* heading = Sheet()->Get(u"Heading 1");
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->IsPara());
    EXPECT_EQ(heading->GetBaseName(), c_normal);
    EXPECT_EQ(heading->GetFollowingName(), c_normal);
    ASSERT_NE(heading->GetGlyphDelta(), nullptr);
    EXPECT_EQ(heading->GetGlyphDelta()->Get(GlyphInt::Weight), 700);
    // \fs32: 16 points, 320 twips.
    EXPECT_EQ(heading->GetGlyphDelta()->Get(GlyphInt::Height), 320);
    EXPECT_FALSE(heading->GetGlyphDelta()->Contains(GlyphBool::IsItalic));
    EXPECT_EQ(heading->GetParaDelta()->Get(ParaInt::SpaceAfter), 240);
    EXPECT_EQ(heading->GetParaDelta()->Get(ParaString::Style), CString(u"Heading 1"));
    // Resolved through its base.
    EXPECT_TRUE(GlyphsOf(u"Heading 1").Get(GlyphBool::IsBold));
    EXPECT_EQ(GlyphsOf(u"Heading 1").Get(GlyphInt::Height), 320);
    EXPECT_EQ(GlyphsOf(u"Heading 1").Get(GlyphString::FontFace), GlyphsOf(c_normal).Get(GlyphString::FontFace));
    EXPECT_EQ(ParagraphsOf(u"Heading 1").Get(ParaInt::SpaceAfter), 240);

    // The sheet's own Normal is not touched.
    EXPECT_EQ(Sheet()->Get(c_normal), normal);
    EXPECT_EQ(normal->GetParaDelta(), normalDelta);
}

TEST_F(RtfStyleImportTest, TextInTheHeadingHoldsNothingItsStyleGives) {
    ImportWith(c_headingDocument);
    // The paragraph after the file's last paragraph end is the text's own.
    ASSERT_EQ(Paragraphs(), (std::vector<std::u16string>{u"Title again", u"Body", u""}));

    const CParaAtts& title = ParaAtts(0);
    EXPECT_EQ(title.Get(ParaString::Style), CString(u"Heading 1"));
    EXPECT_EQ(title.Get(ParaInt::SpaceAfter), 240);
    // The paragraph's own formatting is its style's name and nothing else.
    ASSERT_NE(title.GetDelta(), nullptr);
    EXPECT_EQ(title.GetDelta()->size(), 1);
    EXPECT_FALSE(title.GetDelta()->Contains(ParaInt::SpaceAfter));

    for (int glyph = 0; glyph < 11; ++glyph) {
        SCOPED_TRACE(glyph);
        const CGlyphAtts& atts = Atts(0, glyph);
        EXPECT_TRUE(atts.Get(GlyphBool::IsBold));
        EXPECT_EQ(atts.Get(GlyphInt::Height), 320);
        ASSERT_NE(atts.GetDelta(), nullptr);
        EXPECT_FALSE(atts.GetDelta()->Contains(GlyphBool::IsBold));
        EXPECT_FALSE(atts.GetDelta()->Contains(GlyphInt::Height));
    }

    // After \pard\plain the text is Normal's again.
    EXPECT_EQ(ParaAtts(1).Get(ParaString::Style), c_normal);
    EXPECT_EQ(ParaAtts(1).Get(ParaInt::SpaceAfter), 0);
    EXPECT_FALSE(Atts(1, 0).Get(GlyphBool::IsBold));
    EXPECT_EQ(Atts(1, 0).Get(GlyphInt::Height), 240);
}

// ---- names and bases ----------------------------------------------------------------------------

TEST_F(RtfStyleImportTest, ANormalInAnotherCaseIsTheSheetsNormal) {
    const CStyle* normal = Sheet()->Get(c_normal);
    ImportWith("{\\rtf1{\\stylesheet{\\s0\\qc normal;}{\\s1\\sbasedon0 Heading;}}\\s0 a\\par\\s1 b\\par}");
    EXPECT_EQ(NewNames(), std::set<CString>{u"Heading"});
    EXPECT_EQ(Sheet()->Get(u"normal"), nullptr);
    EXPECT_EQ(Sheet()->Get(c_normal), normal);
    EXPECT_EQ(Sheet()->Get(u"Heading")->GetBaseName(), c_normal);
    EXPECT_EQ(ParaAtts(0).Get(ParaString::Style), c_normal);
    // Normal stays as the sheet has it: the definition's centring is not Normal's.
    EXPECT_EQ(ParagraphsOf(c_normal).Get(ParaInt::AlignType), Align::Left);
    EXPECT_EQ(m_format->GetAddedStyles(), std::vector<CString>{u"Heading"});
}

struct BaseCase {
    const char* name;
    std::string rtf;
    const char16_t* style;
    const char16_t* base;
};

void PrintTo(const BaseCase& c, std::ostream* os) { *os << c.name; }

class MissingBase : public RtfStyleImportTest, public testing::WithParamInterface<BaseCase> {};

TEST_P(MissingBase, IsTheSheetsDefaultOfItsKind) {
    ImportWith(GetParam().rtf);
    const CStyle* style = Sheet()->Get(GetParam().style);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->GetBaseName(), CString(GetParam().base));
}

INSTANTIATE_TEST_SUITE_P(
    RtfStyleImport, MissingBase,
    testing::Values(BaseCase{"AParagraphStyleBasedOnANumberWithoutDefinition",
                             "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon7 Orphan;}}\\s1 x\\par}", u"Orphan", u"Normal"},
                    BaseCase{"AParagraphStyleWithoutBase", "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1 Alone;}}\\s1 x\\par}",
                             u"Alone", u"Normal"},
                    BaseCase{"ACharacterStyleBasedOnANumberWithoutDefinition",
                             "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\*\\cs1\\additive\\sbasedon9 Orphan Char;}}\\cs1 x\\par}",
                             u"Orphan Char", u"Default Paragraph Font"}),
    [](const testing::TestParamInfo<BaseCase>& info) { return std::string(info.param.name); });

TEST_F(RtfStyleImportTest, ACycleOfThreeBasesEndsAndAppliesEachDefinitionOnce) {
    ImportWith("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon3\\b A;}{\\s2\\sbasedon1\\i B;}{\\s3\\sbasedon2\\ul C;}}"
               "\\pard\\plain\\s2 x\\par}");
    EXPECT_EQ(Paragraphs(), (std::vector<std::u16string>{u"x", u""}));
    // B's chain holds A and C, so all three stay.
    EXPECT_EQ(m_format->GetAddedStyles(), (std::vector<CString>{u"A", u"B", u"C"}));
    EXPECT_EQ(Sheet()->Get(u"A")->GetBaseName(), CString(u"C"));
    EXPECT_EQ(Sheet()->Get(u"B")->GetBaseName(), CString(u"A"));
    EXPECT_EQ(Sheet()->Get(u"C")->GetBaseName(), CString(u"B"));
    EXPECT_EQ(ParaAtts(0).Get(ParaString::Style), CString(u"B"));
    const CGlyphAtts& x = Atts(0, 0);
    EXPECT_TRUE(x.Get(GlyphBool::IsBold));
    EXPECT_TRUE(x.Get(GlyphBool::IsItalic));
    EXPECT_EQ(x.Get(GlyphInt::UnderlineType), Underline::Single);
}

struct DuplicateCase {
    const char* name;
    std::string text;
    bool kept;
};

void PrintTo(const DuplicateCase& c, std::ostream* os) { *os << c.name; }

class TwoDefinitionsOfOneName : public RtfStyleImportTest, public testing::WithParamInterface<DuplicateCase> {};

// The first definition makes the style; the text using either keeps it, and its text is in it.
TEST_P(TwoDefinitionsOfOneName, KeepTheStyleTheTextUses) {
    ImportWith("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\b Dup;}{\\s2\\i Dup;}}" + GetParam().text + "}");
    EXPECT_EQ(Sheet()->Get(u"Dup") != nullptr, GetParam().kept);
    EXPECT_EQ(m_format->GetAddedStyles(), GetParam().kept ? std::vector<CString>{u"Dup"} : std::vector<CString>{});
    if (!GetParam().kept)
        return;
    EXPECT_TRUE(GlyphsOf(u"Dup").Get(GlyphBool::IsBold));
    EXPECT_FALSE(GlyphsOf(u"Dup").Get(GlyphBool::IsItalic));
    EXPECT_EQ(ParaAtts(0).Get(ParaString::Style), CString(u"Dup"));
    EXPECT_TRUE(Atts(0, 0).Get(GlyphBool::IsBold));
}

INSTANTIATE_TEST_SUITE_P(RtfStyleImport, TwoDefinitionsOfOneName,
                         testing::Values(DuplicateCase{"TheFirstUsed", "\\pard\\plain\\s1 x\\par", true},
                                         DuplicateCase{"TheSecondUsed", "\\pard\\plain\\s2 x\\par", true},
                                         DuplicateCase{"NeitherUsed", "\\pard\\plain x\\par", false}),
                         [](const testing::TestParamInfo<DuplicateCase>& info) { return std::string(info.param.name); });

// ---- which styles stay --------------------------------------------------------------------------

struct UseCase {
    const char* name;
    std::string text;
    // In the order they were added.
    std::vector<CString> kept;
};

void PrintTo(const UseCase& c, std::ostream* os) { *os << c.name; }

class StyleWords : public RtfStyleImportTest, public testing::WithParamInterface<UseCase> {};

// Four paragraph styles and two character styles; P2 is based on P1, P1 is followed by P3.
const std::string c_sixStyles = "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\snext3 P1;}{\\s2\\sbasedon1 P2;}{\\s3 P3;}"
                                "{\\s4 P4;}{\\*\\cs5\\additive C5;}{\\*\\cs6\\additive C6;}}";

TEST_P(StyleWords, InTheTextKeepTheirStyles) {
    ImportWith(c_sixStyles + GetParam().text + "}");
    EXPECT_EQ(m_format->GetAddedStyles(), GetParam().kept);
    const std::set<CString> kept(GetParam().kept.begin(), GetParam().kept.end());
    EXPECT_EQ(NewNames(), kept);
}

INSTANTIATE_TEST_SUITE_P(
    RtfStyleImport, StyleWords,
    testing::Values(UseCase{"None", "x\\par", {}},
                    UseCase{"AParagraphStyle", "\\s4 x\\par", {u"P4"}},
                    UseCase{"ACharacterStyle", "a{\\cs6 x}\\par", {u"C6"}},
                    UseCase{"ABaseAndAFollowingStyleStayWithTheirStyle", "\\s2 x\\par", {u"P1", u"P2", u"P3"}},
                    UseCase{"BothKinds", "\\s4 a{\\cs5 b}\\par", {u"P4", u"C5"}},
                    // The style stays used when the group of its word ends.
                    UseCase{"InsideAGroup", "{\\s4 a}\\par", {u"P4"}},
                    UseCase{"OnlyInASkippedGroup", "{\\*\\unheard \\s4 a{\\cs5 b}}x\\par", {}}),
    [](const testing::TestParamInfo<UseCase>& info) { return std::string(info.param.name); });

// ---- without retain formatting ------------------------------------------------------------------

class WithoutRetainFormatting : public RtfStyleImportTest {
protected:
    // A paragraph style and a character style of the root's own.
    WithoutRetainFormatting() {
        Sheet()->Add(m_root->GetFactory()->NewStyle(u"Body", c_normal, true).get());
        Sheet()->Add(m_root->GetFactory()->NewStyle(u"Emph", c_defaultFont, false).get());
        m_before = Names();
    }
};

TEST_F(WithoutRetainFormatting, NoStyleIsAddedOrRemovedAndStyleWordsAreIgnored) {
    ImportWith("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1 Heading;}{\\*\\cs2\\additive Emph;}}"
               "\\pard\\plain\\s1 a{\\cs2 b}\\par}",
               false);
    EXPECT_EQ(Names(), m_before);
    EXPECT_EQ(m_format->GetAddedStyles(), std::vector<CString>{});
    EXPECT_EQ(ParaAtts(0).Get(ParaString::Style), c_normal);
    EXPECT_NE(Atts(0, 1).Get(GlyphString::Style), CString(u"Emph"));
}

struct StartCase {
    const char* name;
    const char* styleZero;
    const char16_t* start;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StyleZero : public WithoutRetainFormatting, public testing::WithParamInterface<StartCase> {};

// Style 0 is the style of every paragraph that names none.
TEST_P(StyleZero, StartsTheTextInItWhenTheSheetHasItAsAParagraphStyle) {
    ImportWith(std::string("{\\rtf1{\\stylesheet") + GetParam().styleZero + "}a\\par\\pard b\\par}", false);
    EXPECT_EQ(Names(), m_before);
    EXPECT_EQ(ParaAtts(0).Get(ParaString::Style), CString(GetParam().start));
    EXPECT_EQ(ParaAtts(1).Get(ParaString::Style), CString(GetParam().start));
}

INSTANTIATE_TEST_SUITE_P(RtfStyleImport, StyleZero,
                         testing::Values(StartCase{"AParagraphStyleOfTheSheet", "{\\s0 Body;}", u"Body"},
                                         StartCase{"ACharacterStyleOfTheSheet", "{\\s0 Emph;}", u"Normal"},
                                         StartCase{"AStyleTheSheetLacks", "{\\s0 Elsewhere;}", u"Normal"}),
                         [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// ---- a failed import ------------------------------------------------------------------------------

struct FailureCase {
    const char* name;
    std::string rtf;
    std::vector<CString> kept;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class AFailedImport : public RtfStyleImportTest, public testing::WithParamInterface<FailureCase> {};

// The file ends inside the text, after its style sheet.
TEST_P(AFailedImport, StillRemovesTheStylesNoTextUsed) {
    EXPECT_THROW(ImportWith(GetParam().rtf), CFileException);
    EXPECT_EQ(m_format->GetAddedStyles(), GetParam().kept);
    EXPECT_EQ(NewNames(), std::set<CString>(GetParam().kept.begin(), GetParam().kept.end()));
}

INSTANTIATE_TEST_SUITE_P(
    RtfStyleImport, AFailedImport,
    testing::Values(FailureCase{"NoStyleUsed", "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1 One;}{\\s2 Two;}}abc", {}},
                    FailureCase{"AStyleUsedBeforeTheEnd", "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1 One;}{\\s2 Two;}}\\s2 abc",
                                {u"Two"}},
                    // A new style 0 is the style of every paragraph that names none, so it is used.
                    FailureCase{"ANewStyleZero", "{\\rtf1{\\stylesheet{\\s0 Start;}{\\s1 One;}}abc", {u"Start"}},
                    FailureCase{"ANewCharacterStyleZero", "{\\rtf1{\\stylesheet{\\*\\cs0 Start;}{\\s1 One;}}abc", {}}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(RtfStyleImportTest, ANewStyleZeroIsTheStyleOfTheTextAndStays) {
    ImportWith("{\\rtf1{\\stylesheet{\\s0\\qc Start;}{\\s1 One;}}a\\par\\pard b\\par}");
    EXPECT_EQ(m_format->GetAddedStyles(), std::vector<CString>{u"Start"});
    EXPECT_EQ(ParaAtts(0).Get(ParaString::Style), CString(u"Start"));
    EXPECT_EQ(ParaAtts(1).Get(ParaString::Style), CString(u"Start"));
    EXPECT_EQ(ParaAtts(1).Get(ParaInt::AlignType), Align::Center);
    EXPECT_EQ(Sheet()->Get(u"Start")->GetBaseName(), c_normal);
}

} // namespace
