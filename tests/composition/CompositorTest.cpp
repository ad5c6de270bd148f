// The compositor around a paragraph compositor written for the test: every glyph of a paragraph
// (its end included) is one line ten high, and client columns hold ten lines. The table composes
// small documents and compares the column of every line with what the rules across columns
// (keep together, keep with next, widow control, page break before) give.
#include "support/ComposedFixture.h"

#include "attributes/Delta.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/ParaAttsDelta.h"
#include "base/Callbacks.h"
#include "composition/Compositor.h"
#include "layout/Frame.h"
#include "layout/VAlign.h"
#include "model/EventRouter.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/glyphs/GlyphFactory.h"
#include "model/Selection.h"
#include "model/glyphs/GlyphNote.h"
#include "support/CompositorTestAccess.h"
#include "support/ColumnRules.h"
#include "support/PageChain.h"
#include "support/RandomSeed.h"
#include "support/RecordingAssertHandler.h"
#include "support/TestPlaceHolder.h"
#include "layout/PlaceHolders.h"
#include "layout/VHitTest.h"
#include "layout/WrapShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <tuple>
#include <string>
#include <vector>

namespace CompositionTest {
namespace {

using namespace Vantri;
using Platform::RecordingAssertHandler;
using TestSupport::CComposedLines;

constexpr int c_lineHeight = 10;

// Lays each glyph of the paragraph as a line of its own below the last one of the current column,
// moving on to the next column when the line does not fit.
class CLineCompositor : public CCompositor {
public:
    using CCompositor::CCompositor;

    CCompositor* Clone() const override { return new CLineCompositor(nullptr); }

    // The first paragraph goes past the client columns while the repeat counter is below this.
    int pushFirstUntil = 0;
    // Laying this paragraph throws.
    int throwAt = -1;
    std::vector<int> composed;
    std::function<void()> onCompose;
    // Lines are this many times the layout's text scale high, rounded.
    bool scaledLines = false;
    int scaledLineHeight = c_lineHeight;
    std::vector<double> scales;

protected:
    void ComposeParagraph(CParagraph* group) override {
        composed.push_back(group->GetIndex());
        if (group->GetIndex() == 0)
            scales.push_back(GetLayout()->GetTextScale());
        if (onCompose)
            onCompose();
        if (group->GetIndex() == 0 && GetRepeatCounter() < pushFirstUntil) {
            while (GetCurrentColumn() == nullptr || !GetCurrentColumn()->IsOverflow())
                NextColumn(true);
        }
        Lay(group, -1);
        if (group->GetIndex() == throwAt)
            throw std::runtime_error("paragraph compositor failed");
    }
    // Takes the paragraph back and lays it again with the lines from the given one in the next
    // column.
    void ComposeParagraphFrom(CParagraph* group, CLinePart* from) override {
        CLinePart* first = group->GetFirstLine(GetLayout());
        int index = 0;
        for (CLinePart* at = first; at != from; at = at->GetNextLine())
            ++index;
        CColumn* column = first->GetColumn();
        for (int i = std::min(GetCurrentColumnIndex(), GetLayout()->size() - 1); i > column->GetIndex(); --i)
            GetLayout()->GetColumn(i)->SetComposedEnd(nullptr);
        column->SetComposedEnd(first);
        CCompositorTestAccess::FillingColumn(this, column->GetIndex());
        Lay(group, index);
    }

private:
    void Lay(CParagraph* group, int breakAt) {
        const CComposedLines lines(GetLayout());
        const std::vector<CLinePart*> parts = lines.BreakParagraph(group->GetIndex(), 1);
        for (int i = 0; i < int(parts.size()); ++i) {
            if (GetCurrentColumn() == nullptr || i == breakAt)
                NextColumn(true);
            CColumn* column = GetCurrentColumn();
            const CRect& box = column->GetFlowBox();
            int top = column->HasText() ? column->GetLastLine()->GetFlowBox().bottom
                                        : box.top + column->GetVAlignAdvances().topOffset;
            const int line =
                scaledLines ? int(std::lround(scaledLineHeight * GetLayout()->GetTextScale())) : c_lineHeight;
            if (column->HasText() && top + line > box.bottom) {
                NextColumn(true);
                column = GetCurrentColumn();
                top = column->GetFlowBox().top;
            }
            // Spread lines take their share of the column's extra space.
            const int height = line + column->GetCurrentPerLineAdvance();
            column->AdvanceVAlignLine();
            lines.Place(parts[std::size_t(i)], column->GetIndex(),
                        CRect(column->GetFlowBox().left, top, column->GetFlowBox().right, top + height), 8);
        }
    }
};

// Keeps every set of advances that vertical alignment gives it.
class CRecordingColumn : public CColumn {
public:
    void SetVAlignAdvances(const CVAlignAdvances& advances) override {
        if (advances != CVAlignAdvances{})
            given.push_back(advances);
        CColumn::SetVAlignAdvances(advances);
    }
    std::vector<CVAlignAdvances> given;
};

class CLineCompositorFactory : public CFactory {
public:
    CCompositor* NewCompositor(CLayout* layout) override { return new CLineCompositor(layout); }
    CColumn* NewColumn() override { return new CRecordingColumn(); }
};

// Pages of two columns: a page begins at every even column.
class CTwoColumnPages : public CFrame {
public:
    bool IsBegin(const CColumn* column, Break::Type type) override {
        return type != Break::Page || column->GetIndex() % 2 == 0;
    }
    VAlign::Type GetVAlignType(const CColumn* column) override {
        return column->GetIndex() == centred ? alignment : VAlign::TopBaseline;
    }

