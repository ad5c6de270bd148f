// The copy and paste paths between a selection and the process clipboard, through a root's
// registries: copying renders every clipboard format at once onto a new data source, which the
// clipboard then holds; pasting finds the first format that takes the data and prepares a clone
// of it, which the caller imports part by part while it has more.
#pragma once

#include "formats/ImportFormat.h"

namespace Vantri {

class CRoot;
class CSelection;

// Every clipboard format of the root's exporter, then, for a selection of one glyph, the
// glyph's own data; the source replaces what the clipboard held. Nothing without a root.
void CopyToClipboard(CRoot* root, CSelection* selection);

// A clone of the preset format, or else of the first format of the root's importer that takes
// the data (null: what the clipboard holds), bound to it and prepared for the root.
// CVantriException "That format is no longer available" when no format takes it or the data
// cannot be had.
Kernel::CPtr<CImportFormat> NewPasteFormat(CRoot* root, COleDataObject* data = nullptr, CImportFormat* preset = nullptr);

} // namespace Vantri
