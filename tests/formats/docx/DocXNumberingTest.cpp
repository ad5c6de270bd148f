// The numbering reader of the DOCX importer: one level read from a snippet, then whole packages
// whose lists reach paragraphs directly and through styles. Lengths are worked out by hand from
// the document's twips: at 72,000 units per inch a twip is 50 units, at 1,440 it is 1.
#include "formats/docx/ImportFormatDocX.h"

#include "DocXPackage.h"
#include "DocXSnippets.h"

#include "attributes/ColorAtt.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/ListAtt.h"
#include "attributes/ListAtts.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsFlat.h"
#include "attributes/StyleSheet.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphListNum.h"
#include "support/ModelInvariants.h"
#include "win/MemFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vantri;
using namespace DocXTest;

// The using declaration makes the importer's ReadNumberingLevel public, so a test can hand it a
// single w:lvl element without building a package. Nothing is overridden, so the code that runs is
// the importer's own.
class CNumberingReader : public CImportFormatDocX {
public:
    using CImportFormatDocX::ReadNumberingLevel;
};

// A list text as the tests write it: the number of level n as "<n>", other glyphs as their text.
std::u16string Rendered(const CGlyphString& text) {
    // The level is written as one character counted up from '0', so the notation is readable for
    // levels 0 to 9. The number check comes first, because the other branch asks a glyph for its
    // plain text and would lose which level a number belongs to.
    std::u16string rendered;
    for (const Kernel::CPtr<CGlyph>& glyph : text) {
        if (const auto* number = DynamicDownCast<CGlyphListNum>(glyph.get()))
            rendered += u"<" + std::u16string(1, char16_t(u'0' + number->GetLevel())) + u">";
        else
            rendered += glyph->AsCString().view();
    }
    return rendered;
}

// A null delta gives c_noColor, the same value that GetRGB receives as its second argument. A
// level without character attributes therefore fails a colour comparison instead of being
// dereferenced.
COLORREF ForeColour(const CGlyphAttsDelta* delta) {
    return delta != nullptr ? CColorAtt::GetRGB(delta->Get(GlyphAtt::ForeColor), CColorRGBAtt::c_noColor)
                            : CColorRGBAtt::c_noColor;
}

// ---- one level ----------------------------------------------------------------------------------

struct LevelTextCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and use only
    // characters that googletest accepts in a name.
    const char* name;
    // The children of w:lvl as raw XML, in the order the reader meets them.
    std::string content;
    // The expected list text in the notation of Rendered, including the suffix.
    const char16_t* text;
};

// googletest finds this through the argument's namespace and prints the case's name on failure.
// Without it the structure would be shown as raw bytes.
void PrintTo(const LevelTextCase& c, std::ostream* os) { *os << c.name; }

class DocXLevelText : public testing::TestWithParam<LevelTextCase> {};

// Reads one w:lvl with index 0 into a fresh level and checks two results: the return value, which
// is the index of the level read, and the list text left in the level.
TEST_P(DocXLevelText, HoldsNumbersTextAndSuffix) {
    const LevelTextCase& c = GetParam();
    CSnippets snippets;
    CNumberingReader reader;
    // The level starts as ParaList::None and is held by a counted pointer. The reader fills it
    // through a reference, so it must outlive the call.
    const Kernel::CPtr<CListAtt> level(new CListAtt(ParaList::None));
    EXPECT_EQ(reader.ReadNumberingLevel(snippets.Parse("<w:lvl w:ilvl=\"0\">" + c.content + "</w:lvl>"), *level, 0), 0);
    EXPECT_EQ(Rendered(level->GetString()), std::u16string(c.text));
}