    int centred = -1;
    VAlign::Type alignment = VAlign::Center;
};

namespace Flag = TestSupport::Flag;
using TestSupport::Repeat;
using TestSupport::CTestPicture;

struct CParagraphSpec {
    int lines;
    unsigned flags = 0;
};

class CompositorTest : protected TestSupport::CFixedFaces, public testing::Test {
protected:
    CompositorTest()
        : m_root(std::make_unique<CRoot>(&m_factory)), m_vantri(m_root->GetFactory()->NewVantri()),
          m_layout(m_root->GetFactory()->NewLayout()) {
        m_root->Append(m_vantri.get());
        m_vantri->Append(m_layout.get());
        AddColumns(m_layout.get());
    }
    ~CompositorTest() override {
        m_layout = nullptr;
        m_vantri = nullptr;
        m_root.reset();
    }

    CLineCompositor* Compositor() const { return static_cast<CLineCompositor*>(m_layout->GetCompositor()); }

    // Each paragraph of lines - 1 glyphs and its end.
    void SetDocument(const std::vector<CParagraphSpec>& paragraphs) {
        std::u16string text;
        for (std::size_t i = 0; i < paragraphs.size(); ++i) {
            if (i > 0)
                text += u'\n';
            text.append(std::size_t(paragraphs[i].lines - 1), u'x');
        }
        m_vantri->SetText(CString(text));
        for (std::size_t i = 0; i < paragraphs.size(); ++i)
            SetFlags(int(i), paragraphs[i].flags);
    }
    void SetFlags(int paragraph, unsigned flags) { TestSupport::SetFlags(m_vantri.get(), paragraph, flags); }
    std::vector<int> LineColumns() const { return TestSupport::LineColumns(*m_layout); }
    // The fixed face at height 8: a line needs 8 of the 10 the compositor gives it.
    void SmallFace(int height = 8) {
        const Kernel::CPtr<CGlyphAttsDelta> face = CGlyphAttsDelta::Make();
        face->Add(GlyphString::FontFace, CString(u"Vantri Fixed"));
        face->Add(GlyphInt::Height, height);
        m_vantri->ApplyDelta(face.get());
    }

    // The first time the paragraph is composed, the picture is placed in the current column with
    // an outline of the rectangle.
    void PlaceWhenComposed(int paragraph, const CRect& outline) {
        Compositor()->onCompose = [this, paragraph, outline] {
            CPlaceHolders* records = m_layout->GetPlaceHolders();
            if (Compositor()->composed.back() == paragraph && !records->Contains(m_picture.get()))
                records->Set(m_picture.get(), m_picture.get(), m_vantri->GetParagraph(paragraph),
                             Compositor()->GetCurrentColumn(), new CWrapShapeCopy(outline));
        };
    }

    // The edits of the seed, each composed incrementally and compared with a fresh composition.
    void RandomEdits(unsigned seed, int edits);

    void AddColumns(CLayout* layout) {
        for (int i = 0; i < 4; ++i) {
            const Kernel::CPtr<CColumn> column = m_root->GetFactory()->NewColumn();
            column->SetFlowBox(CRect(300 * i, 0, 300 * i + 200, 10 * c_lineHeight));
            column->SetFrame(&m_pages);
            layout->ClientAppend(column);
        }
    }

