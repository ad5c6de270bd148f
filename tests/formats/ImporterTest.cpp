/*
 * Checks how an importer picks a format for a file or for clipboard data, mostly with fake formats
 * whose answers the test fixes. A table of specs is registered in order, the importer is asked by
 * file name, open file, index or clipboard format, and IndexOf turns the answer back into a
 * registration position that can be compared. Further tests run the default formats on real text
 * and RTF, paste through a clone into a model, and bind files to formats. The last test follows
 * how a root gets its importer and exporter from its factory and renews them.
 */
#include "base/Clipboard.h"
#include "base/CodePages.h"
#include "base/DataObjects.h"
#include "base/MemFiles.h"
#include "formats/Exporter.h"
#include "formats/ImportFormatPlain.h"
#include "formats/Reports.h"
#include "formats/rtf/ImportFormatRtf.h"
#include "formats/Importer.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/ModelFixture.h"
#include "model/ObjectFactory.h"
#include "support/RecordingAssertHandler.h"
#include "support/TempFolder.h"
#include "win/HostServices.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace Vantri {
using Platform::ClearRecordedMessageBoxes;
using Platform::GetRecordedMessageBoxes;
using Platform::MB_OK;
} // namespace Vantri

namespace {

using namespace ModelTest;
using namespace Vantri;
using Platform::RecordingAssertHandler;
using TestSupport::TempFolder;

// A format of fixed confidence: given when the head holds the marker (any head when there is
// none), 0 otherwise.
struct FakeSpec {
    int confidence;
    const char16_t* extensions = u"";
    // An empty marker is found at position 0 of any head, even an empty one, so such a spec gives
    // its confidence for every content.
    std::string marker = {};
    // 0 keeps the format off the clipboard: FromOle and AddOleFormatsTo pass over it, and looking
    // up format 0 finds nothing.
    CLIPFORMAT clipboardFormat = 0;
};

// Stands in for a real format: its spec answers the importer's questions, and it remembers which
// file was bound last instead of reading one.
class FakeImportFormat : public CImportFormat {
public:
    explicit FakeImportFormat(FakeSpec spec) : m_spec(std::move(spec)) {}

