// The set a caret's sink types with: that of the selectable glyph before the caret, whether or not
// the glyph after it shares that set.
#include "ModelFixture.h"

#include "attributes/Delta.h"
#include "model/GlyphSink.h"
#include "model/Selection.h"

#include <memory>

namespace ModelTest {

using namespace Vantri;

namespace {

class SelectionSinkTest : public ModelFixture {
protected:
    SelectionSinkTest() : m_layout(m_root->GetFactory()->NewLayout()) {
        m_vantri->Append(m_layout.get());
        // Spelling marks would give neighbouring glyphs sets of their own.
        m_root->SetIsSpellCheckEnabled(false);
        // a b (optional hyphen) c d (blank) e f
        m_vantri->SetText(CString(u"ab\u00ADcd ef"));
    }

    Kernel::CPtr<CLayout> m_layout;
};

struct SinkCase {
    const char* name;
    int boldFrom, boldTo; // the bold glyphs; an empty range for none
    bool showOptionalHyphens;
    int caret;
    bool typedBold;
};

TEST_F(SelectionSinkTest, ACaretTypesWithTheSetOfTheSelectableGlyphBeforeIt) {
    const SinkCase cases[] = {
        {"inside a plain run", 0, 0, false, 4, false},
        {"inside a bold run", 3, 6, false, 4, true},
        {"just after a bold run", 3, 5, false, 5, true},
        {"just before a bold run", 4, 6, false, 4, false},
        // The hidden hyphen shares the set of the c after it; the b before it is plain.
        {"after a hidden hyphen in the run that follows", 2, 5, false, 3, false},
        {"after a shown hyphen in the run that follows", 2, 5, true, 3, true},
    };
    for (const SinkCase& c : cases) {
        m_vantri->SetText(CString(u"ab\u00ADcd ef"));
        m_layout->SetIsShowOptionalHyphens(c.showOptionalHyphens);
        if (c.boldFrom < c.boldTo)
            m_vantri->ApplyDelta(Pos(0, c.boldFrom), Pos(0, c.boldTo), Delta(GlyphInt::Weight, 700).get());
        CSelection selection(m_layout.get(), Pos(0, c.caret), CLogPos());
        {
            const std::unique_ptr<CGlyphSink> sink(selection.NewSink());
            ASSERT_NE(sink, nullptr) << c.name;
            sink->Add(u"x");
        }
        EXPECT_EQ(TextOf(*m_vantri).substr(std::size_t(c.caret), 1), u"x") << c.name;
        EXPECT_EQ(Paragraph(0)->GetState(c.caret).GetAtts()->Get(GlyphInt::Weight) == 700, c.typedBold) << c.name;
    }
}

} // namespace
} // namespace ModelTest
