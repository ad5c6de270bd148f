// The layout's columns: the chain under random inserts and removals against a plain model, what
// each step uncomposes, refused inserts, clones, the composition queries that take columns, the
// metrics of the client columns, invalid areas, and the client columns in the layout record.
#include "base/Callbacks.h"
#include "composition/Compositor.h"
#include "layout/Column.h"
#include "layout/Layout.h"
#include "model/EventRouter.h"
#include "model/ModelFixture.h"
#include "support/ArchiveBytes.h"
#include "support/CompositorTestAccess.h"
#include "support/RandomSeed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

namespace LayoutTest {
namespace {

using namespace Vantri;
using Kernel::CPtr;
using ModelTest::ModelFixture;
using Platform::RecordingAssertHandler;
using TestSupport::Bytes;
using TestSupport::LongBytes;
using TestSupport::operator+;

// Records which column each uncomposition was asked for; null stands for the whole layout.
class CRecordingLayout : public CLayout {
public:
    // The request is recorded before the base class acts on it, and the base still runs, so the
    // layout really is uncomposed while it is watched. The random test compares the list exactly,
    // so a step that asked twice would fail just as one that never asked.
    void Uncompose(CColumn* column, bool invalidate) override {
        m_uncomposed.push_back(column);
        CLayout::Uncompose(column, invalidate);
    }
    void Uncompose(bool invalidate) override {
        m_uncomposed.push_back(nullptr);
        CLayout::Uncompose(invalidate);
    }
    using CLayout::Uncompose;

    // Taking the list also empties it, so what one step recorded can't be counted again in the
    // next.
    std::vector<const CColumn*> TakeUncomposed() { return std::exchange(m_uncomposed, {}); }

private:
    // Raw pointers are enough, since the entries are compared by identity and not followed.
    std::vector<const CColumn*> m_uncomposed;
};

CPtr<CColumn> NewColumn(const CRect& box = CRect()) {
    // Unbound, the origin goes to the box's corner.
    CPtr<CColumn> column = new CColumn();
    column->SetFlowBox(box);
    return column;
}

// The flag is set while the column is still free of a layout, because Insert accepts or refuses a
// place depending on it.
CPtr<CColumn> NewOverflowColumn() {
    CPtr<CColumn> column = NewColumn();
    column->SetIsOverflow();
    return column;
}

class LayoutColumnsTest : public ModelFixture {
protected:
    // Three short lines of text. CompositionQueriesFollowTheCurrentColumn relies on the number
    // when it passes 3 to ComposedTo to mean that the whole text is composed.
    LayoutColumnsTest() { m_vantri->SetText(CString(u"a\nb\nc")); }

    // Gives a layout that is already appended to the fixture's m_vantri. The type parameter lets
    // the random test attach its recording layout in the same way.
    template <class L = CLayout>
    CPtr<L> Attached() {
        CPtr<L> layout = new L();
        m_vantri->Append(layout.get());
        return layout;
    }