    const WCHAR* GetFileExtensions() const override { return m_spec.extensions; }
    const WCHAR* GetDescription() const override { return u"Fake"; }
    CLIPFORMAT GetClipboardFormat() const override { return m_spec.clipboardFormat; }
    int ImportConfidence(const char* head, int length) const override {
        // A length of 0 gives an empty view without touching head. A format with a marker then
        // answers 0, one without still gives its confidence.
        const std::string_view seen = length > 0 ? std::string_view(head, std::size_t(length)) : std::string_view();
        return seen.find(m_spec.marker) != std::string_view::npos ? m_spec.confidence : 0;
    }
    using CImportFormat::SetFile;
    // Overriding one SetFile hides the base class's other overloads, so the using line above is
    // needed for callers that hand over an owned file.
    bool SetFile(CFile* file) override {
        m_bound = file;
        return true;
    }
    void ImportAt(CGlyphSink*) override {}
    CFile* Bound() const { return m_bound; }

protected:
    // The copy takes over the spec and also the bound pointer, so a clone made after SetFile
    // starts with the same file.
    CImportFormat* BaseClone() const override { return new FakeImportFormat(*this); }

private:
    FakeSpec m_spec;
    // Not owned here. It is valid only as long as whoever holds the file keeps it.
    CFile* m_bound = nullptr;
};

// Which registered format the answer is, by position; -1 for none.
int IndexOf(const CImporter& importer, const Kernel::CPtr<CImportFormat>& found) {
    if (!found)
        return -1;
    for (auto it = importer.begin(); it != importer.end(); ++it) {
        if (*it == found)
            return int(it - importer.begin());
    }
    // A format that is not among the registered ones gets its own value, so it cannot pass for the
    // -1 that many cases expect.
    return -2;
}

// Registers one fake for each spec in the given order, so a position in the list is the index that
// IndexOf returns.
std::unique_ptr<CImporter> ImporterOf(const std::vector<FakeSpec>& specs) {
    auto importer = std::make_unique<CImporter>(nullptr, nullptr);
    for (const FakeSpec& spec : specs)
        importer->AddFormat(new FakeImportFormat(spec));
    return importer;
}

struct DetectionCase {
    const char* name;
    std::vector<FakeSpec> formats;
    std::string fileName;
    std::optional<std::string> content;  // none: there is no such file
    // With 0 a format that answers 0 can still be chosen; with 1 only a positive total qualifies.
    int minConfidence;
    // A position in formats, or -1 when nothing may be found.
    int expected;
};

// Must stay above c_detection, which builds one of its contents from it: globals in a source file
// are initialized in order of definition.
const std::string c_ole2 = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// Two rows bound the extension bonus: 2 plus the bonus must beat 6, and a tie would go to the
// first format, so the bonus is at least 5. The OLE2 rows show that a file shorter than the
// signature is compared over the bytes it has, so D0 alone is refused while D0 CF 12 is not. For
// the head, 44 + 4 bytes end exactly at 48, while 45 + 4 leave the marker's last byte outside.
const DetectionCase c_detection[] = {
    {"a tie goes to the first registered", {{3}, {3}}, "a.txt", "x", 0, 0},
    {"a higher confidence later wins", {{2}, {3}}, "a.txt", "x", 0, 1},
    {"the extension bonus beats the head", {{3}, {0, u"*.rtf"}}, "a.rtf", "x", 0, 1},
    {"the bonus adds to the head's confidence", {{6}, {2, u"*.rtf"}}, "a.rtf", "x", 0, 1},
    {"an upper-case extension earns no bonus", {{3}, {0, u"*.rtf"}}, "a.RTF", "x", 0, 0},
    {"the whole rest of the pattern is the suffix", {{0}, {0, u"*.rtf;*.doc"}}, "a.rtf", "x", 1, -1},
    {"minimum 0: every format answers 0, the first wins", {{0}, {0}}, "a.txt", "x", 0, 0},
    {"minimum 1: every format answers 0, none", {{0}, {0}}, "a.txt", "x", 1, -1},
    {"minimum 1: a confidence of 1 qualifies", {{0}, {1}}, "a.txt", "x", 1, 1},
    {"a WordPerfect head is refused", {{9}}, "a.txt", "\xFFWPC\x10\x00", 0, -1},
    {"an OLE2 head is refused", {{9}}, "a.doc", c_ole2 + "rest of it", 0, -1},
    {"a short OLE2 head is refused", {{9}}, "a.doc", "\xD0\xCF\x11\xE0", 0, -1},
    {"a lone D0 byte is refused", {{9}}, "a.doc", "\xD0", 0, -1},
    {"a near miss is not refused", {{9}}, "a.doc", "\xD0\xCF\x12", 0, 0},
    {"a file of 0 bytes is not refused: the first wins", {{0, u"*.x"}, {0}}, "a.txt", "", 0, 0},
    {"a file that cannot be opened: the extension decides", {{0}, {0, u"*.txt"}}, "missing.txt", std::nullopt, 0, 1},
    {"the head is 48 bytes", {{9, u"", "MARK"}}, "a.txt", std::string(44, 'x') + "MARK", 1, 0},
    {"a marker past 48 bytes is not seen", {{9, u"", "MARK"}}, "a.txt", std::string(45, 'x') + "MARK", 1, -1},
};

TEST(ImporterDetectionTest, FindFormatByHeadAndName) {
    for (const DetectionCase& c : c_detection) {
        SCOPED_TRACE(c.name);
        // A new folder for every case keeps a file from an earlier one from being found, which the
        // missing-file case depends on.
        TempFolder folder;
        if (c.content)
            folder.Write(c.fileName, *c.content);
        const auto importer = ImporterOf(c.formats);
        const CString name = folder.Wide(c.fileName);
        // Without a file as third argument, FindFormat has to open the named one itself.
        EXPECT_EQ(IndexOf(*importer, importer->FindFormat(name, c.minConfidence, nullptr)), c.expected);
    }
}

TEST(ImporterDetectionTest, AGivenFileIsReadWhereItStandsAndLeftThere) {
    const auto importer = ImporterOf({{4, u"", "MARK"}});
    const std::string content = "MARK" + std::string(60, 'x');
    // The memory file works on the string's own bytes, so content has to outlive it. The cast only
    // satisfies the parameter type, as the test does nothing but read.
    CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(content.data())), UINT(content.size()));
    EXPECT_EQ(IndexOf(*importer, importer->FindFormat(u"a.txt", 1, &file)), 0);
    EXPECT_EQ(file.GetPosition(), 0u);
    // From position 10 the marker at 0 to 3 lies behind, and the remaining 54 bytes are all x, so
    // nothing qualifies. Afterwards the position must be 10 again, not 0.
    file.Seek(10, CFile::begin);
    EXPECT_EQ(IndexOf(*importer, importer->FindFormat(u"a.txt", 1, &file)), -1);
    EXPECT_EQ(file.GetPosition(), 10u);
}

