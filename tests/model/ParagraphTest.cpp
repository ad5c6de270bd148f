// Paragraphs: anchors through every edit, reference counts, splits and merges, runs and the
// formatting operations.
#include "ModelFixture.h"

#include "attributes/Delta.h"
#include "attributes/ParaAtts.h"
#include "attributes/StyleSheet.h"
#include "model/AnchorPos.h"
#include "model/GlyphSink.h"
#include "model/glyphs/GlyphFactory.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ModelTest {

using namespace Vantri;

namespace {

using ParagraphTest = ModelFixture;
using Place = std::pair<int, int>;  // paragraph index, glyph index; (-1, -1) without position

Place PlaceOf(const CAnchorPos& anchor) {
    const CLogPos& p = anchor.GetLogPos();
    // The position is tested first, because an anchor that has lost its text has no paragraph to
    // ask for an index.
    return p.HasPosition() ? Place{p.GetParagraph()->GetIndex(), p.GetIGlyph()} : Place{-1, p.GetIGlyph()};
}

CGlyph* Char(WCHAR c) { return CGlyphFactory::GetInstance()->GetChar(c); }

struct AnchorCase {
    const char* name;
    const char16_t* text;
    // Where the anchors are put once the text is set and before the edit runs.
    std::vector<Place> before;
    std::function<void(CVantri*)> edit;
    // In the same order as before, since each place is compared with the anchor created at that
    // index.
    std::vector<Place> after;
};

TEST_F(ParagraphTest, AnchorsFollowEveryEdit) {
    auto insertAt = [](int index) {
        // Captures the index by value, because the returned function runs long after insertAt has
        // returned.
        return [index](CVantri* v) {
            CParagraph* p = v->GetParagraph(0);
            p->Insert(p->At(index), Char(u'x'), p->GetState(0).GetAtts());
        };
    };
    auto deleteRange = [](int from, int to) {
        // The end is exclusive: deleting 2 to 5 in "abcdef" leaves "abf".
        return [from, to](CVantri* v) { v->GetParagraph(0)->Delete(v->GetParagraph(0)->At(from), v->GetParagraph(0)->At(to)); };
    };
    // An insertion at an anchor pushes it along, so 3 becomes 4 while 1 stays. An anchor inside a
    // deleted range falls back to the start of the range, and one behind it moves left by the
    // length: after deleting 2 to 5, both 3 and 5 end at 2. In the merge, the range from (0, 2) to
    // (1, 1) goes, so (1, 0) lands on (0, 2) and (1, 2) on 2 + (2 - 1) = 3. In the last case there
    // is no target to move to, so the anchor is left without a position.
    const AnchorCase cases[] = {
        {"insert before", u"abcdef", {{0, 1}, {0, 3}, {0, 5}}, insertAt(0), {{0, 2}, {0, 4}, {0, 6}}},
        {"insert at", u"abcdef", {{0, 1}, {0, 3}, {0, 5}}, insertAt(3), {{0, 1}, {0, 4}, {0, 6}}},
        {"insert after", u"abcdef", {{0, 1}, {0, 3}, {0, 5}}, insertAt(6), {{0, 1}, {0, 3}, {0, 5}}},
        {"delete inside", u"abcdef", {{0, 1}, {0, 3}, {0, 5}}, deleteRange(2, 5), {{0, 1}, {0, 2}, {0, 2}}},
        {"delete after", u"abcdef", {{0, 1}, {0, 3}, {0, 5}}, deleteRange(4, 6), {{0, 1}, {0, 3}, {0, 4}}},
        {"split", u"abcdef", {{0, 1}, {0, 3}, {0, 5}},
         [](CVantri* v) {
             // NewSink hands over ownership, and the sink is destroyed at the end of the edit,
             // before the places are read.
             const std::unique_ptr<CGlyphSink> sink(CLogPos(v->GetParagraph(0), 3).NewSink());
             sink->Add(u'\n');
         },
         {{0, 1}, {1, 0}, {1, 2}}},
        {"merge", u"abc\ndef", {{0, 1}, {1, 0}, {1, 2}},
         [](CVantri* v) { v->Delete(CLogPos(v->GetParagraph(0), 2), CLogPos(v->GetParagraph(1), 1), false); },
         {{0, 1}, {0, 2}, {0, 3}}},
        {"paragraphs deleted with a target", u"abc\ndef", {{0, 1}, {1, 2}},
         [](CVantri* v) { v->Delete(v->GetParagraph(0)); }, {{0, 0}, {0, 2}}},
        {"paragraph's anchors dropped", u"abc\ndef", {{0, 1}, {1, 2}},
         [](CVantri* v) { v->GetParagraph(1)->UpdateAnchorsDelete(nullptr); }, {{0, 1}, {-1, -1}}},
    };
    for (const auto& c : cases) {
        // Must come before the anchors, which are attached to paragraphs of this text. They are
        // declared later and so are destroyed first.
        CMarkedText text(m_vantri.get(), c.text);
        std::vector<std::unique_ptr<CAnchorPos>> anchors;
        for (const auto& [paragraph, glyph] : c.before)
            anchors.push_back(std::make_unique<CAnchorPos>(Paragraph(paragraph), glyph));
        c.edit(m_vantri.get());
        std::vector<Place> after;
        for (const auto& anchor : anchors)
            after.push_back(PlaceOf(*anchor));
        EXPECT_EQ(after, c.after) << c.name;
        // Anchors can land correctly while the model is damaged elsewhere, so its structure is
        // checked after each edit as well.
        EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri)) << c.name;
    }
}