    // Checks the chain against the expected order: indexes run from 0 without gaps, every column
    // names this layout as its own, and the overflow columns stand behind the client ones. With
    // three columns and clientCount 2, only index 2 may be overflow. A wrong size leaves just this
    // function, before the loop could index past either list, so callers that must stop have to
    // check HasFailure themselves.
    static void Expect(const CLayout& layout, const std::vector<CColumn*>& columns, int clientCount) {
        ASSERT_EQ(layout.size(), int(columns.size()));
        EXPECT_EQ(layout.client_size(), clientCount);
        EXPECT_EQ(layout.overflow_size(), int(columns.size()) - clientCount);
        for (int i = 0; i < layout.size(); ++i) {
            EXPECT_EQ(layout.GetColumn(i), columns[std::size_t(i)]) << i;
            EXPECT_EQ(layout.GetColumn(i)->GetIndex(), i);
            EXPECT_EQ(layout.GetColumn(i)->GetLayout(), &layout);
            EXPECT_EQ(layout.GetColumn(i)->IsOverflow(), i >= clientCount) << i;
        }
    }
};

// Each step makes the same change to the layout and to a plain vector with a client count,
// predicts what the layout will be asked to uncompose, and then compares both. The prediction is
// worked out from the model before the model changes, because it depends on the old positions.
TEST_F(LayoutColumnsTest, TheChainFollowsAPlainModelUnderRandomSteps) {
    const unsigned seed = TestSupport::RandomSeed(20261228);
    // The seed goes into every failure message, so a failing sequence can be run again.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Gives 0 to n - 1. With n of 0 the remainder would be undefined, so callers pass a count plus
    // one or check for an empty model first.
    const auto below = [&](int n) { return int(random() % unsigned(n)); };

    const CPtr<CRecordingLayout> layout = Attached<CRecordingLayout>();
    std::vector<CColumn*> model;
    int clients = 0;
    // Holding the removed columns keeps them alive for the GetLayout checks, and keeps their
    // addresses from being used again by a later column, which would confuse comparisons by
    // pointer.
    std::vector<CPtr<CColumn>> removed;
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // Drops what was recorded before the step, such as anything that attaching the layout
        // caused before the first one.
        layout->TakeUncomposed();
        // A client column entering at `at` throws away what was composed from the column there,
        // from the last one at the end, or everything in a layout without columns.
        const auto uncomposedByInsertAt = [&](int at) -> std::vector<const CColumn*> {
            if (model.empty())
                return {nullptr};
            // With the model {A, B} and two clients, inserting at 1 and appending at 2 both give
            // B: the first because B stands there, the second because B is last. With one client A
            // and an overflow column O, appending a client lands at 1 and gives O.
            return {at == int(model.size()) ? model.back() : model[std::size_t(at)]};
        };
        std::vector<const CColumn*> expected;
        // The values 0 to 3 have their own cases and 4 falls to the default, so the five kinds of
        // step are about equally likely.
        switch (below(5)) {
        case 0: {
            const CPtr<CColumn> column = NewColumn();
            expected = uncomposedByInsertAt(clients);
            layout->ClientAppend(column);
            // The new client goes behind the last client and in front of the first overflow
            // column. The old count is the position, and it grows only after it was used.
            model.insert(model.begin() + clients++, column.get());
            break;
        }
        case 1: {
            // The extra one lets the column also land right behind the last client. Any place
            // further back would put a client behind an overflow column, which Insert refuses.
            const int at = below(clients + 1);
            const CPtr<CColumn> column = NewColumn();
            expected = uncomposedByInsertAt(at);
            EXPECT_EQ(layout->Insert(layout->begin() + at, column)->get(), column.get());
            model.insert(model.begin() + at, column.get());
            ++clients;
            break;
        }
        case 2:
            // The layout creates this column itself, so the model has to fetch the pointer
            // afterwards. The expected list stays empty: a new overflow column at the end
            // uncomposes nothing.
            layout->AddOverflowColumn();
            model.push_back(layout->GetLastColumn());
            break;
        case 3: {
            if (model.empty())
                break;
            const int first = below(int(model.size()));
            // The end may equal the start, giving an empty range, or reach the end of the chain.
            // With five columns and first 3, below(3) makes last 3, 4 or 5.
            const int last = first + below(int(model.size()) - first + 1);
            // However many columns go, a single request is expected, for the first of them. An
            // empty range expects none.
            if (first < last)
                expected = {model[std::size_t(first)]};
            for (int i = first; i < last; ++i)
                removed.emplace_back(model[std::size_t(i)]);
            // The references were taken just above, since the layout's own might be the last ones
            // and the model holds bare pointers.
            layout->Remove(layout->begin() + first, layout->begin() + last);
            // Counts the clients within the range. With 2 clients and the range 1 to 4, min(4, 2)
            // - 1 takes one away; with the range 3 to 4, 2 - 3 is negative and the maximum turns
            // it into 0.
            clients -= std::max(0, std::min(last, clients) - first);
            model.erase(model.begin() + first, model.begin() + last);
            break;
        }
        default: {
            // One column, or one that is not in the layout.
            if (model.empty() || below(4) == 0) {
                // Removing a stranger must change nothing and uncompose nothing, so neither the
                // model nor the expected list is touched. The temporary column lives until the
                // call has returned.
                layout->Remove(NewColumn().get());
                break;
            }
            const int at = below(int(model.size()));
            expected = {model[std::size_t(at)]};
            removed.emplace_back(model[std::size_t(at)]);
            layout->Remove(model[std::size_t(at)]);
            // Judged by the old position, before the erase below moves the others: a column in
            // front of the client count was a client.
            clients -= at < clients ? 1 : 0;
            model.erase(model.begin() + at);
            break;
        }
        }
        EXPECT_EQ(layout->TakeUncomposed(), expected);
        Expect(*layout, model, clients);
        // Goes over the columns removed in earlier steps too, so a later change that bound one of
        // them again would show.
        for (const auto& column : removed)
            EXPECT_EQ(column->GetLayout(), nullptr);
        // Once layout and model differ, further steps would only repeat the mismatch. This also
        // catches the ASSERT in Expect, which ends that function but not this one.
        if (HasFailure())
            return;
    }
}

// Each refusal has three signs: Insert returns end(), exactly one report is made, and both layouts
// stay as they were.
TEST_F(LayoutColumnsTest, MisplacedAndBoundColumnsAreRefused) {
    const CPtr<CLayout> layout = Attached();
    const CPtr<CColumn> client = NewColumn();
    layout->ClientAppend(client);
    layout->AddOverflowColumn();
    const CPtr<CLayout> other = Attached();
    const CPtr<CColumn> elsewhere = NewColumn();
    other->ClientAppend(elsewhere);
    struct Case {
        const char* what;
        CPtr<CColumn> column;
        // The layout holds one client and one overflow column, so 2 is the end of the chain and
        // lies behind the overflow column, while 0 lies in front of the client.
        int at;
    };
    const Case cases[] = {
        {"no column", nullptr, 0},
        {"a column of this layout", client, 0},
        {"a column of another layout", elsewhere, 0},
        {"a client column behind an overflow column", NewColumn(), 2},
        {"an overflow column among the client columns", NewOverflowColumn(), 0},
    };
    for (const Case& c : cases) {
        // A handler for each case starts its count at zero, so the expected 1 belongs to that case
        // alone.
        RecordingAssertHandler reports;
        EXPECT_EQ(layout->Insert(layout->begin() + c.at, c.column), layout->end()) << c.what;
        EXPECT_EQ(reports.GetCount(), 1u) << c.what;
        Expect(*layout, {client.get(), layout->GetColumn(1)}, 1);
        EXPECT_EQ(elsewhere->GetLayout(), other.get());
    }
}

TEST_F(LayoutColumnsTest, AWholeCloneHasClonesOfTheClientColumnsOnly) {
    const CPtr<CLayout> layout = Attached();
    layout->ClientAppend(NewColumn(CRect(0, 0, 10, 10)));
    layout->ClientAppend(NewColumn(CRect(0, 20, 10, 30)));
    // Gives the second column something besides its box, so that the clone's wsize can show
    // whether wrap shapes are carried over.
    layout->GetColumn(1)->AddWrapShape(new CWrapShapeCopy(CRect(1, 1, 2, 2)));
    layout->AddOverflowColumn();

    const CPtr<CLayout> clone = layout->Clone(true);
    ASSERT_EQ(clone->size(), 2);
    EXPECT_EQ(clone->client_size(), 2);
    for (int i = 0; i < 2; ++i) {
        const CColumn* copy = clone->GetColumn(i);
        // The copy must be another object with its own layout and the same box; a shared column
        // would be bound to two layouts at once.
        EXPECT_NE(copy, layout->GetColumn(i));
        EXPECT_EQ(copy->GetLayout(), clone.get());
        EXPECT_EQ(copy->GetIndex(), i);
        EXPECT_EQ(copy->GetFlowBox(), layout->GetColumn(i)->GetFlowBox());
    }
    EXPECT_EQ(clone->GetColumn(1)->wsize(), 1);
    // Without the columns asked for, the clone starts empty even though the original has three.
    EXPECT_EQ(layout->Clone(false)->size(), 0);
}

TEST_F(LayoutColumnsTest, CompositionQueriesFollowTheCurrentColumn) {
    const CPtr<CLayout> layout = Attached();
    layout->ClientAppend(NewColumn());
    layout->ClientAppend(NewColumn());
    layout->AddOverflowColumn();
    CCompositor* compositor = layout->GetCompositor();
    struct Case {
        int current;
        int repeat;
        bool composedClient, overset;
    };
    // With two clients and one overflow column, the client part counts as composed from current
    // column 2 on. Overset also needs a repeat count above 0: current 2 gives false with 0 and
    // true with 1, while current 0 and 1 stay false despite a repeat of 1.
    const Case cases[] = {
        {0, 1, false, false}, {1, 1, false, false}, {2, 0, true, false}, {2, 1, true, true}, {3, 2, true, true},
    };
    for (const Case& c : cases) {
        CCompositorTestAccess::FillingColumn(compositor, c.current);
        CCompositorTestAccess::Repeating(compositor, c.repeat);
        EXPECT_EQ(layout->IsComposedClient(), c.composedClient) << c.current;
        EXPECT_EQ(layout->IsUpdated(), c.composedClient) << c.current;
        EXPECT_EQ(layout->IsOverset(), c.overset) << c.current << c.repeat;
        for (int i = 0; i < layout->size(); ++i)
            EXPECT_EQ(layout->IsComposed(layout->GetColumn(i)), i < c.current) << c.current << i;
        // In the last case the current column is 3, one behind the last, and both sides must still
        // agree there.
        EXPECT_EQ(compositor->GetCurrentColumn(), layout->GetColumn(c.current));
    }
    // An invalid client column keeps the layout from being up to date.
    layout->GetColumn(0)->AddInvalidArea(CRect(0, 0, 5, 5));
    // The loop left the current column at 3, so the clients remain composed; the invalid area
    // alone turns IsUpdated off.
    EXPECT_TRUE(layout->IsComposedClient());
    EXPECT_FALSE(layout->IsUpdated());

    // The text composed but the columns not passed: not composed.
    CCompositorTestAccess::ComposedTo(compositor, 3);
    // Two of three columns are passed here, so the composed text alone doesn't make the layout
    // composed. One column further it is.
    CCompositorTestAccess::FillingColumn(compositor, 2);
    EXPECT_FALSE(layout->IsComposed());
    CCompositorTestAccess::FillingColumn(compositor, 3);
    EXPECT_TRUE(layout->IsComposed());
    // Uncomposing goes back to the first column.
    layout->GetColumn(1)->Uncompose(true);
    // Although the second column was the one uncomposed, the compositor restarts at column 0 and
    // paragraph 0.
    EXPECT_EQ(compositor->GetCurrentColumnIndex(), 0);
    EXPECT_EQ(compositor->GetCurrentParagraph(), 0);
}

TEST_F(LayoutColumnsTest, MetricsOfTheClientColumnsSaturate) {
    const CPtr<CLayout> layout = Attached();
    EXPECT_EQ(layout->GetGreatestClientColumnWidth(), 0);
    EXPECT_EQ(layout->GetTotalClientHeight(), 0);
    layout->ClientAppend(NewColumn(CRect(0, 0, 30, 40)));
    layout->ClientAppend(NewColumn(CRect(10, 100, 60, 120)));
    layout->AddOverflowColumn();
    // The widths are 30 and 60 - 10 = 50, of which the greater counts. The heights 40 and 120 -
    // 100 = 20 are added to 60.
    EXPECT_EQ(layout->GetGreatestClientColumnWidth(), 50);
    EXPECT_EQ(layout->GetTotalClientHeight(), 60);
    // The sides of this box lie further apart than an int can express, so width and height have to
    // stop at INT_MAX. The total must stop there as well, although 60 had already been added up.
    layout->ClientAppend(NewColumn(CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX)));
    EXPECT_EQ(layout->GetGreatestClientColumnWidth(), INT_MAX);
    EXPECT_EQ(layout->GetTotalClientHeight(), INT_MAX);
}