    CLineCompositorFactory m_factory;
    CTwoColumnPages m_pages;
    std::unique_ptr<CRoot> m_root;
    Kernel::CPtr<CVantri> m_vantri;
    Kernel::CPtr<CLayout> m_layout;
    Kernel::CPtr<TestSupport::CTestPicture> m_picture = new TestSupport::CTestPicture();
};

struct CComposedRecorder {
    void On(const CComposedEvent* event) { events.emplace_back(event->firstColumn, event->endColumn); }
    std::vector<std::pair<int, int>> events;
};

TEST_F(CompositorTest, RulesAcrossColumnsPlaceEachLine) {
    using namespace Flag;
    struct Case {
        const char* name;
        std::vector<CParagraphSpec> paragraphs;
        std::vector<int> columns;
    };
    const Case cases[] = {
        {"plain", {{5}, {7}}, Repeat({{0, 10}, {1, 2}})},
        {"keep together moves whole", {{8}, {4, KeepTogether}}, Repeat({{0, 8}, {1, 4}})},
        {"keep together starting a column splits", {{12, KeepTogether}}, Repeat({{0, 10}, {1, 2}})},
        {"keep with next follows its next", {{8}, {2, KeepWithNext}, {3}}, Repeat({{0, 8}, {1, 5}})},
        {"keep with next when the next fits", {{7}, {2, KeepWithNext}, {3}}, Repeat({{0, 10}, {1, 2}})},
        {"keep with next chain", {{8}, {1, KeepWithNext}, {1, KeepWithNext}, {3}}, Repeat({{0, 8}, {1, 5}})},
        {"widow: 11 lines give 9 and 2", {{11, Widow}}, Repeat({{0, 9}, {1, 2}})},
        {"widow: a first line alone moves whole", {{9}, {3, Widow}}, Repeat({{0, 9}, {1, 3}})},
        {"widow: a full column stays", {{10, Widow}}, Repeat({{0, 10}})},
        {"no widow control leaves one line", {{11}}, Repeat({{0, 10}, {1, 1}})},
        {"page break to the next page", {{3}, {2, PageBreak}}, Repeat({{0, 3}, {2, 2}})},
        {"page break in an empty column that begins a page", {{2, PageBreak}, {1}}, Repeat({{0, 3}})},
        {"page break from a page's second column", {{12}, {2, PageBreak}}, Repeat({{0, 10}, {1, 2}, {2, 2}})},
        {"past the client columns", {{35}, {10}}, Repeat({{0, 10}, {1, 10}, {2, 10}, {3, 10}, {4, 5}})},
    };
    for (const Case& c : cases) {
        SetDocument(c.paragraphs);
        m_layout->Compose(true);
        EXPECT_TRUE(m_layout->IsComposed()) << c.name;
        EXPECT_EQ(LineColumns(), c.columns) << c.name;
        // Composed again from scratch, the same.
        m_layout->Uncompose(true);
        m_layout->Compose(true);
        EXPECT_EQ(LineColumns(), c.columns) << c.name << ", again";
    }
}

TEST_F(CompositorTest, AnEditRecomposesFromItsRecomposeStartToTheSameLines) {
    SetDocument({{6}, {3, Flag::KeepWithNext}, {4, Flag::Widow}, {9}, {2}});
    m_layout->Compose(true);
    const std::vector<int> before = LineColumns();
    Compositor()->composed.clear();
    m_layout->Uncompose(m_vantri->GetParagraph(2), true);
    // Keep with next reaches back to paragraph 1.
    EXPECT_EQ(Compositor()->GetCurrentParagraph(), 1);
    m_layout->Compose(true);
    EXPECT_EQ(LineColumns(), before);
    EXPECT_EQ(Compositor()->composed.front(), 1);
}

TEST_F(CompositorTest, TheFirstParagraphOutsideTheClientColumnsRepeatsFourTimes) {
    SetDocument({{3}, {2}});
    Compositor()->pushFirstUntil = 10;
    m_layout->Compose(true);
    const std::vector<int> starts{0, 0, 0, 0, 0};
    std::vector<int> firsts;
    for (int p : Compositor()->composed)
        if (p == 0)
            firsts.push_back(p);
    EXPECT_EQ(firsts, starts);
    EXPECT_EQ(Compositor()->GetRepeatCounter(), 4);
    EXPECT_TRUE(m_layout->IsComposed());

    m_layout->SetAllowedOverset(OversetLevel::Type(4));
    m_layout->Uncompose(true);
    Compositor()->composed.clear();
    m_layout->Compose(true);
    EXPECT_EQ(Compositor()->composed, (std::vector<int>{0, 1}));
}

TEST_F(CompositorTest, ThePortionIsOneGroupAndTheComposedEventNamesFinishedColumns) {
    SetDocument({{6}, {6}, {6}, {30}});
    CComposedRecorder recorder;
    std::vector<std::pair<int, int>>& events = recorder.events;
    m_root->GetEventRouter()->AddListener(
        Event::Composed, new ZKCallbackR1<CComposedRecorder, const CComposedEvent*>(&recorder, &CComposedRecorder::On));
    m_layout->ComposePortion();
    EXPECT_EQ(Compositor()->GetCurrentParagraph(), 1);
    EXPECT_TRUE(events.empty());
    m_layout->ComposePortion();
    EXPECT_EQ(Compositor()->GetCurrentParagraph(), 2);
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{0, 1}}));
    events.clear();
    m_layout->Compose(true);
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{1, 5}}));
    // A met target raises nothing.
    events.clear();
    m_layout->Compose(true);
    m_layout->Compose(m_vantri->GetParagraph(1), true);
    EXPECT_TRUE(events.empty());
    // Composing drew nothing yet: the composed lines wait in the invalid areas.
    EXPECT_TRUE(m_layout->HasInvalidArea());
}

TEST_F(CompositorTest, KeepWithNextChainsAsLongAsTheTextComposeWithoutDeepRecursion) {
    m_layout->Remove(m_layout->begin(), m_layout->end());
    constexpr int c_paragraphs = 100000;
    std::u16string text;
    for (int i = 1; i < c_paragraphs; ++i)
        text += u'\n';
    m_vantri->SetText(CString(text));
    const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
    delta->Add(ParaBool::IsKeepWithNext, true);
    m_vantri->ApplyDelta(delta.get());
    // One overflow column takes the whole chain at once.
    m_layout->Compose(true);
    EXPECT_TRUE(m_layout->IsComposed());
    ASSERT_EQ(m_layout->size(), 1);
    EXPECT_EQ(m_layout->GetColumn(0)->size(), c_paragraphs);
}

struct CUncomposeRecorder {
    void On(const CUncomposeEvent* event) { starts.push_back(event->paragraph->GetIndex()); }
    std::vector<int> starts;
};

TEST_F(CompositorTest, AnEditUncomposesFromItsRecomposeStart) {
    struct Case {
        const char* name;
        std::vector<CParagraphSpec> paragraphs;
        std::function<void()> prepare;
        int start;
    };
    const auto none = [] {};
    const Case cases[] = {
        {"nothing reaches back", {{10}, {3}, {3}, {3}}, none, 2},
        {"keep with next before", {{10}, {3, Flag::KeepWithNext}, {3}, {3}}, none, 1},
        {"a chain of keep with next", {{10, Flag::KeepWithNext}, {3, Flag::KeepWithNext}, {3}, {3}}, none, 0},
        {"a centred column before", {{10}, {3}, {3}, {3}}, [this] { m_pages.centred = 1; }, 1},
        {"a hidden paragraph end", {{10}, {3}, {3}, {3}},
         [this] {
             CParagraph* first = m_vantri->GetParagraph(1);
             m_vantri->ApplyDelta(CLogPos(first, first->size() - 1), CLogPos(first, first->size()),
                                     Delta(GlyphBool::IsHidden, true).get());
         },
         1},
        // Paragraphs 1 to 3 stand in column 1; the picture in paragraph 3 reaches up into the
        // second line of paragraph 1.
        {"an object anchored after pushing back", {{10}, {3}, {3}, {3}},
         [this] { PlaceWhenComposed(3, CRect(300, 15, 500, 20)); }, 1},
        {"artistic", {{10}, {3}, {3}, {3}}, [this] { m_layout->SetIsArtistic(true); }, 0},
        {"auto-fit", {{10}, {3}, {3}, {3}},
         [this] { m_layout->SetTextAutoFit(TextAutoFit::ShrinkOnOverflow, 1.0); }, 0},
    };
    for (const Case& c : cases) {
        Compositor()->onCompose = nullptr;
        m_pages.centred = -1;
        m_layout->SetIsArtistic(false);
        m_layout->SetTextAutoFit(TextAutoFit::None, 1.0);
        SetDocument(c.paragraphs);
        c.prepare();
        m_layout->Compose(true);
        // The layouts that compose as a whole are asked only how far back an edit reaches.
        CCompositorTestAccess::ComposedTo(Compositor(), m_vantri->size() - 1);
        CUncomposeRecorder recorder;
        m_root->GetEventRouter()->AddListener(
            Event::Uncompose, new ZKCallbackR1<CUncomposeRecorder, const CUncomposeEvent*>(&recorder, &CUncomposeRecorder::On));
        m_layout->Uncompose(m_vantri->GetParagraph(2), true);
        m_root->GetEventRouter()->RemoveAllListeners();
        EXPECT_EQ(recorder.starts, std::vector<int>{c.start}) << c.name;
        EXPECT_EQ(Compositor()->GetCurrentParagraph(), c.start) << c.name;
        // Past the composed position nothing happens.
        m_layout->Uncompose(m_vantri->GetParagraph(3), true);
        EXPECT_EQ(Compositor()->GetCurrentParagraph(), c.start) << c.name;
    }
}

