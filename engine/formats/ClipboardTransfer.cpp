/*
 * Copying renders eagerly into a new data source, the exporter's formats first and a lone glyph's
 * own data after them, then gives the source away to the clipboard. Pasting settles on a data
 * object, picks a format and returns a clone bound to that data. Copying without an exporter is
 * silently skipped, while a paste that cannot go on throws.
 */
#include "formats/ClipboardTransfer.h"

#include "formats/Exporter.h"
#include "formats/Importer.h"
#include "model/Root.h"
#include "model/Selection.h"
#include "model/VantriException.h"
#include "model/glyphs/Glyph.h"
#include "resources/ResourceModule.h"

#include <memory>

namespace Vantri {

namespace {

constexpr UINT c_formatUnavailableString = 32;

[[noreturn]] void ThrowFormatUnavailable() { throw CVantriException(LoadResourceString(c_formatUnavailableString)); }

} // namespace

void CopyToClipboard(CRoot* root, CSelection* selection) {
    if (root == nullptr || root->GetExporter() == nullptr)
        return;
    auto source = std::make_unique<COleDataSource>();
    root->GetExporter()->CacheData(source.get(), selection);
    if (CGlyph* glyph = selection != nullptr ? selection->GetSingleSelectedGlyph() : nullptr)
        glyph->CacheData(source.get(), selection);
    COleDataSource::SetClipboard(std::move(source));
}

Kernel::CPtr<CImportFormat> NewPasteFormat(CRoot* root, COleDataObject* data, CImportFormat* preset) {
    // Declared outside the branch because data may point to it until SetData below has run.
    COleDataObject clipboard;
    if (data == nullptr) {
        if (!clipboard.AttachClipboard())
            ThrowFormatUnavailable();
        data = &clipboard;
    }
    Kernel::CPtr<CImportFormat> found(preset);
    if (found == nullptr && root != nullptr && root->GetImporter() != nullptr)
        found = root->GetImporter()->FindFormat(data);
    if (!found)
        ThrowFormatUnavailable();
    // Only the clone is bound to the data, so the preset or registered format keeps its state.
    const Kernel::CPtr<CImportFormat> format = found->Clone();
    if (!format->SetData(data))
        ThrowFormatUnavailable();
    format->PrepareArchive(root);
    return format;
}

} // namespace Vantri
