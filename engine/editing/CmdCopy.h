// CCmdCopy: puts the selection on the clipboard in every clipboard format of the exporter; a
// selection of exactly one glyph also lets that glyph add data of its own, after the exporter's.
// No edit, no undo. When the data cannot all be had, the clipboard keeps what it held.
#pragma once

#include "editing/CmdWithSelection.h"

namespace Vantri {

class CExporter;

class CCmdCopy : public CCmdWithSelection {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // The root's exporter, which must outlive the command.
    explicit CCmdCopy(CExporter* exporter) : m_exporter(exporter) {}

    CString GetDescription(int maxLen) const override;
    bool IsEdit() const override { return false; }
    bool CanUndo() const override { return false; }
    CCmdCopy* BaseClone() const override { return new CCmdCopy(*this); }
    void Apply(CSelection* selection) override;
    void Unapply(CSelection*) override {}

protected:
    CCmdCopy(const CCmdCopy& other) : CCmdWithSelection(other), m_exporter(other.m_exporter) {}

private:
    CExporter* m_exporter;
};

} // namespace Vantri
