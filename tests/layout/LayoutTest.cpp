// The layout without columns: its settings and which of them throw composition away, the compose
// target, owned layouts and their links, copies and completion, and the composition-state queries.
#include "base/Callbacks.h"
#include "composition/Compositor.h"
#include "layout/Layout.h"
#include "layout/Reports.h"
#include "model/EventRouter.h"
#include "model/ModelFixture.h"
#include "model/Selection.h"
#include "support/CompositorTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace LayoutTest {
namespace {

using namespace Vantri;
using ModelTest::ModelFixture;
using Kernel::CPtr;
using Platform::RecordingAssertHandler;

// Checks a layout's setters, links, copies and state queries against the three-paragraph text of
// the model fixture. Attached makes a layout from the root's factory and appends it to a text.
// Uncomposes moves that layout's compositor forward, runs an operation and looks whether the
// compositor fell back to the start. Tables of cases drive these helpers, and loops that attach to
// the shared text remove the layout again before the next pass. Tests of refused calls keep a
// RecordingAssertHandler in scope while the calls run and then count its reports.
class LayoutTest : public ModelFixture {
protected:
    // Three paragraphs let a test stand the compositor at 2, with one still to do, or at 3, past
    // the last one, where IsComposed turns true.
    LayoutTest() { m_vantri->SetText(CString(u"a\nb\nc")); }

    // Without an argument the layout goes to the fixture's own text. The returned pointer is a
    // holder of its own, so tests can still query the layout after it was removed from the text.
    CPtr<CLayout> Attached(CVantri* vantri = nullptr) {
        CPtr<CLayout> layout = m_root->GetFactory()->NewLayout();
        (vantri != nullptr ? vantri : m_vantri.get())->Append(layout.get());
        return layout;
    }

    // Another flowing-text object of the root.
    CPtr<CVantri> Body() {
        CPtr<CVantri> body = m_root->GetFactory()->NewVantri();
        m_root->Append(body.get());
        return body;
    }

