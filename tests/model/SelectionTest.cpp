// Selections: the caret, ranges and multi-range builds, the select modes, anchors through edits,
// and showing and hiding against the root's visible list.
#include "ModelFixture.h"

#include "attributes/Delta.h"
#include "base/Callbacks.h"
#include "layout/Column.h"
#include "model/ChangeSession.h"
#include "model/EventRouter.h"
#include "model/GlyphSink.h"
#include "model/Reports.h"
#include "model/Selection.h"
#include "model/VDelete.h"
#include "support/CompositorTestAccess.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace ModelTest {

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

// Counts the caret-changed events.
class CCaretEvents {
public:
    // The callback holds this object's address, so the destructor takes it out of the router
    // again. The counted reference makes sure that the router is still there by then.
    explicit CCaretEvents(CEventRouter* router) : m_router(router) {
        router->AddListener(Event::ChangeCaret, new ZKCallbackR1<CCaretEvents, CSelection*>(this, &CCaretEvents::On));
    }
    ~CCaretEvents() { m_router->RemoveListeners(this); }
    int count = 0;

private:
    void On(CSelection*) { ++count; }
    Kernel::CPtr<CEventRouter> m_router;
};

// A selection whose further ranges a test lays out directly.
class CLaidOutSelection : public CSelection {
public:
    using CSelection::CSelection;
    // Writes to the list of further ranges directly, past the merging that AddRange does, so that
    // a test can set up neighbouring ranges that would otherwise have become one.
    void PushFurther(const CLogPos& anchor, const CLogPos& caret) {
        CRange range;
        range.anchor = anchor;
        range.caret = caret;
        m_further.push_back(range);
    }
};

// Positions in these tests refer to "foo bar\nbaz": paragraph 0 holds glyphs 0 to 6 and its end at
// 7, paragraph 1 holds 0 to 2 and its end at 3, and the sentinel follows at (2,0), which is also
// gend().
class SelectionTest : public ModelFixture {
protected:
    SelectionTest() : m_layout(NewLayout(m_vantri.get())), m_events(m_root->GetEventRouter()) {
        m_vantri->SetText(CString(u"foo bar\nbaz"));
    }
    // Clears the root's current slot before the base class takes the root apart.
    ~SelectionTest() override { m_root->SetCurrentSelection(nullptr); }

    Kernel::CPtr<CLayout> NewLayout(CVantri* vantri) {
        Kernel::CPtr<CLayout> layout = m_root->GetFactory()->NewLayout();
        vantri->Append(layout.get());
        return layout;
    }
    // Callers keep the returned pointer for as long as they use the object, since the root lets go
    // of objects that it alone holds when EnsureValid() runs.
    Kernel::CPtr<CVantri> NewVantri(const char16_t* text) {
        Kernel::CPtr<CVantri> vantri = m_root->GetFactory()->NewVantri();
        m_root->Append(vantri.get());
        vantri->SetText(CString(text));
        return vantri;
    }
    // A bold copy of the first glyph's set; the text itself is not changed. Tests give it to a
    // selection and then look whether it is still there.
    Kernel::CValuePtr<CGlyphAtts> Bold() const {
        return Paragraph(0)->GetState(0).GetAtts()->ApplyToCopy(Delta(GlyphInt::Weight, 700).get());
    }
    // Searches by address, so an equal copy of a shown selection does not count as visible.
    bool IsVisible(const CSelection* selection) const {
        const auto& visible = m_root->GetSelections();
        return std::find(visible.begin(), visible.end(), selection) != visible.end();
    }

    Kernel::CPtr<CLayout> m_layout;
    CCaretEvents m_events;
};

// Which layout the current range has after the move: the one it began with, none, or the second
// layout passed in with the call.
enum class LayoutAfter { Kept, Cleared, Second };

struct CaretCase {
    const char* name;
    std::function<void(CSelection&)> prepare;
    // A function, so that the position is worked out when its case runs and not when the table is
    // built.
    std::function<CLogPos()> position;
    bool extend;
    bool giveSecondLayout;
    CLogPos caret, anchor;
    LayoutAfter layout;
    // Counts the ranges besides the current one, so GetRangeCount() must give one more.
    int further;
    int events;
    bool attsSurvive;
    bool reported = false;
};

