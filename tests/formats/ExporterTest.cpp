/*
 * Runs CExporter against fake formats that write their own name, so the bytes that come out tell
 * which format made them. With registers the fakes, the exporter works on clones of them, and the
 * rendered bytes reach a COleDataSource or an STGMEDIUM. A log shared by the fakes and their
 * clones records binding to a file, exporting and unbinding, in that order, so a test can check
 * the calls as well as the data. The last test leaves rendering aside and looks up formats by file
 * index.
 */
#include "base/Clipboard.h"
#include "base/DataObjects.h"
#include "formats/Exporter.h"
#include "formats/Reports.h"
#include "model/Root.h"
#include "model/VantriException.h"
#include "support/RecordingAssertHandler.h"
#include "win/GlobalMemory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vantri {
using Platform::GlobalAlloc;
using Platform::GlobalLock;
using Platform::GlobalSize;
using Platform::GlobalToBytes;
using Platform::GlobalUnlock;
using Platform::TYMED_NULL;
} // namespace Vantri

namespace {

using namespace Vantri;
using Platform::RecordingAssertHandler;

using Log = std::vector<std::string>;

// The defaults give a format that writes but has neither a clipboard id nor an extension. An id of
// 0 keeps it out of clipboard offers, and empty extensions keep it out of the file formats.
struct FakeSpec {
    std::string name;
    CLIPFORMAT clipboardFormat = 0;
    const char16_t* extensions = u"";
    enum { Writes, WritesNothing, Throws } behaviour = Writes;
};

// Writes its name. Every clone tells the log what is done to it; a clone still bound to its file
// when it goes writes into that file, which a sanitizer reports when the file is gone.
class FakeExportFormat : public CExportFormat {
public:
    FakeExportFormat(FakeSpec spec, std::shared_ptr<Log> log) : m_spec(std::move(spec)), m_log(std::move(log)) {}
    // Leaves m_file and m_root at null, so a clone starts unbound and outside a root whatever its
    // source was bound to. The log pointer is copied, so the clone's calls land in the same list.
    FakeExportFormat(const FakeExportFormat& other) : CExportFormat(other), m_spec(other.m_spec), m_log(other.m_log) {}
    ~FakeExportFormat() override {
        if (m_file != nullptr)
            m_file->Write("!", 1);
    }

    CString GetDescription() const override { return CString::FromUtf8(m_spec.name); }
    CString GetFileExtensions() const override { return m_spec.extensions; }
    CLIPFORMAT GetClipboardFormat() const override { return m_spec.clipboardFormat; }
    void SetFile(CFile* file, bool forClipboard) override {
        // A null file counts as unbinding whatever forClipboard says.
        Tell(file == nullptr ? "unbound" : forClipboard ? "bound for the clipboard" : "bound");
        m_file = file;
    }
    void PrepareArchive(CRoot* root) override { m_root = root; }
    void Export(CSelection*) override {
        // The wording shows whether PrepareArchive came first with a root. The entry is made
        // before the behaviour is looked at, so an export that throws or writes nothing is logged
        // too.
        Tell(m_root != nullptr ? "exported in a root" : "exported");
        if (m_spec.behaviour == FakeSpec::Throws)
            throw CVantriException(CString(u"no room"));
        if (m_spec.behaviour == FakeSpec::Writes)
            m_file->Write(m_spec.name.data(), UINT(m_spec.name.size()));
    }
    void ExportRange(CLayout*, CLogPos, CLogPos) override {}

protected:
    CExportFormat* BaseClone() const override { return new FakeExportFormat(*this); }

private:
    void Tell(const std::string& what) { m_log->push_back(m_spec.name + " " + what); }

    FakeSpec m_spec;
    // Shared because clones come and go inside the exporter while the test reads the list
    // afterwards.
    std::shared_ptr<Log> m_log;
    CFile* m_file = nullptr;
    CRoot* m_root = nullptr;
};

class ExporterTest : public testing::Test {
protected:
    CExporter& With(const std::vector<FakeSpec>& specs) {
        // The list order becomes the registration order, which decides between formats with the
        // same id and gives the file formats their indexes.
        for (const FakeSpec& spec : specs)
            m_exporter.AddFormat(new FakeExportFormat(spec, m_log));
        return m_exporter;
    }
    // The selection is the one link to m_root that the exporter is given, since m_exporter is
    // built with a null pointer. A log line ending in "in a root" therefore means that the root
    // was found through the selection.
    CSelection* Selection() const { return m_root.GetRootSelection(); }

    // Each offered format with its data, in the order offered; "-" for data not rendered.
    static std::vector<std::pair<CLIPFORMAT, std::string>> Offered(const std::shared_ptr<COleDataSource>& source) {
        COleDataObject data;
        data.Attach(source);
        std::vector<std::pair<CLIPFORMAT, std::string>> offered;
        data.BeginEnumFormats();
        FORMATETC format;
        while (data.GetNextFormat(&format)) {
            STGMEDIUM medium;
            std::string bytes = "-";
            // Asks with the FORMATETC that was just enumerated, so a delayed format is rendered at
            // this point.
            if (data.GetData(format.cfFormat, &medium, &format)) {
                // Hands the block over and leaves a null handle in the medium, so the
                // ReleaseStgMedium below finds no block to free.
                const auto block = GlobalToBytes(std::exchange(medium.hGlobal, nullptr));
                bytes.assign(block->begin(), block->end());
                ReleaseStgMedium(&medium);
            }
            offered.emplace_back(format.cfFormat, bytes);
        }
        return offered;
    }

