// Text replacement typed through the engine, against a small English map: the case of the key
// carried over, punctuation after the key, a symbol in parentheses inside a token, a formatted
// replacement with the caret after the typed delimiter, and the languages without a map.
#include "AutoCorrectTyping.h"

#include "attributes/Delta.h"
#include "autocorrect/AtCorrectReplacementText.h"
#include "autocorrect/AtCorrectTextReplace.h"
#include "autocorrect/AutoCorrectCfgOptions.h"
#include "autocorrect/AutoCorrectReplacementMap.h"
#include "model/Paragraph.h"
#include "win/Locale.h"

namespace Vantri {
using Platform::ScopedThreadLocale;
} // namespace Vantri

namespace AutocorrectTest {

using namespace Vantri;

namespace {

constexpr LanguageCode::Type c_english = LanguageCode::Type(1033);
constexpr LanguageCode::Type c_french = LanguageCode::Type(1036);

// Fixture with the replacement rule alone. Its map holds entries for English only, which makes
// French the example of a language without a map.
class TextReplaceTest : public AutoCorrectTyping {
protected:
    TextReplaceTest() {
        m_engine->AddRule(m_rule = new AtCorrectTextReplace(m_engine.get()));
        m_engine->Init();
        // Naming std::pair in the first entry fixes the element type as a pair of character
        // pointers; the other braces convert to it.
        for (const auto& [key, text] : {std::pair{u"teh", u"the"}, {u"(c)", u"\u00A9"}, {u"nyc", u"New York"},
                                        {u"btw", u"by the way"}, {u"u", u"you"}})
            Map().AddReplaceRepMapSymbol(key, AtCorrectReplacementText(CString(text)), c_english);
    }
    // The map is a singleton, so entries left in it, including those a single test adds, would
    // carry over to later tests.
    ~TextReplaceTest() override { Map().FreeAll(); }

    static AutoCorrectReplacementMap& Map() { return AutoCorrectReplacementMap::Instance(); }
    void Expect(const CTyped& c, LanguageCode::Type language = c_english) { ExpectTyped(c, language); }

