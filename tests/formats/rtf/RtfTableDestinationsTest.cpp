// The colour-table, font-table and PANOSE destinations of RTF import, driven directly: control
// words through the destinations' own keywords, text through Write, group ends through Close.
// The installed fonts are those of tests/data/fonts.conf: "Liberation Sans" and "DejaVu Sans
// Mono" are installed families, none of the script-suffixed names below is.
#include "formats/rtf/ColorTableDestination.h"
#include "formats/rtf/FontTableDestination.h"
#include "formats/rtf/ImportFormatRtf.h"
#include "formats/rtf/RtfFontTable.h"
#include "formats/rtf/RtfKeyword.h"
#include "model/VantriException.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace Vantri;
using namespace Vantri::RtfImport;

// Feeds RTF-like text to the destination: a backslash, letters, an optional signed number and
// an optional delimiting space dispatch to the destination's own keyword of that name; any other
// character is written. No groups: the test closes the destination itself.
void Feed(CDestination& destination, std::u16string_view script) {
    // Index of the next unread unit. Both lambdas test it against the size first, so they can be
    // called at the end of the script, where they answer false.
    std::size_t i = 0;
    const auto isDigit = [&] { return i < script.size() && script[i] >= u'0' && script[i] <= u'9'; };
    const auto isLetter = [&] {
        return i < script.size() && ((script[i] >= u'a' && script[i] <= u'z') || (script[i] >= u'A' && script[i] <= u'Z'));
    };
    while (i < script.size()) {
        if (script[i] != u'\\') {
            destination.Write(WCHAR(script[i++]));
            continue;
        }
        ++i;
        std::string name;
        while (isLetter())
            name += char(script[i++]);
        // The sign counts even with no digit after it: "\red-" would dispatch 0 with hasParam
        // true, whereas "\red" dispatches 0 with hasParam false.
        const bool negative = i < script.size() && script[i] == u'-';
        if (negative)
            ++i;
        bool hasParam = negative;
        // Built up digit by digit, so "\red255" goes through 2, 25 and 255. Nothing limits the
        // length, so a script's numbers must fit an int.
        int param = 0;
        while (isDigit()) {
            hasParam = true;
            param = param * 10 + (script[i++] - u'0');
        }
        // Only one space belongs to the control word. In "\red16 y" it is swallowed and the y is
        // written; a second space would reach Write as text.
        if (i < script.size() && script[i] == u' ')
            ++i;
        CKeyword* keyword = destination.FindKeyword(name);
        if (keyword == nullptr) {
            ADD_FAILURE() << "no keyword \"" << name << "\"";
            // ADD_FAILURE does not stop the test, so this return drops the rest of the script and
            // the caller's own checks still run.
            return;
        }
        keyword->Dispatch(negative ? -param : param, hasParam);
    }
}

// Turns the struct into an array, which has the == that EXPECT_EQ needs and which gtest can print
// byte by byte. Exactly ten bytes are copied, the size of a PANOSE.
std::array<BYTE, 10> BytesOf(const PANOSE& panose) {
    std::array<BYTE, 10> bytes;
    std::memcpy(bytes.data(), &panose, bytes.size());
    return bytes;
}

// What an entry is expected to hold when no PANOSE group came before its semicolon, or when the
// group's text was not twenty digits long.
constexpr std::array<BYTE, 10> c_zeroPanose{};
// The bytes of the text "020b0604020202020204" used below, two digits to a byte: "02" gives 0x02,
// "0b" gives 0x0B.
constexpr std::array<BYTE, 10> c_arialPanose{0x02, 0x0B, 0x06, 0x04, 0x02, 0x02, 0x02, 0x02, 0x02, 0x04};

// ---- colour table -------------------------------------------------------------------------------

