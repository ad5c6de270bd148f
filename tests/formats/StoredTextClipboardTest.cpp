// The native binary run format and the property-tree format on the clipboard: a copy through the
// export registry, a paste through the import registry.
#include "base/Clipboard.h"
#include "formats/ExportFormatIClassProperty.h"
#include "formats/Exporter.h"
#include "formats/ImportFormatIClassProperty.h"
#include "formats/Importer.h"
#include "model/GlyphSink.h"
#include "model/ModelFixture.h"
#include "model/Module.h"
#include "model/Selection.h"

#include <gtest/gtest.h>

namespace {

using namespace ModelTest;
using namespace Vantri;

// A selection of one range.
class CRangeSelection : public CSelection {
public:
    // Fills the inherited current range directly, with the anchor at the start and the caret at
    // the end.
    explicit CRangeSelection(const CLogRange& range) {
        m_current.anchor = range.gbegin();
        m_current.caret = range.gend();
    }
};

using StoredTextClipboardTest = ModelFixture;

TEST_F(StoredTextClipboardTest, BothFormatsCopyAndPaste) {
    // The default formats go in before the property-tree format, and the last check depends on
    // that order.
    m_root->AddDefaultImportExportFormats();
    m_root->GetImporter()->AddFormat(new CImportFormatIClassProperty());
    m_root->GetExporter()->AddFormat(new CExportFormatIClassProperty());
    // The marks enclose "bc", the paragraph break and "de".
    const CMarkedText text(m_vantri.get(), u"a|bc\nde^f");
    // Glyph 1 is the b, so after the paste bold must be at index 0 and gone at index 1.
    m_vantri->ApplyDelta(Pos(0, 1), Pos(0, 2), Delta(GlyphBool::IsBold, true).get());
    CRangeSelection selection(CLogRange(text[u'|'], text[u'^']));
    auto source = std::make_shared<COleDataSource>();
    m_root->GetExporter()->CacheData(source.get(), &selection);
    COleDataObject data;
    // The data object takes the source directly, so the test does not touch the system clipboard.
    data.Attach(source);

    const CLIPFORMAT native = CLIPFORMAT(RegisterClipboardFormatW(u"MorvekVantri"));
    for (const CLIPFORMAT format : {native, GetArchiveClipboardFormat()}) {
        SCOPED_TRACE(format);
        const Kernel::CPtr<CImportFormat> found = m_root->GetImporter()->FindFormat(format);
        ASSERT_TRUE(found);
        ASSERT_TRUE(found->CanImport(&data));
        // The paste works on a clone, so the registered format does not take on the data of one
        // paste.
        const Kernel::CPtr<CImportFormat> paste = found->Clone();
        ASSERT_TRUE(paste->SetData(&data));
        paste->PrepareArchive(m_root.get());
        const Kernel::CPtr<CVantri> target = m_root->GetFactory()->NewVantri();
        m_root->Append(target.get());
        const std::unique_ptr<CGlyphSink> sink(target->NewSink());
        paste->ImportAt(sink.get());
        EXPECT_FALSE(paste->HasMore());
        // The selection ends inside the second paragraph, so no line break follows "de".
        EXPECT_EQ(TextOf(*target), u"bc\nde");
        EXPECT_EQ(target->GetParagraph(0)->GetState(0).GetAtts()->Get(GlyphInt::Weight), 700);
        EXPECT_NE(target->GetParagraph(0)->GetState(1).GetAtts()->Get(GlyphInt::Weight), 700);
        EXPECT_TRUE(TestSupport::ModelIsWhole(*target));
        // Takes the target out of the root again, so that the next format starts with the same
        // root content.
        m_root->Remove(target.get());
    }
    // The first format that takes the data is the native one, registered first.
    EXPECT_EQ(m_root->GetImporter()->FindFormat(&data)->GetClipboardFormat(), native);
}

} // namespace
