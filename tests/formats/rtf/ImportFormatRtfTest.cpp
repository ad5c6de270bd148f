/*
 * Feeds short hand-written RTF strings to CImportFormatRtf and compares the text, the glyph and
 * paragraph attributes and the errors that result. Most tests go through the fixture's Import,
 * which starts from an empty text, and then read the model back with Text, Atts, ParaAtts and
 * Flags. Tests that need two imports in a row, a chosen insertion point, other settings or the
 * text left by a failure build the format themselves and call ImportInto or ImportAt, clearing the
 * text first where it matters. Settings such as the unit or the ANSI code page have to be in place
 * before the import, because they decide how lengths and bytes are converted.
 */
#include "attributes/ColorAtt.h"
#include "attributes/StyleSheet.h"
#include "attributes/TabStops.h"
#include "base/CodePages.h"
#include "base/DataObjects.h"
#include "formats/ClipboardTransfer.h"
#include "formats/rtf/RtfImportFixture.h"
#include "model/Module.h"
#include "model/VantriException.h"
#include "support/TempFolder.h"
#include "win/DataObject.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace Vantri {
using Platform::GlobalAlloc;
using Platform::GlobalLock;
using Platform::GlobalUnlock;
} // namespace Vantri

namespace {

using namespace RtfImportTest;
using namespace Vantri;
using namespace std::string_literals;

// A COLORREF keeps red in its lowest byte and blue in its third, so the values read in the
// opposite order to the \red, \green and \blue words.
constexpr COLORREF c_red = 0x000000FF;
constexpr COLORREF c_blue = 0x00FF0000;
// The empty entry before the first semicolon is number 0, the automatic colour. So \cf1 selects
// red and \cf2 blue, while \cf0 reads back as c_noColor.
const std::string c_colors = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";

class ImportFormatRtfTest : public RtfImportFixture {
protected:
    // '1' for each glyph of the paragraph, its end left out, that has the flag.
    std::string Flags(int paragraph, GlyphBool::Type type) const {
        std::string flags;
        // Stops one glyph short because the last glyph is the paragraph's end: "x" has a size of 2
        // and gives one digit, and an empty paragraph gives an empty string.
        for (int g = 0; g + 1 < Paragraph(paragraph)->size(); ++g)
            flags += Atts(paragraph, g).Get(type) ? '1' : '0';
        return flags;
    }
    const CGlyphAtts& DefaultAtts() const { return *m_root->GetStyleSheet()->GetDefaultGlyphAtts(); }
    const CParaAtts& DefaultParaAtts() const { return *m_root->GetStyleSheet()->GetDefaultParaAtts(); }

