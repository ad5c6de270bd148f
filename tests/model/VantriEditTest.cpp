// The flowing-text object's edits of whole text: deleting paragraphs, the formatting operations
// in their range and whole forms, scaling run by run, resetting, and the spelling steps.
#include "ModelFixture.h"

#include "attributes/ParaAtts.h"
#include "attributes/StyleSheet.h"
#include "composition/Spell.h"
#include "model/glyphs/GlyphFactory.h"
#include "model/glyphs/GlyphString.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ModelTest {

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

using VantriEditTest = ModelFixture;

// One digit per glyph of each paragraph, paragraphs joined by '|'.
std::string GlyphPattern(const CVantri& vantri, const std::function<int(const CGlyphAtts*)>& digit) {
    // The sentinel gets its part too, so three paragraphs give four groups, the last being the
    // single glyph of the sentinel.
    std::string pattern;
    for (int i = 0; i < vantri.size(); ++i) {
        if (i > 0)
            pattern += '|';
        for (const CLogGlyphState& state : *vantri.GetParagraph(i))
            pattern += char('0' + digit(state.GetAtts()));
    }
    return pattern;
}

// Counts the sentinel as well, so a text of four paragraphs gives five numbers.
std::vector<int> LeftIndents(const CVantri& vantri) {
    std::vector<int> indents;
    for (int i = 0; i < vantri.size(); ++i)
        indents.push_back(vantri.GetParagraph(i)->GetAtts()->Get(ParaInt::LeftIndent));
    return indents;
}

TEST_F(VantriEditTest, CharacterFormattingReachesParagraphEndsButNotTheEndOfText) {
    const auto italic = [](const CGlyphAtts* atts) { return int(atts->Get(GlyphBool::IsItalic)); };
    const auto bold = [](const CGlyphAtts* atts) { return int(atts->Get(GlyphInt::Weight) >= 700); };
    // The marks are taken out of the text and answer positions: '|' stands at glyph 1 of the first
    // paragraph and '^' at glyph 1 of the third.
    CMarkedText text(m_vantri.get(), u"a|bc\ndef\ng^hi");
    for (int i = 0; i < 3; ++i)
        Paragraph(i)->ApplyDelta(Paragraph(i)->At(1), Paragraph(i)->At(2), Delta(GlyphInt::Weight, 700).get());

    m_vantri->ApplyDelta(text[u'|'], text[u'^'], Delta(GlyphBool::IsItalic, true).get());
    // The range takes in "bc" with its paragraph end, all of "def" with its end, and only "g" of
    // the last paragraph. The mark is an exclusive end, so "h" stays upright.
    EXPECT_EQ(GlyphPattern(*m_vantri, italic), "0111|1111|1000|0");
    EXPECT_EQ(GlyphPattern(*m_vantri, bold), "0100|0100|0100|0");  // each run kept its own set
    m_vantri->ApplyDelta(Delta(GlyphBool::IsItalic, true).get());
    // The form without positions covers every glyph up to the last real paragraph end and still
    // spares the sentinel.
    EXPECT_EQ(GlyphPattern(*m_vantri, italic), "1111|1111|1111|0");

    // Positions that are not a range of this object change nothing.
    const Kernel::CPtr<CVantri> other = m_root->GetFactory()->NewVantri();
    m_root->Append(other.get());
    RecordingAssertHandler asserts;
    // Three ways of not being a range: the ends reversed, an end in another object of the same
    // root, and an end with no paragraph. Each is reported once and refused before any glyph is
    // touched.
    m_vantri->ApplyDelta(text[u'^'], text[u'|'], Delta(GlyphBool::IsItalic, false).get());
    m_vantri->ApplyDelta(text[u'|'], other->gend(), Delta(GlyphBool::IsItalic, false).get());
    m_vantri->ApplyDelta(text[u'|'], CLogPos(nullptr, 0), Delta(GlyphBool::IsItalic, false).get());
    EXPECT_EQ(asserts.GetCount(), 3u);
    EXPECT_EQ(GlyphPattern(*m_vantri, italic), "1111|1111|1111|0");
}