TEST(ImporterDetectionTest, FindPlainFormatJudgesTheContentUpToItsBound) {
    // The first format answers 0 for everything and has no extension, so it would win if a
    // confidence of 0 were enough. The others qualify by marker and by extension.
    const std::vector<FakeSpec> formats = {{0}, {2, u"", "MARK"}, {0, u"*.log"}};
    // The two bound cases differ by one byte: a filler of bound - 3 puts the K of MARK just
    // outside, a filler of bound - 4 makes the marker end exactly at the bound. The case with 100
    // fillers lies far behind the 48 bytes that FindFormat looks at.
    struct Case {
        const char* name;
        std::string fileName;
        std::optional<std::string> content;
        int expected;
    } cases[] = {
        {"only a positive confidence qualifies", "a.txt", "plain", -1},
        {"the marker past the head is seen", "a.txt", std::string(100, 'x') + "MARK", 1},
        {"the extension alone qualifies", "a.log", "plain", 2},
        {"a refused content", "a.txt", c_ole2 + "MARK", -1},
        {"a file that cannot be opened is empty", "missing.log", std::nullopt, 2},
        {"nothing past the bound is read", "a.txt", std::string(CImporter::c_plainContentBound - 3, 'x') + "MARK", -1},
        {"the bound itself is read", "a.txt", std::string(CImporter::c_plainContentBound - 4, 'x') + "MARK", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        if (c.content)
            folder.Write(c.fileName, *c.content);
        const auto importer = ImporterOf(formats);
        EXPECT_EQ(IndexOf(*importer, importer->FindPlainFormat(folder.Wide(c.fileName))), c.expected);
    }
}

TEST(ImporterDetectionTest, TheDefaultFormatsTellTextsApart) {
    struct Case {
        std::string fileName;
        // The UTF-16 content needs its explicit length of 6 because it holds zero bytes. One UTF-8
        // literal is split after the mark, since the c that follows would be read as another hex
        // digit of the escape.
        std::string content;
        int codePage;
        // False in each case: two default formats share *.txt, and the one that keeps soft returns
        // has to be the answer.
        bool skip;
    } cases[] = {
        {"a.txt", "hello world", 0, false},
        {"a.utf8", "\xEF\xBB\xBFhello", 65001, false},
        {"a.txt", "\xEF\xBB\xBF" "caf\xC3\xA9", 65001, false},
        {"a.utx", std::string("\xFF\xFEh\0i\0", 6), CImportFormatPlain::c_utf16, false},
        {"a.utf7", "+ZeVnLIqe-", 65000, false},
    };
    CImporter importer(nullptr, nullptr);
    importer.AddDefaultFormats(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName + " " + testing::PrintToString(c.content));
        TempFolder folder;
        folder.Write(c.fileName, c.content);
        // Both lookups must agree on these short contents, although one judges only the head and
        // the other much more of the file.
        for (const auto& found : {importer.FindFormat(folder.Wide(c.fileName), 0, nullptr),
                                  importer.FindPlainFormat(folder.Wide(c.fileName))}) {
            const auto* plain = DynamicDownCast<CImportFormatPlain>(found.get());
            ASSERT_NE(plain, nullptr);
            EXPECT_EQ(plain->GetCodePage(), c.codePage);
            EXPECT_EQ(plain->IsSkipSoftLineBreaks(), c.skip);
        }
    }
    // RTF by its head, under its own extension or none.
    TempFolder folder;
    for (const std::string name : {"a.rtf", "a"}) {
        folder.Write(name, "{\\rtf1\\ansi hello}");
        EXPECT_NE(DynamicDownCast<CImportFormatRtf>(importer.FindFormat(folder.Wide(name), 0, nullptr).get()), nullptr)
            << name;
    }
}