    // Whether the operation throws away what the layout had composed.
    static bool Uncomposes(CLayout& layout, const std::function<void(CLayout&)>& operation) {
        // The start must not be 0, or the check below would be true whatever the operation did.
        // The operation may ignore its argument and work on another layout, which is how an
        // owner's effect on its owned layout is measured.
        CCompositorTestAccess::ComposedTo(layout.GetCompositor(), 2);
        operation(layout);
        return layout.GetCompositor()->GetCurrentParagraph() == 0;
    }
};

// Only the presence of a note glyph matters to the layout; the glyph itself is never touched.
CGlyphNote* StandInNoteGlyph() {
    // Static storage gives the same non-null address on each call, so a test can set the note with
    // one call and compare GetGlyphNote with the result of another.
    static int placeholder = 0;
    return reinterpret_cast<CGlyphNote*>(&placeholder);
}

TEST_F(LayoutTest, SettingsThatChangeCompositionUncomposeAndTheOthersOnlyStore) {
    struct Case {
        const char* name;
        std::function<void(CLayout&)> operation;
        bool uncomposes;
    };
    // Cases run on a fresh layout, so "unchanged" means equal to its starting value: IsShowTab
    // off, auto-fit None at 1.0, target Normal at precision 1.0. SetTargetPrecision(0.0) counts as
    // unchanged because 0 resolves to 1.0 for Normal. The scale 2.0 set through SetTextScale is
    // only stored, while 0.5 set through SetTextAutoFit uncomposes. SetUserStateFrom uncomposes
    // even when the layout copies from itself.
    const Case cases[] = {
        {"temporary", [](CLayout& l) { l.SetIsTemporary(true); }, false},
        {"column wrapping", [](CLayout& l) { l.SetColumnWrapping(ColumnWrapping::None); }, false},
        {"artistic height", [](CLayout& l) { l.SetIsArtisticHeight(true); }, false},
        {"artistic", [](CLayout& l) { l.SetIsArtistic(true); }, false},
        {"text scale", [](CLayout& l) { l.SetTextScale(2.0); }, false},
        {"allowed overset", [](CLayout& l) { l.SetAllowedOverset(OversetLevel::Type(2)); }, false},
        {"selection notifications", [](CLayout& l) { l.SetWantDrawSelectionNotifications(false); }, false},
        {"align type", [](CLayout& l) { l.SetArtisticAlignType(Align::Right); }, true},
        {"align type and origins", [](CLayout& l) { l.SetArtisticAlignTypeAndOrigins(Align::Right); }, true},
        {"align overrides", [](CLayout& l) { l.SetArtisticAlignOveridesPara(true); }, true},
        {"a setting changed", [](CLayout& l) { l.Set(LayoutBool::IsShowTab, true); }, true},
        {"a setting unchanged", [](CLayout& l) { l.Set(LayoutBool::IsShowTab, false); }, false},
        {"hidden text", [](CLayout& l) { l.SetIsShowHiddenText(true); }, true},
        {"show special", [](CLayout& l) { l.SetShowSpecialAll(false); }, true},
        {"user state", [](CLayout& l) { l.SetUserStateFrom(l); }, true},
        {"auto-fit unchanged", [](CLayout& l) { l.SetTextAutoFit(TextAutoFit::None, 1.0); }, false},
        {"auto-fit type", [](CLayout& l) { l.SetTextAutoFit(TextAutoFit::BestFit, 1.0); }, true},
        {"auto-fit scale", [](CLayout& l) { l.SetTextAutoFit(TextAutoFit::None, 0.5); }, true},
        {"compose target unchanged", [](CLayout& l) { l.SetComposeTarget(ComposeTarget::Normal, 1.0); }, false},
        {"compose target", [](CLayout& l) { l.SetComposeTarget(ComposeTarget::Web, 0.0); }, true},
        {"precision unchanged", [](CLayout& l) { l.SetTargetPrecision(0.0); }, false},
        {"precision", [](CLayout& l) { l.SetTargetPrecision(2.0); }, true},
    };
    for (const Case& c : cases) {
        const CPtr<CLayout> layout = Attached();
        EXPECT_EQ(Uncomposes(*layout, c.operation), c.uncomposes) << c.name;
        // Without this the fixture's text would collect one more attached layout per case.
        m_vantri->Remove(layout.get());
    }
}

TEST_F(LayoutTest, AutoFitStoresTypeAndScaleAndAUselessScaleIsOne) {
    const CPtr<CLayout> layout = Attached();
    layout->SetTextAutoFit(TextAutoFit::ShrinkOnOverflow, 0.75);
    EXPECT_EQ(layout->GetTextAutoFit(), TextAutoFit::ShrinkOnOverflow);
    EXPECT_EQ(layout->GetTextScale(), 0.75);
    // Zero, negative, not-a-number and infinite scales become 1.0 through both setters; a usable
    // one such as 0.75 is kept as given.
    for (const double scale : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        layout->SetTextAutoFit(TextAutoFit::BestFit, scale);
        EXPECT_EQ(layout->GetTextScale(), 1.0) << scale;
        // The scale is already 1.0 here, so a good value goes in first. Otherwise the next check
        // would also pass if SetTextScale simply ignored a bad scale.
        layout->SetTextScale(0.75);
        layout->SetTextScale(scale);
        EXPECT_EQ(layout->GetTextScale(), 1.0) << scale;
    }
}

TEST_F(LayoutTest, WrappingAndArtisticHeightDecideTheDerivedQueries) {
    struct Case {
        ColumnWrapping::Type wrapping;
        bool artisticHeight;
        // These are the expected answers of IsArtistic, IsWrapping and CanTextAutoFit; the
        // underscore only keeps the second apart from the input field wrapping.
        bool artistic, wrapping_, canAutoFit;
    };
    // The rows follow three rules. A layout is artistic if its wrapping is Artistic or its height
    // is artistic. It wraps only with Wrap. It can auto-fit unless the height is artistic and the
    // wrapping is something other than Wrap, so None with an artistic height cannot, while Wrap
    // with one can.
    const Case cases[] = {
        {ColumnWrapping::Wrap, false, false, true, true},     {ColumnWrapping::Wrap, true, true, true, true},
        {ColumnWrapping::Artistic, false, true, false, true}, {ColumnWrapping::Artistic, true, true, false, false},
        {ColumnWrapping::None, false, false, false, true},    {ColumnWrapping::None, true, true, false, false},
    };
    // One unattached layout serves the whole table, since these queries need neither a text nor a
    // root, and both inputs are set anew for each row.
    const CPtr<CLayout> layout = m_root->GetFactory()->NewLayout();
    for (const Case& c : cases) {
        layout->SetColumnWrapping(c.wrapping);
        layout->SetIsArtisticHeight(c.artisticHeight);
        EXPECT_EQ(layout->IsArtistic(), c.artistic) << c.wrapping << c.artisticHeight;
        EXPECT_EQ(layout->IsWrapping(), c.wrapping_) << c.wrapping << c.artisticHeight;
        EXPECT_EQ(layout->CanTextAutoFit(), c.canAutoFit) << c.wrapping << c.artisticHeight;
    }
    // SetIsArtistic writes both inputs at once. The loop ended with None, yet switching artistic
    // off gives Wrap: the earlier wrapping is not restored.
    layout->SetIsArtistic(true);
    EXPECT_EQ(layout->GetColumnWrapping(), ColumnWrapping::Artistic);
    EXPECT_TRUE(layout->IsArtisticHeight());
    layout->SetIsArtistic(false);
    EXPECT_EQ(layout->GetColumnWrapping(), ColumnWrapping::Wrap);
    EXPECT_FALSE(layout->IsArtisticHeight());
}

TEST_F(LayoutTest, ComposeTargetPrecisionTable) {
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double unitsPerInch;
        bool attached;
        ComposeTarget::Type target;
        double precision;
        double stored;
    };
    // Only Web with a precision of exactly 0 takes its value from the root's unit: 1440 units per
    // inch give 15 and 2880 give 30, 1/96 of an inch in both. Without a root there is no unit to
    // ask, so 1.0 is stored. A positive finite value such as 2.5 is kept, and a negative,
    // not-a-number or infinite one becomes 1.0, even for Web.
    const Case cases[] = {
        {"Web at 1 unit per twip", 1440.0, true, ComposeTarget::Web, 0.0, 15.0},
        {"Web at 2 units per twip", 2880.0, true, ComposeTarget::Web, 0.0, 30.0},
        {"Web without a root", 1440.0, false, ComposeTarget::Web, 0.0, 1.0},
        {"Normal", 1440.0, true, ComposeTarget::Normal, 0.0, 1.0},
        {"given", 1440.0, true, ComposeTarget::Web, 2.5, 2.5},
        {"negative", 1440.0, true, ComposeTarget::Web, -2.0, 1.0},
        {"not a number", 1440.0, true, ComposeTarget::Web, nan, 1.0},
        {"infinite", 1440.0, true, ComposeTarget::Normal, infinity, 1.0},
    };
    for (const Case& c : cases) {
        // The unit comes before the target, because Web with precision 0 is worked out from the
        // root's unit.
        m_root->SetUnit(CUnit(c.unitsPerInch));
        const CPtr<CLayout> layout = c.attached ? Attached() : CPtr<CLayout>(m_root->GetFactory()->NewLayout());
        layout->SetComposeTarget(c.target, c.precision);
        EXPECT_EQ(layout->GetComposeTarget(), c.target) << c.name;
        EXPECT_EQ(layout->GetTargetPrecision(), c.stored) << c.name;
        if (c.attached) {
            // Passing the same arguments again must count as no change, though what is stored may
            // differ from what is passed: 0 against 15, or -2 against 1. The comparison therefore
            // has to be made with the resolved value; a raw not-a-number would never equal
            // anything.
            EXPECT_FALSE(Uncomposes(*layout, [&](CLayout& l) { l.SetComposeTarget(c.target, c.precision); }))
                << c.name << ": the same values again";
            m_vantri->Remove(layout.get());
        }
    }
}