// A paragraph counts as covered once either position stands in it, whatever glyphs lie between. An
// end without a paragraph is accepted here and means the end of the text, while the character form
// reports it.
TEST_F(VantriEditTest, ParagraphFormattingCoversBothEndParagraphs) {
    struct Case {
        const char* name;
        CLogPos from, to;
        std::vector<int> indents;
    };
    CMarkedText text(m_vantri.get(), u"a|bc\ndef\n^ghi\njkl");
    // In the first row '^' stands at glyph 0 of C. No glyph of C is in the range, yet C is
    // indented. The last number of each row is the sentinel's, which only the open-ended row
    // reaches.
    const Case cases[] = {
        {"mid A to the start of C", text[u'|'], text[u'^'], {100, 100, 100, 0, 0}},
        {"within B", Pos(1, 1), Pos(1, 2), {0, 100, 0, 0, 0}},
        {"past the end stands for the end", Pos(2, 1), CLogPos(nullptr, 0), {0, 0, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        // The whole form also reaches the sentinel, so every row starts from five zeros, whatever
        // the row before it left.
        m_vantri->ApplyDelta(Delta(ParaInt::LeftIndent, 0).get());
        m_vantri->ApplyDelta(c.from, c.to, Delta(ParaInt::LeftIndent, 100).get());
        EXPECT_EQ(LeftIndents(*m_vantri), c.indents) << c.name;
    }
    m_vantri->ApplyDelta(Delta(ParaInt::LeftIndent, 7).get());
    EXPECT_EQ(LeftIndents(*m_vantri), (std::vector<int>{7, 7, 7, 7, 7}));  // the sentinel too

    const Kernel::CPtr<CVantri> other = m_root->GetFactory()->NewVantri();
    m_root->Append(other.get());
    RecordingAssertHandler asserts;
    m_vantri->ApplyDelta(text[u'^'], text[u'|'], Delta(ParaInt::LeftIndent, 1).get());
    m_vantri->ApplyDelta(text[u'|'], other->gend(), Delta(ParaInt::LeftIndent, 1).get());
    EXPECT_EQ(asserts.GetCount(), 2u);
    EXPECT_EQ(LeftIndents(*m_vantri), (std::vector<int>{7, 7, 7, 7, 7}));
}

// Records the stretches that character formatting is applied to.
class CRecordingParagraph : public CParagraph {
public:
    using CParagraph::ApplyDelta;
    // The offsets are noted before the base class applies the delta, while both iterators still
    // belong to the untouched glyph sequence. The declaration above keeps the other overloads
    // visible, which this override would otherwise hide.
    void ApplyDelta(iterator first, iterator last, const CGlyphAttsDelta* delta) override {
        m_applied.emplace_back(int(first - begin()), int(last - begin()));
        CParagraph::ApplyDelta(first, last, delta);
    }
    std::vector<std::pair<int, int>> m_applied;
};

class CRecordingFactory : public CFactory {
public:
    CParagraph* NewParagraph() override { return new CRecordingParagraph(); }
};

TEST(VantriScaleTest, ScalingDoublesHeightsAndIndentsOneRunAtATime) {
    // Declared before the root, which keeps a pointer to it, so that it is destroyed after the
    // root.
    CRecordingFactory factory;
    CRoot root(&factory);
    const Kernel::CPtr<CVantri> vantri = factory.NewVantri();
    root.Append(vantri.get());
    vantri->SetText(CString(u"aabbc"));
    CParagraph* p = vantri->GetParagraph(0);
    p->ApplyDelta(p->At(0), p->At(2), Delta(GlyphInt::Height, 240).get());
    p->ApplyDelta(p->At(2), p->At(4), Delta(GlyphInt::Height, 360).get());
    // Runs to the end of the paragraph and so includes the paragraph end: five letters and the end
    // make six glyphs in three runs of two.
    p->ApplyDelta(p->At(4), p->end(), Delta(GlyphInt::Height, 200).get());
    p->ApplyDelta(Delta(ParaInt::LeftIndent, 100).get());
    p->ApplyDelta(Delta(ParaInt::FirstIndent, -30).get());
    // The cast holds only because this root makes its paragraphs through the recording factory.
    auto* recording = static_cast<CRecordingParagraph*>(p);
    // Setting up the heights went through the same override and was recorded as well.
    recording->m_applied.clear();

    vantri->ScaleBy(2, 2);
    // One call for each run of equal attributes, not one for each glyph, and no run twice: a
    // second pass over the first run would turn 240 into 960 and not 480.
    EXPECT_EQ(recording->m_applied, (std::vector<std::pair<int, int>>{{0, 2}, {2, 4}, {4, 6}}));
    std::vector<int> heights;
    for (const CLogGlyphState& state : *p)
        heights.push_back(state.GetAtts()->Get(GlyphInt::Height));
    EXPECT_EQ(heights, (std::vector<int>{480, 480, 720, 720, 400, 400}));
    EXPECT_EQ(p->GetAtts()->Get(ParaInt::LeftIndent), 200);
    // A negative first-line indent scales like any other value, from -30 to -60.
    EXPECT_EQ(p->GetAtts()->Get(ParaInt::FirstIndent), -60);
    EXPECT_TRUE(TestSupport::ModelIsWhole(*vantri));
}

TEST_F(VantriEditTest, SettingDeltasReplacesAndResetGivesTheDefaults) {
    CMarkedText text(m_vantri.get(), u"abc\ndef");
    m_vantri->ApplyDelta(Delta(GlyphBool::IsItalic, true).get());
    m_vantri->ApplyDelta(Delta(ParaInt::LeftIndent, 100).get());
    // Unlike applying, this drops what was set before: the italic and the left indent go back to
    // their defaults although neither delta names them.
    m_vantri->SetDeltas(Delta(ParaInt::RightIndent, 50).get(), Delta(GlyphInt::Weight, 700).get());
    // The loop includes the sentinel, so the weight must reach its glyph too, where applying a
    // character delta to the whole text stops short of it.
    for (int i = 0; i < m_vantri->size(); ++i) {
        EXPECT_EQ(Paragraph(i)->GetAtts()->Get(ParaInt::LeftIndent), 0);
        EXPECT_EQ(Paragraph(i)->GetAtts()->Get(ParaInt::RightIndent), 50);
        for (const CLogGlyphState& state : *Paragraph(i)) {
            EXPECT_FALSE(state.GetAtts()->Get(GlyphBool::IsItalic));
            EXPECT_EQ(state.GetAtts()->Get(GlyphInt::Weight), 700);
        }
    }

    m_vantri->Reset();
    EXPECT_TRUE(m_vantri->IsClientEmpty());
    const CStyleSheet* sheet = m_root->GetStyleSheet();
    for (int i = 0; i < m_vantri->size(); ++i) {
        // Compares the attribute values and not the pointers, so an equal set held elsewhere would
        // pass too.
        EXPECT_EQ(*Paragraph(i)->GetAtts(), *sheet->GetDefaultParaAtts());
        EXPECT_EQ(Paragraph(i)->GetState(0).GetAtts()->Get(GlyphInt::Weight), sheet->GetDefaultGlyphAtts()->Get(GlyphInt::Weight));
    }
}

TEST_F(VantriEditTest, SetTextAddsCopiesOfTheStringsParagraphEnds) {
    // Both objects are filled from this one string, so a paragraph end taken from it without a
    // copy would sit in two texts at once.
    const CGlyphString text(u"one\ntwo");
    m_vantri->SetText(text);
    const Kernel::CPtr<CVantri> other = m_root->GetFactory()->NewVantri();
    m_root->Append(other.get());
    other->SetText(text);
    EXPECT_NE(other->GetParagraph(0)->GetEop(), m_vantri->GetParagraph(0)->GetEop());
    // Index 3 is the paragraph end in "one\ntwo".
    EXPECT_NE(other->GetParagraph(0)->GetLastGlyph(), text.at(3));
    EXPECT_EQ(TextOf(*m_vantri), u"one\ntwo");
    EXPECT_TRUE(TestSupport::ModelIsWhole(*other));
}

TEST_F(VantriEditTest, TheLastParagraphBeforeTheSentinelCanBeDropped) {
    CMarkedText text(m_vantri.get(), u"abc\ndef");
    m_vantri->DeleteLastNonSentinalParagraph();
    // One real paragraph and the sentinel are the least a text can have, so the next call has
    // nothing it may drop: it reports once and leaves "abc" alone.
    EXPECT_EQ(m_vantri->size(), 2);
    EXPECT_EQ(TextOf(*m_vantri), u"abc");
    RecordingAssertHandler asserts;
    m_vantri->DeleteLastNonSentinalParagraph();  // two paragraphs: nothing
    EXPECT_EQ(asserts.GetCount(), 1u);
    EXPECT_EQ(TextOf(*m_vantri), u"abc");
}

// ---- spelling steps --------------------------------------------------------------------------

// Finds every word correct and records the paragraph of each; a hook may do more.
class CRecordingSpell : public CSpell {
public:
    std::vector<int> m_tested;
    std::function<void(const CLogRange&)> m_hook;

protected:
    bool IsSpellingCorrect(const CLogRange& word) override {
        // The index is read at the moment of the check, so the list shows the order of the checks
        // as well as the paragraphs.
        m_tested.push_back(word.gbegin().GetParagraph()->GetIndex());
        if (m_hook)
            m_hook(word);
        // Every word passes, so the steps depend only on which paragraphs are dirty.
        return true;
    }
};

class SpellStepTest : public ModelFixture {
protected:
    // The checker is set on the root before any text exists, so no word can be checked without
    // being recorded.
    SpellStepTest() : m_spell(new CRecordingSpell()) { m_root->SetSpellChecker(m_spell.get()); }

    // Calls the step until it answers false, at most `limit` times; answers how often it ran.
    int Steps(int limit = 100) {
        // The final call that answers false is not counted, so the result is the number of steps
        // that had work. The limit keeps a step that never runs out from hanging the test and lets
        // a test stop halfway.
        int steps = 0;
        while (steps < limit && m_vantri->PartialSpellCheck())
            ++steps;
        return steps;
    }
    // Asks each paragraph, the sentinel included, for its own flag. That is a separate source from
    // the object's answer, so a paragraph passed over by the steps shows up here.
    bool AllClean() const {
        for (int i = 0; i < m_vantri->size(); ++i) {
            if (Paragraph(i)->IsSpellingDirty())
                return false;
        }
        return true;
    }

    Kernel::CPtr<CRecordingSpell> m_spell;
};

TEST_F(SpellStepTest, EachStepChecksTheNextDirtyParagraph) {
    m_vantri->SetText(CString(u"aa\nbb\ncc\ndd"));
    m_vantri->SpellCheck();
    EXPECT_EQ(m_spell->m_tested, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(m_vantri->IsSpellChecked());

    m_spell->m_tested.clear();
    // Marked from back to front on purpose: the steps must still go in text order, 1 and then 3.
    for (int i : {3, 1})
        Paragraph(i)->SetNeedsSpellCheck(Paragraph(i)->begin(), Paragraph(i)->end());
    EXPECT_FALSE(m_vantri->IsUpdated(true));
    EXPECT_EQ(Steps(), 2);
    EXPECT_EQ(m_spell->m_tested, (std::vector<int>{1, 3}));
    EXPECT_TRUE(m_vantri->IsSpellChecked());
    EXPECT_TRUE(AllClean());
}

TEST_F(SpellStepTest, AHookThatKeepsMarkingTextDirtyStillEnds) {
    m_vantri->SetText(CString(u"aa\nbb\ncc"));
    // Marks both the paragraph being checked and the first one dirty again, so a loop that ran
    // until nothing was dirty would never finish.
    m_spell->m_hook = [&](const CLogRange& word) {
        if (m_spell->m_tested.size() > 1000)
            return;  // the test fails below rather than hangs
        word.gbegin().GetParagraph()->SetIsSpellingDirty(true);
        Paragraph(0)->SetIsSpellingDirty(true);
    };
    m_vantri->SpellCheck();
    // At most one check for each of the three paragraphs: what becomes dirty again during the pass
    // must not be taken up in the same pass.
    EXPECT_LE(m_spell->m_tested.size(), 3u);
}

TEST_F(SpellStepTest, DisabledCheckingAnswersAtOnce) {
    m_vantri->SetText(CString(u"aa\nbb"));
    m_vantri->SetIsSpellCheckEnabled(false);
    EXPECT_FALSE(m_vantri->PartialSpellCheck());
    // With checking off the text counts as checked, although no word was looked at; otherwise a
    // caller waiting for it would wait for ever.
    EXPECT_TRUE(m_vantri->IsSpellChecked());
    m_vantri->SetIsSpellCheckEnabled(true);
    // The root's switch is enough by itself, even with the object's own switch on again.
    m_root->SetIsSpellCheckEnabled(false);
    m_vantri->SpellCheck();
    EXPECT_TRUE(m_spell->m_tested.empty());
}

TEST_F(SpellStepTest, ParagraphsMovedByInsertionsAndDeletionsAreStillChecked) {
    m_vantri->SetText(CString(u"a\nb\nc\nd\ne\nf\ng\nh"));
    EXPECT_EQ(Steps(5), 5);  // paragraphs 0 to 4 checked
    // "f", "g" and "h", still unchecked at 5 to 7, move to indices below 5. Steps that went on
    // from a remembered index 5 would miss them.
    m_vantri->Delete(Paragraph(1), Paragraph(4));
    m_vantri->SpellCheck();
    EXPECT_TRUE(AllClean());

    // A paragraph end put in directly, and the split after it, tell the spelling nothing.
    CParagraph* p = Paragraph(0);
    const Kernel::CPtr<CGlyph> end(CGlyphFactory::GetInstance()->NewEop(nullptr));
    // Put before the old end of "a", so the paragraph holds two ends for a moment; the split at
    // glyph 2 then moves the old one into a paragraph of its own.
    p->Insert(p->At(1), end.get(), p->GetState(0).GetAtts());
    p->Split(p->At(2), false, 0);
    // The object has to find the new paragraph by itself, since neither call announced it.
    EXPECT_FALSE(m_vantri->IsSpellChecked());
    m_vantri->SpellCheck();
    EXPECT_TRUE(AllClean());
}

} // namespace
} // namespace ModelTest
