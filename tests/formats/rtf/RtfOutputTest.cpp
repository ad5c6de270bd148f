// The low-level RTF writer: control words and their delimiters, parameters, groups, escapes, named
// characters, bytes of the ANSI setting and \u characters. Every expected byte string is worked out
// by hand.
#include "formats/rtf/RtfWriterFixture.h"

#include <functional>

namespace {

using namespace Vantri;
using namespace Vantri::RtfExport;
using RtfWriterTest::RecordingFile;

using Write = std::function<void(COutput&)>;

// Rows fill this by position, so the order of the fields matters. A row that needs a character set
// has to give the ANSI setting before it, even when that is the default 1252.
struct Case {
    // Held as a bare pointer and printed when an expectation fails. The rows pass string literals,
    // which live as long as the program.
    const char* name;
    Write write;
    // Built from a C string in the rows, so an expected text with a NUL in it would be cut off at
    // the NUL.
    std::string expected;
    UINT ansi = 1252;
    // The character set of the formatting in force.
    int charSet = 0;
};

// What the operations write into a fresh output.
std::string Written(const Case& c) {
    Platform::ScopedAnsiCodePage ansi(c.ansi);
    // A non-fatal check: if the setting did not take effect the failure names the case, and the
    // bytes are still produced and compared.
    EXPECT_EQ(Platform::GetACP(), c.ansi) << c.name;
    RecordingFile file;
    // The output keeps writing to the file through this pointer, so the file is declared before it
    // and destroyed after it.
    COutput out(&file);
    out.SetCharSet(c.charSet);
    c.write(out);
    // Needed before the bytes are read: what the output still holds would otherwise be missing
    // from the result.
    out.Flush();
    return file.bytes;
}

// Each case runs on its own output, so a delimiter flag left by one row cannot change the next.
// The expectation is non-fatal, so later rows still run after a mismatch. As mismatches are
// reported from the single line below, the case name is what identifies the row.
void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(Written(c), c.expected) << c.name;
}

// Sequences of writes.
Write Keyword(const char* name) {
    // Captures the pointer, not the characters, so the name must still exist when the write runs
    // later. String literals meet that.
    return [name](COutput& out) { WriteKeyword(out, name); };
}
// Takes a long long so that a number such as 5000000000 gets to WriteKeywordParam without being
// narrowed on the way.
Write Param(const char* name, long long n) {
    return [name, n](COutput& out) { WriteKeywordParam(out, name, n); };
}
// The closure keeps its own copy of the text. The length travels with it, so an embedded NUL can
// be tested, but only if the string is built with an explicit count: a plain literal u"a\0b" would
// end after the a.
Write Text(std::u16string text) {
    // The length is in UTF-16 units, not characters: U+1F600 counts as 2.
    return [text](COutput& out) { WriteText(out, text.data(), int(text.size())); };
}
// Passes a single UTF-16 unit, so a character beyond U+FFFF has to go through Text instead.
Write Char(WCHAR c) {
    return [c](COutput& out) { WriteChar(out, c); };
}
// The flag decides only how ';' is written: "Times;New" becomes Times\'3bNew with true and stays
// as it is with false.
Write Name(std::u16string text, bool separatorEscaped) {
    return [text, separatorEscaped](COutput& out) { WriteNameText(out, CString(text), separatorEscaped); };
}
// Runs the writes in order on the same output. That is how the delimiter flag becomes visible: the
// first write sets or clears it, and the next one shows a space or none.
Write Then(std::initializer_list<Write> writes) {
    // The array behind an initializer_list is gone once the calling expression ends, while the
    // closure runs later, so the writes are copied into a vector that the closure captures.
    std::vector<Write> all(writes);
    return [all](COutput& out) {
        for (const Write& write : all)
            write(out);
    };
}

