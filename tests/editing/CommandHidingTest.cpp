// A command hides its selection for its run: a host hears what hiding and showing tell, and
// afterwards the root's visible list is as taking the selection off and putting it on again
// leaves it, whatever else hid it meanwhile.
#include "ComposedEditingFixture.h"

#include "editing/CmdInsertText.h"
#include "editing/CmdWithSelection.h"
#include "layout/Layout.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace EditingTest {
namespace {

using namespace Vantri;

// The caret and draw events as a host hears them, in order.
struct CHostLog {
    explicit CHostLog(CEventRouter* router) : router(router) {
        router->AddListener(Event::ShowCaret, new ZKCallbackR1<CHostLog, const CShowCaretEvent*>(this, &CHostLog::OnShowCaret));
        router->AddListener(Event::ChangeCaret, new ZKCallbackR1<CHostLog, CSelection*>(this, &CHostLog::OnChangeCaret));
        router->AddListener(Event::Draw, new ZKCallbackR1<CHostLog, const CDrawEvent*>(this, &CHostLog::OnDraw));
    }
    CHostLog(const CHostLog&) = delete;
    CHostLog& operator=(const CHostLog&) = delete;
    ~CHostLog() { router->RemoveListeners(this); }

    void OnShowCaret(const CShowCaretEvent* event) {
        log.push_back(std::string("caret ") + (event->show ? "shown" : "hidden") + " at " + std::to_string(event->glyphIndex));
    }
    void OnChangeCaret(CSelection*) { log.push_back("caret moved"); }
    void OnDraw(const CDrawEvent* event) {
        log.push_back("draw " + std::to_string(event->rect.left) + ".." + std::to_string(event->rect.right));
    }

    CEventRouter* router;
    std::vector<std::string> log;
};

class CommandHidingTest : public ComposedEditingFixture {
protected:
    // "abcdef" composed, the selection "a^bc|def" on view, and a second selection shown after it.
    void SetUp() override {
        SetComposed(u"a^bc|def");
        m_layout->Compose(true);
        m_other.SetCaret(Pos(0, 5), false, m_layout.get());
        m_other.Show(true);
        ASSERT_EQ(Listed(), (std::vector<CSelection*>{&m_selection, &m_other}));
    }
    void TearDown() override {
        m_other.Show(false);
        ComposedEditingFixture::TearDown();
    }
    std::vector<CSelection*> Listed() const { return m_root->GetSelections(); }

    CSelection m_other{m_layout.get(), CLogPos(), CLogPos()};
};

TEST_F(CommandHidingTest, AHostHearsWhatHidingAndShowingTell) {
    // Hidden, extended by one glyph, shown: once by Show, once as a command hides it.
    const std::function<void(CSelection&, const std::function<void()>&)> ways[] = {
        [](CSelection& s, const std::function<void()>& work) {
            s.Show(false);
            work();
            s.Show(true);
        },
        [](CSelection& s, const std::function<void()>& work) {
            const CHiddenSelection hidden(&s);
            work();
        },
    };
    std::vector<std::string> logs[2];
    for (int way = 0; way < 2; ++way) {
        m_selection.SetRange(Pos(0, 1), Pos(0, 3), m_layout.get());
        CHostLog host(m_root->GetEventRouter());
        ways[way](m_selection, [this] { m_selection.SetCaret(Pos(0, 4), true, nullptr); });
        logs[way] = host.log;
        EXPECT_EQ(Listed(), (std::vector<CSelection*>{&m_other, &m_selection})) << "way " << way;
        // The next round starts from the same list.
        m_other.Show(false);
        m_other.Show(true);
    }
    EXPECT_FALSE(logs[0].empty());
    EXPECT_EQ(logs[1], logs[0]);
}

TEST_F(CommandHidingTest, TypingLeavesTheListAsShowingAgainWould) {
    ASSERT_TRUE(Run(new CCmdInsertText(u"x")));
    EXPECT_EQ(Listed(), (std::vector<CSelection*>{&m_other, &m_selection}));
    ASSERT_TRUE(Run(new CCmdInsertText(u"y")));
    EXPECT_EQ(Listed(), (std::vector<CSelection*>{&m_other, &m_selection}));
    EXPECT_FALSE(m_selection.IsCaretHidden());
    EXPECT_EQ(Marked(), u"axy|def");
}

TEST_F(CommandHidingTest, AnotherHidingMeanwhileTakesTheSelectionOffTheList) {
    {
        const CHiddenSelection hidden(&m_selection);
        m_root->SetCurrentSelection(&m_other);
        EXPECT_EQ(Listed(), std::vector<CSelection*>{&m_other});
    }
    EXPECT_TRUE(m_selection.IsCaretHidden());
    EXPECT_EQ(Listed(), std::vector<CSelection*>{&m_other});
    // Shown again, it joins the list once.
    m_root->SetCurrentSelection(&m_selection);
    EXPECT_EQ(Listed(), (std::vector<CSelection*>{&m_other, &m_selection}));
}

TEST_F(CommandHidingTest, ASelectionEndedWhileHiddenForACommandLeavesTheList) {
    auto passing = std::make_unique<CSelection>(m_layout.get(), Pos(0, 2), Pos(0, 2));
    passing->Show(true);
    passing->HideForCommand();
    passing.reset();
    EXPECT_EQ(Listed(), (std::vector<CSelection*>{&m_selection, &m_other}));
}

} // namespace
} // namespace EditingTest
