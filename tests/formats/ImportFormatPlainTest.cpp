/*
 * Checks how plain text in several encodings becomes paragraphs. Bytes pass through a file that
 * may give short reads into CImportFormatPlain, which decodes them, turns line ends into paragraph
 * breaks or spaces and feeds a sink. The resulting text is compared as UTF-16. Further tests cover
 * failure, reuse of a format for a second file, cloning, and the scores and names by which a
 * format is chosen. The code page and the soft return setting, both given to the constructor,
 * decide nearly everything that is expected here.
 */
#include "base/Clipboard.h"
#include "base/CodePages.h"
#include "base/MemFiles.h"
#include "formats/ImportFormatPlain.h"
#include "model/GlyphSink.h"
#include "model/ModelFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace ModelTest;
using namespace Vantri;

constexpr int c_utf16 = CImportFormatPlain::c_utf16;

// A memory file that hands out at most `chunk` bytes a read, as a pipe may.
class ChunkedFile : public CMemFile {
public:
    ChunkedFile(const std::string& bytes, UINT chunk)
        : m_bytes(bytes.begin(), bytes.end()), m_chunk(chunk) {
        // Attaches to the member copy of the bytes and not to the argument, so the caller's string
        // may go. m_bytes must not be resized after this.
        Attach(m_bytes.data(), UINT(m_bytes.size()));
    }
    // A request for 256 bytes with a chunk of 7 gets 7, so a short read doesn't mean that the file
    // has ended.
    UINT Read(void* buffer, UINT count) override { return CMemFile::Read(buffer, std::min(count, m_chunk)); }

private:
    std::vector<BYTE> m_bytes;
    UINT m_chunk;
};

std::string FromHex(const std::string& hex) {
    std::string bytes;
    // Takes two digits for each byte, so "6162" gives "ab". An odd last digit is left out, and an
    // empty string gives no bytes.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// The piece is a std::string because it may contain NUL bytes, as the UTF-16 case below does.
std::string Repeated(const std::string& piece, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += piece;
    return repeated;
}

class ImportFormatPlainTest : public ModelFixture {
protected:
    // The paragraphs that importing the bytes gives, joined by line feeds.
    std::u16string Import(int codePage, bool skipSoftLineBreaks, const std::string& bytes, UINT chunk = 256) {
        // Makes a new format and file each time but doesn't empty the text first, so callers with
        // several inputs call Clear in between.
        CImportFormatPlain format(codePage, skipSoftLineBreaks);
        ChunkedFile file(bytes, chunk);
        EXPECT_TRUE(format.SetFile(&file));
        const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
        format.ImportAt(sink.get());
        return TextOf(*m_vantri);
    }
    void Clear() { TestSupport::CMarkedText(m_vantri.get(), u""); }
};

struct LineCase {
    const char* name;
    int codePage;
    bool skip;
    std::string bytes;
    std::u16string expected;
};

TEST_F(ImportFormatPlainTest, LineEndsSoftReturnsAndStops) {
    using namespace std::string_literals;
    // With skipping on, a line end becomes a space, or nothing after a space or tab, and a second
    // one right after it becomes a paragraph break. So "a\n\n\nb" gives a space, a break and again
    // a space. Two cases fill the first read of 256 bytes exactly: 255 letters and a CR, whose LF
    // comes with the next read and must not count twice, and 128 UTF-16 units, after which a byte
    // order mark is ordinary text.
    const LineCase cases[] = {
        {"CR LF", 0, false, "a\r\nb", u"a\nb"},
        {"LF", 0, false, "a\nb", u"a\nb"},
        {"a lone CR", 0, false, "a\rb", u"a\nb"},
        {"CR before CR LF", 0, false, "a\r\r\nb", u"a\n\nb"},
        {"a CR at the end", 0, false, "a\r", u"a\n"},
        {"CR LF across the buffer end", 0, false, std::string(255, 'a') + "\r\nb", std::u16string(255, u'a') + u"\nb"},
        {"soft: lines a, b, an empty line and c", 0, true, "a\nb\n\nc", u"a b \nc"},
        {"soft: the same with CR LF", 0, true, "a\r\nb\r\n\r\nc", u"a b \nc"},
        {"soft: a line ending in a space", 0, true, "a \nb", u"a b"},
        {"soft: a line ending in a tab", 0, true, "a\t\nb", u"a\tb"},
        {"soft: a leading LF", 0, true, "\na", u"\na"},
        {"soft: three line ends", 0, true, "a\n\n\nb", u"a \n b"},
        {"soft: lone CRs", 0, true, "a\rb\r\rc", u"a b \nc"},
        {"a NUL stops", 0, false, "ab\0cd"s, u"ab"},
        {"a NUL after a CR", 0, false, "a\r\0b"s, u"a\n"},
        {"UTF-16 with a mark", c_utf16, false, "\xFF\xFE" "a\0\r\0\n\0b\0"s, u"a\nb"},
        {"UTF-16 FE FF is read swapped", c_utf16, false, "\xFE\xFF\0a\0\n\0b"s, u"a\nb"},
        {"UTF-16 FF FE at the second buffer is text", c_utf16, false, Repeated("a\0"s, 128) + "\xFE\xFF" "b\0"s,
         std::u16string(128, u'a') + u"\uFFFEb"},
        {"UTF-16 NUL stops", c_utf16, false, "a\0\0\0b\0"s, u"a"},
        {"UTF-8 mark", 65001, false, "\xEF\xBB\xBFhi", u"hi"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Import(c.codePage, c.skip, c.bytes), c.expected);
        Clear();
    }
}

// Inputs encoded by Python's codecs (tests/data/plaintext/make_cases.py), each read whole, in
// reads of 255 bytes (a UTF-16 unit across two reads) and in reads of 7 bytes.
TEST_F(ImportFormatPlainTest, EncodingsMadeByAnotherCodec) {
    // Fixes the ANSI code page that code page 0 stands for, so the expected texts don't depend on
    // the machine.
    const ScopedAnsiCodePage ansi(1252);
    std::ifstream in(std::string(VANTRI_TEST_DATA) + "/plaintext/cases.tsv");
    ASSERT_TRUE(in);
    std::string line;
    int count = 0;
    // A line has five fields separated by tabs: the name, the code page, "1" for skipping soft
    // returns, the input in hex and the expected text as UTF-8 in hex. Hex keeps tabs and line
    // ends in the data from breaking up the table.
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, codePage, skip, input, expected;
        std::getline(fields, name, '\t');
        std::getline(fields, codePage, '\t');
        std::getline(fields, skip, '\t');
        std::getline(fields, input, '\t');
        std::getline(fields, expected, '\t');
        for (UINT chunk : {256u, 255u, 7u}) {
            SCOPED_TRACE(name + ", reads of " + std::to_string(chunk));
            EXPECT_EQ(Import(std::stoi(codePage), skip == "1", FromHex(input), chunk),
                      CString::FromUtf8(FromHex(expected)).str());
            Clear();
        }
        ++count;
    }
    // Without this, a file with no lines would pass with nothing compared.
    EXPECT_GT(count, 0);
}

