// The event router's ids and the change sessions that announce edits.
#include "ModelFixture.h"

#include "attributes/Delta.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "base/Callbacks.h"
#include "model/ChangeSession.h"
#include "model/EventRouter.h"
#include "model/Reports.h"
#include "model/Selection.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace Vantri {
using Platform::ZKCallback;
} // namespace Vantri

namespace ModelTest {

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

// Records every event by id; for change events the type, the selection and a resolved value the
// listener reads at that moment.
class CListener {
public:
    // The loop registers one callback for each id from Uncompose to RemoveVantri, and the typed
    // callback for ChangeVantri comes on top. A change event therefore reaches this listener
    // twice: once as a bare id and once through OnChange.
    explicit CListener(CEventRouter* router) : m_router(router) {
        for (int id = Event::Uncompose; id <= Event::RemoveVantri; ++id)
            router->AddListener(id, new Any(this, id));
        router->AddListener(Event::ChangeVantri,
                            new ZKCallbackR1<CListener, const CChangeVantriEvent*>(this, &CListener::OnChange));
    }
    // The callbacks hold a plain pointer to this object, so they must leave the router before it
    // dies, or the next event would call into a destroyed listener.
    ~CListener() { m_router->RemoveListeners(this); }

    std::vector<int> ids;
    std::vector<Change::Type> changes;
    std::vector<const CSelection*> selections;
    std::vector<int> weightsSeen;
    // Null means that no weight is read. The pointer isn't owned, so the watched set must outlive
    // the events.
    const CGlyphAtts* watched = nullptr;
    bool throwOnChange = false;

private:
    CEventRouter* m_router;

    // Each instance carries its own id, because Invoke ignores its argument and so can't learn
    // from it which event was raised.
    class Any : public ZKCallback {
    public:
        Any(CListener* owner, int id) : ZKCallback(owner), m_owner(owner), m_id(id) {}
        void Invoke(const ZKArgWrapper&) override { m_owner->ids.push_back(m_id); }

    private:
        CListener* m_owner;
        int m_id;
    };