// The flag means that a space is owed if the next character would otherwise be read as part of the
// word. The space is not written with the word itself, so \par alone has none at its end, and in
// \b\i x the backslash of the second word ends the first.
TEST(RtfOutputTest, AControlWordSetsTheFlagAControlSymbolDoesNot) {
    Check({
        {"a word alone", Keyword("par"), "\\par"},
        {"a word before a letter", Then({Keyword("par"), Text(u"a")}), "\\par a"},
        {"a word of one letter before a letter", Then({Keyword("b"), Text(u"a")}), "\\b a"},
        {"\\~ before a letter", Then({Keyword("~"), Text(u"a")}), "\\~a"},
        {"\\- before a letter", Then({Keyword("-"), Text(u"a")}), "\\-a"},
        {"\\_ before a letter", Then({Keyword("_"), Text(u"a")}), "\\_a"},
        {"\\* before a letter", Then({Keyword("*"), Text(u"a")}), "\\*a"},
        {"\\: before a letter", Then({Keyword(":"), Text(u"a")}), "\\:a"},
        // One character that is a letter or a digit is a word, not a symbol.
        {"a word of one digit", Then({Keyword("1"), Text(u"a")}), "\\1 a"},
        {"two words", Then({Keyword("b"), Keyword("i"), Text(u"x")}), "\\b\\i x"},
    });
}

// Without the space, \b followed by x would read as the word \bx, and \fs24 followed by 5 as the
// parameter 245. Characters that cannot continue a word or a number get no space, which keeps the
// output short. The flag lasts for one decision: in \b.a the full stop clears it, so the a follows
// directly.
TEST(RtfOutputTest, TheDelimiterAfterAControlWord) {
    Check({
        {"letter", Then({Keyword("b"), Text(u"x")}), "\\b x"},
        {"upper-case letter", Then({Keyword("b"), Text(u"X")}), "\\b X"},
        {"digit", Then({Keyword("b"), Text(u"7")}), "\\b 7"},
        {"'.' needs none", Then({Keyword("b"), Text(u".")}), "\\b."},
        {"',' needs none", Then({Keyword("b"), Text(u",")}), "\\b,"},
        // The first space ends the word, the second is text.
        {"space", Then({Keyword("b"), Text(u" ")}), "\\b  "},
        {"a space and a word", Then({Keyword("b"), Text(u" x")}), "\\b  x"},
        // '-' too, or \b-1 would read as a parameter.
        {"'-'", Then({Keyword("b"), Text(u"-")}), "\\b -"},
        {"only the first character", Then({Keyword("b"), Text(u"ab")}), "\\b ab"},
        {"after a parameter, a digit", Then({Param("fs", 24), Text(u"5")}), "\\fs24 5"},
        {"after a parameter, a letter", Then({Param("fs", 24), Text(u"a")}), "\\fs24 a"},
        {"after a parameter, '-'", Then({Param("fs", 24), Text(u"-")}), "\\fs24 -"},
        {"after a parameter, ';'", Then({Param("fs", 24), Text(u";")}), "\\fs24;"},
        {"an escape needs none", Then({Keyword("b"), Text(u"{")}), "\\b\\{"},
        {"a byte escape needs none", Then({Keyword("b"), Text(u"\u00E9")}), "\\b\\'e9"},
        {"a named character needs none", Then({Keyword("b"), Text(u"\u2014")}), "\\b\\emdash"},
        {"a \\u group needs none", Then({Keyword("b"), Text(u"\u4E2D")}), "\\b{\\u20013?}"},
        {"a line break clears the flag", Then({Keyword("b"), [](COutput& out) { WriteLineBreak(out); }, Text(u"a")}),
         "\\b\r\na"},
        {"a closing brace clears the flag", Then({Keyword("b"), [](COutput& out) { CloseGroup(out); }, Text(u"a")}),
         "\\b}a"},
        {"text clears the flag", Then({Keyword("b"), Text(u".a")}), "\\b.a"},
        {"a named word sets it", Then({Text(u"\u2014"), Text(u"a")}), "\\emdash a"},
        {"a named symbol does not", Then({Text(u"\u00A0"), Text(u"a")}), "\\~a"},
    });
}

// Values outside -32768 to 32767 stop at the nearer limit instead of wrapping: 40000 cut to 16
// bits would come out as -25536, reversing the sign of an indent. The rows next to each limit pin
// down the exact edge.
TEST(RtfOutputTest, ParametersAreClampedToSixteenBits) {
    Check({
        {"24", Param("fs", 24), "\\fs24"},
        {"0", Param("b", 0), "\\b0"},
        {"negative", Param("fi", -360), "\\fi-360"},
        {"32767", Param("li", 32767), "\\li32767"},
        {"32768", Param("li", 32768), "\\li32767"},
        {"40000", Param("li", 40000), "\\li32767"},
        {"-32768", Param("li", -32768), "\\li-32768"},
        {"-32769", Param("li", -32769), "\\li-32768"},
        {"-40000", Param("li", -40000), "\\li-32768"},
        {"beyond 32 bits", Param("li", 5000000000LL), "\\li32767"},
    });
}

