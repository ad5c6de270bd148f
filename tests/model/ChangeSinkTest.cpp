// The first sink of a change leaves alone the paragraph that the change's session has just
// uncomposed, and only that one: a sink anywhere else, or a second one, uncomposes as any sink.
#include "ModelFixture.h"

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

namespace Vantri {
using Platform::ZKCallbackR1;
} // namespace Vantri

namespace ModelTest {
using namespace Vantri;
namespace {

class ChangeSinkTest : public ModelFixture {
protected:
    ChangeSinkTest() : m_layout(m_root->GetFactory()->NewLayout()) {
        m_vantri->SetText(CString(u"a\nb\nc\nd"));
        m_vantri->Append(m_layout.get());
        m_root->GetEventRouter()->AddListener(
            Event::Uncompose, new ZKCallbackR1<ChangeSinkTest, const CUncomposeEvent*>(this, &ChangeSinkTest::OnUncompose));
    }
    void TearDown() override {
        m_root->GetEventRouter()->RemoveListeners(this);
        ModelFixture::TearDown();
    }

    void ComposedTo(int paragraph) { CCompositorTestAccess::ComposedTo(m_layout->GetCompositor(), paragraph); }
    int ComposedTo() const { return m_layout->GetCompositor()->GetCurrentParagraph(); }
    static void Type(CGlyphSink* sink) {
        const std::unique_ptr<CGlyphSink> owned(sink);
        owned->Add(u'x');
    }
    void OnUncompose(const CUncomposeEvent* event) { m_events.push_back(event->paragraph->GetIndex()); }

    Kernel::CPtr<CLayout> m_layout;
    std::vector<int> m_events;
};

TEST_F(ChangeSinkTest, OnlyThePreparedParagraphIsLeftAlone) {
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
             ComposedTo(3);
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

TEST_F(ChangeSinkTest, WithoutAPreparationTheSinkUncomposes) {
    ComposedTo(3);
    CSelection selection(m_layout.get(), Pos(1, 0), Pos(1, 0));
    Type(selection.NewChangeSink());
    EXPECT_EQ(m_events, std::vector<int>{1});
    EXPECT_EQ(ComposedTo(), 1);
}

} // namespace
} // namespace ModelTest
