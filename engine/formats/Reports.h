// The consistency reports of the import and export formats that no widely included header needs to carry: each
// report's source word and line, shared by the code that reports and the tests that look for it.
#pragma once

#include "base/Report.h"

namespace Vantri {

inline constexpr CReport c_bufferedFileCannotUnGet{".\\BufferedFile", 0};

inline constexpr CReport c_exporterNoFileFormat{"Exporter", 102};

inline constexpr CReport c_exportPlainUnknownCodePage{"ExportFormatPlain", 118};
inline constexpr CReport c_exportPlainUnknownByteOrder{"ExportFormatPlain", 146};

inline constexpr CReport c_rtfBadWidthType{"GlyphAtts", 1103};

inline constexpr CReport c_importerNoFileFormat{"Importer", 0};

inline constexpr CReport c_rtfBadConversion{"ImportFormatRtf", 1207};
inline constexpr CReport c_rtfNoFormatting{"ImportFormatRtf", 1208};

inline constexpr CReport c_rtfBadAlign{"RtfExportParaAtts", 214};
inline constexpr CReport c_rtfBadLeading{"RtfExportParaAtts", 252};
inline constexpr CReport c_rtfBadLeader{"RtfExportParaAtts", 318};

} // namespace Vantri
