#include "editing/Cmd.h"

#include "model/Selection.h"

namespace Vantri {

constinit const CRuntimeClass CCmd::s_runtimeClass = MakeRuntimeClass<CCmd, ZKCmd>("CCmd", NO_SCHEMA, nullptr);

bool CCmd::CanBaseDo(CObject* target) const { return DynamicDownCast<CSelection>(target) != nullptr; }

void CCmd::BaseDo(CObject* target) {
    CSelection* selection = DynamicDownCast<CSelection>(target);
    if (!Verify(selection != nullptr, c_cmdNoSelection))
        return;
    Do(selection);
}

} // namespace Vantri
