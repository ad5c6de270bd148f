// List numbers as composition records them: paragraphs expanded in text order through the field
// expander, each showing its number in its label.
#include "support/ComposedFixture.h"
#include "support/ExpandedLines.h"

#include "attributes/ListAtts.h"
#include "composition/FieldExpander.h"
#include "composition/Numberer.h"
#include "model/glyphs/GlyphListNum.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CompositionTest {
namespace {

using namespace Vantri;
using TestSupport::ComposedFixture;
using TestSupport::Render;

constexpr int c_outerStart = 1;
constexpr int c_innerStart = 5;

class NumbererTest : public ComposedFixture {
protected:
    // Levels 0 and 1, numbered from c_outerStart and c_innerStart, each label "<number>.".
    static Kernel::CPtr<CListAtts> TwoLevelList() {
        const Kernel::CPtr<CListAtts> list = new CListAtts();
        for (int level = 0; level < 2; ++level) {
            const Kernel::CPtr<CListAtt> att = new CListAtt(ParaList::Number);
            CGlyphString label;
            label.Add(new CGlyphListNum(level));
            label.Add(u'.');
            att->SetString(label);
            att->SetStartAt(level == 0 ? c_outerStart : c_innerStart);
            list->SetAt(level, att.get());
        }
        return list;
    }
    static void MakeListItem(CParagraph* paragraph, int level, bool restart = false) {
        const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
        delta->Add(ParaAtt::Lists, TwoLevelList().get());
        delta->Add(ParaInt::IndentLevel, level);
        delta->Add(ParaBool::IsRestartList, restart);
        paragraph->ApplyDelta(delta.get());
    }
    // One paragraph a level, each "x".
    void SetLevels(const std::vector<int>& levels) {
        std::u16string text;
        for (std::size_t i = 0; i < levels.size(); ++i)
            text += i == 0 ? u"x" : u"\nx";
        SetText(text);
        for (std::size_t i = 0; i < levels.size(); ++i)
            MakeListItem(Paragraph(int(i)), levels[i]);
    }

