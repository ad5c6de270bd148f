// The encoding half of plain-text export: code pages, byte-order marks, line ends, the clipboard's
// terminator and the 256-unit buffer. The expected bytes are written by hand.
#include "base/Checks.h"
#include "base/CodePages.h"
#include "base/DataObjects.h"
#include "base/MemFiles.h"
#include "formats/PlainTextOutput.h"
#include "formats/Reports.h"
#include "support/RecordingAssertHandler.h"
#include "win/Exception.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Vantri;
using Platform::RecordingAssertHandler;

constexpr int c_utf16 = CPlainTextOutput::c_utf16;

// A file on disk as far as the exporter can tell: not a memory file.
class RecordingFile : public CFile {
public:
    void Write(const void* buffer, UINT count) override {
        bytes.append(static_cast<const char*>(buffer), count);
        ++writes;
    }
    void Flush() override { ++flushes; }

    std::string bytes;
    int writes = 0;
    int flushes = 0;
};

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (const int value : values)
        bytes += char(value);
    return bytes;
}

// "a", a line end, "b", as the exporter writes a paragraph end between two letters.
template <class File>
std::string WriteAB(File& file, int codePage, bool wantCr, bool forClipboard) {
    CPlainTextOutput output(codePage, wantCr);
    output.SetFile(&file, forClipboard);
    output.Begin();
    output.Put(u'a');
    output.WriteEol();
    output.Put(u'b');
    output.End();
    return std::string(file.GetData().begin(), file.GetData().end());
}

std::string WriteAB(int codePage, bool wantCr) {
    RecordingFile file;
    CPlainTextOutput output(codePage, wantCr);
    output.SetFile(&file, false);
    output.Begin();
    output.Put(u'a');
    output.WriteEol();
    output.Put(u'b');
    output.End();
    EXPECT_EQ(file.flushes, 1);
    return file.bytes;
}

