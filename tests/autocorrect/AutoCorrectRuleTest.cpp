// The rule base: the delimiter set, the case helpers, and the replacements and spelling marks
// that rules make through the engine's host.
#include "autocorrect/AutoCorrectTyping.h"

#include "attributes/Delta.h"
#include "autocorrect/AtCorrectReplacementText.h"
#include "base/Locale.h"
#include "win/Locale.h"

#include <string>

namespace Vantri {
using Platform::ScopedThreadLocale;
} // namespace Vantri

namespace AutocorrectTest {

using namespace ModelTest;
using namespace Vantri;

namespace {

// The base's operations with nothing of a rule of its own.
class CPlainRule : public AutoCorrectRule {
public:
    using AutoCorrectRule::AutoCorrectRule;
    bool ApplyCorrection(WCHAR) override { return false; }
    bool IsApplicable() const override { return true; }
    void SetApplicable(bool) override {}
    CString GetDescription() const override { return CString(); }
};

TEST(AutoCorrectRuleChars, TheDelimiterSet) {
    // The 34 of the table, the typographic quotes, the code points of the byte-wise quotes, and 0.
    const std::u16string delimiters =
        u"!\"\u00A3$%^&*()-=_+{}[]:@~;'#\\|,./<>?`\u00AC\u2018\u2019\u201C\u201D\u0091\u0092\u0093\u0094";
    for (const char16_t ch : delimiters)
        EXPECT_TRUE(AutoCorrectRule::IsWordDelimiter(ch)) << int(ch);
    EXPECT_TRUE(AutoCorrectRule::IsWordDelimiter(0));
    const std::u16string others = u" \t\r\n\u00A0\u00AAaZ09\u00E9\u0090\u0095\u201A\u00AB\u00BB\u00A7\u20AC";
    for (const char16_t ch : others)
        EXPECT_FALSE(AutoCorrectRule::IsWordDelimiter(ch)) << int(ch);
}

TEST(AutoCorrectRuleChars, DelimitersAndCapitalsInText) {
    EXPECT_FALSE(AutoCorrectRule::ContainsWordDelimiter(u""));
    EXPECT_FALSE(AutoCorrectRule::ContainsWordDelimiter(u"ab cd"));
    EXPECT_TRUE(AutoCorrectRule::ContainsWordDelimiter(u"ab.cd"));
    EXPECT_FALSE(AutoCorrectRule::IsUpper(u""));
    EXPECT_FALSE(AutoCorrectRule::IsUpper(u"paris 2"));
    EXPECT_TRUE(AutoCorrectRule::IsUpper(u"paRis"));
    EXPECT_TRUE(AutoCorrectRule::IsUpper(u"\u00C9t\u00E9"));
}

TEST(AutoCorrectRuleChars, ApplyCaseCarriesTheModelsPattern) {
    struct Case {
        const char16_t* target;
        const char16_t* model;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"paris", u"PA", u"PARIS"},   // a second capital: all the rest upper
        {u"paris", u"Pa", u"Paris"},   // the first only
        {u"Paris", u"pa", u"paris"},   // a small first letter lowers it
        {u"paRIS", u"P", u"PaRIS"},    // one letter: the rest keeps its case
        {u"PARIS", u"pA", u"pARIS"},   // the first follows the model, the rest upper
        {u"\u00E9t\u00E9", u"EE", u"\u00C9T\u00C9"},
        {u"x", u"Ab", u"X"},
    };
    for (const Case& c : cases) {
        CString target = c.target;
        AutoCorrectRule::ApplyCase(target, c.model);
        EXPECT_EQ(target, CString(c.expected)) << CString(c.target).ToUtf8() << " by " << CString(c.model).ToUtf8();
    }
}

TEST(AutoCorrectRuleChars, ConvertMapsCaseKeepingTheLength) {
    const ScopedThreadLocale locale(1033);
    EXPECT_EQ(AutoCorrectRule::Convert(u"Paris \u00E9t\u00E9", LCMAP_UPPERCASE), CString(u"PARIS \u00C9T\u00C9"));
    EXPECT_EQ(AutoCorrectRule::Convert(u"PaRIS", LCMAP_LOWERCASE), CString(u"paris"));
    EXPECT_EQ(AutoCorrectRule::Convert(u"", LCMAP_LOWERCASE), CString(u""));
}

class AutoCorrectRuleTest : public AutoCorrectTyping {
protected:
    CPlainRule m_rule{m_engine.get()};
};

TEST_F(AutoCorrectRuleTest, TheSessionNameIsTheEngines) {
    m_rule.SetSessionName(u"Auto Correct Replace ");
    EXPECT_EQ(m_engine->GetCommandSessionName(), CString(u"Auto Correct Replace "));
    EXPECT_EQ(&m_rule.GetSessionName(), &m_engine->GetCommandSessionName());
    EXPECT_EQ(m_rule.GetAutoCorrectEngine(), m_engine.get());
    EXPECT_TRUE(m_rule.IsApplicableToLanguage(LanguageCode::Type(1033)));
}

TEST_F(AutoCorrectRuleTest, PlainReplacementsGoThroughTheEngine) {
    Set(u"teh |");
    m_rule.ReplaceWord(Pos(0, 0), Pos(0, 3), u"the");
    EXPECT_EQ(Text(), u"the |");
    Set(u"xx |");
    m_rule.ReplaceWord(Pos(0, 0), Pos(0, 2), u'-', 3);
    EXPECT_EQ(Text(), u"--- |");
    AtCorrectReplacementText replacement(CString(u"\u00A9"));
    replacement.SetText(u"\u00A9", true);
    Set(u"(c) |");
    m_rule.ReplaceWord(Pos(0, 0), Pos(0, 3), replacement);
    EXPECT_EQ(Text(), u"\u00A9 |");
}

TEST_F(AutoCorrectRuleTest, SpellStatusMarksOnlyTheRange) {
    Set(u"abc def|");
    m_rule.SetSpellStatus(Pos(0, 4), Pos(0, 7), SpellStatus::Type(3));
    EXPECT_EQ(Statuses(*Paragraph(0)).substr(0, 7), "0000333");
    EXPECT_EQ(m_engine->TakeRuns().front().className, "CCmdApplyGlyphDelta");
    EXPECT_EQ(Text(), u"abc def|");
}

// The formatted text of a bold "the", put in place of a typed "teh" followed by a space: the
// caret ends after the space, as the user left it.
TEST_F(AutoCorrectRuleTest, AFormattedReplacementKeepsItsFormattingAndTheCaretAfterTheDelimiter) {
    Set(u"the\nteh |");
    m_vantri->ApplyDelta(Pos(0, 0), Pos(0, 3), Delta(GlyphInt::Weight, 700).get());
    AtCorrectReplacementText replacement;
    replacement.SetText(AtFormattedText(m_layout.get(), Pos(0, 0), Pos(0, 3)));
    ASSERT_TRUE(replacement.IsFormattedTextType());
    m_rule.ReplaceWord(Pos(1, 0), Pos(1, 3), replacement);
    EXPECT_EQ(m_engine->TakeRuns().front().className, "CmdAtCorrectFormatted");
    EXPECT_EQ(Text(), u"the\nthe |");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Paragraph(1)->GetState(i).GetAtts()->Get(GlyphInt::Weight), 700) << i;
    EXPECT_NE(Paragraph(1)->GetState(3).GetAtts()->Get(GlyphInt::Weight), 700);
}

} // namespace
} // namespace AutocorrectTest
