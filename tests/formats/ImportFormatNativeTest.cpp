/*
 * Checks the native import on records built byte by byte and on records that the native writer
 * makes. Bytes go into a memory file, CImportFormatNative reads them and passes glyphs to a sink,
 * and the sink fills a text object that the test then inspects. The handmade records cover the
 * schemas, damaged input, nested imports, fields and the confidence score. The written ones cover
 * the styles that travel with a text and a selection of two ranges. A format must be bound to a
 * file before ImportAt, and it still answers HasMore afterwards.
 */
#include "base/MemFiles.h"
#include "formats/ExportFormatNative.h"
#include "formats/ImportFormatNative.h"
#include "formats/NativeRecordTestUtil.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "model/EventRouter.h"
#include "model/GlyphSink.h"
#include "model/ModelFixture.h"
#include "model/Selection.h"
#include "model/glyphs/GlyphAnchor.h"
#include "model/glyphs/GlyphFactory.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace ModelTest;
using namespace NativeTest;
using namespace Vantri;

// Plain ints, so that the tables below can hold them next to the cause kept in Thrown.
constexpr int c_generic = CArchiveException::genericException;
constexpr int c_endOfFile = CArchiveException::endOfFile;
constexpr int c_badClass = CArchiveException::badClass;

// What an import threw: the archive exception's cause and text.
struct Thrown {
    int cause;
    CString text;
};

// What HasMore answered after the import goes to hasMore.
std::optional<Thrown> ImportInto(CVantri* vantri, Bytes bytes, CImportFormatNative& format, bool* hasMore = nullptr) {
    // The file reads straight from the buffer of bytes, which is a parameter by value and so lives
    // until the function returns.
    CMemFile file(bytes.data(), UINT(bytes.size()));
    EXPECT_TRUE(format.SetFile(&file));
    const std::unique_ptr<CGlyphSink> sink(vantri->NewSink());
    std::optional<Thrown> thrown;
    // An archive exception becomes a return value, so a caller can test for success with
    // EXPECT_FALSE. Other exceptions pass through and fail the test.
    try {
        format.ImportAt(sink.get());
    } catch (const CArchiveException& e) {
        thrown = Thrown{e.m_cause, e.m_strFileName};
    }
    // Asked after a failed import as well, and while the file is still bound.
    if (hasMore != nullptr)
        *hasMore = format.HasMore();
    // The format belongs to the caller and outlives the local file, so it must not stay bound to
    // it.
    format.SetFile(nullptr);
    return thrown;
}

// The bytes of a record that the writer makes of the whole text of an object.
Bytes Written(const CVantri& vantri) {
    CMemFile file;
    CExportFormatNative format;
    format.SetFile(&file, false);
    format.ExportRange(nullptr, vantri.gbegin(), vantri.gend());
    format.SetFile(nullptr, false);
    const auto data = file.GetData();
    // Copies the bytes out, because the file ends with this function.
    return Bytes(data.begin(), data.end());
}

// Taken from the factory's own line break glyph, so the expected texts follow whatever string that
// glyph gives.
std::u16string LineBreak() { return CGlyphFactory::GetInstance()->GetBreak(Break::Line)->AsCString().str(); }

class ImportFormatNativeTest : public ModelFixture {
protected:
    std::optional<Thrown> Import(Bytes bytes) {
        // The temporary is made for what its constructor does: it sets the text to empty, so that
        // a case doesn't see what the one before it left.
        CMarkedText(m_vantri.get(), u"");
        return ImportInto(m_vantri.get(), std::move(bytes), m_format, &m_hasMore);
    }

    // One format serves every import of a test, so anything it kept from one record would show up
    // in the next.
    CImportFormatNative m_format;
    bool m_hasMore = false;
};

