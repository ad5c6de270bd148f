// CChangeSession: the scope through which every edit announces itself. Opening it prepares the
// selection; completing it sends the change event (for deletions the selection then tidies
// itself); a session destroyed without being completed sends a general change.
#pragma once

#include "model/EventRouter.h"

namespace Vantri {

class CRoot;
class CSelection;

class CChangeSession {
public:
    CChangeSession(CSelection* selection, Change::Type type);
    // On the root's own selection.
    CChangeSession(CRoot* root, Change::Type type);
    CChangeSession(const CChangeSession&) = delete;
    CChangeSession& operator=(const CChangeSession&) = delete;
    // Reports and swallows what a listener throws: a destructor must not throw.
    ~CChangeSession();

    void Complete();
    // The event names the other selection; the session's own root sends it.
    void Complete(CSelection* other);
    CEventRouter* GetEventRouter() const;

private:
    static void SendNotification(CEventRouter* router, Change::Type type, const CSelection* selection);

    Change::Type m_type;
    CSelection* m_selection;
};

} // namespace Vantri