// Composing paragraph 3 places an object whose shape reaches up into the lines of paragraph 1:
// composition restarts there with the shape kept, and from then on an edit of paragraph 2 (before
// the anchor) recomposes from paragraph 1, dropping the record until it is placed again.
TEST_F(CompositorTest, AnObjectThatPushesEarlierTextRestartsCompositionFromThere) {
    SetDocument({{3}, {3}, {3}, {3}, {3}});
    const CTestPicture* picture = m_picture.get();
    CPlaceHolders* records = m_layout->GetPlaceHolders();
    PlaceWhenComposed(3, CRect(0, 45, 200, 50));
    m_layout->Compose(true);
    EXPECT_EQ(Compositor()->composed, (std::vector<int>{0, 1, 2, 3, 1, 2, 3, 4}));
    EXPECT_TRUE(m_layout->IsComposed());
    ASSERT_TRUE(records->Contains(picture));
    EXPECT_TRUE(records->Find(picture)->affecting);
    EXPECT_EQ(records->GetAffects(), (std::vector<CPlaceHolders::CAffects>{{picture, 3, 1}}));
    EXPECT_EQ(m_layout->GetColumn(0)->wsize(), 1);
    EXPECT_EQ(LineColumns(), Repeat({{0, 10}, {1, 5}}));

    EXPECT_EQ(Compositor()->GetRecomposeStart(m_vantri->GetParagraph(2)), m_vantri->GetParagraph(1));
    EXPECT_EQ(Compositor()->GetRecomposeStart(m_vantri->GetParagraph(4)), m_vantri->GetParagraph(4));
    Compositor()->onCompose = nullptr;
    m_layout->Uncompose(m_vantri->GetParagraph(2), true);
    EXPECT_EQ(Compositor()->GetCurrentParagraph(), 1);
    EXPECT_FALSE(records->Contains(picture));
    EXPECT_TRUE(m_layout->GetColumn(0)->wempty());
    // Composed without the object, its affects are forgotten.
    m_layout->Compose(true);
    EXPECT_TRUE(records->GetAffects().empty());
    EXPECT_EQ(Compositor()->GetRecomposeStart(m_vantri->GetParagraph(2)), m_vantri->GetParagraph(2));
}

// The glyph records itself at the line composition placed it on; taking the line's records away
// drops it.
TEST_F(CompositorTest, APlaceHolderInTheTextIsRecordedAtItsLine) {
    SetDocument({{12}, {4}});
    m_picture->InsertIntoVantri(CLogPos(m_vantri->GetParagraph(1), 2));
    m_layout->Compose(true);
    const CLayPos position(m_layout.get(), m_picture->GetLogPos());
    ASSERT_TRUE(position.HasPosition());
    m_picture->SetLayoutInfo(position, nullptr);
    const CPlaceHolder* record = m_picture->FindLayoutInfo(m_layout.get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->paragraph, m_vantri->GetParagraph(1));
    EXPECT_EQ(record->column, m_layout->GetColumn(1));
    EXPECT_EQ(m_layout->GetPlaceHolders()->GetPlaceHolderPos(*record), position);
    // The line before holds another glyph only.
    CPlaceHolders* records = m_layout->GetPlaceHolders();
    records->Remove(position.GetLine()->GetPrevLine());
    EXPECT_TRUE(records->Contains(m_picture.get()));
    records->Remove(position.GetLine());
    EXPECT_FALSE(records->Contains(m_picture.get()));
}

// A point over a placed object's outline hits the object's placeholder, not the text under it.
TEST_F(CompositorTest, APointOverAPlacedObjectHitsItsPlaceHolder) {
    SetDocument({{12}, {4}});
    m_picture->InsertIntoVantri(CLogPos(m_vantri->GetParagraph(1), 2));
    m_layout->Compose(true);
    const CLayPos position(m_layout.get(), m_picture->GetLogPos());
    ASSERT_TRUE(position.HasPosition());
    CColumn* column = position.GetLine()->GetColumn();
    const CRect& box = column->GetFlowBox();
    const CRect outline(box.left + 100, box.top, box.left + 150, box.top + 30);
    m_picture->SetLayoutInfo(position, new CWrapShapeCopy(outline));

    CVHitTest over(CPoint(outline.left + 10, outline.top + 10), false, false);
    over.ForceVisitColumn(column);
    EXPECT_TRUE(over.HadPlaceHolderHit());
    EXPECT_EQ(over.GetResult(), position);

    CVHitTest beside(CPoint(outline.right + 10, outline.top + 10), false, false);
    beside.ForceVisitColumn(column);
    EXPECT_FALSE(beside.HadPlaceHolderHit());
}