struct ColorCase {
    // Becomes the suffix of the gtest case name, so it must be unique within the suite and made of
    // letters, digits and underscores.
    const char* name;
    std::u16string_view script;
    // A COLORREF is 0x00BBGGRR, with red in the lowest byte: red 255 alone is 0x000000FF, blue 255
    // alone 0x00FF0000. The value 0xFFFFFFFF stands for an automatic colour.
    std::vector<COLORREF> expected;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of ColorCase.
// Without it a failing case would be reported as a dump of raw bytes.
void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.name; }

class ColorTableTest : public testing::TestWithParam<ColorCase> {};

TEST_P(ColorTableTest, GivesTheTable) {
    // Declared before the destination, which keeps working on it through the pointer, so that it
    // is destroyed after it.
    std::vector<COLORREF> table;
    const Kernel::CPtr<CColorTableDestination> destination(new CColorTableDestination(&table));
    Feed(*destination, GetParam().script);
    EXPECT_EQ(table, GetParam().expected);
}

// A semicolon ends an entry: with no channel given, or red alone, the entry is automatic, while
// three channels without numbers make black. Values are cut to their low byte, not clamped: 274 is
// 0x112 and leaves 0x12, 511 is 0x1FF and leaves 0xFF, hence 0x00FF0012.
INSTANTIATE_TEST_SUITE_P(
    Entries, ColorTableTest,
    testing::Values(
        ColorCase{"ThreeEntries", u";\\red255\\green0\\blue0;\\red0\\green0\\blue255;", {0xFFFFFFFF, 0x000000FF, 0x00FF0000}},
        ColorCase{"OnlyRedIsAutomatic", u"\\red255;", {0xFFFFFFFF}},
        ColorCase{"ChannelsWithoutNumbersAreZero", u"\\red\\green\\blue;", {0x00000000}},
        ColorCase{"ChannelsKeepTheirLowByte", u"\\red274\\green0\\blue511;", {0x00FF0012}},
        // The second entry must not inherit green and blue of the first.
        ColorCase{"ChannelsResetAfterEachEntry", u"\\red1\\green2\\blue3;\\red4;", {0x00030201, 0xFFFFFFFF}},
        ColorCase{"OtherTextIsIgnored", u"x \\red16 y\\green32\\blue48 z;", {0x00302010}}),
    [](const testing::TestParamInfo<ColorCase>& info) { return std::string(info.param.name); });

// Close ends the group but does not restart the numbering. The first table gives red and, for the
// second semicolon, an automatic entry; the next table's green then lands at index 2 instead of
// replacing index 0.
TEST(ColorTableDestinationTest, ASecondTableContinuesTheFirst) {
    std::vector<COLORREF> table;
    const Kernel::CPtr<CColorTableDestination> destination(new CColorTableDestination(&table));
    Feed(*destination, u"\\red255\\green0\\blue0;;");
    destination->Close();
    Feed(*destination, u"\\red0\\green255\\blue0;");
    EXPECT_EQ(table, (std::vector<COLORREF>{0x000000FF, 0xFFFFFFFF, 0x0000FF00}));
}

TEST(ColorTableDestinationTest, AShorterTableGrowsWithZeroEntriesUpToTheNextIndex) {
    std::vector<COLORREF> table;
    const Kernel::CPtr<CColorTableDestination> destination(new CColorTableDestination(&table));
    Feed(*destination, u";;");
    // Emptied behind the destination's back. It counts its own entries, so the next colour still
    // goes to index 2, and indexes 0 and 1 are filled with zero, not with the automatic value.
    table.clear();
    Feed(*destination, u"\\red1\\green1\\blue1;");
    EXPECT_EQ(table, (std::vector<COLORREF>{0, 0, 0x00010101}));
}

