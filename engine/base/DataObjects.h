// Data on the clipboard: the data objects that offer and read it, the format descriptions and
// media, and the global memory it travels in. The formats themselves are in Clipboard.h.
#pragma once

#include "win/DataObject.h"
#include "win/GlobalMemory.h"

namespace Vantri {
using Platform::COleDataObject;
using Platform::COleDataSource;
using Platform::DVASPECT_CONTENT;
using Platform::FORMATETC;
using Platform::GMEM_MOVEABLE;
using Platform::GlobalFromBytes;
using Platform::HGLOBAL;
using Platform::ReleaseStgMedium;
using Platform::STGMEDIUM;
using Platform::TYMED_FILE;
using Platform::TYMED_HGLOBAL;
using Platform::TYMED_ISTORAGE;
using Platform::TYMED_ISTREAM;
} // namespace Vantri
