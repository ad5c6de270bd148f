// The layout visitors' walks over composed lines laid by hand: which columns are visited whole or
// in part and which stretch of each line part, for ranges in layout and logical positions, and
// the renderer's runs cut where a selection begins and ends.
#include "layout/Reports.h"
#include "support/ComposedFixture.h"

#include "layout/VRenderer.h"
#include "layout/VisitorLayout.h"
#include "model/Selection.h"
#include "support/RecordingAssertHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace LayoutTest {
namespace {

using namespace Vantri;
using Platform::RecordingAssertHandler;
using TestSupport::ComposedFixture;

// "abcdefghijklmno" in lines of three, two lines to a column of three client columns:
// abc def | ghi jkl | mno ¶, parts 0 to 5.
class VisitorLayoutFixture : public ComposedFixture {
protected:
    VisitorLayoutFixture() {
        AddColumn(CRect(600, 0, 800, 100));
        SetText(u"abcdefghijklmno");
        m_parts = m_lines.ComposeAll(3, 2);
    }

    CLayPos At(int part, int index) const { return CLayPos(m_parts[std::size_t(part)], index); }

    std::vector<CLinePart*> m_parts;
};

using Parts = std::vector<CLinePart*>;

int PartIndex(const Parts& parts, const CLinePart* line) {
    return int(std::find(parts.begin(), parts.end(), line) - parts.begin());
}

// Logs "column i" for a column visited whole, "part of i" for one visited between two positions,
// "line k" for a whole line part and "line k [a, b)" for a stretch of one.
class CRecordingVisitor : public CVisitorLayout {
public:
    explicit CRecordingVisitor(const Parts& parts) : m_parts(parts) {}

    void VisitColumn(CColumn* column) override {
        log.push_back("column " + std::to_string(column->GetIndex()));
        m_whole = true;
        CVisitorLayout::VisitColumn(column);
        m_whole = false;
    }
    void VisitColumn(CColumn* column, CLayPos begin, CLayPos end) override {
        if (!std::exchange(m_whole, false))
            log.push_back("part of " + std::to_string(column->GetIndex()));
        CVisitorLayout::VisitColumn(column, begin, end);
    }
    void VisitLine(CLinePart* line) override {
        log.push_back("line " + std::to_string(Index(line)));
        m_wholeLine = true;
        CVisitorLayout::VisitLine(line);
        m_wholeLine = false;
    }
    void VisitLine(CLinePart* line, const_iterator first, const_iterator last) override {
        if (!std::exchange(m_wholeLine, false))
            log.push_back("line " + std::to_string(Index(line)) + " [" + std::to_string(first - line->begin()) + ", " +
                          std::to_string(last - line->begin()) + ")");
        CVisitorLayout::VisitLine(line, first, last);
    }
    void VisitRun(CLinePart* line, const_iterator first, const_iterator last) override {
        runs.push_back(std::to_string(Index(line)) + ":" + std::to_string(first - line->begin()) + "-" +
                       std::to_string(last - line->begin()));
    }

    std::vector<std::string> log;
    std::vector<std::string> runs;

private:
    int Index(const CLinePart* line) const { return PartIndex(m_parts, line); }

