/*
 * Runs a stored selecter on the target selection, passing on the extend flag and the count it was
 * built with. Do reports a missing root or selecter and then leaves the selection alone;
 * select-all differs only in its constructor arguments.
 */
#include "editing/CmdSelect.h"

#include "editing/SelecterAbsolute.h"
#include "model/Selection.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constinit const CRuntimeClass CCmdSelect::s_runtimeClass =
    MakeRuntimeClass<CCmdSelect, CCmd>("CCmdSelect", NO_SCHEMA, nullptr);
constinit const CRuntimeClass CCmdSelectAll::s_runtimeClass =
    MakeRuntimeClass<CCmdSelectAll, CCmdSelect>("CCmdSelectAll", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_cursoringDescription = 19;
constexpr UINT c_selectionDescription = 20;

} // namespace

CCmdSelect::CCmdSelect(CSelecter* selecter, bool extend, unsigned count)
    : m_selecter(selecter), m_count(count), m_extend(extend) {}

CCmdSelect::~CCmdSelect() = default;

CString CCmdSelect::GetDescription(int) const {
    return LoadResourceString(m_extend ? c_selectionDescription : c_cursoringDescription);
}

void CCmdSelect::Do(CSelection* selection) {
    if (!Verify(selection != nullptr && selection->GetRoot() != nullptr, c_selectNoRoot))
        return;
    // Tested after the root, so a command lacking both reports only c_selectNoRoot.
    if (!Verify(m_selecter != nullptr, c_selectNoSelecter))
        return;
    m_selecter->Apply(selection, m_extend, m_count);
}

// Passing true for extend also makes GetDescription choose the selection text.
CCmdSelectAll::CCmdSelectAll() : CCmdSelect(CSelecterVantriAll::GetShared(), true, 1) {}

} // namespace Vantri