    // The message of the import error the file raises, with the text read before it.
    std::string FailureOf(const std::string& rtf) {
        // ImportInto adds to the text that is there, so it is emptied first. It is not emptied
        // after a failure: callers go on to compare what the failed import left behind.
        CMarkedText(m_vantri.get(), u"");
        CImportFormatRtf format;
        try {
            ImportInto(format, rtf);
        } catch (const CVantriException& e) {
            // Only the import's own errors are turned into text. A CFileException, which a file
            // cut short raises, passes through and fails the calling test.
            return e.GetErrorText().ToUtf8();
        }
        return "no failure";
    }
};

TEST_F(ImportFormatRtfTest, ASmallDocumentGivesItsParagraphsRunsAndBreak) {
    Import("{\\rtf1\\ansi\\deff0 Hello {\\b World}\\par\\pard Second line\\line end}");
    EXPECT_EQ(Paragraphs(), (std::vector<std::u16string>{u"Hello World", u"Second line\vend"}));
    EXPECT_EQ(Flags(0, GlyphBool::IsBold), "00000011111");
    EXPECT_EQ(Flags(1, GlyphBool::IsBold), "000000000000000");
    // "Second line" takes glyphs 0 to 10, so the break is glyph 11; Text and Paragraphs show it as
    // \v. With "end" behind it the paragraph has the 15 flags checked above.
    EXPECT_EQ(Paragraph(1)->GetState(11).GetBreakType(), Break::Line);
}

struct TextCase {
    const char* name;
    std::string rtf;
    std::u16string expected;
};

TEST_F(ImportFormatRtfTest, TextHexadecimalBytesUnicodeFallbacksAndSkippedData) {
    const TextCase cases[] = {
        {"hexadecimal bytes in the code page of the starting font", "{\\rtf1 caf\\'e9 \\'C9}", u"caf\u00E9 \u00C9"},
        {"line breaks in the text are not text", "{\\rtf1 a\r\nb\rc\nd}", u"abcd"},
        {"a NUL byte is text", "{\\rtf1 a\0b}"s, std::u16string(u"a\0b", 3)},
        {"text before the first brace", "x{\\rtf1 y}", u"xy"},
        {"nothing after the outermost group is read", "{\\rtf1 x}tail}", u"x"},
        {"a backslash before a byte above 0x7F is a control symbol", "{\\rtf1 a\\\xE9" "b}", u"ab"},
        {"a fallback of two characters", "{\\rtf1 \\uc2\\u8364 abc}", u"\u20ACc"},
        {"a negative number is the character above 32767", "{\\rtf1 \\u-3913?x}", u"\uF0B7x"},
        {"a hexadecimal byte is one unit of the fallback", "{\\rtf1 \\u8364\\'80x}", u"\u20ACx"},
        {"a character word is one unit of the fallback", "{\\rtf1 \\u8364\\tab x}", u"\u20ACx"},
        {"a paragraph end is one unit of the fallback", "{\\rtf1 \\u8364\\par x}", u"\u20ACx"},
        {"a formatting word counts nothing in the fallback", "{\\rtf1 \\u8364\\b ?x}", u"\u20ACx"},
        {"the fallback count ends with its group", "{\\rtf1 {\\uc2\\u8364??}\\u8364?x}", u"\u20AC\u20ACx"},
        {"binary data is not read as RTF", "{\\rtf1 \\bin5 {\\\0\xFF}x}"s, u"x"},
        {"binary data with braces in a picture", "{\\rtf1 {\\pict\\wmetafile8\\bin3 }}{}y}", u"y"},
        {"a skipped group drops Unicode characters", "{\\rtf1 {\\info \\u8364 a}b}", u"b"},
        {"* reaches over text to the next control word", "{\\rtf1 {\\*x\\foo y}z}", u"xz"},
        {"* covers only the next control word", "{\\rtf1 {\\*\\b \\foo x}y}", u"xy"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        Import(c.rtf);
        EXPECT_EQ(Text(), c.expected);
    }
}

TEST_F(ImportFormatRtfTest, StarBeforeAKnownWordLetsItAct) {
    Import("{\\rtf1 {\\*\\b C}d}");
    EXPECT_EQ(Text(), u"Cd");
    // The bold ends with its group, so "C" has it and "d" does not.
    EXPECT_EQ(Flags(0, GlyphBool::IsBold), "10");
}

TEST_F(ImportFormatRtfTest, InsideASkippedGroupNoDestinationIsEntered) {
    Import("{\\rtf1 {\\header {\\colortbl;\\red255\\green0\\blue0;}h}\\cf1 x}");
    EXPECT_EQ(Text(), u"x");
    // Had the colour table inside the skipped header been read, \cf1 would have made the "x" red.
    EXPECT_EQ(Atts(0, 0).GetForeColorValue(), CColorRGBAtt::c_noColor);
}

struct TokenCase {
    const char* name;
    std::string rtf;
    std::u16string expected;
    // Of the first paragraph's glyphs.
    std::string bold;
};

// Every token also read with each of its bytes, and the byte given back after it, across a refill.
TEST_F(ImportFormatRtfTest, ControlWordsTheirNumbersAndDelimiters) {
    // In "\b--x" the first minus already makes the number 0, which turns bold off, and the second
    // is text, so two glyphs without bold remain. "\tab65 B" gives "AB": a number on a character
    // word replaces the character, and 65 is "A". In "a\b{x}y" the brace ends the word and still
    // opens its group; bold was set outside that group, so it holds for both "x" and "y".
    const TokenCase cases[] = {
        {"a digit starts the number", "{\\rtf1 \\b\\b0x}", u"x", "0"},
        {"a minus alone is a number 0", "{\\rtf1 \\b\\b-x}", u"x", "0"},
        {"a second minus ends the number", "{\\rtf1 \\b\\b--x}", u"-x", "00"},
        {"a negative number", "{\\rtf1 \\b-1x}", u"x", "1"},
        {"one space is the delimiter", "{\\rtf1 \\b x}", u"x", "1"},
        {"a second space is text", "{\\rtf1 \\b  x}", u" x", "11"},
        {"a line feed after the word is given back", "{\\rtf1 \\b\nx}", u"x", "1"},
        {"a brace after the word is given back", "{\\rtf1 a\\b{x}y}", u"axy", "011"},
        {"a closing brace after the word", "{\\rtf1 {a\\b}b}", u"ab", "00"},
        {"a character word with a number", "{\\rtf1 \\tab65 B}", u"AB", "00"},
        {"a backslash before a line feed ends a paragraph", "{\\rtf1 a\\\nb}", u"a\nb", "0"},
        {"a word of 40 letters is read whole", "{\\rtf1 a\\" + std::string(40, 'q') + " c}", u"ac", "00"},
        {"a known word with more letters is unknown", "{\\rtf1 a\\par" + std::string(40, 'q') + "7 c}", u"ac", "00"},
        {"a number of a million digits saturates", "{\\rtf1 \\b1" + std::string(999999, '0') + " x}", u"x", "1"},
        {"a negative number of a million digits", "{\\rtf1 \\b-1" + std::string(999999, '0') + " x}", u"x", "1"},
    };
    for (const bool oneByteReads : {false, true}) {
        for (const TokenCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (oneByteReads ? ", one byte a read" : ", read whole"));
            Import(c.rtf, true, oneByteReads);
            EXPECT_EQ(Text(), c.expected);
            // Looks at the first paragraph only, so the case that ends a paragraph after "a"
            // expects a single digit.
            EXPECT_EQ(Flags(0, GlyphBool::IsBold), c.bold);
        }
    }
}

TEST_F(ImportFormatRtfTest, NumbersBeyondThe32BitRangeSaturate) {
    struct Case {
        const char* number;
        int expected;
    };
    const Case cases[] = {
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        // Wrapping at 32 bits would give 1 and 0.
        {"4294967297", INT_MAX},
        {"-4294967296", INT_MIN},
        {"-2147483648", INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // \lang serves as the probe because its number is stored unchanged as the language code,
        // so the value after saturation can be read back directly.
        Import(std::string("{\\rtf1 \\lang") + c.number + " x}");
        EXPECT_EQ(Atts(0, 0).Get(GlyphInt::LanguageCode), c.expected);
    }
}

TEST_F(ImportFormatRtfTest, FontsGiveTheirFaceCharacterSetPitchAndCodePage) {
    // The same byte gives different characters by font: 0xE0 is U+00E0 under character set 0 and
    // U+0430 under 204, which means code page 1251. Under the symbol character set 2 a byte is
    // placed at 0xF000 above its value, so 0xB7 becomes U+F0B7. Hexadecimal and raw bytes are
    // mixed to show that both take the same path.
    Import("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2 Oldstyle;}"
           "{\\f1\\fswiss\\fcharset204\\fprq2 Grotesk;}{\\f2\\fnil\\fcharset2\\fprq2 Dingbats;}}"
           "\\f0\\'e0{\\f1\\'e0\\'e9\xE0}{\\f2\\'b7\xB7}\\'e0\\f1\\plain\\'e0}");
    // The group restores the code page of font 0, and plain the document's.
    EXPECT_EQ(Text(), u"\u00E0\u0430\u0439\u0430\uF0B7\uF0B7\u00E0\u00E0");
    struct Expected {
        int glyph;
        const char16_t* face;
        int charSet;
        int pitchAndFamily;
    };
    // The last value joins the pitch from \fprq2, which is 2, with the family in the upper four
    // bits: 0x10 for \froman, 0x20 for \fswiss and 0 for \fnil. Glyph 3 is the raw byte in font 1,
    // and glyph 6 comes after the group of font 2 has closed.
    const Expected expected[] = {
        {0, u"Oldstyle", 0, 0x12}, {1, u"Grotesk", 204, 0x22}, {3, u"Grotesk", 204, 0x22},
        {4, u"Dingbats", 2, 0x02}, {6, u"Oldstyle", 0, 0x12},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.glyph);
        const CGlyphAtts& atts = Atts(0, e.glyph);
        EXPECT_EQ(atts.Get(GlyphString::FontFace), CString(e.face));
        EXPECT_EQ(atts.Get(GlyphInt::CharSet), e.charSet);
        EXPECT_EQ(atts.Get(GlyphInt::PitchAndFamily), e.pitchAndFamily);
    }
    // Glyph 7 follows "\f1\plain", so \plain has undone the font chosen just before it.
    EXPECT_EQ(Atts(0, 7).Get(GlyphString::FontFace), DefaultAtts().Get(GlyphString::FontFace));
}

TEST_F(ImportFormatRtfTest, TheDefaultFontServesNumbersWithoutAFont) {
    struct Case {
        const char* name;
        std::string rtf;
        const char16_t* face;
    };
    // Only font 2 names a character set, so a Cyrillic letter in the text shows that font 2 was
    // taken as the default. \deff2 has this effect only ahead of the table; behind it the number
    // comes too late and the face is Times New Roman.
    const std::string table = "{\\fonttbl{\\f1 Oldstyle;}{\\f2\\fcharset204 Grotesk;}}";
    // Without a number "f" selects font 0, which is not stored: the default font stands in.
    const Case cases[] = {
        {"deff before the table", "{\\rtf1\\deff2" + table + "\\f1 a\\f\\'e0}", u"Grotesk"},
        {"deff after the table", "{\\rtf1" + table + "\\deff2\\f1 a\\f\\'e0}", u"Times New Roman"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import(c.rtf);
        EXPECT_EQ(Atts(0, 0).Get(GlyphString::FontFace), CString(u"Oldstyle"));
        EXPECT_EQ(Atts(0, 1).Get(GlyphString::FontFace), CString(c.face));
    }
    // The code page follows the font selected so.
    Import(cases[0].rtf);
    // The byte 0xE0 is read in code page 1251, that of Grotesk, although \f without a number does
    // not name that font itself.
    EXPECT_EQ(Text(), u"a\u0430");
}

TEST_F(ImportFormatRtfTest, AParagraphInAUnitOfAThousandPerInch) {
    UseUnit(1000.0);
    // \tqc and \tldot describe the next \tx only and are used up by it. The stop at 2880 is
    // therefore centred without a leader, and the one at 4320 has the dots but is back to left
    // alignment.
    Import("{\\rtf1" + c_colors +
           "\\pard\\qj\\li720\\fi-360\\ri240\\sb120\\sa60\\sl360\\slmult1\\tqc\\tx2880\\tldot\\tx4320 "
           "{\\cf1\\ul Red}\\tab{\\cf2\\uldb Blue}\\tab{\\cf0 auto}\\par}");
    // The last \par ends the first paragraph and leaves an empty one behind it, which holds the
    // text's own end.
    EXPECT_EQ(Paragraphs(), (std::vector<std::u16string>{u"Red\tBlue\tauto", u""}));

    struct Run {
        int glyph;
        COLORREF color;
        int underline;
    };
    // "Red" is glyphs 0 to 2, the tab glyph 3, "Blue" 4 to 7, the next tab 8, and "auto" starts at
    // 9. Glyph 3 stands between the two groups and must have lost both colour and underline.
    const Run runs[] = {
        {0, c_red, Underline::Single}, {3, CColorRGBAtt::c_noColor, Underline::None},
        {4, c_blue, Underline::Double}, {9, CColorRGBAtt::c_noColor, Underline::None},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.glyph);
        EXPECT_EQ(Atts(0, r.glyph).GetForeColorValue(), r.color);
        EXPECT_EQ(Atts(0, r.glyph).Get(GlyphInt::UnderlineType), r.underline);
    }

    // Twips × 1000 / 1440, rounded: 720 → 500, -360 → -250, 240 → 166.7, 120 → 83.3, 60 → 41.7.
    const CParaAtts& atts = ParaAtts(0);
    EXPECT_EQ(atts.Get(ParaInt::AlignType), Align::Justify);
    EXPECT_EQ(atts.Get(ParaInt::LeftIndent), 500);
    EXPECT_EQ(atts.Get(ParaInt::FirstIndent), -250);
    EXPECT_EQ(atts.Get(ParaInt::RightIndent), 167);
    EXPECT_EQ(atts.Get(ParaInt::SpaceBefore), 83);
    EXPECT_EQ(atts.Get(ParaInt::SpaceAfter), 42);
    // 360 twips are 250 units, a line of 240 twips 167 units once rounded.
    EXPECT_EQ(atts.Get(ParaInt::LeadingType), Leading::Proportional);
    // The ratio is about 1.497 and not the 1.5 of 360 to 240, because both lengths are rounded to
    // whole units before the division. The expected value goes through float, as the comparison
    // would otherwise differ in the last digits.
    EXPECT_DOUBLE_EQ(atts.Get(ParaFloat::RelLeading), double(float(250.0 / 167.0)));
    const CTabStops& stops = atts.GetTabStops();
    ASSERT_EQ(stops.size(), 2);
    // 2880 twips are two inches and 4320 are three, so in this unit the stops fall on 2000 and
    // 3000 without rounding.
    EXPECT_EQ(stops[0].GetPosition(), 2000);
    EXPECT_EQ(stops[0].GetType(), Tab::Center);
    EXPECT_EQ(stops[0].GetLeader(), TabLeader::None);
    EXPECT_EQ(stops[1].GetPosition(), 3000);
    EXPECT_EQ(stops[1].GetType(), Tab::Left);
    EXPECT_EQ(stops[1].GetLeader(), TabLeader::Character);
    EXPECT_EQ(stops[1].GetLeaderChar(), u'.');
}

// Half a unit per twip: an odd number of twips lands on half a unit, which rounds up.
TEST_F(ImportFormatRtfTest, LengthsInAUnitOfHalfATwipRoundHalfUp) {
    UseUnit(720.0);
    struct Case {
        const char* name;
        std::string words;
        ParaInt::Type type;
        int expected;
    };
    // Halves go towards the larger number, also below zero: -1 twip is -0.5 and becomes 0, -3 is
    // -1.5 and becomes -1, while 5 is 2.5 and becomes 3. The sign of \sl selects exact spacing and
    // is dropped from the distance, so 301 twips are 150.5 and become 151. In the last two cases
    // \sl1000 changes the type only, and the 150 from \sl-300 stays.
    const Case cases[] = {
        {"li1", "\\li1", ParaInt::LeftIndent, 1},
        {"fi-1 rounds up to 0", "\\fi-1", ParaInt::FirstIndent, 0},
        {"fi-3", "\\fi-3", ParaInt::FirstIndent, -1},
        {"ri5", "\\ri5", ParaInt::RightIndent, 3},
        {"sb3", "\\sb3", ParaInt::SpaceBefore, 2},
        {"a negative spacing is exact", "\\sl-301", ParaInt::LeadingType, Leading::Exactly},
        {"of half units", "\\sl-301", ParaInt::AbsLeading, 151},
        {"slmult0 leaves at-least spacing", "\\sl360\\slmult0", ParaInt::LeadingType, Leading::AtLeast},
        {"of 360 twips", "\\sl360\\slmult0", ParaInt::AbsLeading, 180},
        {"1000 is single spacing", "\\sl-300\\sl1000", ParaInt::LeadingType, Leading::Proportional},
        {"and leaves the distance alone", "\\sl-300\\sl1000", ParaInt::AbsLeading, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import("{\\rtf1 " + c.words + " x\\par}");
        EXPECT_EQ(ParaAtts(0).Get(c.type), c.expected);
    }
    // Tab positions follow the same rule: 3 twips are 1.5 units and become 2.
    Import("{\\rtf1 \\tx3 x\\par}");
    ASSERT_EQ(ParaAtts(0).GetTabStops().size(), 1);
    EXPECT_EQ(ParaAtts(0).GetTabStops()[0].GetPosition(), 2);
}

TEST_F(ImportFormatRtfTest, EachImportStartsWithoutTheTablesOfTheLast) {
    CMarkedText(m_vantri.get(), u"");
    CImportFormatRtf format;
    ImportInto(format, "{\\rtf1{\\fonttbl{\\f1\\fcharset204 Grotesk;}}" + c_colors + "a}");
    // Runs on the same format object, and the text is not cleared in between, so the result is "a"
    // followed by the new character. Were the tables still there, \f1 would turn 0xE0 into U+0430
    // and \cf1 would make it red.
    ImportInto(format, "{\\rtf1 \\f1\\cf1\\'e0}");
    EXPECT_EQ(Text(), u"a\u00E0");
    EXPECT_EQ(Atts(0, 1).GetForeColorValue(), CColorRGBAtt::c_noColor);
    EXPECT_EQ(Atts(0, 1).Get(GlyphString::FontFace), CString(u"Times New Roman"));
}

// ---- failures -----------------------------------------------------------------------------------

HGLOBAL BlockOf(const std::string& bytes) {
    // The block is movable, so its bytes are reached through a lock, and the handle is what the
    // function returns. Whoever receives it owns it; here CacheGlobalData hands it to the data
    // source. No terminating NUL is added to the bytes.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

TEST_F(ImportFormatRtfTest, AnUnderflowNamesTheFileOrUnknownForClipboardData) {
    // Registers the formats with the root before NewPasteFormat looks for one that suits the data.
    m_root->AddDefaultImportExportFormats();
    auto source = std::make_shared<COleDataSource>();
    // The leading brace closes a group that was not opened, which is the underflow both halves of
    // the test provoke: first through clipboard data, which has no name, then through a file on
    // disk, whose path ends the message.
    source->CacheGlobalData(GetRtfClipboardFormat(), BlockOf("}{\\rtf1 x}"));
    COleDataObject data;
    data.Attach(source);
    const Kernel::CPtr<CImportFormat> pasted = NewPasteFormat(m_root.get(), &data);
    ASSERT_NE(DynamicDownCast<CImportFormatRtf>(pasted.get()), nullptr);
    {
        const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
        try {
            pasted->ImportAt(sink.get());
            ADD_FAILURE() << "no failure";
        } catch (const CVantriException& e) {
            EXPECT_EQ(e.GetErrorText(), CString(u"RTF Import: Underflow in <Unknown>"));
        }
    }

    const TestSupport::TempFolder folder;
    folder.Write("early.rtf", "}{\\rtf1 x}");
    CFile file;
    ASSERT_TRUE(file.Open(folder.Wide("early.rtf"), CFile::modeRead));
    CImportFormatRtf format;
    format.SetFile(&file);
    const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
    try {
        format.ImportAt(sink.get());
        ADD_FAILURE() << "no failure";
    } catch (const CVantriException& e) {
        EXPECT_EQ(e.GetErrorText(), CString(u"RTF Import: Underflow in ") + folder.Wide("early.rtf"));
    }
    // Neither import got as far as the "x", so the text is as empty as before the first.
    EXPECT_EQ(Text(), u"");
}

struct FailureCase {
    const char* name;
    std::string rtf;
    std::string message;
    std::u16string kept;
};

// The glyphs read before the failure stay, text still waiting for the sink included; each message
// names the clipboard's source.
TEST_F(ImportFormatRtfTest, ImportErrors) {
    // Line breaks are ignored within text but not between the two digits of a hexadecimal byte. A
    // destination word refuses the number 5, while 0 is accepted, as
    // ADestinationTakesTheNumberZero shows. In the last case the outermost group and 10,000 more
    // make a depth of 10,001, one beyond the limit, so the "b" is not reached.
    const FailureCase cases[] = {
        {"a bad hex digit", "{\\rtf1 a\\'4g}", "RTF Import: Bad Hex Digit in <Unknown>", u"a"},
        {"a line break between hex digits", "{\\rtf1 a\\'e\n9}", "RTF Import: Bad Hex Digit in <Unknown>", u"a"},
        {"a number on the font table", "{\\rtf1 a{\\fonttbl5 {\\f0 Oldstyle;}}b}",
         "RTF Import: Unexpected parameter in <Unknown>", u"a"},
        {"groups 10,001 deep", "{\\rtf1 a" + std::string(10000, '{') + "b" + std::string(10001, '}'),
         "RTF Import: Too deeply nested in <Unknown>", u"a"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FailureOf(c.rtf), c.message);
        EXPECT_EQ(Text(), c.kept);
        EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
    }
}

TEST_F(ImportFormatRtfTest, GroupsNest10000Deep) {
    // The outermost group and 9,999 inside it make 10,000, the deepest nesting that is still read;
    // one more brace fails in ImportErrors.
    Import("{\\rtf1 a" + std::string(9999, '{') + "b" + std::string(10000, '}'));
    EXPECT_EQ(Text(), u"ab");
}

TEST_F(ImportFormatRtfTest, ADestinationTakesTheNumberZero) {
    Import("{\\rtf1 {\\fonttbl0 {\\f0 Oldstyle;}}\\f0 b}");
    EXPECT_EQ(Atts(0, 0).Get(GlyphString::FontFace), CString(u"Oldstyle"));
}

// Text still waiting for the sink when the file ends is kept.
TEST_F(ImportFormatRtfTest, ATruncatedFileKeepsWhatWasRead) {
    // What is whole is kept and what is unfinished is dropped: half a control word, the single hex
    // digit, binary data short of its count, and the lead byte 0x82, which does not even leave a
    // U+FFFD. A Unicode character stands as soon as its number is complete, though two of its
    // three fallback characters are still to come.
    const TextCase cases[] = {
        {"inside a group", "{\\rtf1 abc{\\b de", u"abcde"},
        {"after paragraphs", "{\\rtf1 a\\par b", u"a\nb"},
        {"inside a control word", "{\\rtf1 ab\\pa", u"ab"},
        {"inside a number", "{\\rtf1 ab\\fs20", u"ab"},
        {"inside a hexadecimal byte", "{\\rtf1 ab\\'4", u"ab"},
        {"inside binary data", "{\\rtf1 ab\\bin5 xy", u"ab"},
        {"inside a fallback", "{\\rtf1 ab\\uc3\\u8364?", u"ab\u20AC"},
        {"a lead byte waiting", "{\\rtf1\\ansicpg932 ab\x82", u"ab"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        CMarkedText(m_vantri.get(), u"");
        {
            CImportFormatRtf format;
            // Declared inside the block, so the sink is gone before the text is compared.
            const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
            try {
                ImportInto(format, c.rtf, sink.get(), false);
                ADD_FAILURE() << "no failure";
            } catch (const CFileException& e) {
                // The end of the file within a group is reported as a file error with this cause,
                // not as an import error with a message, so it needs a handler of its own.
                EXPECT_EQ(e.m_cause, CFileException::endOfFile);
            }
        }
        EXPECT_EQ(Text(), c.expected);
        EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
    }
}

// A brace ends a fallback that is still open: a closing one also closes its group, an opening one
// then opens its group.
TEST_F(ImportFormatRtfTest, BracesEndAnOpenFallback) {
    struct Case {
        const char* name;
        std::string rtf;
        std::u16string expected;
        std::string bold;
    };
    const Case cases[] = {
        {"a closing brace", "{\\rtf1 {\\b \\u8364}b}tail", u"\u20ACb", "10"},
        {"an opening brace", "{\\rtf1 a\\u8364{\\b x}y}tail", u"a\u20ACxy", "0010"},
        {"an opening brace in a longer fallback", "{\\rtf1 \\uc3\\u8364?{\\b x}y}", u"\u20ACxy", "010"},
        {"the outermost group", "{\\rtf1 \\u8364}", u"\u20AC", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the cases without a tail a swallowed closing brace would leave the outermost group
        // open, and the import would run into the end of the file and throw.
        EXPECT_NO_THROW(Import(c.rtf));
        EXPECT_EQ(Text(), c.expected);
        EXPECT_EQ(Flags(0, GlyphBool::IsBold), c.bold);
    }
}

TEST(ImportFormatRtfConfidenceTest, AHeadOfSixBytesBeginningWithTheRtfGroup) {
    struct Case {
        std::string head;
        int expected;
    };
    // Five bytes have to match exactly, with no space before them and in lower case, but six have
    // to be present: "{\rtf" alone gives 0. The sixth may be anything, as "{\rtfx" shows, and a
    // longer head does not raise the result above 6.
    const Case cases[] = {
        {"{\\rtf1", 6}, {"{\\rtf1\\ansi\\deff0", 6}, {"{\\rtfx", 6}, {"{\\rtf", 0},
        {"{\\RTF1", 0}, {" {\\rtf1", 0}, {"", 0},
    };
    const CImportFormatRtf format;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        EXPECT_EQ(format.ImportConfidence(c.head.data(), int(c.head.size())), c.expected);
    }
}

TEST_F(ImportFormatRtfTest, ACloneKeepsTheSettingsButNotTheFile) {
    CMarkedText(m_vantri.get(), u"");
    CImportFormatRtf format(false);
    BytesFile file("{\\rtf1 x}");
    format.SetFile(&file);
    const Kernel::CPtr<CImportFormat> clone = format.Clone();
    ASSERT_NE(DynamicDownCast<CImportFormatRtf>(clone.get()), nullptr);
    EXPECT_FALSE(clone->IsRetainFormatting());
    const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
    // The clone has no file set, and importing with it is neither an error nor a read of the
    // original's file: it adds nothing.
    clone->ImportAt(sink.get());
    EXPECT_EQ(Text(), u"");
}

// ---- retain formatting off ------------------------------------------------------------------------

TEST_F(ImportFormatRtfTest, WithoutRetainFormattingTheTextContinuesTheInsertionPoint) {
    // "ab" in green Typewriter of 500 units, in a paragraph indented by 300.
    CMarkedText(m_vantri.get(), u"");
    // ApplyToCopy leaves its set as it was and returns a new one, so each step has to start from
    // the result of the step before it.
    Kernel::CValuePtr<CGlyphAtts> atts = DefaultAtts().ApplyToCopy(Delta(GlyphInt::Height, 500).get());
    atts = atts->ApplyToCopy(Delta(GlyphString::FontFace, CString(u"Typewriter")).get());
    const Kernel::CPtr<CColorAtt> green = m_root->GetFactory()->NewColorAtt(0x00008000);
    atts = atts->ApplyToCopy(Delta(GlyphAtt::ForeColor, green.get()).get());
    Paragraph(0)->SetAtts(DefaultParaAtts().ApplyToCopy(Delta(ParaInt::LeftIndent, 300).get()).get());
    {
        const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
        sink->SetGlyphAtts(atts.get());
        sink->Add(u"ab");
    }
    ASSERT_EQ(Text(), u"ab");

    CImportFormatRtf format(false);
    {
        // Starts between "a" and "b", so the imported text continues the formatting of "a" and the
        // "b" is pushed behind it into the second paragraph.
        const std::unique_ptr<CGlyphSink> sink(Paragraph(0)->NewSink(Paragraph(0)->begin() + 1));
        // The source sets a font, size, colour, indent and line spacing that differ from those of
        // the text and must have no effect. Bold, italic and the centring are the words expected
        // to act.
        ImportInto(format, "{\\rtf1{\\fonttbl{\\f0 Oldstyle;}}" + c_colors +
                               "\\f0\\fs48\\cf1\\li720\\sl-300\\b x{\\i y}\\qc\\par z}",
                   sink.get(), false);
    }
    EXPECT_EQ(Paragraphs(), (std::vector<std::u16string>{u"axy", u"zb"}));
    for (const int glyph : {1, 2}) {
        SCOPED_TRACE(glyph);
        const CGlyphAtts& x = Atts(0, glyph);
        EXPECT_EQ(x.Get(GlyphInt::Height), 500);
        EXPECT_EQ(x.Get(GlyphString::FontFace), CString(u"Typewriter"));
        EXPECT_EQ(x.GetForeColorValue(), COLORREF(0x00008000));
        EXPECT_TRUE(x.Get(GlyphBool::IsBold));
    }
    EXPECT_FALSE(Atts(0, 1).Get(GlyphBool::IsItalic));
    EXPECT_TRUE(Atts(0, 2).Get(GlyphBool::IsItalic));
    EXPECT_TRUE(Atts(1, 0).Get(GlyphBool::IsBold));
    EXPECT_EQ(ParaAtts(0).Get(ParaInt::AlignType), Align::Center);
    EXPECT_EQ(ParaAtts(0).Get(ParaInt::LeftIndent), 300);
    EXPECT_EQ(ParaAtts(0).Get(ParaInt::LeadingType), DefaultParaAtts().Get(ParaInt::LeadingType));
    // \qc reaches only the paragraph that \par ends. The second one closes with the end that was
    // in the text before the import and keeps its left alignment along with its indent of 300.
    EXPECT_EQ(ParaAtts(1).Get(ParaInt::AlignType), Align::Left);
    EXPECT_EQ(ParaAtts(1).Get(ParaInt::LeftIndent), 300);
}

// ---- code pages ----------------------------------------------------------------------------------

// The root's starting formatting names a font realised in code page 1252, which is the text's
// code page whatever the ANSI setting; the ANSI setting comes in through a font of the default
// character set and through ansicpg0.
TEST_F(ImportFormatRtfTest, DoubleByteCharactersOfCodePage932) {
    const std::string ansiFont = "{\\rtf1{\\fonttbl{\\f1\\fcharset1 Oldstyle;}}\\f1 ";
    struct Case {
        const char* name;
        UINT ansi;
        std::string rtf;
        std::u16string expected;
    };
    const Case cases[] = {
        {"ANSI: raw bytes", 932, ansiFont + "\x82\xA0}", u"\u3042"},
        {"ANSI: hexadecimal bytes", 932, ansiFont + "\\'82\\'a0}", u"\u3042"},
        {"ANSI: a fallback of two bytes", 932, ansiFont + "\\uc2\\u12354\\'82\\'a0x}", u"\u3042x"},
        {"ANSI: a trail byte that does not convert", 932, ansiFont + "\x82!}", u"\uFFFD!"},
        {"ANSI: ansicpg0", 932, "{\\rtf1\\ansicpg0 \x82\xA0}", u"\u3042"},
        {"ansicpg: raw and hexadecimal", 1252, "{\\rtf1\\ansi\\ansicpg932 \x82\xA0\\'82\\'a0}", u"\u3042\u3042"},
        {"ansicpg: a fallback of two bytes", 1252, "{\\rtf1\\ansicpg932\\uc2\\u12354\x82\xA0x}", u"\u3042x"},
        {"ansicpg: a trail byte that does not convert", 1252, "{\\rtf1\\ansicpg932 \\'82\\'21}", u"\uFFFD!"},
        {"ansicpg: a lead byte as trail byte", 1252, "{\\rtf1\\ansicpg932 \x82\x82\x82\xA0}", u"\uFF42\u3042"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds for one pass of the loop, so the setting of a case does not reach the next.
        const ScopedAnsiCodePage ansi(c.ansi);
        Import(c.rtf);
        EXPECT_EQ(Text(), c.expected);
    }
}

TEST_F(ImportFormatRtfTest, AnsicpgSetsTheTextsCodePageUntilPlainOrAFont) {
    // 0xE9 is U+0439 in 1251, U+00E9 in 1252, U+03B9 in 1253.
    Import("{\\rtf1\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Oldstyle;}}\\'e9\\f0\\'e9\\ansicpg1253\\'e9\\plain\\'e9}");
    // The third character is the telling one: \ansicpg1253 comes while font 0 is selected, so 0xE9
    // is still read in that font's 1252. Only \plain, which drops the font, brings the document's
    // new code page into use.
    EXPECT_EQ(Text(), u"\u0439\u00E9\u00E9\u03B9");
}

TEST_F(ImportFormatRtfTest, TheDefaultLanguageReachesTheTextThroughPlain) {
    Import("{\\rtf1\\deflang1031 a\\plain b}");
    // If the default language were already 1031, the two checks below could not tell whether
    // \deflang had acted at once or only through \plain.
    ASSERT_NE(DefaultAtts().Get(GlyphInt::LanguageCode), 1031);
    EXPECT_EQ(Atts(0, 0).Get(GlyphInt::LanguageCode), DefaultAtts().Get(GlyphInt::LanguageCode));
    EXPECT_EQ(Atts(0, 1).Get(GlyphInt::LanguageCode), 1031);
}

} // namespace
