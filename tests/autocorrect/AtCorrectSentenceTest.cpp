// The first letter of sentences, typed through the engine: after full stops, question and
// exclamation marks and paragraph ends, never after a comma, an abbreviation of the text's
// language (multi-part ones in German), a file name's stop or a web address's scheme.
#include "AutoCorrectTyping.h"

#include "attributes/Delta.h"
#include "autocorrect/AbbreviationsDictionary.h"
#include "autocorrect/AtCorrectSentence.h"
#include "autocorrect/AutoCorrectCfgOptions.h"
#include "autocorrect/VisitorCapsWord.h"
#include "model/Paragraph.h"
#include "win/Locale.h"

namespace Vantri {
using Platform::ScopedThreadLocale;
} // namespace Vantri

namespace AutocorrectTest {

using namespace Vantri;

namespace {

constexpr LanguageCode::Type c_english = LanguageCode::Type(1033);
constexpr LanguageCode::Type c_german = LanguageCode::Type(1031);

// Fixture with the sentence rule alone and short abbreviation lists for English and German. Only
// the German list has an entry of several parts, "z. B.", which lets tests type the same text in
// both languages and compare.
class SentenceTest : public AutoCorrectTyping {
protected:
    SentenceTest() {
        m_engine->AddRule(new AtCorrectSentence(m_engine.get()));
        m_engine->Init();
        Add(c_english, {u"etc.", u"Mr.", u"e.g."});
        Add(c_german, {u"z. B.", u"usw."});
    }
    // The dictionary is shared by the process; emptying it keeps these lists out of other tests.
    ~SentenceTest() override { AbbreviationsDictionary::Instance().FreeAll(); }

    // Fills the list of one language.
    static void Add(LanguageCode::Type language, std::initializer_list<const char16_t*> words) {
        Abbreviations* list = AbbreviationsDictionary::Instance().GetLanguage(language, true);
        for (const char16_t* word : words)
            list->Add(word);
        // Runs after the last word is added, so that it works on the complete list.
        list->GenerateEndingWith();
    }
    void Expect(const CTyped& c, LanguageCode::Type language = c_english) { ExpectTyped(c, language); }
    // Spelling status of one glyph, counted from 0 within its paragraph.
    SpellStatus::Type StatusAt(int paragraph, int glyph) const {
        return Paragraph(paragraph)->GetState(glyph).GetAtts()->GetSpellStatus();
    }

