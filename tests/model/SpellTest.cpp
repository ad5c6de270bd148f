// The spell-check hook: the status it writes per glyph, with the checker that finds every word
// misspelt and with a small dictionary; which words reach the test again.
#include "ModelFixture.h"

#include "attributes/Delta.h"
#include "composition/Spell.h"
#include "model/GlyphSink.h"
#include "model/Selection.h"

#include <set>
#include <string>

namespace ModelTest {

using namespace Vantri;

namespace {

// Knows a few words; blanks after a word are part of its range and are ignored.
class CDictionarySpell : public CSpell {
public:
    explicit CDictionarySpell(std::set<std::u16string> words) : m_words(std::move(words)) {}

    int m_tests = 0;

protected:
    bool IsSpellingCorrect(const CLogRange& word) override {
        ++m_tests;
        std::u16string text;
        for (CLogPos p = word.gbegin(); p != word.gend(); ++p)
            text += p.GetGlyph()->AsCString().view();
        while (!text.empty() && text.back() == u' ')
            text.pop_back();
        return m_words.count(text) != 0;
    }

private:
    std::set<std::u16string> m_words;
};

// One digit per glyph of the first paragraph, its end included.
class SpellTest : public ModelFixture {
protected:
    std::string Check(const char16_t* text) {
        m_vantri->SetText(CString(text));
        Paragraph(0)->SpellCheckAll();
        EXPECT_FALSE(Paragraph(0)->IsSpellingDirty());
        return Statuses(*Paragraph(0));
    }
};

TEST_F(SpellTest, StatusPerGlyph) {
    struct Case {
        const char16_t* text;
        const char* everyWordWrong;
        const char* withDictionary;
    } const cases[] = {
        {u"", "1", "1"},
        {u"ab cd", "222221", "111111"},
        {u"  ab", "11221", "11111"},
        {u"ab, cd", "2222221", "1122111"},
        {u"ab\tcd", "221221", "111111"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Check(c.text), c.everyWordWrong) << CString(c.text).ToUtf8();
    m_root->SetSpellChecker(new CDictionarySpell({u"ab", u"cd"}));
    for (const auto& c : cases)
        EXPECT_EQ(Check(c.text), c.withDictionary) << CString(c.text).ToUtf8();
}

TEST_F(SpellTest, ASkippedWordPassesItsStatusOnToWhatFollows) {
    m_vantri->SetText(CString(u"ab\tcd"));
    CParagraph* p = Paragraph(0);
    p->SetIgnoreSpellErrors(p->At(0), p->At(2), SpellStatus::Skipped);
    p->SetIsSpellingDirty(true);
    p->SpellCheckAll();
    EXPECT_EQ(Statuses(*p), "333221");
}

TEST_F(SpellTest, OnlyWordsNotAllCorrectOrSkippedAreTestedAgain) {
    auto* spell = new CDictionarySpell({u"ab"});
    m_root->SetSpellChecker(spell);
    m_vantri->SetText(CString(u"ab cd"));
    CParagraph* p = Paragraph(0);
    p->SpellCheckAll();
    EXPECT_EQ(spell->m_tests, 2);
    p->SetIsSpellingDirty(true);
    p->SpellCheckAll();
    EXPECT_EQ(spell->m_tests, 3);  // "cd", misspelt, again; "ab" not
    {
        const std::unique_ptr<CGlyphSink> sink(CLogPos(p, 1).NewSink());
        sink->Add(u'x');  // "axb": unchecked glyphs in the word
    }
    EXPECT_TRUE(p->IsSpellingDirty());
    p->SpellCheckAll();
    EXPECT_EQ(spell->m_tests, 5);
    EXPECT_EQ(Statuses(*p), "2222221");
}

TEST_F(SpellTest, ParagraphsNotToBeCheckedAreOnlyMarkedClean) {
    m_vantri->SetText(CString(u"ab"));
    auto* spell = new CDictionarySpell({});
    m_root->SetSpellChecker(spell);
    CParagraph* p = Paragraph(0);
    p->ApplyDelta(Delta(ParaBool::IsDontSpellCheck, true).get());
    p->SetIsSpellingDirty(true);
    p->SpellCheckAll();
    EXPECT_FALSE(p->IsSpellingDirty());
    EXPECT_EQ(spell->m_tests, 0);
    EXPECT_EQ(Statuses(*p), "000");
}

// A selection whose caret stands where the test puts it.
class CCaret : public CSelection {
public:
    void PutAt(const CLogPos& position) {
        m_current.caret = position;
        m_current.anchor = position;
    }
};

TEST_F(SpellTest, AWordBeingTypedWaitsUntilTheCaretLeavesIt) {
    m_vantri->SetText(CString(u"ab cd"));
    CCaret caret;
    caret.PutAt(Pos(0, 1));
    m_root->SetCurrentSelection(&caret);
    CParagraph* p = Paragraph(0);
    p->SpellCheckAll();
    EXPECT_EQ(Statuses(*p), "000221");  // "ab " holds the caret
    CSpell* spell = m_root->GetSpellChecker();
    spell->CheckOneWord(Pos(0, 0), false);
    EXPECT_EQ(Statuses(*p), "000221");
    spell->CheckOneWord(Pos(0, 0), true);
    EXPECT_EQ(Statuses(*p), "222221");
    // A word already marked misspelt stays marked while the caret is in it.
    caret.PutAt(Pos(0, 4));
    p->SetNeedsSpellCheck(p->At(3), p->At(4));
    spell->CheckOneWord(Pos(0, 3), false);
    EXPECT_EQ(Statuses(*p), "222221");
    m_root->SetCurrentSelection(nullptr);
}

TEST_F(SpellTest, StatusSetOnlyWhereItChanges) {
    m_vantri->SetText(CString(u"ab"));
    CParagraph* p = Paragraph(0);
    CSpell* spell = m_root->GetSpellChecker();
    EXPECT_TRUE(spell->SetStatus(p, p->begin(), p->end(), SpellStatus::Correct));
    const CGlyphAtts* atts = p->GetState(0).GetAtts();
    EXPECT_FALSE(spell->SetStatus(p, p->begin(), p->end(), SpellStatus::Correct));
    EXPECT_EQ(p->GetState(0).GetAtts(), atts);
    EXPECT_TRUE(spell->IsStatusSetAll(p->begin(), p->begin(), SpellStatus::Misspelt));
    EXPECT_FALSE(spell->IsSpellingDirty(p, p->begin(), p->end()));
}

} // namespace
} // namespace ModelTest
