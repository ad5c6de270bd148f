// The table of contents built by hand: headings of two mapped styles in the fixed face over the
// numbered columns (pages 3 and 12) and the overflow column, collected, sorted by page and written
// by the insert-contents command at the end of the text, then undone and redone.
#include "PagedTextFixture.h"

#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "editing/CmdInsertToc.h"
#include "editing/Reports.h"
#include "layout/VisitorToc.h"
#include "model/GlyphTestUtil.h"
#include "model/glyphs/GlyphAnchor.h"
#include "model/glyphs/GlyphIndex.h"
#include "support/TestPlaceHolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EditingTest {
namespace {

using namespace Vantri;

// Lays out one small document of headings for every test and checks how the contents command
// collects, sorts and writes them. The fixture's constructor turns the rows of c_document into
// paragraphs and tags them with styles; Contents supplies the attributes that map heading styles
// to contents styles. Some tests call the collecting, heading or sorting step directly, and the
// rest put the caret at the end, run the command and read the result through BuiltParagraphs.
// Expected values are plain strings, in which > is a tab and the part after | is the paragraph
// style.
constexpr char16_t c_lineBreak = u'|';

struct CHeadingSpec {
    const char16_t* text;  // '|' stands for a line break, '#' for an index-entry glyph
    const char16_t* style;
};

// One line each unless it holds a line break.
const std::vector<CHeadingSpec> c_document = {
    // column 0, page 3
    {u"Intro", u"Heading 1"},
    {u"A\tB", u"Heading 1"},
    {u"Lower", u"heading 1"},  // the key differs in case: no entry
    {u"   ", u"Heading 2"},     // nothing visible: no entry
    {u"body", u""},
    // column 1, page 12
    {u"|Start", u"Heading 2"},  // its first line holds only the break
    {u"Ch#apter", u"Heading 1"},
    {u"Part one|More", u"Heading 2"},
    // the overflow column
    {u"Late", u"Heading 1"},
};

class InsertTocFixture : public PagedTextFixture {
protected:
    // Works in three passes: the styles are added to the sheet, the whole document is laid out
    // from one glyph string, and only then, when there are paragraphs to address, are the styles
    // applied to them.
    InsertTocFixture() {
        for (const CHeadingSpec& heading : c_document) {
            CStyleSheet* sheet = m_root->GetStyleSheet();
            // Several headings share a style, so each name is looked up first and added only if
            // the sheet does not have it. A row with an empty style is passed over here and again
            // when the paragraphs are tagged.
            if (*heading.style != u'\0' && sheet->Find(heading.style) == sheet->end())
                sheet->Add(sheet->NewStyle(heading.style, sheet->GetDefaultParaName(), true).get());
        }
        CGlyphString text;
        for (std::size_t p = 0; p < c_document.size(); ++p) {
            // The line feed goes between paragraphs and not after the last, so the index of a row
            // in c_document is also the index of its paragraph.
            if (p > 0)
                text.Add(u'\n');
            for (const char16_t* c = c_document[p].text; *c != u'\0'; ++c) {
                if (*c == c_lineBreak)
                    text.Add(GlyphTest::BreakGlyph(Break::Line));
                else if (*c == u'#')
                    text.Add(Kernel::CPtr<CGlyph>(new CGlyphIndex(u"entry", u"", u"", false, false)).get());
                else
                    text.Add(*c);
            }
        }
        SetPagedText(text);
        for (std::size_t p = 0; p < c_document.size(); ++p) {
            if (*c_document[p].style != u'\0') {
                const auto style = Delta(ParaString::Style, c_document[p].style);
                // An empty range at the start is enough, because the style set here is a paragraph
                // attribute and applies to the paragraph as a whole.
                m_vantri->ApplyDelta(Pos(int(p), 0), Pos(int(p), 0), style.get());
            }
        }
    }

