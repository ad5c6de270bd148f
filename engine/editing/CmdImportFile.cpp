/*
 * Supplies the import format that the base class reads with: the one given to the constructor or,
 * failing that, one the selection's importer finds for the file name.
 */
#include "editing/CmdImportFile.h"

#include "formats/Importer.h"
#include "model/Selection.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constinit const CRuntimeClass CCmdImportFile::s_runtimeClass =
    MakeRuntimeClass<CCmdImportFile, CCmdBaseImport>("CCmdImportFile", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_description = 8;

} // namespace

CString CCmdImportFile::GetDescription(int) const { return LoadResourceString(c_description); }

Kernel::CPtr<CImportFormat> CCmdImportFile::NewImportFormat(CSelection* selection) {
    Kernel::CPtr<CImportFormat> format = m_format;
    if (format == nullptr && selection->GetImporter() != nullptr)
        format = selection->GetImporter()->FindFormat(m_fileName.GetString(), 0, nullptr);
    if (format == nullptr)
        ThrowFormatUnavailable();
    // The file name is set on a clone, so the given or registered format is not tied to this file.
    // A refused name ends like a missing format.
    Kernel::CPtr<CImportFormat> clone = format->Clone();
    if (!clone->SetFilename(m_fileName.GetString()))
        ThrowFormatUnavailable();
    return clone;
}

} // namespace Vantri
