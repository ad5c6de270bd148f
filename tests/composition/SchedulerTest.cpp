// The scheduler: the indexes its notifications lower, the order in which it serves layouts and
// spelling (the current layout first, composition before spelling), the fast update's target and
// the root's forwarding.
#include "composition/Scheduler.h"

#include "composition/Compositor.h"
#include "layout/Layout.h"
#include "layout/PlaceHolders.h"
#include "model/Factory.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Selection.h"
#include "model/Vantri.h"
#include "support/CompositorTestAccess.h"
#include "support/TestPlaceHolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CompositionTest {
namespace {

using namespace Vantri;

// What the scheduler asked for, in order: 'c' for a layout update, 's' for a spelling step, each
// with the index of the flowing-text object.
struct CStep {
    char kind;
    int vantri;
    bool operator==(const CStep&) const = default;
};

// Lets a failed comparison of steps print them in short form, such as c3 or s0.
std::ostream& operator<<(std::ostream& os, const CStep& step) { return os << step.kind << step.vantri; }

// Runs the real scheduler's steps and records those that answer true, so the list holds work done
// and not mere attempts. The tests read the serving order from it.
class CRecordingScheduler : public CScheduler {
public:
    using CScheduler::CScheduler;

    bool UpdateLayout(CLayout* layout) override {
        const bool worked = CScheduler::UpdateLayout(layout);
        if (worked)
            steps.push_back({'c', layout->GetVantri()->GetIndex()});
        return worked;
    }
    bool SpellCheckVantri(CVantri* vantri) override {
        const bool worked = CScheduler::SpellCheckVantri(vantri);
        if (worked)
            steps.push_back({'s', vantri->GetIndex()});
        return worked;
    }

    std::vector<CStep> steps;
};

class CRecordingFactory : public CFactory {
public:
    // The root takes its scheduler from its factory, which is how the recording one gets in.
    // Steps() relies on this.
    CScheduler* NewScheduler(CRoot* root) override { return new CRecordingScheduler(root); }
};

// A root of five flowing-text objects of three paragraphs, each with a layout without columns:
// composing them runs through the paragraphs without placing lines.
class SchedulerTest : public testing::Test {
protected:
    // The root holds the address of m_factory, which is declared before it and so outlives it.
    SchedulerTest() : m_root(std::make_unique<CRoot>(&m_factory)) {
        for (int i = 0; i < 5; ++i)
            AddVantri(u"a\nb\nc");
    }
    ~SchedulerTest() override {
        // The selection was built on a layout and paragraphs of the root, so it goes before them.
        m_selection.reset();
        m_root.reset();
    }

    // Appends the object at the end of the root's list, so its index is the count before the call.
    // The raw pointer returned stays good because the root keeps the object after the local
    // reference is gone.
    CVantri* AddVantri(std::u16string_view text) {
        const Kernel::CPtr<CVantri> vantri = m_root->GetFactory()->NewVantri();
        m_root->Append(vantri.get());
        vantri->SetText(CString(std::u16string(text)));
        const Kernel::CPtr<CLayout> layout = m_root->GetFactory()->NewLayout();
        vantri->Append(layout.get());
        return vantri.get();
    }
    CScheduler* Scheduler() const { return m_root->GetScheduler(); }
    // The cast is unchecked and holds because m_factory makes nothing but recording schedulers.
    std::vector<CStep>& Steps() const { return static_cast<CRecordingScheduler*>(Scheduler())->steps; }
    CLayout* Layout(int vantri) const { return m_root->GetVantri(vantri)->GetFirstLayout(); }
    CCompositor* Compositor(int vantri) const { return Layout(vantri)->GetCompositor(); }
    // Selects from the start of paragraph first to the start of paragraph last; equal numbers give
    // an empty selection. The root is handed a plain pointer, and m_selection owns the object.
    void Select(int vantri, int first, int last) {
        CVantri* text = m_root->GetVantri(vantri);
        m_selection = std::make_unique<CSelection>(Layout(vantri), CLogPos(text->GetParagraph(first), 0),
                                                   CLogPos(text->GetParagraph(last), 0));
        m_root->SetCurrentSelection(m_selection.get());
    }
    // Everything composed and checked; the indexes at the end of the list.
    void UpdateAll() {
        // The argument true includes spelling. The steps are cleared afterwards so that a test
        // sees just those it causes itself.
        m_root->FullUpdate(true);
        Steps().clear();
    }

