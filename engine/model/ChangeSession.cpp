/*
 * Brackets an edit between BeforeChange on the selection and one change event sent through the
 * root's router. m_selection doubles as the mark of an open session: Complete clears it, so a
 * second Complete or the destructor then sends nothing. Without a selection, root or router no
 * event goes out.
 */
#include "model/ChangeSession.h"

#include "attributes/StyleSheet.h"
#include "model/Reports.h"
#include "model/Root.h"
#include "model/Selection.h"


namespace Vantri {

namespace {

bool RefreshesStyles(Change::Type type) { return type == Change::General || type == Change::Styles; }

} // namespace

CChangeSession::CChangeSession(CSelection* selection, Change::Type type) : m_type(type), m_selection(selection) {
    if (m_selection != nullptr)
        m_selection->BeforeChange();
}

CChangeSession::CChangeSession(CRoot* root, Change::Type type)
    : CChangeSession(root != nullptr ? root->GetRootSelection() : nullptr, type) {}

CChangeSession::~CChangeSession() {
    CRoot* root = m_selection != nullptr ? m_selection->GetRoot() : nullptr;
    CSelection* own = root != nullptr ? root->GetRootSelection() : nullptr;
    if (own == nullptr || own->GetRoot() == nullptr || root->GetEventRouter() == nullptr)
        return;
    try {
        // General rather than m_type, so an uncompleted session also refreshes the style sheet,
        // and the event names the root's own selection.
        SendNotification(root->GetEventRouter(), Change::General, own);
    } catch (...) {
        Verify(false, c_changeSessionListenerThrew);
    }
}

CEventRouter* CChangeSession::GetEventRouter() const {
    const CRoot* root = m_selection != nullptr ? m_selection->GetRoot() : nullptr;
    return root != nullptr ? root->GetEventRouter() : nullptr;
}

void CChangeSession::Complete() { Complete(m_selection); }

void CChangeSession::Complete(CSelection* other) {
    if (m_selection == nullptr)
        return;
    // Completed before anything is told, so that a listener that throws gets no second event.
    CEventRouter* router = GetEventRouter();
    // The router is fetched before this, as GetEventRouter goes through m_selection.
    m_selection = nullptr;
    if (router == nullptr)
        return;
    SendNotification(router, m_type, other);
    // Runs after the listeners, and not at all when one of them throws.
    if (m_type == Change::Delete && other != nullptr)
        other->OnDelete();
}

void CChangeSession::SendNotification(CEventRouter* router, Change::Type type, const CSelection* selection) {
    CRoot* root = selection != nullptr ? selection->GetRoot() : nullptr;
    if (root == nullptr)
        return;
    const CChangeVantriEvent event(type, selection);
    // Attributes are refreshed before the router passes the event on, so listeners see the new
    // ones.
    if (RefreshesStyles(type) && root->GetStyleSheet() != nullptr)
        root->GetStyleSheet()->RefreshAllAtts();
    router->OnChangeVantri(&event);
}

} // namespace Vantri