// A zero passed to an opening call gives the same bytes as no number at all, unlike a plain
// control word, where \b0 keeps its zero because it switches the property off. Only zero is left
// out: -1 is written, and 40000 is clamped to 32767. Opening a group does not close it, so the
// expected strings hold unbalanced braces.
TEST(RtfOutputTest, GroupsLeaveOutAParameterOfZero) {
    Check({
        {"open with 0", [](COutput& out) { OpenGroup(out, "pn", 0); }, "{\\pn"},
        {"open without a number", [](COutput& out) { OpenGroup(out, "pntext"); }, "{\\pntext"},
        {"open with 3", [](COutput& out) { OpenGroup(out, "s", 3); }, "{\\s3"},
        {"open with -1", [](COutput& out) { OpenGroup(out, "s", -1); }, "{\\s-1"},
        {"open with 40000", [](COutput& out) { OpenGroup(out, "s", 40000); }, "{\\s32767"},
        {"ignorable with 0", [](COutput& out) { OpenIgnorableGroup(out, "cs", 0); }, "{\\*\\cs"},
        {"ignorable with 2", [](COutput& out) { OpenIgnorableGroup(out, "cs", 2); }, "{\\*\\cs2"},
        {"ignorable without a number", [](COutput& out) { OpenIgnorableGroup(out, "pn"); }, "{\\*\\pn"},
        {"the name needs a delimiter", Then({[](COutput& out) { OpenGroup(out, "pntxtb"); }, Text(u"a")}),
         "{\\pntxtb a"},
        {"so does the number", Then({[](COutput& out) { OpenGroup(out, "s", 3); }, Text(u"1")}), "{\\s3 1"},
        {"a brace after a word", Then({Keyword("b"), [](COutput& out) { OpenGroup(out, "i"); }}), "\\b{\\i"},
        {"close", [](COutput& out) { CloseGroup(out); }, "}"},
        {"line break", [](COutput& out) { WriteLineBreak(out); }, "\r\n"},
    });
}

// The literals double every backslash once more for C++. In the row with all three, the three
// characters \{} become six bytes, a backslash in front of each.
TEST(RtfOutputTest, BackslashAndBracesAreEscaped) {
    Check({
        {"a{b}c", Text(u"a{b}c"), "a\\{b\\}c"},
        {"backslash", Text(u"a\\b"), "a\\\\b"},
        {"all three", Text(u"\\{}"), "\\\\\\{\\}"},
        {"plain text", Text(u"Hello, world."), "Hello, world."},
    });
}

// The names are chosen before the lookup in the ANSI setting: 1252 has a byte for the bullet, yet
// \bullet is written. U+0091 to U+0097 are the 1252 byte values of the same punctuation taken as
// code points, so they share its names. The en and em space stand in a group whose closing brace
// ends the word, so a following letter needs no space, while after \ldblquote it does.
TEST(RtfOutputTest, NamedCharacters) {
    Check({
        {"tab", Char(u'\t'), "\\tab"},
        {"tab before a letter", Text(u"\ta"), "\\tab a"},
        {"no-break space", Char(u'\u00A0'), "\\~"},
        {"soft hyphen", Char(u'\u00AD'), "\\-"},
        {"no-break hyphen", Char(u'\u2011'), "\\_"},
        {"U+2018", Char(u'\u2018'), "\\lquote"},
        {"U+0091", Char(u'\u0091'), "\\lquote"},
        {"U+2019", Char(u'\u2019'), "\\rquote"},
        {"U+0092", Char(u'\u0092'), "\\rquote"},
        {"U+201C", Char(u'\u201C'), "\\ldblquote"},
        {"U+0093", Char(u'\u0093'), "\\ldblquote"},
        {"U+201D", Char(u'\u201D'), "\\rdblquote"},
        {"U+0094", Char(u'\u0094'), "\\rdblquote"},
        {"U+2022", Char(u'\u2022'), "\\bullet"},
        {"U+0095", Char(u'\u0095'), "\\bullet"},
        {"U+2013", Char(u'\u2013'), "\\endash"},
        {"U+0096", Char(u'\u0096'), "\\endash"},
        {"U+2014", Char(u'\u2014'), "\\emdash"},
        {"U+0097", Char(u'\u0097'), "\\emdash"},
        {"U+2002", Char(u'\u2002'), "{\\enspace}"},
        {"U+2003", Char(u'\u2003'), "{\\emspace}"},
        {"en space before a letter", Text(u"\u2002a"), "{\\enspace}a"},
        {"quotes around a word", Text(u"\u201Cok\u201D"), "\\ldblquote ok\\rdblquote"},
        // Named whatever the charset in force and the ANSI setting.
        {"bullet under 1251 in set 204", Char(u'\u2022'), "\\bullet", 1251, 204},
    });
}

