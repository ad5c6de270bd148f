/*
 * Checks the bytes of the native export against records put together by hand. Write exports a
 * range of the model into a memory file, and MatchesRecord compares the result with a list of
 * pieces: raw bytes where the form is fixed, object groups where glyphs, attribute sets or style
 * sheets are serialized. Record frames the runs of a case with the common header and the closing
 * zero byte. The cases show how glyphs are cut into runs and, inside a run, into chunks of text or
 * of objects. The last test checks the format's place in the default import and export lists.
 */
#include "base/Clipboard.h"
#include "base/MemFiles.h"
#include "formats/ExportFormatNative.h"
#include "formats/Exporter.h"
#include "formats/ImportFormatNative.h"
#include "formats/Importer.h"
#include "formats/NativeRecordTestUtil.h"
#include "model/GlyphSink.h"
#include "model/ModelFixture.h"
#include "attributes/StyleSheet.h"
#include "model/glyphs/GlyphAnchor.h"
#include "model/glyphs/GlyphEop.h"
#include "model/glyphs/GlyphFactory.h"

#include <gtest/gtest.h>

namespace {

using namespace ModelTest;
using namespace NativeTest;
using namespace Vantri;

class ExportFormatNativeTest : public ModelFixture {
protected:
    // The range is exported without a layout, so the record comes from the model alone. The file
    // is detached before its data is read.
    Bytes Write(const CLogPos& begin, const CLogPos& end) {
        CMemFile file;
        CExportFormatNative format;
        format.SetFile(&file, false);
        format.ExportRange(nullptr, begin, end);
        format.SetFile(nullptr, false);
        const auto data = file.GetData();
        return Bytes(data.begin(), data.end());
    }
    // The text, then the position before its paragraph end.
    CLogPos SetText(const std::u16string& text) {
        // The mark is appended last, so its position is the end of the text: for "ab" that is
        // Pos(0, 2). A range up to it leaves the paragraph end out.
        return CMarkedText(m_vantri.get(), text + u"|")[u'|'];
    }
    // A new sink adds at the end of the text, before the last paragraph end, so after an empty
    // text the breaks take positions 0 to count - 1.
    void AddBreaks(int count) {
        const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
        for (int i = 0; i < count; ++i)
            sink->Add(CGlyphFactory::GetInstance()->GetBreak(Break::Line));
    }
    // The header run as the writer writes it: the set of the first glyph, schema 15, the root
    // mapped, range 0 of 1, the root's style sheet.
    static std::vector<CPiece> HeaderPieces() {
        // The first glyph's set is written out as an object here, which is why the runs in the
        // cases only refer to it, through c_attsRef.
        return {Raw({0x01}), Objects(1, RuntimeClassOf<CGlyphAtts>()), Raw({0x00, 0x00, 0x0F}), RootMapping(),
                Raw(Le32(0) + Le32(1)), Objects(1, RuntimeClassOf<CStyleSheet>())};
    }
    // The closing zero stands where the length of a further run would be.
    static std::vector<CPiece> Record(std::vector<CPiece> runs) {
        std::vector<CPiece> pieces = HeaderPieces();
        pieces.insert(pieces.end(), runs.begin(), runs.end());
        pieces.push_back(Raw({0x00}));
        return pieces;
    }
};

TEST_F(ExportFormatNativeTest, AnEmptyRangeIsTheHeaderAndTheTerminator) {
    EXPECT_TRUE(MatchesRecord(Write(Pos(0, 0), Pos(0, 0)), Record({})));
}

// Each UTF-8 piece checked apart from the engine: U+D800 is ED A0 80 in Python's
// "surrogatepass" form, U+1F600 is F0 9F 98 80.
TEST_F(ExportFormatNativeTest, RunsAndChunksOfText) {
    const Bytes a = Ascii("a");
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<CPiece> runs;
    };
    // A run starts with its length in UTF-16 units, then its set, then its chunks; a text chunk
    // starts with its length in UTF-8 bytes. So U+1F600 alone is a run of 2 with a chunk of 4.
    // After 122 letters the pair makes a run of 124 (0x7C) and a chunk of 122 + 4 = 126 bytes
    // (0x7E). After 254 letters it would bring the run to 256 units, one more than the length byte
    // can hold, so the first run stops at 254 (0xFE).
    const Case cases[] = {
        {"300 characters: runs of 255 and 45", std::u16string(300, u'a'),
         {Raw(Bytes{0xFF} + c_attsRef + Bytes{0x7B} + Repeat(a, 123) + Bytes{0x7B} + Repeat(a, 123) + Bytes{0x09} +
              Repeat(a, 9)),
          Raw(Bytes{0x2D} + c_attsRef + Bytes{0x2D} + Repeat(a, 45))}},
        {"125 ASCII characters: chunks of 123 and 2 bytes", std::u16string(125, u'a'),
         {Raw(Bytes{0x7D} + c_attsRef + Bytes{0x7B} + Repeat(a, 123) + Bytes{0x02} + Repeat(a, 2))}},
        {"U+1F600 as one sequence", u"\U0001F600",
         {Raw(Bytes{0x02} + c_attsRef + Bytes{0x04, 0xF0, 0x9F, 0x98, 0x80})}},
        {"a pair that would end the first chunk stays whole in it", std::u16string(122, u'a') + u"\U0001F600",
         {Raw(Bytes{0x7C} + c_attsRef + Bytes{0x7E} + Repeat(a, 122) + Bytes{0xF0, 0x9F, 0x98, 0x80})}},
        {"a pair that would straddle two runs goes to the second", std::u16string(254, u'a') + u"\U0001F600",
         {Raw(Bytes{0xFE} + c_attsRef + Bytes{0x7B} + Repeat(a, 123) + Bytes{0x7B} + Repeat(a, 123) + Bytes{0x08} +
              Repeat(a, 8)),
          Raw(Bytes{0x02} + c_attsRef + Bytes{0x04, 0xF0, 0x9F, 0x98, 0x80})}},
        {"a lone high surrogate in its three-byte form", u"\xD800",
         {Raw(Bytes{0x01} + c_attsRef + Bytes{0x03, 0xED, 0xA0, 0x80})}},
        {"two- and three-byte characters", u"\u00E9\u20AC",
         {Raw(Bytes{0x02} + c_attsRef + Bytes{0x05, 0xC3, 0xA9, 0xE2, 0x82, 0xAC})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CLogPos end = SetText(c.text);
        EXPECT_TRUE(MatchesRecord(Write(Pos(0, 0), end), Record(c.runs)));
    }
}

TEST_F(ExportFormatNativeTest, GlyphsThatAreNoCharactersGoInChunksOfObjects) {
    // The model is left with one empty paragraph, so the breaks start at Pos(0, 0).
    CMarkedText(m_vantri.get(), u"");
    AddBreaks(200);
    // All 200 glyphs (0xC8) share one set and make one run. A chunk of objects starts with 256
    // less its count, which keeps it apart from the text lengths below 0x80: 128 objects give
    // 0x80, the remaining 72 give 0xB8, and a single one gives 0xFF.
    EXPECT_TRUE(MatchesRecord(Write(Pos(0, 0), Pos(0, 200)),
                              Record({Raw(Bytes{0xC8} + c_attsRef + Bytes{0x80}),
                                      Objects(128, RuntimeClassOf<CGlyph>()), Raw({0xB8}),
                                      Objects(72, RuntimeClassOf<CGlyph>())})));

    // Text and other glyphs alternate inside one run.
    SetText(u"ab");
    {
        const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
        sink->Add(CGlyphFactory::GetInstance()->GetBreak(Break::Line));
        sink->Add(u'c');
    }
    // The run length 4 counts letters and break alike. The break ends the text chunk "ab", and "c"
    // needs a new chunk after it.
    EXPECT_TRUE(MatchesRecord(Write(Pos(0, 0), Pos(0, 4)),
                              Record({Raw(Bytes{0x04} + c_attsRef + Bytes{0x02} + Ascii("ab") + Bytes{0xFF}),
                                      Objects(1, RuntimeClassOf<CGlyph>()), Raw(Bytes{0x01} + Ascii("c"))})));
}

// Fields are glyph objects too: each chunk's objects must read back as the field's own class.
TEST_F(ExportFormatNativeTest, FieldsGoInChunksOfObjects) {
    const CRuntimeClass* anchor = RuntimeClassOf<CGlyphAnchor>();
    CMarkedText(m_vantri.get(), u"");
    {
        const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
        // The temporary pointer keeps the new glyph alive until the statement ends, past the call
        // of Add.
        for (int i = 0; i < 200; ++i)
            sink->Add(Kernel::CPtr<CGlyph>(new CGlyphAnchor(ULONG(i))).get());
    }
    // The lengths are those of the 200 breaks above; only the class of the objects differs, and it
    // must be the anchor's own and not CGlyph.
    EXPECT_TRUE(MatchesRecord(Write(Pos(0, 0), Pos(0, 200)),
                              Record({Raw(Bytes{0xC8} + c_attsRef + Bytes{0x80}), Objects(128, anchor), Raw({0xB8}),
                                      Objects(72, anchor)})));

    SetText(u"ab");
    {
        const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
        sink->Add(Kernel::CPtr<CGlyph>(new CGlyphAnchor(CString(u"top"))).get());
        sink->Add(u'c');
    }
    EXPECT_TRUE(MatchesRecord(Write(Pos(0, 0), Pos(0, 4)),
                              Record({Raw(Bytes{0x04} + c_attsRef + Bytes{0x02} + Ascii("ab") + Bytes{0xFF}),
                                      Objects(1, anchor), Raw(Bytes{0x01} + Ascii("c"))})));
}

TEST_F(ExportFormatNativeTest, EachSetStartsARunAndTheParagraphEndIsAGlyph) {
    const CLogPos end = SetText(u"ab");
    // Only "b" turns bold, since end lies before the paragraph end. The bold set occurs for the
    // first time in its run and is written there as an object, while the paragraph end can refer
    // to the first set again. Pos(1, 0), the end of the exported range, is the position after that
    // paragraph end.
    m_vantri->ApplyDelta(Pos(0, 1), end, Delta(GlyphBool::IsBold, true).get());
    // "a" with the first set, "b" with the bold one, the paragraph end with the first again.
    EXPECT_TRUE(MatchesRecord(
        Write(Pos(0, 0), Pos(1, 0)),
        Record({Raw(Bytes{0x01} + c_attsRef + Bytes{0x01} + Ascii("a") + Bytes{0x01}),
                Objects(1, RuntimeClassOf<CGlyphAtts>()),
                Raw(Bytes{0x01} + Ascii("b") + Bytes{0x01} + c_attsRef + Bytes{0xFF}),
                Objects(1, RuntimeClassOf<CGlyphEop>())})));
}

TEST(NativeFormatRegistrationTest, FirstInBothDefaultListsWhenAskedFor) {
    CImporter importer(nullptr, nullptr);
    importer.AddDefaultFormats(true);
    // An assertion and not an expectation, since the next lines go through this pointer.
    ASSERT_NE(DynamicDownCast<CImportFormatNative>(importer.FromFile(0).get()), nullptr);
    EXPECT_EQ(importer.FromFile(0)->GetClipboardFormat(), RegisterClipboardFormatW(u"MorvekVantri"));
    // Looking the format up by its clipboard id must lead to the same object as its place in the
    // file list.
    EXPECT_EQ(importer.FindFormat(CLIPFORMAT(RegisterClipboardFormatW(u"MorvekVantri"))), importer.FromFile(0));

    CExporter exporter(nullptr);
    exporter.AddDefaultFormats(true);
    ASSERT_NE(exporter.FromFile(0), exporter.end());
    // The exporter's FromFile gives an iterator, checked against end() first; one dereference
    // gives the pointer held in the list and the second the format.
    const CExportFormat& format = **exporter.FromFile(0);
    EXPECT_NE(DynamicDownCast<CExportFormatNative>(&format), nullptr);
    EXPECT_EQ(format.GetDescription(), u"Kelvra Text");
    EXPECT_EQ(format.GetFileExtensions(), u"*.vqt");
    EXPECT_EQ(format.GetClipboardFormat(), RegisterClipboardFormatW(u"MorvekVantri"));

    CImporter without(nullptr, nullptr);
    without.AddDefaultFormats(false);
    CExporter exportsNone(nullptr);
    exportsNone.AddDefaultFormats(false);
    // Without the native format another one moves up to the first place, so the test is for its
    // class and not for an empty list.
    EXPECT_EQ(DynamicDownCast<CImportFormatNative>(without.FromFile(0).get()), nullptr);
    ASSERT_FALSE(exportsNone.empty());
    EXPECT_EQ(DynamicDownCast<CExportFormatNative>(exportsNone.begin()->get()), nullptr);
}

} // namespace