TEST_F(ImportFormatPlainTest, ACodePageThatCannotConvertFailsWithoutText) {
    CImportFormatPlain format(1361, false);
    CMemFile file;
    file.Write("abc", 3);
    // Writing leaves the position at 3, the end of the file. Without going back the import would
    // find nothing to read and nothing to fail on.
    file.SeekToBegin();
    format.SetFile(&file);
    const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
    EXPECT_THROW(format.ImportAt(sink.get()), CFileException);
    EXPECT_EQ(TextOf(*m_vantri), u"");
}

TEST_F(ImportFormatPlainTest, EveryFileStartsAfresh) {
    // The first file is big-endian and ends inside a line; the second is little-endian and
    // starts with a line end, which at the start of a text is a paragraph break.
    CImportFormatPlain format(c_utf16, true);
    // The cast serves the parameter type of CMemFile; the literals are only read from. The length
    // is given because the bytes contain NULs.
    CMemFile first(reinterpret_cast<BYTE*>(const_cast<char*>("\xFE\xFF\0a")), 4);
    CMemFile second(reinterpret_cast<BYTE*>(const_cast<char*>("\n\0b\0")), 4);
    const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
    format.SetFile(&first);
    format.ImportAt(sink.get());
    format.SetFile(&second);
    format.ImportAt(sink.get());
    // State carried over from the first file would show. In the old byte order 0A 00 would be read
    // as U+0A00, and if the format still thought itself inside a line, the line end would become a
    // space and give "a b".
    EXPECT_EQ(TextOf(*m_vantri), u"a\nb");
}

TEST_F(ImportFormatPlainTest, ACloneKeepsTheSettingsButNotTheFile) {
    CImportFormatPlain format(65001, true);
    format.SetRetainFormatting(false);
    CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>("text")), 4);
    // Bound before cloning, so that the clone would import "text" if it took the file along.
    format.SetFile(&file);
    const Kernel::CPtr<CImportFormat> clone = format.Clone();
    const auto* plain = DynamicDownCast<CImportFormatPlain>(clone.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetCodePage(), 65001);
    EXPECT_TRUE(plain->IsSkipSoftLineBreaks());
    EXPECT_FALSE(plain->IsRetainFormatting());
    const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
    // Without a file the import adds nothing and doesn't throw.
    clone->ImportAt(sink.get());
    EXPECT_EQ(TextOf(*m_vantri), u"");
}

struct ConfidenceCase {
    std::string head;
    // The score expected from the format of each encoding for the same head.
    int utf16, utf8, utf7, ansi;
};

