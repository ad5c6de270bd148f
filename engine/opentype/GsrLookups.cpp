#include "opentype/GsrLookups.h"

namespace Vantri {

void CGsrLookups::Apply(CLinePart*, CLinePart::iterator) {}

} // namespace Vantri
