// Where a range begins: its lesser end, or the start of the object when nothing before that end
// can be selected in the range's layout.
#include "model/ModelFixture.h"

#include "layout/Layout.h"
#include "model/Selection.h"

namespace ModelTest {

using namespace Vantri;

namespace {

class SelectionRangeBeginTest : public ModelFixture {
protected:
    SelectionRangeBeginTest() : m_layout(m_root->GetFactory()->NewLayout()) { m_vantri->Append(m_layout.get()); }

    Kernel::CPtr<CLayout> m_layout;
};

// Soft hyphens are hidden while the layout does not show optional hyphens:
// paragraph 0 is SHY a b SHY SHY c EOP, paragraph 1 is d e EOP.
constexpr const char16_t* c_text = u"\u00ADab\u00AD\u00ADc\nde";

struct BeginCase {
    const char* name;
    int anchorParagraph, anchorGlyph;
    int caretParagraph, caretGlyph;
    bool withLayout;
    int beginParagraph, beginGlyph;
};

TEST_F(SelectionRangeBeginTest, ARangeBeginsAtTheObjectStartOnlyWhenNothingSelectablePrecedesIt) {
    m_vantri->SetText(CString(c_text));
    const BeginCase cases[] = {
        {"only a hidden glyph before: the object's start", 0, 1, 0, 5, true, 0, 0},
        {"the same made backwards", 0, 5, 0, 1, true, 0, 0},
        {"a letter just before", 0, 2, 0, 5, true, 0, 2},
        {"hidden glyphs before, a letter before them", 0, 4, 0, 6, true, 0, 4},
        {"the start of a later paragraph", 1, 0, 1, 2, true, 1, 0},
        {"without a layout nothing is hidden", 0, 1, 0, 5, false, 0, 1},
    };
    for (const auto& c : cases) {
        CSelection selection(c.withLayout ? m_layout.get() : nullptr, Pos(c.anchorParagraph, c.anchorGlyph),
                             Pos(c.caretParagraph, c.caretGlyph));
        ASSERT_EQ(selection.GetLayout() != nullptr, c.withLayout) << c.name;
        EXPECT_EQ(selection.gbegin(), Pos(c.beginParagraph, c.beginGlyph)) << c.name;
    }
    // Shown, the hyphens can be selected: the range begins where it was made.
    m_layout->SetIsShowOptionalHyphens(true);
    const CSelection shown(m_layout.get(), Pos(0, 1), Pos(0, 5));
    EXPECT_EQ(shown.gbegin(), Pos(0, 1));
}

} // namespace
} // namespace ModelTest