// The file counts levels from 1 and the model from 0, so "%1.%2" becomes the numbers <0> and <1>
// with a dot between them, and "%9" becomes <8>. SuffixBeforeText swaps the two elements, so the
// result may not depend on w:suff following the text. The bytes EF 82 B7 are the UTF-8 form of
// U+F0B7.
INSTANTIATE_TEST_SUITE_P(
    DocXNumbering, DocXLevelText,
    testing::Values(
        // Without a suffix a numbered text ends in a tab.
        LevelTextCase{"NumberThenTab", "<w:lvlText w:val=\"%1.\"/>", u"<0>.\t"},
        LevelTextCase{"SpaceSuffix", "<w:lvlText w:val=\"%1.\"/><w:suff w:val=\"space\"/>", u"<0>. "},
        LevelTextCase{"NothingSuffix", "<w:lvlText w:val=\"%1.\"/><w:suff w:val=\"nothing\"/>", u"<0>."},
        LevelTextCase{"SuffixBeforeText", "<w:suff w:val=\"space\"/><w:lvlText w:val=\"%1)\"/>", u"<0>) "},
        LevelTextCase{"TwoLevels", "<w:lvlText w:val=\"%1.%2\"/>", u"<0>.<1>\t"},
        LevelTextCase{"HighestLevel", "<w:lvlText w:val=\"%9\"/>", u"<8>\t"},
        // Text without a number gets no tab.
        LevelTextCase{"PercentAtTheEnd", "<w:lvlText w:val=\"100%\"/>", u"100%"},
        LevelTextCase{"PercentZeroIsNothing", "<w:lvlText w:val=\"a%0b\"/>", u"ab"},
        LevelTextCase{"PercentBeforeALetter", "<w:lvlText w:val=\"%x%2\"/>", u"%x<1>\t"},
        LevelTextCase{"BulletSymbol", "<w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\xEF\x82\xB7\"/>", u"\uF0B7"},
        // A line end would split the list text into paragraphs.
        LevelTextCase{"LineEndDropped", "<w:lvlText w:val=\"a&#10;%1\"/>", u"a<0>\t"},
        LevelTextCase{"NoText", "<w:numFmt w:val=\"decimal\"/>", u""}),
    [](const testing::TestParamInfo<LevelTextCase>& info) { return std::string(info.param.name); });

struct LevelFormatCase {
    // Null leaves the w:numFmt element out altogether, which is a different input from an element
    // with an unknown value.
    const char* numFmt;
    ParaList::Type type;
    NumberFormat::Type format;
};

// Checks what w:numFmt alone decides. A format that the reader does not map, such as "ordinal",
// leaves the level as it was constructed, just like a missing element: type None, format Decimal.
// No case has a w:start, so the start value has to be 1 throughout.
TEST(DocXLevelFormat, GivesTheTypeAndFormat) {
    const LevelFormatCase cases[] = {
        {"decimal", ParaList::Number, NumberFormat::Decimal},
        {"upperRoman", ParaList::Number, NumberFormat::RomanUpper},
        {"lowerLetter", ParaList::Number, NumberFormat::AlphaLower},
        {"decimalZero", ParaList::Number, NumberFormat::Decimal0},
        {"chicago", ParaList::Number, NumberFormat::Footnote},
        // The format stays the constructor's.
        {"bullet", ParaList::Bullet, NumberFormat::Decimal},
        {"ordinal", ParaList::None, NumberFormat::Decimal},
        {nullptr, ParaList::None, NumberFormat::Decimal},
    };
    for (const LevelFormatCase& c : cases) {
        // Snippets, reader and level are made anew for each case, so a type or format set by an
        // earlier case cannot make a later one pass.
        CSnippets snippets;
        CNumberingReader reader;
        const Kernel::CPtr<CListAtt> level(new CListAtt(ParaList::None));
        // The null check has to come before the concatenation, since adding a null character
        // pointer to a string is undefined.
        const std::string numFmt = c.numFmt != nullptr ? std::string("<w:numFmt w:val=\"") + c.numFmt + "\"/>" : "";
        // The element has no w:ilvl here and is still read as a level.
        reader.ReadNumberingLevel(snippets.Parse("<w:lvl>" + numFmt + "</w:lvl>"), *level, 0);
        const char* label = c.numFmt != nullptr ? c.numFmt : "(none)";
        EXPECT_EQ(level->GetType(), c.type) << label;
        EXPECT_EQ(level->GetFormat(), c.format) << label;
        EXPECT_EQ(level->GetStartAt(), 1) << label;
    }
}

// An index outside 0 to 8 returns -1 and must leave the level alone. The snippet declares start 4
// and a decimal format, both different from the constructed level's 1 and None, so a reader that
// filled the level before checking the index would be noticed.
TEST(DocXLevelIndex, OutsideZeroToEightIsNotRead) {
    for (const char* index : {"9", "-1", "100"}) {
        CSnippets snippets;
        CNumberingReader reader;
        const Kernel::CPtr<CListAtt> level(new CListAtt(ParaList::None));
        EXPECT_EQ(reader.ReadNumberingLevel(
                      snippets.Parse(std::string("<w:lvl w:ilvl=\"") + index +
                                     "\"><w:start w:val=\"4\"/><w:numFmt w:val=\"decimal\"/></w:lvl>"),
                      *level, 0),
                  -1)
            << index;
        EXPECT_EQ(level->GetType(), ParaList::None) << index;
        EXPECT_EQ(level->GetStartAt(), 1) << index;
    }
}