// A host that places its object anew each time its paragraph is composed would restart
// composition for ever: after a bounded number of restarts the text is composed to the end.
TEST_F(CompositorTest, AnObjectPlacedAnewEveryTimeStopsRestartingAfterABound) {
    SetDocument({{3}, {3}, {3}, {3}, {3}});
    RecordingAssertHandler asserts;
    int placed = 0;
    Compositor()->onCompose = [this, &placed] {
        if (Compositor()->composed.back() != 3)
            return;
        ++placed;
        m_layout->GetPlaceHolders()->Set(m_picture.get(), m_picture.get(), m_vantri->GetParagraph(3),
                                         m_layout->GetColumn(0), new CWrapShapeCopy(CRect(0, 45, 200, 50)));
    };
    m_layout->Compose(true);
    EXPECT_TRUE(m_layout->IsComposed());
    EXPECT_EQ(asserts.GetCount(), 1u);
    EXPECT_EQ(placed, 34);
    EXPECT_EQ(LineColumns(), Repeat({{0, 10}, {1, 5}}));
    EXPECT_EQ(m_layout->GetColumn(0)->wsize(), 1);
    Compositor()->onCompose = nullptr;
}

TEST_F(CompositorTest, ARunThatThrowsLeavesCompositionWhereItBegan) {
    SetDocument({{4}, {5}, {6}, {3}});
    m_layout->Compose(m_vantri->GetParagraph(0), true);
    const std::vector<int> before = LineColumns();
    Compositor()->throwAt = 2;
    // An object placed by the failed run does not outlive it.
    PlaceWhenComposed(2, CRect(0, 0, 10, 10));
    EXPECT_THROW(m_layout->Compose(true), std::runtime_error);
    EXPECT_FALSE(Compositor()->IsComposing());
    EXPECT_EQ(Compositor()->GetCurrentParagraph(), 1);
    EXPECT_EQ(LineColumns(), before);
    EXPECT_TRUE(m_layout->GetPlaceHolders()->empty());
    EXPECT_TRUE(m_layout->GetColumn(0)->wempty());
    Compositor()->onCompose = nullptr;
    Compositor()->throwAt = -1;
    m_layout->Compose(true);
    EXPECT_EQ(LineColumns(), Repeat({{0, 10}, {1, 8}}));
}

TEST_F(CompositorTest, ComposingAgainFromInsideTheRunIsReportedAndRefused) {
    SetDocument({{10}, {10}, {10}});
    RecordingAssertHandler asserts;
    std::vector<int> inner;
    Compositor()->onCompose = [&] {
        const int before = Compositor()->GetCurrentParagraph();
        m_layout->Compose(true);
        inner.push_back(Compositor()->GetCurrentParagraph() - before);
    };
    m_layout->Compose(true);
    EXPECT_EQ(inner, (std::vector<int>{0, 0, 0}));
    // Composing everything is two runs, through the client columns and to the last paragraph.
    EXPECT_EQ(asserts.GetCount(), 6u);
    EXPECT_TRUE(m_layout->IsComposed());
    EXPECT_EQ(LineColumns(), Repeat({{0, 10}, {1, 10}, {2, 10}}));
}

TEST_F(CompositorTest, CaretsInTextAboutToBeComposedAreHiddenForTheRun) {
    SetDocument({{4}, {5}, {6}});
    m_layout->Compose(m_vantri->GetParagraph(0), true);
    CSelection before(m_layout.get(), CLogPos(m_vantri->GetParagraph(0), 1), CLogPos(m_vantri->GetParagraph(0), 1));
    CSelection after(m_layout.get(), CLogPos(m_vantri->GetParagraph(2), 1), CLogPos(m_vantri->GetParagraph(2), 1));
    before.Show(true);
    after.Show(true);
    std::vector<std::size_t> shown;
    Compositor()->onCompose = [&] { shown.push_back(m_root->GetSelections().size()); };
    m_layout->Compose(true);
    // Only the caret in text not yet composed left the visible list while the run stepped.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 1u);
    EXPECT_EQ(m_root->GetSelections().size(), 2u);
    before.Show(false);
    after.Show(false);
}

// Events 1, 3 and 4 in the order they come, with whether the layout had invalid area then.
struct CEventLog {
    void OnComposed(const CComposedEvent* event) {
        log.push_back("composed " + std::to_string(event->firstColumn) + "-" + std::to_string(event->endColumn));
    }
    void OnShowCaret(const CShowCaretEvent* event) {
        log.push_back(std::string("caret ") + (event->show ? "shown" : "hidden") + " at " +
                      std::to_string(event->linePart->GetColumn()->GetIndex()));
    }
    void OnChangeCaret(CSelection*) {
        log.push_back(std::string("caret moved") + (layout->HasInvalidArea() ? ", invalid" : ""));
    }
    void Listen(CEventRouter* router) {
        router->AddListener(Event::Composed, new ZKCallbackR1<CEventLog, const CComposedEvent*>(this, &CEventLog::OnComposed));
        router->AddListener(Event::ShowCaret,
                            new ZKCallbackR1<CEventLog, const CShowCaretEvent*>(this, &CEventLog::OnShowCaret));
        router->AddListener(Event::ChangeCaret, new ZKCallbackR1<CEventLog, CSelection*>(this, &CEventLog::OnChangeCaret));
    }
    const CLayout* layout;
    std::vector<std::string> log;
};