TEST_F(ParagraphTest, AnchorsOutliveOrPrecedeTheirText) {
    CMarkedText text(m_vantri.get(), u"abc\ndef");
    auto early = std::make_unique<CAnchorPos>(Pos(1, 1));
    CAnchorPos copy(*early);
    CAnchorPos assigned;
    assigned = copy;
    CAnchorPos& self = assigned;
    assigned = self;  // registered exactly once
    // Giving the anchor its own position must also leave it in the list once.
    assigned = assigned.GetLogPos();
    early.reset();  // unregisters before the text goes
    int registered = 0;
    for (const CAnchorPos* a = Paragraph(1)->GetFirstAnchor(); a != nullptr; a = a->GetNextAnchor())
        ++registered;
    // Three anchors were made on this paragraph and one was reset, so copy and assigned remain. A
    // second registration of assigned by either self-assignment would make it three.
    EXPECT_EQ(registered, 2);

    CAnchorPos late(Pos(1, 2));
    auto detached = m_vantri->Clone(false);
    // Bound to the clone and not to the fixture's text, so that letting go of the clone takes the
    // paragraph from under a living anchor.
    CAnchorPos inClone(CLogPos(detached->GetParagraph(0), 1));
    detached = nullptr;  // the text goes first: its anchors lose their position
    EXPECT_FALSE(inClone.GetLogPos().HasPosition());
    CAnchorPos stepped(Pos(0, 2));
    ++stepped;
    EXPECT_EQ(stepped.GetLogPos(), Pos(0, 3));
    // The paragraph end counts as one place. From (0, 3), the end of "abc", one step leads to (1,
    // 0) and the second to (1, 1).
    stepped += 2;
    EXPECT_EQ(stepped.GetLogPos(), Pos(1, 1));
}

TEST_F(ParagraphTest, ReferenceCountsComeBack) {
    CMarkedText text(m_vantri.get(), u"abc");
    CParagraph* p = Paragraph(0);
    CGlyph* x = Char(u'x');
    const CGlyphAtts* atts = p->GetState(0).GetAtts();
    // Held by this pointer for the whole test, so its count cannot reach zero when the paragraph
    // releases it.
    const Kernel::CValuePtr<CGlyphAtts> other = atts->ApplyToCopy(Delta(GlyphInt::Weight, 700).get());
    // Other holders may have references too, so the test compares against these starting counts
    // and not against fixed numbers.
    const int glyphBefore = x->GetRefCount();
    const int attsBefore = atts->GetRefCount();
    const int otherBefore = other->GetRefCount();

    p->Insert(p->At(1), x, atts);
    p->Insert(p->At(1), x, atts);
    EXPECT_EQ(x->GetRefCount(), glyphBefore + 2);
    // Two states change sets. The new set gains two references, and the old one loses the two that
    // the insertions had added, which brings it back to its starting count.
    p->SetAttsRun(p->At(1), p->At(3), other.get());
    EXPECT_EQ(other->GetRefCount(), otherBefore + 2);
    EXPECT_EQ(atts->GetRefCount(), attsBefore);
    p->SetAttsRun(p->At(1), p->At(3), other.get());  // the set it has: no change
    EXPECT_EQ(other->GetRefCount(), otherBefore + 2);
    // Replaces only the glyph. The state keeps its attributes, so just one reference to x goes.
    p->Set(p->At(1), Char(u'y'));
    EXPECT_EQ(x->GetRefCount(), glyphBefore + 1);
    // Removes the y and the remaining x, with the two references to the second attribute set that
    // they held.
    p->Delete(p->At(1), p->At(3));
    EXPECT_EQ(x->GetRefCount(), glyphBefore);
    EXPECT_EQ(other->GetRefCount(), otherBefore);
    EXPECT_EQ(TextOf(*m_vantri), u"abc");

    // A stretch of two runs releases each set once per state it held.
    p->SetAttsRun(p->At(0), p->At(1), other.get());
    // The stretch starts with one state on the other set and one already on the target set, so
    // exactly one reference has to be released.
    p->SetAttsRun(p->At(0), p->At(2), atts);
    EXPECT_EQ(other->GetRefCount(), otherBefore);
}