TEST(ColorTableDestinationTest, HoldsAtMost32768Colors) {
    std::vector<COLORREF> table;
    const Kernel::CPtr<CColorTableDestination> destination(new CColorTableDestination(&table));
    // These automatic entries leave room for exactly one more. Of the two colours fed next, the
    // first becomes entry 32768 and the second is dropped.
    for (int i = 0; i < 32767; ++i)
        destination->Write(u';');
    Feed(*destination, u"\\red1\\green2\\blue3;\\red4\\green5\\blue6;");
    // Fatal, since back() on an empty vector is undefined. The check after it shows that the
    // surplus colour, which would be 0x00060504, did not overwrite the last entry.
    ASSERT_EQ(table.size(), 32768u);
    EXPECT_EQ(table.back(), 0x00030201u);
}

// ---- font table ---------------------------------------------------------------------------------

class FontTableDestinationTest : public testing::Test {
protected:
    FontTableDestinationTest() : m_destination(new CFontTableDestination(&m_table)) {}

    // Must stay above m_destination: the constructor hands its address to the destination, and
    // members are destroyed in reverse order, so the table outlives its user.
    CRtfFontTable m_table;
    Kernel::CPtr<CFontTableDestination> m_destination;
};

TEST_F(FontTableDestinationTest, StoresAnEntryUnderItsNumber) {
    // The expected 0x22 combines the family from \fswiss, 0x20, with the pitch from \fprq2, 0x02.
    // The name loses its "Cyr" because the shorter family is installed and the set is 204.
    Feed(*m_destination, u"\\f2\\fswiss\\fcharset204\\fprq2 Liberation Sans Cyr;");
    ASSERT_EQ(m_table.GetCount(), 1);
    const CRtfFont* font = m_table.Find(2);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->m_face, CString(u"Liberation Sans"));
    EXPECT_EQ(font->m_charSet, 204);
    EXPECT_EQ(font->m_pitchAndFamily, 0x22);
    EXPECT_EQ(BytesOf(font->m_panose), c_zeroPanose);
}

TEST_F(FontTableDestinationTest, EachEntryStartsFromTheResetValues) {
    // Number 0, character set 1 (default), pitch and family 0.
    Feed(*m_destination, u"\\f1\\froman\\fcharset0\\fprq2 Liberation Serif;Second;");
    // The first entry asks for set 0, which differs from the reset value 1, so a value leaking
    // into the second entry would show. "Second" has no \f of its own and is therefore found under
    // 0.
    const CRtfFont* first = m_table.Find(1);
    const CRtfFont* second = m_table.Find(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->m_charSet, 0);
    EXPECT_EQ(first->m_pitchAndFamily, 0x12);
    EXPECT_EQ(second->m_face, CString(u"Second"));
    EXPECT_EQ(second->m_charSet, 1);
    EXPECT_EQ(second->m_pitchAndFamily, 0);
}

TEST_F(FontTableDestinationTest, AnEntryWhoseGroupEndsBeforeItsSemicolonIsLost) {
    Feed(*m_destination, u"\\f3\\fswiss\\fcharset204 Lost");
    // Called directly because Feed knows no groups. It discards the pending number, set, family
    // and the text "Lost", so that "Kept" is stored under 0 and not 3.
    m_destination->OnGroupEnd();
    EXPECT_EQ(m_table.GetCount(), 0);
    // Nothing of the lost entry carries over, its name included.
    Feed(*m_destination, u"Kept;");
    ASSERT_EQ(m_table.GetCount(), 1);
    const CRtfFont* font = m_table.Find(0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->m_face, CString(u"Kept"));
    EXPECT_EQ(font->m_charSet, 1);
    EXPECT_EQ(font->m_pitchAndFamily, 0);
}

TEST_F(FontTableDestinationTest, AnEmptyNameIsNotStoredButEndsTheEntry) {
    // The first semicolon follows no text. Number 4 and set 204 are thrown away with that entry,
    // so "Next" gets number 0 and set 1 instead of inheriting them.
    Feed(*m_destination, u"\\f4\\fcharset204;Next;");
    EXPECT_EQ(m_table.Find(4), nullptr);
    const CRtfFont* font = m_table.Find(0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->m_face, CString(u"Next"));
    EXPECT_EQ(font->m_charSet, 1);
}