// Each case starts from a shown caret at (0,1) and makes a single SetCaret call. The table covers
// the sentinel, staying in place, open builds, and a change of layout or object. Extending into
// another object is the one reported case: it ends as a caret there.
TEST_F(SelectionTest, SetCaret) {
    const Kernel::CPtr<CVantri> other = NewVantri(u"other");
    const Kernel::CPtr<CLayout> second = NewLayout(m_vantri.get());
    auto nothing = [](CSelection&) {};
    auto at = [](CLogPos p) { return [p] { return p; }; };
    // A plain caret may not rest in the sentinel and goes back to the last paragraph end, (1,3).
    // When extending, the caret may stay at gend() with the anchor kept at (0,1).
    const CLogPos eos = m_vantri->gend(), lastEop = Pos(1, 3), start = Pos(0, 1);
    const CaretCase cases[] = {
        {"into the sentinel", nothing, at(eos), false, false, lastEop, lastEop, LayoutAfter::Kept, 0, 1, false},
        {"into the sentinel, extending", nothing, at(eos), true, false, eos, start, LayoutAfter::Kept, 0, 1, false},
        {"where it stands", nothing, at(start), false, false, start, start, LayoutAfter::Kept, 0, 0, true},
        {"where it stands, with a further range",
         [&](CSelection& s) {
             // Builds two ranges with the caret already at (0,1). The call moves nothing and
             // raises no event, yet the further range is dropped. The layout is null because the
             // added range was given none.
             s.SetRange(Pos(1, 0), Pos(1, 2), nullptr);
             s.FastAddRange(CLogRange(Pos(0, 0), start), nullptr);
         },
         at(start), true, false, start, Pos(0, 0), LayoutAfter::Cleared, 0, 0, false},
        {"where it stands, inside a build",
         [&](CSelection& s) {
             // With a build open, setting the caret begins a new range even at the same place. The
             // old range (1,0) to (1,2) becomes a further one, and the new one is a caret at
             // (1,2).
             s.SetRange(Pos(1, 0), Pos(1, 2), nullptr);
             s.StartMultiRange();
         },
         at(Pos(1, 2)), false,
         false, Pos(1, 2), Pos(1, 2), LayoutAfter::Kept, 1, 0, false},
        {"elsewhere in the anchor's object", nothing, at(Pos(1, 1)), false, false, Pos(1, 1), Pos(1, 1),
         LayoutAfter::Kept, 0, 1, false},
        {"a layout given", nothing, at(Pos(1, 1)), false, true, Pos(1, 1), Pos(1, 1), LayoutAfter::Second, 0, 1, false},
        {"into another object", nothing, [&] { return other->gbegin(); }, false, false, other->gbegin(), other->gbegin(),
         LayoutAfter::Cleared, 0, 0, false},
        {"extending into another object", nothing, [&] { return other->gbegin(); }, true, false, other->gbegin(),
         other->gbegin(), LayoutAfter::Cleared, 0, 0, false, true},
    };
    for (const auto& c : cases) {
        CSelection selection(m_layout.get(), start, CLogPos());
        m_root->SetCurrentSelection(&selection);
        c.prepare(selection);
        // Set after the preparation, whose own changes to the ranges could drop the attributes
        // again. The counter is cleared here too, so that the events checked come from the call
        // under test.
        selection.SetGlyphAtts(Bold().get());
        m_events.count = 0;
        RecordingAssertHandler reports;

        selection.SetCaret(c.position(), c.extend, c.giveSecondLayout ? second.get() : nullptr);

        EXPECT_EQ(selection.GetCaret(), c.caret) << c.name;
        EXPECT_EQ(selection.GetAnchor(), c.anchor) << c.name;
        const CLayout* expected = c.layout == LayoutAfter::Kept     ? m_layout.get()
                                  : c.layout == LayoutAfter::Second ? second.get()
                                                                    : nullptr;
        EXPECT_EQ(selection.GetLayout(), expected) << c.name;
        EXPECT_EQ(selection.GetRangeCount(), c.further + 1) << c.name;
        EXPECT_EQ(m_events.count, c.events) << c.name;
        EXPECT_EQ(selection.HasSetGlyphAtts(), c.attsSurvive) << c.name;
        EXPECT_EQ(reports.GetCount(), c.reported ? 1u : 0u) << c.name;
        // One case leaves a build open; it is closed before the selection is hidden and destroyed.
        if (selection.CreatingMultiRange())
            selection.CompleteMultiRange();
        m_root->SetCurrentSelection(nullptr);
    }
}

TEST_F(SelectionTest, TheWordLeftBehindIsCheckedWhenTheCaretLeavesIt) {
    m_vantri->SetText(CString(u"ab cd ef"));
    CSelection selection(m_layout.get(), Pos(0, 1), CLogPos());
    m_root->SetCurrentSelection(&selection);
    selection.SetCaret(Pos(0, 2), false, nullptr);  // still in "ab "
    EXPECT_EQ(Statuses(*Paragraph(0)), "000000000");
    selection.SetCaret(Pos(0, 4), false, nullptr);
    // The caret has gone from "ab " to "cd ", so the three glyphs of the first word, its blank
    // included, change from 0 to 2. The string has nine digits: eight glyphs and the paragraph
    // end.
    EXPECT_EQ(Statuses(*Paragraph(0)), "222000000");
    selection.SetCaret(Pos(0, 7), true, nullptr);  // extending checks nothing
    EXPECT_EQ(Statuses(*Paragraph(0)), "222000000");
}

TEST_F(SelectionTest, TheFactoryPutsANewSelectionAtTheStartOfItsLayout) {
    const std::unique_ptr<CSelection> selection(m_root->GetFactory()->NewSelection(m_layout.get()));
    EXPECT_EQ(selection->GetCaret(), m_vantri->gbegin());
    EXPECT_EQ(selection->GetLayout(), m_layout.get());
    // Being placed by the factory does not count as a move, so there is nothing to tell when the
    // selection is first shown.
    EXPECT_FALSE(selection->IsCaretMoved());
    EXPECT_TRUE(selection->IsCaretHidden());
    EXPECT_FALSE(IsVisible(selection.get()));
    EXPECT_EQ(selection->GetRangeCount(), 1);
}

TEST_F(SelectionTest, RangesKeepAnchorAndCaretAsGiven) {
    CSelection selection(m_layout.get(), Pos(1, 2), Pos(0, 1));
    EXPECT_EQ(selection.GetAnchor(), Pos(1, 2));
    EXPECT_EQ(selection.GetCaret(), Pos(0, 1));
    EXPECT_EQ(selection.gbegin(), Pos(0, 1));
    EXPECT_EQ(selection.gend(), Pos(1, 2));
    // Seven glyphs from (0,1) through the paragraph end at (0,7), plus two in paragraph 1.
    EXPECT_EQ(selection.GetGlyphCount(), 9);
    EXPECT_FALSE(selection.IsCaretAtEnd());
    EXPECT_TRUE(selection.IsParagraph());
    // Widens to whole paragraphs: from the start of the first one touched to just behind the end
    // of the last one touched, which is the sentinel's position.
    EXPECT_EQ(selection.GetCurrentParagraph(), CLogRange(Pos(0, 0), Pos(2, 0)));

    // A begin with only unselectable glyphs before it is the start of the object.
    m_vantri->SetText(CString(u"\u00AD\u00ADab"));
    selection.SetRange(Pos(0, 2), Pos(0, 3), nullptr);
    EXPECT_EQ(selection.gbegin(), Pos(0, 0));
    // The widening is in what gbegin() answers; the stored anchor stays where it was put.
    EXPECT_EQ(selection.GetAnchor(), Pos(0, 2));
}