TEST_F(ParagraphTest, SplitsTakeTheAttributesTheirEndsBring) {
    CStyleSheet* sheet = m_root->GetStyleSheet();
    const CString heading(u"Heading 1");
    sheet->Add(m_root->GetFactory()->NewStyle(heading, sheet->GetDefaultParaName(), true).get());
    // Without a following name, the second split below would have no other style to switch to.
    sheet->Get(heading)->SetFollowingName(sheet->GetDefaultParaName());
    m_vantri->ApplyDelta(Delta(ParaString::Style, heading).get());
    // The marks are not part of the text: the bar names the position between "ab" and "cd".
    CMarkedText text(m_vantri.get(), u"ab|cd^");

    {
        const std::unique_ptr<CGlyphSink> sink(text[u'|'].NewSink());
        sink->Add(u'\n');  // mid-text: the new paragraph keeps the old attributes
    }
    EXPECT_EQ(Paragraph(1)->GetStyleName(), heading);
    EXPECT_EQ(Paragraph(0)->GetStyleName(), heading);
    {
        // Paragraph 1 is now "cd", so index 2 is its end. Only there does the following style
        // apply.
        const std::unique_ptr<CGlyphSink> sink(CLogPos(Paragraph(1), 2).NewSink());
        // Has to be set before the break is added, as the break is what chooses the new
        // paragraph's style.
        sink->SetWantFollowingAtts(true);
        sink->Add(u'\n');  // at the end, asking for the following style
        sink->Add(u'x');
    }
    EXPECT_EQ(Paragraph(2)->GetStyleName(), sheet->GetDefaultParaName());
    // The x was typed through the same sink after the break, so its own attributes must name the
    // new paragraph style too.
    EXPECT_EQ(Paragraph(2)->GetState(0).GetAtts()->GetParaStyleName(), sheet->GetDefaultParaName());
    EXPECT_EQ(TextOf(*m_vantri), u"ab\ncd\nx");
}

TEST_F(ParagraphTest, CharacterFormattingGoesRunByRunAndMarksSpelling) {
    CMarkedText text(m_vantri.get(), u"abcd");
    CParagraph* p = Paragraph(0);
    // Gives each state a known spelling result, so the reset to NotChecked further down can be
    // seen.
    p->SetIgnoreSpellErrors(p->begin(), p->end(), SpellStatus::Correct);
    p->SetIsSpellingDirty(false);
    p->ApplyDelta(p->At(1), p->At(3), Delta(GlyphInt::Weight, 700).get());
    EXPECT_EQ(p->GetState(0).GetAtts()->Get(GlyphInt::Weight), 400);
    // Compares pointers: neighbours that had the same attributes before the change share one set
    // after it.
    EXPECT_EQ(p->GetState(1).GetAtts(), p->GetState(2).GetAtts());
    EXPECT_EQ(p->GetState(1).GetAtts()->Get(GlyphInt::Weight), 700);
    EXPECT_FALSE(p->IsSpellingDirty());

    // A new language asks for checking, unless the change also says how the text is spelt.
    const Kernel::CPtr<CGlyphAttsDelta> language = CGlyphAttsDelta::Make();
    // The delta is used twice. First it holds just the language, and later the spelling status is
    // added to it.
    language->Add(GlyphInt::LanguageCode, 1031);
    p->ApplyDelta(p->At(0), p->At(1), language.get());
    EXPECT_TRUE(p->IsSpellingDirty());
    EXPECT_EQ(p->GetState(0).GetAtts()->GetSpellStatus(), SpellStatus::NotChecked);
    p->SetIsSpellingDirty(false);
    language->Add(GlyphInt::SpellStatus, SpellStatus::Correct);
    // Goes to a state that has not had the language yet, so the flag stays clear because of the
    // status in the delta and not because nothing changed.
    p->ApplyDelta(p->At(2), p->At(3), language.get());
    EXPECT_FALSE(p->IsSpellingDirty());

    // An empty delta without the clear flag changes nothing and marks nothing.
    const CGlyphAtts* before = p->GetState(3).GetAtts();
    p->RemoveDelta(p->begin(), p->end(), Kernel::CPtr<CGlyphAttsDelta>(CGlyphAttsDelta::Make()).get());
    // The same pointer means that the set was not even replaced by an equal one.
    EXPECT_EQ(p->GetState(3).GetAtts(), before);
    EXPECT_FALSE(p->IsSpellingDirty());
}

