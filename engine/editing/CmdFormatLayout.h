// CCmdFormatLayout: sets the artistic alignment or the text auto-fit of the layouts that a
// selection's ranges lie in, each layout once. An alignment of `noAlign` or an auto-fit of
// `noAutoFit` leaves that setting alone; each Apply rebuilds the undo list of the layouts' old
// settings.
#pragma once

#include "base/Report.h"
#include "editing/CmdWithSelection.h"
#include "layout/Layout.h"

#include <vector>

namespace Vantri {

// The report of an alignment set without the artistic flag.
inline constexpr CReport c_formatLayoutNotArtistic{"CmdFormatLayout", 132};

class CCmdFormatLayout : public CCmdWithSelection {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    static constexpr Align::Type noAlign = Align::Type(5);
    static constexpr TextAutoFit::Type noAutoFit = TextAutoFit::Type(3);

    struct CUndoEntry {
        Kernel::CPtr<CLayout> layout;
        Align::Type align = Align::Left;
        TextAutoFit::Type autoFit = TextAutoFit::None;
        double scale = 1.0;
    };

    CCmdFormatLayout(Align::Type align, bool artistic) : m_artistic(artistic), m_align(align) {}
    CCmdFormatLayout(TextAutoFit::Type autoFit, double value) : m_autoFit(autoFit), m_value(value) {}

    CString GetDescription(int maxLen) const override;
    bool IsEdit() const override { return true; }
    bool CanUndo() const override { return true; }
    CCmdFormatLayout* BaseClone() const override { return new CCmdFormatLayout(*this); }
    void Apply(CSelection* selection) override;
    void Unapply(CSelection* selection) override;

    void Init();
    bool IsInUndo(const CLayout* layout) const;
    const std::vector<CUndoEntry>& GetUndoList() const { return m_undo; }

protected:
    CCmdFormatLayout(const CCmdFormatLayout& other) = default;

private:
    void SetAlign(CLayout* layout, Align::Type align);
    void SetTextAutoFit(CLayout* layout, TextAutoFit::Type autoFit, double value);

    bool m_artistic = false;
    Align::Type m_align = noAlign;
    TextAutoFit::Type m_autoFit = noAutoFit;
    double m_value = 1.0;
    std::vector<CUndoEntry> m_undo;
};

} // namespace Vantri