TEST_F(LayoutTest, SettingsOutsideTheSixteenAreReportedAndIgnored) {
    const CPtr<CLayout> layout = Attached();
    RecordingAssertHandler reports;
    // Valid settings run from 0 to 15, so these are one below the range, one past it and one far
    // beyond.
    for (const int type : {-1, 16, 200}) {
        EXPECT_FALSE(Uncomposes(*layout, [&](CLayout& l) { l.Set(LayoutBool::Type(type), true); })) << type;
        EXPECT_FALSE(layout->Get(LayoutBool::Type(type))) << type;
    }
    // Three types go through one Set and one Get apiece, six calls in all, yet three reports are
    // expected: a Set and Get pair must not report twice.
    EXPECT_EQ(reports.GetCount(), 3u);
    EXPECT_TRUE(reports.HasReport(c_layoutReport));
    // Comparing the whole set with a default one shows that an index outside the range did not
    // spill into a valid setting.
    EXPECT_EQ(layout->GetLayoutAtts(), CLayoutAtts());
}

TEST_F(LayoutTest, ShowSpecialAllTouchesOnlyItsFourSettings) {
    const CPtr<CLayout> layout = Attached();
    const LayoutBool::Type others[] = {LayoutBool::IsShowEop,   LayoutBool::IsShowEos,   LayoutBool::IsShowTab,
                                       LayoutBool::IsShowSpace, LayoutBool::IsShowBreak, LayoutBool::IsPositionNotes};
    const LayoutBool::Type special[] = {LayoutBool::IsShowField, LayoutBool::IsShowIndex,
                                        LayoutBool::IsShowOptionalHyphens, LayoutBool::IsShowHiddenText};
    // Two of the other settings are switched on first. Showing must then not turn on the four that
    // are off, and hiding must not turn off these two, so a stray write shows in either direction.
    layout->Set(LayoutBool::IsShowTab, true);
    layout->Set(LayoutBool::IsPositionNotes, true);
    for (const bool show : {true, false}) {
        layout->SetShowSpecialAll(show);
        for (const LayoutBool::Type type : special)
            EXPECT_EQ(layout->Get(type), show) << type;
        for (const LayoutBool::Type type : others)
            EXPECT_EQ(layout->Get(type), type == LayoutBool::IsShowTab || type == LayoutBool::IsPositionNotes) << type;
    }
}