// ---- whole packages -----------------------------------------------------------------------------

std::string NumberingXml(const std::string& content) { return WordPartXml("w:numbering", content); }

// The index is written unchecked, so that tests can also declare levels such as 9 and -1, which
// the importer has to skip.
std::string Level(int index, const std::string& content) {
    return "<w:lvl w:ilvl=\"" + std::to_string(index) + "\">" + content + "</w:lvl>";
}

// A decimal level whose paragraphs stand left at the indent and hang the number by 360 twips.
std::string IndentedLevel(int index, int left) {
    // The text refers to the level's own number, which the file counts from 1: index 1 with left
    // 1440 gives "%2." and a left indent of 1440 twips.
    return Level(index, "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%" + std::to_string(index + 1) +
                            ".\"/><w:pPr><w:ind w:left=\"" + std::to_string(left) + "\" w:hanging=\"360\"/></w:pPr>");
}

// Holds the levels themselves. A paragraph reaches them in two steps: its w:numId names a w:num,
// and that names this id in w:abstractNumId.
std::string AbstractNum(int id, const std::string& levels) {
    return "<w:abstractNum w:abstractNumId=\"" + std::to_string(id) + "\">" + levels + "</w:abstractNum>";
}

// The extra XML goes after w:abstractNumId and inside w:num, where level overrides belong.
std::string Num(int id, int abstractId, const std::string& extra = "") {
    return "<w:num w:numId=\"" + std::to_string(id) + "\"><w:abstractNumId w:val=\"" + std::to_string(abstractId) +
           "\"/>" + extra + "</w:num>";
}

// The id and the name are separate on purpose: w:basedOn and w:pStyle refer to the id, while the
// imported style sheet is asked by name. A null base leaves w:basedOn out, and empty properties
// leave w:pPr out.
std::string ParaStyle(const char* id, const char* name, const char* base, const std::string& pPr = "") {
    std::string xml = std::string("<w:style w:type=\"paragraph\" w:styleId=\"") + id + "\"><w:name w:val=\"" + name +
                      "\"/>";
    if (base != nullptr)
        xml += std::string("<w:basedOn w:val=\"") + base + "\"/>";
    return xml + (pPr.empty() ? "" : "<w:pPr>" + pPr + "</w:pPr>") + "</w:style>";
}

// The sheet's own default paragraph style, declared by the document too.
const std::string c_normal = ParaStyle("Normal", "Normal", nullptr);

// Null leaves an element out, which differs from passing "0". Without w:numId a paragraph stays in
// the list of its style, whereas "0" takes it out of that list. The ids are strings so that a case
// can also write "-1".
std::string NumPr(const char* numId, const char* ilvl) {
    std::string xml = "<w:numPr>";
    if (ilvl != nullptr)
        xml += std::string("<w:ilvl w:val=\"") + ilvl + "\"/>";
    if (numId != nullptr)
        xml += std::string("<w:numId w:val=\"") + numId + "\"/>";
    return xml + "</w:numPr>";
}

