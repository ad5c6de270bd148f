// The paragraph- and run-properties readers of the DOCX importer, on hand-written snippets, at
// the default 50 units per twip (thousandths of a point).
#include "formats/docx/ImportFormatDocX.h"

#include "attributes/AttributeValues.h"
#include "attributes/ColorAtt.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/LineAtt.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/TabStop.h"
#include "formats/docx/DocXStyle.h"
#include "model/ObjectFactory.h"

#include "DocXSnippets.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace DocXTest;
using namespace Vantri;

// The using-declarations make the two property readers public here, so the tests can call them on
// a parsed snippet without importing a package.
class CPropertyReader : public CImportFormatDocX {
public:
    using CImportFormatDocX::ReadParagraphProperties;
    using CImportFormatDocX::ReadRunProperties;
};

// A rule that only stands for itself.
class CRecordedRule : public CLineAtt {
public:
    // Equality is identity, so rules from two separate factory calls never compare equal, even
    // when the calls had the same arguments.
    bool operator==(const CAtt& other) const override { return this == &other; }
    CIsImmutable* BaseGetMutable() const override { return new CRecordedRule(); }
};

// The arguments of one factory call together with the rule it returned. The answer is kept to
// compare addresses and is null when the factory refused.
struct LineCall {
    int width;
    int space;
    bool hasColour;
    COLORREF colour;
    ObFactLineStyle::Type style;
    const CLineAtt* answer;
};

class CRecordingFactory : public ObjectFactory {
public:
    // The call is recorded whether or not a rule is returned, so a test can check the arguments
    // even for a refusal. The list is mutable because the overridden method is const.
    CLineAtt* CreateLineAtt(int width, int space, bool hasColour, COLORREF colour,
                            ObFactLineStyle::Type style) const override {
        CLineAtt* answer = answers ? new CRecordedRule() : nullptr;
        calls.push_back({width, space, hasColour, colour, style, answer});
        return answer;
    }

    bool answers = true;
    mutable std::vector<LineCall> calls;
};

// Gives the colour as a COLORREF, whose bytes run blue, green, red from the top: the XML's
// "FF0000" is red and comes back as 0x0000FF. When the cast yields no colour attribute the result
// is c_noColor.
COLORREF ColourOf(const CGlyphAttsDelta& delta, GlyphAtt::Type type) {
    const auto* colour = DynamicDownCast<CColorAtt>(delta.Get(type));
    return colour != nullptr ? colour->GetRGB() : CColorRGBAtt::c_noColor;
}

// Holds one reader with the recording factory attached, and the record or delta of the latest
// read. The factory is declared before the reader and so outlives it.
class DocXPropertiesTest : public testing::Test {
protected:
    DocXPropertiesTest() { m_reader.SetObjectFactory(&m_factory); }

    // The paragraph properties of a "w:pPr" with that content, into a new record.
    CDocXStyle& ReadParagraph(const std::string& content) {
        // Each read starts from a new record, so nothing carries over between the cases of a
        // table. The previous record is destroyed here, and a reference obtained from an earlier
        // ReadParagraph or Para must not be used after this point.
        m_record = std::make_unique<CDocXStyle>();
        m_reader.ReadParagraphProperties(m_snippets.Parse("<w:pPr>" + content + "</w:pPr>"), *m_record);
        return *m_record;
    }
    const CParaAttsDelta& Para(const std::string& content) { return *ReadParagraph(content).m_paraDelta; }
    const CGlyphAttsDelta& Run(const std::string& content) {
        // As with paragraphs, a fresh delta replaces the last one, so a result of Run is good
        // until the next call of Run.
        m_glyphs = CGlyphAttsDelta::Make();
        m_reader.ReadRunProperties(m_snippets.Parse("<w:rPr>" + content + "</w:rPr>"), m_glyphs.get());
        return *m_glyphs;
    }

    CSnippets m_snippets;
    CRecordingFactory m_factory;
    CPropertyReader m_reader;
    std::unique_ptr<CDocXStyle> m_record;
    Kernel::CPtr<CGlyphAttsDelta> m_glyphs;
};