// ---- owned layouts ----------------------------------------------------------------------------------

TEST_F(LayoutTest, AnOwnedLayoutTakesAndFollowsItsOwnersTargetAndSettings) {
    const CPtr<CLayout> owner = Attached();
    // The owner gets its settings before it takes the owned layout, so the first group of checks
    // shows what AppendOwnedLayout hands over. The changes made after it show what is passed on
    // later.
    owner->SetComposeTarget(ComposeTarget::Web, 0.0);
    owner->Set(LayoutBool::IsShowEop, true);
    const CPtr<CVantri> body = Body();
    const CPtr<CLayout> owned = Attached(body.get());
    owner->AppendOwnedLayout(owned.get());
    ASSERT_EQ(owner->owned_size(), 1);
    EXPECT_EQ(owner->owned_begin()->get(), owned.get());
    EXPECT_EQ(owned->GetOwningLayout(), owner.get());
    EXPECT_EQ(owned->GetComposeTarget(), ComposeTarget::Web);
    // The owned layout carries the owner's resolved precision, 15, not the 0 that was passed in.
    EXPECT_EQ(owned->GetTargetPrecision(), 15.0);
    EXPECT_TRUE(owned->Get(LayoutBool::IsShowEop));

    owner->Set(LayoutBool::IsShowTab, true);
    owner->SetShowSpecialAll(true);
    owner->SetComposeTarget(ComposeTarget::Normal, 0.0);
    EXPECT_TRUE(owned->Get(LayoutBool::IsShowTab));
    EXPECT_TRUE(owned->Get(LayoutBool::IsShowHiddenText));
    EXPECT_EQ(owned->GetComposeTarget(), ComposeTarget::Normal);
    EXPECT_EQ(owned->GetTargetPrecision(), 1.0);

    // A setting the owner already has does not reach the owned layout.
    owned->Set(LayoutBool::IsShowSpace, true);
    // The owned layout now differs from its owner, on against off. Setting the owner to off again
    // is no change for the owner, so it stops there; if it were passed on, the owned layout would
    // lose both its setting and its composition.
    EXPECT_FALSE(Uncomposes(*owned, [&](CLayout&) { owner->Set(LayoutBool::IsShowSpace, false); }));
    EXPECT_TRUE(owned->Get(LayoutBool::IsShowSpace));
}

