// A property tree's XML text read as formatted text, as a flowing-text object's node or a package's
// fork is read: the XML text reader fills the fork, and the property-tree format imports every
// item of it into a flowing-text object, which must stay whole.
#include "FuzzSupport.h"

#include "base/Persist.h"
#include "base/Xml.h"
#include "common/ClassPropertySession.h"
#include "formats/ImportFormatIClassProperty.h"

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
    const Fuzz::CScratchVantri vantri;
    CImportFormatIClassProperty format(fork);
    // Each part is one item of the tree, so the tree bounds them.
    Fuzz::ImportParts(format, *vantri, fork->GetChildCount() + 1);
    Fuzz::RequireWhole(*vantri);
    return 0;
}