TEST_F(CompositorTest, CaretEventsAfterTypingComeWithTheNextComposition) {
    SetDocument({{12}, {12}, {5}});
    m_layout->Compose(true);
    CSelection selection(m_layout.get(), CLogPos(m_vantri->GetParagraph(1), 3), CLogPos(m_vantri->GetParagraph(1), 3));
    m_root->SetCurrentSelection(&selection);
    EXPECT_TRUE(selection.IsCaretVisible());
    CEventLog events{m_layout.get(), {}};
    events.Listen(m_root->GetEventRouter());

    selection.Show(false);
    EXPECT_EQ(events.log, std::vector<std::string>{"caret hidden at 1"});
    events.log.clear();
    selection.BeforeChange();
    {
        const std::unique_ptr<CGlyphSink> sink(selection.NewSink());
        sink->Add(u'x');
    }
    selection.Show(true);
    EXPECT_TRUE(events.log.empty());
    EXPECT_FALSE(selection.IsCaretVisible());

    m_layout->Compose(true);
    // Composition resumed in column 1, where paragraph 1 starts, and passed the last column.
    EXPECT_EQ(events.log, (std::vector<std::string>{"composed 1-4", "caret moved, invalid", "caret shown at 1"}));
    EXPECT_TRUE(selection.IsCaretVisible());
    const CLayPos caret = selection.GetLayCaret();
    ASSERT_TRUE(caret.HasPosition());
    EXPECT_EQ(caret.GetLogPos(), selection.GetCaret());
    m_root->SetCurrentSelection(nullptr);
    m_root->GetEventRouter()->RemoveAllListeners();
}

TEST_F(CompositorTest, RangesOnComposedLinesContainTheirGlyphsAndCutRuns) {
    SetDocument({{12}, {12}, {5}});
    m_layout->Compose(true);
    // Each line holds one glyph: lines 4 to 6 of paragraph 1.
    CSelection selection(m_layout.get(), CLogPos(m_vantri->GetParagraph(1), 4), CLogPos(m_vantri->GetParagraph(1), 7));
    const CLayRange composed = selection.GetComposed();
    EXPECT_FALSE(composed.empty());
    std::vector<int> contained;
    for (int p = 0; p < 3; ++p)
        for (int g = 0; g < m_vantri->GetParagraph(p)->size(); ++g)
            if (selection.Contains(CLayPos(m_layout.get(), CLogPos(m_vantri->GetParagraph(p), g))))
                contained.push_back(p * 100 + g);
    EXPECT_EQ(contained, (std::vector<int>{104, 105, 106}));

    // Drawing the highlight invalidates exactly the selected lines, and draws them.
    for (const auto& column : *m_layout)
        column->DrawInvalidArea(DrawInvalidAreaMode::Always);
    ASSERT_FALSE(m_layout->HasInvalidArea());
    selection.Draw();
    EXPECT_FALSE(m_layout->HasInvalidArea());
    // Uncomposed, the range has no composed stretch and contains nothing.
    m_layout->Uncompose(true);
    EXPECT_TRUE(selection.GetComposed().empty());
    EXPECT_FALSE(selection.Contains(CLayPos()));
}

TEST_F(CompositorTest, AStoryComposedWholeIntoAChainOfPages) {
    m_layout->Remove(m_layout->begin(), m_layout->end());
    SetDocument({{25}, {30, Flag::PageBreak}, {7, Flag::Widow}});
    TestSupport::CPageChain pages(m_layout.get(), CSize(200, 10 * c_lineHeight));
    // 25 lines take three pages, the page break starts the fourth, 30 lines fill it and the next
    // two, and the last paragraph takes the seventh.
    EXPECT_EQ(pages.ComposeAll(), 7);
    EXPECT_TRUE(m_layout->IsComposed());
    EXPECT_FALSE(m_layout->IsOverflowed());
    EXPECT_EQ(LineColumns(), Repeat({{0, 10}, {1, 10}, {2, 5}, {3, 10}, {4, 10}, {5, 10}, {6, 7}}));
}

// Each composed line by its logical start and end, its column and the top of its flow box.
using CLineRecord = std::tuple<int, int, int, int, int, int>;

std::vector<CLineRecord> Lines(const CLayout& layout) {
    std::vector<CLineRecord> lines;
    for (const auto& column : layout)
        for (CLinePart* line : *column) {
            const CLogPos first = CLayPos(line, 0).GetLogPos();
            const CLogPos last = CLayPos(line, line->size() - 1).GetLogPos();
            lines.emplace_back(first.GetParagraph()->GetIndex(), first.GetIGlyph(), last.GetParagraph()->GetIndex(),
                               last.GetIGlyph(), column->GetIndex(), line->GetFlowBox().top);
        }
    return lines;
}

// The lines of the same text composed once from scratch into a fresh layout of the same columns.
std::vector<CLineRecord> FreshLines(CRoot& root, CVantri& vantri, const std::function<void(CLayout*)>& addColumns) {
    const Kernel::CPtr<CVantri> fresh = vantri.Clone(false);
    root.Append(fresh.get());
    const Kernel::CPtr<CLayout> layout = root.GetFactory()->NewLayout();
    fresh->Append(layout.get());
    addColumns(layout.get());
    layout->Compose(true);
    std::vector<CLineRecord> lines = Lines(*layout);
    root.Remove(fresh.get());
    return lines;
}

