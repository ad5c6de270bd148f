// The root: set-up and tear-down in their orders, the list of flowing-text objects with event 6,
// services and locks, factories that hosts override, and roots on several threads.
#include "ModelFixture.h"

#include "attributes/ColorAtt.h"
#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/GlyphAttsRange.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/StyleSheet.h"
#include "base/Callbacks.h"
#include "composition/Compositor.h"
#include "composition/Spell.h"
#include "model/ChangeSession.h"
#include "model/EventRouter.h"
#include "model/GlyphSink.h"
#include "model/ObjectFactory.h"
#include "model/Reports.h"
#include "model/Selection.h"
#include "model/glyphs/GlyphFactory.h"

#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace ModelTest {

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

// Checks a root through its life: which services it asks its factory for, how flowing-text objects
// enter and leave its list, and how two roots work side by side. The recording factory logs a
// request and then lets the base factory do the making, so the roots under test are real. The
// removal listener hangs on the root's event router and logs what it hears while a removal is
// still running. The TEST_F tests start with the fixture's object, m_vantri, in the list, and
// those that take it out append it again at their end.
class CRecordingFactory : public CFactory {
public:
    std::vector<std::string> made;
    int deltas = 0;

    std::unique_ptr<CGlyphFactory> NewGlyphFactory(CRoot* root) override {
        made.push_back("glyph factory");
        return CFactory::NewGlyphFactory(root);
    }
    CSelection* NewRootSelection(CRoot* root) override {
        made.push_back("root selection");
        return CFactory::NewRootSelection(root);
    }
    CStyleSheet* NewStyleSheet() override {
        made.push_back("style sheet");
        return CFactory::NewStyleSheet();
    }
    // Changes what it makes as well as counting it. The weight of 600 later shows that a set made
    // by the base factory got its delta through this override and not by a direct new.
    CGlyphAttsDelta* NewGlyphAttsDelta() override {
        ++deltas;
        CGlyphAttsDelta* delta = CFactory::NewGlyphAttsDelta();
        delta->Add(GlyphInt::Weight, 600);
        return delta;
    }
};

TEST(RootSetUpTest, MakesItsServicesInOrderThroughTheFactory) {
    // Read before the root exists, because constructing the root may itself make the process-wide
    // instance. Whether it is there already depends on the tests that ran earlier in the same
    // process.
    const bool glyphFactoryMade = CGlyphFactory::HasInstance();
    // Declared before the root so that it is destroyed after it: the root keeps this address and
    // hands it out from GetFactory().
    CRecordingFactory factory;
    CRoot root(&factory);
    // The process-wide glyph factory is made by the first root only.
    std::vector<std::string> expected{"root selection", "style sheet"};
    if (!glyphFactoryMade)
        expected.insert(expected.begin(), "glyph factory");
    // Comparing whole vectors checks the order and also that no service was asked for twice.
    EXPECT_EQ(factory.made, expected);
    EXPECT_EQ(root.GetFactory(), &factory);
    EXPECT_EQ(root.GetObjectFactory(), ObjectFactory::GetDefault());
    EXPECT_NE(root.GetSpellChecker(), nullptr);
    EXPECT_NE(root.GetEventRouter(), nullptr);
    ASSERT_NE(root.GetRootSelection(), nullptr);
    EXPECT_TRUE(root.GetRootSelection()->IsRootSelection());
    EXPECT_EQ(root.GetRootSelection()->GetRoot(), &root);
    EXPECT_NE(root.GetStyleSheet()->GetDefaultParaAtts(), nullptr);

    CRoot plain;
    CRoot other;
    EXPECT_EQ(plain.GetFactory(), other.GetFactory());
    EXPECT_EQ(plain.GetFactory(), CFactory::GetDefault());
}

// No root is needed here. Making one set asks for one delta, so the count goes to 1 for the glyph
// set and to 2 for the range, and both carry the 600 added by the override.
TEST(RootSetUpTest, AFactoryThatMakesItsOwnDeltasSeesThemInTheSetsItMakes) {
    CRecordingFactory factory;
    const Kernel::CPtr<CGlyphAtts> atts = factory.NewGlyphAtts();
    EXPECT_EQ(factory.deltas, 1);
    EXPECT_EQ(atts->GetDelta()->Get(GlyphInt::Weight), 600);
    const Kernel::CPtr<CGlyphAttsRange> range = factory.NewGlyphAttsRange();
    EXPECT_EQ(factory.deltas, 2);
    EXPECT_EQ(range->GetDelta()->Get(GlyphInt::Weight), 600);
}