TEST_F(SelectionTest, EndsFollowEdits) {
    CSelection selection(m_layout.get(), Pos(0, 4), Pos(0, 6));
    auto insert = [](const CLogPos& at, const char16_t* text) {
        // The sink lives for one insertion and is gone before the positions are checked.
        const std::unique_ptr<CGlyphSink> sink(at.NewSink());
        sink->Add(text);
    };
    // Two glyphs enter before both ends, so 4 and 6 become 6 and 8. The next insertion is exactly
    // at the caret and pushes it on to 9: an end at the insertion point moves behind the new text.
    insert(Pos(0, 1), u"xy");
    EXPECT_EQ(selection.GetAnchor(), Pos(0, 6));
    EXPECT_EQ(selection.GetCaret(), Pos(0, 8));
    insert(Pos(0, 8), u"z");
    EXPECT_EQ(selection.GetCaret(), Pos(0, 9));

    // A further range deleted away disappears when the deletion completes.
    selection.SetRange(Pos(1, 0), Pos(1, 1), nullptr);
    selection.AddRange(Pos(0, 4), Pos(0, 6), nullptr);
    ASSERT_EQ(selection.GetRangeCount(), 2);
    {
        // The deletion takes all the text of the further range (1,0) to (1,1). The session belongs
        // to this selection, and completing it clears away the emptied range while the current one
        // stays.
        CChangeSession session(&selection, Change::Delete);
        CVDelete(nullptr, false).DeleteRange(Pos(1, 0), Pos(1, 2));
        session.Complete();
    }
    EXPECT_EQ(selection.GetRangeCount(), 1);
    EXPECT_EQ(selection.GetCurrent(), CLogRange(Pos(0, 4), Pos(0, 6)));

    // The caret's paragraph deleted: the caret lands where the text joined.
    m_vantri->SetText(CString(u"foo\nbar\nbaz"));
    selection.SetCaret(Pos(1, 1), false, nullptr);
    // "fo" from the first paragraph joins "az" from the last. The caret stood inside the deleted
    // part and lands at the seam, (0,2).
    CVDelete(nullptr, false).DeleteRange(Pos(0, 2), Pos(2, 1));
    EXPECT_EQ(TextOf(*m_vantri), u"foaz");
    EXPECT_EQ(selection.GetCaret(), Pos(0, 2));
    EXPECT_EQ(selection.GetAnchor(), Pos(0, 2));
}

// Uses a root of its own, since the fixture's root has to last until tear-down. Both orders of
// destruction must leave no pointer from one side to the other.
TEST_F(SelectionTest, TextAndSelectionMayGoInEitherOrder) {
    auto root = std::make_unique<CRoot>();
    Kernel::CPtr<CVantri> vantri = root->GetFactory()->NewVantri();
    root->Append(vantri.get());
    vantri->SetText(CString(u"abc"));
    const Kernel::CPtr<CLayout> layout = root->GetFactory()->NewLayout();
    vantri->Append(layout.get());

    // The selection goes first: it leaves the list and the current slot.
    auto first = std::make_unique<CSelection>(layout.get(), CLogPos(vantri->GetParagraph(0), 1), CLogPos());
    root->SetCurrentSelection(first.get());
    ASSERT_TRUE(first->IsCurrent());
    first.reset();
    EXPECT_TRUE(root->GetSelections().empty());
    EXPECT_EQ(root->GetCurrentSelection(), nullptr);

    // The text goes first: the selections outlive it without position.
    auto current = std::make_unique<CSelection>(layout.get(), CLogPos(vantri->GetParagraph(0), 1), CLogPos());
    auto shown = std::make_unique<CSelection>(layout.get(), CLogPos(vantri->GetParagraph(0), 2), CLogPos());
    root->SetCurrentSelection(current.get());
    // Showing a selection puts it on the visible list without making it current, so the list now
    // holds two.
    shown->Show(true);
    ASSERT_EQ(root->GetSelections().size(), 2u);
    root.reset();
    // The test's own reference kept the text object alive past its root; this releases it while
    // the selections still exist.
    vantri = nullptr;
    EXPECT_FALSE(current->GetCaret().HasPosition());
    EXPECT_EQ(current->GetRoot(), nullptr);
    EXPECT_EQ(current->GetRangeCount(), 0);
    // Hiding, clearing and destroying must all work on a selection that has lost both its position
    // and its root.
    shown->Show(false);
    current->SetNoPosition();
    shown.reset();
    current.reset();
}