TEST(RtfOutputTest, CharactersBeyondAsciiByTheAnsiSettingAndTheCharacterSet) {
    Check({
        {"e acute, 1252, set 0", Char(u'\u00E9'), "\\'e9", 1252, 0},
        {"euro sign, 1252, set 0", Char(u'\u20AC'), "\\'80", 1252, 0},
        {"e acute, 1252, default set 1", Char(u'\u00E9'), "\\'e9", 1252, 1},
        // The symbol set counts as matching.
        {"e acute, 1252, symbol set 2", Char(u'\u00E9'), "\\'e9", 1252, 2},
        // Set 204 reads bytes as 1251: the byte would be another character.
        {"e acute, 1252, Cyrillic set 204", Char(u'\u00E9'), "{\\u233?}", 1252, 204},
        {"Zhe, 1252, Cyrillic set 204", Char(u'\u0416'), "{\\u1046?}", 1252, 204},
        {"e acute, 1251, set 0", Char(u'\u00E9'), "{\\u233?}", 1251, 0},
        {"e acute, 1251, set 204", Char(u'\u00E9'), "{\\u233?}", 1251, 204},
        {"Zhe, 1251, set 204", Char(u'\u0416'), "\\'c6", 1251, 204},
        {"Zhe, 1251, set 0", Char(u'\u0416'), "{\\u1046?}", 1251, 0},
        {"Zhe, 1251, symbol set 2", Char(u'\u0416'), "\\'c6", 1251, 2},
        {"e acute, 1251, symbol set 2", Char(u'\u00E9'), "{\\u233?}", 1251, 2},
        {"U+4E2D, 1252", Char(u'\u4E2D'), "{\\u20013?}", 1252, 0},
        // From U+8000 the number is negative.
        {"U+FFFD", Char(u'\uFFFD'), "{\\u-3?}", 1252, 0},
        {"U+8000", Char(u'\u8000'), "{\\u-32768?}", 1252, 0},
        {"U+7FFF", Char(u'\u7FFF'), "{\\u32767?}", 1252, 0},
        {"a \\u group before a letter", Text(u"\u4E2Da"), "{\\u20013?}a", 1252, 0},
        // A surrogate pair is two groups.
        {"U+1F600", Text(u"\U0001F600"), "{\\u-10179?}{\\u-8704?}", 1252, 0},
    });
}

TEST(RtfOutputTest, ADoubleByteAnsiSettingWritesBothBytesEscaped) {
    Check({
        {"U+4E2D, 932, Shift-JIS set 128", Char(u'\u4E2D'), "\\'92\\'86", 932, 128},
        {"U+4E2D, 932, default set 1", Char(u'\u4E2D'), "\\'92\\'86", 932, 1},
        // The trail byte is a backslash or a brace: escaped as well.
        {"U+30BD, trail byte 0x5C", Char(u'\u30BD'), "\\'83\\'5c", 932, 128},
        {"U+FF0B, trail byte 0x7B", Char(u'\uFF0B'), "\\'81\\'7b", 932, 128},
        {"half-width katakana, one byte", Char(u'\uFF71'), "\\'b1", 932, 128},
        {"ASCII", Text(u"ab"), "ab", 932, 128},
        {"U+4E2D, 932, set 0", Char(u'\u4E2D'), "{\\u20013?}", 932, 0},
        {"e acute, 932, set 128", Char(u'\u00E9'), "{\\u233?}", 932, 128},
    });
}