TEST_F(FontTableDestinationTest, AFaceNameKeeps256Units) {
    const std::u16string name(300, u'n');
    // The concatenated string is a temporary that lives until the call returns, long enough for
    // the view Feed takes. The name is cut after 256 units, and the entry is still stored.
    Feed(*m_destination, name + u";");
    const CRtfFont* font = m_table.Find(0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->m_face, CString(std::u16string(256, u'n')));
}

TEST_F(FontTableDestinationTest, FontZeroUnderDefaultNumberZeroBecomesTheDefault) {
    // A new table's default number is 0, so storing font 0 also sets the default font, and font 1
    // leaves it alone. With no \fprq the pitch bits stay zero, hence 0x10.
    Feed(*m_destination, u"\\f0\\froman Liberation Serif;\\f1 Other;");
    EXPECT_EQ(m_table.GetDefaultFont().m_face, CString(u"Liberation Serif"));
    EXPECT_EQ(m_table.GetDefaultFont().m_pitchAndFamily, 0x10);
}

TEST_F(FontTableDestinationTest, APanoseGroupGivesTheEntryItsClassification) {
    // Built on the font destination, to which it delivers its bytes. The test drives this object
    // itself and checks separately that the font table knows the keyword.
    const Kernel::CPtr<CPanoseDestination> panose(new CPanoseDestination(m_destination));
    ASSERT_NE(m_destination->FindKeyword("panose"), nullptr);
    Feed(*m_destination, u"\\f5 ");
    Feed(*panose, u"020b0604020202020204");
    // Close is what passes the bytes on, so it must come before the semicolon that stores entry 5.
    // The following entry, "Plain", is back to zero bytes.
    panose->Close();
    Feed(*m_destination, u"Liberation Sans;Plain;");
    ASSERT_NE(m_table.Find(5), nullptr);
    ASSERT_NE(m_table.Find(0), nullptr);
    EXPECT_EQ(BytesOf(m_table.Find(5)->m_panose), c_arialPanose);
    EXPECT_EQ(BytesOf(m_table.Find(0)->m_panose), c_zeroPanose);
}

// ---- face-name repair ---------------------------------------------------------------------------

struct RepairCase {
    const char* name;
    int charSet; // -1: no \fcharset, so the default set
    const char16_t* face;
    const char16_t* expected;
};

void PrintTo(const RepairCase& c, std::ostream* os) { *os << c.name; }

class FaceNameRepairTest : public testing::TestWithParam<RepairCase> {};

TEST_P(FaceNameRepairTest, StoresTheFace) {
    CRtfFontTable table;
    const Kernel::CPtr<CFontTableDestination> destination(new CFontTableDestination(&table));
    const RepairCase& c = GetParam();
    std::u16string script = u"\\f1";
    // The digits are appended one by one because to_string gives narrow characters and the script
    // is UTF-16; the text is plain ASCII, so a cast is enough.
    if (c.charSet >= 0)
        for (char digit : "\\fcharset" + std::to_string(c.charSet))
            script += char16_t(digit);
    // Feed swallows this space as the control word's delimiter, so the face name does not start
    // with it.
    script += u" ";
    script += c.face;
    script += u";";
    Feed(*destination, script);
    ASSERT_NE(table.Find(1), nullptr);
    EXPECT_EQ(table.Find(1)->m_face, CString(c.expected));
}