    // Gives a new object on each call, so a test may change its map or title without touching
    // another's. The constructor above adds only the heading styles to the sheet, not the TOC
    // names used here.
    static Kernel::CPtr<CTocAtts> Contents(bool pageNumbers = true) {
        Kernel::CPtr<CTocAtts> atts(new CTocAtts());
        TocAtts::CStyleMap map;
        map[u"Heading 1"] = u"TOC 1";
        map[u"Heading 2"] = u"TOC 2";
        atts->SetStyleMap(map);
        atts->SetTitle(CGlyphString(u"Contents"));
        atts->SetTitleStyle(u"TOC Title");
        atts->SetIsDisplayPageNumbers(pageNumbers);
        atts->SetLeader(TabLeader::Character, u'.');
        return atts;
    }
};

// Writes an entry as text, @, page, | and style, with tabs shown as >. An entry for Intro on page
// 3 with its number reads "Intro>3@3|TOC 1": the first 3 is part of the text, the second is the
// page field used for sorting.
std::vector<std::u16string> Headings(const TocAtts::Entries& entries) {
    std::vector<std::u16string> headings;
    for (const TocAtts::CEntry& entry : entries) {
        std::u16string text;
        for (const auto& glyph : entry.text)
            text += glyph->GetUnicode() == u'\t' ? u'>' : glyph->GetUnicode();
        headings.push_back(text + u"@" + Utf16(std::to_string(entry.page)) + u"|" + std::u16string(entry.style.view()));
    }
    return headings;
}

TEST_F(InsertTocFixture, CollectsTheMappedHeadingsOfNumberedColumns) {
    // Both settings are tried because the page field has to be filled in either way; only the tab
    // and number in the text depend on the setting.
    for (const bool pageNumbers : {false, true}) {
        TocAtts::Entries entries;
        Contents(pageNumbers)->GetEntries(entries, m_root.get(), 0);
        // Makes sure that the last heading really fell into the overflow column. If everything
        // fitted, its absence from the list would prove nothing.
        ASSERT_GT(m_layout->overflow_size(), 0);
        const std::u16string three = pageNumbers ? u">3" : u"";
        const std::u16string twelve = pageNumbers ? u">12" : u"";
        // The index-entry glyph is left out of Chapter, the tab in A B is a space, Part one ends
        // at its line break; Lower's key case, the spaces and Late in the overflow give nothing.
        EXPECT_EQ(Headings(entries),
                  (std::vector<std::u16string>{u"Intro" + three + u"@3|TOC 1", u"A B" + three + u"@3|TOC 1",
                                               u"Start" + twelve + u"@12|TOC 2", u"Chapter" + twelve + u"@12|TOC 1",
                                               u"Part one" + twelve + u"@12|TOC 2"}))
            << pageNumbers;
    }
}

TEST_F(InsertTocFixture, AnEmptyMapGivesOnlyTheTitle) {
    auto atts = Contents();
    // With no style mapped, no paragraph can become an entry, yet the title is still written,
    // since it does not depend on any entry.
    atts->SetStyleMap(TocAtts::CStyleMap());
    CaretAtEnd();
    ASSERT_TRUE(Run(new CCmdInsertToc(atts.get(), nullptr)));
    EXPECT_EQ(BuiltParagraphs(), (std::vector<std::u16string>{u"Contents|TOC Title"}));
}

TEST_F(InsertTocFixture, WithoutAnAttributeTheCommandDoesNothing) {
    CaretAtEnd();
    const ModelTest::CTextSnapshot before(*m_vantri);
    // Has to be in place before the command runs, so that the report of the missing attributes is
    // recorded here. The run itself still succeeds.
    Platform::RecordingAssertHandler reports;
    ASSERT_TRUE(Run(new CCmdInsertToc(nullptr, nullptr)));
    EXPECT_TRUE(reports.HasReport(c_insertTocNoAtts));
    EXPECT_TRUE(ModelTest::CTextSnapshot(*m_vantri) == before);
}

TEST_F(InsertTocFixture, BuildsTheTableGlyphByGlyphWithoutCreatingStyles) {
    // The count is compared after the run: the paragraphs carry the TOC style names although the
    // command adds no style for them.
    const int styles = m_root->GetStyleSheet()->size();
    CaretAtEnd();
    ASSERT_TRUE(Run(new CCmdInsertToc(Contents().get(), nullptr)));
    EXPECT_EQ(BuiltParagraphs(), (std::vector<std::u16string>{u"Contents|TOC Title", u"Intro>3|TOC 1", u"A B>3|TOC 1",
                                                               u"Start>12|TOC 2", u"Chapter>12|TOC 1",
                                                               u"Part one>12|TOC 2"}));
    EXPECT_EQ(m_root->GetStyleSheet()->size(), styles);
    // Every paragraph, the title too, has the right tab at the largest position with the leader.
    for (int p = m_firstBuilt; p < BuiltEnd(); ++p) {
        const CTabStops& stops = Paragraph(p)->GetAtts()->GetTabStops();
        // Stops the test on any other count, because the lines below read the first tab stop.
        ASSERT_EQ(stops.size(), 1) << p;
        EXPECT_EQ(stops[0].GetPosition(), 0x7FFFFFFF);
        EXPECT_EQ(stops[0].GetType(), Tab::Right);
        EXPECT_EQ(stops[0].GetLeader(), TabLeader::Character);
    }
}

TEST_F(InsertTocFixture, WithoutPageNumbersNoTabAndNoTabStop) {
    CaretAtEnd();
    ASSERT_TRUE(Run(new CCmdInsertToc(Contents(false).get(), nullptr)));
    const std::vector<std::u16string> built = BuiltParagraphs();
    // The title and five entries. The index used next relies on this.
    ASSERT_EQ(built.size(), 6u);
    EXPECT_EQ(built[1], u"Intro|TOC 1");
    for (int p = m_firstBuilt; p < BuiltEnd(); ++p)
        EXPECT_EQ(Paragraph(p)->GetAtts()->GetTabStops().size(), 0) << p;
}

TEST_F(InsertTocFixture, AHeadingIsCutAtItsFirstBreakAfterContentAndHoldsAtMost301Glyphs) {
    struct Case {
        const char* name;
        std::u16string text;
        // A break before any content is skipped, so "|Introduction" gives the 12 letters after it;
        // a break after content ends the heading, so "Part one|Introduction" gives 8. Breaks alone
        // give nothing, and 400 characters are cut to 301.
        std::size_t glyphs;
    };
    const Case cases[] = {
        {"400 characters", std::u16string(400, u'x'), 301},
        {"leading break", u"|Introduction", 12},
        {"break after content", u"Part one|Introduction", 8},
        {"only breaks", u"||", 0},
    };
    const auto atts = Contents(false);
    for (const Case& c : cases) {
        CGlyphString heading;
        for (const char16_t ch : c.text) {
            if (ch == c_lineBreak)
                heading.Add(GlyphTest::BreakGlyph(Break::Line));
            else
                heading.Add(ch);
        }
        // Replaces the fixture's document with this one heading, which is then paragraph 0.
        SetPagedText(heading);
        TocAtts::Entries entries;
        CVisitorToc visitor(&entries, atts.get(), 0);
        CGlyphString text;
        // Called by itself rather than through a whole collection, so the size counted is that of
        // the heading text alone.
        visitor.AddText(&text, Paragraph(0));
        EXPECT_EQ(text.size(), c.glyphs) << c.name;
    }
}

TEST_F(InsertTocFixture, AnchorsAndPlaceholdersStayOutOfTheHeading) {
    CGlyphString heading(u"Fig");
    heading.Add(Kernel::CPtr<CGlyph>(new CGlyphAnchor(CString(u"mark"))).get());
    heading.Add(Kernel::CPtr<CGlyph>(new TestSupport::CTestPicture()).get());
    heading.Add(u"ure");
    SetPagedText(heading);
    // Counted once the document holds its picture and before the heading is collected. As text is
    // still alive at the final check, a picture copied into it would raise the count.
    const int pictures = TestSupport::CTestPicture::alive;
    TocAtts::Entries entries;
    const auto atts = Contents(false);
    CVisitorToc visitor(&entries, atts.get(), 0);
    CGlyphString text;
    visitor.AddText(&text, Paragraph(0));
    // A copy of either would stand for the same object a second time.
    EXPECT_EQ(text.AsCString(), CString(u"Figure"));
    EXPECT_EQ(TestSupport::CTestPicture::alive, pictures);
}

TEST_F(InsertTocFixture, EntriesAreSortedByOrderThenPageStably) {
    TocAtts::Entries entries(4);
    // Pairs of order and page, each entry's text being its own index. Order 0 comes first with
    // entries 1 and 3, which tie on page 9 and keep their sequence; then order 1 gives page 1,
    // entry 2, before page 2, entry 0. The result is 1320.
    const int keys[][2] = {{1, 2}, {0, 9}, {1, 1}, {0, 9}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].order = keys[i][0];
        entries[i].page = keys[i][1];
        entries[i].text = CGlyphString(Utf16(std::to_string(i)).c_str());
    }
    CTocAtts::Sort(entries);
    std::u16string order;
    for (const TocAtts::CEntry& entry : entries)
        order += entry.text.AsCString().view();
    EXPECT_EQ(order, u"1320");
}

