// Seeded sequences of typing, deleting, backspacing, replacing and pasting through the command
// manager, with undo and redo in between: after every step the model is whole, an undo gives back
// exactly the text of the step before, and a redo the one after. The seed comes from
// VANTRI_EDITING_SEED when it is set and is printed with every failure.
#include "EditingFixture.h"

#include "editing/CmdBackSpace.h"
#include "editing/CmdDeleteText.h"
#include "editing/CmdInsertText.h"
#include "support/RandomSeed.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

namespace EditingTest {

using namespace ModelTest;
using namespace Vantri;

namespace {

using EditingRandomTest = EditingFixture;

enum class Action { Type, TypeHere, Delete, BackSpace, Replace, Paste, Undo, Redo };

struct CWeighted {
    Action action;
    int weight;
};

constexpr CWeighted c_actions[] = {
    {Action::Type, 4}, {Action::TypeHere, 6}, {Action::Delete, 2}, {Action::BackSpace, 4},
    {Action::Replace, 2}, {Action::Paste, 1}, {Action::Undo, 3}, {Action::Redo, 2},
};

TEST_F(EditingRandomTest, UndoAndRedoWalkBackAndForthThroughTheStates) {
    const unsigned seed = TestSupport::RandomSeed(20240611);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::vector<double> weights;
    for (const CWeighted& w : c_actions)
        weights.push_back(w.weight);
    std::discrete_distribution<int> pick(weights.begin(), weights.end());

    Set(u"the quick brown fox\njumps over|\nthe lazy dog");
    // history[k]: the text while the undo list holds k commands.
    std::vector<std::unique_ptr<CTextSnapshot>> history;
    history.push_back(std::make_unique<CTextSnapshot>(*m_vantri));
    const auto anywhere = [&] {
        const int count = m_vantri->GetGlyphCount() - 1;  // not the end of text
        return m_vantri->gpos(int(random() % unsigned(std::max(count, 1))));
    };
    const auto record = [&] {
        const std::size_t k = std::size_t(m_commands.GetUndoCount());
        history.resize(k + 1);
        history[k] = std::make_unique<CTextSnapshot>(*m_vantri);
    };
    for (int step = 0; step < 600; ++step) {
        const Action action = c_actions[pick(random)].action;
        SCOPED_TRACE("step " + std::to_string(step) + ", action " + std::to_string(int(action)));
        switch (action) {
        case Action::Type:
            m_selection.SetCaret(anywhere(), false, m_layout.get());
            [[fallthrough]];
        case Action::TypeHere:
            Run(new CCmdInsertText(char16_t(u'a' + random() % 26), 1 + random() % 2, true));
            record();
            break;
        case Action::Delete:
            m_selection.SetCaret(anywhere(), false, m_layout.get());
            Run(new CCmdDeleteText(1 + random() % 3));
            record();
            break;
        case Action::BackSpace:
            Run(new CCmdBackSpace(1));
            record();
            break;
        case Action::Replace: {
            const CLogPos a = anywhere(), b = anywhere();
            m_selection.SetRange(a, b, m_layout.get());
            Run(new CCmdInsertText(u"XY"));
            record();
            break;
        }
        case Action::Paste:
            m_selection.SetCaret(anywhere(), false, m_layout.get());
            Run(new CCmdInsertText(u"p1\np2\n"));
            record();
            break;
        case Action::Undo:
            if (m_commands.Undo()) {
                EXPECT_TRUE(CTextSnapshot(*m_vantri) == *history[std::size_t(m_commands.GetUndoCount())]);
            }
            break;
        case Action::Redo:
            if (m_commands.Redo()) {
                EXPECT_TRUE(CTextSnapshot(*m_vantri) == *history[std::size_t(m_commands.GetUndoCount())]);
            }
            break;
        }
        ASSERT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
        if (HasFailure())
            break;
    }
    // All the way back, then forward again.
    const int done = m_commands.GetUndoCount();
    while (m_commands.Undo()) {
    }
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == *history[0]);
    for (int k = 1; k <= done; ++k) {
        ASSERT_TRUE(m_commands.Redo());
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == *history[std::size_t(k)]) << k;
    }
}

} // namespace
} // namespace EditingTest