TEST_F(SelectionTest, MultiRangeBuilds) {
    CSelection selection(m_layout.get(), Pos(0, 0), Pos(0, 2));
    // Touching ranges merge.
    selection.AddRange(Pos(0, 2), Pos(0, 5), nullptr);
    EXPECT_EQ(selection.GetRangeCount(), 1);
    EXPECT_EQ(selection.GetCurrent(), CLogRange(Pos(0, 0), Pos(0, 5)));
    // A range elsewhere stays apart; an overlapping one drops the older it overlaps.
    selection.AddRange(Pos(1, 0), Pos(1, 1), nullptr);
    EXPECT_EQ(selection.GetRangeCount(), 2);
    EXPECT_TRUE(selection.IsMultiRange());
    // The new range 4 to 6 overlaps 0 to 5, and the older range is dropped, not joined: glyphs 0
    // to 3 are no longer selected. Ranges that merely touch are merged, as above.
    selection.AddRange(Pos(0, 4), Pos(0, 6), nullptr);
    ASSERT_EQ(selection.GetRangeCount(), 2);
    // Further ranges come first in the index order and the current range has the highest index.
    EXPECT_EQ(selection.GetCurrent(0), CLogRange(Pos(1, 0), Pos(1, 1)));
    EXPECT_EQ(selection.GetCurrent(1), CLogRange(Pos(0, 4), Pos(0, 6)));

    // Nested builds act once, at the outermost completion.
    selection.StartMultiRange();
    selection.StartMultiRange();
    // Inside a build, SetRange adds a range where it would otherwise replace the current one,
    // which makes three for now.
    selection.SetRange(Pos(0, 6), Pos(0, 7), nullptr);
    selection.CompleteMultiRange();
    EXPECT_TRUE(selection.CreatingMultiRange());
    EXPECT_EQ(selection.GetRangeCount(), 3);
    // The outer completion finds that 4 to 6 and 6 to 7 touch and joins them into 4 to 7, bringing
    // the count from three to two.
    selection.CompleteMultiRange();
    EXPECT_FALSE(selection.CreatingMultiRange());
    EXPECT_EQ(selection.GetRangeCount(), 2);
    EXPECT_EQ(selection.GetCurrent(), CLogRange(Pos(0, 4), Pos(0, 7)));

    // An index beyond the ranges is reported and answers nothing.
    RecordingAssertHandler reports;
    EXPECT_FALSE(selection.gbegin(5).HasPosition());
    selection.RemoveRange(5);
    EXPECT_EQ(selection.GetRangeCount(), 2);
    EXPECT_EQ(reports.GetCount(), 2u);
}

// A plain selection that has no position and shows nothing takes its first range in one step;
// a derived one goes the long way through SetCaret. Both must end alike.
TEST_F(SelectionTest, TheFirstRangeOfAFreshSelectionIsWhatTheLongWayGives) {
    const Kernel::CPtr<CVantri> other = NewVantri(u"other");
    const Kernel::CPtr<CLayout> otherLayout = NewLayout(other.get());
    const CLogPos eos = m_vantri->gend(), lastEop = Pos(1, 3);
    struct Case {
        const char* name;
        CLogPos a, b;
        CLayout* layout;
        CLogPos anchor, caret;
        CLayout* layoutAfter;
    };
    // The last two rows pass a layout that belongs to another object. A range ends up without a
    // layout, while a caret keeps the one it was given.
    const Case cases[] = {
        {"forward", Pos(0, 1), Pos(0, 4), m_layout.get(), Pos(0, 1), Pos(0, 4), m_layout.get()},
        {"backward, no layout", Pos(1, 2), Pos(0, 1), nullptr, Pos(1, 2), Pos(0, 1), nullptr},
        {"a caret", Pos(0, 2), Pos(0, 2), m_layout.get(), Pos(0, 2), Pos(0, 2), m_layout.get()},
        // The anchor leaves the sentinel for the last paragraph end.
        {"from the sentinel", eos, Pos(1, 1), m_layout.get(), lastEop, Pos(1, 1), m_layout.get()},
        {"another object's layout, a range", Pos(0, 0), Pos(0, 3), otherLayout.get(), Pos(0, 0), Pos(0, 3), nullptr},
        {"another object's layout, a caret", Pos(0, 3), Pos(0, 3), otherLayout.get(), Pos(0, 3), Pos(0, 3),
         otherLayout.get()},
    };
    for (const Case& c : cases) {
        // New objects for each case, because the short way is open just to a selection that has no
        // position yet.
        CSelection plain;
        CLaidOutSelection derived;
        // Runs the same steps on both kinds. Attributes set beforehand must be gone after the
        // first range arrives, and no target column may be left over.
        for (CSelection* s : {static_cast<CSelection*>(&plain), static_cast<CSelection*>(&derived)}) {
            s->SetGlyphAtts(Bold().get());
            s->AddRange(c.a, c.b, c.layout);
            EXPECT_EQ(s->GetAnchor(), c.anchor) << c.name;
            EXPECT_EQ(s->GetCaret(), c.caret) << c.name;
            EXPECT_EQ(s->GetLayout(), c.layoutAfter) << c.name;
            EXPECT_EQ(s->GetRangeCount(), 1) << c.name;
            EXPECT_TRUE(s->IsCaretMoved()) << c.name;
            EXPECT_FALSE(s->IsSmartWord()) << c.name;
            EXPECT_FALSE(s->HasSetGlyphAtts()) << c.name;
            EXPECT_FALSE(s->CreatingMultiRange()) << c.name;
            EXPECT_EQ(s->GetTargetX(), CSelection::m_unknownTargetX) << c.name;
            EXPECT_TRUE(s->IsCaretHidden()) << c.name;
        }
        EXPECT_FALSE(IsVisible(&plain)) << c.name;
    }
}

// The ends of a range must go on following edits after the ranges have been moved to larger
// storage. Sixty ranges are enough to make a growing list move its contents several times.
TEST_F(SelectionTest, ManyRangesFollowAnEditAsTheirStorageGrows) {
    m_vantri->SetText(CString(std::u16string(200, u'x')));
    CSelection selection(m_layout.get(), Pos(0, 0), Pos(0, 1));
    // One glyph out of three is selected, at 3, 6, 9 and so on, so neighbours do not touch and
    // nothing is merged. The last range, 177 to 178, still fits into the 200 glyphs.
    for (int i = 1; i < 60; ++i)
        selection.FastAddRange(CLogRange(Pos(0, 3 * i), Pos(0, 3 * i + 1)), m_layout.get());
    ASSERT_EQ(selection.GetRangeCount(), 60);
    const std::unique_ptr<CGlyphSink> sink(Pos(0, 0).NewSink());
    // Two glyphs go in at the very start, so every end shifts by two; range 0 goes from 0 and 1 to
    // 2 and 3, although its anchor stood at the insertion point.
    sink->Add(u"ab");
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(selection.GetCurrent(i), CLogRange(Pos(0, 3 * i + 2), Pos(0, 3 * i + 3))) << i;
}

