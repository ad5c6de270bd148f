// The flowing-text object: its first two paragraphs, setting and reading text, the display name,
// layouts, copies.
#include "ModelFixture.h"

#include "attributes/Delta.h"
#include "layout/Layout.h"
#include "model/glyphs/GlyphEop.h"
#include "model/glyphs/GlyphString.h"
#include "model/glyphs/VGlyphToCString.h"
#include "model/glyphs/VisitorGlyphString.h"

#include <string>
#include <vector>

namespace ModelTest {

using namespace Vantri;

namespace {

using VantriTest = ModelFixture;

TEST_F(VantriTest, AFreshObjectHasAnEmptyParagraphAndTheSentinel) {
    EXPECT_EQ(m_vantri->size(), 2);
    EXPECT_TRUE(m_vantri->IsClientEmpty());
    // The two glyphs are the ends of the two paragraphs; the client count leaves both out.
    EXPECT_EQ(m_vantri->GetGlyphCount(), 2);
    EXPECT_EQ(m_vantri->GetClientGlyphCount(), 0);
    EXPECT_EQ(m_vantri->GetText(), CString());
    EXPECT_TRUE(m_vantri->GetLastParagraph()->GetLastGlyph()->IsVantriEnd());
    EXPECT_EQ(m_vantri->GetIndex(), 0);
    // Attaching again adds nothing.
    m_vantri->OwnerSetRoot(m_root.get());
    EXPECT_EQ(m_vantri->size(), 2);
}

TEST_F(VantriTest, SetTextMakesOneParagraphPerLine) {
    struct Case {
        const char16_t* text;
        std::vector<std::u16string> paragraphs;
    } const cases[] = {
        {u"", {u""}},
        {u"a\nb", {u"a", u"b"}},
        {u"a\n", {u"a", u""}},
        {u"\n\n", {u"", u"", u""}},
        {u"abc", {u"abc"}},
    };
    // The rows run on one object, so each SetText also has to clear away the text of the row
    // before.
    for (const auto& c : cases) {
        m_vantri->SetText(CString(c.text));
        std::vector<std::u16string> paragraphs;
        // The bounds skip the sentinel paragraph here and each paragraph's end glyph in the inner
        // loop, so "a\n" gives "a" and an empty paragraph.
        for (int i = 0; i + 1 < m_vantri->size(); ++i) {
            std::u16string text;
            for (int g = 0; g + 1 < Paragraph(i)->size(); ++g)
                text += Paragraph(i)->GetState(g).GetGlyph()->AsCString().view();
            paragraphs.push_back(text);
        }
        EXPECT_EQ(paragraphs, c.paragraphs) << CString(c.text).ToUtf8();
        EXPECT_EQ(m_vantri->GetText(), CString(c.text));
        EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
    }
}

TEST_F(VantriTest, SetTextTakesTheFirstGlyphsFormattingToBeCheckedAgain) {
    m_vantri->SetText(CString(u"old"));
    CParagraph* p = Paragraph(0);
    // Only the "o" becomes bold, yet all of the new text is expected at 700: the first glyph alone
    // decides.
    p->ApplyDelta(p->At(0), p->At(1), Delta(GlyphInt::Weight, 700).get());
    // Marks every glyph as checked, so a status carried over with the formatting would show up
    // below.
    p->SetIgnoreSpellErrors(p->begin(), p->end(), SpellStatus::Correct);
    m_vantri->SetText(CString(u"new\ntext"));
    for (int i = 0; i + 1 < m_vantri->size(); ++i) {
        // Runs over the paragraph ends as well, so they must take the formatting too.
        for (const CLogGlyphState& state : *Paragraph(i)) {
            EXPECT_EQ(state.GetAtts()->Get(GlyphInt::Weight), 700);
            EXPECT_EQ(state.GetAtts()->GetSpellStatus(), SpellStatus::NotChecked);
        }
    }
    EXPECT_EQ(TextOf(*m_vantri), u"new\ntext");
}

TEST_F(VantriTest, TextTakenFromAnotherObjectLeavesBothWhole) {
    m_vantri->SetText(CString(u"one\ntwo"));
    const Kernel::CPtr<CVantri> other = m_root->GetFactory()->NewVantri();
    m_root->Append(other.get());
    CGlyphString text;
    m_vantri->GetText(&text);
    other->SetText(text);
    EXPECT_EQ(other->GetText(), CString(u"one\ntwo"));
    // Changing the source afterwards must not reach the text already taken from it.
    m_vantri->SetText(CString(u"x"));
    EXPECT_EQ(other->GetText(), CString(u"one\ntwo"));
    EXPECT_TRUE(TestSupport::ModelIsWhole(*other));
    // The paragraph ends of the string were copied, not shared between the two texts.
    EXPECT_NE(other->GetParagraph(0)->GetEop(), m_vantri->GetParagraph(0)->GetEop());
}

// A set name wins over the text. Otherwise the words of the first paragraph that has any are
// joined by single spaces while they fit: "Hello world" needs 11, so a limit of 10 leaves "Hello".
// A first word that is too long by itself is cut, as "Extraordinary" is at 5.
TEST_F(VantriTest, DisplayNameTable) {
    struct Case {
        const char16_t* name;
        const char16_t* text;
        int maxLength;
        const char16_t* expected;
    } const cases[] = {
        {u"Story", u"ignored", 20, u"Story"},
        {u"", u"Hello world", 20, u"Hello world"},
        {u"", u"Hello world", 11, u"Hello world"},
        {u"", u"Hello world", 10, u"Hello"},  // the separating space counts
        {u"", u"Extraordinary", 5, u"Extra"},
        {u"", u"  one  two  ", 20, u"one two"},
        {u"", u"one\ntwo", 20, u"one"},
        {u"", u"\n  \nsecond para", 20, u"second para"},
        {u"", u"", 20, u""},
    };
    for (const auto& c : cases) {
        m_vantri->SetName(CString(c.name));
        m_vantri->SetText(CString(c.text));
        EXPECT_EQ(m_vantri->GetDisplayName(c.maxLength), CString(c.expected)) << CString(c.text).ToUtf8();
    }
}

TEST_F(VantriTest, LayoutsBelongToOneObject) {
    const Kernel::CPtr<CLayout> layout = m_root->GetFactory()->NewLayout();
    m_vantri->Append(layout.get());
    // Appending a layout the object already has must not list it twice.
    m_vantri->Append(layout.get());
    EXPECT_EQ(m_vantri->layout_size(), 1);
    EXPECT_EQ(layout->GetVantri(), m_vantri.get());
    EXPECT_TRUE(layout->IsFullyLoaded());

    const Kernel::CPtr<CVantri> other = m_root->GetFactory()->NewVantri();
    m_root->Append(other.get());
    other->Append(layout.get());  // moves: detached from the first owner
    EXPECT_TRUE(m_vantri->layout_empty());
    EXPECT_EQ(layout->GetVantri(), other.get());

    const Kernel::CPtr<CLayout> stranger = m_root->GetFactory()->NewLayout();
    // Removing a layout that was never added is allowed and changes nothing.
    m_vantri->Remove(stranger.get());
    other->Remove(layout.get());
    EXPECT_EQ(layout->GetVantri(), nullptr);
    EXPECT_TRUE(other->layout_empty());
}

TEST_F(VantriTest, ClonesCopyContentOnly) {
    m_vantri->SetText(CString(u"ab\ncd"));
    m_vantri->SetName(CString(u"Story"));
    m_vantri->SetIsTemporary(true);
    const Kernel::CPtr<CLayout> layout = m_root->GetFactory()->NewLayout();
    m_vantri->Append(layout.get());

    // False leaves the layouts out, true below copies them. Either way the source keeps its own,
    // and the plain clone belongs to no root, hence its index of -1.
    const Kernel::CPtr<CVantri> plain = m_vantri->Clone(false);
    EXPECT_EQ(plain->GetText(), CString(u"ab\ncd"));
    EXPECT_EQ(plain->GetName(), CString(u"Story"));
    EXPECT_TRUE(plain->IsTemporary());
    EXPECT_TRUE(plain->layout_empty());
    EXPECT_EQ(plain->GetRoot(), nullptr);
    EXPECT_EQ(plain->GetIndex(), -1);
    EXPECT_EQ(m_vantri->Clone(true)->layout_size(), 1);

    const Kernel::CPtr<CVantri> other = m_root->GetFactory()->NewVantri();
    m_root->Append(other.get());
    *other = *m_vantri;
    // Assigning the object to itself must not lose its text or layouts, which clearing the target
    // before copying would do.
    const CVantri& self = *other;
    *other = self;
    EXPECT_EQ(other->GetText(), CString(u"ab\ncd"));
    EXPECT_EQ(other->GetRoot(), m_root.get());
    // Assignment replaces the content but not the place: the object stays second in its root.
    // Unlike Clone(false), it brings the layout along.
    EXPECT_EQ(other->GetIndex(), 1);
    EXPECT_EQ(other->layout_size(), 1);
    EXPECT_TRUE(TestSupport::ModelIsWhole(*other));
}

TEST_F(VantriTest, ParagraphsOfAnotherObjectAreNotDeleted) {
    m_vantri->SetText(CString(u"a\nb"));
    const Kernel::CPtr<CVantri> other = m_root->GetFactory()->NewVantri();
    m_root->Append(other.get());
    // The paragraph belongs to the other object, so the call must leave both alone; a, b and the
    // sentinel still make 3.
    other->Delete(Paragraph(0));
    EXPECT_EQ(m_vantri->size(), 3);
    EXPECT_EQ(other->Find(Paragraph(0)), other->end());
    EXPECT_TRUE(m_vantri->ContainsAny(GlyphMask::Alpha));
    EXPECT_FALSE(other->ContainsAny(GlyphMask::Alpha));
}

} // namespace
} // namespace ModelTest

