// Select positions from and to composed text: a position on a glyph the reader cannot select is
// stepped back from or skipped, as the mode asks.
#include "support/ComposedFixture.h"

#include "layout/SelectPos.h"

#include <gtest/gtest.h>

namespace LayoutTest {
namespace {

using namespace Vantri;
using TestSupport::CComposedLines;
using TestSupport::ComposedFixture;

// L0 "ab¶"; L1 "1." (a list number, layout-only) then "c", a soft hyphen, "d¶".
class SelectPosLayoutTest : public ComposedFixture {
protected:
    SelectPosLayoutTest() {
        SetText(u"ab\nc\u00ADd");
        m_first = m_lines.Expand(0);
        m_second = m_lines.Expand(1);
        CComposedLines::InsertLayoutOnly(m_second, 0, u"1.");
        m_lines.Place(m_first, 0, CRect(0, 0, 200, 20), 16);
        m_lines.Place(m_second, 0, CRect(0, 20, 200, 40), 16);
        m_lines.ComposedTo(2, 1);
    }

    CLinePart* m_first = nullptr;
    CLinePart* m_second = nullptr;
};

TEST_F(SelectPosLayoutTest, FromLayoutPositionsByMode) {
    struct Case {
        const char* what;
        int index, mode;
        int paragraph, glyph;
    };
    const Case cases[] = {
        {"0: a list number steps back to the glyph before", 1, 0, 0, 2},
        {"0: a selectable glyph stays", 2, 0, 1, 0},
        {"0: a hidden soft hyphen steps back", 3, 0, 1, 0},
        {"1: a hidden soft hyphen is skipped forward", 3, 1, 1, 2},
        {"2: a hidden soft hyphen is skipped back", 3, 2, 1, 0},
        {"0: after the last part, the end of text", 6, 0, 2, 0},
    };
    for (const Case& c : cases) {
        const CSelectPos select = CSelectPos::FromLayPos(CLayPos(m_second, c.index), c.mode);
        EXPECT_EQ(select.GetLogPos(), Pos(c.paragraph, c.glyph)) << c.what;
        EXPECT_EQ(select.GetLayout(), m_layout.get()) << c.what;
    }
    const CSelectPos none = CSelectPos::FromLayPos(CLayPos(), 0);
    EXPECT_FALSE(none.GetLogPos().HasPosition());
    EXPECT_EQ(none.GetLayout(), nullptr);
}

TEST_F(SelectPosLayoutTest, ToLayoutPositions) {
    EXPECT_EQ(CSelectPos(Pos(1, 0), m_layout.get()).GetLayPos(), CLayPos(m_second, 2));
    EXPECT_EQ(CSelectPos(Pos(0, 2), m_layout.get()).GetLayPos(), CLayPos(m_first, 2));
    EXPECT_FALSE(CSelectPos(Pos(0, 0), nullptr).GetLayPos().HasPosition());
}

} // namespace
} // namespace LayoutTest