TEST_F(LayoutTest, OwningRefusesItselfAnOwnedLayoutAndACycle) {
    const CPtr<CLayout> top = Attached();
    const CPtr<CLayout> middle = Attached(Body().get());
    const CPtr<CLayout> bottom = m_root->GetFactory()->NewLayout();
    // This builds the chain top, middle, bottom. GetFinalOwningLayout climbs it to the layout that
    // has no owner, which for top is top itself.
    top->AppendOwnedLayout(middle.get());
    middle->AppendOwnedLayout(bottom.get());
    EXPECT_EQ(bottom->GetFinalOwningLayout(), top.get());
    EXPECT_EQ(top->GetFinalOwningLayout(), top.get());

    const CPtr<CLayout> other = m_root->GetFactory()->NewLayout();
    struct Case {
        const char* name;
        CLayout* owner;
        CLayout* owned;
    };
    // Each call must report once and leave the links as they were. In the last case top has no
    // owner, so the test for an already owned layout lets it pass; only a climb from bottom
    // through middle to top finds the cycle.
    const Case cases[] = {
        {"none", other.get(), nullptr},
        {"itself", other.get(), other.get()},
        {"owned by another", other.get(), bottom.get()},
        {"owned by this one already", top.get(), middle.get()},
        {"its own owner", bottom.get(), middle.get()},
        {"the top of its chain", bottom.get(), top.get()},
    };
    for (const Case& c : cases) {
        // A new handler for each case starts the count at 0, so a case that reports twice cannot
        // hide one that stays silent.
        RecordingAssertHandler reports;
        c.owner->AppendOwnedLayout(c.owned);
        EXPECT_EQ(reports.GetCount(), 1u) << c.name;
    }
    EXPECT_EQ(top->owned_size(), 1);
    EXPECT_EQ(middle->owned_size(), 1);
    EXPECT_TRUE(bottom->owned_empty());
    EXPECT_TRUE(other->owned_empty());
    EXPECT_EQ(top->GetOwningLayout(), nullptr);
    EXPECT_EQ(bottom->GetOwningLayout(), middle.get());
}

TEST_F(LayoutTest, AnOwnerThatGoesClearsTheLinksBackToIt) {
    CPtr<CLayout> owner = m_root->GetFactory()->NewLayout();
    const CPtr<CLayout> owned = m_root->GetFactory()->NewLayout();
    owner->AppendOwnedLayout(owned.get());
    // This drops the only holder. The owner can go only because the owned layout's link back to it
    // does not keep it alive, and for the same reason that link has to be cleared as the owner is
    // destroyed.
    owner = nullptr;
    EXPECT_EQ(owned->GetOwningLayout(), nullptr);
    EXPECT_EQ(owned->GetFinalOwningLayout(), owned.get());
}

