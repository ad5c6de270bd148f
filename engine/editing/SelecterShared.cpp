/*
 * Keeps the shared movers in one function-local static. CreateSharedSelecters fills whichever
 * pointers are still null, and the GetShared functions of the mover classes read the same struct.
 */
#include "editing/SelecterShared.h"

#include "editing/SelecterAbsolute.h"
#include "editing/SelecterChars.h"

namespace Vantri {

namespace {

struct CSharedSelecters {
    Kernel::CPtr<CSelecterCharRight> charRight;
    Kernel::CPtr<CSelecterCharLeft> charLeft;
    Kernel::CPtr<CSelecterVantriAll> all;
};

CSharedSelecters& Shared() {
    // Built on first use, so a GetShared call that comes before creation finds null pointers.
    static CSharedSelecters selecters;
    return selecters;
}

} // namespace

// A start-up that failed later and runs again keeps the ones it made.
void CreateSharedSelecters() {
    CSharedSelecters& shared = Shared();
    if (!shared.charRight)
        shared.charRight = new CSelecterCharRight();
    if (!shared.charLeft)
        shared.charLeft = new CSelecterCharLeft();
    if (!shared.all)
        shared.all = new CSelecterVantriAll();
}

// Callers get a bare pointer; the counted reference stays in the struct.
CSelecterCharRight* CSelecterCharRight::GetShared() { return Shared().charRight.get(); }
CSelecterCharLeft* CSelecterCharLeft::GetShared() { return Shared().charLeft.get(); }
CSelecterVantriAll* CSelecterVantriAll::GetShared() { return Shared().all.get(); }

} // namespace Vantri