    // Everything is recorded before the optional throw, so a throwing listener still leaves its
    // entry. Reading the weight during the call, not after the session, shows whether the sets had
    // been refreshed by the time listeners were told.
    void OnChange(const CChangeVantriEvent* event) {
        changes.push_back(event->type);
        selections.push_back(event->selection);
        if (watched != nullptr)
            weightsSeen.push_back(watched->Get(GlyphInt::Weight));
        if (throwOnChange)
            throw std::runtime_error("listener");
    }
};

// A selection that stands in the object's first paragraph and records what a session asks of it.
class CRecordingSelection : public CSelection {
public:
    // The root may be null, which gives a selection that belongs to no object. The log is borrowed
    // and can be shared by several selections.
    explicit CRecordingSelection(CRoot* root, std::vector<std::string>* log) : m_root(root), m_log(log) {}
    CRoot* GetRoot() const override { return m_root; }
    void BeforeChange() override { m_log->push_back("before"); }
    void OnDelete() override { m_log->push_back("delete"); }

private:
    CRoot* m_root;
    std::vector<std::string>* m_log;
};

using EventRouterTest = ModelFixture;

TEST_F(EventRouterTest, EachOperationRaisesItsId) {
    CEventRouter* router = m_root->GetEventRouter();
    CListener listener(router);
    // The events carry nulls and zeros because the listener looks only at the id and, for a
    // change, at the type and selection.
    const CUncomposeEvent uncompose{nullptr, nullptr};
    const CComposedEvent composed{nullptr, 0, 0};
    const CDrawEvent draw{nullptr, CRect(), false};
    const CShowCaretEvent caret{nullptr, 0, true};
    const CChangeVantriEvent change(Change::Text, nullptr);
    router->OnUncompose(&uncompose);
    router->OnComposed(&composed);
    router->Draw(&draw);
    router->ShowCaret(&caret);
    router->OnChangeCaret(nullptr);
    router->OnChangeVantri(&change);
    router->OnRemoveVantri(m_vantri.get());
    router->OnArtisticFlowBoxChanged(nullptr);
    // Eight calls leave seven ids. The listener is registered only up to RemoveVantri, so the last
    // call adds nothing to the list.
    EXPECT_EQ(listener.ids, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

class ChangeSessionTest : public ModelFixture {
protected:
    // The listener is already registered when SetText runs, yet the tests compare whole lists of
    // changes, so they rely on SetText announcing none. The watched set is taken after SetText
    // because it belongs to a state of the paragraph that the text creates.
    ChangeSessionTest() : m_listener(m_root->GetEventRouter()) {
        m_vantri->SetText(CString(u"text"));
        m_listener.watched = Paragraph(0)->GetState(0).GetAtts();
    }
    // Changes the default paragraph style so that only a refresh shows it in the text's sets.
    void ChangeStyleQuietly() {
        // The delta goes straight into the style with no session around it, so no listener hears
        // of it. The text's own set still says 400 until a refresh brings in the 700.
        CStyleSheet* sheet = m_root->GetStyleSheet();
        sheet->GetDefaultParaStyle()->Add(Delta(GlyphInt::Weight, 700).get());
    }

    CListener m_listener;
    std::vector<std::string> m_log;
};

// The session is opened as Text but never completed, so its destructor sends the change and falls
// back to General. It was opened on the root, hence the root selection in the event. Weight 700
// shows that the refresh ran before the listeners were called.
TEST_F(ChangeSessionTest, AnUncompletedSessionRefreshesAndSendsOneGeneralChange) {
    ChangeStyleQuietly();
    { CChangeSession session(m_root.get(), Change::Text); }
    EXPECT_EQ(m_listener.changes, std::vector<Change::Type>{Change::General});
    EXPECT_EQ(m_listener.selections, std::vector<const CSelection*>{m_root->GetRootSelection()});
    EXPECT_EQ(m_listener.weightsSeen, std::vector<int>{700});
}

TEST_F(ChangeSessionTest, OnlyGeneralAndStyleChangesRefresh) {
    ChangeStyleQuietly();
    // The style is changed once before the loop, so the first four types must all still read 400.
    // Styles has to come last: its refresh makes the 700 visible for good, and a type after it
    // would read 700 without having refreshed.
    for (Change::Type type : {Change::Text, Change::Delete, Change::Format, Change::Layout, Change::Styles}) {
        CChangeSession session(m_root.get(), type);
        session.Complete();
    }
    EXPECT_EQ(m_listener.changes, (std::vector<Change::Type>{Change::Text, Change::Delete, Change::Format,
                                                            Change::Layout, Change::Styles}));
    EXPECT_EQ(m_listener.weightsSeen, (std::vector<int>{400, 400, 400, 400, 700}));
}

TEST_F(ChangeSessionTest, CompletingTellsOnceAndADeletionTidiesTheSelectionAfterTheListeners) {
    // Both selections write to one log, so it shows how often each step ran and in what order, not
    // which selection was asked.
    CRecordingSelection own(m_root.get(), &m_log), other(m_root.get(), &m_log);
    {
        CChangeSession session(&own, Change::Delete);
        // The selection passed to Complete replaces the session's own in the event. The second
        // Complete and the destructor then send nothing more.
        session.Complete(&other);
        session.Complete();
    }
    EXPECT_EQ(m_log, (std::vector<std::string>{"before", "delete"}));
    EXPECT_EQ(m_listener.selections, std::vector<const CSelection*>{&other});

    // With a null root there is no router to tell. The session can still be opened and completed,
    // and the count stays at the 1 left by the deletion above.
    CRecordingSelection lost(nullptr, &m_log);
    {
        CChangeSession session(&lost, Change::Text);
        session.Complete();
    }
    EXPECT_EQ(m_listener.changes.size(), 1u);
}

TEST_F(ChangeSessionTest, AThrowingListenerInTheDestructorIsReported) {
    m_listener.throwOnChange = true;
    // The destructor must not let the exception out, since that would end the program, so it turns
    // it into a report that this handler collects.
    RecordingAssertHandler reports;
    { CChangeSession session(m_root.get(), Change::Format); }
    EXPECT_TRUE(reports.HasReport(c_changeSessionListenerThrew));
    // Complete is an ordinary call and lets the listener's exception reach the caller. The handler
    // was declared earlier, so it is still in place when this session is destroyed.
    CChangeSession session(m_root.get(), Change::Format);
    EXPECT_THROW(session.Complete(), std::runtime_error);
}

TEST_F(ChangeSessionTest, ThePlaceholderStyleIsAnnouncedOnce) {
    CStyleSheet* sheet = m_root->GetStyleSheet();
    sheet->EnsurePlaceholderStyleExists(m_root.get());
    EXPECT_EQ(m_listener.changes, std::vector<Change::Type>{Change::Styles});
    EXPECT_NE(sheet->Get(sheet->GetPlaceholderName()), nullptr);
    // The style exists by now, so the second call changes nothing and the count stays at 1.
    sheet->EnsurePlaceholderStyleExists(m_root.get());
    EXPECT_EQ(m_listener.changes.size(), 1u);
}

} // namespace
} // namespace ModelTest
