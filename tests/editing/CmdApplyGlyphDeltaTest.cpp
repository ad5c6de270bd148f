// The character-formatting command: which glyphs a range formats (the paragraph-mark rule), what
// undo gives back (glyphs and the typing attributes), and which consecutive commands merge.
#include "EditingFixture.h"

#include "attributes/ColorAtt.h"
#include "editing/CmdApplyGlyphDelta.h"

namespace EditingTest {

using namespace ModelTest;
using namespace Vantri;

namespace {

// Runs formatting deltas as commands on short marked texts, where ^ and | set the two ends of the
// selection, and compares the text, the typing attributes and the undo count after run, undo and
// redo. Weights are read back as one string per paragraph, so a case states its whole expected
// result at once. The selection and the command manager are shared by the cases of a test, which
// is why each case empties the history before the next one sets its text.
class CmdApplyGlyphDeltaTest : public EditingFixture {
protected:
    // '1' for each bold glyph of the paragraph, its mark included, '0' for the others.
    std::string Bold(int paragraph) const {
        // Weight 700 counts as bold. "ab" gives three digits, the third for its mark, so "001"
        // means that only the mark was formatted.
        std::string marks;
        for (const CLogGlyphState& state : *Paragraph(paragraph))
            marks += state.GetAtts()->Get(GlyphInt::Weight) == 700 ? '1' : '0';
        return marks;
    }
    std::vector<std::string> BoldAll() const {
        std::vector<std::string> all;
        for (int p = 0; p < m_vantri->size(); ++p)
            all.push_back(Bold(p));
        return all;
    }
    bool RunDelta(const Kernel::CValuePtr<CGlyphAttsDelta>& delta) { return Run(new CCmdApplyGlyphDelta(delta.get())); }
};

// A mark at the range's end is formatted if the range began at or before that paragraph's start:
// "^ab|" gives 111, but "a^b|" gives 010. A range running on into the next paragraph takes the
// mark it crosses, so "a^b\n|cd" gives 011 and 000. A bare caret formats a mark directly after it
// and no glyph inside a word. The single glyph of the last paragraph stays unformatted even when
// the range reaches the end of the text.
TEST_F(CmdApplyGlyphDeltaTest, ARangeFormatsTheParagraphMarkItEndsAtOnlyWhenItCoversOrCrossesTheParagraph) {
    struct Case {
        const char* name;
        std::u16string_view marked;
        bool toEnd;
        std::vector<std::string> bold;  // per paragraph, the end of the text last
    } const cases[] = {
        {"caret before a mark", u"ab|\ncd\nef", false, {"001", "000", "000", "0"}},
        {"caret inside a word", u"a|b\ncd\nef", false, {"000", "000", "000", "0"}},
        {"a whole paragraph", u"^ab|\ncd\nef", false, {"111", "000", "000", "0"}},
        {"a paragraph's tail up to its mark", u"a^b|\ncd\nef", false, {"010", "000", "000", "0"}},
        {"across paragraphs, ending at a mark", u"a^b\ncd|\nef", false, {"011", "111", "000", "0"}},
        {"across paragraphs, ending at a start", u"a^b\n|cd\nef", false, {"011", "000", "000", "0"}},
        {"up to the end of the text", u"a^b\ncd\nef", true, {"011", "111", "111", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(c.marked, c.toEnd);
        const CTextSnapshot before(*m_vantri);
        ASSERT_TRUE(RunDelta(Delta(GlyphInt::Weight, 700)));
        EXPECT_EQ(BoldAll(), c.bold);
        // Typing goes on in the new formatting in every case.
        EXPECT_TRUE(m_selection.HasSetGlyphAtts());
        // With the caret inside a word no glyph changes, so this is the only effect the command
        // shows there.
        EXPECT_EQ(m_selection.GetGlyphAtts()->Get(GlyphInt::Weight), 700);
        ASSERT_TRUE(m_commands.Undo());
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
        ASSERT_TRUE(m_commands.Redo());
        EXPECT_EQ(BoldAll(), c.bold);
        // The next case's text is made in the formatting this one leaves.
        ASSERT_TRUE(m_commands.Undo());
        // The undone command is still held for redo; it goes before the next case replaces the
        // text.
        m_commands.Clear();
        ASSERT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
    }
}

// Having no typing attributes set and having some set are separate states, and undo must restore
// either. The first half starts with none, the second with an explicit weight of 300 that the
// height command has to leave behind when undone.
TEST_F(CmdApplyGlyphDeltaTest, UndoGivesTheTypingAttributesBackExactlyAsSaved) {
    Set(u"ab|c");
    ASSERT_FALSE(m_selection.HasSetGlyphAtts());
    ASSERT_TRUE(RunDelta(Delta(GlyphInt::Height, 480)));
    ASSERT_TRUE(m_selection.HasSetGlyphAtts());
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_FALSE(m_selection.HasSetGlyphAtts());  // none were set: none are
    m_commands.Clear();

    const Kernel::CValuePtr<CGlyphAtts> light = m_selection.GetGlyphAtts()->ApplyToCopy(Delta(GlyphInt::Weight, 300).get());
    m_selection.SetGlyphAtts(light.get());
    // Read before the command, as the delta overwrites the height with 480.
    const int height = m_selection.GetGlyphAtts()->Get(GlyphInt::Height);
    ASSERT_TRUE(RunDelta(Delta(GlyphInt::Height, 480)));
    ASSERT_TRUE(m_commands.Undo());
    ASSERT_TRUE(m_selection.HasSetGlyphAtts());
    EXPECT_TRUE(*m_selection.GetGlyphAtts() == *light);
    EXPECT_EQ(m_selection.GetGlyphAtts()->Get(GlyphInt::Height), height);
}

// Each case runs two commands and reads the undo count: 1 if the second merged into the first, 2
// if not. Sharing an attribute and a selection is not enough, since two italics or two colours
// stay separate steps.
TEST_F(CmdApplyGlyphDeltaTest, OnlyChangesOfTheSameAttributeOnTheSameSelectionMerge) {
    // Puts two attributes in one delta. Widths (1, 100) and (1, 200) merge because only the amount
    // differs; (1, 100) and (2, 100) do not, because the type changes.
    const auto widths = [](int type, int amount) {
        const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
        delta->Add(GlyphInt::WidthType, type);
        delta->Add(GlyphInt::AbsWidth, amount);
        return Kernel::CValuePtr<CGlyphAttsDelta>(delta->GetImmutable());
    };
    const Kernel::CPtr<CColorAtt> red = new CColorRGBAtt(0x0000FF);
    const Kernel::CPtr<CColorAtt> blue = new CColorRGBAtt(0xFF0000);
    struct Case {
        const char* name;
        Kernel::CValuePtr<CGlyphAttsDelta> first;
        Kernel::CValuePtr<CGlyphAttsDelta> second;
        bool sameSelection;
        bool merges;
    } const cases[] = {
        {"two heights", Delta(GlyphInt::Height, 200), Delta(GlyphInt::Height, 300), true, true},
        {"a height and a weight", Delta(GlyphInt::Height, 200), Delta(GlyphInt::Weight, 700), true, false},
        {"two bools", Delta(GlyphBool::IsItalic, true), Delta(GlyphBool::IsItalic, false), true, false},
        {"two colours", Delta(GlyphAtt::ForeColor, red.get()), Delta(GlyphAtt::ForeColor, blue.get()), true, false},
        {"width type with absolute widths", widths(1, 100), widths(1, 200), true, true},
        {"two width types", widths(1, 100), widths(2, 100), true, false},
        {"styles, one clearing old formatting", Delta(GlyphString::Style, CString(u"Strong"), true),
         Delta(GlyphString::Style, CString(u"Emphasis"), false), true, false},
        {"two heights on other selections", Delta(GlyphInt::Height, 200), Delta(GlyphInt::Height, 300), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Selects glyphs 1 and 2, so glyph 1, read back below, lies inside the formatted range.
        Set(u"a^bc|d");
        const CTextSnapshot before(*m_vantri);
        ASSERT_TRUE(RunDelta(c.first));
        // Uses the same pair of heights as the first case, so the moved selection alone accounts
        // for the missing merge.
        if (!c.sameSelection)
            m_selection.SetRange(Pos(0, 0), Pos(0, 2), m_layout.get());
        ASSERT_TRUE(RunDelta(c.second));
        EXPECT_EQ(m_commands.GetUndoCount(), c.merges ? 1 : 2);
        if (c.merges) {
            // The merged step applied the second delta; one undo returns to before the first.
            ASSERT_TRUE(m_commands.Undo());
            EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
            ASSERT_TRUE(m_commands.Redo());
            // Redo must give the second width, 200. A delta of heights holds no width, so there
            // the glyph's own value is the fallback and the comparison holds trivially.
            EXPECT_EQ(Paragraph(0)->GetState(1).GetAtts()->Get(GlyphInt::AbsWidth),
                      c.second->Get(GlyphInt::AbsWidth, Paragraph(0)->GetState(1).GetAtts()->Get(GlyphInt::AbsWidth)));
            // The redone height is the second delta's 300, not the 200 of the first.
            if (c.second->Contains(GlyphInt::Height)) {
                EXPECT_EQ(Paragraph(0)->GetState(1).GetAtts()->Get(GlyphInt::Height), 300);
            }
        }
        // Unmerged cases still have two commands to undo here and merged ones have one, so the
        // loop runs until nothing is left.
        while (m_commands.Undo()) {
        }
        m_commands.Clear();
    }
}

// A null delta over a range with two styles must not spread one style over both runs, nor change
// the style of the mark that the range covers.
TEST_F(CmdApplyGlyphDeltaTest, WithoutADeltaEachRunTakesItsOwnStyleAgain) {
    Set(u"^abcd|\nef");
    CParagraph* paragraph = Paragraph(0);
    // These styles go straight into the paragraph, not through the command manager, so the undo
    // below cannot remove them. The end position is exclusive: glyphs 0 and 1 become Strong, 2 and
    // 3 Emphasis.
    paragraph->ApplyDelta(paragraph->At(0), paragraph->At(2), Delta(GlyphString::Style, CString(u"Strong")).get());
    paragraph->ApplyDelta(paragraph->At(2), paragraph->At(4), Delta(GlyphString::Style, CString(u"Emphasis")).get());
    const CTextSnapshot before(*m_vantri);
    const auto style = [&](int glyph) { return paragraph->GetState(glyph).GetAtts()->Get(GlyphString::Style); };
    // Glyph 4 is the mark after "abcd"; its style is kept as a value before the command runs.
    const CString markStyle = style(4);

    ASSERT_TRUE(Run(new CCmdApplyGlyphDelta(nullptr)));
    EXPECT_EQ(style(0), CString(u"Strong"));
    EXPECT_EQ(style(1), CString(u"Strong"));
    EXPECT_EQ(style(2), CString(u"Emphasis"));
    EXPECT_EQ(style(3), CString(u"Emphasis"));
    EXPECT_EQ(style(4), markStyle);
    EXPECT_TRUE(paragraph->IsSpellingDirty());
    // Typing takes the style of the first run in the range, not that of the run next to the caret.
    EXPECT_EQ(m_selection.GetGlyphAtts()->Get(GlyphString::Style), CString(u"Strong"));
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
}

} // namespace
} // namespace EditingTest