// The holders follow ownership: counted objects go into CPtr, singly owned ones into unique_ptr.
// Locals die in reverse order, so the compositor goes before its layout and the root selection
// before its root.
TEST(RootSetUpTest, TheBaseFactoryMakesTheEngineClasses) {
    CFactory factory;
    const Kernel::CPtr<CVantri> vantri = factory.NewVantri();
    const Kernel::CPtr<CLayout> layout = factory.NewLayout();
    const Kernel::CPtr<CLayout> noteLayout = factory.NewNoteLayout();
    const std::unique_ptr<CParagraph> paragraph(factory.NewParagraph());
    const std::unique_ptr<CSelection> selection(factory.NewSelection(layout.get()));
    const std::unique_ptr<CRoot> root(factory.NewRoot(CUnit(72.0)));
    const std::unique_ptr<CSelection> rootSelection(factory.NewRootSelection(root.get()));
    const std::unique_ptr<CCompositor> compositor(factory.NewCompositor(layout.get()));
    const Kernel::CPtr<CColorAtt> color = factory.NewColorAtt();
    EXPECT_EQ(vantri->GetRuntimeClass(), RuntimeClassOf<CVantri>());
    EXPECT_EQ(layout->GetRuntimeClass(), RuntimeClassOf<CLayout>());
    EXPECT_EQ(noteLayout->GetRuntimeClass(), RuntimeClassOf<CLayout>());
    const CParagraph& made = *paragraph;
    EXPECT_EQ(typeid(made), typeid(CParagraph));
    // A layout without an object gives the selection no position, and so no layout to answer.
    EXPECT_FALSE(selection->GetCaret().HasPosition());
    EXPECT_FALSE(selection->HasLayout());
    EXPECT_EQ(root->GetFactory(), &factory);
    EXPECT_DOUBLE_EQ(root->GetUnit().GetPerInch(), 72.0);
    EXPECT_TRUE(rootSelection->IsRootSelection());
    EXPECT_EQ(compositor->GetLayout(), layout.get());
    EXPECT_EQ(color->GetRGB(), 0xFFFFFFFFu);
}

// Records event 6 with whether the object was still attached, and removes another one from inside.
class CRemovalListener {
public:
    explicit CRemovalListener(CRoot* root) : m_root(root), m_router(root->GetEventRouter()) {
        // The callback stores this listener's address, so the destructor has to unregister it. The
        // counted m_router keeps the router alive for that call even if the root lets go of it
        // first.
        m_router->AddListener(Event::RemoveVantri,
                              new ZKCallbackR1<CRemovalListener, CVantri*>(this, &CRemovalListener::OnRemove));
    }
    ~CRemovalListener() { m_router->RemoveListeners(this); }
    std::vector<std::pair<CVantri*, bool>> removed;
    CVantri* alsoRemove = nullptr;

private:
    void OnRemove(CVantri* vantri) {
        // The flag is true when the object still answers this root, which shows that the event is
        // raised before the object is detached.
        removed.emplace_back(vantri, vantri->GetRoot() == m_root);
        // The slot is emptied before Remove is called, so the event for the second object finds
        // null here and does not start another removal. Asking twice checks that a repeated
        // request for a waiting object is absorbed.
        if (CVantri* other = std::exchange(alsoRemove, nullptr)) {
            m_root->Remove(other);
            m_root->Remove(other);
        }
    }
    CRoot* m_root;
    Kernel::CPtr<CEventRouter> m_router;
};

using RootTest = ModelFixture;

// The list is m_vantri, second, third. Removing m_vantri makes the listener ask for third twice,
// yet the log holds one entry for each of the two, and second moves up to index 0.
TEST_F(RootTest, RemovalsInsideEvent6WaitForTheRunningOne) {
    const Kernel::CPtr<CVantri> second = m_root->GetFactory()->NewVantri();
    const Kernel::CPtr<CVantri> third = m_root->GetFactory()->NewVantri();
    m_root->Append(second.get());
    m_root->Append(third.get());
    CRemovalListener listener(m_root.get());
    listener.alsoRemove = third.get();
    m_root->Remove(m_vantri.get());
    EXPECT_EQ(listener.removed,
              (std::vector<std::pair<CVantri*, bool>>{{m_vantri.get(), true}, {third.get(), true}}));
    ASSERT_EQ(m_root->size(), 1);
    EXPECT_EQ(m_root->GetVantri(0), second.get());
    EXPECT_EQ(second->GetIndex(), 0);
    EXPECT_EQ(m_vantri->GetIndex(), -1);
    EXPECT_EQ(third->GetRoot(), nullptr);
    m_root->Append(m_vantri.get());  // for the fixture's checks
}

TEST_F(RootTest, ObjectsOfAnotherRootAreNeitherTakenNorRemoved) {
    CRoot other;
    const Kernel::CPtr<CVantri> foreign = other.GetFactory()->NewVantri();
    other.Append(foreign.get());
    RecordingAssertHandler reports;
    // Appending an object that belongs to another root is refused with one report: the object
    // keeps its root and this list stays at one.
    m_root->Append(foreign.get());
    EXPECT_EQ(foreign->GetRoot(), &other);
    EXPECT_EQ(m_root->size(), 1);
    EXPECT_EQ(reports.GetCount(), 1u);
    m_root->Remove(foreign.get());
    EXPECT_EQ(other.size(), 1);
    other.Remove(foreign.get());
}