TEST_F(LayoutColumnsTest, OnlyClientColumnsAreDrawnAndEachIsAsked) {
    const CPtr<CLayout> layout = Attached();
    layout->ClientAppend(NewColumn(CRect(0, 0, 100, 100)));
    layout->ClientAppend(NewColumn(CRect(0, 0, 100, 100)));
    layout->AddOverflowColumn();
    std::vector<int> drawn;
    struct CListener {
        std::vector<int>& drawn;
        // Notes the column's index at the moment of drawing, so the list shows both which columns
        // were drawn and in what order.
        void OnDraw(const CDrawEvent* event) { drawn.push_back(event->column->GetIndex()); }
    } listener{drawn};
    m_root->GetEventRouter()->AddListener(Event::Draw,
                                          new ZKCallbackR1<CListener, const CDrawEvent*>(&listener, &CListener::OnDraw));
    // An invalid area in the overflow column doesn't count for the layout.
    layout->GetColumn(2)->AddInvalidArea(CRect(0, 0, 5, 5));
    EXPECT_FALSE(layout->HasInvalidArea());
    for (int i = 0; i < 3; ++i)
        layout->GetColumn(i)->AddInvalidArea(CRect(0, 0, 5, 5));
    EXPECT_TRUE(layout->HasInvalidArea());
    EXPECT_TRUE(layout->DrawInvalidArea(DrawInvalidAreaMode::Always));
    EXPECT_EQ(drawn, (std::vector<int>{0, 1}));
    EXPECT_FALSE(layout->HasInvalidArea());
    // Drawing cleared the clients' areas but left the overflow column's, since that column was not
    // drawn.
    EXPECT_TRUE(layout->GetColumn(2)->HasInvalidArea());
    // Columns before those that drew are asked again once invalid, and so is a column that comes
    // in invalid in front of them.
    for (const int again : {1, 0, 1}) {
        drawn.clear();
        layout->GetColumn(again)->AddInvalidArea(CRect(0, 0, 5, 5));
        EXPECT_TRUE(layout->DrawInvalidArea(DrawInvalidAreaMode::Always));
        EXPECT_EQ(drawn, (std::vector<int>{again}));
    }
    // The column is already invalid when it enters at the front. It becomes index 0 and the former
    // clients move to 1 and 2, so a list of just 0 means that the insertion didn't make those two
    // draw again.
    CPtr<CColumn> front = NewColumn(CRect(0, 0, 100, 100));
    front->AddInvalidArea(CRect(0, 0, 5, 5));
    layout->Insert(layout->begin(), front);
    drawn.clear();
    EXPECT_TRUE(layout->DrawInvalidArea(DrawInvalidAreaMode::Always));
    EXPECT_EQ(drawn, (std::vector<int>{0}));
    // The listener is a local object registered by its address, so it has to leave the router
    // before the test ends.
    m_root->GetEventRouter()->RemoveListeners(&listener);
}