    const Parts& m_parts;
    bool m_whole = false;
    bool m_wholeLine = false;
};

using VisitorLayoutTest = VisitorLayoutFixture;

using Log = std::vector<std::string>;

TEST_F(VisitorLayoutTest, RangesInLayoutPositionsVisitWholeAndPartialColumns) {
    struct Case {
        const char* name;
        CLayPos begin;
        CLayPos end;
        Log log;
    };
    const Case cases[] = {
        {"a first column whole", At(0, 0), At(2, 0), {"column 0", "line 0", "line 1"}},
        {"within one column", At(0, 1), At(1, 2), {"part of 0", "line 0 [1, 3)", "line 1 [0, 2)"}},
        {"across three columns",
         At(1, 1),
         At(4, 1),
         {"part of 0", "line 1 [1, 3)", "column 1", "line 2", "line 3", "part of 2", "line 4 [0, 1)"}},
        // The end column is visited between positions even when the range reaches its end.
        {"to the end of the text",
         At(0, 0),
         At(5, 1),
         {"column 0", "line 0", "line 1", "column 1", "line 2", "line 3", "part of 2", "line 4", "line 5"}},
        {"to the start of a column",
         At(0, 1),
         At(4, 0),
         {"part of 0", "line 0 [1, 3)", "line 1", "column 1", "line 2", "line 3"}},
        {"no end: to the composed back",
         At(3, 1),
         CLayPos(),
         {"part of 1", "line 3 [1, 3)", "column 2", "line 4", "line 5"}},
        {"one column from start to end", At(4, 0), At(5, 1), {"column 2", "line 4", "line 5"}},
        {"an empty range", At(2, 1), At(2, 1), {"part of 1"}},
        {"an end before the begin", At(3, 0), At(1, 0), {}},
        {"no begin", CLayPos(), At(1, 0), {}},
    };
    for (const Case& c : cases) {
        CRecordingVisitor visitor(m_parts);
        visitor.VisitRange(c.begin, c.end);
        EXPECT_EQ(visitor.log, c.log) << c.name;
    }
}

TEST_F(VisitorLayoutTest, LayoutsAndClientLayoutsVisitTheirColumnsWhole) {
    // A fourth line part in an overflow column.
    CRecordingVisitor all(m_parts);
    all.VisitLayout(m_layout.get());
    EXPECT_EQ(all.log, (Log{"column 0", "line 0", "line 1", "column 1", "line 2", "line 3", "column 2", "line 4",
                            "line 5"}));
    m_layout->AddOverflowColumn();
    CRecordingVisitor clients(m_parts);
    clients.VisitClientLayout(m_layout.get());
    CRecordingVisitor overflow(m_parts);
    overflow.VisitLayout(m_layout.get());
    EXPECT_EQ(clients.log, all.log);
    // A column without lines has nothing to visit.
    EXPECT_EQ(overflow.log.back(), "column 3");
    CRecordingVisitor root(m_parts);
    root.VisitRoot(m_root.get());
    EXPECT_EQ(root.log, overflow.log);
}

TEST_F(VisitorLayoutTest, RangesInLogicalPositionsGoThroughEachPartsMap) {
    CRecordingVisitor visitor(m_parts);
    visitor.VisitRange(m_layout.get(), Pos(0, 1), Pos(0, 10));
    EXPECT_EQ(visitor.log,
              (Log{"part of 0", "line 0 [1, 3)", "part of 0", "line 1", "part of 1", "line 2", "part of 1", "line 3 [0, 1)"}));

    // Within one part; an end past the composed text stops at the composed end.
    CRecordingVisitor within(m_parts);
    within.VisitRange(m_layout.get(), Pos(0, 13), CLogPos());
    EXPECT_EQ(within.log, (Log{"part of 2", "line 4 [1, 3)", "part of 2", "line 5"}));

    RecordingAssertHandler reports;
    CRecordingVisitor none(m_parts);
    none.VisitRange(nullptr, Pos(0, 0), Pos(0, 1));
    EXPECT_TRUE(reports.HasReport(c_visitorLayoutNoLayout));
    EXPECT_TRUE(none.log.empty());
}

TEST_F(VisitorLayoutTest, SelectionsVisitEachRangeTheFurtherOnesFirst) {
    CSelection selection(m_layout.get(), Pos(0, 13), Pos(0, 14));
    selection.AddRange(Pos(0, 0), Pos(0, 1), m_layout.get());
    CRecordingVisitor visitor(m_parts);
    visitor.VisitSelection(&selection, true);
    // The range added last is the current one.
    EXPECT_EQ(visitor.log, (Log{"part of 2", "line 4 [1, 2)", "part of 0", "line 0 [0, 1)"}));

    // The root's selection stands for everything.
    CRootSelection everything(m_root.get());
    CRecordingVisitor all(m_parts);
    all.VisitSelection(&everything, true);
    CRecordingVisitor root(m_parts);
    root.VisitRoot(m_root.get());
    EXPECT_EQ(all.log, root.log);
    EXPECT_EQ(all.log.size(), 9u);
}

TEST_F(VisitorLayoutTest, LinesAreCutIntoRunsOfOneAttributeSet) {
    CLinePart* line = m_parts[0];
    CRecordingVisitor same(m_parts);
    same.VisitLine(line);
    EXPECT_EQ(same.runs, (Log{"0:0-3"}));

    // a and c bold, b not: one run each.
    const auto bold = Delta(GlyphBool::IsBold, true);
    line->Apply(line->begin(), line->begin() + 1, bold.get());
    line->Apply(line->begin() + 2, line->begin() + 3, bold.get());
    CRecordingVisitor alternating(m_parts);
    alternating.VisitLine(line);
    EXPECT_EQ(alternating.runs, (Log{"0:0-1", "0:1-2", "0:2-3"}));

    RecordingAssertHandler reports;
    CVisitorLayout base;
    base.VisitLine(line);
    EXPECT_TRUE(reports.HasReport(c_visitorLayoutUnexpectedRun));
}

// ---- the renderer ------------------------------------------------------------------------------------

// Logs each run with its selection state, "0:1-3 selected".
class CRecordingRenderer : public CVRenderer {
public:
    explicit CRecordingRenderer(const Parts& parts) : m_parts(parts) {}