TEST_F(ImportFormatNativeTest, ReadsEverySchemaFrom11To15AndStreamsWithoutHeader) {
    // Schema 11 reads items, later schemas chunks; the root takes an object index from 13 on,
    // so the second break refers to object 4 before and to object 5 after.
    const Bytes breakTwice12 = Bytes{0x01} + c_attsRef + Bytes{0xFF} + LineBreakObject() + Bytes{0x01} + c_attsRef +
                               Bytes{0xFF, 0x04, 0x00};
    const Bytes breakTwice13 = Bytes{0x01} + c_attsRef + Bytes{0xFF} + LineBreakObject() + Bytes{0x01} + c_attsRef +
                               Bytes{0xFF, 0x05, 0x00};
    // A run starts with its glyph count and a chunk with its byte count. Here 0x03 counts a, é and
    // the line feed, and 0x04 counts their UTF-8 bytes, since é takes two. A chunk byte of 0xFF
    // announces one glyph object instead and 0xFE two, as in a negative signed byte. A run count
    // of 0x00 ends the text.
    const Bytes text12 = Bytes{0x03} + c_attsRef + Bytes{0x04, 'a', 0xC3, 0xA9, 0x0A};
    const std::u16string br = LineBreak();
    struct Case {
        const char* name;
        Bytes bytes;
        std::u16string text;
        bool hasMore;
    };
    // Schema 11 has one byte per character, so 0xE9 alone is é, and it announces objects by 0x00
    // and a count. From schema 14 on, Header also takes a range index and a count: 0 of 2 leaves
    // more to come, 1 of 2 does not. For INT32_MIN and INT32_MAX the answer must still be true,
    // which a 32-bit subtraction of the two would get wrong by overflowing.
    const Case cases[] = {
        {"no header: bytes in the code page of the set", Bytes{0x02} + BareAtts() + Bytes{'A', 0x80, 0x00}, u"A\u20AC",
         false},
        {"11: Latin-1 items and glyph items",
         Header(11) + Bytes{0x04} + c_attsRef + Bytes{'a', 0xE9, 0x0A, 'b'} + Bytes{0x01} + c_attsRef +
             Bytes{0x00, 0x01} + LineBreakObject() + Bytes{0x00},
         u"a\u00E9\nb" + br, false},
        {"12: chunks, no root index", Header(12) + text12 + breakTwice12 + Bytes{0x00}, u"a\u00E9\n" + br + br, false},
        {"13: the root mapped", Header(13) + text12 + breakTwice13 + Bytes{0x00}, u"a\u00E9\n" + br + br, false},
        {"14: the first of two ranges", Header(14, 0, 2) + text12 + breakTwice13 + Bytes{0x00},
         u"a\u00E9\n" + br + br, true},
        {"14: the last of two ranges", Header(14, 1, 2) + text12 + Bytes{0x00}, u"a\u00E9\n", false},
        {"15: a null style sheet", Header(15) + text12 + Bytes{0x00}, u"a\u00E9\n", false},
        {"14: a negative count means no more", Header(14, 0, -5) + Bytes{0x00}, u"", false},
        {"14: the extremes of the index", Header(14, INT32_MIN, INT32_MAX) + Bytes{0x00}, u"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Import(c.bytes));
        EXPECT_EQ(TextOf(*m_vantri), c.text);
        EXPECT_EQ(m_hasMore, c.hasMore);
        EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
    }
}

TEST_F(ImportFormatNativeTest, SchemasOutsideTheRangeAreUnknown) {
    // 10 and 16 lie just outside the accepted range of 11 to 15, and 255 is the largest value a
    // byte can hold.
    for (const int schema : {10, 16, 255}) {
        SCOPED_TRACE(schema);
        const auto thrown = Import(Header(schema) + Bytes{0x00});
        ASSERT_TRUE(thrown);
        EXPECT_EQ(thrown->cause, int(CArchiveException::badSchema));
        EXPECT_EQ(thrown->text, u"Unknown schema");
    }
}

TEST_F(ImportFormatNativeTest, DamageStopsTheImportAndKeepsWhatCameBefore) {
    // "ab" in a first run, then the damage.
    const Bytes ab = Bytes{0x02} + c_attsRef + Bytes{0x02, 'a', 'b'};
    // The same run for schema 11, which has no chunk length before the characters.
    const Bytes abItems = Bytes{0x02} + c_attsRef + Bytes{'a', 'b'};
    struct Case {
        const char* name;
        Bytes bytes;
        int cause;
    };
    // The cause tells the kinds of damage apart: running out of bytes is end of file, an unknown
    // or unfitting class is a bad class, and a broken rule of the record is generic. Several cases
    // sit right at a limit. 0xE2 opens a sequence of three bytes in a chunk of one, 0xC0 0x80
    // spells NUL in two bytes, and 0xF4 0x90 0x80 0x80 is U+110000, one past the last code point.
    const Case cases[] = {
        {"cut inside a chunk", Header(12) + ab + Bytes{0x02} + c_attsRef + Bytes{0x02, 'c'}, c_endOfFile},
        {"cut before the terminator", Header(12) + ab, c_endOfFile},
        {"a chunk of length 0", Header(12) + ab + Bytes{0x01} + c_attsRef + Bytes{0x00}, c_generic},
        {"a chunk with more glyphs than the run", Header(12) + ab + Bytes{0x01} + c_attsRef + Bytes{0x02, 'c', 'd'},
         c_generic},
        {"a glyph chunk past the run's count", Header(12) + ab + Bytes{0x01} + c_attsRef + Bytes{0xFE}, c_generic},
        {"glyph items past the run's count", Header(11) + abItems + Bytes{0x01} + c_attsRef + Bytes{0x00, 0x02},
         c_generic},
        {"an overlong form", Header(12) + ab + Bytes{0x01} + c_attsRef + Bytes{0x02, 0xC0, 0x80}, c_generic},
        {"a cut sequence", Header(12) + ab + Bytes{0x01} + c_attsRef + Bytes{0x01, 0xE2}, c_generic},
        {"a byte that opens nothing", Header(12) + ab + Bytes{0x01} + c_attsRef + Bytes{0x01, 0xF5}, c_generic},
        {"beyond U+10FFFF", Header(12) + ab + Bytes{0x02} + c_attsRef + Bytes{0x04, 0xF4, 0x90, 0x80, 0x80}, c_generic},
        {"a second header", Header(11) + abItems + Bytes{0x01} + c_attsRef + Bytes{0x00, 0x00, 0x0B}, c_generic},
        {"a null set", Header(12) + ab + Bytes{0x01, 0x00, 0x00}, c_generic},
        {"a null glyph", Header(12) + ab + Bytes{0x01} + c_attsRef + Bytes{0xFF, 0x00, 0x00}, c_generic},
        {"an unknown class", Header(12) + ab + Bytes{0x01} + c_attsRef + Bytes{0xFF} + NewClass("Vantri::CNoSuchGlyph"),
         c_badClass},
        {"a class that is no glyph",
         Header(12) + ab + Bytes{0x01} + c_attsRef + Bytes{0xFF} + NewClass("Vantri::CStyle"), c_badClass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto thrown = Import(c.bytes);
        ASSERT_TRUE(thrown);
        EXPECT_EQ(thrown->cause, c.cause);
        // Compares just the first two characters, because a damaged run may have delivered some of
        // its own before it failed.
        EXPECT_EQ(TextOf(*m_vantri).substr(0, 2), u"ab");
        EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
    }
}

// A sink that, like a note body reading its stored text, starts another import of the same
// archive for every glyph it is given.
class CNestingSink : public CGlyphSink {
public:
    CNestingSink(CVantri* vantri, CArchive& ar) : m_vantri(vantri), m_ar(ar) {
        // Sets the attributes a sink starts with from the object's style sheet, before an import
        // gives it glyphs.
        SetGlyphAtts(vantri->GetStyleSheet()->GetDefaultGlyphAtts());
    }
    CRoot* GetRoot() const override { return m_vantri->GetRoot(); }
    const CStyleSheet* GetStyleSheet() const override { return m_vantri->GetStyleSheet(); }
    // The inner format continues in the shared archive where the outer one stopped, so the next
    // record is read in the middle of the current one. Every level has its own format and sink,
    // and the recursion ends when an import throws.
    void BaseAdd(CGlyph*, const CGlyphAtts*) override {
        ++depth;
        CImportFormatNative inner(m_ar);
        CNestingSink next(m_vantri, m_ar);
        inner.ImportAt(&next);
    }
    // Static, so that the sinks of all levels add to one count. It is never lowered, so the test
    // sets it to 0 first and can read it after the exception.
    static inline int depth = 0;

private:
    CVantri* m_vantri;
    CArchive& m_ar;
};

TEST_F(ImportFormatNativeTest, ImportsNestOnlySoDeep) {
    // Records inside records, each holding one character that starts the next.
    Bytes bytes = Header(12) + Bytes{0x01} + c_attsRef + Bytes{0x01, 'x'};
    // Each piece is a record of its own: 0x0C is schema 12, followed by a run of one glyph, a
    // reference to object 2 and a chunk with one byte. If nothing limited the depth, the innermost
    // import would run out of bytes, and the cause would be end of file, not generic.
    for (int i = 0; i < 40; ++i)
        bytes = bytes + Bytes{0x01, 0x02, 0x00, 0x00, 0x00, 0x0C, 0x01, 0x02, 0x00, 0x01, 'x'};
    CMemFile file(bytes.data(), UINT(bytes.size()));
    // The archive is made here and not by SetFile, because the nested imports must all read from
    // this one.
    CArchive ar(&file, CArchive::load);
    CImportFormatNative format(ar);
    CNestingSink sink(m_vantri.get(), ar);
    CNestingSink::depth = 0;
    try {
        format.ImportAt(&sink);
        ADD_FAILURE() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, c_generic);
    }
    // That many imports, the outermost included, have each delivered their glyph. The next one
    // fails before it delivers any.
    EXPECT_EQ(CNestingSink::depth, CImportFormatNative::c_maxNesting);
}

// "ab", the anchor field "top", "c": the field's record after its new-class record is its schema,
// the field part's schema, the id and the name as a wide string.
TEST_F(ImportFormatNativeTest, AFieldBetweenCharactersComesBackAsThatField) {
    // 0xFF 0xFE 0xFF marks a string of 16-bit characters in an MFC archive, and 0x03 is its length
    // in characters, not bytes.
    const Bytes anchor = NewClass("Vantri::CGlyphAnchor") + Bytes{0x0A, 0x0A} + Le32(7) +
                         Bytes{0xFF, 0xFE, 0xFF, 0x03, 't', 0x00, 'o', 0x00, 'p', 0x00};
    // The run count of 4 covers three chunks: two characters, one glyph object and one character.
    const Bytes record = Header(12) + Bytes{0x04} + c_attsRef + Bytes{0x02, 'a', 'b', 0xFF} + anchor +
                         Bytes{0x01, 'c', 0x00};
    ASSERT_EQ(Import(record), std::nullopt);
    const CParagraph& paragraph = *m_vantri->GetParagraph(0);
    // The record's four glyphs stand at 0 to 3, with the field at 2. The fifth position isn't in
    // the record.
    ASSERT_EQ(paragraph.size(), 5);
    const auto* field = DynamicDownCast<CGlyphAnchor>(paragraph.GetState(2).GetGlyph());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetAnchorName(), CString(u"top"));
    EXPECT_EQ(field->GetAnchorID(), 7u);
    EXPECT_EQ(paragraph.GetState(0).GetGlyph()->AsCString(), CString(u"a"));
    EXPECT_EQ(paragraph.GetState(3).GetGlyph()->AsCString(), CString(u"c"));
}