// ---- the client columns in the layout record ----------------------------------------------------

// A default layout's record up to its client columns.
const Bytes c_layoutHead = Bytes{0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x0A, 0x10, 0x10} + Bytes(16, 0) +
                           Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
const std::string c_columnName = "class Vantri::CColumn";
// A new column of the box (1, 2, 3, 4) under the id.
Bytes ColumnRecord(int id) {
    // The -1 stands where a reference to a known column has its id, and announces a new object
    // with its class name, 21 characters behind a length byte, and its own id. After the box 1, 2,
    // 3, 4 come 1 and 2 again, matching the origin at the box's corner.
    return Bytes{0x00, 0x80} + LongBytes(-1) + Bytes{BYTE(c_columnName.size())} +
           Bytes(c_columnName.begin(), c_columnName.end()) + LongBytes(id) + Bytes{0x0C, 0x00} + LongBytes(0) + LongBytes(1) +
           LongBytes(2) + LongBytes(3) + LongBytes(4) + LongBytes(1) + LongBytes(2) + Bytes{0x00};
}
const Bytes c_noOwner = {0x00, 0x00};

TEST_F(LayoutColumnsTest, TheRecordCarriesTheClientColumnsAsPointerRecords) {
    const CPtr<CLayout> layout = new CLayout();
    layout->ClientAppend(NewColumn(CRect(1, 2, 3, 4)));
    layout->ClientAppend(NewColumn(CRect(1, 2, 3, 4)));
    layout->Insert(layout->end(), NewOverflowColumn());
    // The count is 2 although the layout has three columns, as the overflow column isn't stored.
    // The ids follow the order of the columns.
    const Bytes record = c_layoutHead + LongBytes(2) + ColumnRecord(1) + ColumnRecord(2) + c_noOwner;
    EXPECT_EQ(TestSupport::Store([&](CArchive& ar) { layout->Serialize(ar); }), record);

    const CPtr<CLayout> read = new CLayout();
    // The layout read into already has a column, so a final size of 2 shows that reading replaces
    // the columns instead of adding to them.
    read->ClientAppend(NewColumn());
    TestSupport::Load(record, [&](CArchive& ar) { read->Serialize(ar); });
    ASSERT_EQ(read->size(), 2);
    EXPECT_EQ(read->client_size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(read->GetColumn(i)->GetIndex(), i);
        EXPECT_EQ(read->GetColumn(i)->GetLayout(), read.get());
        EXPECT_EQ(read->GetColumn(i)->GetFlowBox(), CRect(1, 2, 3, 4));
        // A count of 1 means the layout is the sole holder; a reference left over from reading
        // would keep the column alive after its layout.
        EXPECT_EQ(read->GetColumn(i)->GetRefCount(), 1);
    }
}

