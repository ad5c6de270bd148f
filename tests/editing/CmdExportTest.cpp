// The export and copy commands: what an export writes (the selection or the whole objects), that
// a failed export leaves the old file, that a missing format writes nothing; that a copy of one
// glyph lets the glyph add its data after the exporter's, and that a failed copy leaves the
// clipboard as it was. Neither changes the text, the selection or the undo list.
#include "EditingFixture.h"

#include "editing/CmdCopy.h"
#include "editing/CmdExportFile.h"
#include "formats/ExportFormat.h"
#include "formats/Exporter.h"
#include "formats/Reports.h"
#include "model/VantriException.h"
#include "model/glyphs/GlyphSymbol.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace EditingTest {

using namespace ModelTest;
using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

// Writes each range's characters as UTF-8, ranges joined by '|'; with failAfter ≥ 0 it throws a
// file exception once that many bytes are written.
class CTestExportFormat : public CExportFormat {
public:
    int failAfter = -1;

    CString GetFileExtensions() const override { return u"*.test"; }
    void SetFile(CFile* file, bool) override { m_file = file; }
    void Export(CSelection* selection) override {
        for (int i = 0; i < selection->GetRangeCount(); ++i) {
            if (i > 0)
                Write("|");
            ExportRange(nullptr, selection->gbegin(i), selection->gend(i));
        }
    }
    void ExportRange(CLayout*, CLogPos begin, CLogPos end) override {
        for (CLogPos p = begin; p < end; ++p)
            Write(p.IsParagraphEnd() ? std::string("\n") : CString(p.GetGlyph()->AsCString()).ToUtf8());
    }

protected:
    CTestExportFormat(const CTestExportFormat& other) : CExportFormat(other), failAfter(other.failAfter) {}
    CExportFormat* BaseClone() const override { return new CTestExportFormat(*this); }

public:
    CTestExportFormat() = default;

private:
    void Write(const std::string& bytes) {
        for (const char byte : bytes) {
            if (m_written++ == failAfter)
                throw CFileException(CFileException::diskFull);
            m_file->Write(&byte, 1);
        }
    }

    CFile* m_file = nullptr;
    int m_written = 0;
};

// Records what the clipboard data held when it was asked for its own; throws when told to.
class CRecordingGlyph : public CGlyphSymbol {
public:
    CRecordingGlyph() : CGlyphSymbol(u'x') {}
    void CacheData(COleDataSource* source, CSelection*) override {
        formatsBefore = int(source->EnumFormatEtc().size());
        ++calls;
        if (fail)
            throw CVantriException(CString(u"no data"));
    }
    int formatsBefore = -1;
    int calls = 0;
    bool fail = false;
};

