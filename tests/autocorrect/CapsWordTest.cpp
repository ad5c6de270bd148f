// The sentence rule's word left of the typed character: without the full stop that follows it,
// unless the word with its stop (or with its parts before it, one space apart) is an
// abbreviation of the text's language. Positions are glyph indexes in the first paragraph; '|'
// stands after the typed character, the walk starts on it.
#include "autocorrect/AutoCorrectTyping.h"

#include "attributes/Delta.h"
#include "autocorrect/AbbreviationsDictionary.h"
#include "autocorrect/VisitorCapsWord.h"

#include <string>
#include <vector>

namespace AutocorrectTest {

using namespace Vantri;

namespace {

constexpr LanguageCode::Type c_english = LanguageCode::Type(2057);
constexpr LanguageCode::Type c_german = LanguageCode::Type(1031);

class CapsWordTest : public AutoCorrectTyping {
protected:
    // Members are initialised before this body runs, so m_abbreviations is already filled although
    // it is declared further down.
    CapsWordTest() {
        AbbreviationsDictionary& dictionary = AbbreviationsDictionary::Instance();
        for (const auto& [word, language] : m_abbreviations)
            dictionary.AddAbbreviation(word, language);
        // Reading a list makes its endings; these lists were not read.
        for (const LanguageCode::Type language : {c_english, c_german})
            dictionary.GetLanguage(language, false)->GenerateEndingWith();
    }
    // The dictionary is a single instance that outlives the fixture. Entries left in it would
    // change which words keep their stop in later tests.
    ~CapsWordTest() override {
        for (const auto& [word, language] : m_abbreviations)
            AbbreviationsDictionary::Instance().RemoveAbbreviation(word, language);
    }

    // Constant, so that the destructor removes exactly what the constructor added. The parts of
    // "e. g." and "z. B." are one space apart, as the lookup expects them.
    const std::vector<std::pair<CString, LanguageCode::Type>> m_abbreviations = {
        {u"etc.", c_english}, {u"e. g.", c_english}, {u"z. B.", c_german}};
};

TEST_F(CapsWordTest, TheWordBeforeTheTypedCharacter) {
    struct Case {
        const char* name;
        const char16_t* text;
        LanguageCode::Type language;
        const char16_t* word;
        int begin, end;  // inclusive
        // The character just before the word; 0 when the word starts the paragraph, follows a
        // field or is empty.
        WCHAR preChar;
    };
    // In "see dog. |" the walk starts on the space at 8, passes the stop at 7 and gives glyphs 4
    // to 6. In "see etc. |" the stop belongs to the word, which then ends at 7; set in German the
    // same text ends at 6, because "etc." is listed for English only. "z. B." reaches from 4 to 8,
    // with the inner space.
    const Case cases[] = {
        {"after a space", u"see dog |", c_english, u"dog", 4, 6, u' '},
        {"the stop is left out", u"see dog. |", c_english, u"dog", 4, 6, u' '},
        {"a typed stop is left out", u"see dog.|", c_english, u"dog", 4, 6, u' '},
        {"an abbreviation keeps its stop", u"see etc. |", c_english, u"etc.", 4, 7, u' '},
        {"an abbreviation at the paragraph start", u"etc. |", c_english, u"etc.", 0, 3, 0},
        {"an abbreviation of another language", u"see etc. |", c_german, u"etc", 4, 6, u' '},
        {"a multi-part abbreviation", u"wie z. B. |", c_german, u"z. B.", 4, 8, u' '},
        {"its ending alone is no word of its own", u"see e. g. |", c_english, u"e. g.", 4, 8, u' '},
        {"a file name", u"file.txt |", c_english, u"file.txt", 0, 7, 0},
        {"after a comma", u"ab, |", c_english, u"ab", 0, 1, 0},
        {"after an opening parenthesis", u"x (ab |", c_english, u"ab", 3, 4, u'('},
        {"a field before", u"#ab |", c_english, u"ab", 1, 2, 0},
        {"a lone space at the start is no word", u"  |", c_english, u"", 0, 0, 0},
        {"a lone stop at the start is no word", u".|", c_english, u"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.text);
        // The language is read from the text's attributes, so it has to be applied after SetText
        // has put in the new text.
        m_vantri->ApplyDelta(Delta(GlyphInt::LanguageCode, int(c.language)).get());
        // The end goes in as the glyph where the walk starts, here the typed character just before
        // the caret, and comes back as the last glyph of the word.
        CLogPos end = Prior(m_selection.GetCaret()), begin;
        CString word;
        VisitorCapsWord visitor;
        // The answer is true even for a lone space or stop; only the empty word tells that nothing
        // was found.
        EXPECT_TRUE(visitor.GetWordOnLeft(begin, end, word));
        EXPECT_EQ(word, CString(c.word));
        // With an empty word the 0, 0 of the table is a filler, so the positions are not compared.
        if (*c.word != 0) {
            EXPECT_EQ(begin.GetIGlyph(), c.begin);
            EXPECT_EQ(end.GetIGlyph(), c.end);
        }
        EXPECT_EQ(visitor.GetPreChar(), c.preChar);
        EXPECT_EQ(visitor.GetLanguage(), c.language);
    }
}

TEST_F(CapsWordTest, AWordCharacterOnTheLeft) {
    SetText(u"a. #b");
    // Index i asks about glyph i - 1. Only 1 (after "a") and 5 (after "b") have a word character
    // there; the start, the stop, the space and the field give false.
    const std::vector<bool> expected = {false, true, false, false, false, true};
    VisitorCapsWord visitor;
    for (int i = 0; i < int(expected.size()); ++i)
        EXPECT_EQ(visitor.HasWordOnLeft(Pos(0, i)), expected[std::size_t(i)]) << i;
}

} // namespace
} // namespace AutocorrectTest