TEST_F(SelectionTest, AdjacentRangesCombineInOnePass) {
    // X touches Y, Y touches the range being added; X is passed before the merge with Y.
    CLaidOutSelection selection(m_layout.get(), Pos(0, 0), CLogPos());
    selection.PushFurther(Pos(0, 1), Pos(0, 2));
    selection.PushFurther(Pos(0, 2), Pos(0, 4));
    selection.StartMultiRange();
    selection.SetRange(Pos(0, 4), Pos(0, 5), nullptr);
    // The pass meets 1 to 2 first, which does not touch 4 to 5, and then 2 to 4, which does and
    // gives 2 to 5. The earlier range now touches the result but is not looked at again, so two
    // ranges remain. The caret at (0,0) leaves no range behind.
    selection.CompleteMultiRange();
    ASSERT_EQ(selection.GetRangeCount(), 2);
    EXPECT_EQ(selection.GetCurrent(0), CLogRange(Pos(0, 1), Pos(0, 2)));
    EXPECT_EQ(selection.GetCurrent(1), CLogRange(Pos(0, 2), Pos(0, 5)));
    EXPECT_EQ(selection.GetAnchor(), Pos(0, 2));
}

TEST_F(SelectionTest, RemovingRanges) {
    CSelection selection(m_layout.get(), Pos(0, 1), Pos(0, 3));
    // At the anchor of the only range: it collapses there, and the walk ends.
    selection.RemoveRange(Pos(0, 1));
    EXPECT_EQ(selection.GetCaret(), Pos(0, 1));
    EXPECT_TRUE(selection.empty());

    selection.SetRange(Pos(0, 0), Pos(0, 1), nullptr);
    selection.AddRange(Pos(0, 4), Pos(0, 5), nullptr);
    selection.AddRange(Pos(1, 0), Pos(1, 2), nullptr);
    // Removes the range that holds this position, a further one in the middle; the ranges on
    // either side keep their order.
    selection.RemoveRange(Pos(0, 4));
    ASSERT_EQ(selection.GetRangeCount(), 2);
    EXPECT_EQ(selection.GetCurrent(0), CLogRange(Pos(0, 0), Pos(0, 1)));
    // The current range gives way to the last further range.
    selection.RemoveRange(1);
    EXPECT_EQ(selection.GetRangeCount(), 1);
    EXPECT_EQ(selection.GetCurrent(), CLogRange(Pos(0, 0), Pos(0, 1)));
}

TEST_F(SelectionTest, FastAddRangeMergesWithoutShowing) {
    CSelection selection(m_layout.get(), Pos(0, 0), Pos(0, 1));
    selection.Show(true);
    m_events.count = 0;
    // An empty range adds nothing.
    selection.FastAddRange(CLogRange(Pos(0, 3), Pos(0, 3)), nullptr);
    EXPECT_EQ(selection.GetRangeCount(), 1);
    selection.FastAddRange(CLogRange(Pos(0, 4), Pos(0, 5)), m_layout.get());
    selection.FastAddRange(CLogRange(Pos(0, 5), Pos(0, 6)), m_layout.get());
    ASSERT_EQ(selection.GetRangeCount(), 2);
    EXPECT_EQ(selection.GetCurrent(), CLogRange(Pos(0, 4), Pos(0, 6)));
    // Touches the oldest range, 0 to 1, and joins it. The joined range becomes the current one,
    // and 4 to 6 stays as a further range.
    selection.FastAddRange(CLogRange(Pos(0, 1), Pos(0, 2)), m_layout.get());
    EXPECT_EQ(selection.GetCurrent(), CLogRange(Pos(0, 0), Pos(0, 2)));
    EXPECT_EQ(selection.GetRangeCount(), 2);
    // The selection is shown, yet these additions raise no caret event. The move stays marked as
    // untold, which the next check confirms.
    EXPECT_EQ(m_events.count, 0);
    EXPECT_TRUE(selection.IsCaretMoved());
}

// "foo  bar baz": foo 0-2, blanks 3-4, bar 5-7, blank 8, baz 9-11, the paragraph end 12.
class WordSelectionTest : public SelectionTest {
protected:
    WordSelectionTest() { m_vantri->SetText(CString(u"foo  bar baz")); }
};

TEST_F(WordSelectionTest, AWordTakesItsBlanksAndTheSmartEndDropsThem) {
    CSelection selection(m_layout.get(), Pos(0, 6), CLogPos());
    selection.Select(Pos(0, 6), SelectMode::Word, false);
    EXPECT_EQ(selection.GetAnchor(), Pos(0, 5));
    // The word "bar" takes the blank at 8, so the range is 5 to 9, while the smart end is 8.
    EXPECT_EQ(selection.GetCaret(), Pos(0, 9));
    EXPECT_TRUE(selection.IsSmartWord());
    EXPECT_EQ(selection.gend_smart(), Pos(0, 8));

    // Blanks alone keep their end.
    selection.SetRange(Pos(0, 3), Pos(0, 5), nullptr);
    selection.SetIsSmartWord(true);
    // Dropping the blanks of a range made of nothing else would leave it empty, so the end stays
    // at 5.
    EXPECT_EQ(selection.gend_smart(), Pos(0, 5));
}