// Properties and text are inserted as they are, without escaping, so both must already be valid
// XML.
std::string Paragraph(const std::string& pPr, const char* text = "x") {
    return "<w:p><w:pPr>" + pPr + "</w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

// Takes the style's id, not its name: "ListParagraph" rather than "List Paragraph".
std::string StyleRef(const char* id) { return std::string("<w:pStyle w:val=\"") + id + "\"/>"; }

// Builds an empty model, imports a package made in memory into it and gives the tests short ways
// to the resulting attributes. A test calls Import once, checks Imported with an ASSERT, and only
// then looks at paragraphs by index.
class DocXNumberingImport : public testing::Test {
protected:
    explicit DocXNumberingImport(double unitsPerInch = 1440.0)
        : m_root(std::make_unique<CRoot>(nullptr, CUnit(unitsPerInch))), m_vantri(m_root->GetFactory()->NewVantri()) {
        m_root->Append(m_vantri.get());
    }
    // Runs after every test of this fixture and of those derived from it, even when an ASSERT
    // ended the test early, so each import is also checked for a sound model.
    void TearDown() override { EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri)); }

    // A package of the body's paragraphs, with the numbering and styles parts when given.
    void Import(const std::string& body, const std::string& numbering, const std::string& styles) {
        // The document part is present in every package. An empty numbering or styles string
        // leaves that part out of the package entirely, which is how the case NoNumberingPart is
        // produced.
        CPackageParts parts{{"word/document.xml", DocumentXml(body)}};
        if (!numbering.empty())
            parts.push_back({"word/numbering.xml", NumberingXml(numbering)});
        if (!styles.empty())
            parts.push_back({"word/styles.xml", StylesXml(styles)});
        ImportPackage(m_format, parts, *m_vantri);
    }

    // Two of the entries that the text counts are not imported paragraphs, so a body of seven w:p
    // elements gives a size of 9 and a result of 7.
    int Imported() const { return m_vantri->size() - 2; }
    // Nothing is checked here, so i must be below Imported. The tests assert the count first for
    // that reason.
    const CParaAtts& ParaAtts(int i) const { return *m_vantri->GetParagraph(i)->GetAtts(); }
    // Null when the paragraph is in no list. Tests assert on it before they look at a level.
    const CListAtts* List(int i) const { return ParaAtts(i).GetListAtts(); }
    const CStyleSheet& Sheet() const { return *m_root->GetStyleSheet(); }

    // Must stay declared before m_vantri: members are initialised in the order of declaration, and
    // m_vantri is made by the factory of this root.
    std::unique_ptr<CRoot> m_root;
    Kernel::CPtr<CVantri> m_vantri;
    CImportFormatDocX m_format;
};

// At 1,440 units per inch a twip and a unit are the same number, so a length that was never
// converted would still look right. At 72,000 every expected length is 50 times the twips, and a
// missing or doubled conversion shows.
class DocXNumberingAtThousandths : public DocXNumberingImport {
protected:
    DocXNumberingAtThousandths() : DocXNumberingImport(72000.0) {}
};