    // Members go in reverse order of declaration: the exporter with its formats first, then the
    // root, then this reference to the log.
    std::shared_ptr<Log> m_log = std::make_shared<Log>();
    CRoot m_root;
    CExporter m_exporter{nullptr};
};

using Offers = std::vector<std::pair<CLIPFORMAT, std::string>>;

const CLIPFORMAT c_private = CLIPFORMAT(RegisterClipboardFormatW(u"Exporter Test Private"));

TEST_F(ExporterTest, CacheDataRendersEachIdOnceByItsFirstFormat) {
    // C repeats the id of A, and D has no id, so three of the five formats are offered.
    CExporter& exporter = With({{"A", CF_TEXT}, {"B", CF_UNICODETEXT}, {"C", CF_TEXT}, {"D", 0, u"*.d"},
                                {"E", c_private}});
    auto source = std::make_shared<COleDataSource>();
    exporter.CacheData(source.get(), Selection());
    EXPECT_EQ(Offered(source), (Offers{{CF_TEXT, "A"}, {CF_UNICODETEXT, "B"}, {c_private, "E"}}));
    // Neither C nor D appears, so they are passed over before a clone of theirs is bound. Each of
    // the others is unbound before the next one is bound.
    EXPECT_EQ(*m_log, (Log{"A bound for the clipboard", "A exported in a root", "A unbound",
                           "B bound for the clipboard", "B exported in a root", "B unbound",
                           "E bound for the clipboard", "E exported in a root", "E unbound"}));

    CExporter empty(nullptr);
    auto untouched = std::make_shared<COleDataSource>();
    empty.CacheData(untouched.get(), Selection());
    EXPECT_TRUE(Offered(untouched).empty());
}

TEST_F(ExporterTest, AFormatThatWritesNothingOffersNothing) {
    // An empty result is left out instead of being offered as an empty block, and the formats
    // after it still get their turn.
    With({{"A", CF_TEXT, u"", FakeSpec::WritesNothing}, {"B", CF_UNICODETEXT}});
    auto source = std::make_shared<COleDataSource>();
    m_exporter.CacheData(source.get(), Selection());
    EXPECT_EQ(Offered(source), (Offers{{CF_UNICODETEXT, "B"}}));
}

TEST_F(ExporterTest, ToStgMediumRendersIntoAnEmptyGlobalMedium) {
    With({{"A", CF_TEXT}});
    const Kernel::CPtr<CExportFormat> format = m_exporter.NewFormat(m_exporter.begin());
    // The request accepts nothing but a file, which a format that renders into global memory must
    // refuse.
    const FORMATETC fileOnly{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_FILE};
    // tymed is a set of bits, so a request that accepts a file as well is still met with a global
    // block.
    const FORMATETC global{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL | TYMED_FILE};

    STGMEDIUM medium;
    EXPECT_FALSE(format->ToStgMedium(&medium, &fileOnly, Selection()));
    EXPECT_EQ(medium.tymed, TYMED_NULL);

    // A medium that already holds a block is refused and keeps its handle. Overwriting it would
    // lose the caller's block, which is released here afterwards.
    const HGLOBAL held = GlobalAlloc(GMEM_MOVEABLE, 1);
    STGMEDIUM holding{TYMED_HGLOBAL, held, nullptr};
    EXPECT_FALSE(format->ToStgMedium(&holding, &global, Selection()));
    EXPECT_EQ(holding.hGlobal, held);
    ReleaseStgMedium(&holding);
    // Both refusals come before SetFile and Export, or the log would hold entries.
    EXPECT_TRUE(m_log->empty());

    ASSERT_TRUE(format->ToStgMedium(&medium, &global, Selection()));
    EXPECT_EQ(medium.tymed, TYMED_HGLOBAL);
    // With no pUnkForRelease, ReleaseStgMedium frees the block itself, so it belongs to the
    // receiver.
    EXPECT_EQ(medium.pUnkForRelease, nullptr);
    // The block is exactly as long as the output: one byte for "A", without a terminator or spare
    // room.
    EXPECT_EQ(GlobalSize(medium.hGlobal), 1u);
    EXPECT_EQ(*static_cast<const char*>(GlobalLock(medium.hGlobal)), 'A');
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
}

TEST_F(ExporterTest, ToStgMediumOfTheRegistryTriesTheFormatsOfTheId) {
    // A has the right id but writes nothing, B has another id, and so the search goes on to C. An
    // empty result doesn't end it.
    With({{"A", CF_TEXT, u"", FakeSpec::WritesNothing}, {"B", CF_UNICODETEXT}, {"C", CF_TEXT}});
    const FORMATETC text{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium;
    ASSERT_TRUE(m_exporter.ToStgMedium(&medium, &text, Selection()));
    EXPECT_EQ(*GlobalToBytes(std::exchange(medium.hGlobal, nullptr)), (std::vector<BYTE>{'C'}));
    // No registered format has this id, so the answer is false and not an exception.
    const FORMATETC other{c_private, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_FALSE(m_exporter.ToStgMedium(&medium, &other, Selection()));
}

// The source renders what was offered for delayed rendering when it is first asked for.
class RenderingSource : public COleDataSource {
public:
    // Keeps a reference and a bare pointer, so the exporter and the selection must outlive the
    // source. In the test below both belong to the fixture.
    RenderingSource(CExporter& exporter, CSelection* selection) : m_exporter(exporter), m_selection(selection) {}
    bool OnRenderData(const FORMATETC* formatEtc, STGMEDIUM* medium) override {
        return m_exporter.ToStgMedium(medium, formatEtc, m_selection);
    }

private:
    CExporter& m_exporter;
    CSelection* m_selection;
};

TEST_F(ExporterTest, DelayedRenderingGoesThroughToStgMedium) {
    With({{"A", CF_TEXT}, {"B", CF_UNICODETEXT}, {"C", CF_TEXT}, {"D", 0, u"*.d"}});
    auto source = std::make_shared<RenderingSource>(m_exporter, Selection());
    m_exporter.DelayRenderData(source.get());
    // Offering alone binds and exports nothing; the first read of the data does that.
    EXPECT_TRUE(m_log->empty());
    const Offers expected{{CF_TEXT, "A"}, {CF_UNICODETEXT, "B"}};
    EXPECT_EQ(Offered(source), expected);
    // Rendered once, then served from the source.
    EXPECT_EQ(Offered(source), expected);
    // Two full reads have been made by now, so a count of 1 shows that the second didn't come back
    // to OnRenderData.
    EXPECT_EQ(std::count(m_log->begin(), m_log->end(), "A exported in a root"), 1);
}

TEST_F(ExporterTest, AnExportThatThrowsLeavesNoFormatBound) {
    With({{"T", CF_TEXT, u"", FakeSpec::Throws}});
    auto source = std::make_shared<COleDataSource>();
    // The exception reaches the caller, and the source is left without an offer for the format
    // that failed.
    EXPECT_THROW(m_exporter.CacheData(source.get(), Selection()), CVantriException);
    EXPECT_TRUE(Offered(source).empty());

    const FORMATETC text{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium;
    EXPECT_THROW(m_exporter.ToStgMedium(&medium, &text, Selection()), CVantriException);
    EXPECT_EQ(medium.hGlobal, nullptr);

    const std::string failed[] = {"T bound for the clipboard", "T exported in a root", "T unbound"};
    // Both ways of rendering log the same three steps, ending in "T unbound" although Export
    // threw. A clone left bound would write from its destructor into a file that may be gone.
    EXPECT_EQ(*m_log, (Log{failed[0], failed[1], failed[2], failed[0], failed[1], failed[2]}));
}

TEST_F(ExporterTest, FileFormatsByIndex) {
    With({{"X", 0, u"*.x"}, {"Y", CF_TEXT}, {"Z", CF_UNICODETEXT, u"*.z"}});
    // Takes in the assertion reports, so that the index past the end can be counted instead of
    // stopping the test.
    RecordingAssertHandler reports;
    EXPECT_EQ(m_exporter.FromFile(0), m_exporter.begin());
    // Indexes count the formats with extensions. Y has none, so index 1 is Z, at position 2 of the
    // registry.
    EXPECT_EQ(m_exporter.FromFile(1), m_exporter.begin() + 2);
    EXPECT_EQ(m_exporter.FromFile(-1), m_exporter.end());
    EXPECT_EQ(reports.GetCount(), 0u);
    // Two file formats make 2 the first index past the end. It gives end() like -1, but it is
    // reported, while -1 passes in silence.
    EXPECT_EQ(m_exporter.FromFile(2), m_exporter.end());
    EXPECT_EQ(reports.GetCount(), 1u);
    EXPECT_TRUE(reports.HasReport(c_exporterNoFileFormat));
    // Each file format adds its description with the pattern in brackets, a bar, the pattern and
    // another bar. Y adds nothing, and an empty registry gives an empty string.
    EXPECT_EQ(m_exporter.GetFileFilters(), u"X (*.x)|*.x|Z (*.z)|*.z|");

    const Kernel::CPtr<CExportFormat> clone = m_exporter.NewFormat(m_exporter.FromFile(1));
    ASSERT_NE(clone.get(), nullptr);
    // NewFormat returns a fresh clone, so binding it leaves the registered format alone. For end()
    // it returns null.
    EXPECT_NE(clone.get(), m_exporter.begin()[2].get());
    EXPECT_EQ(clone->GetDescription(), u"Z");
    EXPECT_EQ(m_exporter.NewFormat(m_exporter.end()).get(), nullptr);

    const CExporter empty(nullptr);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.GetFileFilters(), u"");
}

} // namespace