TEST_F(LayoutColumnsTest, RecordsWithAColumnTwiceNullOrOfAnotherLayoutChangeNothing) {
    // Has the id 1 where a new column has -1, and so means the column that ColumnRecord(1) brought
    // earlier in the same archive.
    const Bytes reference = {0x00, 0x80, 0x01, 0x00, 0x00, 0x00};
    const Bytes null = {0x00, 0x80, 0x00, 0x00, 0x00, 0x00};
    struct Case {
        const char* what;
        Bytes bytes;
        // How many layouts are read one after another from the same archive. The last case needs
        // two, so that the second can refer to a column the first already owns.
        int layouts;
    };
    const Case cases[] = {
        {"the same column twice", c_layoutHead + LongBytes(2) + ColumnRecord(1) + reference + c_noOwner, 1},
        {"a null column", c_layoutHead + LongBytes(1) + null + c_noOwner, 1},
        {"a column of the layout read before",
         c_layoutHead + LongBytes(1) + ColumnRecord(1) + c_noOwner + c_layoutHead + LongBytes(1) + reference + c_noOwner, 2},
    };
    for (const Case& c : cases) {
        // Declared outside the try block, so the layouts outlive the exception and can be examined
        // afterwards.
        std::vector<CPtr<CLayout>> layouts;
        const CPtr<CColumn> kept = NewColumn();
        try {
            TestSupport::Load(c.bytes, [&](CArchive& ar) {
                for (int i = 0; i < c.layouts; ++i) {
                    layouts.emplace_back(new CLayout());
                    // The last layout is the one whose record must be refused, so it gets the
                    // column that has to survive the failed reading.
                    if (i == c.layouts - 1)
                        layouts.back()->ClientAppend(kept);
                    layouts.back()->Serialize(ar);
                }
            });
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::genericException) << c.what;
        }
        // The refused record must leave the layout with its old column, still bound and alone, and
        // nothing from the record.
        EXPECT_EQ(kept->GetLayout(), layouts.back().get()) << c.what;
        EXPECT_EQ(layouts.back()->size(), 1) << c.what;
    }
}

TEST_F(LayoutColumnsTest, ReadingPropertiesLetsGoOfTheColumns) {
    const CPtr<CLayout> layout = Attached();
    const CPtr<CColumn> column = NewColumn();
    layout->ClientAppend(column);
    // The node holds no values at all, yet reading it empties the layout.
    Kernel::CClassPropertyNode node(u"layout");
    layout->SetProperties(&node);
    EXPECT_EQ(layout->size(), 0);
    EXPECT_EQ(layout->client_size(), 0);
    // The test's own reference keeps the column alive, so it can still be asked after the layout
    // has let go.
    EXPECT_EQ(column->GetLayout(), nullptr);
}

} // namespace
} // namespace LayoutTest