// Takes direct list references through a whole package: two abstract lists, three instances and
// seven paragraphs that differ in instance, level and own indent. The list attributes are checked
// first, then the paragraph attributes against a table, then the remaining lists.
TEST_F(DocXNumberingAtThousandths, ParagraphsGetTheirListLevelAndIndents) {
    // Instances 1 and 3 both lead to abstract list 0 and instance 2 leads to the bullet list 1.
    // List 0 also declares levels 9 and -1 with a left indent of 5000, a value that must not turn
    // up in any paragraph.
    const std::string numbering =
        AbstractNum(0, "<w:multiLevelType w:val=\"hybridMultilevel\"/>" +
                           Level(0, "<w:start w:val=\"3\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/>"
                                    "<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr>") +
                           Level(1, "<w:numFmt w:val=\"lowerLetter\"/><w:lvlText w:val=\"%2)\"/>"
                                    "<w:pPr><w:ind w:left=\"1440\" w:hanging=\"360\"/><w:spacing w:after=\"120\"/></w:pPr>") +
                           IndentedLevel(9, 5000) + IndentedLevel(-1, 5000)) +
        AbstractNum(1, Level(0, "<w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\xEF\x82\xB7\"/>"
                                "<w:pPr><w:ind w:left=\"360\" w:hanging=\"360\"/></w:pPr>"
                                "<w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/></w:rPr>")) +
        Num(1, 0) + Num(2, 1) +
        // Level overrides are not read: the instance numbers as its abstract list does.
        Num(3, 0, "<w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"1\"/></w:lvlOverride>");
    const std::string styles = c_normal + ParaStyle("ListParagraph", "List Paragraph", "Normal");
    const std::string item = StyleRef("ListParagraph");
    // The fourth paragraph has no w:ilvl and lands on level 0. The last one names instance 42,
    // which is not declared.
    Import(Paragraph(item + NumPr("1", "0")) + Paragraph(item + NumPr("1", "1")) +
               Paragraph(item + NumPr("1", "0") + "<w:ind w:left=\"2000\"/>") + Paragraph(item + NumPr("2", nullptr)) +
               Paragraph(item + NumPr("3", "0")) + Paragraph(item + NumPr("1", "9")) +
               Paragraph(item + NumPr("42", "2")),
           numbering, styles);
    // Fatal on a wrong count, because the table below has exactly seven rows and is indexed by
    // paragraph.
    ASSERT_EQ(Imported(), 7);

    const CListAtts* decimal = List(0);
    ASSERT_NE(decimal, nullptr);
    // Levels 9 and -1 are not levels of the list.
    EXPECT_EQ(decimal->GetSize(), 2);
    const CListAtt* first = decimal->GetAt(0);
    EXPECT_EQ(first->GetType(), ParaList::Number);
    EXPECT_EQ(first->GetFormat(), NumberFormat::Decimal);
    EXPECT_EQ(first->GetStartAt(), 3);
    EXPECT_EQ(Rendered(first->GetString()), u"<0>.\t");
    EXPECT_EQ(first->GetLeftIndent(), 720 * 50);
    // A hanging indent is a first line indent with a negative sign: 360 twips hanging give -360 *
    // 50 = -18,000 units.
    EXPECT_EQ(first->GetFirstIndent(), -360 * 50);
    EXPECT_EQ(decimal->GetAt(1)->GetFormat(), NumberFormat::AlphaLower);

    // One row per paragraph in the order of the body, with lengths in twips. The loop multiplies
    // them by 50.
    struct Expected {
        int level;
        int left;
        int first;
        int after;
    } const expected[] = {
        // Level 0 merges nothing; the paragraph takes the level's indents.
        {0, 720, -360, 0},
        // Level 1 merges all it declares.
        {1, 1440, -360, 120},
        // Its own left indent stays.
        {0, 2000, -360, 0},
        {0, 360, -360, 0},
        {0, 720, -360, 0},
        // ilvl 9 is no level: level 0.
        {0, 720, -360, 0},
        // No list: nothing to take indents from.
        {2, 0, 0, 0},
    };
    for (int i = 0; i < Imported(); ++i) {
        // The level is kept even when the list is not found: the last paragraph asks for level 2
        // of instance 42 and ends with level 2, a null list and zero indents.
        EXPECT_EQ(ParaAtts(i).Get(ParaInt::IndentLevel), expected[i].level) << i;
        EXPECT_EQ(ParaAtts(i).Get(ParaInt::LeftIndent), expected[i].left * 50) << i;
        EXPECT_EQ(ParaAtts(i).Get(ParaInt::FirstIndent), expected[i].first * 50) << i;
        // Only the second paragraph gets 120 twips, or 6,000 units, from the w:spacing of its
        // level.
        EXPECT_EQ(ParaAtts(i).Get(ParaInt::SpaceAfter), expected[i].after * 50) << i;
    }

    ASSERT_NE(List(3), nullptr);
    const CListAtt* bullet = List(3)->GetAt(0);
    EXPECT_EQ(bullet->GetType(), ParaList::Bullet);
    EXPECT_EQ(Rendered(bullet->GetString()), u"\uF0B7");
    // The w:rPr of the level applies to the bullet itself and is held by the level as a delta,
    // apart from the attributes of the paragraph's text.
    ASSERT_NE(bullet->GetGlyphAttsDelta(), nullptr);
    EXPECT_EQ(bullet->GetGlyphAttsDelta()->Get(GlyphString::FontFace), u"Symbol");

    ASSERT_NE(List(4), nullptr);
    // Compares the lists by value, not by address. Instance 3 carries a startOverride of 1, yet
    // its list equals that of instance 1, whose first level starts at 3.
    EXPECT_EQ(*List(4), *decimal);
    ASSERT_NE(List(5), nullptr);
    // An index of 9 costs the paragraph its level but not its list.
    EXPECT_EQ(*List(5), *decimal);
    EXPECT_EQ(List(6), nullptr);
}

struct ReferenceCase {
    const char* name;
    std::string numbering;
    // The value of w:numId as the paragraph writes it, so it may be an instance, an abstract id or
    // no known id at all.
    const char* numId;
    // The format of the paragraph's level; -1 for no list.
    int format;
};

void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.name; }

// The parameter comes through WithParamInterface because the fixture already derives from
// testing::Test. TestWithParam would bring in that base a second time.
class DocXListReferences : public DocXNumberingImport, public testing::WithParamInterface<ReferenceCase> {};

// The single paragraph asks for level 1 of the given id. The number format found there tells which
// abstract list was reached, since the lists of a case differ in nothing else but their ids.
TEST_P(DocXListReferences, FindTheListTheyName) {
    const ReferenceCase& c = GetParam();
    Import(Paragraph(StyleRef("Normal") + NumPr(c.numId, "1")), c.numbering, c_normal);
    ASSERT_EQ(Imported(), 1);
    EXPECT_EQ(ParaAtts(0).Get(ParaInt::IndentLevel), 1);
    // Leaves before the list is used, as it has to be null in these cases. The level is checked
    // above for all cases, because it does not depend on finding a list.
    if (c.format < 0) {
        EXPECT_EQ(List(0), nullptr);
        return;
    }
    ASSERT_NE(List(0), nullptr);
    EXPECT_EQ(List(0)->GetAt(1)->GetFormat(), NumberFormat::Type(c.format));
}

