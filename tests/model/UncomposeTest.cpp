// Edits throw composition away: a layout composed to some paragraph is uncomposed from the
// recompose start of an edit before it, with event 0, and not by an edit after it.
#include "ModelFixture.h"

#include "attributes/Delta.h"
#include "base/Callbacks.h"
#include "composition/Compositor.h"
#include "layout/Layout.h"
#include "model/ChangeSession.h"
#include "model/EventRouter.h"
#include "model/GlyphSink.h"
#include "model/Selection.h"
#include "support/CompositorTestAccess.h"

#include <functional>
#include <memory>
#include <vector>

namespace ModelTest {

using namespace Vantri;

namespace {

class UncomposeTest : public ModelFixture {
protected:
    UncomposeTest() : m_layout(m_root->GetFactory()->NewLayout()) {
        m_vantri->SetText(CString(u"a\nb\nc\nd"));
        m_vantri->Append(m_layout.get());
        m_root->GetEventRouter()->AddListener(
            Event::Uncompose, new ZKCallbackR1<UncomposeTest, const CUncomposeEvent*>(this, &UncomposeTest::OnUncompose));
    }

    void ComposedTo(int paragraph) {
        CCompositorTestAccess::ComposedTo(m_layout->GetCompositor(), paragraph);
        m_events.clear();
    }
    int ComposedTo() const { return m_layout->GetCompositor()->GetCurrentParagraph(); }
    void Type(int paragraph) { Type(Pos(paragraph, 0).NewSink()); }
    static void Type(CGlyphSink* sink) {
        const std::unique_ptr<CGlyphSink> owned(sink);
        owned->Add(u'x');
    }
    void OnUncompose(const CUncomposeEvent* event) { m_events.push_back(event->paragraph->GetIndex()); }