struct QuadrantCase {
    const char* name;
    int fromAnchor, fromCaret;
    int pointer;
    int anchor, caret;
};

// The word "bar " from 5 to 9 is where the selection began, and it must stay selected whichever
// way the pointer goes. So the anchor changes sides: with the pointer at 1 it is 9 and the caret
// goes to 0; with the pointer at 10 it is 5 and the caret goes to 12, before the paragraph end.
TEST_F(WordSelectionTest, ExtendingAWordSelectionInTheFourQuadrants) {
    const QuadrantCase cases[] = {
        {"forward, pointer after the anchor", 5, 9, 10, 5, 12},
        {"forward, pointer before the anchor", 5, 9, 1, 9, 0},
        {"backward, pointer after the anchor", 9, 0, 10, 5, 12},
        {"backward, pointer before the anchor", 9, 0, 6, 9, 5},
    };
    for (const auto& c : cases) {
        CSelection selection(m_layout.get(), Pos(0, c.fromAnchor), Pos(0, c.fromCaret));
        selection.Select(Pos(0, c.pointer), SelectMode::Word, true);
        EXPECT_EQ(selection.GetAnchor(), Pos(0, c.anchor)) << c.name;
        EXPECT_EQ(selection.GetCaret(), Pos(0, c.caret)) << c.name;
        EXPECT_TRUE(selection.IsSmartWord()) << c.name;
    }
}

TEST_F(WordSelectionTest, TrimmingABackwardWordSelectionKeepsTheWord) {
    CSelection selection(m_layout.get(), Pos(0, 9), Pos(0, 0));
    selection.Select(Pos(0, 6), SelectMode::Word, true);
    ASSERT_EQ(selection.GetCurrent(), CLogRange(Pos(0, 5), Pos(0, 9)));
    // The result is the number of glyphs dropped. In a backward selection the upper end is the
    // anchor, so it is the anchor that goes from 9 to 8. The smart flag is cleared with it, and a
    // second call finds nothing to trim.
    EXPECT_EQ(selection.TrimSmartWord(), 1);
    EXPECT_EQ(selection.GetCurrent(), CLogRange(Pos(0, 5), Pos(0, 8)));
    EXPECT_FALSE(selection.IsSmartWord());
    EXPECT_EQ(selection.TrimSmartWord(), 0);
}

TEST_F(SelectionTest, ParagraphAndWholeObjectModes) {
    CSelection selection(m_layout.get(), Pos(0, 2), CLogPos());
    selection.Select(Pos(0, 2), SelectMode::Paragraph, false);
    // Paragraph mode takes the paragraph end along, so the range stops at the start of the next
    // paragraph.
    EXPECT_EQ(selection.GetCurrent(), CLogRange(Pos(0, 0), Pos(1, 0)));
    EXPECT_TRUE(selection.IsParagraph());
    EXPECT_FALSE(selection.IsSmartWord());

    selection.Select(Pos(1, 1), SelectMode::All, false);
    EXPECT_EQ(selection.GetAnchor(), m_vantri->gbegin());
    EXPECT_EQ(selection.GetCaret(), m_vantri->gend());
    EXPECT_TRUE(selection.IsSelectAll());
    // Selecting all reaches into the sentinel. Trimming leaves out the last paragraph end and puts
    // the caret in front of it at (1,3), so the selection no longer counts as everything.
    EXPECT_EQ(selection.TrimSmartEop(), 1);
    EXPECT_EQ(selection.GetCaret(), Pos(1, 3));
    EXPECT_FALSE(selection.IsSelectAll());

    // Ranges in one object collapse into the whole object.
    selection.SetRange(Pos(0, 0), Pos(0, 1), nullptr);
    selection.AddRange(Pos(1, 0), Pos(1, 1), nullptr);
    selection.SelectAll();
    EXPECT_EQ(selection.GetRangeCount(), 1);
    EXPECT_TRUE(selection.IsSelectAll());

    RecordingAssertHandler reports;
    // A value outside the known modes is reported and then treated as a plain caret at the
    // position given.
    selection.Select(Pos(0, 1), SelectMode::Type(7), false);
    EXPECT_TRUE(reports.HasReport(c_selectionUnknownMode));
    EXPECT_EQ(selection.GetCaret(), Pos(0, 1));
    EXPECT_TRUE(selection.empty());
}

TEST_F(SelectionTest, MappingIntoAShorterObjectStopsAtItsEnd) {
    const Kernel::CPtr<CVantri> other = NewVantri(u"ab");
    const Kernel::CPtr<CLayout> into = NewLayout(other.get());
    CSelection selection(m_layout.get(), Pos(1, 2), CLogPos());
    // Paragraph 1 has no counterpart in an object whose only text is "ab", so the caret stops at
    // that object's last paragraph end, glyph 2.
    selection.MapToLayout(into.get(), m_layout.get());
    EXPECT_EQ(selection.GetLayout(), into.get());
    EXPECT_EQ(selection.GetCaret(), CLogPos(other->GetParagraph(0), 2));
    EXPECT_TRUE(selection.empty());

    // A layout without an object maps nothing.
    const Kernel::CPtr<CLayout> loose = m_root->GetFactory()->NewLayout();
    selection.MapToLayout(loose.get(), into.get());
    EXPECT_EQ(selection.GetLayout(), into.get());
}