// Declares level 1 and no level 0, matching the w:ilvl of "1" that the test writes.
std::string FormattedList(int id, const char* format) {
    return AbstractNum(id, Level(1, std::string("<w:numFmt w:val=\"") + format + "\"/><w:lvlText w:val=\"%2\"/>"));
}

// In AnInstance the paragraph's 9 leads to the w:num with id 9, that leads to abstract list 4, and
// lowerRoman is the expected format. In ADeclarationAgainReplaces two abstract lists share the id
// 2 and the later one, upperLetter, counts.
INSTANTIATE_TEST_SUITE_P(
    DocXNumbering, DocXListReferences,
    testing::Values(
        // Without any instance the abstract ids are the instances.
        ReferenceCase{"AbstractIdThree", FormattedList(3, "decimal") + FormattedList(7, "upperRoman"), "3",
                      NumberFormat::Decimal},
        ReferenceCase{"AbstractIdSeven", FormattedList(3, "decimal") + FormattedList(7, "upperRoman"), "7",
                      NumberFormat::RomanUpper},
        ReferenceCase{"AnInstance", FormattedList(0, "decimal") + FormattedList(4, "lowerRoman") + Num(9, 4), "9",
                      NumberFormat::RomanLower},
        // An unknown instance does not fall back on abstract list 0.
        ReferenceCase{"AnUnknownInstance", FormattedList(0, "decimal") + Num(1, 0), "5", -1},
        ReferenceCase{"AnInstanceOfNoList", FormattedList(0, "decimal") + Num(1, 6), "1", -1},
        // With instances declared, an abstract id is no instance.
        ReferenceCase{"AnAbstractIdBesideInstances", FormattedList(3, "decimal") + Num(1, 3), "3", -1},
        ReferenceCase{"ANegativeId", FormattedList(0, "decimal") + Num(1, 0), "-1", -1},
        ReferenceCase{"NoNumberingPart", "", "1", -1},
        ReferenceCase{"ADeclarationAgainReplaces",
                      FormattedList(2, "decimal") + FormattedList(2, "upperLetter") + Num(1, 2), "1",
                      NumberFormat::AlphaUpper}),
    [](const testing::TestParamInfo<ReferenceCase>& info) { return std::string(info.param.name); });

// The style "Steps" names instance 1 without a level. Its three paragraphs add nothing, a w:numId
// of "0", and a w:ilvl alone, which covers inheriting the list, leaving it and moving within it.
TEST_F(DocXNumberingImport, AStyleListReachesItsParagraphsAndNumIdZeroSwitchesItOff) {
    const std::string numbering = AbstractNum(0, IndentedLevel(0, 720) + IndentedLevel(1, 1440)) + Num(1, 0);
    const std::string styles = c_normal + ParaStyle("Steps", "Steps", "Normal", NumPr("1", nullptr));
    Import(Paragraph(StyleRef("Steps")) + Paragraph(StyleRef("Steps") + NumPr("0", nullptr)) +
               Paragraph(StyleRef("Steps") + NumPr(nullptr, "1")),
           numbering, styles);
    ASSERT_EQ(Imported(), 3);

    // Through the style alone, at level 0, with the level's indents.
    ASSERT_NE(List(0), nullptr);
    EXPECT_EQ(List(0)->GetSize(), 2);
    EXPECT_EQ(ParaAtts(0).Get(ParaInt::IndentLevel), 0);
    EXPECT_EQ(ParaAtts(0).Get(ParaInt::LeftIndent), 720);
    EXPECT_EQ(ParaAtts(0).Get(ParaInt::FirstIndent), -360);

    // The paragraph's own "0" wins over the instance 1 of its style.
    EXPECT_EQ(List(1), nullptr);

    // A level alone is a level of the style's list.
    ASSERT_NE(List(2), nullptr);
    // The paragraph wrote no w:numId, so an equal list can only have come from the style. The
    // indent below then has to be that of level 1, not the 720 the style has from level 0.
    EXPECT_EQ(*List(2), *List(0));
    EXPECT_EQ(ParaAtts(2).Get(ParaInt::IndentLevel), 1);
    EXPECT_EQ(ParaAtts(2).Get(ParaInt::LeftIndent), 1440);
}

