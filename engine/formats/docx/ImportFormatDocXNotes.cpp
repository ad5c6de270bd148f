// The notes and sections reader of CImportFormatDocX: note references with their bodies from the
// notes parts, and the note settings of a body's section.
#include "formats/docx/ImportFormatDocX.h"

namespace Vantri {

void CImportFormatDocX::ReadSectionProperties(IClassProperty* sectPr) {}

void CImportFormatDocX::ReadFoonoteProperties(IClassProperty* footnotePr) {}

void CImportFormatDocX::ReadEndnoteProperties(IClassProperty* endnotePr) {}

void CImportFormatDocX::ReadFootnote(IClassProperty* reference) {}

void CImportFormatDocX::ReadEndnote(IClassProperty* reference) {}

IClassProperty* CImportFormatDocX::FindFootnote(int id) const { return nullptr; }

IClassProperty* CImportFormatDocX::FindEndnote(int id) const { return nullptr; }

} // namespace Vantri