    // The number in the paragraph's label, expanded in the layout; -1 without one.
    static int Expand(CLayout* layout, CParagraph* paragraph) {
        const std::unique_ptr<CLinePart> line(layout->GetFieldExpander()->ExpandCombinedParagraph(paragraph));
        const std::u16string text = Render(*line);
        const auto field = text.find(u'§');
        const auto dot = text.find(u'.');
        if (field == std::u16string::npos || dot == std::u16string::npos || dot == field + 1)
            return -1;
        return std::stoi(std::string(text.begin() + std::ptrdiff_t(field) + 1, text.begin() + std::ptrdiff_t(dot)));
    }
    std::vector<int> ExpandAll(int from = 0) {
        std::vector<int> numbers;
        for (int i = from; i + 1 < m_vantri->size(); ++i)
            numbers.push_back(Expand(m_layout.get(), Paragraph(i)));
        return numbers;
    }
    CNumberer* Numberer() { return m_layout->GetNumberer(); }
};

TEST_F(NumbererTest, LevelSequencesNumberAsNestedLists) {
    constexpr int s = c_outerStart, t = c_innerStart;
    const struct {
        std::vector<int> levels;
        std::vector<int> numbers;
    } cases[] = {
        {{0, 0, 0}, {s, s + 1, s + 2}},
        {{0, 0, 1, 1, 0, 1}, {s, s + 1, t, t + 1, s + 2, t}},
        // A deeper first item records its outer level's start too.
        {{1, 0}, {t, s + 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.levels));
        m_layout->Uncompose(true);
        Numberer()->OnUncompose(m_layout.get(), nullptr);
        SetLevels(c.levels);
        EXPECT_EQ(ExpandAll(), c.numbers);
    }
}

TEST_F(NumbererTest, ARestartStartsTheLevelAgain) {
    SetLevels({0, 0, 0});
    MakeListItem(Paragraph(1), 0, true);
    EXPECT_EQ(ExpandAll(), (std::vector<int>{c_outerStart, c_outerStart, c_outerStart + 1}));
}

TEST_F(NumbererTest, ExpandingAParagraphAgainKeepsItsNumber) {
    SetLevels({0, 0});
    EXPECT_EQ(ExpandAll(), (std::vector<int>{1, 2}));
    EXPECT_EQ(Expand(m_layout.get(), Paragraph(1)), 2);
    EXPECT_EQ(Expand(m_layout.get(), Paragraph(0)), 1);
    EXPECT_EQ(Numberer()->GetItems().size(), 2u);
}

TEST_F(NumbererTest, UncomposingForgetsTheNumbersFromTheParagraphOn) {
    SetLevels({0, 0, 0, 0});
    ExpandAll();
    Numberer()->OnUncompose(m_layout.get(), Paragraph(2));
    ASSERT_EQ(Numberer()->GetItems().size(), 2u);
    EXPECT_EQ(Numberer()->GetNumber(Pos(1, 0), 0, -1), 2);
    EXPECT_EQ(Numberer()->GetNumber(Pos(3, 0), 0, -1), 2);  // found before it: the second item
    EXPECT_EQ(ExpandAll(2), (std::vector<int>{3, 4}));

    Numberer()->OnUncompose(m_layout.get(), nullptr);
    EXPECT_TRUE(Numberer()->GetItems().empty());
    EXPECT_EQ(Numberer()->GetNumber(Pos(0, 0), 0, -7), -7);
    EXPECT_EQ(Numberer()->GetItem(Pos(0, 0), 0), nullptr);
}

// The compositor's uncomposition reaches the numberer.
TEST_F(NumbererTest, TheCompositorsUncompositionForgetsNumbers) {
    SetLevels({0, 0, 0});
    ExpandAll();
    m_lines.ComposedTo(3, 0);
    m_layout->Uncompose(Paragraph(1), false);
    EXPECT_EQ(Numberer()->GetItems().size(), 1u);
}

// The layout of a note body shares the numberer of the layout that owns it: a list item there
// that is neither the body's first paragraph nor a restart continues the main text's numbers.
TEST_F(NumbererTest, AListInANoteContinuesTheMainTextsNumbers) {
    SetLevels({0, 0});
    const Kernel::CPtr<CVantri> body = m_root->GetFactory()->NewVantri();
    m_root->Append(body.get());
    body->SetText(CString(u"n\nn"));
    MakeListItem(body->GetParagraph(0), 0);
    MakeListItem(body->GetParagraph(1), 0);
    const Kernel::CPtr<CLayout> noteLayout = m_root->GetFactory()->NewLayout();
    body->Append(noteLayout.get());
    m_layout->AppendOwnedLayout(noteLayout.get());

    EXPECT_EQ(ExpandAll(), (std::vector<int>{1, 2}));
    EXPECT_EQ(Expand(noteLayout.get(), body->GetParagraph(0)), c_outerStart);
    EXPECT_EQ(Expand(noteLayout.get(), body->GetParagraph(1)), 2);
    // Appended behind the main text's items.
    ASSERT_EQ(Numberer()->GetItems().size(), 4u);
    EXPECT_EQ(Numberer()->GetItems().back().position, CLogPos(body->GetParagraph(1), 0));

    // The body's numbers go with it, and the main text's stay.
    body->Remove(noteLayout.get());
    EXPECT_EQ(Numberer()->GetItems().size(), 2u);
    m_root->Remove(body.get());
}

// The list-number text at composed positions, as labels and exporters read it.
TEST_F(NumbererTest, ListTextAtAComposedPosition) {
    SetLevels({0, 0});
    ExpandAll();
    CLinePart* line = m_lines.Expand(1);
    m_lines.Place(line, 0, CRect(0, 0, 200, 20), 16);
    m_lines.ComposedTo(2, 0);
    const CListAtt* level = line->GetParaAtts()->GetListAtt(0);
    EXPECT_EQ(level->GetExpandText(CLayPos(line, 0)), CString(u"2."));
    EXPECT_EQ(level->GetExpandText(CLayPos()), CString());
    EXPECT_EQ(CGlyphListNum::GetNumber(CLayPos(line, 0), -1, 0), 2);
    EXPECT_EQ(CGlyphListNum::GetNumber(CLayPos(line, 0), 1, -3), -3);
    const Kernel::CPtr<CGlyphListNum> field = new CGlyphListNum(0);
    EXPECT_EQ(field->GetValue(Pos(1, 0), m_layout.get()), CString(u"2"));
}

} // namespace
} // namespace CompositionTest