// In these cases the last word goes only if the set is a particular script's (204 here), the whole
// name is not installed, the name without that word is, and the word is not a style such as Black,
// Bold or Italic. Sets 0, 1 and 2 leave the name untouched.
INSTANTIATE_TEST_SUITE_P(
    Faces, FaceNameRepairTest,
    testing::Values(RepairCase{"ScriptSuffixDropped", 204, u"Liberation Sans Cyr", u"Liberation Sans"},
                    RepairCase{"ParenthesisedScriptDropped", 204, u"Liberation Sans (Cyrillic)", u"Liberation Sans"},
                    RepairCase{"StyleWordStays", 204, u"Liberation Sans Black", u"Liberation Sans Black"},
                    RepairCase{"StyleWordInAnyCaseStays", 204, u"Liberation Sans BOLD", u"Liberation Sans BOLD"},
                    RepairCase{"ParenthesisedStyleWordStays", 238, u"Liberation Sans (Italic)", u"Liberation Sans (Italic)"},
                    // "DejaVu Sans" is installed too, but the whole name is.
                    RepairCase{"InstalledFaceStays", 204, u"DejaVu Sans Mono", u"DejaVu Sans Mono"},
                    RepairCase{"FamilyNotInstalledStays", 204, u"Nowhere Sans Cyr", u"Nowhere Sans Cyr"},
                    RepairCase{"WesternSetStays", 0, u"Liberation Sans Cyr", u"Liberation Sans Cyr"},
                    RepairCase{"DefaultSetStays", -1, u"Liberation Sans Cyr", u"Liberation Sans Cyr"},
                    RepairCase{"SymbolSetStays", 2, u"Liberation Sans Cyr", u"Liberation Sans Cyr"}),
    [](const testing::TestParamInfo<RepairCase>& info) { return std::string(info.param.name); });

// ---- PANOSE -------------------------------------------------------------------------------------

class PanoseDestinationTest : public testing::Test {
protected:
    PanoseDestinationTest()
        : m_fontTable(new CFontTableDestination(&m_table)), m_panose(new CPanoseDestination(m_fontTable)) {
        m_panose->SetImporter(&m_importer);
    }

    // The classification the next entry is stored with.
    std::array<BYTE, 10> Committed() {
        // The semicolon stores an entry under number 0 with whatever classification is pending, so
        // the PANOSE destination must have been closed before this is called.
        Feed(*m_fontTable, u"Face;");
        const CRtfFont* font = m_table.Find(0);
        // The fallback is 0xEE followed by nine zeros. It equals none of the expected arrays, so a
        // missing entry cannot pass for one with an all-zero classification.
        return font != nullptr ? BytesOf(font->m_panose) : std::array<BYTE, 10>{0xEE};
    }

    // Declaration order matters here: the font destination is built on m_table and the PANOSE
    // destination on m_fontTable, so each must come after what it uses.
    CImportFormatRtf m_importer;
    CRtfFontTable m_table;
    Kernel::CPtr<CFontTableDestination> m_fontTable;
    Kernel::CPtr<CPanoseDestination> m_panose;
};

struct PanoseCase {
    const char* name;
    std::u16string_view text;
    std::array<BYTE, 10> expected;
};

