/*
 * Checks the buffered reader and writer against files in memory. Most cases are rows of a table:
 * each gives an input length, a script of one-letter steps and the transcript it should leave.
 * RunScript plays a script over a fresh reader and writer and joins the step results with spaces.
 * Input and output both carry the same counting pattern, so the value of a byte tells its offset
 * modulo 256. Two further tests cover string and counted writes, and a reader and writer that have
 * no file.
 */
#include "base/Checks.h"
#include "base/MemFiles.h"
#include "base/Strings.h"
#include "formats/BufferedFile.h"
#include "formats/Reports.h"
#include "support/RecordingAssertHandler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

using Bytes = std::vector<BYTE>;

// Byte i of every file here is i modulo 256.
Bytes Pattern(std::size_t length) {
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = BYTE(i);
    return bytes;
}

// Zero padding keeps the width fixed, so 1 in four digits is "0001". The array has room for seven
// digits and the terminator; the callers ask for two or four.
std::string Hex(unsigned value, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return text;
}

const CString c_path(u"/tmp/input.rtf");

// Runs a script over a reader of the input and a writer of an empty output, one token per step:
//   cN  N × GetChar, gives the last byte (c alone: once)    l, b  GetWChar little-, big-endian
//   e   IsEof: "eof" or "more"                               u     UnGetChar: "u", or "refused"
//   wN  writes N more bytes of the pattern, gives the         f     Flush, gives the output's length
//       output's length                                      =     "same" when the output is the pattern
//   k   both continue as copies, the originals destroyed
// A read past the end gives "eof" when it throws the end-of-file exception naming the input.
std::string RunScript(std::size_t inputLength, const std::string& script) {
    Bytes input = Pattern(inputLength);
    CMemFile inputFile(input.data(), UINT(input.size()));
    // The catch below takes a failed read for the end of the file only when the exception carries
    // this path.
    inputFile.SetFilePath(c_path);
    CMemFile outputFile;
    // Both are held by pointer so that step k can put a copy in their place while the two files
    // stay the same.
    auto reader = std::make_unique<CBufferedInFile>(&inputFile);
    auto writer = std::make_unique<CBufferedOutFile>(&outputFile);
    // Counts over all w steps of the script, so a later w goes on with the pattern and "=" can
    // compare the whole output with Pattern(written).
    std::size_t written = 0;
    RecordingAssertHandler reports;

    std::istringstream tokens(script);
    std::string token;
    std::string transcript;
    while (tokens >> token) {
        const char op = token[0];
        // "c255" gives 255 and a bare "c" gives 1.
        const int count = token.size() > 1 ? std::stoi(token.substr(1)) : 1;
        std::string result;
        try {
            switch (op) {
            case 'c':
                for (int i = 0; i < count; ++i)
                    result = Hex(BYTE(reader->GetChar()), 2);
                break;
            case 'l': result = Hex(reader->GetWChar(false), 4); break;
            case 'b': result = Hex(reader->GetWChar(true), 4); break;
            case 'e': result = reader->IsEof() ? "eof" : "more"; break;
            case 'u':
                // A refusal reported by an earlier step must not count for this one: in "u c u u
                // c" the first u is refused and the second is not.
                reports.Clear();
                reader->UnGetChar();
                result = reports.HasReport(c_bufferedFileCannotUnGet) ? "refused" : "u";
                break;
            case 'w':
                for (int i = 0; i < count; ++i)
                    writer->Write(char(BYTE(written++)));
                // Bytes still in the writer's buffer are not in this length: after w256 it is 0,
                // and one byte more makes it 256.
                result = std::to_string(outputFile.GetLength());
                break;
            case 'f':
                writer->Flush();
                result = std::to_string(outputFile.GetLength());
                break;
            case '=': {
                const auto data = outputFile.GetData();
                result = Bytes(data.begin(), data.end()) == Pattern(written) ? "same" : "differs";
                break;
            }
            case 'k':
                // The temporary pointer takes the original, the copy is made from it, and the
                // original dies at the end of the statement. Later steps therefore run with the
                // copy alone. In "w100 k w200 f" the lengths 256 and 300 also show that the
                // destroyed writer did not put its 100 pending bytes into the file.
                reader = std::make_unique<CBufferedInFile>(*std::unique_ptr<CBufferedInFile>(std::move(reader)));
                writer = std::make_unique<CBufferedOutFile>(*std::unique_ptr<CBufferedOutFile>(std::move(writer)));
                result = "k";
                break;
            default: ADD_FAILURE() << "unknown step " << token;
            }
        } catch (const CFileException& e) {
            // The catch is inside the loop, so the script goes on after a failed read, as "e c l"
            // does on an empty file.
            result = e.m_cause == CFileException::endOfFile && e.m_strFileName == c_path ? "eof" : "other failure";
        }
        transcript += (transcript.empty() ? "" : " ") + result;
    }
    return transcript;
}

