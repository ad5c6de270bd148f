// Smart quotes typed through the engine: the defaults of the string table, then the quotes of
// languages registered with their own (German low-high quotes, French guillemets with no-break
// spaces, Swedish right quotes, a language with no opening double quote).
#include "AutoCorrectTyping.h"

#include "attributes/Delta.h"
#include "autocorrect/AtCorrectQuote.h"
#include "autocorrect/AutoCorrectCfgOptions.h"
#include "base/Registry.h"
#include "model/glyphs/GlyphBreak.h"

namespace AutocorrectTest {

using namespace Vantri;

namespace {

constexpr LanguageCode::Type c_english = LanguageCode::Type(1033);
constexpr LanguageCode::Type c_german = LanguageCode::Type(1031);
constexpr LanguageCode::Type c_french = LanguageCode::Type(1036);
constexpr LanguageCode::Type c_swedish = LanguageCode::Type(1053);
constexpr LanguageCode::Type c_italian = LanguageCode::Type(1040);

// Fixture with the quote rule as the engine's only rule and four languages written to the
// registry. English is not among them, so cases typed in English show the default quotes.
class QuoteTest : public AutoCorrectTyping {
protected:
    QuoteTest() {
        // Must come before the first Register call, or the test languages would be written to
        // whatever registry was in use until then.
        ZKAppRegistry::UseMemory();
        // The value holds four fields split by bars: single open, single close, double open,
        // double close. A field may be longer than one character, as in French, or empty, as the
        // third one in Italian.
        Register(u"German", c_german, u"\u201A|\u2018|\u201E|\u201C");
        Register(u"French", c_french, u"\u2039\u00A0|\u00A0\u203A|\u00AB\u00A0|\u00A0\u00BB");
        Register(u"Swedish", c_swedish, u"\u2019|\u2019|\u201D|\u201D");
        // No opening double quote; a dash opens too.
        Register(u"Italian", c_italian, u"\u2018|\u2019||\u201D");
        EXPECT_TRUE(ZKAppRegistry::GetAppUser().Set(u"Languages\\Italian", u"Smart Quotes Pre-Open", u"-"));
        // The language list reads the registry here, so this has to follow the registrations and
        // come before any typing.
        ProofReaderLanguages::GetInstance().Reload();
        // The fixture never deletes the rule; m_rule is only kept to query it directly.
        m_engine->AddRule(m_rule = new AtCorrectQuote(m_engine.get()));
        m_engine->Init();
    }
    // The language list is a singleton that outlives the fixture. It is reloaded after the
    // registry is switched again, so that the languages registered above do not reach later tests.
    ~QuoteTest() override {
        ZKAppRegistry::UseMemory();
        ProofReaderLanguages::GetInstance().Reload();
    }

    // A language is spread over two hives under the same key name: its Id in the machine's part,
    // its quotes in the user's.
    static void Register(const CString& key, LanguageCode::Type code, const CString& quotes) {
        EXPECT_TRUE(ZKAppRegistry::GetAppMachine().Set(u"Languages\\" + key, u"Id", int(code)));
        EXPECT_TRUE(ZKAppRegistry::GetAppUser().Set(u"Languages\\" + key, u"Smart Quotes", quotes));
    }
    void Expect(const CTyped& c, LanguageCode::Type language) { ExpectTyped(c, language); }

