// Plain-text export of composed text: what each glyph writes, soft returns, the range walk and
// the selection forms. The expected bytes are written by hand.
#include "base/Clipboard.h"
#include "base/CodePages.h"
#include "formats/ExportFormatPlain.h"
#include "formats/ClipboardTransfer.h"
#include "formats/ExportFormatNative.h"
#include "formats/rtf/ExportFormatRtf.h"
#include "formats/Exporter.h"
#include "formats/Importer.h"
#include "model/GlyphSink.h"
#include "model/Selection.h"
#include "model/glyphs/GlyphGlyphIndex.h"
#include "support/ComposedFixture.h"
#include "support/TempFolder.h"
#include "win/SharedFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace Vantri;

// Passed in the place of a code page to ask for UTF-16.
constexpr int c_utf16 = CExportFormatPlain::c_utf16;

// A file on disk as far as the exporter can tell: not a memory file.
class RecordingFile : public CFile {
public:
    // The count decides how much is taken, so zero bytes in UTF-16 output are kept.
    void Write(const void* buffer, UINT count) override { bytes.append(static_cast<const char*>(buffer), count); }
    void Flush() override {}

    std::string bytes;
};

// Takes integers so that zero bytes and values above 0x7F can be listed as they are; a string made
// from a literal would end at the first zero.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (const int value : values)
        bytes += char(value);
    return bytes;
}

// Low byte first, without a mark: U+20AC becomes AC 20.
std::string Utf16(std::u16string_view text) {
    std::string bytes;
    for (const char16_t unit : text) {
        bytes += char(unit & 0xFF);
        bytes += char(unit >> 8);
    }
    return bytes;
}

class ExportFormatPlainTest : public TestSupport::ComposedFixture {
protected:
    // The text composed by hand in lines of at most `length` states, five to a column.
    void Compose(std::u16string_view text, int length = 100) {
        // The lines are composed from the text as it stands, so a test that changes attributes
        // afterwards has to compose again.
        SetText(text);
        m_lines.ComposeAll(length, 5);
    }
    // Runs one export of the caller's choice into a RecordingFile and returns the bytes. The file
    // is declared after the format and so is destroyed before it, which is why the format is made
    // to let go of it first.
    template <class Export>
    std::string Write(int codePage, bool softReturns, bool wantCr, Export write) {
        CExportFormatPlain format(codePage, softReturns, wantCr);
        RecordingFile file;
        format.SetFile(&file, false);
        write(format);
        format.SetFile(nullptr, false);
        return file.bytes;
    }
    // The range in UTF-16, LF line ends, without the mark.
    std::u16string Range(CLogPos begin, CLogPos end, bool softReturns = false) {
        const std::string bytes = Write(c_utf16, softReturns, false, [&](CExportFormatPlain& format) {
            format.ExportRange(m_layout.get(), begin, end);
        });
        std::u16string text;
        // Starts behind the two bytes of the mark, FF FE, and joins each pair low byte first: 61
        // 00 is "a". The condition i + 1 < size leaves out an odd last byte and copes with output
        // shorter than the mark.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += char16_t(BYTE(bytes[i]) | BYTE(bytes[i + 1]) << 8);
        return text;
    }
    // The range runs to the end of the model and so includes the last paragraph mark; the expected
    // texts end in a line end for that reason.
    std::u16string All(bool softReturns = false) { return Range(m_vantri->gbegin(), m_vantri->gend(), softReturns); }
    CLinePart* Line(int column, int index) const { return Column(column)->begin()[index]; }
    // Marks the composed state with the display attribute.
    void SetOnState(CLinePart* line, int index, GlyphBool::Type type) {
        // The state in the composed line is replaced by one with the same glyph and a changed copy
        // of its attributes. Both are fetched before Delete, because the state is gone afterwards.
        const auto state = line->begin() + index;
        CGlyph* glyph = state->GetGlyph();
        const Kernel::CValuePtr<CGlyphAtts> atts = state->GetAtts()->ApplyToCopy(Delta(type, true).get());
        line->Delete(state, state + 1);
        // The position is worked out anew from the index, since Delete has changed the line the
        // old iterator pointed into.
        line->Insert(line->begin() + index, glyph, atts.get());
    }
};