namespace ModelTest {
namespace {

using RangeTextTest = ModelFixture;

TEST_F(RangeTextTest, TextAndGlyphsOfAStretch) {
    // The marks are not part of the text but name positions in it: | is glyph 2 of paragraph 0 and
    // ^ is glyph 2 of paragraph 1.
    CMarkedText text(m_vantri.get(), u"ab|cdef\ngh^i");
    CVGlyphToCString toText;
    EXPECT_EQ(toText.VisitRange(text[u'|'], text[u'^']), CString(u"cdef\ngh"));
    EXPECT_EQ(toText.VisitRange(text[u'|'], text[u'^'], 3), CString(u"cde"));
    EXPECT_EQ(toText.VisitRange(CLogRange(Pos(0, 0), Pos(0, 2))), CString(u"ab"));
    // With these flags the paragraph end comes out as a space instead of a line break.
    EXPECT_EQ(CVGlyphToCString(true, true).VisitRange(text[u'|'], text[u'^']), CString(u"cdef gh"));
    EXPECT_EQ(toText.VisitWord(Pos(0, 3)), CString(u"abcdef"));
    EXPECT_EQ(toText.VisitWord(Pos(0, 6)), CString(u"abcdef"));  // on a paragraph end: the word before

    const CGlyphString glyphs(text[u'|'], text[u'^']);
    // Four characters, the paragraph end at index 4, then "g" and "h".
    ASSERT_EQ(glyphs.size(), 7u);
    EXPECT_EQ(glyphs[0], Pos(0, 2).GetGlyph());      // shared glyphs are themselves
    EXPECT_NE(glyphs[4], static_cast<const CGlyph*>(Paragraph(0)->GetEop()));  // paragraph ends are copied
    EXPECT_TRUE(glyphs[4]->IsParagraphEnd());

    // True keeps paragraph ends; a limit of -1 takes the whole range.
    CVisitorGlyphString collect(true);
    CGlyphString out;
    collect.GetRangeString(Pos(0, 4), Pos(1, 1), out, -1);
    EXPECT_EQ(out.AsCString(), CString(u"ef\ng"));
    collect.GetRangeString(Pos(1, 1), Pos(1, 2), out, -1);  // the collection grows
    EXPECT_EQ(out.AsCString(), CString(u"ef\ngh"));
    CVisitorGlyphString charactersOnly;
    // The skipped paragraph end does not use up the limit: "e", "f" and "g" make three, and "h" is
    // cut. The string passed in is replaced, not extended.
    charactersOnly.GetRangeString(Pos(0, 4), Pos(1, 2), out, 3);
    EXPECT_EQ(out.AsCString(), CString(u"efg"));
}

} // namespace
} // namespace ModelTest
