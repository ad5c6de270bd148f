// DocX::CLimits: every bound the DOCX reader keeps on one import, in one record. A package is
// outside input: each bound turns what a crafted file could make unbounded (memory, the host's
// objects, time) into one report, and the document stays whole but for what lay beyond it.
// Pictures have no count of their own: each part is extracted once an import, its bytes count
// in the extraction total, and each use costs XML items.
#pragma once

#include "common/CompressionArchive.h"
#include "common/XmlText.h"

#include <cstddef>
#include <cstdint>

namespace Vantri::DocX {

struct CLimits {
    // The package as its archive opens it: its own bytes, one part uncompressed, all the parts
    // extracted in one import together, and its entries.
    Platform::ULONGLONG packageBytes = Platform::ZKCompressionArchive::c_maxArchiveBytes;
    Platform::ULONG partBytes = Platform::ZKCompressionArchive::c_maxEntryBytes;
    Platform::ULONGLONG extractedBytes = Platform::ZKCompressionArchive::c_maxTotalBytes;
    Platform::ULONG entries = Platform::ZKCompressionArchive::c_maxEntries;
    // The XML of a part: how deep its elements go, and the items (elements, attributes and text
    // nodes) of all the parts of one import together.
    int xmlDepth = Platform::c_xmlMaxDepth;
    std::size_t xmlItems = 6'000'000;
    // Containers inside a paragraph (content controls, custom XML, moves) inside one another.
    int containerDepth = 32;
    // Each grid cell costs the host a flowing-text object: a grid wider than this, or a table or
    // an import of more cells, is left out.
    int tableColumns = 63;
    std::int64_t tableCells = 100'000;
    std::int64_t importTableCells = 1'000'000;
    // Frames and text boxes the host makes, and how deep they go inside one another.
    int frames = 10'000;
    int frameNesting = 16;
    // Note bodies, and the paragraphs read into them: each reference copies its note.
    int notes = 10'000;
    std::int64_t noteParagraphs = 100'000;
    // Units of instruction kept for each field, and fields inside one another told apart.
    int fieldInstruction = 64 * 1024;
    std::size_t fieldNesting = 32;

    Platform::ZKCompressionArchive::Limits ArchiveLimits() const {
        return {packageBytes, partBytes, extractedBytes, entries};
    }
};

// Bounds of one record, the same for every import: units of a list level's label text, and tab
// stops of one paragraph.
inline constexpr std::size_t c_maxLevelText = 256;
inline constexpr int c_maxTabStops = 256;

} // namespace Vantri::DocX
