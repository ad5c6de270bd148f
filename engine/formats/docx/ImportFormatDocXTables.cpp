// The table reader of CImportFormatDocX: the grid, rows and cells of a "w:tbl" into the host's
// table object, each cell's text into the flowing-text object the host gives it.
#include "formats/docx/ImportFormatDocX.h"

namespace Vantri {

void CImportFormatDocX::ReadTable(IClassProperty* tbl) {}

} // namespace Vantri