    ScopedThreadLocale m_locale{1033};
};

TEST_F(SentenceTest, SentenceStarts) {
    // A word is only corrected once a delimiter ends it, which is why "one. two" without a final
    // space keeps its small letter. A new sentence needs a stop and white space before the word:
    // in "one.two," the stop alone is not enough. Scheme words such as www or http stay as typed
    // even after a real sentence end.
    const CTyped cases[] = {
        {"the first word of the text", u"hello ", u"Hello |"},
        {"only the first word", u"hello world ", u"Hello world |"},
        {"after a full stop", u"one. two ", u"One. Two |"},
        {"after a question mark", u"one? two ", u"One? Two |"},
        {"after an exclamation mark", u"one! two ", u"One! Two |"},
        {"after two spaces", u"one.  two ", u"One.  Two |"},
        {"not after a comma", u"one, two ", u"One, two |"},
        {"a delimiter ends the word", u"one.two,", u"One.two,|"},
        {"the first word of a paragraph", u"one\ntwo ", u"One\nTwo |"},
        {"a capital is left alone", u"Hello. World ", u"Hello. World |"},
        {"no stop without a space: a file name", u"open file.txt now ", u"Open file.txt now |"},
        {"nor in a host name", u"www.example.com ", u"www.example.com |"},
        {"www", u"one. www ", u"One. www |"},
        {"ftp in mixed case", u"one. fTP.", u"One. fTP.|"},
        {"http", u"one. http:", u"One. http:|"},
        {"https", u"one. https:", u"One. https:|"},
        {"mailto", u"one. mailto:", u"One. mailto:|"},
        {"not yet ended", u"one. two", u"One. two|"},
    };
    for (const CTyped& c : cases)
        Expect(c);
    EXPECT_EQ(m_engine->GetCommandSessionName(), u"Auto Correct");
}

TEST_F(SentenceTest, Abbreviations) {
    // Two effects meet in "i met mr. smith ": "mr." takes the capital of its dictionary entry
    // "Mr.", and its stop does not end the sentence, so "smith" stays small. "etcetera." is not in
    // the list, so its stop does end one.
    const CTyped cases[] = {
        {"an abbreviation does not end a sentence", u"see etc. next ", u"See etc. next |"},
        {"its spelling from the dictionary", u"i met mr. smith ", u"I met Mr. smith |"},
        {"capitalised at a sentence start", u"mr. smith ", u"Mr. smith |"},
        {"the word after an unknown stop", u"see etcetera. next ", u"See etcetera. Next |"},
    };
    for (const CTyped& c : cases)
        Expect(c);
}

TEST_F(SentenceTest, AbbreviationsAreKeptFromTheSpellChecker) {
    Expect({"etc.", u"see etc. next ", u"See etc. next |"});
    // "See " 0-3, "etc." 4-7, " next " 8-13.
    for (int glyph = 4; glyph < 8; ++glyph)
        EXPECT_EQ(StatusAt(0, glyph), SpellStatus::Skipped) << glyph;
    // The mark must cover exactly the abbreviation with its stop: the spaces at 3 and 8 and the
    // "n" of "next" at 9, typed right behind it, stay unmarked.
    EXPECT_NE(StatusAt(0, 3), SpellStatus::Skipped);
    EXPECT_NE(StatusAt(0, 8), SpellStatus::Skipped);
    EXPECT_NE(StatusAt(0, 9), SpellStatus::Skipped);
}

TEST_F(SentenceTest, MultiPartAbbreviationsInGerman) {
    Expect({"German knows z. B.", u"das ist z. B. gut ", u"Das ist z. B. gut |"}, c_german);
    // "Das ist " 0-7, "z. B." 8-12.
    for (int glyph = 8; glyph < 13; ++glyph)
        EXPECT_EQ(StatusAt(0, glyph), SpellStatus::Skipped) << glyph;
    // The English list has no "z. B.", so the stop after "B" ends a sentence and "gut" gets a
    // capital. The same keys gave "gut" in German.
    Expect({"English does not", u"das ist z. B. gut ", u"Das ist z. B. Gut |"}, c_english);
    Expect({"a one-part German abbreviation", u"das usw. noch ", u"Das usw. noch |"}, c_german);
}

TEST_F(SentenceTest, OptionOff) {
    AutoCorrectCfgOptions::Instance().CapitaliseFirstLetterOfSentence(false);
    Expect({"option off", u"hello. world ", u"hello. world |"});
    // Turned on again because the options object is shared with the tests that follow.
    AutoCorrectCfgOptions::Instance().CapitaliseFirstLetterOfSentence(true);
}

TEST_F(SentenceTest, OneUndoGivesBackTheTypedWord) {
    Expect({"typed", u"one. two ", u"One. Two |"});
    // Undo takes back only the latest correction: "Two" returns to "two", while the typed space
    // and the earlier capital of "One" stay.
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(Text(), u"One. two |");
}

// Checks the word search without typing. The caret stands where the delimiter is about to follow,
// and begin and end come back as the first and last glyph of the word, both included: in "say
// hello" they are 4 and 8, and the character before is the space at 3.
TEST_F(SentenceTest, TheWordLeftOfTheTypedCharacter) {
    const struct {
        const char* name;
        // '|' stands before the glyph the walk ends at.
        std::u16string_view marked;
        LanguageCode::Type language;
        std::u16string_view word;
        int begin;
        int end;
        // The character just before the word, or 0 when the word starts the paragraph.
        WCHAR preChar;
    } cases[] = {
        {"a word", u"say hello| ", c_english, u"hello", 4, 8, u' '},
        {"the stop stays outside", u"see etcetera.| ", c_english, u"etcetera", 4, 11, u' '},
        {"inside an abbreviation", u"see etc.| ", c_english, u"etc.", 4, 7, u' '},
        {"whatever its case", u"see ETC.| ", c_english, u"ETC.", 4, 7, u' '},
        {"two parts", u"ist z. B.| ", c_german, u"z. B.", 4, 8, u' '},
        {"two parts at the start", u"z. B.| ", c_german, u"z. B.", 0, 4, 0},
        {"the last part alone", u"ist z. B.| ", c_english, u"B", 7, 7, u' '},
        {"after the last inner stop", u"www.example.com| ", c_english, u"example.com", 4, 14, u'.'},
        {"delimiters around", u"(abc)| ", c_english, u"abc", 1, 3, u'('},
        {"no word character", u" | ", c_english, u"", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Set(c.marked);
        // The language picks the abbreviation list, and with it the extent of the word: for the
        // same "ist z. B." the German row gives "z. B." from 4 to 8, the English one only "B" at
        // 7.
        m_vantri->ApplyDelta(Delta(GlyphInt::LanguageCode, c.language).get());
        VisitorCapsWord visitor;
        CLogPos begin;
        // Goes in as the caret and comes back as the word's last glyph. The two can be several
        // glyphs apart: in "(abc)" the caret is at 5 and the word ends at 3.
        CLogPos end = m_selection.GetCaret();
        CString word;
        // The result is true even in the row without a word, so an empty word, not the return
        // value, tells that nothing was found.
        EXPECT_TRUE(visitor.GetWordOnLeft(begin, end, word));
        EXPECT_EQ(word, CString(c.word));
        // With an empty word the two positions carry no meaning and are not compared.
        if (!c.word.empty()) {
            EXPECT_EQ(begin.GetIGlyph(), c.begin);
            EXPECT_EQ(end.GetIGlyph(), c.end);
        }
        EXPECT_EQ(visitor.GetPreChar(), c.preChar);
    }
}

// Only the glyph directly left of the caret counts. A space or a stop there gives false even with
// a word further left, and the search does not cross into the previous paragraph.
TEST_F(SentenceTest, AWordOnTheLeft) {
    const struct {
        std::u16string_view marked;
        bool word;
    } cases[] = {{u"|ab", false}, {u"ab|", true}, {u"a |b", false}, {u"a.|", false}, {u"a\n|b", false}};
    for (const auto& c : cases) {
        Set(c.marked);
        EXPECT_EQ(VisitorCapsWord().HasWordOnLeft(m_selection.GetCaret()), c.word) << CString(c.marked).ToUtf8();
    }
}

// The check is static and needs neither engine nor document, hence no fixture.
TEST(SentenceWords, SchemeWords) {
    for (const char16_t* word : {u"www", u"WWW", u"ftp", u"Http", u"https", u"MailTo"})
        EXPECT_TRUE(AtCorrectSentence::IsSchemeWord(word)) << CString(word).ToUtf8();
    // The whole word has to match: one letter fewer or more, a part of "mailto", a trailing colon
    // and the empty word are all refused.
    for (const char16_t* word : {u"ww", u"wwww", u"mail", u"http:", u""})
        EXPECT_FALSE(AtCorrectSentence::IsSchemeWord(word)) << CString(word).ToUtf8();
}

} // namespace
} // namespace AutocorrectTest