TEST(ImporterTest, FiltersAndIndexes) {
    CImporter empty(nullptr, nullptr);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.GetFileFilters(), u"");
    // Even a minimum of 0 finds nothing when no format is registered.
    EXPECT_EQ(empty.FindFormat(u"a.txt", 0, nullptr), nullptr);

    CImporter importer(nullptr, nullptr);
    importer.AddDefaultFormats(true);
    // Each format adds its description with the pattern, then the pattern alone, both closed by a
    // bar. The entries stand in the order that FromFile counts in, so a position in this list is a
    // file index.
    EXPECT_EQ(importer.GetFileFilters(),
              u"Kelvra Text (*.vqt)|*.vqt|"
              u"Formatted Text (RTF) (*.rtf)|*.rtf|"
              u"Unformatted Unicode Text (*.utx)|*.utx|"
              u"Unformatted Text (*.utf8)|*.utf8|"
              u"Unformatted Text (*.utf7)|*.utf7|"
              u"Unformatted Text (*.txt)|*.txt|"
              u"Unformatted Text, Removing Soft Returns (*.txt)|*.txt|"
              u"MS Word 2007 document (DOCX) (*.docx)|*.docx|");

    // File indexes skip the formats that files are not read in, clipboard indexes those that
    // are not on the clipboard.
    const auto mixed = ImporterOf({{0, u"", "", CF_TEXT}, {0, u"*.a"}, {0, u"*.b", "", CF_UNICODETEXT}});
    // Has to exist before the lookups below, because it counts the reports they raise.
    RecordingAssertHandler reports;
    EXPECT_EQ(IndexOf(*mixed, mixed->FromFile(0)), 1);
    EXPECT_EQ(IndexOf(*mixed, mixed->FromFile(1)), 2);
    EXPECT_EQ(IndexOf(*mixed, mixed->FromOle(0)), 0);
    EXPECT_EQ(IndexOf(*mixed, mixed->FromOle(1)), 2);
    EXPECT_EQ(mixed->FromFile(-1), nullptr);
    EXPECT_EQ(mixed->FromOle(-1), nullptr);
    EXPECT_EQ(mixed->FromOle(2), nullptr);
    // Checked before the next lookup to show that negative indexes and a clipboard index past the
    // end give null silently. Only a file index past the end is reported.
    EXPECT_EQ(reports.GetCount(), 0u);
    EXPECT_EQ(mixed->FromFile(2), nullptr);
    EXPECT_EQ(reports.GetCount(), 1u);
    EXPECT_TRUE(reports.HasReport(c_importerNoFileFormat));
    EXPECT_EQ(mixed->GetFileFilters(), u"Fake (*.a)|*.a|Fake (*.b)|*.b|");
    EXPECT_EQ(IndexOf(*mixed, mixed->FindFormat(CLIPFORMAT(CF_UNICODETEXT))), 2);
    // The second format holds 0 as its clipboard format, yet 0 must not match it.
    EXPECT_EQ(mixed->FindFormat(CLIPFORMAT(0)), nullptr);
}

TEST(ImporterTest, FormatsGetTheRegistrysObjectFactory) {
    // Declared before the importer, which keeps its address, so that it is destroyed later.
    ObjectFactory objectFactory;
    CImporter importer(nullptr, &objectFactory);
    importer.AddDefaultFormats(false);
    ASSERT_FALSE(importer.empty());
    for (const auto& format : importer) {
        EXPECT_EQ(format->GetObjectFactory(), &objectFactory);
        // Importing is done on clones, so a clone has to carry the object factory along.
        EXPECT_EQ(format->Clone()->GetObjectFactory(), &objectFactory);
    }
}

// ---- the clipboard ------------------------------------------------------------------------------------

std::shared_ptr<COleDataSource> SourceWith(CLIPFORMAT format, const std::string& bytes) {
    auto source = std::make_shared<COleDataSource>();
    // The bytes go in as given, without an added terminator; a case that needs one has to spell it
    // out.
    source->CacheGlobalData(format, GlobalFromBytes(std::vector<BYTE>(bytes.begin(), bytes.end())));
    return source;
}

class ImporterClipboardTest : public ModelFixture {};

