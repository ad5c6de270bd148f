// Character codes: the reader of code texts, the two filters on their own, and the command at a
// caret and on selections, with undo and redo.
#include "EditingFixture.h"

#include "editing/CharCodeFilter.h"
#include "editing/CmdCharCode.h"
#include "model/glyphs/GlyphFactory.h"
#include "model/glyphs/GlyphGlyphIndex.h"
#include "model/glyphs/GlyphSymbol.h"
#include "support/RandomSeed.h"
#include "support/RecordingSink.h"

#include <cstdio>
#include <cstdlib>
#include <random>

namespace EditingTest {

using namespace ModelTest;
using namespace Vantri;

namespace {

using CharCodeFilter::ParseCode;
using TestSupport::CRecordingSink;

// Two hex digits are enough for a code, so "E9" reads as 0xE9, while "9" counts only where
// beginnings are accepted and then reads as 9. A beginning without digits, such as "U+", succeeds
// with code 0.
TEST(ParseCodeTest, ReadsCodeTextsAndTheirBeginnings) {
    struct Case {
        std::u16string_view text;
        bool glyphCodes;
        // Accepts text that could still grow into a code. It does not loosen the rest: "U+00E9A"
        // fails with it too, since no further character can make it a code.
        bool incomplete;
        bool ok;
        WORD code;
        bool glyphIndex;
    } const cases[] = {
        {u"U+00E9", false, false, true, 0xE9, false},
        {u"u+00e9", false, false, true, 0xE9, false},
        {u"U00E9", false, false, true, 0xE9, false},
        {u"+00E9", false, false, true, 0xE9, false},
        {u"00E9", false, false, true, 0xE9, false},
        {u"E9", false, false, true, 0xE9, false},
        {u"U+ffff", false, false, true, 0xFFFF, false},
        {u"9", false, false, false, 0, false},
        {u"9", false, true, true, 0x9, false},
        // Beginnings: empty, a lone prefix, a prefix and plus, one digit.
        {u"", false, false, false, 0, false},
        {u"", false, true, true, 0, false},
        {u"U", false, true, true, 0, false},
        {u"U", false, false, false, 0, false},
        {u"U+", false, true, true, 0, false},
        {u"+", false, true, true, 0, false},
        {u"U+0", false, true, true, 0, false},
        // No code: five digits, a character after the digits, doubled signs, a leading blank.
        {u"U+00E9A", false, true, false, 0, false},
        {u"00E9A", false, false, false, 0, false},
        {u"U+00E9x", false, true, false, 0, false},
        {u"U++00", false, true, false, 0, false},
        {u"UU00", false, true, false, 0, false},
        {u" E9", false, true, false, 0, false},
        // Full-width digits are no digits.
        {u"U+\uFF10\uFF10\uFF25\uFF19", false, true, false, 0, false},
        {u"\uFF25\uFF19", false, false, false, 0, false},
        // G names a glyph index only where glyph codes are allowed.
        {u"G+0041", false, false, false, 0, false},
        {u"G+0041", true, false, true, 0x41, true},
        {u"g0041", true, false, true, 0x41, true},
        {u"G", true, true, true, 0, true},
    };
    for (const Case& c : cases) {
        // Both outputs start with values the row does not expect, 0xDEAD and the opposite flag, so
        // a successful call that forgets to write one of them fails the test.
        WORD code = 0xDEAD;
        bool glyphIndex = !c.glyphIndex;
        const std::u16string text(c.text);
        const bool ok = ParseCode(&code, &glyphIndex, text.data(), int(text.size()), c.glyphCodes, c.incomplete);
        EXPECT_EQ(ok, c.ok) << std::string(text.begin(), text.end());
        // The outputs are compared only after a success; what a failed call leaves in them is not
        // laid down here.
        if (ok && c.ok) {
            EXPECT_EQ(code, c.code) << std::string(text.begin(), text.end());
            EXPECT_EQ(glyphIndex, c.glyphIndex) << std::string(text.begin(), text.end());
        }
        // Either out-pointer may be null.
        EXPECT_EQ(ParseCode(nullptr, nullptr, text.data(), int(text.size()), c.glyphCodes, c.incomplete), c.ok);
    }
}

class CharCodeFilterTest : public EditingFixture {
protected:
    // The text only supplies a real attribute set. The tests feed glyphs to the filters by hand
    // and never change this text, so the pointer from Plain() can be used throughout.
    CharCodeFilterTest() { m_vantri->SetText(CString(u"ab")); }