TEST_F(ExportFormatPlainTest, TwoLettersAroundAParagraphEndToAFileAndToTheClipboard) {
    Compose(u"a\nb");
    // Pos(1, 1) lies after "b" and before its paragraph end, so only the first paragraph end is
    // written.
    const CLogPos begin = Pos(0, 0), end = Pos(1, 1);
    EXPECT_EQ(Write(c_utf16, false, true, [&](auto& f) { f.ExportRange(m_layout.get(), begin, end); }),
              Bytes({0xFF, 0xFE, 0x61, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x62, 0x00}));

    // The clipboard's rendering is a memory block: no mark, and a final NUL character.
    CSelection selection(m_layout.get(), begin, end);
    struct Case {
        int codePage;
        std::string expected;
    };
    // The closing NUL is one character of the encoding: two zero bytes in UTF-16 and one in ANSI.
    for (const Case& c : {Case{c_utf16, Bytes({0x61, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x62, 0x00, 0x00, 0x00})},
                          Case{int(CP_ACP), Bytes({0x61, 0x0D, 0x0A, 0x62, 0x00})}}) {
        CExportFormatPlain format(c.codePage, false, true);
        auto source = std::make_shared<COleDataSource>();
        format.CacheData(source.get(), &selection);
        COleDataObject data;
        data.Attach(source);
        // The data is asked for under the format's own clipboard id, CF_UNICODETEXT for UTF-16 and
        // CF_TEXT for ANSI.
        const std::unique_ptr<CFile> file = data.GetFileData(format.GetClipboardFormat());
        ASSERT_TRUE(file);
        std::string bytes(std::size_t(file->GetLength()), '\0');
        file->Read(bytes.data(), UINT(bytes.size()));
        EXPECT_EQ(bytes, c.expected) << c.codePage;
    }
}

TEST_F(ExportFormatPlainTest, TheEncodingsOfTheDefaultList) {
    Compose(u"a\nb");
    struct Case {
        int codePage;
        bool wantCr;
        std::string expected;
    };
    // UTF-8 and UTF-7 start with U+FEFF in their own form, while ANSI has no mark. In UTF-7 the 16
    // bits of FEFF, filled up to 18, are the base64 digits 63, 47 and 60, that is "/v8", between
    // "+" and "-". The "-" is needed because the "a" that follows would otherwise read as a
    // further digit. Without wantCr the line end is LF alone.
    const Case cases[] = {
        {int(CP_UTF8), true, Bytes({0xEF, 0xBB, 0xBF, 'a', 0x0D, 0x0A, 'b'})},
        {int(CP_ACP), true, "a\r\nb"},
        {int(CP_ACP), false, "a\nb"},
        {int(CP_UTF7), true, "+/v8-a\r\nb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Write(c.codePage, false, c.wantCr, [&](auto& f) { f.ExportRange(m_layout.get(), Pos(0, 0), Pos(1, 1)); }),
                  c.expected)
            << c.codePage;
    }
}

