// CCmdReplaceStyle: replaces one style name by another in the root's style sheet, deleting the
// old style or renaming it, and, when asked, retags the text that used the old name. The whole
// sheet is saved for undo. A replacement the sheet refuses (one of its default styles, say)
// changes nothing and sends no notice.
#pragma once

#include "attributes/StyleSheet.h"
#include "editing/CmdWithSelection.h"
#include "editing/StyleRetagger.h"

namespace Vantri {

class CCmdReplaceStyle : public CCmdWithSelection {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CCmdReplaceStyle(const CString& oldName, const CString& newName, bool deleteOld, bool updateText)
        : m_oldName(oldName), m_newName(newName), m_deleteOld(deleteOld), m_updateText(updateText) {}

    CString GetDescription(int maxLen) const override;
    bool IsEdit() const override { return true; }
    bool CanUndo() const override { return true; }
    // Names and flags; nothing recorded.
    CCmdReplaceStyle* BaseClone() const override {
        return new CCmdReplaceStyle(m_oldName, m_newName, m_deleteOld, m_updateText);
    }
    void Apply(CSelection* selection) override;
    void Unapply(CSelection* selection) override;

    bool IsDeleteOld() const { return m_deleteOld; }
    bool IsUpdateText() const { return m_updateText; }
    const CStyleRetagger& GetRetagger() const { return m_retagger; }

protected:
    void ApplyStyleSheet(CStyleSheet* sheet);
    void UnapplyStyleSheet(CStyleSheet* sheet);
    void UpdateAllVantris(CRoot* root);

private:
    CString m_oldName;
    CString m_newName;
    bool m_deleteOld;
    bool m_updateText;
    Kernel::CPtr<CStyleSheet> m_savedSheet;
    CStyleRetagger m_retagger;
};

} // namespace Vantri