TEST_F(SelectionTest, CopiesAndSwaps) {
    CSelection selection(m_layout.get(), Pos(0, 1), Pos(0, 3));
    selection.AddRange(Pos(1, 0), Pos(1, 2), nullptr);
    selection.SetTargetX(40);
    selection.SetProxy(true);
    selection.Show(true);

    // A copy takes the ranges, the target column and the proxy flag, but not the place on the
    // visible list: it starts out hidden.
    const CSelection copy(selection);
    EXPECT_EQ(copy, selection);
    EXPECT_EQ(copy.GetTargetX(), 40);
    EXPECT_TRUE(copy.IsProxy());
    EXPECT_TRUE(copy.IsCaretHidden());
    EXPECT_FALSE(IsVisible(&copy));
    const std::unique_ptr<CSelection> clone(selection.Clone());
    const CSelection& cloned = *clone;
    EXPECT_EQ(typeid(cloned), typeid(CSelection));
    EXPECT_EQ(*clone, selection);

    CSelection other(m_layout.get(), Pos(0, 5), CLogPos());
    // Swapping exchanges contents but not visibility. The object that was on the root's list stays
    // there with its new caret at 5, and other receives the ranges while staying hidden.
    other.swap(selection);
    EXPECT_EQ(other, copy);
    EXPECT_EQ(selection.GetCaret(), Pos(0, 5));
    EXPECT_FALSE(selection.IsMultiRange());
    EXPECT_TRUE(other.IsProxy());
    EXPECT_TRUE(IsVisible(&selection));
    EXPECT_FALSE(IsVisible(&other));

    // Assigning to a shown selection replaces its contents and leaves it on the visible list.
    selection = copy;
    EXPECT_EQ(selection, copy);
    EXPECT_TRUE(IsVisible(&selection));
}

struct ShowCase {
    const char* name;
    std::vector<bool> shows;
    bool hidden;
    int events;
};

// Calls to Show() are counted, not just switched. A new selection is hidden once: two more hides
// need more than a single show to undo, and a selection shown twice remains shown after one hide.
// An event comes when the count crosses from hidden to shown.
TEST_F(SelectionTest, OnlyTheStepBetweenHiddenAndShownCounts) {
    const ShowCase cases[] = {
        {"new", {}, true, 0},
        {"shown", {true}, false, 1},
        {"hidden twice, shown once", {false, false, true}, true, 0},
        {"shown twice, hidden once", {true, true, false}, false, 1},
        {"hidden, shown", {false, true}, true, 0},
    };
    for (const auto& c : cases) {
        CSelection selection(m_layout.get(), Pos(0, 1), CLogPos());
        selection.SetCaret(Pos(0, 2), false, nullptr);  // moved while hidden: nothing is told yet
        m_events.count = 0;
        for (const bool show : c.shows)
            selection.Show(show);
        EXPECT_EQ(selection.IsCaretHidden(), c.hidden) << c.name;
        // This is a caret with no glyphs selected, so there is no highlight even while it is
        // shown.
        EXPECT_EQ(selection.IsHighlightVisible(), false) << c.name;
        EXPECT_EQ(IsVisible(&selection), !c.hidden) << c.name;
        EXPECT_EQ(m_events.count, c.events) << c.name;
    }
    EXPECT_TRUE(m_root->GetSelections().empty());
}

TEST_F(SelectionTest, ACaretThatClientColumnsCouldStillComposeWaitsForComposition) {
    CSelection selection(m_layout.get(), Pos(0, 1), CLogPos());
    // The client column gives the compositor a place where it could still put the caret's text, so
    // the caret has no final position yet.
    m_layout->ClientAppend(Kernel::CPtr<CColumn>(m_root->GetFactory()->NewColumn()));
    selection.SetCaret(Pos(0, 2), false, nullptr);
    m_events.count = 0;
    selection.Show(true);
    EXPECT_FALSE(selection.IsCaretComposed());
    EXPECT_EQ(m_events.count, 0);
    EXPECT_TRUE(IsVisible(&selection));
    EXPECT_TRUE(selection.IsCaretMoved());  // kept for the show after composition

    // Composed, or with the compositor past the last client column, the caret is told.
    const struct {
        const char* name;
        int composedTo, fillingColumn, caret;
    } cases[] = {{"composed", 1, 0, 3}, {"past the client columns", 0, 1, 4}};
    for (const auto& c : cases) {
        CCompositorTestAccess::ComposedTo(m_layout->GetCompositor(), c.composedTo);
        // The second case leaves the text uncomposed but moves the compositor beyond the one
        // client column. Waiting would gain nothing there, so the caret is told although
        // IsCaretComposed() stays false.
        CCompositorTestAccess::FillingColumn(m_layout->GetCompositor(), c.fillingColumn);
        EXPECT_EQ(selection.IsCaretComposed(), c.composedTo > 0) << c.name;
        // Hiding first makes the next Show(true) a real step to shown, and the new caret position
        // gives it a move to tell.
        selection.Show(false);
        selection.SetCaret(Pos(0, c.caret), false, nullptr);
        m_events.count = 0;
        selection.Show(true);
        EXPECT_EQ(m_events.count, 1) << c.name;
        EXPECT_FALSE(selection.IsCaretMoved()) << c.name;
    }
    // Takes back the forced compositor state before the fixture is torn down.
    CCompositorTestAccess::ComposedTo(m_layout->GetCompositor(), 0);
    CCompositorTestAccess::FillingColumn(m_layout->GetCompositor(), 0);
}

TEST_F(SelectionTest, TheCurrentSelectionIsTheOneShown) {
    CSelection a(m_layout.get(), Pos(0, 1), CLogPos());
    CSelection b(m_layout.get(), Pos(0, 2), Pos(0, 4));
    m_root->SetCurrentSelection(&a);
    EXPECT_TRUE(a.IsCurrent());
    EXPECT_TRUE(IsVisible(&a));
    m_root->SetCurrentSelection(&b);
    EXPECT_FALSE(IsVisible(&a));
    EXPECT_TRUE(IsVisible(&b));
    EXPECT_TRUE(b.IsHighlightVisible());
    // Making the same selection current again must not show it a second time: it stays on the list
    // once, and the later null still hides it.
    m_root->SetCurrentSelection(&b);
    EXPECT_FALSE(b.IsCaretHidden());
    EXPECT_EQ(m_root->GetSelections().size(), 1u);
    // A shown selection's caret moves are told once it is shown again.
    m_events.count = 0;
    b.SetCaret(Pos(1, 0), false, nullptr);
    EXPECT_EQ(m_events.count, 1);
    m_root->SetCurrentSelection(nullptr);
    EXPECT_TRUE(m_root->GetSelections().empty());
}

