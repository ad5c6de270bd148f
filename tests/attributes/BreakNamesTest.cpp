/*
 * Checks how breaks and note restarts are turned into text and back, how one is converted into the
 * other, and how a restart is archived. The tests run over tables of values and texts, with
 * writing and reading tested apart because they are not mirror images: writing accepts numbers
 * outside the range that reading refuses. Each reading test first puts a marker into the result,
 * which shows that a refused text leaves it alone.
 */
#include "attributes/BreakNames.h"

#include "base/Types.h"
#include "support/ArchiveBytes.h"

#include <gtest/gtest.h>

using namespace Vantri;

namespace {

struct NameCase {
    int value;
    const WCHAR* name;
};

struct TextCase {
    const WCHAR* text;
    bool found;
    int value;  // when found
};

// Put into the result before each read. No table expects 55, so finding it afterwards means that
// nothing was written.
constexpr int c_untouched = 55;

TEST(BreakNamesTest, BreaksAreWrittenByNameOrInDecimal) {
    // Value 100 is written with its number less 3, hence 97; its neighbours 99 and 101 are plain
    // decimals. Values outside the readable range, such as 201 and -1, are still written.
    for (const NameCase& c : {NameCase{0, u"Line"}, NameCase{1, u"Column"}, NameCase{2, u"Page"},
                              NameCase{100, u"_VantriBreak97"}, NameCase{3, u"3"}, NameCase{99, u"99"},
                              NameCase{101, u"101"}, NameCase{201, u"201"}, NameCase{-1, u"-1"}}) {
        EXPECT_EQ(GetBreakName(Break::Type(c.value)), CString(c.name)) << c.value;
    }
}

TEST(BreakNamesTest, BreakTextsReadBackWithinTheirRanges) {
    // A number after "_VantriBreak" is raised by 3: 0 gives 3 and 197 gives 200, the upper limit,
    // while 198 would give 201 and is refused. Plain numbers must lie from 0 to 200, and what
    // follows the digits is ignored, so "7x" is 7. Names are case-sensitive.
    const TextCase cases[] = {
        {u"Line", true, 0},
        {u"Column", true, 1},
        {u"Page", true, 2},
        {u"_VantriBreak97", true, 100},
        {u"_VantriBreak0", true, 3},
        {u"_VantriBreak197", true, 200},
        {u"_VantriBreak198", false, 0},
        {u"_VantriBreak-1", false, 0},
        {u"7x", true, 7},
        {u"0", true, 0},
        {u"200", true, 200},
        {u"201", false, 0},
        {u"-1", false, 0},
        {u"line", false, 0},
        {u"Frame", false, 0},
        {u"", false, 0},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(CString(c.text).ToUtf8());
        Break::Type type = Break::Type(c_untouched);
        EXPECT_EQ(GetBreakFromName(c.text, type), c.found);
        EXPECT_EQ(int(type), c.found ? c.value : c_untouched);
    }
}

TEST(BreakNamesTest, EveryBreakNameReadsBackAsItsValue) {
    // Covers both ends of the readable range and so both spellings, the names and the decimals.
    // The first text that is refused ends the test.
    for (int value = 0; value <= 200; ++value) {
        Break::Type type = Break::Type(c_untouched);
        ASSERT_TRUE(GetBreakFromName(GetBreakName(Break::Type(value)), type)) << value;
        EXPECT_EQ(int(type), value);
    }
}

TEST(NoteRestartNamesTest, RestartsAreWrittenByNameOrInDecimal) {
    // Line, Column and Page are the values 100 to 102 here, not 0 to 2, so 2 has no name and is
    // written as a number.
    for (const NameCase& c : {NameCase{0, u"Never"}, NameCase{1, u"Vantri"}, NameCase{100, u"Line"},
                              NameCase{101, u"Column"}, NameCase{102, u"Page"}, NameCase{2, u"2"},
                              NameCase{200, u"200"}, NameCase{-5, u"-5"}}) {
        EXPECT_EQ(GetNoteRestartName(NoteRestart::Type(c.value)), CString(c.name)) << c.value;
    }
}

TEST(NoteRestartNamesTest, RestartTextsReadBackWithinTheirRange) {
    // Numbers are accepted from 0 to 300, a wider range than for breaks. The "_VantriBreak" form
    // belongs to breaks and is refused here.
    const TextCase cases[] = {
        {u"Never", true, 0},  {u"Vantri", true, 1}, {u"Line", true, 100},  {u"Column", true, 101},
        {u"Page", true, 102}, {u"2", true, 2},      {u"300", true, 300},   {u"301", false, 0},
        {u"-1", false, 0},    {u"page", false, 0},  {u"_VantriBreak97", false, 0}, {u"", false, 0},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(CString(c.text).ToUtf8());
        NoteRestart::Type restart = NoteRestart::Type(c_untouched);
        EXPECT_EQ(GetNoteRestartFromName(c.text, restart), c.found);
        EXPECT_EQ(int(restart), c.found ? c.value : c_untouched);
    }
}

TEST(NoteRestartNamesTest, ARestartIsTheBreakOfItsKindPlusAHundred) {
    EXPECT_EQ(ToRestart(Break::Line), NoteRestart::Line);
    EXPECT_EQ(ToRestart(Break::Column), NoteRestart::Column);
    EXPECT_EQ(ToRestart(Break::Page), NoteRestart::Page);
    EXPECT_EQ(ToBreak(NoteRestart::Page), Break::Page);
    // No check of range.
    EXPECT_EQ(int(ToRestart(Break::Frame)), 200);
    // Vantri is 1, and 1 - 100 = -99, which is no break; callers have to check the kind before
    // converting.
    EXPECT_EQ(int(ToBreak(NoteRestart::Vantri)), -99);
}

TEST(NoteRestartNamesTest, RestartsAreArchivedAsSixteenBits) {
    // 0x10066 does not fit into sixteen bits: the upper part is lost and 0x0066, which is 102 or
    // Page, is stored low byte first.
    NoteRestart::Type restart = NoteRestart::Type(0x10066);
    EXPECT_EQ(TestSupport::Store([&](Platform::CArchive& ar) { Serialize(ar, restart); }),
              (TestSupport::Bytes{0x66, 0x00}));
    // The sixteen bits are read as unsigned, giving 65535 and not -1, and without the range check
    // that reading text has.
    TestSupport::Load({0xFF, 0xFF}, [&](Platform::CArchive& ar) { Serialize(ar, restart); });
    EXPECT_EQ(int(restart), 0xFFFF);
}

} // namespace