TEST_F(LayoutTest, ADetachedLayoutLetsGoOfItsOwnedLayouts) {
    const CPtr<CLayout> owner = Attached();
    const CPtr<CVantri> body = Body();
    const CPtr<CLayout> owned = Attached(body.get());
    const CPtr<CLayout> unattached = m_root->GetFactory()->NewLayout();
    owner->AppendOwnedLayout(owned.get());
    owner->AppendOwnedLayout(unattached.get());
    // Detaching the owner ends both kinds of link: the attached layout is also taken off its own
    // text, and the one that never had a text is released as well.
    m_vantri->Remove(owner.get());
    EXPECT_TRUE(owner->owned_empty());
    EXPECT_TRUE(body->layout_empty());
    EXPECT_EQ(owned->GetVantri(), nullptr);
    EXPECT_EQ(owned->GetOwningLayout(), nullptr);
    EXPECT_EQ(unattached->GetOwningLayout(), nullptr);
}

TEST_F(LayoutTest, OnlyANoteBodysLayoutLeavesItsOwningLayoutWhenDetached) {
    for (const bool note : {true, false}) {
        const CPtr<CLayout> owner = Attached();
        const CPtr<CVantri> body = Body();
        if (note)
            body->SetIsNote(StandInNoteGlyph());
        const CPtr<CLayout> owned = Attached(body.get());
        EXPECT_EQ(owned->IsNote(), note);
        EXPECT_EQ(owned->CanOverset(), !note);
        EXPECT_EQ(owned->GetGlyphNote(), note ? StandInNoteGlyph() : nullptr);
        owner->AppendOwnedLayout(owned.get());
        // Here the owned layout is detached, not the owner. For a note body the link is cut on
        // both sides; for an ordinary body the layout loses its text but stays with its owner,
        // ready to be attached again.
        owned->RemoveFromVantri();
        EXPECT_EQ(owned->GetVantri(), nullptr) << note;
        EXPECT_EQ(owner->owned_empty(), note) << note;
        EXPECT_EQ(owned->GetOwningLayout(), note ? nullptr : owner.get()) << note;
        body->SetIsNote(nullptr);
        m_vantri->Remove(owner.get());
    }
}

TEST_F(LayoutTest, ALayoutThatLosesItsLastHolderWhileDetachingLivesToTheEnd) {
    const CPtr<CLayout> owner = Attached();
    const CPtr<CVantri> body = Body();
    body->SetIsNote(StandInNoteGlyph());
    // Held by its owning layout alone; told of its owner directly, as a host might.
    CLayout* owned = m_root->GetFactory()->NewLayout();
    owner->AppendOwnedLayout(owned);
    // Calling OwnerSetVantri directly skips Append, so the body does not list the layout and the
    // owning layout remains its only holder.
    owned->OwnerSetVantri(body.get());
    // Leaving the note body makes the owner let go of the layout while the layout's own method is
    // still running, so the method must keep its object alive until it returns. The raw pointer is
    // not used after this line; only the owner is asked.
    owned->OwnerSetVantri(nullptr);
    EXPECT_TRUE(owner->owned_empty());
    body->SetIsNote(nullptr);

    // One that nobody holds yet is not destroyed by being detached.
    CLayout* fresh = m_root->GetFactory()->NewLayout();
    // A layout that holds itself during the call goes from 0 references to 1 and back to 0, and
    // that return to 0 must not destroy it.
    fresh->OwnerSetVantri(nullptr);
    EXPECT_EQ(fresh->GetRefCount(), 0);
    // The first real holder, so that the layout is freed when the test ends.
    const CPtr<CLayout> adopt(fresh);
}

// ---- copies and completion --------------------------------------------------------------------------

