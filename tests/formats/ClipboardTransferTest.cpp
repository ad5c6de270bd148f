// Copy to the process clipboard and paste from it, through a root's registries.
#include "base/Clipboard.h"
#include "base/DataObjects.h"
#include "formats/ClipboardTransfer.h"
#include "formats/Exporter.h"
#include "formats/Importer.h"
#include "model/GlyphSink.h"
#include "model/ModelFixture.h"
#include "model/Module.h"
#include "model/Selection.h"
#include "model/VantriException.h"

#include <gtest/gtest.h>

namespace Vantri {
using Platform::GlobalAlloc;
} // namespace Vantri

namespace {

using namespace ModelTest;
using namespace Vantri;

class ClipboardTransferTest : public ModelFixture {
protected:
    ClipboardTransferTest() { m_root->AddDefaultImportExportFormats(); }
    // The clipboard belongs to the process and outlives the fixture, so it is emptied here to keep
    // one test's data from the next.
    ~ClipboardTransferTest() override { COleDataSource::SetClipboard(nullptr); }

    // What pasting the clipboard into a new object gives.
    std::u16string PasteIntoNewText() {
        const Kernel::CPtr<CImportFormat> format = NewPasteFormat(m_root.get());
        const Kernel::CPtr<CVantri> target = m_root->GetFactory()->NewVantri();
        m_root->Append(target.get());
        {
            // The block ends the sink's life before the text is read and the target leaves the
            // root.
            const std::unique_ptr<CGlyphSink> sink(target->NewSink());
            // One ImportAt may take only a part of the data, so it is repeated while the format
            // has more. The first call comes without asking HasMore.
            do
                format->ImportAt(sink.get());
            while (format->HasMore());
        }
        const std::u16string text = TextOf(*target);
        m_root->Remove(target.get());
        return text;
    }
};

TEST_F(ClipboardTransferTest, ACopyPastesBackFromTheClipboard) {
    // The marks are not part of the text: the model holds "abc", a paragraph end and "def", and
    // the selection runs from before "b" to after "e".
    const TestSupport::CMarkedText text(m_vantri.get(), u"a|bc\nde^f");
    CSelection selection(text[u'|'], text[u'^']);
    CopyToClipboard(m_root.get(), &selection);
    // The text on the clipboard outlives the copy's selection and formats.
    EXPECT_EQ(PasteIntoNewText(), u"bc\nde");
    // A second paste gives the same text, so the first one did not use up the clipboard's data.
    EXPECT_EQ(PasteIntoNewText(), u"bc\nde");
}

TEST_F(ClipboardTransferTest, NothingToPasteIsAnUnavailableFormat) {
    COleDataSource::SetClipboard(nullptr);
    EXPECT_THROW(NewPasteFormat(m_root.get()), CVantriException);

    // Here the clipboard does hold data, but under an id that none of the registered formats
    // takes. The outcome must be the same exception as for an empty clipboard, and this time its
    // text is checked too.
    auto foreign = std::make_unique<COleDataSource>();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    foreign->CacheGlobalData(CLIPFORMAT(RegisterClipboardFormatW(u"Some Other Program")), block);
    COleDataSource::SetClipboard(std::move(foreign));
    try {
        NewPasteFormat(m_root.get());
        ADD_FAILURE() << "a format took foreign data";
    } catch (const CVantriException& e) {
        EXPECT_EQ(e.GetErrorText(), CString(u"That format is no longer available"));
    }
}

} // namespace
