// CCmdSetStyle: defines or redefines a named style from the formatting at the selection: the
// character formatting there and, for a paragraph style, the paragraph's formatting too. The
// style in use at the selection becomes the base of a new or rebased style; redefining the style
// in use adds the local formatting to it. The text is not visited: the style-sheet notice makes
// every attribute set refresh. A base relation that would be circular is never kept.
#pragma once

#include "attributes/Style.h"
#include "base/Report.h"
#include "editing/CmdWithSelection.h"

namespace Vantri {

// The report of a rebase that would make a style its own ancestor, and of a selection that has
// no formatting to take (the root's own selection).
inline constexpr CReport c_setStyleCircularBase{"CmdSetStyle", 131};
inline constexpr CReport c_setStyleNoFormatting{"CmdSetStyle", 0};

class CCmdSetStyle : public CCmdWithSelection {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CCmdSetStyle(const CString& name, bool paragraph, bool dropHyperLink)
        : m_name(name), m_paragraph(paragraph), m_dropHyperLink(dropHyperLink) {}

    CString GetDescription(int maxLen) const override;
    bool IsEdit() const override { return true; }
    bool CanUndo() const override { return true; }
    // Name and flags; a copy has saved nothing.
    CCmdSetStyle* BaseClone() const override { return new CCmdSetStyle(m_name, m_paragraph, m_dropHyperLink); }
    void Apply(CSelection* selection) override;
    void Unapply(CSelection* selection) override;

    CString GetCurrentStyleName(const CSelection* selection) const;
    // Whether basing the style on the one in use at the selection would lead back to it; the
    // sheet is not changed.
    bool WouldBeCircular(const CSelection* selection) const;

    // The style as it was before the last Apply; null when Apply created it.
    const CStyle* GetSavedStyle() const { return m_saved.get(); }

private:
    // The local character formatting as the style takes it.
    Kernel::CPtr<CGlyphAttsDelta> StyleDelta(const CGlyphAtts* atts) const;
    void Redefine(CStyleSheet* sheet, CStyle* style, const CString& current, const CGlyphAttsDelta* glyphs,
                  const CParaAtts* para);
    void Create(CRoot* root, const CString& current, CGlyphAttsDelta* glyphs, const CParaAtts* para);

    CString m_name;
    bool m_paragraph;
    bool m_dropHyperLink;
    Kernel::CPtr<CStyle> m_saved;
};

} // namespace Vantri