    CRecordingFactory m_factory;
    std::unique_ptr<CRoot> m_root;
    std::unique_ptr<CSelection> m_selection;
};

// Both indexes start at 5, the number of objects, which means nothing is left to do. Layout
// notifications lower the compose index, spelling ones the spell index, and a change of the list
// lowers both.
TEST_F(SchedulerTest, NotificationsOnlyLowerTheIndexes) {
    struct Case {
        const char* name;
        void (*notify)(CScheduler*, CRoot*);
        int compose;
        int spell;
    };
    const Case cases[] = {
        {"uncompose of object 3", [](CScheduler* s, CRoot* r) { s->OnUncompose(r->GetVantri(3)->GetFirstLayout()); }, 3, 5},
        {"invalidate of object 3", [](CScheduler* s, CRoot* r) { s->OnInvalidate(r->GetVantri(3)->GetFirstLayout()); }, 3, 5},
        {"uncompose of object 4 after 3", [](CScheduler* s, CRoot* r) {
             // The first call lowers the index to 3. The second, for object 4, must not raise it,
             // or object 3 would be passed over.
             s->OnUncompose(r->GetVantri(3)->GetFirstLayout());
             s->OnUncompose(r->GetVantri(4)->GetFirstLayout());
         }, 3, 5},
        {"layout without object", [](CScheduler* s, CRoot*) {
             const Kernel::CPtr<CLayout> loose = new CLayout();
             s->OnUncompose(loose.get());
         }, 5, 5},
        {"spelling of object 1", [](CScheduler* s, CRoot* r) { s->SetIsSpellingDirty(r->GetVantri(1)); }, 5, 1},
        {"list changed at 2", [](CScheduler* s, CRoot*) { s->OnVantriListChanged(2); }, 2, 2},
        {"list changed at 9", [](CScheduler* s, CRoot*) { s->OnVantriListChanged(9); }, 5, 5},
    };
    // An index past the end changes nothing either: a list change at 9 leaves both at 5, the
    // smaller value.
    for (const Case& c : cases) {
        UpdateAll();
        ASSERT_EQ(Scheduler()->GetComposeIndex(), 5);
        ASSERT_EQ(Scheduler()->GetSpellIndex(), 5);
        c.notify(Scheduler(), m_root.get());
        EXPECT_EQ(Scheduler()->GetComposeIndex(), c.compose) << c.name;
        EXPECT_EQ(Scheduler()->GetSpellIndex(), c.spell) << c.name;
    }
}

TEST_F(SchedulerTest, TheRootForwardsEditsAndListChanges) {
    UpdateAll();
    // An edit uncomposes; the layout tells the root, the root the scheduler.
    CVantri* third = m_root->GetVantri(3);
    // Despite its name, third is the object at index 3, so both indexes are expected to drop to 3.
    third->GetParagraph(1)->Uncompose(true);
    EXPECT_EQ(Scheduler()->GetComposeIndex(), 3);
    third->SetIsSpellingDirty(third->GetParagraph(0));
    EXPECT_EQ(Scheduler()->GetSpellIndex(), 3);
    UpdateAll();
    // This reference keeps the object alive after the root removes it below.
    const Kernel::CPtr<CVantri> inserted = m_root->GetFactory()->NewVantri();
    m_root->Insert(m_root->begin() + 2, inserted);
    EXPECT_EQ(Scheduler()->GetComposeIndex(), 2);
    EXPECT_EQ(Scheduler()->GetSpellIndex(), 2);
    UpdateAll();
    m_root->Remove(inserted.get());
    EXPECT_EQ(Scheduler()->GetComposeIndex(), 2);
    // Nothing was left to do: the index climbs back without work.
    EXPECT_TRUE(m_root->IsUpdated(true));
    // The removal lowered the index to 2 although the remaining objects are all composed. The
    // update answers false because it found no work, yet it still moves the index back to 5.
    EXPECT_FALSE(m_root->FullUpdate(false));
    EXPECT_EQ(Scheduler()->GetComposeIndex(), 5);
}

TEST_F(SchedulerTest, TheCurrentLayoutIsServedFirstAndCompositionBeforeSpelling) {
    Select(3, 0, 0);
    EXPECT_TRUE(m_root->FullUpdate(true));
    const std::vector<CStep>& steps = Steps();
    ASSERT_FALSE(steps.empty());
    // Object 3 composes to its end before any other is touched.
    std::size_t i = 0;
    // Counts the unbroken run of composing steps for object 3 at the start; i then marks the first
    // step for another object.
    while (i < steps.size() && steps[i] == CStep{'c', 3})
        ++i;
    ASSERT_GT(i, 0u);
    EXPECT_NE(steps[i], (CStep{'c', 3}));
    const auto firstSpell = std::find_if(steps.begin(), steps.end(), [](const CStep& s) { return s.kind == 's'; });
    ASSERT_NE(firstSpell, steps.end());
    // No composing step may follow the first spelling step, so all composition comes before any
    // spelling.
    EXPECT_TRUE(std::none_of(firstSpell, steps.end(), [](const CStep& s) { return s.kind == 'c'; }));
    EXPECT_EQ(*firstSpell, (CStep{'s', 3}));
    // The others in list order.
    std::vector<int> composed;
    // An object may take several steps, so repeats in a row are folded into one. An object
    // returned to later would appear twice, so the expected list also shows that each is finished
    // before the next begins.
    for (auto at = steps.begin() + std::ptrdiff_t(i); at != firstSpell; ++at)
        if (composed.empty() || composed.back() != at->vantri)
            composed.push_back(at->vantri);
    EXPECT_EQ(composed, (std::vector<int>{0, 1, 2, 4}));
    for (int v = 0; v < 5; ++v)
        EXPECT_TRUE(Compositor(v)->IsComposed()) << v;
}

TEST_F(SchedulerTest, PartialUpdateIsOneStepAndSpellsOnlyWhenAskedAndNothingIsLeftToCompose) {
    EXPECT_TRUE(m_root->PartialUpdate(false));
    // Without a selection the first step goes to the first object in the list.
    EXPECT_EQ(Steps(), (std::vector<CStep>{{'c', 0}}));
    while (m_root->PartialUpdate(false)) {
    }
    EXPECT_TRUE(std::all_of(Steps().begin(), Steps().end(), [](const CStep& s) { return s.kind == 'c'; }));
    // Composition is done but spelling is not, so the root is not updated when asked about both.
    // The next partial update that allows spelling therefore starts with object 0.
    EXPECT_FALSE(m_root->IsUpdated(true));
    Steps().clear();
    EXPECT_TRUE(m_root->PartialUpdate(true));
    EXPECT_EQ(Steps(), (std::vector<CStep>{{'s', 0}}));
}

TEST_F(SchedulerTest, FullUpdateOnAnUpdatedRootDoesNothing) {
    UpdateAll();
    EXPECT_TRUE(m_root->IsUpdated(true));
    EXPECT_FALSE(m_root->FullUpdate(true));
    EXPECT_TRUE(Steps().empty());
}

TEST_F(SchedulerTest, IsUpdatedStartsAtTheComposeIndexWhenSpellCheckingIsOff) {
    UpdateAll();
    // Lowers the spell index to 1 while everything stays composed. Once spell checking is off,
    // this open spelling no longer counts, even when the caller asks about spelling.
    m_root->GetVantri(1)->SetIsSpellingDirty(m_root->GetVantri(1)->GetParagraph(0));
    EXPECT_FALSE(m_root->IsUpdated(true));
    m_root->SetIsSpellCheckEnabled(false);
    EXPECT_TRUE(m_root->IsUpdated(true));
    EXPECT_TRUE(m_root->IsUpdated(false));
}

// A layout whose composition never moves on.
class CStuckLayout : public CLayout {
public:
    // Does nothing, so the layout stays uncomposed however often it is called.
    void ComposePortion() override {}
};

TEST_F(SchedulerTest, ALayoutWhoseCompositionCannotGoOnIsNoWork) {
    UpdateAll();
    const Kernel::CPtr<CLayout> stuck = new CStuckLayout();
    // The stuck layout joins object 2 beside its finished one. An update that looped until every
    // layout was composed would never return here; the scheduler has to notice that a step brought
    // no progress.
    m_root->GetVantri(2)->Append(stuck.get());
    ASSERT_FALSE(stuck->IsComposed());
    // The update ends, having done nothing.
    EXPECT_FALSE(m_root->FullUpdate(false));
    EXPECT_FALSE(stuck->IsComposed());
}

TEST_F(SchedulerTest, AnEmptyStoryIsComposedPastItsColumns) {
    const Kernel::CPtr<CVantri> empty = m_root->GetFactory()->NewVantri();
    m_root->Append(empty.get());
    const Kernel::CPtr<CLayout> layout = m_root->GetFactory()->NewLayout();
    empty->Append(layout.get());
    const Kernel::CPtr<CColumn> column = m_root->GetFactory()->NewColumn();
    column->SetFlowBox(CRect(0, 0, 100, 100));
    // Unlike the fixture's layouts this one has a column, while its object was given no text. It
    // still starts uncomposed, and the update has to finish it and report work.
    layout->ClientAppend(column);
    EXPECT_FALSE(layout->IsComposed());
    EXPECT_TRUE(m_root->FullUpdate(false));
    EXPECT_TRUE(layout->IsComposed());
    EXPECT_TRUE(m_root->IsUpdated(false));
}

// Adds a sixth object, at index 5, with 50 short paragraphs and the closing sentinel, long enough
// for the fast update to stop before the end.
class FastUpdateTest : public SchedulerTest {
protected:
    FastUpdateTest() {
        std::u16string text = u"p0";
        for (int i = 1; i < 50; ++i)
            text += u"\np" + std::u16string(1, char16_t(u'0' + i % 10));
        m_long = AddVantri(text);
    }
    // The index of the next paragraph to compose, one past the last composed: 1 means that
    // paragraph 0 is done.
    int ComposedTo() const { return m_long->GetFirstLayout()->GetCompositor()->GetCurrentParagraph(); }

