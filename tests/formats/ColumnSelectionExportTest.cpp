// A column selection exported by each format: a native record and a property-tree item per range,
// which a paste reads one at a time, and plain text with a line end between ranges.
#include "base/CodePages.h"
#include "base/DataObjects.h"
#include "base/MemFiles.h"
#include "formats/ExportFormatIClassProperty.h"
#include "formats/ExportFormatNative.h"
#include "formats/ExportFormatPlain.h"
#include "formats/ImportFormatIClassProperty.h"
#include "formats/ImportFormatNative.h"
#include "model/GlyphSink.h"
#include "model/Selection.h"
#include "model/glyphs/GlyphChar.h"
#include "support/ComposedFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Vantri;

// "abcdefghijkl" in lines of three, two to a column: abc def | ghi jkl. Glyphs advance 10; a
// rectangle from the middle of "a" to that of "c", across both columns, takes "ab" of every line.
class ColumnSelectionExportTest : public TestSupport::ComposedFixture {
protected:
    ColumnSelectionExportTest() {
        SetText(u"abcdefghijkl");
        m_lines.ComposeAll(3, 2);
        m_selection.ColumnSelect(Column(0), CPoint(5, 5), false);
        m_selection.ColumnSelect(Column(1), CPoint(325, 35), true);
    }
    // How many imports the reader takes while it has more, and the text they add.
    std::pair<int, std::u16string> Paste(CImportFormat& reader) {
        const Kernel::CPtr<CVantri> target = m_root->GetFactory()->NewVantri();
        m_root->Append(target.get());
        int parts = 0;
        {
            const std::unique_ptr<CGlyphSink> sink(target->NewSink());
            do {
                reader.ImportAt(sink.get());
                ++parts;
            } while (reader.HasMore() && parts < 100);
        }
        const std::u16string text = TestSupport::TextOf(*target);
        m_root->Remove(target.get());
        return {parts, text};
    }
    std::u16string RangeText(int index) const {
        std::u16string text;
        for (CLogPos p = m_selection.gbegin(index); p != m_selection.gend(index); ++p)
            text += p.GetGlyph()->AsChar()->GetChar();
        return text;
    }

    CSelection m_selection{m_layout.get(), CLogPos(), CLogPos()};
};

TEST_F(ColumnSelectionExportTest, TheSelectionTakesASpanOfEveryLine) {
    ASSERT_TRUE(m_selection.IsColumnSelection());
    ASSERT_EQ(m_selection.GetRangeCount(), 4);
    std::u16string ranges;
    for (int i = 0; i < m_selection.GetRangeCount(); ++i)
        ranges += RangeText(i) + u'|';
    EXPECT_EQ(ranges, u"ab|de|gh|jk|");
}

TEST_F(ColumnSelectionExportTest, EachRangeIsARecordOfItsOwn) {
    CMemFile file;
    {
        CExportFormatNative writer;
        writer.SetFile(&file, false);
        writer.Export(&m_selection);
        writer.SetFile(nullptr, false);
    }
    file.SeekToBegin();
    CImportFormatNative reader;
    ASSERT_TRUE(reader.SetFile(&file));
    EXPECT_EQ(Paste(reader), std::make_pair(4, std::u16string(u"abdeghjk")));
}

TEST_F(ColumnSelectionExportTest, EachRangeIsAnItemOfItsOwn) {
    Kernel::CClassPropertyNode node(u"MorvekVantri");
    CExportFormatIClassProperty writer(&node);
    writer.Export(&m_selection);
    std::vector<IClassProperty*> items;
    node.GetChildren(items, IClassProperty::ITEM_TAG);
    ASSERT_EQ(items.size(), 4u);
    for (IClassProperty* item : items) {
        std::vector<IClassProperty*> paragraphs;
        item->GetChildren(paragraphs, u"p");
        ASSERT_EQ(paragraphs.size(), 1u);
        // Cut before its end: the paste adds no paragraph break.
        EXPECT_TRUE(paragraphs[0]->HasValue(u"ExcludeEop"));
    }
    CImportFormatIClassProperty reader(&node);
    EXPECT_EQ(Paste(reader), std::make_pair(4, std::u16string(u"abdeghjk")));
}

TEST_F(ColumnSelectionExportTest, PlainTextPutsALineEndBetweenRanges) {
    CSharedFile file(GMEM_MOVEABLE, 4096);
    CExportFormatPlain writer(int(CP_ACP), false, true);
    writer.SetFile(&file, false);
    writer.Export(&m_selection);
    const auto data = file.GetData();
    EXPECT_EQ(std::string(data.begin(), data.end()), "ab\r\nde\r\ngh\r\njk");
}

} // namespace
