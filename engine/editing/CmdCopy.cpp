/*
 * Gathers the data in a local source and hands it over in the last step, so an exception on the
 * way leaves the clipboard untouched.
 */
#include "editing/CmdCopy.h"

#include "formats/Exporter.h"
#include "model/Selection.h"
#include "model/glyphs/Glyph.h"
#include "resources/ResourceModule.h"

#include <memory>

namespace Vantri {

constinit const CRuntimeClass CCmdCopy::s_runtimeClass =
    MakeRuntimeClass<CCmdCopy, CCmdWithSelection>("CCmdCopy", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_description = 7;

} // namespace

CString CCmdCopy::GetDescription(int) const { return LoadResourceString(c_description); }

void CCmdCopy::Apply(CSelection* selection) {
    auto source = std::make_unique<COleDataSource>();
    // Without an exporter a single selected glyph can still supply data; with neither, an empty
    // source is handed over.
    if (m_exporter != nullptr)
        m_exporter->CacheData(source.get(), selection);
    if (CGlyph* glyph = selection->GetSingleSelectedGlyph())
        glyph->CacheData(source.get(), selection);
    COleDataSource::SetClipboard(std::move(source));
}

} // namespace Vantri
