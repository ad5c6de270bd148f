// Glyph sinks: the flowing-text object's sink splitting at paragraph ends, following styles, the
// formatting that typed text continues, code pages, copies of stretches and the attribute session.
#include "ModelFixture.h"

#include "attributes/Delta.h"
#include "attributes/StyleSheet.h"
#include "base/CodePages.h"
#include "model/GlyphSink.h"
#include "model/glyphs/GlyphEop.h"

#include <memory>

namespace ModelTest {

using namespace Vantri;

namespace {

using GlyphSinkTest = ModelFixture;

TEST_F(GlyphSinkTest, ALineFeedSplitsAndTheSinkFollows) {
    // Kept to show which end survives the split: the first paragraph gets a new one, and the
    // original moves on with the second.
    CGlyph* originalEnd = Paragraph(0)->GetEop();
    const std::unique_ptr<CGlyphSink> sink(Pos(0, 0).NewSink());
    sink->Add(u"ab\ncd");
    // The text has two paragraphs and the size is 3, because the sentinel is counted too.
    ASSERT_EQ(m_vantri->size(), 3);
    EXPECT_EQ(TextOf(*m_vantri), u"ab\ncd");
    EXPECT_NE(Paragraph(0)->GetEop(), originalEnd);
    EXPECT_EQ(Paragraph(1)->GetEop(), originalEnd);
    EXPECT_EQ(sink->GetLogPos(), Pos(1, 2));
    EXPECT_TRUE(Paragraph(0)->GetAtts());
}

TEST_F(GlyphSinkTest, TypedTextContinuesTheGlyphAfterTheCaret) {
    CMarkedText text(m_vantri.get(), u"ab|cd");
    CParagraph* p = Paragraph(0);
    // Only 'c' becomes bold, so 'b' and 'c' carry different sets. After typing, 'x' stands at 2
    // and 'c' at 3, and their equal sets show that 'x' took the one after the caret.
    p->ApplyDelta(p->At(2), p->At(3), Delta(GlyphInt::Weight, 700).get());
    {
        const std::unique_ptr<CGlyphSink> sink(text[u'|'].NewSink());
        sink->Add(u'x');
    }
    EXPECT_EQ(TextOf(*m_vantri), u"abxcd");
    EXPECT_EQ(p->GetState(2).GetAtts(), p->GetState(3).GetAtts());
    EXPECT_EQ(p->GetState(2).GetAtts()->Get(GlyphInt::Weight), 700);
}

TEST_F(GlyphSinkTest, TextThatFollowsAPlaceholderTakesTheStyleItIsBasedOn) {
    CStyleSheet* sheet = m_root->GetStyleSheet();
    // The style is made sure of before its name is applied to the text below.
    sheet->EnsurePlaceholderStyleExists(m_root.get());
    CMarkedText text(m_vantri.get(), u"ab|cd");
    CParagraph* p = Paragraph(0);
    p->ApplyDelta(p->At(0), p->At(4), Delta(GlyphString::Style, sheet->GetPlaceholderName()).get());
    // With the flag off, 'x' keeps the placeholder style of its neighbour; with it on, 'x' gets
    // the default glyph style. The 'c' now at index 3 keeps the placeholder style both times.
    for (const bool follow : {false, true}) {
        {
            const std::unique_ptr<CGlyphSink> sink(text[u'|'].NewSink());
            sink->SetWantFollowingAtts(follow);
            sink->Add(u'x');
        }
        const CString expected = follow ? sheet->GetDefaultGlyphName() : sheet->GetPlaceholderName();
        EXPECT_EQ(p->GetState(2).GetAtts()->Get(GlyphString::Style), expected) << follow;
        EXPECT_EQ(p->GetState(3).GetAtts()->Get(GlyphString::Style), sheet->GetPlaceholderName()) << follow;
        // Takes the 'x' out again, so the next round starts from "abcd" with the caret at 2.
        p->Delete(p->At(2), p->At(3));
    }
    // A set that is no placeholder's follows itself.
    {
        p->ApplyDelta(p->At(0), p->At(4), Delta(GlyphString::Style, sheet->GetDefaultGlyphName()).get());
        // A plain pointer is enough here, since 'c' goes on holding this set after it moves to
        // index 3.
        const CGlyphAtts* before = p->GetState(2).GetAtts();
        const std::unique_ptr<CGlyphSink> sink(text[u'|'].NewSink());
        sink->SetWantFollowingAtts(true);
        sink->Add(u'x');
        EXPECT_EQ(p->GetState(2).GetAtts(), before);
    }
    EXPECT_EQ(TextOf(*m_vantri), u"abxcd");
}

TEST_F(GlyphSinkTest, AnEmptyParagraphsSinkTakesItsEndsAttributes) {
    // In an empty paragraph state 0 is the paragraph end, so there is no character to take a set
    // from.
    const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
    EXPECT_EQ(sink->GetGlyphAtts().get(), Paragraph(0)->GetState(0).GetAtts());
    // A sink asked for in the sentinel stands before the last client paragraph end.
    const std::unique_ptr<CGlyphSink> sentinel(m_vantri->gend().NewSink());
    EXPECT_EQ(sentinel->GetLogPos(), Pos(0, 0));
}

TEST_F(GlyphSinkTest, BytesGoThroughTheCodePage) {
    {
        // The scoped page governs Add(char), turning 0x80 into U+20AC. AddCodePage names its own
        // page instead, and in 1251 the byte 0xC4 is U+0414.
        const ScopedAnsiCodePage ansi(1252);
        const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
        sink->Add(char(0x80));
        sink->AddCodePage("\x41\xC4", 1251);
    }
    EXPECT_EQ(TextOf(*m_vantri), u"\u20ACA\u0414");
}

TEST_F(GlyphSinkTest, AStretchIsCopiedOnceEvenIntoItself) {
    CMarkedText text(m_vantri.get(), u"|ab^c");
    CParagraph* p = Paragraph(0);
    // Marks the source as Correct, so the NotChecked found later on the copies must come from the
    // copying.
    p->SetIgnoreSpellErrors(p->begin(), p->end(), SpellStatus::Correct);
    {
        const std::unique_ptr<CGlyphSink> sink(CLogPos(p, 1).NewSink());
        CSinkAttsSession session(sink.get());
        // The sink stands at 1, inside the stretch from 0 to 2. The result is "a" + "ab" + "bc";
        // reading the stretch while it grew would pick up the copies as well. The copies are at
        // indexes 1 and 2.
        sink->Add(text[u'|'], text[u'^']);
    }
    EXPECT_EQ(TextOf(*m_vantri), u"aabbc");
    EXPECT_EQ(p->GetState(1).GetAtts()->GetSpellStatus(), SpellStatus::NotChecked);
    EXPECT_EQ(p->GetState(2).GetAtts()->GetSpellStatus(), SpellStatus::NotChecked);
}

TEST_F(GlyphSinkTest, TheSessionRestoresTheSinksSet) {
    const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
    // Holds its own reference, so the set is still there to compare with after the sink has moved
    // to another one.
    const Kernel::CValuePtr<CGlyphAtts> before = sink->GetGlyphAtts();
    {
        CSinkAttsSession session(sink.get());
        sink->ApplyToGlyphAtts(Delta(GlyphBool::IsItalic, true).get());
        EXPECT_TRUE(sink->GetGlyphAtts()->Get(GlyphBool::IsItalic));
    }
    EXPECT_EQ(sink->GetGlyphAtts(), before);
    // A delta that changes nothing leaves the same shared set.
    sink->ApplyToGlyphAtts(Kernel::CPtr<CGlyphAttsDelta>(CGlyphAttsDelta::Make()).get());
    EXPECT_EQ(sink->GetGlyphAtts(), before);
}

} // namespace
} // namespace ModelTest