void CompositorTest::RandomEdits(unsigned seed, int edits) {
    std::mt19937 random(seed);
    const auto below = [&random](int n) { return int(random() % unsigned(n)); };
    SetDocument({{4}, {6, Flag::KeepWithNext}, {3, Flag::Widow}, {8}, {2, Flag::KeepTogether}});
    m_root->FullUpdate(false);
    for (int edit = 0; edit < edits; ++edit) {
        CParagraph* paragraph = m_vantri->GetParagraph(below(m_vantri->size() - 1));
        const CLogPos at(paragraph, below(paragraph->size()));
        switch (below(7)) {
        case 0:
        case 1: {
            const std::unique_ptr<CGlyphSink> sink(at.NewSink());
            sink->Add(u'x');
            break;
        }
        case 6: {
            // A footnote reference, while there are few; deleting glyphs takes references out again.
            CVantri::Notes notes;
            m_vantri->GetNotes(&notes, false);
            if (notes.size() < 8) {
                const std::unique_ptr<CGlyphSink> sink(at.NewSink());
                sink->Add(Kernel::CPtr<CGlyphNote>(new CGlyphNote()).get());
            }
            break;
        }
        case 2: {
            const std::unique_ptr<CGlyphSink> sink(at.NewSink());
            sink->Add(u'\n');
            break;
        }
        case 3:
            // At the paragraph's end it joins the next one, but never the sentinel.
            if (at.GetIGlyph() + 1 < paragraph->size())
                m_vantri->Delete(at, CLogPos(paragraph, at.GetIGlyph() + 1), false);
            else if (paragraph->GetIndex() + 2 < m_vantri->size())
                m_vantri->Delete(at, CLogPos(paragraph->GetNextParagraph(), 0), false);
            break;
        default:
            SetFlags(paragraph->GetIndex(), unsigned(below(16)));
            break;
        }
        m_root->FullUpdate(false);
        ASSERT_TRUE(m_layout->IsComposed()) << "edit " << edit;
        ASSERT_EQ(Lines(*m_layout), FreshLines(*m_root, *m_vantri, [this](CLayout* l) { AddColumns(l); }))
            << "edit " << edit << ", seed " << seed << ", aligned column " << m_pages.centred;
    }
}

// Incremental composition after every edit gives the lines that composing the same text once
// from scratch gives: in top-aligned columns, and with one column centred, bottom-aligned or
// justified.
TEST_F(CompositorTest, AfterRandomEditsEveryLineEqualsAFreshComposition) {
    const unsigned seed = TestSupport::RandomSeed(20261228);
    const struct {
        int column;
        VAlign::Type alignment;
    } layouts[] = {{-1, VAlign::TopBaseline}, {1, VAlign::Center}, {2, VAlign::Bottom}, {1, VAlign::Justify}};
    for (const auto& aligned : layouts) {
        m_layout->Uncompose(false);
        m_pages.centred = aligned.column;
        m_pages.alignment = aligned.alignment;
        RandomEdits(seed, 2000);
    }
    m_pages.centred = -1;
}

} // namespace
} // namespace CompositionTest



namespace Vantri {
void PrintTo(const CVAlignAdvances& a, std::ostream* os) {
    *os << "{" << a.topOffset << ", " << a.extraSpace << ", " << a.lineCount << "}";
}
} // namespace Vantri

