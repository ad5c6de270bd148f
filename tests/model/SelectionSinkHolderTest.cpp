// A change's first sink held in place (typing's form) does what the sink made with new does: the
// same text, the same set on the new glyphs and the same uncompositions, whether the sink stands
// in the paragraph the change prepared (built in place) or elsewhere (made by the paragraph and
// handed over).
#include "ModelFixture.h"

#include "base/Callbacks.h"
#include "composition/Compositor.h"
#include "layout/Layout.h"
#include "model/ChangeSession.h"
#include "model/EventRouter.h"
#include "model/GlyphSink.h"
#include "model/Selection.h"
#include "model/SelectionSinkHolder.h"
#include "support/CompositorTestAccess.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ModelTest {

using namespace Vantri;

namespace {

class SelectionSinkHolderTest : public ModelFixture {
protected:
    SelectionSinkHolderTest() : m_layout(m_root->GetFactory()->NewLayout()) {
        m_vantri->Append(m_layout.get());
        using CListener = ZKCallbackR1<SelectionSinkHolderTest, const CUncomposeEvent*>;
        m_root->GetEventRouter()->AddListener(Event::Uncompose,
                                              new CListener(this, &SelectionSinkHolderTest::OnUncompose));
    }

    struct CResult {
        std::u16string text;
        std::vector<int> events;
        // The new glyphs take the sink's set: all of them one set, that of the first.
        const CGlyphAtts* typedAtts = nullptr;
        bool typedShareAtts = false;
        bool operator==(const CResult&) const = default;
    };

    // Types "xy" at the prepared paragraph's start through the change's first sink, made by `make`;
    // `between` runs after the session's preparation.
    CResult TypeThrough(int prepared, const std::function<void(CSelection&)>& between,
                        const std::function<void(CSelection&)>& make) {
        m_vantri->SetText(CString(u"ab\ncd\nef"));
        CCompositorTestAccess::ComposedTo(m_layout->GetCompositor(), 2);
        m_events.clear();
        CSelection selection(m_layout.get(), Pos(prepared, 1), Pos(prepared, 1));
        CChangeSession session(&selection, Change::Text);
        between(selection);
        make(selection);
        session.Complete();
        const CLogPos typed = selection.GetCaret();
        CResult result{TextOf(*m_vantri), m_events, typed->GetAtts(), false};
        result.typedShareAtts = (typed + 1)->GetAtts() == result.typedAtts;
        return result;
    }

    static void TypeHeld(CSelection& selection) {
        CSelectionSinkHolder sink;
        CGlyphSink* made = selection.NewChangeSink(&sink);
        ASSERT_EQ(made, sink.get());
        ASSERT_TRUE(sink);
        const std::u16string typed = u"xy";
        sink->Add(typed.data(), typed.data() + typed.size());
    }
    static void TypeOwned(CSelection& selection) {
        const std::unique_ptr<CGlyphSink> sink(selection.NewChangeSink());
        ASSERT_NE(sink, nullptr);
        const std::u16string typed = u"xy";
        sink->Add(typed.data(), typed.data() + typed.size());
    }

    void OnUncompose(const CUncomposeEvent* event) { m_events.push_back(event->paragraph->GetIndex()); }

    Kernel::CPtr<CLayout> m_layout;
    std::vector<int> m_events;
};

TEST_F(SelectionSinkHolderTest, AHeldSinkTypesAsAnOwnedOne) {
    struct Case {
        const char* name;
        int prepared;
        std::function<void(CSelection&)> between;
        std::u16string text;
    };
    const Case cases[] = {
        {"in the prepared paragraph, built in place", 1, [](CSelection&) {}, u"ab\ncxyd\nef"},
        {"the caret moved to another paragraph, handed over", 1,
         [this](CSelection& s) { s.SetCaret(Pos(0, 1), false, nullptr); }, u"axyb\ncd\nef"},
        {"in the last paragraph", 2, [](CSelection&) {}, u"ab\ncd\nexyf"},
    };
    for (const Case& c : cases) {
        const CResult owned = TypeThrough(c.prepared, c.between, TypeOwned);
        const CResult held = TypeThrough(c.prepared, c.between, TypeHeld);
        EXPECT_EQ(held.text, c.text) << c.name;
        EXPECT_EQ(owned.text, c.text) << c.name;
        EXPECT_EQ(held.events, owned.events) << c.name;
        EXPECT_TRUE(held.typedShareAtts) << c.name;
        EXPECT_TRUE(owned.typedShareAtts) << c.name;
        EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri)) << c.name;
    }
}

TEST_F(SelectionSinkHolderTest, WithoutAPositionNothingIsHeld) {
    CSelection selection;
    CSelectionSinkHolder sink;
    EXPECT_EQ(selection.NewChangeSink(&sink), nullptr);
    EXPECT_FALSE(sink);
}

} // namespace
} // namespace ModelTest
