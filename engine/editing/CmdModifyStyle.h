// CCmdModifyStyle: replaces the definition of a named style by one the host prepared, renaming
// the style when the prepared one carries another name. A rename saves the whole sheet for undo
// and, when asked, retags every paragraph and run of the root's text, note bodies included. A
// rename onto a name another style holds is refused: nothing changes and no notice is sent.
// When the change can affect spelling (another base, another language) all text is marked for
// checking again.
#pragma once

#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "editing/CmdWithSelection.h"
#include "editing/StyleRetagger.h"

namespace Vantri {

class CCmdModifyStyle : public CCmdWithSelection {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CCmdModifyStyle(const CString& name, CStyle* newStyle, bool updateText)
        : m_name(name), m_newStyle(newStyle), m_updateText(updateText) {}

    CString GetDescription(int maxLen) const override;
    bool IsEdit() const override { return true; }
    bool CanUndo() const override { return true; }
    CCmdModifyStyle* BaseClone() const override { return new CCmdModifyStyle(m_name, m_newStyle.get(), m_updateText); }
    void Apply(CSelection* selection) override;
    void Unapply(CSelection* selection) override;

    bool IsSpellingChange() const { return m_spellChange; }
    const CStyleRetagger& GetRetagger() const { return m_retagger; }

protected:
    bool IsSpellChange() const;
    void ApplyRename(CRoot* root);
    void UnapplyRename(CStyleSheet* sheet);
    void ApplyStyle(CStyleSheet* sheet);
    void UnapplyStyle(CStyleSheet* sheet);
    void UpdateAllVantris(CRoot* root);

private:
    bool IsRenameOntoTakenName(const CStyleSheet* sheet) const;
    void Refresh(CRoot* root) const;

    CString m_name;
    Kernel::CPtr<CStyle> m_newStyle;
    bool m_updateText;
    bool m_spellChange = false;
    // Whether the last Apply changed anything, so Unapply has something to give back.
    bool m_applied = false;
    Kernel::CPtr<CStyleSheet> m_savedSheet;
    Kernel::CPtr<CStyle> m_savedStyle;
    CStyleRetagger m_retagger;
};

} // namespace Vantri