// A dropped NUL does not count as text, so the space owed after \b is still written before the a.
// CR and LF pass through raw in text and are not turned into \par, whereas a tab becomes \tab.
TEST(RtfOutputTest, ControlCharacters) {
    Check({
        {"NUL is dropped", Text(std::u16string(u"a\0b", 3)), "ab"},
        {"NUL after a word leaves the flag", Then({Keyword("b"), Text(std::u16string(u"\0a", 2))}), "\\b a"},
        {"a stray CR is its byte", Text(u"a\rb"), "a\rb"},
        {"a line feed is its byte", Text(u"a\nb"), "a\nb"},
        {"U+0001 is its byte", Char(u'\u0001'), "\x01"},
    });
}

TEST(RtfOutputTest, TextBytesAndUnicodeGroups) {
    Check({
        {"bytes below 0x80", [](COutput& out) { WriteAnsiBytes(out, "ab;", 3); }, "ab;"},
        {"bytes from 0x80", [](COutput& out) { WriteAnsiBytes(out, "\xAB\x80\xFF", 3); }, "\\'ab\\'80\\'ff"},
        {"a byte after a word", Then({Keyword("b"), [](COutput& out) { WriteAnsiBytes(out, "\xAB", 1); }}),
         "\\b\\'ab"},
        // The byte escape clears the flag.
        {"a letter after a byte escape",
         Then({Keyword("b"), [](COutput& out) { WriteAnsiBytes(out, "\xAB" "a", 2); }}), "\\b\\'aba"},
        {"one fallback byte", [](COutput& out) { WriteUnicodeChar(out, u'\u4E2D', "?", 1); }, "{\\u20013?}"},
        // The flag is set after \u, so a letter of the fallback is delimited.
        {"a letter as fallback", [](COutput& out) { WriteUnicodeChar(out, u'\u4E2D', "x", 1); }, "{\\u20013 x}"},
        {"two fallback bytes", [](COutput& out) { WriteUnicodeChar(out, u'\u4E2D', "ab", 2); }, "{\\uc2\\u20013 ab}"},
        {"a byte fallback", [](COutput& out) { WriteUnicodeChar(out, u'\u00E9', "\xE9", 1); }, "{\\u233\\'e9}"},
        {"no fallback", [](COutput& out) { WriteUnicodeChar(out, u'\u4E2D', "", 0); }, "{\\uc0\\u20013}"},
    });
}

TEST(RtfOutputTest, NameText) {
    Check({
        {"plain name", Name(u"Arial", true), "Arial"},
        {"';' escaped", Name(u"Times;New", true), "Times\\'3bNew"},
        {"';' kept", Name(u"Times;New", false), "Times;New"},
        {"backslash and braces", Name(u"a{b}\\c", true), "a\\{b\\}\\\\c"},
        {"e acute, 1252", Name(u"Caf\u00E9", true), "Caf\\'e9"},
        // Bytes of the ANSI setting, whatever the character set in force.
        {"e acute, 1252, set 204", Name(u"Caf\u00E9", true), "Caf\\'e9", 1252, 204},
        {"a bullet is a byte, not \\bullet", Name(u"\u2022", true), "\\'95"},
        // Not in the setting: \u with a one-byte fallback and no group.
        {"U+4E2D", Name(u"\u4E2D", true), "\\u20013?"},
        {"U+4E2D before a letter", Name(u"\u4E2Dx", true), "\\u20013?x"},
        {"U+FFFD", Name(u"\uFFFD", true), "\\u-3?"},
        {"e acute, 1251", Name(u"Caf\u00E9", true), "Caf\\u233?", 1251, 204},
        {"Zhe, 1251", Name(u"\u0416", true), "\\'c6", 1251, 204},
        {"U+4E2D, 932", Name(u"\u4E2D", true), "\\'92\\'86", 932, 128},
        {"U+30BD, 932", Name(u"\u30BD", true), "\\'83\\'5c", 932, 128},
        {"NUL dropped", Name(std::u16string(u"a\0b", 3), true), "ab"},
        // After a control word the name is delimited.
        {"after \\fprq2", Then({Param("fprq", 2), Name(u"Arial", true)}), "\\fprq2 Arial"},
        {"a name starting with a space", Then({Keyword("f"), Name(u" x", true)}), "\\f  x"},
    });
}

} // namespace