    const CGlyphAtts* Plain() const { return Paragraph(0)->GetState(0).GetAtts(); }
    // A new set derived from the plain one; the caller has to hold the returned pointer while it
    // compares raw pointers against it.
    Kernel::CValuePtr<CGlyphAtts> Italic() const { return Plain()->ApplyToCopy(Delta(GlyphBool::IsItalic, true).get()); }
    static CGlyph* Char(WCHAR c) { return CGlyphFactory::GetInstance()->GetChar(c); }
};

// Text through the to-code filter and back through the from-code filter comes out as it went in,
// for every character that converts back (controls but the tab, U+FEFF and U+FFFE stay code text).
TEST_F(CharCodeFilterTest, ARandomStringThroughBothFiltersComesBackUnchanged) {
    // The seed goes into the trace, so a failing run can be repeated with the same string.
    const unsigned seed = TestSupport::RandomSeed(4711);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // The range starts above the control characters and ends below U+FFFE, leaving out characters
    // that would not convert back.
    std::uniform_int_distribution<int> unit(0x20, 0xFFFD);
    std::u16string text;
    for (int i = 0; i < 2000; ++i) {
        // The tab lies below the range but does convert back, so it is put in by hand at every
        // fiftieth place, 40 times in 2000.
        const WCHAR c = i % 50 == 0 ? WCHAR(0x0009) : WCHAR(unit(random));
        // U+FEFF lies inside the range but would stay code text, so its neighbour takes its place.
        text += c == 0xFEFF ? WCHAR(0xFEFE) : c;
    }
    CRecordingSink codes(Plain());
    CharCodeFilter::CToUnicodeFilter to;
    to.SetSink(&codes);
    for (const WCHAR c : text)
        to.BaseAdd(Char(c), Plain());
    to.Flush();
    // Each character becomes "U+" and four digits, six characters in all: 2000 give 12000.
    ASSERT_EQ(codes.Text().size(), 6 * text.size());

    CRecordingSink back(Plain());
    CharCodeFilter::CFromUnicodeFilter from(false);
    from.SetSink(&back);
    // The second filter gets the very glyphs and attribute sets the first one sent out, as if the
    // two were chained.
    for (const auto& added : codes.m_added)
        from.BaseAdd(added.glyph.get(), added.atts.get());
    // The filter holds characters back while they may still belong to a code text; Flush sends on
    // what waits at the end.
    from.Flush();
    EXPECT_TRUE(back.Text() == text);
}

TEST_F(CharCodeFilterTest, OtherGlyphsPassAndEndTheCodeTextBefore) {
    const Kernel::CPtr<CGlyph> symbol(new CGlyphSymbol(u'S'));
    CRecordingSink out(Plain());
    CharCodeFilter::CToUnicodeFilter to;
    to.SetSink(&out);
    to.BaseAdd(Char(u'a'), Plain());
    to.BaseAdd(symbol.get(), Plain());
    to.BaseAdd(CGlyphFactory::GetInstance()->GetGlyphIndex(0x2A, 0), Plain());
    // The letter gives six characters, places 0 to 5, so the symbol must come at place 6. It is
    // the same glyph object, not a copy. The glyph index is written with G instead of U.
    EXPECT_EQ(out.Text(), u"U+0061{Symbol}G+002A");
    EXPECT_EQ(out.m_added[6].glyph.get(), symbol.get());
}

// A code text takes the set of its own last character, not that of the glyph that ended it; the
// glyph keeps its own.
TEST_F(CharCodeFilterTest, FlushedTextTakesTheSetOfItsLastCharacter) {
    const Kernel::CValuePtr<CGlyphAtts> italic = Italic();
    const Kernel::CPtr<CGlyph> symbol(new CGlyphSymbol(u'S'));
    CRecordingSink out(Plain());
    CharCodeFilter::CFromUnicodeFilter from(false);
    from.SetSink(&out);
    // The first five characters are plain and only the closing 9 is italic. The plain symbol then
    // ends the code text, so an italic é shows that the set came from the 9 and not from the first
    // character or the symbol.
    for (const WCHAR c : std::u16string_view(u"U+00E"))
        from.BaseAdd(Char(c), Plain());
    from.BaseAdd(Char(u'9'), italic.get());
    from.BaseAdd(symbol.get(), Plain());
    // "x" cannot begin a code text: "U+0041" goes on, then "x" waits on its own.
    for (const WCHAR c : std::u16string_view(u"U+0041"))
        from.BaseAdd(Char(c), Plain());
    // The reverse case: an italic x ends a plain code text, so A must be plain, and the x keeps
    // its italic until Flush sends it on.
    from.BaseAdd(Char(u'x'), italic.get());
    from.Flush();
    // Four glyphs come out, and the checks below take them in this order: é, the symbol, A and x.
    // They compare attribute sets by pointer.
    ASSERT_EQ(out.Text(), u"\u00E9{Symbol}Ax");
    EXPECT_EQ(out.m_added[0].atts.get(), italic.get());
    EXPECT_EQ(out.m_added[1].atts.get(), Plain()->GetShared().get());
    EXPECT_EQ(out.m_added[2].atts.get(), Plain()->GetShared().get());
    EXPECT_EQ(out.m_added[3].atts.get(), italic.get());
}

// The rows sit on both sides of each limit: U+001F stays but U+0020 converts, and U+FFFE stays but
// U+FFFF converts. The tab is the one control character here that converts.
TEST_F(CharCodeFilterTest, ControlCharactersAndNonCharactersStayCodeText) {
    struct Case {
        std::u16string_view in;
        std::u16string_view out;
    } const cases[] = {
        {u"U+0009", u"\t"}, {u"U+0007", u"U+0007"}, {u"U+001F", u"U+001F"}, {u"U+0020", u" "},
        {u"U+FEFF", u"U+FEFF"}, {u"U+FFFE", u"U+FFFE"}, {u"U+FFFF", u"\uFFFF"}, {u"U+000A", u"U+000A"},
    };
    for (const Case& c : cases) {
        CRecordingSink out(Plain());
        // A new filter for each row, so no waiting characters carry over from the one before.
        CharCodeFilter::CFromUnicodeFilter from(false);
        from.SetSink(&out);
        for (const WCHAR ch : c.in)
            from.BaseAdd(Char(ch), Plain());
        from.Flush();
        EXPECT_TRUE(out.Text() == c.out) << std::string(c.in.begin(), c.in.end());
    }
}

using CmdCharCodeTest = EditingFixture;

// At a caret the command looks back for a code text that ends there and turns it into its
// character; failing that, the single character before the caret becomes code text. So "AB" gives
// U+00AB, while a lone "A" gives "U+0041". In "G+0041" without glyph codes the match starts at the
// plus sign, which leaves the G standing.
TEST_F(CmdCharCodeTest, ConvertsAtTheCaretAndUndoRestores) {
    struct Case {
        const char* name;
        std::u16string_view marked;
        bool glyphCodes;
        std::u16string_view afterDo;
    } const cases[] = {
        {"code text to character", u"xU+00E9|y", false, u"x\u00E9|y"},
        {"character to code text", u"x\u00E9|y", false, u"xU+00E9|y"},
        {"digits without prefix", u"x 00E9|", false, u"x \u00E9|"},
        {"lower case", u"u+00e9|", false, u"\u00E9|"},
        {"one digit is no code", u"x A|", false, u"x U+0041|"},
        {"two letters are", u"x AB|", false, u"x \u00AB|"},
        {"G without glyph codes stays in front", u"G+0041|", false, u"GA|"},
        {"a tab", u"aU+0009|", false, u"a\t|"},
        {"a control character stays", u"aU+0007|", false, u"aU+0007|"},
        // The walk never leaves the caret's paragraph.
        {"after a paragraph end", u"E\n9|", false, u"E\nU+0039|"},
        {"at a paragraph start", u"ab\n|c", false, u"ab\n|c"},
        {"at the text start", u"|abc", false, u"|abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(c.marked);
        const std::u16string before = Marked();
        const CTextSnapshot snapshot(*m_vantri);
        // The result is not checked, because in some rows there is nothing before the caret to
        // convert and the text stays as it was.
        Run(new CCmdCharCode(c.glyphCodes));
        EXPECT_EQ(Marked(), c.afterDo);
        // The undo checks apply only where the command left something to undo.
        if (m_commands.Undo()) {
            EXPECT_EQ(Marked(), before);
            EXPECT_TRUE(CTextSnapshot(*m_vantri) == snapshot);
            ASSERT_TRUE(m_commands.Redo());
            EXPECT_EQ(Marked(), c.afterDo);
        }
        EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
        m_commands.Clear();
    }
}

// The first run leaves the caret right behind the new character, which is where the second run
// looks for something to convert.
TEST_F(CmdCharCodeTest, RunTwiceAtTheCaretConvertsBack) {
    Set(u"U+00E9|");
    ASSERT_TRUE(Run(new CCmdCharCode()));
    EXPECT_EQ(Marked(), u"\u00E9|");
    ASSERT_TRUE(Run(new CCmdCharCode()));
    EXPECT_EQ(Marked(), u"U+00E9|");
}

TEST_F(CmdCharCodeTest, WithGlyphCodesGNamesAGlyphIndex) {
    Set(u"aG+0041|");
    ASSERT_TRUE(Run(new CCmdCharCode(true)));
    // The six characters have become one glyph: the a, the glyph index and the paragraph end make
    // three.
    ASSERT_EQ(Paragraph(0)->size(), 3);
    // AsGlyphIndex answers null for another kind of glyph, hence the check before use. The pointer
    // is read before the second run replaces the glyph.
    const CGlyphGlyphIndex* index = Paragraph(0)->GetState(1).GetGlyph()->AsGlyphIndex();
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->GetGlyphIndex(), 0x41);
    // And back: a glyph index becomes its G code.
    ASSERT_TRUE(Run(new CCmdCharCode(true)));
    EXPECT_EQ(Marked(), u"aG+0041|");
}

// The whole selection goes one way. Only if it consists of six-character code texts, paragraph
// ends aside, does it become characters; otherwise each character becomes code text. "E9U+00E8"
// therefore turns into eight code texts, 48 characters, though its second half alone would have
// converted. Paragraph ends are kept in both directions.
TEST_F(CmdCharCodeTest, ConvertsSelections) {
    struct Case {
        const char* name;
        std::u16string_view marked;
        // The marks show that the converted text is selected afterwards, whatever its new length.
        std::u16string_view afterDo;
    } const cases[] = {
        {"two code texts", u"x^U+00E9U+00E8|y", u"x^\u00E9\u00E8|y"},
        {"code texts across a paragraph end", u"^U+00E9\nU+00E8|", u"^\u00E9\n\u00E8|"},
        {"ordinary text", u"^ab|", u"^U+0061U+0062|"},
        {"ordinary text across a paragraph end", u"^a\nb|", u"^U+0061\nU+0062|"},
        // Not only six-character code texts: the whole selection becomes code text.
        {"a short code text inside", u"^E9U+00E8|", u"^U+0045U+0039U+0055U+002BU+0030U+0030U+0045U+0038|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(c.marked);
        const std::u16string before = Marked();
        const CTextSnapshot snapshot(*m_vantri);
        ASSERT_TRUE(Run(new CCmdCharCode()));
        EXPECT_EQ(Marked(), c.afterDo);
        // Redo is compared with this snapshot as a whole, not just with the marked text.
        const CTextSnapshot afterDo(*m_vantri);
        ASSERT_TRUE(m_commands.Undo());
        EXPECT_EQ(Marked(), before);
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == snapshot);
        ASSERT_TRUE(m_commands.Redo());
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == afterDo);
        m_commands.Clear();
    }
}

// A word selection (as a double click makes it) holds its trailing blank, which the deletion
// leaves; so must the test of whether the selection is code text.
TEST_F(CmdCharCodeTest, ADoubleClickedCodeTextConvertsBack) {
    // The selection is seven characters long with its blank. If the blank counted, it would not be
    // a pure code text and would be spelled out as codes; instead é replaces the six characters,
    // and the blank stays behind it, outside the new selection.
    Set(u"x ^U+00E9 |y");
    m_selection.SetIsSmartWord(true);
    ASSERT_TRUE(Run(new CCmdCharCode()));
    EXPECT_EQ(Marked(), u"x ^\u00E9| y");
}

TEST_F(CmdCharCodeTest, Description) {
    // This command is never run, so the test holds it itself; elsewhere a new command goes
    // straight to Run.
    const Kernel::CPtr<CCmdCharCode> command(new CCmdCharCode());
    EXPECT_EQ(command->GetDescription(80), CString(u"Toggle Character Code"));
    EXPECT_TRUE(command->IsSelectNewText());
}

} // namespace
} // namespace EditingTest