TEST_F(ImportFormatNativeTest, ConfidenceLooksForTheSetsClassRecordAfterTheFirstByte) {
    const Bytes record = Bytes{0x5A} + NewClass("Vantri::CGlyphAtts");
    // One leading byte and six bytes of tag, schema and name length make 7, and
    // "Vantri::CGlyphAtts" has 18 characters. The sum makes sure that the cut below falls on the
    // last letter of the name.
    ASSERT_EQ(record.size(), 7u + 18u);
    auto confidence = [&](const Bytes& head) {
        return m_format.ImportConfidence(reinterpret_cast<const char*>(head.data()), int(head.size()));
    };
    // The first byte may be anything, here 0x5A, and bytes after the class name don't change the
    // score. A name short of one letter, a name with another last letter or a class record made
    // with 11 gives 0.
    EXPECT_EQ(confidence(record), 8);
    EXPECT_EQ(confidence(record + Bytes{0x0B, 0x00}), 8);
    EXPECT_EQ(confidence(Bytes(record.begin(), record.end() - 1)), 0);
    EXPECT_EQ(confidence(Bytes{0x01} + NewClass("Vantri::CGlyphAtts", 11)), 0);
    EXPECT_EQ(confidence(Bytes{0x01} + NewClass("Vantri::CGlyphAttz")), 0);
    // The matching extension adds 5 to the 8 for the contents.
    EXPECT_EQ(m_format.ImportConfidenceFile(u"a.vqt", reinterpret_cast<const char*>(record.data()),
                                            int(record.size())),
              13);
}

