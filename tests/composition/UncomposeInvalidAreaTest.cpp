// What an edit leaves a host to read before anything is composed again: the columns from the
// recompose start on invalid over the ink of exactly the lines they lose, those lines gone, the
// columns before untouched, and the uncompose event raised while the lines are still there.
#include "composition/LineBreakerFixture.h"

#include "base/Callbacks.h"
#include "composition/Compositor.h"
#include "layout/Layout.h"
#include "model/EventRouter.h"
#include "model/GlyphSink.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "support/ModelInvariants.h"
#include "support/PageChain.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CompositionTest {
namespace {

using namespace Vantri;

// What a column shows a host: its invalid area, its lines, and the union of the ink boxes of its
// lines from the edit's paragraph on, gathered line by line.
struct CColumnView {
    CRect invalid;
    std::vector<const CLinePart*> lines;
    CRect inkFrom;
};

// Paragraphs of five lines of "xxxx xxxx" in pages of 1000 × 2000. Nine lines fit a page, but no
// paragraph leaves a single line alone at a page's top or bottom: every five paragraphs take three
// pages, of 8, 9 and 8 lines, paragraph 5k starting page 3k.
class UncomposeInvalidAreaTest : public LineBreakerFixture {
protected:
    UncomposeInvalidAreaTest() { m_layout->Remove(m_layout->begin(), m_layout->end()); }
    void TearDown() override {
        m_layout->Uncompose(false);
        LineBreakerFixture::TearDown();
    }

    void ComposeStory(int paragraphs) {
        Text(LinesOfX(paragraphs, 5));
        m_chain.ComposeAll();
    }

    std::vector<CColumnView> Views(int fromParagraph) const {
        std::vector<CColumnView> views;
        for (const auto& column : *m_layout) {
            CColumnView view{column->GetInvalidRect(), {}, CRect(0, 0, 0, 0)};
            for (const CLinePart* line : *column) {
                view.lines.push_back(line);
                if (line->GetParagraph()->GetIndex() >= fromParagraph)
                    view.inkFrom.UnionRect(view.inkFrom, line->GetBBox());
            }
            views.push_back(view);
        }
        return views;
    }

    const CCompositor* Compositor() const { return m_layout->GetCompositor(); }
    TestSupport::CPageChain m_chain{m_layout.get(), CSize(1000, 2000)};
};

// Reads, at the uncompose event, the lines still held and the invalid areas already there.
struct CUncomposeReader {
    const CLayout* layout = nullptr;
    int start = -1;
    int lines = 0;
    std::vector<CRect> invalid;
    void On(const CUncomposeEvent* event) {
        start = event->paragraph->GetIndex();
        lines = layout->GetTotalComposedLineCount();
        for (const auto& column : *layout)
            invalid.push_back(column->GetInvalidRect());
    }
};

TEST_F(UncomposeInvalidAreaTest, AnEditInvalidatesTheInkOfTheLinesItCutsAndNoMore) {
    struct Case {
        const char* name;
        int paragraph;
        std::u16string typed;
        // The columns that keep all their lines, and the lines the edit's column keeps.
        int columnsKept;
        int linesKept;
    };
    const Case cases[] = {
        {"a character at the start", 0, u"x", 0, 0},
        {"a Return at the start", 0, u"\n", 0, 0},
        {"a character in a paragraph that starts inside a column", 42, u"x", 25, 2},
        {"a character in a paragraph that starts a column", 5, u"x", 3, 0},
        {"a character in the last paragraph", 99, u"x", 59, 3},
    };
    for (const Case& c : cases) {
        ComposeStory(100);
        ASSERT_EQ(m_layout->GetTotalComposedLineCount(), 500) << c.name;
        ASSERT_EQ(m_layout->client_size(), 60) << c.name;
        const std::vector<CColumnView> before = Views(c.paragraph);

        CUncomposeReader reader;
        reader.layout = m_layout.get();
        m_root->GetEventRouter()->AddListener(
            Event::Uncompose, new ZKCallbackR1<CUncomposeReader, const CUncomposeEvent*>(&reader, &CUncomposeReader::On));
        {
            const std::unique_ptr<CGlyphSink> sink(CLogPos(m_vantri->GetParagraph(c.paragraph), 3).NewSink());
            sink->Add(c.typed.data(), c.typed.data() + c.typed.size());
        }
        m_root->GetEventRouter()->RemoveListeners(&reader);
        const std::vector<CColumnView> after = Views(0);

        EXPECT_EQ(reader.start, c.paragraph) << c.name;
        EXPECT_EQ(Compositor()->GetCurrentParagraph(), c.paragraph) << c.name;
        // The event comes after the areas were added and before any line went.
        EXPECT_EQ(reader.lines, 500) << c.name;
        ASSERT_EQ(reader.invalid.size(), before.size()) << c.name;
        for (std::size_t i = 0; i < before.size(); ++i) {
            CRect expected = before[i].invalid;
            if (int(i) >= c.columnsKept)
                expected.UnionRect(expected, before[i].inkFrom);
            EXPECT_EQ(reader.invalid[i], expected) << c.name << ", column " << i << " at the event";
            EXPECT_EQ(after[i].invalid, expected) << c.name << ", column " << i;
            const std::size_t kept = int(i) < c.columnsKept ? before[i].lines.size()
                                     : int(i) == c.columnsKept ? std::size_t(c.linesKept)
                                                               : 0;
            EXPECT_EQ(after[i].lines, std::vector<const CLinePart*>(before[i].lines.begin(), before[i].lines.begin() + kept))
                << c.name << ", column " << i;
        }
        // The chain ends at the last line kept; the paragraphs from the edit on have none.
        const CLinePart* last = nullptr;
        for (const CColumnView& view : after)
            if (!view.lines.empty())
                last = view.lines.back();
        if (last != nullptr) {
            EXPECT_EQ(last->GetNextLine(), nullptr) << c.name;
        }
        for (int p = c.paragraph; p < m_vantri->size(); ++p)
            ASSERT_EQ(m_vantri->GetParagraph(p)->GetFirstLine(m_layout.get()), nullptr) << c.name << ", paragraph " << p;

        // Composed again, the story has the lines it had and the edited column draws.
        m_root->FullUpdate(false);
        EXPECT_TRUE(m_layout->IsComposed()) << c.name;
        EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri)) << c.name;
    }
}

} // namespace
} // namespace CompositionTest
