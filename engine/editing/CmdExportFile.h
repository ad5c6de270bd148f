// CCmdExportFile: writes the selection, or the whole of every flowing-text object it touches, to
// a file through one of the exporter's file formats. No edit, no undo: the text and the selection
// stay as they are.
//
// The export is written to a temporary file in the target's folder, which replaces the target only
// once the export is complete: a failed export leaves the old file as it was. The exporter is the
// root's and must outlive the command.
#pragma once

#include "editing/CmdWithSelection.h"

namespace Vantri {

class CExporter;

class CCmdExportFile : public CCmdWithSelection {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // formatIndex counts the exporter's file formats from 0.
    CCmdExportFile(CExporter* exporter, const CString& fileName, int formatIndex, bool selectionOnly)
        : m_exporter(exporter), m_fileName(fileName), m_formatIndex(formatIndex), m_selectionOnly(selectionOnly) {}

    CString GetDescription(int maxLen) const override;
    bool IsEdit() const override { return false; }
    bool CanUndo() const override { return false; }
    CCmdExportFile* BaseClone() const override { return new CCmdExportFile(*this); }
    void Apply(CSelection* selection) override;
    void Unapply(CSelection*) override {}

protected:
    CCmdExportFile(const CCmdExportFile& other)
        : CCmdWithSelection(other),
          m_exporter(other.m_exporter),
          m_fileName(other.m_fileName),
          m_formatIndex(other.m_formatIndex),
          m_selectionOnly(other.m_selectionOnly) {}

private:
    CExporter* m_exporter;
    CString m_fileName;
    int m_formatIndex;
    bool m_selectionOnly;
};

} // namespace Vantri
