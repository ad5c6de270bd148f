// CCmdSyncStyleSheet: brings the root's style sheet into line with another sheet, undoably. The
// merging rule is the sheet's own; the command saves the whole sheet first and gives it back on
// undo. A command without a source does nothing (reported).
#pragma once

#include "attributes/StyleSheet.h"
#include "base/Report.h"
#include "editing/CmdWithSelection.h"

namespace Vantri {

inline constexpr CReport c_syncStyleSheetNoSource{"CmdSyncStyleSheet", 0};

class CCmdSyncStyleSheet : public CCmdWithSelection {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    explicit CCmdSyncStyleSheet(CStyleSheet* source) : m_source(source) {}

    CString GetDescription(int maxLen) const override;
    bool IsEdit() const override { return true; }
    bool CanUndo() const override { return true; }
    // The source; nothing saved.
    CCmdSyncStyleSheet* BaseClone() const override { return new CCmdSyncStyleSheet(m_source.get()); }
    void Apply(CSelection* selection) override;
    void Unapply(CSelection* selection) override;

private:
    Kernel::CPtr<CStyleSheet> m_source;
    Kernel::CPtr<CStyleSheet> m_savedSheet;
};

} // namespace Vantri