TEST_F(LayoutTest, ACloneCopiesTheSettingsAndTheCompositorButNoLinks) {
    const CPtr<CLayout> layout = Attached();
    layout->SetIsTemporary(true);
    layout->SetColumnWrapping(ColumnWrapping::None);
    layout->SetIsArtisticHeight(true);
    layout->SetArtisticAlignType(Align::Center);
    layout->SetArtisticAlignOveridesPara(true);
    layout->SetWantDrawSelectionNotifications(false);
    // A setting picked by its number, within the valid 0 to 15, to show that the clone takes the
    // set as a whole.
    layout->Set(LayoutBool::Type(13), true);
    layout->SetAllowedOverset(OversetLevel::Type(3));
    layout->SetComposeTarget(ComposeTarget::Web, 4.0);
    layout->SetTextAutoFit(TextAutoFit::BestFit, 0.5);
    // The owned layout is there so that an empty list on the clone proves the links were left
    // behind.
    layout->AppendOwnedLayout(m_root->GetFactory()->NewLayout());

    // The layout has no columns, so both ways of cloning must give the same result.
    for (const bool withColumns : {true, false}) {
        const CPtr<CLayout> clone = layout->Clone(withColumns);
        EXPECT_TRUE(clone->IsTemporary());
        EXPECT_EQ(clone->GetColumnWrapping(), ColumnWrapping::None);
        EXPECT_TRUE(clone->IsArtisticHeight());
        EXPECT_EQ(clone->GetArtisticAlignType(), Align::Center);
        EXPECT_TRUE(clone->IsArtisticAlignOveridesPara());
        EXPECT_FALSE(clone->GetWantDrawSelectionNotifications());
        EXPECT_EQ(clone->GetLayoutAtts(), layout->GetLayoutAtts());
        EXPECT_EQ(clone->GetAllowedOverset(), 3);
        EXPECT_EQ(clone->GetComposeTarget(), ComposeTarget::Web);
        EXPECT_EQ(clone->GetTargetPrecision(), 4.0);
        EXPECT_EQ(clone->GetTextAutoFit(), TextAutoFit::BestFit);
        EXPECT_EQ(clone->GetTextScale(), 0.5);
        ASSERT_TRUE(clone->HasCompositor());
        // The clone needs a compositor of its own that points back to it; with a shared one,
        // composing either layout would move the other.
        EXPECT_NE(clone->GetCompositor(), layout->GetCompositor());
        EXPECT_EQ(clone->GetCompositor()->GetLayout(), clone.get());
        EXPECT_EQ(clone->GetVantri(), nullptr);
        EXPECT_TRUE(clone->owned_empty());
    }
}

TEST_F(LayoutTest, CompletingUncomposesAndReplacesTheCompositor) {
    const CPtr<CLayout> layout = Attached();
    std::vector<int> events;
    struct CListener {
        std::vector<int>& events;
        void OnUncompose(const CUncomposeEvent* event) { events.push_back(event->paragraph->GetIndex()); }
    } listener{events};
    m_root->GetEventRouter()->AddListener(
        Event::Uncompose, new ZKCallbackR1<CListener, const CUncomposeEvent*>(&listener, &CListener::OnUncompose));
    // There must be some composition to throw away, or CompleteLoad would have no reason to send
    // the event.
    CCompositorTestAccess::ComposedTo(layout->GetCompositor(), 2);
    const CCompositor* old = layout->GetCompositor();
    layout->CompleteLoad();
    // Exactly one event, for paragraph 0: composition is thrown away from the very start, and
    // putting in the new compositor does not send a second one.
    EXPECT_EQ(events, std::vector<int>{0});
    ASSERT_TRUE(layout->HasCompositor());
    // The old pointer serves only as an address to compare, since its compositor may be gone by
    // now.
    EXPECT_NE(layout->GetCompositor(), old);
    EXPECT_EQ(layout->GetCompositor()->GetLayout(), layout.get());
    // The listener and the vector it fills are locals of this test, so the router must forget them
    // before they go out of scope.
    m_root->GetEventRouter()->RemoveListeners(&listener);

    // Without a root there is no factory to complete from.
    const CPtr<CLayout> detached = m_root->GetFactory()->NewLayout();
    RecordingAssertHandler reports;
    detached->CompleteLoad();
    EXPECT_EQ(reports.GetCount(), 1u);
    EXPECT_FALSE(detached->HasCompositor());
}

// ---- composition state without columns --------------------------------------------------------------

