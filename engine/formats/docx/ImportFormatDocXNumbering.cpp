// The numbering reader of CImportFormatDocX: the numbering part's lists, list references of
// paragraphs and styles, and what the levels declare of paragraphs.
#include "formats/docx/DocXStyle.h"
#include "formats/docx/ImportFormatDocX.h"

namespace Vantri {

void CImportFormatDocX::ReadNumbering(IClassProperty* root) {}

void CImportFormatDocX::RemapNumbering() {}

void CImportFormatDocX::PatchNumberingParaAtts(CDocXStyle& record, const CDocXStyle* base) {}

void CImportFormatDocX::PatchNumberingParaAtts() {}

void CImportFormatDocX::PatchListIndents(CDocXStyle& record) {}

} // namespace Vantri