TEST_F(ParagraphTest, LocalChangesOfTheWholeParagraphGoButTheCharacterStyleStays) {
    CMarkedText text(m_vantri.get(), u"abc");
    // With the size left out of the style, the local height must survive the removal: 480 stays,
    // while the weight goes back from 700 to 400.
    m_vantri->SetDoesStyleExcludeSize(true);
    const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
    delta->Add(GlyphInt::Weight, 700);
    delta->Add(GlyphInt::Height, 480);
    delta->Add(GlyphString::Style, m_root->GetStyleSheet()->GetDefaultGlyphName());
    CParagraph* p = Paragraph(0);
    p->ApplyDelta(p->begin(), p->end(), delta.get());
    // Set on one state only, so it is not a change of the whole paragraph and must remain there
    // after the removal.
    p->ApplyDelta(p->At(1), p->At(2), Delta(GlyphBool::IsItalic, true).get());
    p->RemoveLocalGlyphAttsChanges();
    for (const CLogGlyphState& state : *p) {
        EXPECT_EQ(state.GetAtts()->Get(GlyphInt::Weight), 400);
        EXPECT_EQ(state.GetAtts()->Get(GlyphInt::Height), 480);
        EXPECT_TRUE(state.GetAtts()->GetDelta()->Contains(GlyphString::Style));
    }
    EXPECT_TRUE(p->GetState(1).GetAtts()->Get(GlyphBool::IsItalic));
}

TEST_F(ParagraphTest, LayoutNodesAndCopies) {
    CMarkedText text(m_vantri.get(), u"abc");
    CParagraph* p = Paragraph(0);
    const Kernel::CPtr<CLayout> layout = m_root->GetFactory()->NewLayout();
    // Without a node of its own, the paragraph answers the address of the shared default, so
    // callers get a usable node and need no null check.
    EXPECT_EQ(p->GetLayNode(layout.get()), &CParagraph::m_pDefaultLayNode);
    EXPECT_EQ(p->GetFirstLine(layout.get()), nullptr);
    CParagraph::CLayNode* node = p->MakeLayNode(layout.get());
    // Making the node a second time returns the existing one, so callers may ask without looking
    // first.
    EXPECT_EQ(p->MakeLayNode(layout.get()), node);
    EXPECT_EQ(p->GetLayNode(layout.get()), node);
    p->ClearLayoutInfo(layout.get());
    EXPECT_EQ(p->GetLayNode(layout.get()), &CParagraph::m_pDefaultLayNode);

    // Clone returns a raw pointer to a paragraph that belongs to no text, so the caller has to own
    // it. That is also why it has no CVantri and its index is -1.
    const std::unique_ptr<CParagraph> copy(p->Clone());
    ASSERT_EQ(copy->size(), p->size());
    EXPECT_EQ(copy->GetState(0).GetGlyph(), p->GetState(0).GetGlyph());  // shared glyphs
    EXPECT_NE(copy->GetEop(), p->GetEop());                               // per-occurrence ones copied
    EXPECT_EQ(copy->GetState(1).GetAtts(), p->GetState(1).GetAtts());
    EXPECT_EQ(copy->GetVantri(), nullptr);
    EXPECT_EQ(copy->GetIndex(), -1);
    // The copy starts out asking for a spelling check.
    EXPECT_TRUE(copy->IsSpellingDirty());
}

TEST_F(ParagraphTest, TypingOneSinkAtATimeMovesTheParagraphRarely) {
    // A sink made per typed character asks for room for ten; an exact reservation would copy the
    // paragraph every ten characters, which makes typing in a long paragraph quadratic.
    int moves = 0;
    const CLogGlyphState* states = Paragraph(0)->data();
    for (int i = 0; i < 1000; ++i) {
        // The position is worked out anew for each character: with i characters typed, index i is
        // the place just before the paragraph end.
        const std::unique_ptr<CGlyphSink> sink(Pos(0, i).NewSink());
        sink->Add(u'a');
        // A changed address means that the states were copied to larger storage. Growing by
        // exactly ten each time would do that about 100 times here.
        if (Paragraph(0)->data() != states) {
            ++moves;
            states = Paragraph(0)->data();
        }
    }
    EXPECT_EQ(Paragraph(0)->size(), 1001);  // the typed text and the paragraph end
    // Ten doublings take 1 to 1,024, which holds the 1,001 states, so the limit leaves room for
    // two more moves.
    EXPECT_LE(moves, 12);                   // doubling from one state to 1,001 takes ten
}

} // namespace
} // namespace ModelTest