// The written UTF-7 is what another implementation of the encoding reads back.
TEST_F(ExportFormatPlainTest, Utf7ReadsBackThroughPythonsCodec) {
    // A machine without the interpreter skips the test and does not fail it.
    if (std::system("python3 -c '' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no python3";
    // The text mixes what UTF-7 treats differently: letters written directly, "+", which opens an
    // encoded stretch, "~" and "\", which are outside the directly written characters, and a
    // surrogate pair.
    const std::u16string text = u"caf\u00E9 +1 \u20AC\U0001F600~\\\nA-b";
    Compose(text);
    const std::string bytes = Write(int(CP_UTF7), false, true, [&](auto& f) {
        // Stopping one position before the end leaves out the last paragraph mark, so no line end
        // is expected after "A-b".
        f.ExportRange(m_layout.get(), m_vantri->gbegin(), Prior(m_vantri->gend()));
    });
    TestSupport::TempFolder folder;
    folder.Write("text.utf7", bytes);
    // The script writes UTF-16 through the binary stream, so the encoding of the standard output
    // has no part in the result.
    const std::string command = "python3 -c \"import sys; d = open(sys.argv[1], 'rb').read().decode('utf-7'); "
                                "sys.stdout.buffer.write(d.encode('utf-16-le'))\" " +
                                (folder.Path() / "text.utf7").string() + " > " + (folder.Path() / "out").string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The decoder keeps the mark as an ordinary U+FEFF, so it is expected in front of the text.
    EXPECT_EQ(folder.Read("out"), Utf16(u"\uFEFFcaf\u00E9 +1 \u20AC\U0001F600~\\\r\nA-b"));
}

TEST_F(ExportFormatPlainTest, WhatEachGlyphWrites) {
    CGlyphString text(u"aB");
    text.Add(GlyphTest::BreakGlyph(Break::Line));
    text.Add(u'c');
    text.Add(new CGlyphGlyphIndex(7));
    text.Add(u'\t');
    SetText(text);
    // Only "a" and "B" get the capitals attribute; "a" is therefore written as "A". This comes
    // before ComposeAll so that the composed states carry it.
    m_vantri->ApplyDelta(Pos(0, 0), Pos(0, 2), Delta(GlyphBool::IsAllCaps, true).get());
    m_lines.ComposeAll(100, 5);
    // A substituted glyph is written through its substitute only.
    SetOnState(Line(0, 0), 3, GlyphBool::IsLaySubstitution);
    // The composed states are a, B, break, c, glyph index, tab and paragraph end. State 3, the
    // "c", is marked as substituted and no substitute was inserted, so nothing stands for it. The
    // break and the paragraph end each give a line end, and the glyph known only by its index
    // gives "?".
    EXPECT_EQ(All(false), u"AB\n?\t\n");
}

TEST_F(ExportFormatPlainTest, SoftReturnsEndEveryComposedLine) {
    Compose(u"abcd efgh ij\nk", 5);
    EXPECT_EQ(All(false), u"abcd efgh ij\nk\n");
    // The composed lines are "abcd ", "efgh ", "ij" and "k", the last two with their paragraph
    // ends. A paragraph end writes its own line end and the end of the line adds another, hence
    // the empty line after "ij" and after "k".
    EXPECT_EQ(All(true), u"abcd \nefgh \nij\n\nk\n\n");
}

TEST_F(ExportFormatPlainTest, AHyphenOfLineBreakingIsWrittenWithSoftReturnsOnly) {
    Compose(u"abcdefgh", 5);
    // The first line holds the five states "abcde", so index 5 puts the hyphen at its end.
    TestSupport::CComposedLines::InsertLayoutOnly(Line(0, 0), 5, u"-");
    SetOnState(Line(0, 0), 5, GlyphBool::IsLayHyph);
    EXPECT_EQ(Range(Pos(0, 0), Pos(0, 8), false), u"abcdefgh");
    // The hyphen makes sense only where the line really ends; without soft returns it would stand
    // inside the word, as "abcde-fgh".
    EXPECT_EQ(Range(Pos(0, 0), Pos(0, 8), true), u"abcde-\nfgh");
}

TEST_F(ExportFormatPlainTest, ALineBreakIsALineEndWithoutSoftReturns) {
    CGlyphString text(u"a");
    text.Add(GlyphTest::BreakGlyph(Break::Line));
    text.Add(u'b');
    SetText(text);
    // Two states to a line make "a" and its break the first line.
    m_lines.ComposeAll(2, 5);
    EXPECT_EQ(Range(Pos(0, 0), Pos(0, 3), false), u"a\nb");
    // The break and the end of its line together give one line end here, unlike a paragraph end,
    // which gives two with soft returns.
    EXPECT_EQ(Range(Pos(0, 0), Pos(0, 3), true), u"a\nb");
}

TEST_F(ExportFormatPlainTest, TheRangeTakesTheLayoutOnlyGlyphsAroundIt) {
    Compose(u"ab\ncd");
    // A list number before the first paragraph, and layout-only text after "a".
    TestSupport::CComposedLines::InsertLayoutOnly(Line(0, 0), 0, u"1.");
    // The inserted "1." has moved the line's states on by two: "a" is now state 2, and index 3 is
    // the place right after it.
    TestSupport::CComposedLines::InsertLayoutOnly(Line(0, 0), 3, u"*");
    EXPECT_EQ(Range(Pos(0, 0), Pos(0, 1)), u"1.a*");
    // The "*" between the two ranges belongs to the one that ends there, so adjoining ranges do
    // not write it twice.
    EXPECT_EQ(Range(Pos(0, 1), Pos(0, 2)), u"b");
    // To the end of the text: the last paragraph mark is written.
    EXPECT_EQ(Range(Pos(1, 1), m_vantri->gend()), u"d\n");
}

TEST_F(ExportFormatPlainTest, ASelectionIsWrittenRangeByRangeTheCurrentOneLast) {
    Compose(u"abc\ndef");
    // "de" first, then "b" added: "de" becomes the further range and "b" the current one.
    CSelection selection(m_layout.get(), Pos(1, 0), Pos(1, 2));
    selection.AddRange(Pos(0, 1), Pos(0, 2), m_layout.get());
    ASSERT_EQ(selection.GetRangeCount(), 2);
    // The line end between the ranges comes from the exporter, as neither range includes a
    // paragraph end; the last range gets none after it.
    EXPECT_EQ(Write(int(CP_ACP), false, true, [&](auto& f) { f.Export(&selection); }), "de\r\nb");
    // A range without a layout is left out; the separator stays.
    selection.SetLayout(0, nullptr);
    EXPECT_EQ(Write(int(CP_ACP), false, true, [&](auto& f) { f.Export(&selection); }), "\r\nb");
}

TEST_F(ExportFormatPlainTest, NamesAndClipboardFormats) {
    struct Case {
        int codePage;
        bool softReturns;
        const char16_t* extensions;
        const char16_t* description;
        UINT clipboard;
    };
    // The descriptions are compared exactly: the ANSI one has no comma before "with", the others
    // do. UTF-8 and UTF-7 have no clipboard id and give 0.
    const Case cases[] = {
        {c_utf16, false, u"*.utx", u"Unformatted Unicode Text", CF_UNICODETEXT},
        {c_utf16, true, u"*.utx", u"Unformatted Unicode Text, with Soft Returns", CF_UNICODETEXT},
        {int(CP_UTF8), true, u"*.utf8", u"Unformatted Text, with Soft Returns", 0},
        {int(CP_UTF7), false, u"*.utf7", u"Unformatted Text", 0},
        {int(CP_ACP), true, u"*.txt", u"Unformatted Text with Soft Returns", CF_TEXT},
    };
    for (const Case& c : cases) {
        const CExportFormatPlain format(c.codePage, c.softReturns, true);
        EXPECT_EQ(format.GetFileExtensions(), CString(c.extensions));
        EXPECT_EQ(format.GetDescription(), CString(c.description));
        EXPECT_EQ(format.GetClipboardFormat(), c.clipboard);
    }
}

// Each encoding without soft returns, then each with them, after the native format.
TEST_F(ExportFormatPlainTest, TheDefaultListAndWhatACopyPutsOnTheClipboard) {
    CExporter exporter(nullptr);
    exporter.AddDefaultFormats(true);
    std::vector<std::pair<int, bool>> plain;
    // The first two places belong to the native format and RTF, checked after the loop. Every
    // later entry must be plain text, or the assertion stops the test.
    for (auto it = exporter.begin() + 2; it != exporter.end(); ++it) {
        const auto* format = DynamicDownCast<CExportFormatPlain>(it->get());
        ASSERT_NE(format, nullptr);
        plain.emplace_back(format->GetCodePage(), format->IsWantSoftLineBreaks());
    }
    EXPECT_NE(DynamicDownCast<CExportFormatNative>(exporter.begin()->get()), nullptr);
    EXPECT_NE(DynamicDownCast<CExportFormatRtf>(exporter.begin()[1].get()), nullptr);
    // 65001 is CP_UTF8, 65000 is CP_UTF7 and 0 is CP_ACP. The order counts as well as the members.
    const std::vector<std::pair<int, bool>> expected = {
        {c_utf16, false}, {65001, false}, {65000, false}, {0, false},
        {c_utf16, true},  {65001, true},  {65000, true},  {0, true},
    };
    EXPECT_EQ(plain, expected);

    // A copy offers the native form and RTF, then UTF-16 and ANSI text without soft returns.
    m_root->AddDefaultImportExportFormats();
    // Lines of three states cut "ab cd" after the space, so a copy made with soft returns would
    // show a line end there.
    Compose(u"ab cd\ne", 3);
    CSelection selection(m_layout.get(), Pos(0, 0), Pos(1, 1));
    CopyToClipboard(m_root.get(), &selection);
    COleDataObject clipboard;
    ASSERT_TRUE(clipboard.AttachClipboard());
    std::vector<CLIPFORMAT> offered;
    clipboard.BeginEnumFormats();
    for (FORMATETC format; clipboard.GetNextFormat(&format);)
        offered.push_back(format.cfFormat);
    // The forms with soft returns have the same clipboard ids as those without, yet each id is
    // offered once. UTF-8 and UTF-7 are absent.
    EXPECT_EQ(offered, (std::vector<CLIPFORMAT>{CLIPFORMAT(RegisterClipboardFormatW(u"MorvekVantri")),
                                               CLIPFORMAT(RegisterClipboardFormatW(u"Rich Text Format")),
                                               CLIPFORMAT(CF_UNICODETEXT), CLIPFORMAT(CF_TEXT)}));
    const std::unique_ptr<CFile> unicode = clipboard.GetFileData(CF_UNICODETEXT);
    ASSERT_TRUE(unicode);
    std::string bytes(std::size_t(unicode->GetLength()), '\0');
    unicode->Read(bytes.data(), UINT(bytes.size()));
    EXPECT_EQ(bytes, Utf16(std::u16string(u"ab cd\r\ne") + u'\0'));

    // Pasted back as text by the plain format of that id.
    const Kernel::CPtr<CImportFormat> paste = m_root->GetImporter()->FindFormat(CLIPFORMAT(CF_UNICODETEXT))->Clone();
    ASSERT_TRUE(paste->SetData(&clipboard));
    const Kernel::CPtr<CVantri> target = m_root->GetFactory()->NewVantri();
    m_root->Append(target.get());
    {
        const std::unique_ptr<CGlyphSink> sink(target->NewSink());
        paste->ImportAt(sink.get());
    }
    // The CR LF has become one paragraph end again, and the closing NUL has not come in as a
    // character.
    EXPECT_EQ(TestSupport::TextOf(*target), u"ab cd\ne");
    m_root->Remove(target.get());
    // The clipboard is shared by the whole process, so the copy is taken off it before the next
    // test.
    COleDataSource::SetClipboard(nullptr);
}

} // namespace
