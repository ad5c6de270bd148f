// The visitors that read tokens and words left of the caret, and split tokens walking right.
// Positions are glyph indexes in the first paragraph; '#' is a field, '|' the position given
// (the caret after the typed character, or the end of the paragraph the return key ended).
#include "autocorrect/AutoCorrectTyping.h"

#include "autocorrect/VisitorFormToken.h"
#include "autocorrect/VisitorFormTokensRight.h"
#include "autocorrect/VisitorFormWordToLeft.h"

#include <optional>
#include <string>
#include <vector>

namespace AutocorrectTest {

using namespace Vantri;

namespace {

// The return key is the special case among the typed characters. It ends the paragraph and leaves
// no glyph in front of the position, so a walk has no typed character to step over.
constexpr WCHAR c_cr = 13;

// What a walk left found: the text and the range [begin, end) in the first paragraph.
struct Found {
    std::u16string text;
    int begin;
    int end;
    // The generated comparison covers text, begin and end, and lets the tests compare whole
    // optional values, including the empty one for "nothing found".
    friend bool operator==(const Found&, const Found&) = default;
};

// GoogleTest finds this function by the type of its argument and uses it in failure messages.
void PrintTo(const Found& found, std::ostream* os) {
    *os << "\"" << CString(found.text).ToUtf8() << "\" [" << found.begin << ", " << found.end << ")";
}

class WordVisitorsTest : public AutoCorrectTyping {
protected:
    // The position of '|'; after a return, the end of the first paragraph.
    CLogPos Given(std::u16string_view marked, WCHAR typed) {
        SetText(marked);
        // The last glyph of a paragraph is its end mark, hence the minus one: "x ab" has five
        // glyphs, and the position given is 4, just after the "b".
        return typed == c_cr ? Pos(0, Paragraph(0)->size() - 1) : m_selection.GetCaret();
    }

    std::optional<Found> Token(std::u16string_view marked, WCHAR typed, bool letterMode) {
        // The end goes in as the caret and comes back as the end of the token. For "ab cd " it
        // goes in as 6 and comes back as 5, because the typed space is left out.
        CLogPos end = Given(marked, typed), begin;
        CString token;
        VisitorFormToken visitor(typed);
        if (!visitor.GetTokenToLeft(begin, end, token, letterMode))
            return std::nullopt;
        // Found keeps only glyph indexes, so a begin in another paragraph would go unnoticed
        // without this check.
        EXPECT_EQ(begin.GetParagraph(), Paragraph(0));
        return Found{token.str(), begin.GetIGlyph(), end.GetIGlyph()};
    }