    CVantri* m_long;
};

TEST_F(FastUpdateTest, ComposesTenParagraphsPastTheStartAndNoFurtherThanTheEnd) {
    ASSERT_EQ(m_long->size(), 51);
    struct Case {
        int first;
        int last;
        int composedTo;
    };
    // The sentinel is paragraph 50.
    const Case cases[] = {{5, 40, 16}, {5, 8, 9}, {0, 0, 1}, {45, 50, 50}, {42, 50, 50}, {30, 45, 41}};
    // The expected target is one past the smaller of last and first + 10, and at most 50. For
    // 5..40 that is 15 + 1 = 16, for 5..8 it is 8 + 1 = 9, and for 45..50 the 51 is cut to 50.
    for (const Case& c : cases) {
        // Takes back the previous case's composition, which could otherwise already lie past this
        // case's target.
        m_long->GetFirstLayout()->Uncompose(true);
        Select(5, c.first, c.last);
        EXPECT_TRUE(m_root->FastUpdate()) << c.first << ".." << c.last;
        EXPECT_EQ(ComposedTo(), c.composedTo) << c.first << ".." << c.last;
    }
}

// Objects anchored after the selection that push text at or before it are placed as well.
TEST_F(FastUpdateTest, ComposesFarEnoughToPlaceObjectsThatPushTheSelection) {
    struct Case {
        const char* name;
        int anchor;
        int affected;
        int selected;
        int composedTo;
    };
    // The anchor counts when it lies after the selection and the affected paragraph is not after
    // it. Composition then runs to anchor + 2, at most 50: anchor 30 gives 32, and anchor 49 gives
    // 50. Otherwise it stops at selected + 1, as with selection 2, where paragraph 3 is affected
    // and the target is 3.
    const Case cases[] = {
        {"pushing the selection", 30, 3, 5, 32},
        {"pushing after the selection", 30, 3, 2, 3},
        {"anchored before the selection", 1, 0, 5, 6},
        {"anchored near the end", 49, 3, 5, 50},
    };
    const Kernel::CPtr<TestSupport::CTestPicture> picture = new TestSupport::CTestPicture();
    CLayout* layout = m_long->GetFirstLayout();
    for (const Case& c : cases) {
        layout->Uncompose(true);
        CPlaceHolders* records = layout->GetPlaceHolders();
        records->OnComposed();
        // The record is entered by hand, tying the picture's anchor to the earlier paragraph it
        // affects, because a layout without columns places no lines.
        records->SetAffects(m_long->GetParagraph(c.affected),
                            &*records->Set(picture.get(), picture.get(), m_long->GetParagraph(c.anchor), nullptr, nullptr));
        Select(5, c.selected, c.selected);
        EXPECT_TRUE(m_root->FastUpdate()) << c.name;
        EXPECT_EQ(ComposedTo(), c.composedTo) << c.name;
    }
}

TEST_F(FastUpdateTest, AComposedTargetOnlyDraws) {
    Select(5, 2, 3);
    EXPECT_TRUE(m_root->FastUpdate());
    // The first update stopped at 4, one past the selection's last paragraph. The second finds
    // that target reached and must not compose further.
    const int composed = ComposedTo();
    // Nothing invalid in a layout without columns: nothing drawn.
    EXPECT_FALSE(m_root->FastUpdate());
    EXPECT_EQ(ComposedTo(), composed);
}

TEST_F(FastUpdateTest, WithoutSelectionOrLayoutItAnswersFalse) {
    EXPECT_FALSE(m_root->FastUpdate());
    // A selection built without a layout, unlike the missing one before it.
    CSelection loose;
    m_root->SetCurrentSelection(&loose);
    EXPECT_FALSE(m_root->FastUpdate());
    // The root must drop the pointer before loose goes out of scope, since the root lives on until
    // the fixture is destroyed.
    m_root->SetCurrentSelection(nullptr);
    EXPECT_EQ(ComposedTo(), 0);
}

} // namespace
} // namespace CompositionTest
