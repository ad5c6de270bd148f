// The page chain: where its pages put their columns, which breaks begin which column, and a
// story composed whole across pages of several columns.
#include "support/StoryFixture.h"

#include "layout/LinePart.h"
#include "model/GlyphTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace HostTest {
namespace {

using namespace Vantri;
using Host::CPageSetup;

TEST(PageSetupTest, ColumnsStandAcrossPagesOneBelowTheOther) {
    // The margins leave 12240 - 2 * 1080 = 10080 across, and the gap 9720, so a column is 4860
    // wide: the first spans 1080 to 5940, the second starts 360 further on at 6300. Page 1 adds
    // 15840 to every y. The plain setup shows the defaults: one column and no margin.
    const CPageSetup letter{CSize(12240, 15840), 1080, 2, 360};
    const CPageSetup plain{CSize(1000, 500)};
    const struct {
        const CPageSetup& setup;
        int page;
        int column;
        CRect box;
    } cases[] = {
        {letter, 0, 0, CRect(1080, 1080, 5940, 14760)},
        {letter, 0, 1, CRect(6300, 1080, 11160, 14760)},
        {letter, 1, 0, CRect(1080, 16920, 5940, 30600)},
        {plain, 0, 0, CRect(0, 0, 1000, 500)},
        {plain, 2, 0, CRect(0, 1000, 1000, 1500)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.setup.GetColumnBox(c.page, c.column), c.box) << c.page << ", " << c.column;
    EXPECT_EQ(letter.GetPageRect(1), CRect(0, 15840, 12240, 31680));
}

TEST(PageSetupTest, ASetupMustLeaveRoomForItsColumns) {
    // Each column needs at least one unit both ways. A margin of 250 takes all of the height of
    // 500. With two columns a gap of 998 leaves 2 units, one for each, while 999 leaves 1, which
    // halves to 0. 1001 columns cannot share 1000 units.
    const struct {
        CPageSetup setup;
        bool valid;
    } cases[] = {
        {{CSize(1000, 500)}, true},
        {{CSize(1000, 500), 0, 0}, false},
        {{CSize(1000, 500), -1}, false},
        {{CSize(1000, 500), 250}, false},
        {{CSize(1000, 500), 0, 2, -10}, false},
        {{CSize(1000, 500), 0, 2, 998}, true},
        {{CSize(1000, 500), 0, 2, 999}, false},
        {{CSize(1000, 500), 0, 1001}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.setup.IsValid(), c.valid) << c.setup.margin << " " << c.setup.columns << " " << c.setup.gap;
}

class PageChainTest : public TestSupport::StoryFixture {
protected:
    // The text of each client column.
    std::vector<std::u16string> ColumnTexts() const {
        std::vector<std::u16string> texts;
        // Stopping at client_end leaves out columns that hold only overflow. Glyphs that are not
        // characters, such as breaks, add no text.
        for (auto column = m_layout->begin(); column != m_layout->client_end(); ++column) {
            std::u16string text;
            for (const CLinePart* line : **column)
                for (const CLayGlyphState& state : *line)
                    if (state.GetGlyph()->AsChar() != nullptr)
                        text += state.GetGlyph()->GetUnicode();
            // An empty column is kept as an empty string, so an index in the result is the
            // column's index in the layout.
            texts.push_back(text);
        }
        return texts;
    }
};

TEST_F(PageChainTest, AColumnBreakBeginsAColumnAndAPageBreakAPage) {
    Host::CPageChain& chain = Chain(Letter(3));
    chain.AddPage();
    chain.AddPage();
    // Two pages of three columns: a column break may continue in any of the six, while a frame or
    // page break needs the first column of a page, at index 0 or 3.
    const struct {
        Break::Type type;
        std::vector<bool> begins;
    } cases[] = {
        {Break::Column, {true, true, true, true, true, true}},
        {Break::Frame, {true, false, false, true, false, false}},
        {Break::Page, {true, false, false, true, false, false}},
    };
    for (const auto& c : cases) {
        std::vector<bool> begins;
        for (int i = 0; i < 6; ++i)
            begins.push_back(m_layout->GetColumn(i)->IsBegin(c.type));
        EXPECT_EQ(begins, c.begins) << int(c.type);
    }
}

TEST_F(PageChainTest, AStoryFlowsThroughTheColumnsOfEveryPage) {
    CGlyphString text(u"aaa");
    text.Add(GlyphTest::BreakGlyph(Break::Column));
    text.Add(u'b', 3);
    text.Add(GlyphTest::BreakGlyph(Break::Page));
    text.Add(u'c', 3);
    SetText(text);
    // The column break sends "bbb" to the second column; the page break skips the third and sends
    // "ccc" to the start of the second page. The two pages give six columns, of which three stay
    // empty.
    EXPECT_EQ(Chain(Letter(3)).ComposeAll(), 2);
    EXPECT_FALSE(m_layout->IsOverflowed());
    EXPECT_EQ(ColumnTexts(), (std::vector<std::u16string>{u"aaa", u"bbb", u"", u"ccc", u"", u""}));

    // A long story fills every column of a page before the next page.
    m_layout->Uncompose(false);
    // The columns of the first chain are removed, after the text is uncomposed, so that the next
    // chain starts from an empty layout and its texts are counted from column 0.
    m_layout->Remove(m_layout->begin(), m_layout->end());
    SetStory(20);
    const int pages = Chain(Letter(2)).ComposeAll();
    EXPECT_GE(pages, 3);
    EXPECT_FALSE(m_layout->IsOverflowed());
    const std::vector<std::u16string> texts = ColumnTexts();
    // The last page may end early, so its two columns are not checked. Adding 2 to i, rather than
    // taking it from the unsigned size, cannot wrap below zero.
    for (std::size_t i = 0; i + 2 < texts.size(); ++i)
        EXPECT_FALSE(texts[i].empty()) << "column " << i << " of " << texts.size();
}

} // namespace
} // namespace HostTest