// The number's formatting comes from a character style plus the level's own colour. It is checked
// on a list named by the paragraph and on one reached through a paragraph style, since both must
// see the finished attributes.
TEST_F(DocXNumberingImport, ANumberTakesItsCharacterStyleFlattenedUnderItsOwnValues) {
    const std::string numbering =
        AbstractNum(0, Level(0, "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/>"
                                "<w:rPr><w:rStyle w:val=\"NumberChar\"/><w:color w:val=\"0000FF\"/></w:rPr>")) +
        Num(1, 0);
    // The number's style is declared after the numbering part was read.
    const std::string styles = c_normal +
                               "<w:style w:type=\"character\" w:styleId=\"NumberChar\"><w:name w:val=\"Number\"/>"
                               "<w:rPr><w:b/><w:sz w:val=\"28\"/><w:color w:val=\"FF0000\"/></w:rPr></w:style>" +
                               ParaStyle("Steps", "Steps", "Normal", NumPr("1", nullptr));
    Import(Paragraph(StyleRef("Normal") + NumPr("1", "0")) + Paragraph(StyleRef("Steps")), numbering, styles);
    ASSERT_EQ(Imported(), 2);

    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(List(i), nullptr) << i;
        const CGlyphAttsDelta* delta = List(i)->GetAt(0)->GetGlyphAttsDelta();
        ASSERT_NE(delta, nullptr) << i;
        // No reference to the style may be left in the delta. Its bold and its size have to be
        // there as plain values instead.
        EXPECT_FALSE(delta->Contains(GlyphString::Style)) << i;
        EXPECT_TRUE(delta->Get(GlyphBool::IsBold)) << i;
        // 14 points.
        EXPECT_EQ(delta->Get(GlyphInt::Height), 280) << i;
        // The level's blue over the style's red.
        EXPECT_EQ(ForeColour(delta), COLORREF(0xFF0000)) << i;
    }
}

// Both paragraphs name "Body" themselves, but their levels name other styles. A level's style
// takes the place of the paragraph's own if the document declares it, and is ignored if it does
// not.
TEST_F(DocXNumberingImport, ALevelNamesItsParagraphStyleOnceTheStylesAreRead) {
    const std::string numbering =
        AbstractNum(0, IndentedLevel(0, 720) +
                           Level(1, "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%2.\"/>"
                                    "<w:pPr><w:pStyle w:val=\"Item\"/><w:ind w:left=\"1440\"/></w:pPr>") +
                           Level(2, "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%3.\"/>"
                                    "<w:pPr><w:pStyle w:val=\"Missing\"/><w:ind w:left=\"2160\"/></w:pPr>")) +
        Num(1, 0);
    // The id "Item" and the name "List Item" differ, so the test notices if a level's reference is
    // kept as an id. The w:keepNext gives the style an effect that "Body" does not have.
    const std::string styles = c_normal + ParaStyle("Item", "List Item", "Normal", "<w:keepNext/>") +
                               ParaStyle("Body", "Body", "Normal");
    Import(Paragraph(StyleRef("Body") + NumPr("1", "1")) + Paragraph(StyleRef("Body") + NumPr("1", "2")), numbering,
           styles);
    ASSERT_EQ(Imported(), 2);
    EXPECT_EQ(ParaAtts(0).Get(ParaString::Style), u"List Item");
    // Comes from the properties of "List Item", so the paragraph has the style's attributes and
    // not merely its name.
    EXPECT_TRUE(ParaAtts(0).Get(ParaBool::IsKeepWithNext));
    EXPECT_EQ(ParaAtts(0).Get(ParaInt::LeftIndent), 1440);
    EXPECT_NE(Sheet().Get(u"List Item"), nullptr);
    // A style the document does not declare names none: the paragraph keeps its own.
    EXPECT_EQ(ParaAtts(1).Get(ParaString::Style), u"Body");
    EXPECT_EQ(ParaAtts(1).Get(ParaInt::LeftIndent), 2160);
}