TEST_F(ImporterClipboardTest, PastedTextFindsItsFormatAndIsRead) {
    using namespace std::string_literals;
    const ScopedAnsiCodePage ansi(1252);
    CImporter importer(nullptr, nullptr);
    importer.AddDefaultFormats(true);
    struct Case {
        CLIPFORMAT format;
        // The s suffix keeps the zero bytes in the literal. What follows the terminator must not
        // reach the text, as a global memory block may be larger than the string in it.
        std::string bytes;
        int codePage;
        std::u16string text;
    } cases[] = {
        {CF_UNICODETEXT, "a\0\n\0b\0\0\0junk"s, CImportFormatPlain::c_utf16, u"a\nb"},
        {CF_TEXT, "caf\xE9\0junk"s, 0, u"caf\u00E9"},
    };
    for (const Case& c : cases) {
        COleDataObject data;
        data.Attach(SourceWith(c.format, c.bytes));
        EXPECT_TRUE(importer.CanImport(&data, -1));
        const Kernel::CPtr<CImportFormat> found = importer.FindFormat(&data);
        const auto* plain = DynamicDownCast<CImportFormatPlain>(found.get());
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->GetCodePage(), c.codePage);

        // SetData binds the data to the format it is called on, so the import runs on a clone and
        // the registered format stays unbound.
        const Kernel::CPtr<CImportFormat> clone = found->Clone();
        ASSERT_TRUE(clone->SetData(&data));
        const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
        clone->ImportAt(sink.get());
        EXPECT_EQ(TextOf(*m_vantri), c.text);
        // Empties the model's text so that the next case compares only what it pasted itself.
        TestSupport::CMarkedText(m_vantri.get(), u"");
    }
}

TEST(ImporterClipboardFormatsTest, CanImportAddToAndSetData) {
    const CLIPFORMAT other = CLIPFORMAT(RegisterClipboardFormatW(u"Some Other Format"));
    const auto importer = ImporterOf({{0, u"*.a"}, {0, u"", "", CF_TEXT}, {0, u"", "", CF_UNICODETEXT}});
    COleDataObject data;
    data.Attach(SourceWith(CF_UNICODETEXT, "x\0"));
    // -1 asks whether any registered format can take the data. Other values are clipboard indexes,
    // which leave out the file-only format: 0 is CF_TEXT, 1 is CF_UNICODETEXT at registration
    // position 2, and 2 is past the end.
    EXPECT_TRUE(importer->CanImport(&data, -1));
    EXPECT_FALSE(importer->CanImport(&data, 0));
    EXPECT_TRUE(importer->CanImport(&data, 1));
    EXPECT_FALSE(importer->CanImport(&data, 2));
    EXPECT_EQ(IndexOf(*importer, importer->FindFormat(&data)), 2);

    COleDataObject foreign;
    foreign.Attach(SourceWith(other, "x"));
    EXPECT_FALSE(importer->CanImport(&foreign, -1));
    EXPECT_EQ(importer->FindFormat(&foreign), nullptr);
    // Offered but not renderable: it cannot be imported.
    auto delayed = std::make_shared<COleDataSource>();
    delayed->DelayRenderData(CF_TEXT);
    COleDataObject unrendered;
    unrendered.Attach(delayed);
    EXPECT_FALSE(importer->CanImport(&unrendered, -1));

    // SetData hands the format a file over a copy, read from its start.
    const Kernel::CPtr<CImportFormat> clone = importer->FromOle(0)->Clone();
    EXPECT_FALSE(clone->SetData(&foreign));
    COleDataObject text;
    text.Attach(SourceWith(CF_TEXT, "abc"));
    ASSERT_TRUE(clone->SetData(&text));
    // The cast holds because every format registered here is a FakeImportFormat, and so is what
    // its BaseClone makes.
    CFile* bound = static_cast<FakeImportFormat*>(clone.get())->Bound();
    ASSERT_NE(bound, nullptr);
    // One byte more than the data and zeroed: asking for 4 and getting 3 shows where the file
    // ends, and the last zero terminates the string for the comparison.
    char read[4] = {};
    EXPECT_EQ(bound->Read(read, 4), 3u);
    EXPECT_STREQ(read, "abc");

    COlePasteSpecialDialog dialog;
    importer->AddOleFormatsTo(&dialog);
    // Two entries for three formats, since the file-only one has no clipboard format to offer.
    ASSERT_EQ(dialog.GetEntries().size(), 2u);
    const auto& entry = dialog.GetEntries()[0];
    EXPECT_EQ(entry.formatEtc.cfFormat, CF_TEXT);
    EXPECT_EQ(entry.formatEtc.ptd, nullptr);
    EXPECT_EQ(entry.formatEtc.dwAspect, DVASPECT_CONTENT);
    EXPECT_EQ(entry.formatEtc.lindex, -1);
    EXPECT_EQ(entry.formatEtc.tymed, TYMED_HGLOBAL | TYMED_FILE);
    EXPECT_EQ(entry.format, u"Fake");
    EXPECT_EQ(entry.result, u"Fake");
    EXPECT_EQ(dialog.GetEntries()[1].formatEtc.cfFormat, CF_UNICODETEXT);
}