TEST_F(LayoutTest, WithoutColumnsTheClientIsComposedAndNothingIsDrawn) {
    // With no text behind it the layout answers with false, 0 or null instead of failing.
    // CanOverset is still true, because only a note body's layout refuses it.
    const CPtr<CLayout> detached = m_root->GetFactory()->NewLayout();
    EXPECT_FALSE(detached->IsFullyLoaded());
    EXPECT_FALSE(detached->IsComposed());
    EXPECT_FALSE(detached->IsOverset());
    EXPECT_EQ(detached->GetRemainingGlyphCount(), 0);
    EXPECT_EQ(detached->GetRoot(), nullptr);
    EXPECT_EQ(detached->GetCriticalSection(), nullptr);
    EXPECT_EQ(detached->GetStyleSheet(), nullptr);
    EXPECT_TRUE(detached->CanOverset());

    const CPtr<CLayout> layout = Attached();
    EXPECT_TRUE(layout->IsFullyLoaded());
    EXPECT_EQ(layout->GetCriticalSection(), m_root->GetCriticalSection());
    EXPECT_EQ(layout->GetFactory(), m_root->GetFactory());
    EXPECT_EQ(layout->GetStyleSheet(), m_root->GetStyleSheet());
    // Nothing has been composed at this point, and yet these queries report no outstanding work,
    // because there is no column to fill or redraw.
    EXPECT_TRUE(layout->IsComposedClient());
    EXPECT_TRUE(layout->IsUpdated());
    EXPECT_FALSE(layout->HasInvalidArea());
    EXPECT_FALSE(layout->IsOverflowed());
    for (const auto mode : {DrawInvalidAreaMode::ComposedVisible, DrawInvalidAreaMode::ComposedLines,
                            DrawInvalidAreaMode::Always})
        EXPECT_FALSE(layout->DrawInvalidArea(mode));
    // "a", "b" and "c" with their paragraph ends.
    EXPECT_EQ(layout->GetRemainingGlyphCount(), 6);

    CCompositorTestAccess::ComposedTo(layout->GetCompositor(), 3);
    EXPECT_TRUE(layout->IsComposed());
    // Uncomposition starts the repeat counter from the allowed overset.
    layout->SetAllowedOverset(OversetLevel::Type(2));
    layout->Uncompose(true);
    EXPECT_FALSE(layout->IsComposed());
    EXPECT_TRUE(layout->IsOverset());
    layout->SetAllowedOverset(OversetLevel::Type(0));
    CCompositorTestAccess::ComposedTo(layout->GetCompositor(), 3);
    layout->Uncompose(false);
    EXPECT_FALSE(layout->IsOverset());
}

// ---- the layout's own selection ---------------------------------------------------------------------

TEST_F(LayoutTest, TheOwnSelectionIsMadeOnFirstUseAndFollowsTheOwner) {
    const CPtr<CLayout> detached = m_root->GetFactory()->NewLayout();
    EXPECT_EQ(detached->GetSelection(), nullptr);

    const CPtr<CLayout> layout = Attached();
    // This has to come before GetSelection, which creates the selection; GetSelectionIfAny only
    // tells whether there is one.
    EXPECT_EQ(layout->GetSelectionIfAny(), nullptr);
    CSelection* selection = layout->GetSelection();
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(layout->GetSelection(), selection);
    EXPECT_EQ(selection->GetLayout(), layout.get());
    EXPECT_EQ(selection->GetCaret(), Pos(0, 0));

    // A clone's selection is bound to the clone.
    const CPtr<CLayout> clone = layout->Clone(false);
    // Asked through GetSelectionIfAny, so the clone must have received its selection while being
    // copied, not because of the question.
    ASSERT_NE(clone->GetSelectionIfAny(), nullptr);
    EXPECT_NE(clone->GetSelectionIfAny(), selection);

    // Detached, the selection loses its position.
    m_vantri->Remove(layout.get());
    // The local pointer still holds the layout, so its selection outlives the removal and can be
    // asked; it has merely lost its place in the text.
    EXPECT_FALSE(selection->HasPosition());
}

} // namespace
} // namespace LayoutTest