TEST(PlainTextOutputTest, EachEncodingWritesItsMarkAndLineEnds) {
    struct Case {
        const char* name;
        int codePage;
        bool wantCr;
        std::string expected;
    };
    const Case cases[] = {
        {"UTF-16 file", c_utf16, true, Bytes({0xFF, 0xFE, 0x61, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x62, 0x00})},
        {"UTF-16, LF only", c_utf16, false, Bytes({0xFF, 0xFE, 0x61, 0x00, 0x0A, 0x00, 0x62, 0x00})},
        {"UTF-8", int(CP_UTF8), true, Bytes({0xEF, 0xBB, 0xBF, 'a', 0x0D, 0x0A, 'b'})},
        {"ANSI", int(CP_ACP), true, Bytes({'a', 0x0D, 0x0A, 'b'})},
        {"ANSI, LF only", int(CP_ACP), false, Bytes({'a', 0x0A, 'b'})},
        // U+FEFF in modified base 64 is "/v8", and the shift ends before "a" with "-".
        {"UTF-7", int(CP_UTF7), true, "+/v8-a\r\nb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WriteAB(c.codePage, c.wantCr), c.expected);
    }
}

TEST(PlainTextOutputTest, TheClipboardHasNoMarkAndEndsInNul) {
    CSharedFile unicode(GMEM_MOVEABLE, 4096);
    EXPECT_EQ(WriteAB(unicode, c_utf16, true, true),
              Bytes({0x61, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x62, 0x00, 0x00, 0x00}));
    CSharedFile ansi(GMEM_MOVEABLE, 4096);
    EXPECT_EQ(WriteAB(ansi, int(CP_ACP), true, true), Bytes({'a', 0x0D, 0x0A, 'b', 0x00}));
}

TEST(PlainTextOutputTest, AnsiFollowsTheAnsiSettingAndMarksWhatItCannotMap) {
    const ScopedAnsiCodePage greek(1253);
    RecordingFile file;
    CPlainTextOutput output(int(CP_ACP), true);
    output.SetFile(&file, false);
    output.Begin();
    for (const WCHAR c : std::u16string(u"\u03B1\u4E00"))
        output.Put(c);
    output.End();
    EXPECT_EQ(file.bytes, Bytes({0xE1, '?'}));
}

// A buffer holds 256 units: the mark and 255 letters fill it, and the next unit writes them.
TEST(PlainTextOutputTest, AFullBufferIsWrittenBeforeTheNextUnit) {
    RecordingFile file;
    CPlainTextOutput output(c_utf16, true);
    output.SetFile(&file, false);
    output.Begin();
    for (int i = 1; i < CPlainTextOutput::c_bufferSize; ++i)
        output.Put(u'x');
    EXPECT_EQ(file.writes, 0);
    output.Put(u'y');
    EXPECT_EQ(file.writes, 1);
    EXPECT_EQ(file.bytes.size(), 512u);
    output.End();
    EXPECT_EQ(file.bytes.size(), 514u);
    EXPECT_EQ(file.bytes.substr(508), Bytes({'x', 0, 'x', 0, 'y', 0}));
}

// The pair's high half ends one buffer, its low half begins the next; each converts whole.
TEST(PlainTextOutputTest, ASurrogatePairAcrossTheBufferConvertsWhole) {
    const std::u16string smiley = u"\U0001F600";
    struct Case {
        int codePage;
        std::string encoded;
    };
    const Case cases[] = {
        {int(CP_UTF8), Bytes({0xF0, 0x9F, 0x98, 0x80})},
        {c_utf16, Bytes({0x3D, 0xD8, 0x00, 0xDE})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        RecordingFile file;
        CPlainTextOutput output(c.codePage, true);
        output.SetFile(&file, false);
        output.Begin();
        // The mark takes the buffer's first unit.
        for (int i = 2; i < CPlainTextOutput::c_bufferSize; ++i)
            output.Put(u'a');
        output.Put(smiley[0]);
        output.Put(smiley[1]);
        output.End();
        const std::string& bytes = file.bytes;
        ASSERT_GE(bytes.size(), c.encoded.size());
        EXPECT_EQ(bytes.substr(bytes.size() - c.encoded.size()), c.encoded);
        EXPECT_EQ(bytes.find(Bytes({0xEF, 0xBF, 0xBD})), std::string::npos);
    }
}

// A high surrogate that ends the text has no partner left to wait for.
TEST(PlainTextOutputTest, ALoneSurrogateAtTheEndIsAReplacementCharacter) {
    RecordingFile file;
    CPlainTextOutput output(int(CP_UTF8), false);
    output.SetFile(&file, false);
    output.Begin();
    output.Put(u'a');
    output.Put(u'\xD83D');
    output.End();
    EXPECT_EQ(file.bytes, Bytes({0xEF, 0xBB, 0xBF, 'a', 0xEF, 0xBF, 0xBD}));
}

// The converter is fresh for every text: a UTF-7 run closed at the end of one text does not
// leak into the next.
TEST(PlainTextOutputTest, EveryTextStartsWithAFreshConverter) {
    RecordingFile file;
    CPlainTextOutput output(int(CP_UTF7), false);
    output.SetFile(&file, false);
    for (int text = 0; text < 2; ++text) {
        output.Begin();
        output.Put(u'\u00E9');
        output.End();
    }
    EXPECT_EQ(file.bytes, "+/v8A6Q-+/v8A6Q-");
}

TEST(PlainTextOutputTest, ACodePageWithoutAConverterFailsBeforeWriting) {
    RecordingFile file;
    CPlainTextOutput output(1361, true);
    output.SetFile(&file, false);
    RecordingAssertHandler reports;
    EXPECT_THROW(output.Begin(), CFileException);
    EXPECT_TRUE(file.bytes.empty());
}

TEST(PlainTextOutputTest, OnlyTheFourEncodingsKnowWhetherTheyWantAMark) {
    RecordingAssertHandler reports;
    CSharedFile memory(GMEM_MOVEABLE, 4096);
    RecordingFile disk;
    struct Case {
        int codePage;
        CFile* file;
        bool wanted;
    };
    const Case cases[] = {
        {int(CP_ACP), &disk, false},  {c_utf16, &disk, true},         {c_utf16, &memory, false},
        {int(CP_UTF8), &memory, true}, {int(CP_UTF7), &disk, true},
    };
    for (const Case& c : cases) {
        CPlainTextOutput output(c.codePage, true);
        output.SetFile(c.file, false);
        EXPECT_EQ(output.WantByteOrderMark(), c.wanted) << c.codePage;
    }
    EXPECT_EQ(reports.GetCount(), 0u);
    CPlainTextOutput other(1252, true);
    EXPECT_TRUE(other.WantByteOrderMark());
    EXPECT_EQ(reports.GetCount(), 1u);
    EXPECT_TRUE(reports.HasReport(c_exportPlainUnknownByteOrder));
}

} // namespace
