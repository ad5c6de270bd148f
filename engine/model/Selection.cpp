#include "model/Selection.h"

namespace Vantri {

constinit const CRuntimeClass CSelection::s_runtimeClass =
    MakeRuntimeClass<CSelection, CObject>("Vantri::CSelection", NO_SCHEMA, nullptr);

CSelection::CSelection(CLayout* layout) { m_current.layout = layout; }

CSelection::~CSelection() = default;

CRoot* CSelection::GetRoot() const { return m_current.caret.GetLogPos().GetRoot(); }

} // namespace Vantri
