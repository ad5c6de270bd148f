/*
 * Gives the router's virtual destructor its out-of-line definition; the notices themselves are
 * inline.
 */
#include "model/EventRouter.h"

namespace Vantri {

CEventRouter::~CEventRouter() = default;

} // namespace Vantri
