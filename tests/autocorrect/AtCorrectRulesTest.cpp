// The nine rules together in one engine, in the order a host would register them: a sentence
// typed with each kind of correction, the rules' descriptions and options, and no rule acting
// without a selection to act on.
#include "AutoCorrectTyping.h"

#include "attributes/Delta.h"
#include "autocorrect/AtCorrect2Caps.h"
#include "autocorrect/AtCorrectCapsLock.h"
#include "autocorrect/AtCorrectListEnd.h"
#include "autocorrect/AtCorrectOrdinals.h"
#include "autocorrect/AtCorrectParaStart.h"
#include "autocorrect/AtCorrectQuote.h"
#include "autocorrect/AtCorrectReplacementText.h"
#include "autocorrect/AtCorrectSentence.h"
#include "autocorrect/AtCorrectTextReplace.h"
#include "autocorrect/AtCorrectWeekday.h"
#include "autocorrect/AutoCorrectReplacementMap.h"
#include "model/Paragraph.h"
#include "support/RecordingAssertHandler.h"
#include "win/Locale.h"

namespace Vantri {
using Platform::ScopedThreadLocale;
} // namespace Vantri

namespace AutocorrectTest {

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

constexpr LanguageCode::Type c_english = LanguageCode::Type(1033);

// Fixture with nine rules in one engine, so that corrections can meet in the same word. The
// replacement map gets a single English entry, "teh".
class RulesTest : public AutoCorrectTyping {
protected:
    RulesTest() {
        // The order matters twice: it is the order of registration with the engine, and
        // DescriptionsAndOptions matches its table to these positions.
        m_rules = {new AtCorrectListEnd(m_engine.get()),  new AtCorrectParaStart(m_engine.get()),
                   new AtCorrectTextReplace(m_engine.get()), new AtCorrect2Caps(m_engine.get()),
                   new AtCorrectCapsLock(m_engine.get()),  new AtCorrectSentence(m_engine.get()),
                   new AtCorrectWeekday(m_engine.get()),   new AtCorrectOrdinals(m_engine.get()),
                   new AtCorrectQuote(m_engine.get())};
        for (AutoCorrectRule* rule : m_rules)
            m_engine->AddRule(rule);
        m_engine->Init();
        AutoCorrectReplacementMap::Instance().AddReplaceRepMapSymbol(u"teh", AtCorrectReplacementText(CString(u"the")),
                                                                     c_english);
    }
    // The map is a singleton, so its entry would otherwise still be there for the next test.
    ~RulesTest() override { AutoCorrectReplacementMap::Instance().FreeAll(); }

    std::vector<AutoCorrectRule*> m_rules;
    // As a member it is set up before the constructor's body runs, so the rules are already
    // created and initialised under the English locale.
    ScopedThreadLocale m_locale{1033};
};

TEST_F(RulesTest, ASentenceWithEachKindOfCorrection) {
    Set(u"|");
    // Replacement entries are looked up by language, so the text has to be English before the
    // first key is typed.
    m_vantri->ApplyDelta(Delta(GlyphInt::LanguageCode, c_english).get());
    // Some words need two rules: "teh" is first replaced by "the" and then capitalised as the
    // first word, and "it's" gets both a curly apostrophe and a capital after the full stop. "THe"
    // loses its second capital, "monday" gains one.
    Type(u"teh cat sat on monday. it's THe 2nd \"day\"");
    EXPECT_EQ(Text(), u"The cat sat on Monday. It\u2019s The 2nd \u201Cday\u201D|");
    // "The cat sat on Monday. It’s The " is 0-31, "2nd" 32-34.
    EXPECT_EQ(Paragraph(0)->GetState(33).GetAtts()->GetSuperSubType(), SuperSub::Superscript);
    // Only the letters of "2nd" are raised; the digit at 32 stays on the line.
    EXPECT_EQ(Paragraph(0)->GetState(32).GetAtts()->GetSuperSubType(), SuperSub::None);
}

TEST_F(RulesTest, DescriptionsAndOptions) {
    const struct {
        const char16_t* description;
        // The rule's option follows SetApplicable.
        bool settable;
    } cases[] = {
        {u"", false},
        {u"Use tab key to alter paragraph indentation instead of inserting a tab", true},
        {u"", false},
        {u"Correct two initial, consecutive capitals", true},
        {u"Correct accidental usage of caps lock key", true},
        {u"Capitalize first letter of sentences", true},
        {u"Capitalize names of days", true},
        {u"Superscript ordinals as they are typed", true},
        {u"Change straight quotes to typographic quotes", true},
    };
    // Stops the test on a mismatch, since the loop indexes the table by the rule's position.
    ASSERT_EQ(std::size(cases), m_rules.size());
    for (std::size_t i = 0; i < m_rules.size(); ++i) {
        SCOPED_TRACE(i);
        AutoCorrectRule* rule = m_rules[i];
        EXPECT_EQ(rule->GetDescription(), cases[i].description);
        EXPECT_TRUE(rule->IsApplicable());
        rule->SetApplicable(false);
        // The two rules that are not settable, list end and text replacement, ignore
        // SetApplicable(false) and still report true; the other seven must report false.
        EXPECT_EQ(rule->IsApplicable(), !cases[i].settable);
        rule->SetApplicable(true);
        EXPECT_TRUE(rule->IsApplicable());
    }
}

TEST_F(RulesTest, NothingHappensWithoutASelection) {
    // The text is full of things the rules would correct, so a rule that acted in spite of the
    // missing selection would show up in the comparison at the end.
    Set(u"a\nTHe 1st teh monday \"|");
    const std::u16string before = Text();
    const RecordingAssertHandler reports;
    // Two ways of having nothing to act on: no selection object, and one that was never set to a
    // place in the text. The casts give both list elements the same type.
    for (CSelection* selection : {static_cast<CSelection*>(nullptr), static_cast<CSelection*>(new CSelection())}) {
        m_engine->SetSelection(selection);
        for (const unsigned ch : {u' ', u'"', u'\r', u'\t'}) {
            // False means that the engine does not consume the character.
            EXPECT_FALSE(m_engine->PreOnChar(ch, 1, 0));
            m_engine->OnChar(ch, 1, 0);
        }
        EXPECT_FALSE(m_engine->PreOnKeyDown(VK_BACK, 1, 0));
        delete selection;
    }
    // The last selection handed to the engine has just been deleted, so the fixture's own one goes
    // back in before the engine is used again.
    m_engine->SetSelection(&m_selection);
    EXPECT_TRUE(m_engine->TakeRuns().empty());
    EXPECT_EQ(Text(), before);
}

} // namespace
} // namespace AutocorrectTest
