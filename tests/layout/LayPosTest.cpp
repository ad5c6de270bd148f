// Layout positions and ranges over composed lines: stepping across parts, the predicates of
// where a position stands, ordering, the constructors, and ranges from logical positions.
#include "support/ComposedFixture.h"

#include "layout/LayRange.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Vantri {

inline void PrintTo(const CLayPos& position, std::ostream* os) {
    *os << "(" << static_cast<const void*>(position.GetLine()) << ", " << position.GetIndex() << ")";
}

} // namespace Vantri

namespace LayoutTest {
namespace {

using namespace Vantri;
using Platform::RecordingAssertHandler;
using TestSupport::CComposedLines;
using TestSupport::ComposedFixture;

// Two paragraphs in four parts of at most four states, two to a client column:
//     L0 "abcd"  L1 "ef¶"  | column 0
//     L2 "ghij"  L3 "k¶"   | column 1
class LayPosTest : public ComposedFixture {
protected:
    void Compose(int perColumn = 2) {
        SetText(u"abcdef\nghijk");
        m_parts = m_lines.ComposeAll(4, perColumn);
        ASSERT_EQ(m_parts.size(), 4u);
    }
    CLayPos At(int line, int index) const { return CLayPos(m_parts[std::size_t(line)], index); }

    std::vector<CLinePart*> m_parts;
};

TEST_F(LayPosTest, SteppingAcrossParts) {
    Compose();
    struct Case {
        const char* what;
        int line, index, by;
        int toLine, toIndex;
    };
    const Case cases[] = {
        {"++ from a last state onto the successor", 0, 3, 1, 1, 0},
        {"++ from the last state of the last part to its end", 3, 1, 1, 3, 2},
        {"+= exactly the states left lands on the successor", 0, 0, 4, 1, 0},
        {"+= across two parts", 0, 1, 6, 2, 0},
        {"-- into the previous paragraph's last part", 2, 0, -1, 1, 2},
        {"-= back over a part end", 2, 1, -3, 1, 1},
        {"-= across two parts", 3, 0, -8, 0, 3},
        {"+= 0", 3, 2, 0, 3, 2},
    };
    for (const Case& c : cases) {
        CLayPos p = At(c.line, c.index);
        if (c.by == 1)
            ++p;
        else if (c.by == -1)
            --p;
        else
            p += c.by;
        EXPECT_EQ(p, At(c.toLine, c.toIndex)) << c.what;
    }
    // The postfix forms answer the old position.
    CLayPos p = At(0, 3);
    EXPECT_EQ(p++, At(0, 3));
    EXPECT_EQ(p--, At(1, 0));
    EXPECT_EQ(p, At(0, 3));
    // Past either end: reported, and the position stays at that end.
    RecordingAssertHandler reports;
    CLayPos end = At(3, 2);
    ++end;
    EXPECT_EQ(end, At(3, 2));
    CLayPos start = At(0, 1);
    start -= 5;
    EXPECT_EQ(start, At(0, 0));
    EXPECT_GE(reports.GetCount(), 2u);
}

TEST_F(LayPosTest, WhereAPositionStands) {
    Compose();
    enum Flag {
        VantriStart = 1,
        ParagraphStart = 2,
        ColumnStart = 4,
        ColumnEnd = 8,
        VantriEnd = 16,
        ParagraphEnd = 32,
        LastEop = 64,
    };
    struct Case {
        int line, index;
        int flags;
    };
    const Case cases[] = {
        {0, 0, VantriStart | ParagraphStart | ColumnStart | ColumnEnd},
        {0, 1, 0},
        {1, 2, ParagraphEnd},
        // A column's first part: its start is also the end of the column before.
        {2, 0, ParagraphStart | ColumnStart | ColumnEnd},
        {3, 1, ParagraphEnd | LastEop},
        {3, 2, ColumnEnd | VantriEnd},
    };
    for (const Case& c : cases) {
        const CLayPos p = At(c.line, c.index);
        const std::string at = std::to_string(c.line) + "/" + std::to_string(c.index);
        EXPECT_EQ(p.IsVantriStart(), (c.flags & VantriStart) != 0) << at;
        EXPECT_EQ(p.IsParagraphStart(), (c.flags & ParagraphStart) != 0) << at;
        EXPECT_EQ(p.IsColumnStart(), (c.flags & ColumnStart) != 0) << at;
        EXPECT_EQ(p.IsColumnEnd(), (c.flags & ColumnEnd) != 0) << at;
        EXPECT_EQ(p.IsVantriEnd(), (c.flags & VantriEnd) != 0) << at;
        EXPECT_FALSE(p.IsLastLine()) << at;
        if (c.index < p.GetLine()->size()) {
            EXPECT_EQ(p.IsParagraphEnd(), (c.flags & ParagraphEnd) != 0) << at;
            EXPECT_EQ(p.IsLastEop(), (c.flags & LastEop) != 0) << at;
        }
        EXPECT_TRUE(p.IsComposed()) << at;
        EXPECT_FALSE(p.IsOverflow()) << at;
    }
    const CLayPos none;
    EXPECT_FALSE(none.HasPosition());
    EXPECT_EQ(none.GetLayout(), nullptr);
    EXPECT_EQ(none.GetColumn(), nullptr);
    EXPECT_EQ(none.GetParaAtts(), nullptr);
    EXPECT_EQ(none.GetLogPos(), CLogPos());
    EXPECT_FALSE(none.IsComposed());
    EXPECT_EQ(At(2, 1).GetColumn(), Column(1));
    EXPECT_EQ(At(2, 1).GetPos(), CPoint(310, 16));
}

TEST_F(LayPosTest, OrderFollowsParagraphsAndTheChain) {
    Compose();
    struct Case {
        int line, index, otherLine, otherIndex;
        bool less;
    };
    const Case cases[] = {
        {0, 1, 0, 2, true},  {0, 2, 0, 1, false}, {0, 3, 1, 0, true},  {1, 0, 0, 3, false},
        {1, 2, 2, 0, true},  {3, 0, 1, 2, false}, {2, 3, 3, 0, true},  {1, 1, 1, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(At(c.line, c.index) < At(c.otherLine, c.otherIndex), c.less)
            << c.line << "/" << c.index << " < " << c.otherLine << "/" << c.otherIndex;
    }
    // No position comes after every position.
    EXPECT_TRUE(At(3, 2) < CLayPos());
    EXPECT_FALSE(CLayPos() < At(0, 0));
}

// The pointer form counts in composed states, not in logical ones.
TEST_F(LayPosTest, ThePointerFormGivesTheIndexOfEveryState) {
    Compose();
    for (const CLinePart* line : m_parts) {
        const CLayGlyphState* first = std::to_address(line->begin());
        for (int i = 0; i <= line->size(); ++i) {
            const CLogGlyphState* state = first + i;
            EXPECT_EQ(CLayPos(line, state), CLayPos(const_cast<CLinePart*>(line), i)) << i;
        }
    }
    // The iterator forms normalise the end of a part with a successor, and only that.
    EXPECT_EQ(CLayPos(m_parts[0], m_parts[0]->end()), At(1, 0));
    EXPECT_EQ(CLayPos(m_parts[3], m_parts[3]->end()), At(3, 2));
}

TEST_F(LayPosTest, RangesFromLogicalPositionsComeOutOrdered) {
    Compose();
    const CLayRange backwards(m_layout.get(), Pos(1, 2), Pos(0, 1));
    EXPECT_EQ(backwards.gbegin(), At(0, 1));
    EXPECT_EQ(backwards.gend(), At(2, 2));
    EXPECT_FALSE(backwards.empty());
    EXPECT_EQ(backwards.GetLogRange(), CLogRange(Pos(0, 1), Pos(1, 2)));
    EXPECT_TRUE(CLayRange(m_layout.get(), Pos(0, 2), Pos(0, 2)).empty());
    // From one paragraph to the next: the first only.
    const CLayRange paragraph(m_layout.get(), Paragraph(0), Paragraph(1));
    EXPECT_EQ(paragraph.gbegin(), At(0, 0));
    EXPECT_EQ(paragraph.gend(), At(2, 0));
    // Over the paragraph's states, its end being the start of the next paragraph.
    const CLayRange states(m_layout.get(), Paragraph(0), Paragraph(0)->begin() + 5, Paragraph(0)->end());
    EXPECT_EQ(states.gbegin(), At(1, 1));
    EXPECT_EQ(states.gend(), At(2, 0));
}

// Text not composed yet maps to the composed end.
TEST_F(LayPosTest, UncomposedTextMapsToTheComposedEnd) {
    SetText(u"abcdef\nghijk");
    const std::vector<CLinePart*> lines = m_lines.BreakParagraph(0, 4);
    m_lines.PlaceLines(lines, 0);
    m_lines.ComposedTo(1, 0);
    CLinePart* line = lines[0];
    CLinePart* rest = lines[1];
    const CLayPos composedEnd(rest, 3);
    EXPECT_EQ(m_layout->GetComposedEnd(), composedEnd);
    EXPECT_EQ(m_layout->GetComposedBack(), CLayPos(rest, 2));
    const CLayRange into(m_layout.get(), Pos(0, 1), Pos(1, 2));
    EXPECT_EQ(into.gbegin(), CLayPos(line, 1));
    EXPECT_EQ(into.gend(), composedEnd);
    const CLayRange beyond(m_layout.get(), Pos(1, 3), Pos(1, 1));
    EXPECT_TRUE(beyond.empty());
    EXPECT_EQ(beyond.gbegin(), composedEnd);
    // Glyph 0 of the paragraph after the composed one is that one's end; any other glyph is nowhere.
    EXPECT_EQ(CLayPos(m_layout.get(), Pos(1, 0)), composedEnd);
    EXPECT_FALSE(CLayPos(m_layout.get(), Pos(1, 1)).HasPosition());
    EXPECT_FALSE(CLayPos(m_layout.get(), CLogPos()).HasPosition());
    EXPECT_FALSE(CLayPos(nullptr, Pos(0, 0)).HasPosition());
}

TEST_F(LayPosTest, ClippingToTheClientColumns) {
    Compose(1);  // L0, L1 in the client columns, L2 and L3 in the overflow column
    ASSERT_TRUE(At(2, 0).IsOverflow());
    EXPECT_TRUE(m_layout->IsOverflowed());
    CLayRange overflowing(At(2, 1), At(3, 1));
    overflowing.ClipToClientColumns();
    EXPECT_EQ(overflowing.gend(), m_layout->GetClientEnd());
    EXPECT_EQ(overflowing.gbegin(), overflowing.gend());
    EXPECT_TRUE(overflowing.empty());
    CLayRange reaching(At(0, 1), At(3, 1));
    reaching.ClipToClientColumns();
    EXPECT_EQ(reaching.gbegin(), At(0, 1));
    EXPECT_EQ(reaching.gend(), At(2, 0));
    const CLayRange client(At(0, 1), At(1, 1));
    CLayRange clipped = client;
    clipped.ClipToClientColumns();
    EXPECT_EQ(clipped, client);
}

TEST_F(LayPosTest, ContainsAndRunEnds) {
    Compose();
    const CLayRange range(At(0, 2), At(2, 1));
    const CLinePart* first = m_parts[0];
    const CLinePart* second = m_parts[1];
    const CLinePart* third = m_parts[2];
    EXPECT_FALSE(range.Contains(first, first->begin() + 1));
    EXPECT_TRUE(range.Contains(first, first->begin() + 2));
    EXPECT_TRUE(range.Contains(second, second->end()));
    EXPECT_TRUE(range.Contains(third, third->begin()));
    EXPECT_FALSE(range.Contains(third, third->begin() + 1));
    EXPECT_FALSE(range.Contains(nullptr, first->begin()));
    EXPECT_FALSE(CLayRange().Contains(first, first->begin()));

    // A run is cut where the range begins or ends strictly inside it.
    const CLayRange inside(At(0, 1), At(0, 3));
    struct Case {
        int first, last, end;
    };
    for (const Case& c : {Case{0, 4, 1}, Case{1, 4, 3}, Case{3, 4, 4}, Case{0, 1, 1}}) {
        const auto end = inside.GetRunEnd(first, first->begin() + c.first, first->begin() + c.last);
        EXPECT_EQ(end - first->begin(), c.end) << c.first << "-" << c.last;
    }
    EXPECT_EQ(CLayRange().GetRunEnd(first, first->begin(), first->end()), first->end());
}

} // namespace
} // namespace LayoutTest