TEST_F(SelectionTest, Queries) {
    const Kernel::CPtr<CVantri> other = NewVantri(u"xyz");
    CSelection selection(m_layout.get(), Pos(0, 1), Pos(0, 4));
    // The second range lies in another object and is given no layout. It is now the current range,
    // with index 1.
    selection.AddRange(CLogPos(other->GetParagraph(0), 0), CLogPos(other->GetParagraph(0), 2), nullptr);
    EXPECT_TRUE(selection.IsMultiVantri());
    EXPECT_TRUE(selection.IsMultiLayout());
    EXPECT_TRUE(selection.Contains(m_vantri.get()));
    EXPECT_TRUE(selection.Contains(other.get()));
    EXPECT_TRUE(selection.Contains(m_layout.get()));
    // The argument is the answer for ranges whose scales disagree. With one layout among them the
    // scale is that layout's, first 1.0 and then 2.0; a second layout with a different scale
    // brings back the 0.5.
    EXPECT_DOUBLE_EQ(selection.GetTextScale(0.5), 1.0);
    m_layout->SetTextScale(2.0);
    EXPECT_DOUBLE_EQ(selection.GetTextScale(0.5), 2.0);
    selection.SetLayout(1, NewLayout(other.get()).get());
    EXPECT_DOUBLE_EQ(selection.GetTextScale(0.5), 0.5);
    selection.SetLayout(1, nullptr);
    EXPECT_TRUE(selection.Contains(Pos(0, 3)));
    // Contains() leaves out the upper end of a range, while ContainsInclusive() takes it in.
    EXPECT_FALSE(selection.Contains(Pos(0, 4)));
    EXPECT_TRUE(selection.ContainsInclusive(Pos(0, 4)));
    // Counts over both objects: three glyphs from 1 to 4 and two from 0 to 2.
    EXPECT_EQ(selection.GetGlyphCount(), 5);
    // False as soon as one range lacks a layout, which the current one does after the reset above.
    EXPECT_FALSE(selection.HasLayouts());
    EXPECT_EQ(selection.GetGlyph(), other->GetParagraph(0)->GetState(0).GetGlyph());

    const CSelection after(m_layout.get(), Pos(0, 4), Pos(0, 6));
    const CSelection apart(m_layout.get(), Pos(0, 5), Pos(0, 6));
    // Ranges touch when they share an end: 1 to 4 meets 4 to 6, but a gap of one glyph is enough
    // to keep 5 to 6 apart.
    EXPECT_TRUE(selection.Touches(&after));
    EXPECT_FALSE(selection.Touches(&apart));
    EXPECT_TRUE(apart.Touches(m_root->GetRootSelection()));

    // Drops the ranges in other objects, the current one among them, so the further range moves up
    // to take its place.
    selection.MakeSingleVantri(m_vantri.get());
    EXPECT_EQ(selection.GetRangeCount(), 1);
    EXPECT_EQ(selection.GetCurrent(), CLogRange(Pos(0, 1), Pos(0, 4)));

    // A caret: the glyph before it, the word around it.
    selection.SetCaret(Pos(0, 7), false, nullptr);
    EXPECT_EQ(selection.GetGlyph(), Paragraph(0)->GetState(6).GetGlyph());
    // The caret stands between the last letter and the paragraph end; the word found is the one
    // before it, without that end.
    EXPECT_EQ(selection.GetCurrentWord(), CLogRange(Pos(0, 4), Pos(0, 7)));
    EXPECT_EQ(selection.GetSingleSelectedGlyph(), nullptr);
    selection.SetRange(Pos(0, 2), Pos(0, 3), nullptr);
    EXPECT_EQ(selection.GetSingleSelectedGlyph(), Paragraph(0)->GetState(2).GetGlyph());
}

TEST_F(SelectionTest, ASinkAtTheCaretTypesWithTheSetAttributesAndNoSpelling) {
    CSelection selection(m_layout.get(), Pos(0, 1), CLogPos());
    selection.SetGlyphAtts(Bold().get());
    const std::unique_ptr<CGlyphSink> sink(selection.NewSink());
    sink->Add(u"x");
    EXPECT_EQ(Paragraph(0)->GetState(1).GetAtts()->Get(GlyphInt::Weight), 700);
    // The new glyph takes over the bold set but not a spelling result, since a changed word has
    // yet to be checked.
    EXPECT_EQ(Paragraph(0)->GetState(1).GetAtts()->GetSpellStatus(), SpellStatus::NotChecked);

    // In the sentinel the sink stands at the last paragraph end; without a position there is none.
    selection.SetRange(Pos(1, 0), m_vantri->gend(), nullptr);
    // The range reaches the sentinel at (2,0), but text cannot go there, so the sink types at
    // (1,3) and the mark lands behind "baz".
    const std::unique_ptr<CGlyphSink> atEnd(selection.NewSink());
    atEnd->Add(u"!");
    EXPECT_EQ(TextOf(*m_vantri), u"fxoo bar\nbaz!");
    selection.SetNoPosition();
    EXPECT_EQ(selection.NewSink(), nullptr);
}

} // namespace
} // namespace ModelTest
