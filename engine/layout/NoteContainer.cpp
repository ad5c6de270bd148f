#include "layout/NoteContainer.h"

namespace Vantri {

CNoteContainer::~CNoteContainer() = default;

} // namespace Vantri