TEST_F(InsertTocFixture, UndoAndRedoAreExact) {
    CaretAtEnd();
    const ModelTest::CTextSnapshot before(*m_vantri);
    ASSERT_TRUE(Run(new CCmdInsertToc(Contents().get(), nullptr)));
    const ModelTest::CTextSnapshot after(*m_vantri);
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_TRUE(ModelTest::CTextSnapshot(*m_vantri) == before);
    ASSERT_TRUE(m_commands.Redo());
    EXPECT_TRUE(ModelTest::CTextSnapshot(*m_vantri) == after);
}

TEST_F(InsertTocFixture, AGivenListIsUsedOnceAndARepeatCollectsAfresh) {
    auto atts = Contents();
    // Given out of page order, 8 before 2, with equal order values, so that the result shows the
    // command sorting a list it was handed as well as one it collected.
    TocAtts::Entries given(2);
    given[0] = {0, 8, u"TOC 2", CGlyphString(u"Late>8")};
    given[1] = {0, 2, u"TOC 1", CGlyphString(u"Early>2")};
    const Kernel::CPtr<CCmdInsertToc> command(new CCmdInsertToc(atts.get(), &given));
    // Changed after the command was made: the command must have its own copy of the attributes, so
    // its title stays as it was.
    atts->SetTitle(CGlyphString(u"Changed"));
    EXPECT_TRUE(command->GetAtts()->GetTitle() == CGlyphString(u"Contents"));
    EXPECT_EQ(command->GetDescription(100), CString(u"Insert Toc"));

    CaretAtEnd();
    ASSERT_TRUE(Run(command.get()));
    // The run uses up the list. The command is held by a pointer of the test's own, since it is
    // still read and cloned after running.
    EXPECT_TRUE(command->GetEntries().empty());
    EXPECT_EQ(BuiltParagraphs(),
              (std::vector<std::u16string>{u"Contents|TOC Title", u"Early>2|TOC 1", u"Late>8|TOC 2"}));

    CaretAtEnd();
    // The clone has no list left to use and collects from the document, giving the title and five
    // headings. The first table already stands in the text, but its TOC styles are not keys of the
    // map, so its lines are not collected again.
    ASSERT_TRUE(Run(command->Clone()));
    EXPECT_EQ(BuiltParagraphs().size(), 6u);
    EXPECT_EQ(BuiltParagraphs()[1], u"Intro>3|TOC 1");
}

} // namespace
} // namespace EditingTest