// ---- styles ------------------------------------------------------------------------------------

class CRecordingSheet : public CStyleSheet {
public:
    CRecordingSheet() : CStyleSheet(nullptr) {}
    // Notes the name before passing the style on, so the list has the order in which Add was
    // called.
    void Add(CStyle* style) override {
        added.push_back(style->GetName().str());
        CStyleSheet::Add(style);
    }
    std::vector<std::u16string> added;
};

class CRecordingFactory : public CFactory {
public:
    CStyleSheet* NewStyleSheet() override { return new CRecordingSheet(); }
};

class CCountingRoot : public CRoot {
public:
    explicit CCountingRoot(CFactory* factory) : CRoot(factory) {}
    // Counts and then lets the base class do its work, so the root behaves as it otherwise would.
    void Uncompose(bool redraw) override {
        ++uncomposes;
        CRoot::Uncompose(redraw);
    }
    int uncomposes = 0;
};

class CCountingRouter : public CEventRouter {
public:
    void OnChangeVantri(const CChangeVantriEvent* event) override {
        // Counts style changes alone, but every event is passed on.
        if (event->type == Change::Styles)
            ++styleChanges;
        CEventRouter::OnChangeVantri(event);
    }
    int styleChanges = 0;
};

class UsedStylesTest : public testing::Test {
protected:
    UsedStylesTest() : m_target(&m_factory) {
        m_target.SetEventRouter(m_router.get());
        m_targetVantri = m_target.GetFactory()->NewVantri();
        m_target.Append(m_targetVantri.get());
        m_source.Append(m_sourceVantri.get());
    }
    void TearDown() override { EXPECT_TRUE(TestSupport::ModelIsWhole(*m_targetVantri)); }

