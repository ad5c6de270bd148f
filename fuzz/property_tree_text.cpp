// A property tree's XML text read as formatted text, as a flowing-text object's node or a package's
// fork is read: the XML text reader fills the fork, and the property-tree format imports every
// item of it into a flowing-text object, which must stay whole.
#include "FuzzSupport.h"

#include "common/ClassPropertySession.h"
#include "common/XmlText.h"
#include "formats/ImportFormatIClassProperty.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/Root.h"
#include "model/Vantri.h"

#include <memory>
#include <string>

using namespace Vantri;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Kernel::CPtr<ZKClassPropertySession> session;
    session.Attach(ZKClassPropertySession::Create(nullptr));
    IClassProperty* fork = session->GetFork(u"MorvekVantri", true);
    std::string text(reinterpret_cast<const char*>(data), size);
    CString error;
    if (!ZKReadXmlText(text, fork, ZKXmlPlacement::IntoNode, ZKXmlReadOptions(), error))
        return 0;
    session->FinishLoad();
    CRoot& root = Fuzz::TextRoot();
    const Kernel::CPtr<CVantri> vantri = root.GetFactory()->NewVantri();
    root.Append(vantri.get());
    try {
        CImportFormatIClassProperty format(fork);
        const std::unique_ptr<CGlyphSink> sink(vantri->NewSink());
        // Each call reads one item; the items are as many as the tree holds.
        while (format.HasMore())
            format.ImportAt(sink.get());
    } catch (const CException&) {
    }
    Fuzz::RequireWhole(*vantri);
    root.Remove(vantri.get());
    return 0;
}
