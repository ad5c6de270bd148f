#include "editing/Cmd.h"

#include "model/Selection.h"

namespace Vantri {

constinit const CRuntimeClass CCmd::s_runtimeClass = MakeRuntimeClass<CCmd, ZKCmd>("CCmd", NO_SCHEMA, nullptr);

namespace {

// A plain selection, the usual target, is known without walking the class chain.
CSelection* AsSelection(CObject* target) {
    if (target != nullptr && target->GetRuntimeClass() == &CSelection::s_runtimeClass)
        return static_cast<CSelection*>(target);
    return DynamicDownCast<CSelection>(target);
}

} // namespace

bool CCmd::CanBaseDo(CObject* target) const { return AsSelection(target) != nullptr; }

void CCmd::BaseDo(CObject* target) {
    CSelection* selection = AsSelection(target);
    if (!Verify(selection != nullptr, c_cmdNoSelection))
        return;
    Do(selection);
}

} // namespace Vantri