struct ChainCase {
    const char* name;
    // The ids of the top style, the one based on it and the one based on that.
    const char* top;
    // Based on the top style; it writes a level but no list.
    const char* middle;
    const char* bottom;
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class DocXStyleListChain : public DocXNumberingImport, public testing::WithParamInterface<ChainCase> {};

// A style that writes only a level needs its base's list to find its indents, so a base has to be
// finished before the styles built on it. The names and the expected values are the same in every
// case and only the ids change.
TEST_P(DocXStyleListChain, ResolvesBasesFirstWhateverTheIdOrder) {
    const ChainCase& c = GetParam();
    const std::string numbering =
        AbstractNum(0, IndentedLevel(0, 720) + IndentedLevel(1, 1440) + IndentedLevel(2, 2160)) + Num(1, 0);
    // The top names the list; the others name a level of their base's list.
    const std::string styles = ParaStyle(c.top, "Top", nullptr, NumPr("1", nullptr)) +
                               ParaStyle(c.middle, "Middle", c.top, NumPr(nullptr, "1")) +
                               ParaStyle(c.bottom, "Bottom", c.middle, NumPr(nullptr, "2"));
    Import(Paragraph(StyleRef(c.top)) + Paragraph(StyleRef(c.middle)) + Paragraph(StyleRef(c.bottom)), numbering,
           styles);
    ASSERT_EQ(Imported(), 3);

    struct Expected {
        const char16_t* style;
        int level;
        int left;
    } const expected[] = {{u"Top", 0, 720}, {u"Middle", 1, 1440}, {u"Bottom", 2, 2160}};
    // Asks the style sheet rather than the paragraphs, so the list, level and indents are shown to
    // belong to the styles themselves.
    for (const Expected& e : expected) {
        // A new set for each style, so nothing applied for one name remains for the next.
        CParaAttsFlat flat;
        Sheet().ApplyTo(&flat, e.style);
        const std::string label = CString(e.style).ToUtf8();
        ASSERT_NE(flat.GetListAtts(), nullptr) << label;
        EXPECT_EQ(flat.Get(ParaInt::IndentLevel), e.level) << label;
        EXPECT_EQ(flat.Get(ParaInt::LeftIndent), e.left) << label;
        EXPECT_EQ(flat.Get(ParaInt::FirstIndent), -360) << label;
    }
}

// With the ids "C", "B", "A" a walk in id order meets the bottom style first, before either of its
// bases has a list. With "B", "C", "A" the bottom comes first as well, and the top precedes the
// middle.
INSTANTIATE_TEST_SUITE_P(DocXNumbering, DocXStyleListChain,
                         testing::Values(ChainCase{"BasesFirstInIdOrder", "A", "B", "C"},
                                         ChainCase{"BasesLastInIdOrder", "C", "B", "A"},
                                         ChainCase{"BasesInTheMiddle", "B", "C", "A"}),
                         [](const testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

// "B" and "C" name each other as base, so following bases without a stop would not end. "B" names
// the list itself and gets level 0 with 720. "A" is outside the cycle, writes only level 1 and has
// to take the list from "B", which gives it 1440.
TEST_F(DocXNumberingImport, StylesBasedInACycleResolveWithoutABaseAndTheirDerivedOnesAfterThem) {
    const std::string numbering = AbstractNum(0, IndentedLevel(0, 720) + IndentedLevel(1, 1440)) + Num(1, 0);
    // "A" comes first in id order and leads into the cycle of "B" and "C".
    const std::string styles = ParaStyle("A", "Outside", "B", NumPr(nullptr, "1")) +
                               ParaStyle("B", "Alpha", "C", NumPr("1", nullptr)) + ParaStyle("C", "Beta", "B");
    Import(Paragraph(StyleRef("A")) + Paragraph(StyleRef("B")) + Paragraph(StyleRef("C")), numbering, styles);
    ASSERT_EQ(Imported(), 3);

    // The styles are looked up by name: "Alpha" is the id "B" and "Outside" is the id "A".
    struct Expected {
        const char16_t* style;
        int level;
        int left;
    } const expected[] = {{u"Alpha", 0, 720}, {u"Outside", 1, 1440}};
    for (const Expected& e : expected) {
        CParaAttsFlat flat;
        Sheet().ApplyTo(&flat, e.style);
        const std::string label = CString(e.style).ToUtf8();
        ASSERT_NE(flat.GetListAtts(), nullptr) << label;
        EXPECT_EQ(flat.Get(ParaInt::IndentLevel), e.level) << label;
        EXPECT_EQ(flat.Get(ParaInt::LeftIndent), e.left) << label;
    }
}

} // namespace