void PrintTo(const PanoseCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface rather than TestWithParam, because the fixture already derives from
// testing::Test and TestWithParam would bring in a second copy of that base.
class PanoseTextTest : public PanoseDestinationTest, public testing::WithParamInterface<PanoseCase> {};

TEST_P(PanoseTextTest, GivesTheBytes) {
    Feed(*m_panose, GetParam().text);
    m_panose->Close();
    EXPECT_EQ(Committed(), GetParam().expected);
}

// Only a text of exactly twenty digits counts. Nineteen are not padded, twenty-one are not cut,
// and forty do not yield their first twenty: each leaves the classification at zero.
INSTANTIATE_TEST_SUITE_P(
    Texts, PanoseTextTest,
    testing::Values(PanoseCase{"TwentyDigits", u"020b0604020202020204", c_arialPanose},
                    PanoseCase{"UpperCaseDigits", u"020B0604020202020204", c_arialPanose},
                    PanoseCase{"AllDigitValues", u"0123456789abcdefABCD",
                               {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xAB, 0xCD}},
                    PanoseCase{"NineteenDigits", u"020b060402020202020", c_zeroPanose},
                    PanoseCase{"TwentyOneDigits", u"020b06040202020202041", c_zeroPanose},
                    PanoseCase{"FortyDigits", u"020b0604020202020204020b0604020202020204", c_zeroPanose}),
    [](const testing::TestParamInfo<PanoseCase>& info) { return std::string(info.param.name); });

TEST_F(PanoseDestinationTest, EachGroupStartsAnEmptyText) {
    // Ten digits, too few to count. Had they carried over, the second group would hold thirty and
    // the result would be all zeros.
    Feed(*m_panose, u"0000000000");
    m_panose->Close();
    Feed(*m_panose, u"020b0604020202020204");
    m_panose->Close();
    EXPECT_EQ(Committed(), c_arialPanose);
}

TEST_F(PanoseDestinationTest, ANonHexDigitFailsTheImport) {
    // Twenty characters long, so the length is right and the "g" alone is at fault. Fed outside
    // the try because Write only collects the text; the digits are judged in Close.
    Feed(*m_panose, u"020b06040202020202g4");
    try {
        m_panose->Close();
        // Reached only if Close did not throw; without it the test would pass when no error came.
        ADD_FAILURE() << "no import error";
    } catch (const CVantriException& e) {
        EXPECT_EQ(e.GetErrorText(), CString(u"RTF Import: Bad Hex Digit in <Unknown>"));
    }
}

// ---- the table ----------------------------------------------------------------------------------

TEST(RtfFontTableTest, StartsWithTheRtfDefaultFont) {
    const CRtfFontTable table;
    EXPECT_EQ(table.GetDefaultNumber(), 0);
    EXPECT_EQ(table.GetDefaultFont().m_face, CString(u"Times New Roman"));
    EXPECT_EQ(table.GetDefaultFont().m_charSet, 0);
    EXPECT_EQ(table.GetDefaultFont().m_pitchAndFamily, 0x12);
    // The default font is held apart from the entries: it exists from the start, yet number 0 is
    // not found until it is set.
    EXPECT_EQ(table.Find(0), nullptr);
}

TEST(RtfFontTableTest, OnlyTheDefaultNumberReplacesTheDefaultFont) {
    CRtfFontTable table;
    table.SetDefaultNumber(3);
    table.Set(0, CRtfFont(u"Zero", 0, 0));
    EXPECT_EQ(table.GetDefaultFont().m_face, CString(u"Times New Roman"));
    table.Set(3, CRtfFont(u"Three", 0, 0));
    // Setting a number again replaces its entry and, for the default number, the default font too.
    // The count stays at 2, for numbers 0 and 3.
    table.Set(3, CRtfFont(u"Three again", 0, 0));
    EXPECT_EQ(table.GetDefaultFont().m_face, CString(u"Three again"));
    EXPECT_EQ(table.GetCount(), 2);
    ASSERT_NE(table.Find(3), nullptr);
    EXPECT_EQ(table.Find(3)->m_face, CString(u"Three again"));
}

TEST(RtfFontTableTest, AFullTableDropsNewNumbersButReplacesOldOnes) {
    CRtfFontTable table;
    // Starts at 1 so that the table fills up without number 0, which is the default number.
    // Dropping font 0 afterwards must therefore leave the default font unchanged as well.
    for (int number = 1; number <= 32768; ++number)
        table.Set(number, CRtfFont(u"F", 0, 0));
    table.Set(0, CRtfFont(u"Dropped", 0, 0));
    table.Set(7, CRtfFont(u"Replaced", 0, 0));
    EXPECT_EQ(table.GetCount(), 32768);
    EXPECT_EQ(table.Find(0), nullptr);
    EXPECT_EQ(table.GetDefaultFont().m_face, CString(u"Times New Roman"));
    ASSERT_NE(table.Find(7), nullptr);
    EXPECT_EQ(table.Find(7)->m_face, CString(u"Replaced"));
}

} // namespace