// ---- files by name -------------------------------------------------------------------------------------

TEST(ImportFormatTest, SetFilenameOpensOrTellsWhyNot) {
    TempFolder folder;
    folder.Write("in.txt", "text");
    FakeImportFormat format({0});
    // The record of message boxes is shared, so whatever earlier tests left in it has to go before
    // the counts below mean anything.
    ClearRecordedMessageBoxes();
    ASSERT_TRUE(format.SetFilename(folder.Wide("in.txt")));
    ASSERT_NE(format.Bound(), nullptr);
    EXPECT_EQ(format.Bound()->GetFilePath(), folder.Wide("in.txt"));
    EXPECT_TRUE(GetRecordedMessageBoxes().empty());

    EXPECT_FALSE(format.SetFilename(folder.Wide("missing.txt")));
    const auto boxes = GetRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Find returns -1 when the text is absent, so this asks that the message names the path that
    // failed.
    EXPECT_NE(boxes[0].text.Find(folder.Wide("missing.txt")), -1);
    EXPECT_EQ(boxes[0].type, MB_OK);
    // The file held before stays.
    EXPECT_EQ(format.Bound()->GetFilePath(), folder.Wide("in.txt"));
}

// The old file goes only after the format has let go of it.
class RebindingFormat : public FakeImportFormat {
public:
    RebindingFormat() : FakeImportFormat({0}) {}
    bool SetFile(CFile* file) override {
        // Uses the previous file on purpose while the new one is being bound. If the owner
        // destroyed the old file before calling SetFile, this would touch a dead object; the
        // position itself does not matter.
        if (m_current != nullptr)
            m_current->GetPosition();
        m_current = file;
        return true;
    }
    using FakeImportFormat::SetFile;

private:
    CFile* m_current = nullptr;
};

TEST(ImportFormatTest, AnOwnedFileIsReplacedAfterTheFormatLetsGo) {
    RebindingFormat format;
    EXPECT_TRUE(format.SetFile(std::make_unique<CMemFile>()));
    // Only this second call has a previous file to touch; in the first, m_current is still null.
    EXPECT_TRUE(format.SetFile(std::make_unique<CMemFile>()));
}

// ---- the root's registries -----------------------------------------------------------------------------

class CountingFactory : public CFactory {
public:
    // Notes the call and what was handed in, then leaves the making to the base class, so the root
    // works with a real importer.
    CImporter* NewImporter(CRoot* root, ObjectFactory* objectFactory) override {
        ++importers;
        handed = objectFactory;
        return CFactory::NewImporter(root, objectFactory);
    }
    CExporter* NewExporter(CRoot* root) override {
        ++exporters;
        return CFactory::NewExporter(root);
    }
    int importers = 0;
    int exporters = 0;
    ObjectFactory* handed = nullptr;
};

TEST(RootRegistriesTest, MadeByTheFactoryAtSetUpAndRenewed) {
    // Factory and object factory are declared before the root that points to them, so they outlive
    // it.
    CountingFactory factory;
    ObjectFactory objectFactory;
    CRoot root(&factory, CUnit(), &objectFactory);
    EXPECT_EQ(factory.importers, 1);
    EXPECT_EQ(factory.exporters, 1);
    EXPECT_EQ(factory.handed, &objectFactory);
    ASSERT_NE(root.GetImporter(), nullptr);
    ASSERT_NE(root.GetExporter(), nullptr);
    EXPECT_TRUE(root.GetImporter()->empty());

    root.AddDefaultImportExportFormats();
    // As many as the filter list in FiltersAndIndexes has entries.
    EXPECT_EQ(std::distance(root.GetImporter()->begin(), root.GetImporter()->end()), 8);
    EXPECT_EQ(root.GetImporter()->FromFile(0)->GetObjectFactory(), &objectFactory);

    // Renewal goes through the factory again and drops the formats added before. The importer is
    // therefore fetched anew below, and whoever needs the default formats has to add them again.
    root.Reinit();
    EXPECT_EQ(factory.importers, 2);
    EXPECT_EQ(factory.exporters, 2);
    EXPECT_TRUE(root.GetImporter()->empty());
}

} // namespace