// The expected text holds one word for each token of the script, in order; the name only labels a
// failure.
struct Case {
    const char* name;
    std::size_t inputLength;
    const char* script;
    const char* expected;
};

// In "c255 l l e" over 259 bytes, c255 ends on offset 254 (fe). The first unit takes offsets 255
// and 256, ff and 00, which is 00ff little-endian; the second takes 01 and 02, which is 0201, and
// offset 259 is the end. In "c256 e u c c" IsEof has to look past offset 255, yet the step back
// must still find ff there.
const Case c_cases[] = {
    {"an empty file is at its end at once and reading throws", 0, "e c l", "eof eof eof"},
    {"the 256th byte of a 256-byte file is read, then the end", 256, "c255 c e c", "fe ff eof eof"},
    {"a little-endian unit across offset 256", 259, "c255 l l e", "fe 00ff 0201 eof"},
    {"a big-endian unit across offset 256", 259, "c255 b b e", "fe ff00 0102 eof"},
    {"a unit cut by the end of the file", 3, "l l", "0100 eof"},
    {"257 bytes written: one block at the 257th, the last byte at Flush", 0, "w256 w1 f =", "0 256 257 same"},
    {"UnGetChar after IsEof refilled", 300, "c256 e u c c", "ff more u ff 00"},
    {"UnGetChar after GetChar refilled", 300, "c257 u c c", "00 u 00 01"},
    {"UnGetChar after the end was found", 2, "c2 e u c e", "01 eof u 01 eof"},
    {"UnGetChar without a byte to step over", 3, "u c u u c", "refused 00 u refused 00"},
    {"UnGetChar steps back over the second byte of a unit", 4, "l u c", "0100 u 01"},
    {"a reader copied mid-buffer reads on", 300, "c10 k c c250 e c c38 e", "09 k 0a 04 more 05 2b eof"},
    {"a writer copied mid-buffer writes on", 0, "w100 k w200 f =", "0 k 256 300 same"},
};

TEST(BufferedFileTest, ReadsAndWritesAsTheTableSays) {
    for (const Case& c : c_cases)
        EXPECT_EQ(RunScript(c.inputLength, c.script), c.expected) << c.name;
}

// A null string and counts of zero or less add nothing, so the five writes leave "ab" and the
// first two bytes of "cdef".
TEST(BufferedFileTest, WritesStringsAndCountedBytes) {
    CMemFile file;
    CBufferedOutFile out(&file);
    out.Write("ab");
    out.Write(static_cast<const char*>(nullptr));
    out.Write("cdef", 2);
    out.Write("x", 0);
    out.Write("x", -1);
    // Four bytes do not fill the buffer, so the file stays empty until Flush.
    EXPECT_EQ(file.GetLength(), 0u);
    out.Flush();
    const auto data = file.GetData();
    EXPECT_EQ(std::string(data.begin(), data.end()), "abcd");
}

TEST(BufferedFileTest, WithoutAFileNothingIsReadAndFlushingFails) {
    CBufferedInFile in;
    EXPECT_EQ(in.get(), nullptr);
    EXPECT_TRUE(in.IsEof());
    EXPECT_THROW(in.GetChar(), CFileException);

    CBufferedOutFile out;
    // Writing needs no file while the bytes fit in the buffer; the missing file shows only at
    // Flush.
    out.Write("kept");
    try {
        out.Flush();
        ADD_FAILURE() << "flushed without a file";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::invalidFile);
    }
    // The bytes stay until a file takes them.
    CMemFile file;
    // This Flush has nothing new to write: it can give "kept" only if the failed one left the
    // pending bytes in place.
    out.SetFile(&file);
    out.Flush();
    const auto data = file.GetData();
    EXPECT_EQ(std::string(data.begin(), data.end()), "kept");
}

} // namespace