    AtCorrectQuote* m_rule = nullptr;
};

TEST_F(QuoteTest, DefaultQuotes) {
    // Each row holds a name, the characters typed and the text expected, with '|' for the caret.
    // What stands left of the quote decides: a start, white space or one of ([{ opens, anything
    // else closes, so the apostrophe in "it's" becomes U+2019.
    const CTyped cases[] = {
        {"a quoted word", u"\"word\"", u"\u201Cword\u201D|"},
        {"single quotes", u"'word'", u"\u2018word\u2019|"},
        {"an apostrophe inside a word closes", u"it's", u"it\u2019s|"},
        {"after a space", u"a \"b", u"a \u201Cb|"},
        {"after a tab", u"a\t'b", u"a\t\u2018b|"},
        {"after an opening parenthesis", u"(\"b", u"(\u201Cb|"},
        {"after a bracket", u"['b", u"[\u2018b|"},
        {"after a digit", u"5\"", u"5\u201D|"},
        {"after a closing parenthesis", u"(a)\"", u"(a)\u201D|"},
        {"at a paragraph start", u"a\n\"b", u"a\n\u201Cb|"},
        {"other characters are left alone", u"a`b", u"a`b|"},
    };
    for (const CTyped& c : cases)
        Expect(c, c_english);
    EXPECT_EQ(m_engine->GetCommandSessionName(), u"Auto Format");
}

TEST_F(QuoteTest, QuotesOfTheRegisteredLanguages) {
    // The Italian rows show two separate rules. At a paragraph start the quote counts as opening,
    // and as the opening double field is empty the typed character stays. In "('b" the set "-" has
    // replaced ([{, so the parenthesis no longer opens and the quote becomes U+2019.
    const struct {
        CTyped typed;
        LanguageCode::Type language;
    } cases[] = {
        {{"German", u"\"Wort\" 'x'", u"\u201EWort\u201C \u201Ax\u2018|"}, c_german},
        // Each quote is two characters: the caret ends after both.
        {{"French with no-break spaces", u"\"mot\"", u"\u00AB\u00A0mot\u00A0\u00BB|"}, c_french},
        {{"French single", u"'mot", u"\u2039\u00A0mot|"}, c_french},
        {{"Swedish", u"\"ord\" 'x'", u"\u201Dord\u201D \u2019x\u2019|"}, c_swedish},
        {{"an empty opening double stays straight", u"\"x\"", u"\"x\u201D|"}, c_italian},
        {{"the language's pre-open character", u"a-'b", u"a-\u2018b|"}, c_italian},
        {{"its own pre-open set replaces the default", u"('b", u"(\u2019b|"}, c_italian},
    };
    for (const auto& c : cases)
        Expect(c.typed, c.language);
}

TEST_F(QuoteTest, TheQuotesLoadedFollowTheLanguage) {
    m_rule->SetLanguage(LanguageCode::Unknown);
    EXPECT_EQ(m_rule->GetDoubleOpen(), u"\u201C");
    EXPECT_EQ(m_rule->GetPreOpen(), u"([{");
    // French was registered without a pre-open set of its own, so the quotes change while ([{
    // stays.
    m_rule->SetLanguage(c_french);
    EXPECT_EQ(m_rule->GetSingleOpen(), u"\u2039\u00A0");
    EXPECT_EQ(m_rule->GetDoubleClose(), u"\u00A0\u00BB");
    EXPECT_EQ(m_rule->GetPreOpen(), u"([{");
    // Going back to a language without registered quotes must bring the defaults back, not keep
    // the French ones.
    m_rule->SetLanguage(c_english);
    EXPECT_EQ(m_rule->GetSingleClose(), u"\u2019");
}

TEST_F(QuoteTest, OpensAfterABreakAndClosesAfterAField) {
    Set(u"a|");
    const Kernel::CPtr<CGlyph> lineBreak(new CGlyphBreak(Break::Line));
    std::unique_ptr<CGlyphSink> sink(m_selection.GetCaret().NewSink());
    sink->Add(lineBreak.get());
    sink.reset();
    // The caret is set by hand behind the inserted glyph: "a" is glyph 0, the break glyph 1, so
    // typing goes on at 2 and the quote lands there.
    m_selection.SetCaret(Pos(0, 2), false, m_layout.get());
    Type(u"\"");
    EXPECT_EQ(Paragraph(0)->GetState(2).GetGlyph()->GetUnicode(), u'\u201C');

    Set(u"a|");
    InsertField(m_selection.GetCaret());
    m_selection.SetCaret(Pos(0, 2), false, m_layout.get());
    Type(u"\"");
    // Text() shows the field as '#'. A field counts as content, so the quote after it closes.
    EXPECT_EQ(Text(), u"a#\u201D|");
}

TEST_F(QuoteTest, OptionOffAndUndo) {
    AutoCorrectCfgOptions::Instance().ApplySmartQuotes(false);
    Expect({"option off", u"\"a", u"\"a|"}, c_english);
    // The options object is shared by the whole process, so the switch has to be on again for the
    // next step and for later tests.
    AutoCorrectCfgOptions::Instance().ApplySmartQuotes(true);
    Expect({"typed", u"\"", u"\u201C|"}, c_english);
    // The replacement is undone apart from the typing: one step brings back the straight quote and
    // does not remove it.
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(Text(), u"\"|");
}

} // namespace
} // namespace AutocorrectTest
