#include "base/CodePages.h"
#include "base/MemFiles.h"
#include "formats/Importer.h"
#include "formats/rtf/ImportFormatRtfAsAscii.h"
#include "model/GlyphSink.h"
#include "model/ModelFixture.h"
#include "model/Module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace ModelTest;
using namespace Vantri;
using namespace std::string_literals;

// A memory file that hands out at most `chunk` bytes a read, as a pipe may.
class ChunkedFile : public CMemFile {
public:
    ChunkedFile(const std::string& bytes, UINT chunk) : m_bytes(bytes.begin(), bytes.end()), m_chunk(chunk) {
        Attach(m_bytes.data(), UINT(m_bytes.size()));
    }
    UINT Read(void* buffer, UINT count) override { return CMemFile::Read(buffer, std::min(count, m_chunk)); }

private:
    std::vector<BYTE> m_bytes;
    UINT m_chunk;
};

// A file whose reads fail once the first has been handed out.
class FailingFile : public ChunkedFile {
public:
    using ChunkedFile::ChunkedFile;
    UINT Read(void* buffer, UINT count) override {
        if (m_reads++ > 0)
            AfxThrowFileException(CFileException::hardIO, -1, CString());
        return ChunkedFile::Read(buffer, count);
    }

private:
    int m_reads = 0;
};

class ImportFormatRtfAsAsciiTest : public ModelFixture {
protected:
    // The paragraphs the format reads out of the file, joined by line feeds.
    std::u16string Import(CImportFormatRtfAsAscii& format, CFile& file) {
        EXPECT_TRUE(format.SetFile(&file));
        const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
        format.ImportAt(sink.get());
        return TextOf(*m_vantri);
    }
    std::u16string Import(const std::string& bytes, UINT chunk = 256) {
        CImportFormatRtfAsAscii format;
        ChunkedFile file(bytes, chunk);
        return Import(format, file);
    }
    void Clear() { TestSupport::CMarkedText(m_vantri.get(), u""); }
};

struct SourceCase {
    const char* name;
    std::string bytes;
    std::u16string expected;
};

TEST_F(ImportFormatRtfAsAsciiTest, InsertsTheSourceUpToTheEndOfTheOutermostGroup) {
    const std::string longGroup = "{\\rtf1 " + std::string(300, 'a') + "}";
    const SourceCase cases[] = {
        {"escaped braces count for nothing", "{\\rtf1 \\{a\\}}tail", u"{\\rtf1 \\{a\\}}"},
        {"nested groups", "{a{b}c}d", u"{a{b}c}"},
        {"CR LF line ends", "{a\r\nb\r\n}", u"{a\nb\n}"},
        {"LF line ends", "{a\nb\n}", u"{a\nb\n}"},
        {"a lone CR is dropped, not a line end", "{a\rb}", u"{ab}"},
        {"NUL", "{a\0b}"s, u"{a<NUL>b}"},
        {"a group never closed runs to the end", "{\\rtf1 {\\b bold} more", u"{\\rtf1 {\\b bold} more"},
        // The second backslash is escaped by the first, so the brace opens a group: two closes.
        {"an escaped backslash leaves the brace counted", "{a\\\\{b}c}d", u"{a\\\\{b}c}"},
        // The apostrophe is escaped; 7 and d are letters, not the brace they encode.
        {"a hex escape is not a brace", "{\\'7d x}y", u"{\\'7d x}"},
        // The CR is not inserted, so the brace after it is still the escaped byte.
        {"an escape reaches over a CR", "{\\\r}x}y", u"{\\}x}"},
        {"text before the first group", "ab{c}d", u"ab{c}"},
        {"a close before any group ends at once", "}{a}", u"}"},
        {"an empty file", "", u""},
        {"a group longer than the buffer", longGroup + "z", CString::FromUtf8(longGroup).str()},
    };
    // In reads of the buffer's size and in reads shorter than it: only a read of nothing ends
    // the file.
    for (UINT chunk : {256u, 3u}) {
        for (const SourceCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", reads of " << chunk);
            EXPECT_EQ(Import(c.bytes, chunk), c.expected);
            Clear();
        }
    }
}

TEST_F(ImportFormatRtfAsAsciiTest, BytesAfterTheFinalBraceAreNotRead) {
    // The final brace is the last byte of the first buffer: a reader that looked past it would
    // ask the file for the next buffer.
    const std::string source = "{" + std::string(254, 'a') + "}";
    ASSERT_EQ(source.size(), std::size_t(CBufferedFile::c_bufferSize));
    CImportFormatRtfAsAscii format;
    ChunkedFile file(source + "tail", 1024);
    EXPECT_EQ(Import(format, file), CString::FromUtf8(source).str());
    EXPECT_EQ(file.GetPosition(), ULONGLONG(source.size()));
}