class CmdExportTest : public EditingFixture {
protected:
    CmdExportTest() : m_exporter(m_root.get()) {
        m_exporter.AddFormat(new CTestExportFormat());
        // A folder of the test's own: ctest runs the tests side by side.
        m_folder = std::filesystem::path(testing::TempDir()) /
                   ("vantri-export-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                    std::to_string(getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        m_path = (m_folder / "out.test").string();
    }
    ~CmdExportTest() override {
        std::filesystem::remove_all(m_folder);
        COleDataSource::SetClipboard(nullptr);
    }

    std::string Written() const {
        std::ifstream in(m_path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    bool Export(bool selectionOnly, int index = 0) {
        return Run(new CCmdExportFile(&m_exporter, CString::FromUtf8(m_path), index, selectionOnly));
    }
    // The files in the target's folder: no temporary file is left behind.
    int FilesBeside() const {
        const auto entries = std::filesystem::directory_iterator(m_folder);
        return int(std::distance(begin(entries), end(entries)));
    }

    CExporter m_exporter;
    std::filesystem::path m_folder;
    std::string m_path;
};

TEST_F(CmdExportTest, TheSelectionOrTheWholeObjectsAreWritten) {
    Set(u"[a]b^cd|\nef");
    const CTextSnapshot before(*m_vantri);
    ASSERT_TRUE(Export(true));
    EXPECT_EQ(Written(), "a|cd");
    ASSERT_TRUE(Export(false));  // an existing file is replaced
    EXPECT_EQ(Written(), "abcd\nef\n");
    EXPECT_EQ(Marked(), u"[a]b^cd|\nef");
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
    EXPECT_EQ(m_commands.GetUndoCount(), 0);
    EXPECT_EQ(FilesBeside(), 1);
}

TEST_F(CmdExportTest, AFailedExportLeavesTheOldFile) {
    std::ofstream(m_path, std::ios::binary) << "old content";
    Set(u"a^bcd|");
    static_cast<CTestExportFormat*>(m_exporter.begin()->get())->failAfter = 2;
    EXPECT_THROW(Export(true), CFileException);
    EXPECT_EQ(Written(), "old content");
    EXPECT_EQ(FilesBeside(), 1);
}

TEST_F(CmdExportTest, AMissingFormatWritesNoFile) {
    Set(u"a^bcd|");
    RecordingAssertHandler asserts;
    for (const int index : {1, -1}) {
        SCOPED_TRACE(index);
        try {
            Export(true, index);
            ADD_FAILURE() << "exported";
        } catch (const CVantriException& e) {
            EXPECT_EQ(e.GetErrorText(), CString(u"That format is no longer available"));
        }
        EXPECT_FALSE(std::filesystem::exists(m_path));
    }
    EXPECT_TRUE(asserts.HasReport(c_exporterNoFileFormat));
}

TEST_F(CmdExportTest, ACopyOfOneGlyphAsksTheGlyphAfterTheExportersFormats) {
    m_root->AddDefaultImportExportFormats();
    Set(u"ab|");
    const Kernel::CPtr<CRecordingGlyph> glyph = new CRecordingGlyph();
    Paragraph(0)->Insert(Paragraph(0)->At(1), glyph.get(), Paragraph(0)->GetState(0).GetAtts());

    m_selection.SetRange(Pos(0, 1), Pos(0, 2), m_layout.get());
    ASSERT_TRUE(Run(new CCmdCopy(m_root->GetExporter())));
    EXPECT_EQ(glyph->calls, 1);
    EXPECT_GT(glyph->formatsBefore, 0);
    ASSERT_NE(COleDataSource::GetClipboardOwner(), nullptr);
    EXPECT_EQ(int(COleDataSource::GetClipboardOwner()->EnumFormatEtc().size()), glyph->formatsBefore);

    m_selection.SetRange(Pos(0, 0), Pos(0, 2), m_layout.get());
    ASSERT_TRUE(Run(new CCmdCopy(m_root->GetExporter())));
    EXPECT_EQ(glyph->calls, 1);  // two glyphs: none is asked
    EXPECT_EQ(m_commands.GetUndoCount(), 0);
}

TEST_F(CmdExportTest, AFailedCopyLeavesTheClipboardAsItWas) {
    m_root->AddDefaultImportExportFormats();
    Set(u"ab|");
    auto owner = std::make_unique<COleDataSource>();
    const COleDataSource* before = owner.get();
    COleDataSource::SetClipboard(std::move(owner));
    const Kernel::CPtr<CRecordingGlyph> glyph = new CRecordingGlyph();
    glyph->fail = true;
    Paragraph(0)->Insert(Paragraph(0)->At(1), glyph.get(), Paragraph(0)->GetState(0).GetAtts());
    m_selection.SetRange(Pos(0, 1), Pos(0, 2), m_layout.get());
    EXPECT_THROW(Run(new CCmdCopy(m_root->GetExporter())), CVantriException);
    EXPECT_EQ(COleDataSource::GetClipboardOwner(), before);
}

} // namespace
} // namespace EditingTest