    AtCorrectTextReplace* m_rule = nullptr;
    ScopedThreadLocale m_locale{1033};
};

TEST_F(TextReplaceTest, TypedKeys) {
    // The key's case shapes the result: one capital gives "The", two give "THE", and "BTw" turns
    // all of "by the way" into capitals. A replacement stored with a capital, "New York", is used
    // unchanged. The complete token is looked up, so "tehs" does not match "teh", whereas "(c)" is
    // found inside "a(c)" and is ended by its own parenthesis.
    const CTyped cases[] = {
        {"a misspelling", u"teh ", u"the |"},
        {"a capital first letter carries over", u"Teh ", u"The |"},
        {"two capitals make it all capitals", u"TEh ", u"THE |"},
        {"the rest of a longer replacement too", u"BTw ", u"BY THE WAY |"},
        {"a replacement with a capital as stored", u"nyc ", u"New York |"},
        {"whatever the key's case", u"NYC ", u"New York |"},
        {"punctuation after the key", u"teh,", u"the,|"},
        {"a symbol ended by its own delimiter", u"(c)", u"\u00A9|"},
        {"the symbol inside a token", u"a(c)", u"a\u00A9|"},
        {"a one-letter key", u"u ", u"you |"},
        {"a one-character token not in the map", u"x ", u"x |"},
        {"a longer word is no key", u"tehs ", u"tehs |"},
        {"not yet ended", u"teh", u"teh|"},
        {"in the second word", u"so teh ", u"so the |"},
    };
    for (const CTyped& c : cases)
        Expect(c);
}

TEST_F(TextReplaceTest, TwoSpacesAfterTheKey) {
    // The first space is set with the text and not typed, so the rule never sees it. The typed one
    // then has a space on its left instead of a key.
    Set(u"teh |");
    m_vantri->ApplyDelta(Delta(GlyphInt::LanguageCode, c_english).get());
    Type(u" ");
    EXPECT_EQ(Text(), u"teh  |");
}

TEST_F(TextReplaceTest, TheSessionNameEndsWithTheKey) {
    Expect({"typed", u"teh ", u"the |"});
    EXPECT_EQ(m_engine->GetCommandSessionName(), u"Auto Correct Replace teh");
    // One undo brings back the key, with the space that ended it still in place.
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(Text(), u"teh |");
}

TEST_F(TextReplaceTest, LanguagesWithoutAMap) {
    EXPECT_TRUE(m_rule->IsApplicableToLanguage(c_english));
    EXPECT_FALSE(m_rule->IsApplicableToLanguage(c_french));
    Expect({"French", u"teh ", u"teh |"}, c_french);
    // The description is empty for this rule.
    EXPECT_EQ(m_rule->GetDescription(), u"");
}

TEST_F(TextReplaceTest, OptionOff) {
    AutoCorrectCfgOptions::Instance().ReplaceTextAsYouType(false);
    // The rule only reads the option.
    m_rule->SetApplicable(true);
    EXPECT_FALSE(m_rule->IsApplicable());
    Expect({"option off", u"teh ", u"teh |"});
    // Restored for the later tests, which share the options object.
    AutoCorrectCfgOptions::Instance().ReplaceTextAsYouType(true);
}

TEST_F(TextReplaceTest, AFormattedReplacementKeepsItsFormatting) {
    // "Best" in bold, taken as formatted text.
    Set(u"^Best|");
    m_vantri->ApplyDelta(Delta(GlyphBool::IsBold, true).get());
    // '^' and '|' mark the two ends of the selection, so the replacement is taken from the bold
    // "Best". This has to happen before bold is turned off again below.
    AtCorrectReplacementText formatted(&m_selection);
    // Without formatted text the glyph checks further down would prove nothing, so the test stops
    // here.
    ASSERT_TRUE(formatted.IsFormattedTextType());
    Map().AddReplaceRepMapSymbol(u"sig", formatted, c_english);
    m_vantri->ApplyDelta(Delta(GlyphBool::IsBold, false).get());

    Expect({"typed", u"ok sig ", u"ok Best |"});
    const CParagraph* paragraph = Paragraph(0);
    // Stops before the paragraph's last glyph, which is not one of the eight typed characters.
    for (int glyph = 0; glyph + 1 < paragraph->size(); ++glyph) {
        // "ok " is 0-2, "Best" 3-6 and the space that ended the key 7. The space must not take
        // over the bold.
        const bool bold = glyph >= 3 && glyph < 7;
        EXPECT_EQ(paragraph->GetState(glyph).GetAtts()->Get(GlyphBool::IsBold), bold) << glyph;
    }
}

// Calls the lookup directly, without typing. "tEH" gives "tHE": a small first letter is kept and
// the rest follows the key's capitals, unlike "TEh", where two leading capitals raise every
// letter.
TEST_F(TextReplaceTest, TheCaseOfTheKey) {
    const struct {
        const char16_t* typed;
        const char16_t* expected;
        // None is expected where the stored text is used as it is: for "New York" with its own
        // capital, and for "the", whose replacement equals the key.
        AtCorrectReplacementText::TextType type;
    } cases[] = {
        {u"teh", u"the", AtCorrectReplacementText::FormattedNormalText},
        {u"Teh", u"The", AtCorrectReplacementText::FormattedNormalText},
        {u"TEh", u"THE", AtCorrectReplacementText::FormattedNormalText},
        {u"tEH", u"tHE", AtCorrectReplacementText::FormattedNormalText},
        {u"NYC", u"New York", AtCorrectReplacementText::None},
        {u"the", u"the", AtCorrectReplacementText::None},
    };
    Map().AddReplaceRepMapSymbol(u"the", AtCorrectReplacementText(CString(u"the")), c_english);
    for (const auto& c : cases) {
        // A new object for each row, so that no text or type is left from the row before.
        AtCorrectReplacementText replacement;
        ASSERT_TRUE(AtCorrectTextReplace::LookupSymbolName(c.typed, replacement, c_english));
        EXPECT_EQ(replacement.GetNormalText(), c.expected) << CString(c.typed).ToUtf8();
        EXPECT_EQ(replacement.GetType(), c.type) << CString(c.typed).ToUtf8();
    }
    AtCorrectReplacementText replacement;
    EXPECT_FALSE(AtCorrectTextReplace::LookupSymbolName(u"london", replacement, c_english));
}

} // namespace
} // namespace AutocorrectTest