    // A paragraph style of the source.
    void AddStyle(const CString& name, const CString& base, const CString& following) {
        // The third argument makes it a paragraph style. The base and the following style are
        // given by name, so they may be added later or form a loop.
        const Kernel::CPtr<CStyle> style = m_source.GetFactory()->NewStyle(name, base, true);
        style->SetFollowingName(following);
        m_source.GetStyleSheet()->Add(style.get());
    }
    // Imports a text whose paragraph has the style.
    void ImportParagraphOf(const CString& styleName) {
        CMarkedText(m_sourceVantri.get(), u"x");
        m_sourceVantri->ApplyDelta(Delta(ParaString::Style, styleName).get());
        // Empties the list so that it shows this import alone. The counters of the root and the
        // router are left as they are and add up over the imports of a test.
        m_sheet()->added.clear();
        CImportFormatNative format;
        EXPECT_FALSE(ImportInto(m_targetVantri.get(), Written(*m_sourceVantri), format));
    }
    // The cast is unchecked. It holds because m_target is built with m_factory, whose
    // NewStyleSheet returns a CRecordingSheet.
    CRecordingSheet* m_sheet() { return static_cast<CRecordingSheet*>(m_target.GetStyleSheet()); }

    // Declared before m_target, which keeps its address, so the factory is made earlier and
    // destroyed later than the root. In the same way m_source must precede m_sourceVantri, whose
    // initializer uses it.
    CRecordingFactory m_factory;
    CCountingRoot m_target;
    Kernel::CPtr<CCountingRouter> m_router = new CCountingRouter();
    Kernel::CPtr<CVantri> m_targetVantri;
    CRoot m_source;
    Kernel::CPtr<CVantri> m_sourceVantri = m_source.GetFactory()->NewVantri();
};

