// The rules across columns with the default paragraph compositor: real documents in the fixed face
// (every glyph 100 wide) composed whole into pages of ten lines, each "xxxx xxxx" one line of a
// page 1000 wide, and the column of each line compared with what the rules give.
#include "composition/LineBreakerFixture.h"

#include "attributes/ParaAttsDelta.h"
#include "support/ColumnRules.h"
#include "support/PageChain.h"
#include "layout/Frame.h"
#include "layout/LayPos.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/Root.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace CompositionTest {
namespace {

using namespace Vantri;

namespace Flag = TestSupport::Flag;
using TestSupport::Repeat;

// A paragraph of so many lines; a break glyph of the kind, when given, ends its first line.
struct CParagraphSpec {
    int lines;
    unsigned flags = 0;
    Break::Type breakAfterFirst = Break::None;
};

class DefaultCompositionTest : public LineBreakerFixture {
protected:
    DefaultCompositionTest() { m_layout->Remove(m_layout->begin(), m_layout->end()); }
    void TearDown() override {
        m_layout->Uncompose(false);
        LineBreakerFixture::TearDown();
    }

    void SetDocument(const std::vector<CParagraphSpec>& paragraphs) {
        CGlyphString text;
        for (std::size_t i = 0; i < paragraphs.size(); ++i) {
            if (i > 0)
                text.Add(u'\n');
            for (int line = 0; line < paragraphs[i].lines; ++line) {
                if (line > 0 && !(line == 1 && paragraphs[i].breakAfterFirst != Break::None))
                    text.Add(u' ');
                text.Add(u'x', 4);
                text.Add(u' ');
                text.Add(u'x', 4);
                if (line == 0 && paragraphs[i].breakAfterFirst != Break::None)
                    text.Add(GlyphTest::BreakGlyph(paragraphs[i].breakAfterFirst));
            }
        }
        Text(text);
        for (std::size_t i = 0; i < paragraphs.size(); ++i)
            SetFlags(int(i), paragraphs[i].flags);
    }
    void SetFlags(int paragraph, unsigned flags) { TestSupport::SetFlags(m_vantri.get(), paragraph, flags); }
    // The height of a page of ten lines, read from a paragraph of one line composed alone: the
    // first line of a column may sit below the column's top.
    int TenLinePage() {
        SetDocument({{1}});
        TestSupport::CPageChain chain(m_layout.get(), CSize(1000, 100000));
        chain.ComposeAll();
        const CRect& box = m_layout->GetColumn(0)->GetLastLine()->GetFlowBox();
        const int height = box.bottom + 9 * box.Height();
        m_layout->Uncompose(false);
        m_layout->Remove(m_layout->begin(), m_layout->end());
        return height;
    }
    std::vector<int> LineColumns() const { return TestSupport::LineColumns(*m_layout); }
};

TEST_F(DefaultCompositionTest, RulesAcrossColumnsPlaceEachLine) {
    using namespace Flag;
    const int pageHeight = TenLinePage();
    ASSERT_GT(pageHeight, 0);
    struct Case {
        const char* name;
        std::vector<CParagraphSpec> paragraphs;
        std::vector<int> columns;
    };
    const Case cases[] = {
        {"plain", {{5}, {7}}, Repeat({{0, 10}, {1, 2}})},
        {"keep together moves whole", {{8}, {4, KeepTogether}}, Repeat({{0, 8}, {1, 4}})},
        {"keep together starting a column splits", {{12, KeepTogether}}, Repeat({{0, 10}, {1, 2}})},
        {"keep with next follows its next", {{8}, {2, KeepWithNext}, {3}}, Repeat({{0, 8}, {1, 5}})},
        {"keep with next when the next fits", {{7}, {2, KeepWithNext}, {3}}, Repeat({{0, 10}, {1, 2}})},
        {"keep with next chain", {{8}, {1, KeepWithNext}, {1, KeepWithNext}, {3}}, Repeat({{0, 8}, {1, 5}})},
        {"widow: 11 lines give 9 and 2", {{11, Widow}}, Repeat({{0, 9}, {1, 2}})},
        {"widow: 3 lines from line 10 move whole", {{9}, {3, Widow}}, Repeat({{0, 9}, {1, 3}})},
        {"widow: a full column stays", {{10, Widow}}, Repeat({{0, 10}})},
        {"no widow control leaves one line", {{11}}, Repeat({{0, 10}, {1, 1}})},
        {"page break before", {{3}, {2, PageBreak}}, Repeat({{0, 3}, {1, 2}})},
        {"page break in an empty first column", {{2, PageBreak}, {1}}, Repeat({{0, 3}})},
        {"column break", {{3, 0, Break::Column}, {2}}, Repeat({{0, 1}, {1, 4}})},
        {"frame break", {{3, 0, Break::Frame}, {2}}, Repeat({{0, 1}, {1, 4}})},
        {"page break glyph", {{3, 0, Break::Page}, {2}}, Repeat({{0, 1}, {1, 4}})},
        {"many pages", {{35}, {10}}, Repeat({{0, 10}, {1, 10}, {2, 10}, {3, 10}, {4, 5}})},
    };
    for (const Case& c : cases) {
        m_layout->Remove(m_layout->begin(), m_layout->end());
        SetDocument(c.paragraphs);
        TestSupport::CPageChain chain(m_layout.get(), CSize(1000, pageHeight));
        chain.ComposeAll();
        EXPECT_TRUE(m_layout->IsComposed()) << c.name;
        EXPECT_FALSE(m_layout->IsOverflowed()) << c.name;
        EXPECT_EQ(LineColumns(), c.columns) << c.name;
        // Composed again from scratch, the same.
        m_layout->Uncompose(true);
        chain.ComposeAll();
        EXPECT_EQ(LineColumns(), c.columns) << c.name << ", again";
        m_layout->Uncompose(false);
    }
}

// Two columns of ten lines, the second aligned.
class CAlignedSecondColumn : public CFrame {
public:
    explicit CAlignedSecondColumn(VAlign::Type alignment) : m_alignment(alignment) {}
    VAlign::Type GetVAlignType(const CColumn* column) override {
        return column->GetIndex() == 1 ? m_alignment : VAlign::TopBaseline;
    }

private:
    VAlign::Type m_alignment;
};

// Each line's paragraph, first glyph, column and top.
std::vector<std::tuple<int, int, int, int>> LineTops(const CLayout& layout) {
    std::vector<std::tuple<int, int, int, int>> lines;
    for (const auto& column : layout)
        for (CLinePart* line : *column) {
            const CLogPos first = CLayPos(line, 0).GetLogPos();
            lines.emplace_back(first.GetParagraph()->GetIndex(), first.GetIGlyph(), column->GetIndex(),
                               line->GetFlowBox().top);
        }
    return lines;
}

// The aligned column's first two lines continue the first column's paragraph: a line added to
// the column's own paragraph aligns the column again from its first line, as composing the same
// text from scratch does.
TEST_F(DefaultCompositionTest, AnEditInAnAlignedColumnAlignsItAsFromScratch) {
    const int pageHeight = TenLinePage();
    for (const VAlign::Type alignment : {VAlign::Center, VAlign::Bottom, VAlign::Justify}) {
        CAlignedSecondColumn frame(alignment);
        const auto compose = [&](CLayout* layout) {
            for (int i = 0; i < 2; ++i) {
                const Kernel::CPtr<CColumn> column = m_root->GetFactory()->NewColumn();
                column->SetFlowBox(CRect(1100 * i, 0, 1100 * i + 1000, pageHeight * 2));
                column->SetFrame(&frame);
                layout->ClientAppend(column);
            }
            layout->Compose(true);
        };
        m_layout->Remove(m_layout->begin(), m_layout->end());
        SetDocument({{22}, {2}});
        compose(m_layout.get());
        ASSERT_EQ(LineColumns(), Repeat({{0, 20}, {1, 4}})) << alignment;
        {
            const std::unique_ptr<CGlyphSink> sink(CLogPos(m_vantri->GetParagraph(1), 0).NewSink());
            sink->Add(CGlyphString(u"xxxx xxxx ").begin()->get());
            for (const char16_t c : std::u16string(u"xxx xxxx "))
                sink->Add(c);
        }
        m_layout->Compose(true);
        const Kernel::CPtr<CVantri> fresh = m_vantri->Clone(false);
        m_root->Append(fresh.get());
        const Kernel::CPtr<CLayout> layout = m_root->GetFactory()->NewLayout();
        fresh->Append(layout.get());
        compose(layout.get());
        EXPECT_EQ(LineTops(*m_layout), LineTops(*layout)) << alignment;
        layout->Uncompose(false);
        m_root->Remove(fresh.get());
        m_layout->Uncompose(false);
        m_layout->Remove(m_layout->begin(), m_layout->end());
    }
}

} // namespace
} // namespace CompositionTest
