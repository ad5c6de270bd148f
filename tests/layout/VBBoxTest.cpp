// The box visitors: the layout's invalidater and drawer add the ink boxes of the lines a range
// reaches to their columns' invalid areas, and the drawer raises one draw event per column with
// exactly those boxes, the root's lock held.
#include "support/ComposedFixture.h"

#include "base/Callbacks.h"
#include "layout/LayRange.h"
#include "layout/VBBox.h"
#include "model/EventRouter.h"
#include "support/DrawRecorder.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace LayoutTest {
namespace {

using namespace Vantri;
using TestSupport::ComposedFixture;

// "abcdefgh" in lines of three, two to a column: abc def | gh¶.
class VBBoxTest : public ComposedFixture {
protected:
    VBBoxTest() {
        SetText(u"abcdefgh");
        m_parts = m_lines.ComposeAll(3, 2);
        // Whatever composing invalidated is drawn and gone.
        m_layout->DrawInvalidArea(DrawInvalidAreaMode::Type(2));
    }
    CLayPos At(int part, int index) const { return CLayPos(m_parts[std::size_t(part)], index); }
    CRect Box(int part) const { return m_parts[std::size_t(part)]->GetBBox(); }

    std::vector<CLinePart*> m_parts;
};

TEST_F(VBBoxTest, TheDrawerRaisesTheLineBoxesOfEachColumn) {
    ASSERT_FALSE(m_layout->HasInvalidArea());
    TestSupport::CDrawRecorder recorder(m_root->GetEventRouter());
    // From within the second line to within the third: whole lines count.
    m_layout->DrawRange(CLayRange(At(1, 1), At(2, 1)), true);
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].column, Column(0));
    EXPECT_EQ(recorder.events[0].rect, Box(1));
    EXPECT_TRUE(recorder.events[0].flag);
    EXPECT_EQ(recorder.events[1].column, Column(1));
    EXPECT_EQ(recorder.events[1].rect, Box(2));
    // What was drawn is no longer invalid.
    EXPECT_FALSE(m_layout->HasInvalidArea());

    CRect both;
    both.UnionRect(Box(0), Box(1));
    recorder.events.clear();
    m_layout->DrawRange(CLayRange(At(0, 0), At(2, 0)), false);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].rect, both);
    EXPECT_FALSE(recorder.events[0].flag);
}

// Whether another thread gets the lock at once.
bool TakenElsewhere(ZKCriticalSection* lock) {
    bool taken = false;
    std::thread([&] {
        taken = lock->Lock(0);
        if (taken)
            lock->Unlock();
    }).join();
    return taken;
}

// Tries the root's lock from another thread whenever a column draws.
class CLockProbe {
public:
    CLockProbe(CEventRouter* router, ZKCriticalSection* lock) : m_router(router), m_lock(lock) {
        router->AddListener(Event::Draw, new ZKCallbackR1<CLockProbe, const CDrawEvent*>(this, &CLockProbe::OnDraw));
    }
    CLockProbe(const CLockProbe&) = delete;
    CLockProbe& operator=(const CLockProbe&) = delete;
    ~CLockProbe() { m_router->RemoveListeners(this); }

    std::vector<bool> taken;

private:
    void OnDraw(const CDrawEvent*) { taken.push_back(TakenElsewhere(m_lock)); }

    CEventRouter* m_router;
    ZKCriticalSection* m_lock;
};

TEST_F(VBBoxTest, ADrawListenerRunsUnderTheRootsLock) {
    ZKCriticalSection* lock = m_root->GetCriticalSection();
    ASSERT_NE(lock, nullptr);
    CLockProbe probe(m_root->GetEventRouter(), lock);
    m_layout->DrawRange(CLayRange(At(0, 0), At(2, 1)), true);
    EXPECT_EQ(probe.taken, (std::vector<bool>{false, false}));
    // Outside a walk another thread takes it.
    EXPECT_TRUE(TakenElsewhere(lock));
}

TEST_F(VBBoxTest, TheInvalidaterAddsTheBoxesWithoutDrawing) {
    TestSupport::CDrawRecorder recorder(m_root->GetEventRouter());
    m_layout->InvalidateRange(CLayRange(At(0, 1), At(0, 2)));
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(Column(0)->GetInvalidRect(), Box(0));
    EXPECT_FALSE(Column(1)->HasInvalidArea());

    // An overflow column is never invalidated.
    m_layout->AddOverflowColumn();
    m_lines.Place(m_parts[2]->Split(m_parts[2]->begin() + 1), 2, CRect(0, 0, 200, 20), 16);
    CVInvalidater invalidater;
    invalidater.SetBBox(CRect(1, 2, 3, 4));
    const std::unique_ptr<CVInvalidater> clone(invalidater.Clone());
    EXPECT_EQ(clone->GetBBox(), CRect(1, 2, 3, 4));
    clone->VisitColumn(m_layout->GetColumn(2));
    EXPECT_FALSE(m_layout->GetColumn(2)->HasInvalidArea());
}

} // namespace
} // namespace LayoutTest