TEST_F(RootTest, TearDownTellsEachObjectAttachedAndLeavesNoListener) {
    const Kernel::CPtr<CVantri> second = m_root->GetFactory()->NewVantri();
    m_root->Append(second.get());
    CRemovalListener listener(m_root.get());
    // The raw pointer stays usable after Reinit() because the listener holds a counted reference
    // to the same router.
    CEventRouter* router = m_root->GetEventRouter();
    // Reinit() empties the list in list order, telling listeners about each object while it is
    // attached, and leaves the root with a style sheet and root selection, ready to take objects
    // again.
    m_root->Reinit();
    EXPECT_EQ(listener.removed,
              (std::vector<std::pair<CVantri*, bool>>{{m_vantri.get(), true}, {second.get(), true}}));
    EXPECT_FALSE(router->IsListening(Event::RemoveVantri, &listener));
    EXPECT_TRUE(m_root->empty());
    EXPECT_NE(m_root->GetStyleSheet(), nullptr);
    EXPECT_NE(m_root->GetRootSelection(), nullptr);
    m_root->Append(m_vantri.get());
}

TEST_F(RootTest, ServicesAndLocks) {
    const Kernel::CPtr<CEventRouter> mine = new CEventRouter();
    m_root->SetEventRouter(mine.get());
    EXPECT_EQ(m_root->GetEventRouter(), mine.get());
    // Null does not leave the root without a router: it gets one that is not the router just
    // replaced. The spell checker below differs, since null there means none.
    m_root->SetEventRouter(nullptr);
    EXPECT_NE(m_root->GetEventRouter(), mine.get());
    EXPECT_NE(m_root->GetEventRouter(), nullptr);

    m_root->SetSpellChecker(nullptr);
    m_vantri->SetText(CString(u"ab"));  // marking spelling without a checker does nothing
    EXPECT_EQ(m_root->GetSpellChecker(), nullptr);

    ZKCriticalSection shared;
    ZKCriticalSection* own = m_root->GetCriticalSection();
    m_root->SetCriticalSection(&shared);
    EXPECT_EQ(m_root->GetCriticalSection(), &shared);
    EXPECT_EQ(m_vantri->GetCriticalSection(), &shared);
    // Null brings back the root's own lock. This must happen before the test ends, because shared
    // is a local whose address the root would otherwise keep.
    m_root->SetCriticalSection(nullptr);
    EXPECT_EQ(m_root->GetCriticalSection(), own);
}

TEST_F(RootTest, EnsureValidDropsWhatOnlyTheRootHolds) {
    Kernel::CPtr<CVantri> loose = m_root->GetFactory()->NewVantri();
    m_root->Append(loose.get());
    EXPECT_EQ(m_root->EnsureValid(), 0);
    // Kept for comparing addresses. After loose is cleared and EnsureValid() has run, it must not
    // be dereferenced.
    CVantri* held = loose.get();
    loose = nullptr;
    EXPECT_EQ(m_root->EnsureValid(), 1);
    EXPECT_EQ(m_root->size(), 1);
    EXPECT_NE(m_root->GetVantri(0), held);
}

TEST_F(RootTest, RemovingASelectionThatIsNotShownIsReported) {
    CSelection selection;
    RecordingAssertHandler reports;
    m_root->AppendSelection(&selection);
    m_root->RemoveSelection(&selection);
    EXPECT_EQ(reports.GetCount(), 0u);
    m_root->RemoveSelection(&selection);
    EXPECT_TRUE(reports.HasReport(c_rootReport));
}

// A plain int is enough: each counter is written by one thread, and the test reads it after
// joining that thread.
struct CEventCounter {
    int count = 0;
    void OnChange(const CChangeVantriEvent*) { ++count; }
};

// Two documents, each with its own lock, edited on two threads at once, each counting the change
// events its listener hears.
TEST(RootThreadsTest, TwoRootsEditAndRaiseEventsAtOnce) {
    auto edit = [](int seed, CEventCounter* counter) {
        CRoot root;
        root.GetEventRouter()->AddListener(
            Event::ChangeVantri, new ZKCallbackR1<CEventCounter, const CChangeVantriEvent*>(counter, &CEventCounter::OnChange));
        const Kernel::CPtr<CVantri> vantri = root.GetFactory()->NewVantri();
        root.Append(vantri.get());
        for (int i = 0; i < 200; ++i) {
            CChangeSession session(&root, Change::Text);
            {
                // The inner scope destroys the sink before the session is completed.
                const std::unique_ptr<CGlyphSink> sink(vantri->NewSink());
                // The seed shifts the alphabet: with seed 1 the letters start at b, and at i = 25
                // the sum 26 wraps round to a.
                sink->Add(char16_t(u'a' + (seed + i) % 26));
                if (i % 50 == 0)
                    sink->Add(u'\n');
            }
            // One completed session gives one change event, so 200 rounds give 200 events, even
            // though rounds 0, 50, 100 and 150 also add a paragraph end.
            session.Complete();
        }
        EXPECT_TRUE(TestSupport::ModelIsWhole(*vantri));
    };
    CEventCounter first, second;
    std::thread a(edit, 1, &first);
    std::thread b(edit, 7, &second);
    a.join();
    b.join();
    EXPECT_EQ(first.count, 200);
    EXPECT_EQ(second.count, 200);
}

} // namespace
} // namespace ModelTest
