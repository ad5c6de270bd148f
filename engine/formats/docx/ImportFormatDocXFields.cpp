// The field reader of CImportFormatDocX: field characters and instructions, hyperlinks and
// bookmarks.
#include "formats/docx/ImportFormatDocX.h"

namespace Vantri {

void CImportFormatDocX::ReadFieldChar(IClassProperty* fldChar) {}

void CImportFormatDocX::ProcessField() {}

void CImportFormatDocX::ReadHyperlink(IClassProperty* hyperlink) { ReadInsert(hyperlink); }

void CImportFormatDocX::ReadBookmarkStart(IClassProperty* bookmark) {}

} // namespace Vantri