TEST_F(ImportFormatRtfAsAsciiTest, ANewFileStartsWithNothingOfTheLast) {
    CImportFormatRtfAsAscii format;
    ChunkedFile first("{a}left over", 256);
    ChunkedFile second("{b}", 256);
    Import(format, first);
    EXPECT_EQ(Import(format, second), u"{a}{b}");
}

TEST_F(ImportFormatRtfAsAsciiTest, AFailedReadKeepsTheTextBeforeIt) {
    CImportFormatRtfAsAscii format;
    FailingFile file("{abc\ndef}", 6);
    format.SetFile(&file);
    const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
    EXPECT_THROW(format.ImportAt(sink.get()), CFileException);
    EXPECT_EQ(TextOf(*m_vantri), u"{abc\nd");
}

struct CodePageCase {
    const char* name;
    UINT ansi;
    std::string bytes;
    std::u16string expected;
};

TEST_F(ImportFormatRtfAsAsciiTest, BytesAreCharactersOfTheAnsiCodePageOneByOne) {
    const CodePageCase cases[] = {
        {"1252", 1252, "{caf\xE9}", u"{caf\u00E9}"},
        {"1251", 1251, "{\xE9}", u"{\u0439}"},
        // 0x81 0x7D would be one character in 932; alone the lead byte converts to nothing, and
        // the brace after it still closes the group.
        {"932, a lead byte alone", 932, "{\x81}x", u"{\uFFFD}"},
    };
    for (const CodePageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedAnsiCodePage ansi(c.ansi);
        EXPECT_EQ(Import(c.bytes), c.expected);
        Clear();
    }
}

TEST_F(ImportFormatRtfAsAsciiTest, EveryGlyphCarriesTheSinksCurrentSet) {
    CImportFormatRtfAsAscii format;
    ChunkedFile file("{a\0\n}"s, 256);
    format.SetFile(&file);
    {
        const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
        sink->ApplyToGlyphAtts(Delta(GlyphBool::IsBold, true).get());
        format.ImportAt(sink.get());
    }
    ASSERT_EQ(TextOf(*m_vantri), u"{a<NUL>\n}");
    // "{a<NUL>" and the paragraph end of the line feed, then the brace before the text's own end.
    for (const CLogGlyphState& glyph : *Paragraph(0))
        EXPECT_TRUE(glyph.GetAtts()->Get(GlyphBool::IsBold));
    EXPECT_TRUE(Paragraph(1)->begin()->GetAtts()->Get(GlyphBool::IsBold));
}

TEST_F(ImportFormatRtfAsAsciiTest, ACloneKeepsTheSettingsButNotTheFile) {
    CImportFormatRtfAsAscii format;
    EXPECT_TRUE(format.IsRetainFormatting());
    EXPECT_FALSE(format.IsSkipSoftLineBreaks());
    format.SetRetainFormatting(false);
    format.SetSkipSoftLineBreaks(true);
    ChunkedFile file("{text}", 256);
    format.SetFile(&file);
    const Kernel::CPtr<CImportFormat> clone = format.Clone();
    ASSERT_NE(DynamicDownCast<CImportFormatRtfAsAscii>(clone.get()), nullptr);
    EXPECT_FALSE(clone->IsRetainFormatting());
    EXPECT_TRUE(clone->IsSkipSoftLineBreaks());
    const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
    clone->ImportAt(sink.get());
    EXPECT_EQ(TextOf(*m_vantri), u"");
    EXPECT_EQ(file.GetPosition(), 0u);
}

TEST(ImportFormatRtfAsAsciiNamesTest, AClipboardFormatOfRtfThatNoRegistryHolds) {
    const CImportFormatRtfAsAscii format;
    EXPECT_EQ(CString(format.GetDescription()), u"Raw Rtf As Ascii");
    EXPECT_NE(format.GetClipboardFormat(), 0);
    EXPECT_EQ(format.GetClipboardFormat(), GetRtfClipboardFormat());
    EXPECT_EQ(CString(format.GetFileExtensions()), u"");
    EXPECT_FALSE(format.IsFile());
    EXPECT_TRUE(format.IsOle());
    EXPECT_EQ(format.GetFileFilter(), CString());
    EXPECT_EQ(format.ImportConfidence("{\\rtf1", 6), 0);
    EXPECT_FALSE(format.HasMore());

    CImporter importer(nullptr, nullptr);
    importer.AddDefaultFormats(true);
    for (const Kernel::CPtr<CImportFormat>& registered : importer)
        EXPECT_EQ(DynamicDownCast<CImportFormatRtfAsAscii>(registered.get()), nullptr);
}

} // namespace