// The delta sets the type to the value, or does not set it when none is expected.
template <class Delta, class Type, class Value>
void ExpectEntry(const Delta& delta, Type type, const std::optional<Value>& expected) {
    // The ASSERT returns from this helper before Get is reached when presence and expectation
    // differ. An expected empty optional therefore demands that the entry is absent, which is
    // stricter than demanding a zero or default value.
    ASSERT_EQ(delta.Contains(type), expected.has_value());
    if (expected) {
        EXPECT_EQ(delta.Get(type), *expected);
    }
}

// ---- paragraph properties -----------------------------------------------------------------------

TEST_F(DocXPropertiesTest, AlignmentReadsEveryJustificationValue) {
    // The values are matched with their case: "Right" is not "right" and falls back to Left, as
    // does the unlisted "mediumKashida". The fallback is still written as an entry, not left out.
    struct Case {
        const char* value;
        Align::Type expected;
    };
    const Case cases[] = {
        {"both", Align::Justify}, {"distribute", Align::Justify}, {"center", Align::Center},
        {"left", Align::Left},    {"start", Align::Left},         {"right", Align::Right},
        {"end", Align::Right},    {"Right", Align::Left},         {"mediumKashida", Align::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const CParaAttsDelta& delta = Para(std::string("<w:jc w:val=\"") + c.value + "\"/>");
        ExpectEntry(delta, ParaInt::AlignType, std::optional<int>(c.expected));
    }
}

// A bare element means on, and the values "0", "false" and "off" each mean off. An off switch must
// still set its entry to false, since a missing entry fails ExpectEntry.
TEST_F(DocXPropertiesTest, SwitchesHonourTheirValue) {
    struct Case {
        const char* xml;
        ParaBool::Type type;
        bool expected;
    };
    const Case cases[] = {
        {"<w:keepNext/>", ParaBool::IsKeepWithNext, true},
        {"<w:keepNext w:val=\"0\"/>", ParaBool::IsKeepWithNext, false},
        {"<w:widowControl/>", ParaBool::IsWidowControl, true},
        {"<w:widowControl w:val=\"0\"/>", ParaBool::IsWidowControl, false},
        {"<w:pageBreakBefore/>", ParaBool::IsPageBreakBefore, true},
        {"<w:pageBreakBefore w:val=\"false\"/>", ParaBool::IsPageBreakBefore, false},
        // Suppressing hyphenation switches it off.
        {"<w:suppressAutoHyphens/>", ParaBool::IsAutoHyphenation, false},
        {"<w:suppressAutoHyphens w:val=\"off\"/>", ParaBool::IsAutoHyphenation, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        ExpectEntry(Para(c.xml), c.type, std::optional<bool>(c.expected));
    }
}

TEST_F(DocXPropertiesTest, SpacingReadsSpaceAndEveryLineRule) {
    struct Case {
        const char* attributes;
        std::optional<int> before, after, leadingType, absLeading;
        std::optional<double> relLeading;
    };
    // Spaces and absolute leading are twips times 50, so 240 gives 12000 and an exact line of 360
    // gives 18000. Proportional leading counts 240 to the line: 360 / 240 = 1.5, also when no rule
    // is named. The rule "single" gives 1.0 whatever the line value, here 480. A line of zero, the
    // rule "multiple" and the wrongly cased "Exact" set none of the leading entries.
    const Case cases[] = {
        {R"(w:before="240" w:after="120")", 12000, 6000, {}, {}, {}},
        {R"(w:before="0")", 0, {}, {}, {}, {}},
        {R"(w:line="360" w:lineRule="auto")", {}, {}, Leading::Proportional, {}, 1.5},
        {R"(w:line="360")", {}, {}, Leading::Proportional, {}, 1.5},
        {R"(w:line="360" w:lineRule="exact")", {}, {}, Leading::Exactly, 18000, {}},
        {R"(w:line="300" w:lineRule="atLeast")", {}, {}, Leading::AtLeast, 15000, {}},
        {R"(w:line="480" w:lineRule="single")", {}, {}, Leading::Proportional, {}, 1.0},
        {R"(w:line="480" w:lineRule="multiple")", {}, {}, {}, {}, {}},
        {R"(w:line="0")", {}, {}, {}, {}, {}},
        {R"(w:line="360" w:lineRule="Exact")", {}, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const CParaAttsDelta& delta = Para(std::string("<w:spacing ") + c.attributes + "/>");
        ExpectEntry(delta, ParaInt::SpaceBefore, c.before);
        ExpectEntry(delta, ParaInt::SpaceAfter, c.after);
        ExpectEntry(delta, ParaInt::LeadingType, c.leadingType);
        ExpectEntry(delta, ParaInt::AbsLeading, c.absLeading);
        ExpectEntry(delta, ParaFloat::RelLeading, c.relLeading);
    }
}

TEST_F(DocXPropertiesTest, IndentsTakeHangingOverFirstLine) {
    struct Case {
        const char* attributes;
        std::optional<int> left, right, first;
    };
    // A hanging indent becomes a negative first-line indent, 360 × 50 = 18000 below zero, and wins
    // when firstLine is given too. Likewise left and right win over start and end: with left 100
    // and start 720 the result is 100 × 50 = 5000. Attributes that are absent leave their entries
    // unset.
    const Case cases[] = {
        {R"(w:left="720" w:hanging="360")", 36000, {}, -18000},
        {R"(w:hanging="360" w:firstLine="720")", {}, {}, -18000},
        {R"(w:firstLine="360" w:right="1440")", {}, 72000, 18000},
        {R"(w:start="720" w:end="360")", 36000, 18000, {}},
        {R"(w:left="100" w:start="720" w:right="200" w:end="360")", 5000, 10000, {}},
        {"", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const CParaAttsDelta& delta = Para(std::string("<w:ind ") + c.attributes + "/>");
        ExpectEntry(delta, ParaInt::LeftIndent, c.left);
        ExpectEntry(delta, ParaInt::RightIndent, c.right);
        ExpectEntry(delta, ParaInt::FirstIndent, c.first);
    }
}

TEST_F(DocXPropertiesTest, TabsAddStopsAndClearPositions) {
    // Four tabs go in, of which "clear" lands in the deleted list as a bare position, 1440 × 50 =
    // 72000, and the other three in the added list.
    const CTabStopsDelta& tabs = Para(R"(<w:tabs>)"
                                      R"(<w:tab w:val="left" w:pos="720"/>)"
                                      R"(<w:tab w:val="clear" w:pos="1440"/>)"
                                      R"(<w:tab w:val="right" w:leader="dot" w:pos="2880"/>)"
                                      R"(<w:tab w:val="num" w:leader="hyphen" w:pos="360"/>)"
                                      R"(</w:tabs>)")
                                     .GetTabStopsDelta();
    ASSERT_EQ(tabs.deleted_size(), 1);
    EXPECT_EQ(tabs.deleted_at(0), 72000);
    // The added stops are held by position.
    ASSERT_EQ(tabs.added_size(), 3);
    // The stop at 360 twips comes last in the XML but first here, at 360 × 50 = 18000. Its type
    // "num" reads as a left tab, and its "hyphen" leader gives no leader at all, unlike "dot"
    // further down.
    EXPECT_EQ(tabs.added_at(0).GetPosition(), 18000);
    EXPECT_EQ(tabs.added_at(0).GetType(), Tab::Left);
    EXPECT_FALSE(tabs.added_at(0).IsLeader());
    EXPECT_EQ(tabs.added_at(1).GetPosition(), 36000);
    EXPECT_FALSE(tabs.added_at(1).IsLeader());
    EXPECT_EQ(tabs.added_at(2).GetPosition(), 144000);
    EXPECT_EQ(tabs.added_at(2).GetType(), Tab::Right);
    EXPECT_EQ(tabs.added_at(2).GetLeader(), TabLeader::Character);
    EXPECT_EQ(tabs.added_at(2).GetLeaderChar(), u'.');
}

TEST_F(DocXPropertiesTest, TabTypesFollowTheTable) {
    struct Case {
        const char* value;
        Tab::Type expected;
    };
    // The direction-neutral names "start" and "end" share the types of "left" and "right". A name
    // outside the table still adds a stop, of type Left, so the position is not lost.
    const Case cases[] = {
        {"left", Tab::Left},       {"start", Tab::Left},     {"right", Tab::Right}, {"end", Tab::Right},
        {"center", Tab::Center},   {"decimal", Tab::Decimal}, {"bar", Tab::Bar},     {"num", Tab::Left},
        {"unknown", Tab::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const CTabStopsDelta& tabs =
            Para(std::string(R"(<w:tabs><w:tab w:pos="720" w:val=")") + c.value + "\"/></w:tabs>").GetTabStopsDelta();
        ASSERT_EQ(tabs.added_size(), 1);
        EXPECT_EQ(tabs.added_at(0).GetType(), c.expected);
    }
}

// The 300 positions all differ, so the count of 256 comes from the bound and not from merged
// duplicates. The stops kept are the first ones read: the last of them is number 256, at 2560
// twips or 128000 units.
TEST_F(DocXPropertiesTest, TabStopsBeyondTheBoundAreDropped) {
    std::string xml = "<w:tabs>";
    for (int i = 1; i <= 300; ++i)
        xml += "<w:tab w:val=\"left\" w:pos=\"" + std::to_string(i * 10) + "\"/>";
    const CTabStopsDelta& tabs = Para(xml + "</w:tabs>").GetTabStopsDelta();
    ASSERT_EQ(tabs.added_size(), 256);
    EXPECT_EQ(tabs.added_at(255).GetPosition(), 2560 * 50);
}

TEST_F(DocXPropertiesTest, TopAndBottomBordersGoThroughTheFactory) {
    const CParaAttsDelta& delta = Para(R"(<w:pBdr>)"
                                       R"(<w:left w:val="single" w:sz="8"/>)"
                                       R"(<w:top w:val="single" w:sz="4" w:space="1" w:color="FF0000"/>)"
                                       R"(<w:bottom w:val="dashed" w:sz="12" w:space="4" w:color="auto"/>)"
                                       R"(</w:pBdr>)");
    // Three borders are given but two calls are expected, because the left border is not passed to
    // the factory.
    ASSERT_EQ(m_factory.calls.size(), 2u);
    // 4 eighths = 10 twips; 12 eighths = 30 twips. The space stays in points.
    const LineCall& top = m_factory.calls[0];
    EXPECT_EQ(top.width, 500);
    EXPECT_EQ(top.space, 1);
    EXPECT_TRUE(top.hasColour);
    // The XML colour "FF0000" arrives with its bytes reversed, as a COLORREF of red.
    EXPECT_EQ(top.colour, 0x0000FFu);
    EXPECT_EQ(top.style, ObFactLineStyle::Single);
    const LineCall& bottom = m_factory.calls[1];
    EXPECT_EQ(bottom.width, 1500);
    EXPECT_EQ(bottom.space, 4);
    EXPECT_FALSE(bottom.hasColour);
    // An "auto" colour clears the flag and passes white along with it, so a factory has to look at
    // hasColour before it uses the colour.
    EXPECT_EQ(bottom.colour, 0xFFFFFFu);
    EXPECT_EQ(bottom.style, ObFactLineStyle::Dashed);
    // These compare addresses: the delta must hold the very rule the factory returned for that
    // side, which also shows that top and bottom are not swapped.
    EXPECT_EQ(delta.Get(ParaAtt::LineAbove), top.answer);
    EXPECT_EQ(delta.Get(ParaAtt::LineBelow), bottom.answer);
}

TEST_F(DocXPropertiesTest, BorderStylesFollowTheTable) {
    struct Case {
        const char* value;
        ObFactLineStyle::Type expected;
    };
    // "dash" and "dashed" are one style, and a name outside the table such as "dotted" becomes
    // None. The None style is still requested from the factory, so it is the factory that decides
    // whether a line results.
    const Case cases[] = {
        {"none", ObFactLineStyle::None},     {"single", ObFactLineStyle::Single}, {"double", ObFactLineStyle::Double},
        {"dash", ObFactLineStyle::Dashed},   {"dashed", ObFactLineStyle::Dashed}, {"dotted", ObFactLineStyle::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Para(std::string(R"(<w:pBdr><w:top w:sz="4" w:val=")") + c.value + "\"/></w:pBdr>");
        // The calls pile up over the loop, hence the look at the last one. The check guards back()
        // against an empty list, and on the first case it also proves that "none" reaches the
        // factory.
        ASSERT_FALSE(m_factory.calls.empty());
        EXPECT_EQ(m_factory.calls.back().style, c.expected);
    }
}

// Covers both ways to get no line: a factory that returns null, and no factory at all. In each the
// border entry must stay absent and not be set to null. The changes to the fixture need no
// undoing, as every test gets its own.
TEST_F(DocXPropertiesTest, BordersWithoutALineFromTheFactorySetNothing) {
    const std::string borders = R"(<w:pBdr><w:top w:val="single" w:sz="4"/></w:pBdr>)";
    m_factory.answers = false;
    EXPECT_FALSE(Para(borders).Contains(ParaAtt::LineAbove));
    m_reader.SetObjectFactory(nullptr);
    EXPECT_FALSE(Para(borders).Contains(ParaAtt::LineAbove));
}

TEST_F(DocXPropertiesTest, ParagraphMarkPropertiesGoToTheCharacterDelta) {
    // Both the run properties of the paragraph mark and the paragraph's own shading end up in the
    // character delta, the shading as its back colour. A solid pattern shows its colour alone, so
    // "0000FF" gives blue, 0xFF0000 as a COLORREF. The paragraph delta has to stay empty.
    const CDocXStyle& record = ReadParagraph(R"(<w:rPr><w:b/></w:rPr><w:shd w:val="solid" w:color="0000FF"/>)");
    EXPECT_EQ(record.m_glyphDelta->Get(GlyphInt::Weight), 700);
    EXPECT_EQ(ColourOf(*record.m_glyphDelta, GlyphAtt::BackColor), 0xFF0000u);
    EXPECT_TRUE(record.m_paraDelta->empty());
}

TEST_F(DocXPropertiesTest, AnUndeclaredParagraphStyleGivesTheEmptyName) {
    const CDocXStyle& record = ReadParagraph(R"(<w:pStyle w:val="Heading1"/>)");
    // The id is kept in the record as it was written, apart from the style name in the delta,
    // although no style of that id has been declared to this reader.
    EXPECT_EQ(record.m_referencedParaStyleId, u"Heading1");
    ASSERT_TRUE(record.m_paraDelta->Contains(ParaString::Style));
    EXPECT_EQ(record.m_paraDelta->Get(ParaString::Style), u"");
}

// ---- run properties -----------------------------------------------------------------------------

TEST_F(DocXPropertiesTest, RunIntegersAndLengths) {
    struct Case {
        const char* xml;
        GlyphInt::Type type;
        std::optional<int> expected;
    };
    // Heights and the kerning threshold come in half points: 24 is 12 points, or 12000 units, and
    // 16 gives 8000. Letter spacing comes in twips and may be negative: -10 × 50 = -500. A height
    // of zero or below sets no entry. Bold maps to a weight, 700 when on and 400 when off, so
    // switching it off is an explicit value too.
    const Case cases[] = {
        {R"(<w:sz w:val="24"/>)", GlyphInt::Height, 12000},
        {R"(<w:sz w:val="0"/>)", GlyphInt::Height, {}},
        {R"(<w:sz w:val="-2"/>)", GlyphInt::Height, {}},
        {R"(<w:kern w:val="16"/>)", GlyphInt::MinKerningHeight, 8000},
        {R"(<w:spacing w:val="20"/>)", GlyphInt::AbsLetterSpace, 1000},
        {R"(<w:spacing w:val="-10"/>)", GlyphInt::AbsLetterSpace, -500},
        {R"(<w:b/>)", GlyphInt::Weight, 700},
        {R"(<w:b w:val="0"/>)", GlyphInt::Weight, 400},
        {R"(<w:noProof w:val="0"/>)", GlyphInt::SpellStatus, SpellStatus::Skipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        ExpectEntry(Run(c.xml), c.type, c.expected);
    }
}

TEST_F(DocXPropertiesTest, RunSwitchesHonourTheirValue) {
    struct Case {
        const char* xml;
        GlyphBool::Type type;
        bool expected;
    };
    // Both spellings "smallCaps" and "smallcaps" are read. Letter spacing has two effects: besides
    // the absolute amount checked in the previous test, it sets the relative flag to false, which
    // marks the amount as a length.
    const Case cases[] = {
        {R"(<w:i/>)", GlyphBool::IsItalic, true},
        {R"(<w:i w:val="0"/>)", GlyphBool::IsItalic, false},
        {R"(<w:outline/>)", GlyphBool::IsOutline, true},
        {R"(<w:smallCaps/>)", GlyphBool::IsSmallCaps, true},
        {R"(<w:smallcaps w:val="false"/>)", GlyphBool::IsSmallCaps, false},
        {R"(<w:caps/>)", GlyphBool::IsAllCaps, true},
        {R"(<w:strike w:val="off"/>)", GlyphBool::IsStrikeOut, false},
        {R"(<w:spacing w:val="20"/>)", GlyphBool::IsLetterSpaceRelative, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        ExpectEntry(Run(c.xml), c.type, std::optional<bool>(c.expected));
    }
}

TEST_F(DocXPropertiesTest, EveryUnderlineName) {
    struct Case {
        const char* value;
        Underline::Type expected;
    };
    // Several names fold into one type. The heavy and long variants take the type of their plain
    // form, "double" becomes Single and "wavyDouble" becomes Wave, while "thick" keeps a type of
    // its own. Matching respects case, so "Single" is unknown and gives None, which is set as an
    // entry.
    const Case cases[] = {
        {"dash", Underline::Dash},           {"dashDotDotHeavy", Underline::DashDotDot},
        {"dashDotHeavy", Underline::DashDot}, {"dashedHeavy", Underline::Dash},
        {"dashLong", Underline::Dash},       {"dashLongHeavy", Underline::Dash},
        {"dotDash", Underline::DashDot},     {"dotDotDash", Underline::DashDotDot},
        {"dotted", Underline::Dotted},       {"dottedHeavy", Underline::Dotted},
        {"double", Underline::Single},       {"none", Underline::None},
        {"single", Underline::Single},       {"thick", Underline::Thick},
        {"wave", Underline::Wave},           {"wavyDouble", Underline::Wave},
        {"wavyHeavy", Underline::Wave},      {"words", Underline::WordsOnly},
        {"Single", Underline::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ExpectEntry(Run(std::string("<w:u w:val=\"") + c.value + "\"/>"), GlyphInt::UnderlineType,
                    std::optional<int>(c.expected));
    }
}

TEST_F(DocXPropertiesTest, VerticalAlignment) {
    struct Case {
        const char* value;
        SuperSub::Type expected;
    };
    // "baseline" must set an entry of None; a delta without the entry would fail, since the
    // expectation always holds a value.
    const Case cases[] = {
        {"superscript", SuperSub::Superscript}, {"subscript", SuperSub::Subscript}, {"baseline", SuperSub::None}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ExpectEntry(Run(std::string("<w:vertAlign w:val=\"") + c.value + "\"/>"), GlyphInt::SuperSubType,
                    std::optional<int>(c.expected));
    }
}

// One snippet with the back or text colour it should give; an empty expectation means that the
// delta must not set the colour at all.
struct ColourCase {
    const char* xml;
    std::optional<COLORREF> expected;
};

// The colour counterpart of ExpectEntry. The delta holds an attribute object here and not a plain
// number, so the comparison goes through ColourOf. Presence is checked first, which keeps a
// missing colour distinct from black, 0x000000.
void ExpectColour(const CGlyphAttsDelta& delta, GlyphAtt::Type type, const std::optional<COLORREF>& expected) {
    ASSERT_EQ(delta.Contains(type), expected.has_value());
    if (expected) {
        EXPECT_EQ(ColourOf(delta, type), *expected);
    }
}

TEST_F(DocXPropertiesTest, EveryHighlightName) {
    struct Case {
        const char* value;
        std::optional<COLORREF> expected;
    };
    // The expected values are COLORREFs with blue in the high byte, so "blue" is 0xFF0000 and
    // "darkRed" 0x000080. Highlights are known by name only: "none", a hex value and the wrongly
    // cased "Yellow" leave the back colour unset.
    const Case cases[] = {
        {"black", 0x000000},     {"blue", 0xFF0000},       {"cyan", 0xFFFF00},       {"green", 0x00FF00},
        {"magenta", 0xFF00FF},   {"red", 0x0000FF},        {"yellow", 0x00FFFF},     {"white", 0xFFFFFF},
        {"darkBlue", 0x800000},  {"darkCyan", 0x808000},   {"darkGreen", 0x008000},  {"darkMagenta", 0x800080},
        {"darkRed", 0x000080},   {"darkYellow", 0x008080}, {"darkGray", 0x808080},   {"lightGray", 0xC0C0C0},
        {"none", {}},            {"FF0000", {}},           {"Yellow", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ExpectColour(Run(std::string("<w:highlight w:val=\"") + c.value + "\"/>"), GlyphAtt::BackColor, c.expected);
    }
    // An element without a value is treated like an unknown name.
    ExpectColour(Run("<w:highlight/>"), GlyphAtt::BackColor, {});
}

TEST_F(DocXPropertiesTest, ShadingBlendsThePatternOverTheFill) {
    // Each byte is (pattern × percent + fill × (100 - percent)) / 100 in whole numbers, so the
    // fraction is dropped. "clear" counts as 0 percent and leaves the fill, "solid" as 100 and
    // leaves the pattern colour. An automatic fill counts as white when a pattern is drawn over
    // it, as the stripe case shows, yet "clear" with both colours automatic sets nothing, and so
    // does "nil".
    const ColourCase cases[] = {
        {R"(<w:shd w:val="clear" w:color="auto" w:fill="FFFF00"/>)", 0x00FFFF},
        // Each byte (0 × 25 + 255 × 75) / 100 = 191.
        {R"(<w:shd w:val="pct25" w:color="000000" w:fill="FFFFFF"/>)", 0xBFBFBF},
        {R"(<w:shd w:val="solid" w:color="FF0000" w:fill="00FF00"/>)", 0x0000FF},
        // An automatic pattern colour is white: 255 × 50 / 100 = 127.
        {R"(<w:shd w:val="pct50" w:color="auto" w:fill="000000"/>)", 0x7F7F7F},
        // Stripes are not in the table: none of the pattern colour.
        {R"(<w:shd w:val="horzStripe" w:color="000000" w:fill="auto"/>)", 0xFFFFFF},
        {R"(<w:shd w:val="clear" w:color="auto" w:fill="auto"/>)", {}},
        {R"(<w:shd w:val="nil"/>)", {}},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.xml);
        ExpectColour(Run(c.xml), GlyphAtt::BackColor, c.expected);
    }
}

TEST_F(DocXPropertiesTest, TextColour) {
    // The colour is taken from the leading six hex digits, so the bracketed suffix in "1F497D
    // [3215]" does no harm; the bytes are then reversed to 0x7D491F. With "auto" or no value the
    // entry stays unset and is not turned into black.
    const ColourCase cases[] = {
        {R"(<w:color w:val="FF0000"/>)", 0x0000FF},
        {R"(<w:color w:val="1F497D [3215]"/>)", 0x7D491F},
        {R"(<w:color w:val="auto"/>)", {}},
        {R"(<w:color/>)", {}},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.xml);
        ExpectColour(Run(c.xml), GlyphAtt::ForeColor, c.expected);
    }
}

TEST_F(DocXPropertiesTest, FontsReadOnlyTheAsciiFaceAndTheLaterWins) {
    // The hAnsi and eastAsia faces alone must not set a font. The result is used up within this
    // statement, before the next Run replaces the delta it refers to.
    EXPECT_FALSE(Run(R"(<w:rFonts w:hAnsi="Arial" w:eastAsia="SimSun"/>)").Contains(GlyphString::FontFace));
    // Of two font elements in the same properties the second overwrites the first, so document
    // order decides.
    const CGlyphAttsDelta& delta = Run(R"(<w:rFonts w:ascii="Arial"/><w:rFonts w:ascii="Courier New"/>)");
    EXPECT_EQ(delta.Get(GlyphString::FontFace), u"Courier New");
}

TEST_F(DocXPropertiesTest, AnUndeclaredCharacterStyleGivesTheEmptyName) {
    const CGlyphAttsDelta& delta = Run(R"(<w:rStyle w:val="Emphasis"/>)");
    // The entry has to be present even though the style is unknown to the reader. The ASSERT stops
    // the test there, so Get is not called for an entry that is missing.
    ASSERT_TRUE(delta.Contains(GlyphString::Style));
    EXPECT_EQ(delta.Get(GlyphString::Style), u"");
}

TEST_F(DocXPropertiesTest, PropertiesTheReaderDoesNotModelAddNothing) {
    // Near relatives of modelled properties must not be mistaken for them: "dstrike" must not set
    // the strike-out flag, nor "bCs" the weight. An empty delta rules out every other entry as
    // well, so a reader that learns one of these four elements will fail here.
    EXPECT_TRUE(Run(R"(<w:dstrike/><w:vanish/><w:lang w:val="de-DE"/><w:bCs/>)").empty());
}

} // namespace