TEST(ImportFormatPlainConfidenceTest, HeadsByEncoding) {
    using namespace std::string_literals;
    // ANSI text scores 2 below six bytes and 3 from six on, and UTF-7 needs six bytes as well.
    // Control characters such as 0x01 and 0x7F, or a byte above 0x7F, bring both to 0. UTF-8
    // scores on its complete three-byte mark alone. UTF-16 gets 6 without a mark and more with FF
    // FE, but 0 for an odd length and for FE FF, although the import reads that order.
    const ConfidenceCase cases[] = {
        {"PK\x03\x04" "abcdef", 0, 0, 0, 0},
        {"PK\x03\x04", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
        {"a", 0, 0, 0, 2},
        {"abcde", 0, 0, 0, 2},
        {"abcdef", 0, 0, 1, 3},
        {"a\tb\r\nc\0"s, 0, 0, 1, 3},
        {"caf\xE9 au lait", 0, 0, 0, 0},
        {"ab\x01" "cdef", 0, 0, 0, 0},
        {"abc\x7F" "def", 0, 0, 0, 0},
        {"\xEF\xBB\xBF", 0, 8, 0, 0},
        {"\xEF\xBB\xBF" "abcdef", 0, 8, 0, 0},
        {"\xEF\xBB", 0, 0, 0, 0},
        {"a\0b\0"s, 6, 0, 0, 2},
        {"\xFF\xFE" "a\0b\0"s, 8, 0, 0, 0},
        {"\xFF\xFE" "a\0"s, 9, 0, 0, 0},
        {"\xFE\xFF\0a"s, 0, 0, 0, 0},
        {"a\0b"s, 0, 0, 0, 2},
    };
    const CImportFormatPlain utf16(c_utf16, false), utf8(65001, false), utf7(65000, false), ansi(0, false),
        other(1251, false);
    for (const ConfidenceCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.head));
        const int length = int(c.head.size());
        EXPECT_EQ(utf16.ImportConfidence(c.head.data(), length), c.utf16);
        EXPECT_EQ(utf8.ImportConfidence(c.head.data(), length), c.utf8);
        EXPECT_EQ(utf7.ImportConfidence(c.head.data(), length), c.utf7);
        EXPECT_EQ(ansi.ImportConfidence(c.head.data(), length), c.ansi);
        // A format for a particular code page never puts itself forward, since its score is 0 for
        // every head.
        EXPECT_EQ(other.ImportConfidence(c.head.data(), length), 0);
    }
    EXPECT_EQ(ansi.ImportConfidenceFile(u"notes.txt", "abcdef", 6), 3 + 5);
    // The extension is compared with its case, so "TXT" earns none of the 5 points that "txt"
    // does.
    EXPECT_EQ(ansi.ImportConfidenceFile(u"notes.TXT", "abcdef", 6), 3);
}

struct NamesCase {
    int codePage;
    bool skip;
    const char16_t* extensions;
    const char16_t* description;
    CLIPFORMAT clipboardFormat;
};

TEST(ImportFormatPlainNamesTest, ExtensionsDescriptionsAndClipboardIds) {
    // The clipboard id depends on the code page: UTF-16 and code page 0 have one, while 1251 has
    // none although it shares "*.txt" with code page 0. Skipping soft returns changes the
    // description and nothing else.
    const NamesCase cases[] = {
        {c_utf16, false, u"*.utx", u"Unformatted Unicode Text", CF_UNICODETEXT},
        {c_utf16, true, u"*.utx", u"Unformatted Unicode Text, Removing Soft Returns", CF_UNICODETEXT},
        {65001, false, u"*.utf8", u"Unformatted Text", 0},
        {65001, true, u"*.utf8", u"Unformatted Text, Removing Soft Returns", 0},
        {65000, false, u"*.utf7", u"Unformatted Text", 0},
        {65000, true, u"*.utf7", u"Unformatted Text, Removing Soft Returns", 0},
        {0, false, u"*.txt", u"Unformatted Text", CF_TEXT},
        {0, true, u"*.txt", u"Unformatted Text, Removing Soft Returns", CF_TEXT},
        {1251, false, u"*.txt", u"Unformatted Text", 0},
    };
    for (const NamesCase& c : cases) {
        const CImportFormatPlain format(c.codePage, c.skip);
        SCOPED_TRACE(testing::Message() << c.codePage << (c.skip ? " skipping" : " keeping"));
        // The CString on the left makes this a comparison of contents; the expected value is a
        // bare pointer.
        EXPECT_EQ(CString(format.GetFileExtensions()), c.extensions);
        EXPECT_EQ(CString(format.GetDescription()), c.description);
        EXPECT_EQ(format.GetClipboardFormat(), c.clipboardFormat);
        EXPECT_TRUE(format.IsFile());
        // Whether a format is for the clipboard follows from its having an id, while each of them
        // is a file format.
        EXPECT_EQ(format.IsOle(), c.clipboardFormat != 0);
    }
}

} // namespace