    std::optional<Found> Word(std::u16string_view marked, WCHAR typed) {
        CLogPos end = Given(marked, typed), begin;
        CString word;
        VisitorFormWordToLeft visitor(typed);
        if (!visitor.GetWordToLeft(begin, end, word))
            return std::nullopt;
        return Found{word.str(), begin.GetIGlyph(), end.GetIGlyph()};
    }
};

struct TokenCase {
    const char* name;
    const char16_t* text;
    WCHAR typed;
    std::optional<Found> expected;
};

TEST_F(WordVisitorsTest, TokensInWordMode) {
    // A typed space only closes the token, while a typed full stop becomes part of it: "cd." runs
    // from 3 to 6. With two spaces, the character before the typed one is white space and the walk
    // gives up. The return is more lenient, since "ab " still yields "ab" with the space dropped.
    const TokenCase cases[] = {
        {"a space after a word", u"ab cd |", u' ', Found{u"cd", 3, 5}},
        {"two spaces: nothing", u"ab  |", u' ', std::nullopt},
        {"a typed delimiter belongs to it", u"ab cd.|", u'.', Found{u"cd.", 3, 6}},
        {"punctuation inside", u"x (c) |", u' ', Found{u"(c)", 2, 5}},
        {"a field ends it", u"ab#cd |", u' ', Found{u"cd", 3, 5}},
        {"a field just before: nothing", u"ab# |", u' ', std::nullopt},
        {"from the paragraph start", u"ab |", u' ', Found{u"ab", 0, 2}},
        {"one letter", u"a |", u' ', Found{u"a", 0, 1}},
        {"a lone space", u" |", u' ', std::nullopt},
        {"at the paragraph start", u"|ab", u'x', std::nullopt},
        {"the typed return: no step left", u"x ab|", c_cr, Found{u"ab", 2, 4}},
        {"the typed return after a space", u"ab |", c_cr, Found{u"ab", 0, 2}},
        {"a tab before is white space", u"a\tbc |", u' ', Found{u"bc", 2, 4}},
    };
    for (const TokenCase& c : cases)
        EXPECT_EQ(Token(c.text, c.typed, false), c.expected) << c.name;
}

TEST_F(WordVisitorsTest, TokensInLetterMode) {
    // In this mode the typed character is taken whatever it is, and only letters are added to its
    // left. "ab1" with a typed 1 is found whole, but "12st" with a typed t stops at the digit and
    // gives "st". After a return, the last character of the paragraph takes the place of the typed
    // one, which is why a lone "1" is found.
    const TokenCase cases[] = {
        {"the typed space is part of it", u"ab |", u' ', Found{u"ab ", 0, 3}},
        {"letters before a typed digit", u"x ab1|", u'1', Found{u"ab1", 2, 5}},
        {"a digit ends the letters", u"12st|", u't', Found{u"st", 2, 4}},
        {"a field ends the letters", u"a#bc|", u'c', Found{u"bc", 2, 4}},
        {"the typed return: the letters before it", u"ab|", c_cr, Found{u"ab", 0, 2}},
        {"the typed return after a digit", u"1|", c_cr, Found{u"1", 0, 1}},
    };
    for (const TokenCase& c : cases)
        EXPECT_EQ(Token(c.text, c.typed, true), c.expected) << c.name;
}

TEST_F(WordVisitorsTest, SomethingBeforeTheTypedCharacter) {
    struct Case {
        const char16_t* text;
        WCHAR typed;
        bool expected;
    };
    // Only the character directly before the typed one decides. A field there counts as something,
    // although the token walk above finds no token in front of it. After a return, a trailing
    // space makes the answer false, even though GetTokenToLeft does find the word in "ab " then.
    const Case cases[] = {
        {u"ab |", u' ', true},    {u"a  |", u' ', false},        {u" |", u' ', false},
        {u"|", u' ', false},      {u"#.|", u'.', true},           {u"ab|", c_cr, true},
        {u"a |", c_cr, false}, {u"|", c_cr, false},       {u"a##.|", u'.', true},
    };
    for (const Case& c : cases) {
        const CLogPos pos = Given(c.text, c.typed);
        // The typed character is given to the constructor, so each case needs a visitor of its
        // own.
        VisitorFormToken visitor(c.typed);
        EXPECT_EQ(visitor.PossibleTokenToLeft(pos), c.expected) << CString(c.text).ToUtf8();
    }
}

TEST_F(WordVisitorsTest, WordsToTheLeft) {
    // Words are stricter than tokens: parentheses and hyphens stop them, and the typed character
    // is left out even when it is a full stop. "well-known." gives "known" from 5 to 10, without
    // the stop at 10. A closing parenthesis right before the typed space means no word at all,
    // where the token walk would keep "(c)" whole.
    const TokenCase cases[] = {
        {"a space after a word", u"ab cd |", u' ', Found{u"cd", 3, 5}},
        {"an opening parenthesis stops it", u"(abc |", u' ', Found{u"abc", 1, 4}},
        {"a closing parenthesis before the typed character", u"abc) |", u' ', std::nullopt},
        {"white space before the typed character", u"ab  |", u' ', std::nullopt},
        {"digits and letters", u"x 1st |", u' ', Found{u"1st", 2, 5}},
        {"a field ends it", u"ab#cd |", u' ', Found{u"cd", 3, 5}},
        {"a hyphen ends it", u"well-known.|", u'.', Found{u"known", 5, 10}},
        {"the typed return", u"x ab|", c_cr, Found{u"ab", 2, 4}},
        {"only the typed character", u" |", u' ', std::nullopt},
    };
    for (const TokenCase& c : cases)
        EXPECT_EQ(Word(c.text, c.typed), c.expected) << c.name;
}

TEST_F(WordVisitorsTest, TheNextWordCharacterToTheLeft) {
    struct Case {
        const char16_t* text;
        int from;
        std::optional<int> expected;  // just right of the character found
    };
    // From 6 in "x (c)." the search passes the stop and the parenthesis and answers 4, just right
    // of the "c" at 3. In "xa #." it also passes a field and a space on its way to 2. In "c.." the
    // only letter is the first glyph of the paragraph, and the expected answer there is that
    // nothing was found.
    const Case cases[] = {
        {u"x (c).", 6, 4}, {u"x ab", 4, 4}, {u"c..", 3, std::nullopt}, {u"...", 3, std::nullopt}, {u"xa #.", 5, 2},
    };
    for (const Case& c : cases) {
        SetText(c.text);
        VisitorFormToken visitor(u'.');
        CLogPos out;
        const bool found = visitor.GetNextCharToLeft(Pos(0, c.from), out);
        EXPECT_EQ(found ? std::optional<int>(out.GetIGlyph()) : std::nullopt, c.expected) << CString(c.text).ToUtf8();
    }
}

// Where each part ends, part after part, until the token's end.
TEST_F(WordVisitorsTest, PartsOfATokenWalkingRight) {
    struct Case {
        const char16_t* token;
        int start;  // where the first part begins
        bool startIsWord;
        std::vector<int> partEnds;  // each GetPartialTokenNext that answered true
    };
    // The end of the last part is not in the list, because the call that reaches the token's end
    // answers false. "a(b)" has four parts but lists only 1, 2 and 3. Letters stay together while
    // each digit is a part of its own: "ab12" splits into "ab", "1" and "2", giving 2 and 3.
    // Leading white space is skipped before the first part, so "  ab" starts at 2.
    const Case cases[] = {
        {u"a(b)", 0, true, {1, 2, 3}},
        {u"ab.cd", 0, true, {2, 3}},
        {u"ab12", 0, true, {2, 3}},
        {u"(c)", 0, false, {1, 2}},
        {u"  ab", 2, true, {}},
        {u"x", 0, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.token).ToUtf8());
        // The added space puts a glyph between the token's end and the paragraph's end mark, so
        // the walk has to stop at the end it was given.
        SetText(std::u16string(c.token) + u" ");
        const CLogPos end = Pos(0, int(std::u16string(c.token).size()));
        VisitorFormTokensRight visitor;
        CLogPos pos = Pos(0, 0);
        ASSERT_TRUE(visitor.GetPartialTokenStart(pos, end));
        EXPECT_EQ(pos.GetIGlyph(), c.start);
        EXPECT_EQ(visitor.IsWord(), c.startIsWord);
        std::vector<int> ends;
        while (visitor.GetPartialTokenNext(pos))
            ends.push_back(pos.GetIGlyph());
        EXPECT_EQ(ends, c.partEnds);
        // The call that answered false has still moved the position to the token's end, so a
        // caller can take the last part from there.
        EXPECT_EQ(pos, end);
    }
}

TEST_F(WordVisitorsTest, NoPartStartsInWhiteSpaceOnly) {
    // The limit lies just before the "x", so finding a part here would mean that the walk had read
    // past its end. On failure the position must stay where it was.
    SetText(u"   x");
    VisitorFormTokensRight visitor;
    CLogPos pos = Pos(0, 0);
    EXPECT_FALSE(visitor.GetPartialTokenStart(pos, Pos(0, 3)));
    EXPECT_EQ(pos, Pos(0, 0));
}

} // namespace
} // namespace AutocorrectTest
