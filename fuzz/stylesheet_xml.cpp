// A property tree's XML text read into a style sheet, as a document's "stylesheet" fork is:
// the XML text reader fills the fork, the sheet reads its properties; the sheet is then used
// and written back as XML.
#include "FuzzSupport.h"
#include "StyleSheetUse.h"

#include "attributes/StyleSheet.h"
#include "base/Checks.h"
#include "base/Persist.h"
#include "base/Xml.h"
#include "common/ClassPropertySession.h"
#include "model/Factory.h"

#include <string>

namespace Vantri {
using Platform::ZKClassPropertySession;
} // namespace Vantri

using namespace Vantri;

namespace {

Kernel::CPtr<ZKClassPropertySession> NewSession() {
    Kernel::CPtr<ZKClassPropertySession> session;
    session.Attach(ZKClassPropertySession::Create(nullptr));
    return session;
}

void WriteBack(const CStyleSheet& sheet) {
    const auto session = NewSession();
    IClassProperty* fork = session->GetFork(sheet.GetFork(), true);
    sheet.GetProperties(fork);
    std::string text;
    CString error;
    ZKWriteXmlText(fork, text, error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Kernel::CPtr<CStyleSheet> sheet = new CStyleSheet(CFactory::GetDefault());
    {
        const auto session = NewSession();
        IClassProperty* fork = session->GetFork(sheet->GetFork(), true);
        std::string text(reinterpret_cast<const char*>(data), size);
        CString error;
        if (!ZKReadXmlText(text, fork, ZKXmlPlacement::IntoNode, ZKXmlReadOptions(), error))
            return 0;
        try {
            sheet->SetProperties(fork);
        } catch (const CException&) {
            // A class that cannot be made ends the load, as it ends a document's.
            return 0;
        }
        session->FinishLoad();
    }
    Fuzz::UseLoadedSheet(*sheet);
    WriteBack(*sheet);
    return 0;
}