    void VisitRun(CLinePart* line, const_iterator first, const_iterator last) override {
        const bool selected = IsSelected(line, first);
        for (const_iterator at = first; at != last; ++at)
            EXPECT_EQ(IsSelected(line, at), selected);
        runs.push_back(std::to_string(PartIndex(m_parts, line)) + ":" +
                       std::to_string(first - line->begin()) + "-" + std::to_string(last - line->begin()) +
                       (selected ? " selected" : ""));
    }

    std::vector<std::string> runs;

private:
    const Parts& m_parts;
};

TEST_F(VisitorLayoutTest, TheRendererCutsRunsWhereTheSelectionBeginsAndEnds) {
    CSelection selection(m_layout.get(), Pos(0, 1), Pos(0, 5));
    CRecordingRenderer hidden(m_parts);
    hidden.SetSelection(&selection);
    hidden.VisitColumn(Column(0));
    EXPECT_EQ(hidden.runs, (Log{"0:0-3", "1:0-3"}));

    selection.Show(true);
    CRecordingRenderer shown(m_parts);
    shown.SetSelection(&selection);
    shown.VisitColumn(Column(0));
    EXPECT_EQ(shown.runs, (Log{"0:0-1", "0:1-3 selected", "1:0-2 selected", "1:2-3"}));

    // Without a selection of its own the renderer takes none: the layout has made none.
    CRecordingRenderer plain(m_parts);
    plain.VisitRange(CLayRange(At(0, 0), At(1, 3)));
    EXPECT_EQ(plain.runs, (Log{"0:0-3", "1:0-3"}));
    EXPECT_EQ(m_layout->GetSelectionIfAny(), nullptr);
}

TEST_F(VisitorLayoutTest, TheRendererDrawsTheLayoutsOwnSelection) {
    CSelection* own = m_layout->GetSelection();
    ASSERT_NE(own, nullptr);
    own->SetRange(Pos(0, 7), Pos(0, 8), m_layout.get());
    own->Show(true);
    CRecordingRenderer renderer(m_parts);
    renderer.VisitColumn(Column(1));
    EXPECT_EQ(renderer.runs, (Log{"2:0-1", "2:1-2 selected", "2:2-3", "3:0-3"}));
    EXPECT_EQ(renderer.GetSelection(), nullptr);
}

} // namespace
} // namespace LayoutTest