    Kernel::CPtr<CLayout> m_layout;
    std::vector<int> m_events;
};

TEST_F(UncomposeTest, AnEditBeforeTheComposedParagraphUncomposesFromIt) {
    ComposedTo(3);
    EXPECT_TRUE(m_layout->IsComposed(Paragraph(2)));
    EXPECT_TRUE(Pos(1, 0).IsComposedAny());
    Type(1);
    EXPECT_EQ(m_events, std::vector<int>{1});
    EXPECT_EQ(ComposedTo(), 1);
    EXPECT_FALSE(m_layout->IsComposed(Paragraph(1)));
    EXPECT_TRUE(m_layout->IsComposed(Paragraph(0)));
}

TEST_F(UncomposeTest, AnEditAfterItRaisesNothing) {
    ComposedTo(2);
    Type(3);
    EXPECT_TRUE(m_events.empty());
    EXPECT_EQ(ComposedTo(), 2);
}

TEST_F(UncomposeTest, KeepWithNextReachesBack) {
    Paragraph(0)->ApplyDelta(Delta(ParaBool::IsKeepWithNext, true).get());
    ComposedTo(3);
    Type(1);
    EXPECT_EQ(m_events, std::vector<int>{0});
    EXPECT_EQ(ComposedTo(), 0);
}

TEST_F(UncomposeTest, TheWholeTextAndASettingUncompose) {
    ComposedTo(3);
    m_vantri->Uncompose(true);
    EXPECT_EQ(m_events, std::vector<int>{0});
    ComposedTo(3);
    m_layout->Set(LayoutBool::IsShowTab, false);  // unchanged: nothing
    EXPECT_TRUE(m_events.empty());
    m_layout->Set(LayoutBool::IsShowTab, true);
    EXPECT_EQ(m_events, std::vector<int>{0});
    ComposedTo(3);
    m_vantri->Remove(m_layout.get());  // uncomposed while still attached
    EXPECT_EQ(m_events, std::vector<int>{0});
    EXPECT_EQ(m_layout->GetVantri(), nullptr);
}

TEST_F(UncomposeTest, WithoutRedrawNoEventGoesOut) {
    ComposedTo(3);
    Paragraph(2)->Uncompose(false);
    EXPECT_TRUE(m_events.empty());
    EXPECT_EQ(ComposedTo(), 2);
}

// Which glyphs a layout hides and lets select: hidden text, soft hyphens, the last real end.
TEST_F(UncomposeTest, VisibilityTable) {
    m_vantri->SetText(CString(u"a\u00AD\nb"));
    Paragraph(0)->ApplyDelta(Paragraph(0)->begin(), Paragraph(0)->end(), Delta(GlyphBool::IsHidden, true).get());
    Paragraph(1)->ApplyDelta(Paragraph(1)->begin(), Paragraph(1)->end(), Delta(GlyphBool::IsHidden, true).get());
    struct Case {
        const char* name;
        CLogPos position;
        bool showHidden, showHyphens;
        bool hiddenText, hiddenHyphen, selectable;
    } const cases[] = {
        {"hidden letter", Pos(0, 0), false, false, true, false, false},
        {"hidden letter shown", Pos(0, 0), true, false, false, false, true},
        {"soft hyphen", Pos(0, 1), true, false, false, true, false},
        {"soft hyphen shown", Pos(0, 1), true, true, false, false, true},
        {"hidden end", Pos(0, 2), false, false, true, false, false},
        {"last real end stays", Pos(1, 1), false, false, false, false, true},
    };
    for (const auto& c : cases) {
        m_layout->Set(LayoutBool::IsShowHiddenText, c.showHidden);
        m_layout->Set(LayoutBool::IsShowOptionalHyphens, c.showHyphens);
        const CLogGlyphState* state = c.position.GetGlyphState();
        EXPECT_EQ(m_layout->IsHiddenText(state), c.hiddenText) << c.name;
        EXPECT_EQ(m_layout->IsHiddenHyphen(state), c.hiddenHyphen) << c.name;
        EXPECT_EQ(m_layout->IsHidden(state), c.hiddenText || c.hiddenHyphen) << c.name;
        EXPECT_EQ(m_layout->IsSelectable(state), c.selectable) << c.name;
    }
    m_layout->Set(LayoutBool::IsShowHiddenText, false);
    EXPECT_TRUE(m_layout->IsHiddenEop(Paragraph(0)));
    EXPECT_TRUE(Paragraph(0)->IsCombined(m_layout.get()));
    EXPECT_FALSE(m_layout->IsHiddenEop(Paragraph(1)));
}

// The first sink of a change leaves alone the paragraph that the change's session has just
// uncomposed, and only that one: a sink anywhere else, or a second one, uncomposes as any sink.
TEST_F(UncomposeTest, OnlyThePreparedParagraphIsLeftAlone) {
    struct Case {
        const char* name;
        int prepared;
        // What happens between the session's preparation and the change's first sink.
        std::function<void(CSelection&)> between;
        std::vector<int> events;
        int composedTo;
    };
    const Case cases[] = {
        {"the sink at the prepared paragraph", 2, [](CSelection&) {}, {2}, 2},
        // Uncomposed from 2 only: the sink's own paragraph before it must go as well.
        {"the caret moved back before the sink", 2,
         [this](CSelection& s) { s.SetCaret(Pos(0, 0), false, nullptr); }, {2, 0}, 0},
        // Composed again meanwhile, the same paragraph is taken by the sink only once more.
        {"a second change sink", 2,
         [this](CSelection& s) {
             Type(s.NewChangeSink());
             CCompositorTestAccess::ComposedTo(m_layout->GetCompositor(), 3);
         },
         {2, 2}, 2},
    };
    for (const Case& c : cases) {
        ComposedTo(3);
        m_events.clear();
        CSelection selection(m_layout.get(), Pos(c.prepared, 0), Pos(c.prepared, 0));
        CChangeSession session(&selection, Change::Text);
        c.between(selection);
        Type(selection.NewChangeSink());
        session.Complete();
        EXPECT_EQ(m_events, c.events) << c.name;
        EXPECT_EQ(ComposedTo(), c.composedTo) << c.name;
    }
}

TEST_F(UncomposeTest, WithoutAPreparationTheSinkUncomposes) {
    ComposedTo(3);
    CSelection selection(m_layout.get(), Pos(1, 0), Pos(1, 0));
    Type(selection.NewChangeSink());
    EXPECT_EQ(m_events, std::vector<int>{1});
    EXPECT_EQ(ComposedTo(), 1);
}

} // namespace
} // namespace ModelTest
