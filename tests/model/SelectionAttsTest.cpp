// What a selection answers about formatting, the visits over its ranges, and deleting it.
#include "ModelFixture.h"

#include "attributes/Delta.h"
#include "attributes/GlyphAttsRange.h"
#include "attributes/HyperLinkAtt.h"
#include "attributes/ParaAttsRange.h"
#include "model/Selection.h"
#include "model/VDelete.h"

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace ModelTest {

using namespace Vantri;

namespace {

// Compares what a selection answers about formatting with the attribute sets read straight from
// the glyphs and paragraphs, then follows visits and deletion over its ranges. A test sets the
// text, formats parts of it where needed, and builds a selection over the fixture's layout. Ranges
// include the glyph at their lower end and stop before the upper one. Several checks compare
// addresses, not values, because sets and links are shared; for that reason links are passed
// around here in their immutable form.
Kernel::CValuePtr<CHyperLinkAtt> Link(const char16_t* target) {
    const Kernel::CPtr<CHyperLinkAtt> link = new CHyperLinkAtt(GlyphHyperLink::Url);
    link->SetString(CString(target));
    return static_cast<const CHyperLinkAtt*>(link->BaseGetImmutable());
}

// Tells two cases apart for the tests: a null result means the set has no link attribute to show,
// while a link that stands for "no link" is an object whose IsNone() is true.
const CHyperLinkAtt* LinkOf(const CGlyphAtts* atts) {
    return DynamicDownCast<CHyperLinkAtt>(atts->Get(GlyphAtt::HyperLink));
}

class SelectionAttsTest : public ModelFixture {
protected:
    SelectionAttsTest() : m_layout(m_root->GetFactory()->NewLayout()) {
        m_vantri->Append(m_layout.get());
        // Spelling marks would split the runs these tests look at.
        m_root->SetIsSpellCheckEnabled(false);
    }
    void Apply(CLogPos from, CLogPos to, const Kernel::CValuePtr<CGlyphAttsDelta>& delta) {
        m_vantri->ApplyDelta(from, to, delta.get());
    }
    const CGlyphAtts* AttsAt(int paragraph, int glyph) const { return Paragraph(paragraph)->GetState(glyph).GetAtts(); }

    Kernel::CPtr<CLayout> m_layout;
};

enum class After { NoLink, OtherLink, SameObject, EqualObject };

// The link covers glyphs 0 and 1 of "abcd" and the caret stands at 2, just behind it. The link
// goes on when the glyph after the caret carries the same link object, as in the middle of a link.
TEST_F(SelectionAttsTest, TypingAtTheEndOfALinkDoesNotContinueIt) {
    const auto link = Link(u"http://a");
    const struct {
        const char* name;
        After after;
        bool continues;
    } cases[] = {
        {"no link after the caret", After::NoLink, false},
        {"another link after the caret", After::OtherLink, false},
        {"the same link object after the caret", After::SameObject, true},
        {"an equal link made apart after the caret", After::EqualObject, true},
    };
    for (const auto& c : cases) {
        m_vantri->SetText(CString(u"abcd"));
        Apply(Pos(0, 0), Pos(0, 2), Delta(GlyphAtt::HyperLink, link.get()));
        if (c.after == After::OtherLink)
            Apply(Pos(0, 2), Pos(0, 4), Delta(GlyphAtt::HyperLink, Link(u"http://b").get()));
        if (c.after == After::SameObject)
            Apply(Pos(0, 2), Pos(0, 4), Delta(GlyphAtt::HyperLink, link.get()));
        if (c.after == After::EqualObject) {
            // Links are shared values: an equal link made apart, in a set of its own (bold),
            // becomes the same object, so the link goes on.
            Apply(Pos(0, 2), Pos(0, 4), Delta(GlyphInt::Weight, 700));
            Apply(Pos(0, 2), Pos(0, 4), Delta(GlyphAtt::HyperLink, Link(u"http://a").get()));
            // The sets differ by weight while the link object is the same, so the expected
            // continuation cannot come from comparing whole sets.
            ASSERT_NE(AttsAt(0, 2), AttsAt(0, 1));
            ASSERT_EQ(LinkOf(AttsAt(0, 2)), LinkOf(AttsAt(0, 1)));
        }
        // The empty position given as the second end makes this a caret at the first.
        const CSelection caret(m_layout.get(), Pos(0, 2), CLogPos());
        const Kernel::CValuePtr<CGlyphAtts> atts = caret.GetGlyphAtts();
        ASSERT_TRUE(atts) << c.name;
        if (c.continues) {
            // When the link continues, the answer is the very set of the glyph before the caret,
            // not an equal copy.
            EXPECT_EQ(atts.get(), AttsAt(0, 1)) << c.name;
        } else {
            ASSERT_NE(LinkOf(atts.get()), nullptr) << c.name;
            // Otherwise the link is replaced by one that says none, while the other attributes
            // stay, as the weight shows.
            EXPECT_TRUE(LinkOf(atts.get())->IsNone()) << c.name;
            EXPECT_EQ(atts->Get(GlyphInt::Weight), AttsAt(0, 1)->Get(GlyphInt::Weight)) << c.name;
        }
    }

    // At a paragraph start the glyph after the caret gives the attributes, link and all.
    m_vantri->SetText(CString(u"ab\ncd"));
    Apply(Pos(1, 0), Pos(1, 2), Delta(GlyphAtt::HyperLink, link.get()));
    EXPECT_EQ(CSelection(m_layout.get(), Pos(1, 0), CLogPos()).GetGlyphAtts().get(), AttsAt(1, 0));
}

TEST_F(SelectionAttsTest, AttributesSetAtACaretLastUntilTheCaretMoves) {
    m_vantri->SetText(CString(u"abcd"));
    CSelection selection(m_layout.get(), Pos(0, 2), CLogPos());
    // At a caret there are no glyphs to format, so the delta goes into a set kept by the
    // selection. Both queries answer from it until the caret moves.
    selection.ApplyToGlyphAtts(Delta(GlyphInt::Weight, 700).get());
    EXPECT_TRUE(selection.HasSetGlyphAtts());
    EXPECT_EQ(selection.GetGlyphAtts()->Get(GlyphInt::Weight), 700);
    EXPECT_EQ(selection.GetGlyphAttsRange()->Get(GlyphInt::Weight), 700);
    EXPECT_EQ(AttsAt(0, 1)->Get(GlyphInt::Weight), 400);  // the text is not changed
    selection.SetCaret(Pos(0, 3), false, nullptr);
    EXPECT_FALSE(selection.HasSetGlyphAtts());
    EXPECT_EQ(selection.GetGlyphAtts()->Get(GlyphInt::Weight), 400);

    // Without a position there is nothing to answer and nothing to set.
    selection.SetNoPosition();
    selection.ApplyToGlyphAtts(Delta(GlyphInt::Weight, 700).get());
    EXPECT_FALSE(selection.HasSetGlyphAtts());
    EXPECT_FALSE(selection.GetGlyphAtts());
    EXPECT_FALSE(selection.GetGlyphAttsRange());
    EXPECT_FALSE(selection.GetParaAttsRange());
    EXPECT_EQ(selection.GetParaAtts(), nullptr);
}

TEST_F(SelectionAttsTest, RangesOfCharacterAttributesPassOverParagraphEnds) {
    m_vantri->SetText(CString(u"ab\ncd"));
    // Glyph 2 of "ab" is the paragraph end, so the bold falls on that glyph alone and the letters
    // stay at 400.
    Paragraph(0)->ApplyDelta(Paragraph(0)->At(2), Paragraph(0)->end(), Delta(GlyphInt::Weight, 700).get());
    const CSelection text(m_layout.get(), Pos(0, 0), Pos(1, 2));
    const Kernel::CPtr<CGlyphAttsRange> range = text.GetGlyphAttsRange();
    EXPECT_EQ(range->GetReference(), AttsAt(0, 0));
    // Contains() is true for an attribute in which the collected glyphs differ. The bold paragraph
    // end lies inside this selection but is passed over, so no difference in weight is seen.
    EXPECT_FALSE(range->Contains(GlyphInt::Weight));

    // Paragraph ends alone still count.
    const CSelection ends(m_layout.get(), Pos(0, 2), Pos(1, 0));
    EXPECT_EQ(ends.GetGlyphAttsRange()->Get(GlyphInt::Weight), 700);
    const Kernel::CPtr<CGlyphAttsRange> both = ends.GetGlyphAttsRange();
    // Folds the letters' weight of 400 into a range that so far knew the 700 of the paragraph end,
    // which makes the weight a difference.
    text.AddDifferences(both);
    EXPECT_TRUE(both->Contains(GlyphInt::Weight));
}

TEST_F(SelectionAttsTest, ASmartWordLeavesItsTrailingBlankOut) {
    m_vantri->SetText(CString(u"foo bar"));
    Apply(Pos(0, 3), Pos(0, 4), Delta(GlyphBool::IsItalic, true));
    CSelection selection(m_layout.get(), Pos(0, 1), CLogPos());
    selection.Select(Pos(0, 1), SelectMode::Word, false);
    // The word takes its blank along, so the selection is 0 to 4 with the italic blank at 3. The
    // smart end leaves that blank out; with the flag cleared it counts again and italic differs.
    ASSERT_EQ(selection.GetCurrent(), CLogRange(Pos(0, 0), Pos(0, 4)));
    EXPECT_FALSE(selection.GetGlyphAttsRange()->Contains(GlyphBool::IsItalic));
    selection.SetIsSmartWord(false);
    EXPECT_TRUE(selection.GetGlyphAttsRange()->Contains(GlyphBool::IsItalic));
}

TEST_F(SelectionAttsTest, ParagraphAttributesOfEveryParagraphTouched) {
    m_vantri->SetText(CString(u"ab\ncd\nef"));
    Paragraph(1)->ApplyDelta(Delta(Align::Center).get());
    const CSelection first(m_layout.get(), Pos(0, 1), Pos(0, 2));
    EXPECT_EQ(first.GetParaAtts(), Paragraph(0)->GetAtts().get());
    EXPECT_FALSE(first.GetParaAttsRange()->Contains(ParaInt::AlignType));
    // The selection covers a single letter of paragraph 1, yet that whole paragraph's alignment
    // counts, and the first paragraph touched supplies the reference.
    const CSelection across(m_layout.get(), Pos(0, 1), Pos(1, 1));
    const Kernel::CPtr<CParaAttsRange> range = across.GetParaAttsRange();
    EXPECT_EQ(range->GetReference(), Paragraph(0)->GetAtts().get());
    EXPECT_TRUE(range->Contains(ParaInt::AlignType));
}

using Part = std::tuple<int, int, int>;  // paragraph, from, to

class CPartsVisitor : public CVisitorLogicalCallback3 {
public:
    // The lambda captures this object's address, so a visitor must not be copied or moved. It is
    // handed to the base before parts is constructed and must not run until a visit begins.
    CPartsVisitor()
        : CVisitorLogicalCallback3([this](CParagraph* p, iterator from, iterator to) {
              parts.emplace_back(p->GetIndex(), int(from - p->begin()), int(to - p->begin()));
          }) {}
    std::vector<Part> parts;
};

TEST_F(SelectionAttsTest, VisitsGoFurtherRangesFirstAndTheRootSelectionWhole) {
    m_vantri->SetText(CString(u"foo bar\nbaz"));
    CSelection selection(m_layout.get(), Pos(1, 0), Pos(1, 2));
    // The added range becomes the current one and the first becomes a further range. Visits take
    // further ranges first, hence paragraph 1 before paragraph 0.
    selection.AddRange(Pos(0, 0), Pos(0, 4), nullptr);
    selection.SetIsSmartWord(true);
    CPartsVisitor all;
    all.VisitSelection(&selection);
    EXPECT_EQ(all.parts, (std::vector<Part>{{1, 0, 2}, {0, 0, 4}}));
    CPartsVisitor smart;
    smart.VisitSelectionSmart(&selection);
    // The smart flag was set on the current range, "foo " from 0 to 4, so its end drops to 3 while
    // the further range is unchanged.
    EXPECT_EQ(smart.parts, (std::vector<Part>{{1, 0, 2}, {0, 0, 3}}));

    // The root selection: every paragraph of every object for the plain visit, nothing smart.
    const Kernel::CPtr<CVantri> other = m_root->GetFactory()->NewVantri();
    m_root->Append(other.get());
    CPartsVisitor root;
    root.VisitSelection(m_root->GetRootSelection());
    // "foo bar" with its end is 8 glyphs and "baz" with its end is 4; then comes a closing
    // paragraph of one glyph. The object without text gives one empty paragraph and its own
    // closing one.
    EXPECT_EQ(root.parts, (std::vector<Part>{{0, 0, 8}, {1, 0, 4}, {2, 0, 1}, {0, 0, 1}, {1, 0, 1}}));
    CPartsVisitor rootSmart;
    rootSmart.VisitSelectionSmart(m_root->GetRootSelection());
    EXPECT_TRUE(rootSmart.parts.empty());

    CPartsVisitor none;
    none.VisitSelection(std::make_unique<CSelection>().get());
    EXPECT_TRUE(none.parts.empty());
}

TEST_F(SelectionAttsTest, DeletingASelectionDeletesEachRange) {
    m_vantri->SetText(CString(u"foo bar\nbaz"));
    CSelection selection(m_layout.get(), Pos(1, 0), Pos(1, 2));
    selection.AddRange(Pos(0, 4), Pos(0, 7), nullptr);
    CVDelete(nullptr, false).DeleteSelection(selection);
    // Range (1,0) to (1,2) takes "ba" and range (0,4) to (0,7) takes "bar". The caret ends where
    // the current range, the one added last, collapsed.
    EXPECT_EQ(TextOf(*m_vantri), u"foo \nz");
    EXPECT_TRUE(selection.empty());
    EXPECT_EQ(selection.GetCaret(), Pos(0, 4));

    // A selection without a position deletes nothing and leaves the text as it was.
    CVDelete(nullptr, false).DeleteSelection(CSelection());
    EXPECT_EQ(TextOf(*m_vantri), u"foo \nz");
}

} // namespace
} // namespace ModelTest