namespace CompositionTest {
namespace {

// Five lines that the compositor lays ten apart, though each needs only the eight of its font: the
// used height is 48, so every offset that alignment first works out pushes the last line out.
TEST_F(CompositorTest, VerticalAlignmentTriesItsAdvancesOnTheColumn) {
    struct Case {
        const char* name;
        VAlign::Type alignment;
        int height;
        std::vector<CVAlignAdvances> tried;
        std::optional<CVAlignAdvances> end = std::nullopt;
        // A restart from the first paragraph becomes pending while these advances are tried.
        std::optional<CVAlignAdvances> restartAt = std::nullopt;
        int faceHeight = 8;
    };
    const Case cases[] = {
        // Slack 52: the last line ends at 102, one leading (8) less fits.
        {"bottom", VAlign::Bottom, 100, {{52, 0, 0}, {44, 0, 0}}},
        // Slack 4, less than a leading: the next try is 0 (which the column does not record).
        {"bottom down to 0", VAlign::Bottom, 52, {{4, 0, 0}}, CVAlignAdvances{0, 0, 0}},
        // Half a leading is 4: 26 leaves 24 below, 22 leaves 28, and the offset swings until it
        // has turned more than three times.
        {"center", VAlign::Center, 100, {{26, 0, 0}, {22, 0, 0}, {26, 0, 0}, {22, 0, 0}}},
        // 52 spread over four gaps pushes the last line out; 44 is tried over the four lines
        // then left, and refined once for all five, which the used height then confirms.
        {"justify", VAlign::Justify, 100, {{0, 52, 5}, {0, 44, 4}, {0, 44, 5}}},
        // The alignment ends at once and the column is aligned afresh after the restart.
        {"restart", VAlign::Bottom, 100, {{52, 0, 0}, {52, 0, 0}, {44, 0, 0}}, std::nullopt, CVAlignAdvances{52, 0, 0}},
        // A leading of 1 has no half: the column is composed once, at half the slack.
        {"center, leading 1", VAlign::Center, 100, {{29, 0, 0}}, std::nullopt, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        m_layout->Uncompose(false);
        SetDocument({{5}});
        SmallFace(c.faceHeight);
        auto* column = static_cast<CRecordingColumn*>(m_layout->GetColumn(0));
        column->SetFlowBox(CRect(0, 0, 200, c.height));
        column->given.clear();
        m_pages.centred = 0;
        m_pages.alignment = c.alignment;
        bool restarted = false;
        Compositor()->onCompose = [&] {
            if (!restarted && c.restartAt && column->GetVAlignAdvances() == *c.restartAt) {
                restarted = true;
                Compositor()->SetRestartParagraph(m_vantri->GetParagraph(0));
            }
        };
        m_root->FullUpdate(false);
        Compositor()->onCompose = nullptr;
        EXPECT_EQ(restarted, c.restartAt.has_value()) << c.name;
        EXPECT_EQ(column->given, c.tried) << c.name;
        EXPECT_EQ(LineColumns(), std::vector<int>(5, 0)) << c.name;
        EXPECT_EQ(column->GetVAlignAdvances(), c.end.value_or(c.tried.back())) << c.name;
        EXPECT_EQ(column->GetLastLine()->GetLeading(), c.faceHeight) << c.name;
    }
    m_pages.centred = -1;
}


// Sixty lines overflow the four client columns of ten; the search shrinks them until they fit.
TEST_F(CompositorTest, AutoFitShrinksOverflowingTextAndLeavesFittingText) {
    Compositor()->scaledLines = true;
    for (const int lines : {30, 60}) {
        m_layout->Uncompose(false);
        SetDocument({{lines}});
        SmallFace();
        Compositor()->scales.clear();
        m_layout->SetTextAutoFit(TextAutoFit::ShrinkOnOverflow, 1.0);
        m_root->FullUpdate(false);
        const std::vector<double>& tried = Compositor()->scales;
        ASSERT_FALSE(tried.empty()) << lines;
        EXPECT_EQ(tried.front(), 1.0) << lines;
        EXPECT_LE(tried.size(), 22u) << lines;
        for (const double scale : tried)
            EXPECT_GT(scale, 0.0) << lines;
        EXPECT_FALSE(m_layout->IsOverflowed()) << lines;
        if (lines == 30) {
            EXPECT_EQ(tried.size(), 1u);
            EXPECT_EQ(m_layout->GetTextScale(), 1.0);
        } else {
            EXPECT_LT(m_layout->GetTextScale(), 1.0);
            EXPECT_GT(m_layout->GetTextScale(), 0.4);
        }
    }
    m_layout->SetTextAutoFit(TextAutoFit::None, 1.0);
    Compositor()->scaledLines = false;
}


// Twenty lines of ten fill half of the four client columns: the first guess doubles the scale.
TEST_F(CompositorTest, BestFitGrowsTextThatUsesHalfTheColumns) {
    Compositor()->scaledLines = true;
    SetDocument({{20}});
    SmallFace();
    m_layout->SetTextAutoFit(TextAutoFit::BestFit, 1.0);
    m_root->FullUpdate(false);
    const std::vector<double>& tried = Compositor()->scales;
    ASSERT_GE(tried.size(), 2u);
    EXPECT_EQ(tried[0], 1.0);
    EXPECT_NEAR(tried[1], 2.0, 0.05);
    EXPECT_LE(tried.size(), 22u);
    EXPECT_GT(m_layout->GetTextScale(), 1.5);
    EXPECT_FALSE(m_layout->IsOverflowed());
    m_layout->SetTextAutoFit(TextAutoFit::None, 1.0);
    Compositor()->scaledLines = false;
}

// Every glyph is a line of its own here: a line ends naturally at a paragraph end or at a break of
// any kind, not after a character, where the text wrapped.
TEST_F(CompositorTest, AutoFitOfWidthTakesBreaksOfEveryKindAsNaturalLineEnds) {
    SetDocument({{2}});
    {
        const std::unique_ptr<CGlyphSink> sink(CLogPos(m_vantri->GetParagraph(0), 1).NewSink());
        for (const Break::Type kind : {Break::Line, Break::Column, Break::Page, Break::Frame})
            sink->Add(CGlyphFactory::GetInstance()->GetBreak(kind));
        sink->Add(u'x');
    }
    m_layout->Compose(true);
    std::vector<bool> natural;
    for (const auto& column : *m_layout)
        for (const CLinePart* line : *column)
            natural.push_back(CCompositorTestAccess::IsNaturalLineEnd(line));
    EXPECT_EQ(natural, (std::vector<bool>{false, true, true, true, true, false, true}));
}

// Four client columns of 50000 take 2000 lines of 100: the search for the scale is measured against
// the largest scale that fits on a grid of 0.001, found by composing at each scale from the top.
TEST_F(CompositorTest, AutoFitEndsAtTheLargestScaleThatFits) {
    struct Case {
        const char* name;
        TextAutoFit::Type mode;
        int lines;
        // Where the grid search starts.
        double top;
    };
    const Case cases[] = {
        {"a 0.05% overflow", TextAutoFit::ShrinkOnOverflow, 2001, 1.0},
        {"a fifth over", TextAutoFit::ShrinkOnOverflow, 2400, 1.0},
        {"fitting text stays", TextAutoFit::ShrinkOnOverflow, 1000, 1.0},
        {"best fit grows", TextAutoFit::BestFit, 1000, 2.5},
        {"best fit shrinks", TextAutoFit::BestFit, 2001, 1.0},
    };
    Compositor()->scaledLines = true;
    Compositor()->scaledLineHeight = 100;
    for (const auto& column : *m_layout)
        column->SetFlowBox(CRect(column->GetFlowBox().left, 0, column->GetFlowBox().right, 50000));
    for (const Case& c : cases) {
        m_layout->SetTextAutoFit(TextAutoFit::None, 1.0);
        SetDocument({{c.lines}});
        SmallFace();
        Compositor()->scales.clear();
        m_layout->SetTextAutoFit(c.mode, 1.0);
        m_root->FullUpdate(false);
        const double found = m_layout->GetTextScale();
        std::vector<double> tried = Compositor()->scales;
        ASSERT_FALSE(tried.empty()) << c.name;
        EXPECT_EQ(tried.front(), 1.0) << c.name;
        for (const double scale : tried)
            EXPECT_GT(scale, 0.0) << c.name;
        // The last composition may take again the best scale already tried.
        if (tried.size() > 1 && std::count(tried.begin(), tried.end() - 1, tried.back()) > 0)
            tried.pop_back();
        EXPECT_LE(tried.size(), 21u) << c.name;
        EXPECT_FALSE(m_layout->IsOverflowed()) << c.name;
        if (c.mode == TextAutoFit::ShrinkOnOverflow) {
            EXPECT_LE(found, 1.0) << c.name;
        }

        m_layout->SetTextAutoFit(TextAutoFit::None, 1.0);
        double largest = 0.0;
        for (int step = 0; largest == 0.0 && step < 2000; ++step) {
            const double scale = c.top - 0.001 * step;
            m_layout->SetTextScale(scale);
            m_layout->Uncompose(false);
            m_root->FullUpdate(false);
            if (!m_layout->IsOverflowed())
                largest = scale;
        }
        EXPECT_NEAR(found, largest, 0.001) << c.name;
    }
    Compositor()->scaledLines = false;
}

} // namespace
} // namespace CompositionTest
