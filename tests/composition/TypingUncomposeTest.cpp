// Typing through the command manager throws away exactly what the same characters through a bare
// sink throw away: the same uncompose events, the same invalid areas and the same lines kept;
// composed again, the story is whole.
#include "composition/LineBreakerFixture.h"

#include "base/Callbacks.h"
#include "editing/CmdInsertText.h"
#include "editing/CommandManager.h"
#include "layout/Layout.h"
#include "model/EventRouter.h"
#include "model/GlyphSink.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Selection.h"
#include "model/Vantri.h"
#include "support/ModelInvariants.h"
#include "support/PageChain.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace CompositionTest {
namespace {

using namespace Vantri;

// What the edit left a host: the uncompose events' paragraphs and each column's invalid area and
// number of lines.
struct CAfterEdit {
    std::vector<int> uncomposed;
    std::vector<CRect> invalid;
    std::vector<std::size_t> lines;
    bool operator==(const CAfterEdit&) const = default;
    void OnUncompose(const CUncomposeEvent* event) { uncomposed.push_back(event->paragraph->GetIndex()); }
};

// The pages of UncomposeInvalidAreaTest: paragraphs of five lines, nine lines a page.
class TypingUncomposeTest : public LineBreakerFixture {
protected:
    TypingUncomposeTest() { m_layout->Remove(m_layout->begin(), m_layout->end()); }
    void TearDown() override {
        m_layout->Uncompose(false);
        LineBreakerFixture::TearDown();
    }

    // `typed` characters at glyph 3 of the paragraph of a newly composed story, each typed as the
    // edit asks.
    template <class Type>
    CAfterEdit Edit(int paragraph, int typed, Type type) {
        Text(LinesOfX(100, 5));
        m_chain.ComposeAll();
        CAfterEdit after;
        m_root->GetEventRouter()->AddListener(
            Event::Uncompose, new ZKCallbackR1<CAfterEdit, const CUncomposeEvent*>(&after, &CAfterEdit::OnUncompose));
        for (int i = 0; i < typed; ++i)
            type(CLogPos(m_vantri->GetParagraph(paragraph), 3 + i));
        m_root->GetEventRouter()->RemoveListeners(&after);
        for (const auto& column : *m_layout) {
            after.invalid.push_back(column->GetInvalidRect());
            after.lines.push_back(std::size_t(std::distance(column->begin(), column->end())));
        }
        return after;
    }

    TestSupport::CPageChain m_chain{m_layout.get(), CSize(1000, 2000)};
};

TEST_F(TypingUncomposeTest, TheCommandUncomposesAsTheBareSink) {
    struct Case {
        const char* name;
        int paragraph;
        int typed;
    };
    const Case cases[] = {
        {"a character at the start", 0, 1},
        {"a character inside a column", 42, 1},
        {"three characters merging into one command", 42, 3},
        {"a character in the last paragraph", 99, 1},
    };
    for (const Case& c : cases) {
        const CAfterEdit bare = Edit(c.paragraph, c.typed, [](const CLogPos& at) {
            const std::unique_ptr<CGlyphSink> sink(at.NewSink());
            sink->Add(u'x');
        });
        CCommandManager commands;
        CSelection selection(m_layout.get(), CLogPos(), CLogPos());
        bool placed = false;
        const CAfterEdit typed = Edit(c.paragraph, c.typed, [&](const CLogPos& at) {
            if (!std::exchange(placed, true))
                selection.SetCaret(at, false, m_layout.get());
            ASSERT_EQ(selection.GetCaret(), at);
            ASSERT_TRUE(commands.Run(new CCmdInsertText(u'x', 1, true), &selection));
        });
        EXPECT_EQ(commands.GetUndoCount(), 1) << c.name;
        EXPECT_FALSE(bare.uncomposed.empty()) << c.name;
        EXPECT_EQ(typed.uncomposed, bare.uncomposed) << c.name;
        EXPECT_EQ(typed.invalid, bare.invalid) << c.name;
        EXPECT_EQ(typed.lines, bare.lines) << c.name;

        m_root->FullUpdate(false);
        EXPECT_TRUE(m_layout->IsComposed()) << c.name;
        EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri)) << c.name;
        commands.Clear();
    }
}

} // namespace
} // namespace CompositionTest