TEST_F(UsedStylesTest, AStyleComesWithItsBaseThenItsFollowingStyleAndIsToldOnce) {
    AddStyle(u"H", u"B", u"F");
    AddStyle(u"B", u"Normal", u"B");
    AddStyle(u"F", u"Normal", u"F");
    ImportParagraphOf(u"H");
    // H comes first, then its base B, then its following style F. Normal, the base of both B and
    // F, isn't added, because the target has it already.
    EXPECT_EQ(m_sheet()->added, (std::vector<std::u16string>{u"H", u"B", u"F"}));
    // Three styles were added, yet the layout is dropped once and the change is told once, not
    // once for each style.
    EXPECT_EQ(m_target.uncomposes, 1);
    EXPECT_EQ(m_router->styleChanges, 1);
    EXPECT_EQ(m_targetVantri->GetParagraph(0)->GetStyleName(), u"H");
}

TEST_F(UsedStylesTest, ALoopOfBasesEndsAndOnlyAnExactNameCountsAsPresent) {
    // H and B name each other as base, so following the bases ends only because a style that is
    // already there isn't taken again.
    AddStyle(u"H", u"B", u"H");
    AddStyle(u"B", u"H", u"B");
    ImportParagraphOf(u"H");
    EXPECT_EQ(m_sheet()->added, (std::vector<std::u16string>{u"H", u"B"}));

    // Both are there now: nothing more is added, and nothing told.
    ImportParagraphOf(u"B");
    EXPECT_TRUE(m_sheet()->added.empty());
    // Still the 1 from the first import, as the counter isn't reset between imports.
    EXPECT_EQ(m_router->styleChanges, 1);

    // Differs from the existing "Normal" in case alone and must still be added, so names are
    // compared exactly.
    AddStyle(u"normal", u"Normal", u"normal");
    ImportParagraphOf(u"normal");
    EXPECT_EQ(m_sheet()->added, (std::vector<std::u16string>{u"normal"}));
}

// ---- selections ----------------------------------------------------------------------------------

// A selection of two ranges of one object, the second the current one.
class CTwoRanges : public CSelection {
public:
    CTwoRanges(const CLogRange& first, const CLogRange& second) {
        CRange range;
        range.anchor = first.gbegin();
        range.caret = first.gend();
        // The first range goes into the further ones, while the second becomes the current one. In
        // both, the anchor is at the start and the caret at the end.
        m_further.push_back(range);
        m_current.anchor = second.gbegin();
        m_current.caret = second.gend();
    }
};

TEST_F(ImportFormatNativeTest, TwoRangesPasteAsOneTextWithABreakBetween) {
    // The marks enclose "bc" in the first paragraph and "ef" in the second. The line feed and the
    // d between them belong to neither range.
    const CMarkedText text(m_vantri.get(), u"a|bc^\nd@ef#");
    m_vantri->ApplyDelta(Delta(ParaInt::LeftIndent, 720).get());
    CTwoRanges selection(CLogRange(text[u'|'], text[u'^']), CLogRange(text[u'@'], text[u'#']));
    CMemFile file;
    {
        CExportFormatNative format;
        format.SetFile(&file, false);
        format.Export(&selection);
        format.SetFile(nullptr, false);
    }
    const auto data = file.GetData();
    const Kernel::CPtr<CVantri> target = m_root->GetFactory()->NewVantri();
    m_root->Append(target.get());
    CImportFormatNative format;
    EXPECT_FALSE(ImportInto(target.get(), Bytes(data.begin(), data.end()), format));
    // The break was in neither range, so it comes from joining the two. One call of ImportAt has
    // read both, which is why HasMore is false below.
    EXPECT_EQ(TextOf(*target), u"bc\nef");
    // The indent of the source paragraph arrives although the range starts after its first
    // character.
    EXPECT_EQ(target->GetParagraph(0)->GetAtts()->Get(ParaInt::LeftIndent), 720);
    EXPECT_FALSE(format.HasMore());
    EXPECT_TRUE(TestSupport::ModelIsWhole(*target));
}

} // namespace
