// Property trees as XML text, and their forks stored in an archive.
#pragma once

#include "common/XmlForks.h"
#include "common/XmlText.h"

namespace Vantri {
using Platform::GetFromXMLInArchive;
using Platform::XMLLoadAllForksFromArchive;
using Platform::XMLSaveAllUsedForksToArchive;
using Platform::ZKReadXmlText;
using Platform::ZKWriteXmlText;
using Platform::ZKXmlPlacement;
using Platform::ZKXmlReadOptions;
using Platform::c_xmlModeXhtml;
} // namespace Vantri
