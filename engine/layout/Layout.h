// CLayout: one composed view of one flowing-text object. The host appends layouts to a
// flowing-text object and gives each its columns; the layout owns the compositor and carries the
// view settings. Every compose and uncompose operation forwards to the compositor; nothing here
// composes by itself.
#pragma once

#include "attributes/Platform.h"
#include "model/ClientData.h"

#include <vector>

namespace Vantri {

class CCompositor;
class CEventRouter;
class CLogGlyphState;
class CParagraph;
class CRoot;
class CVantri;

namespace ColumnWrapping {
enum Type : int { Wrap = 0, Artistic = 1, None = 2 };
}

namespace TextAutoFit {
enum Type : int { None = 0, ShrinkOnOverflow = 1, BestFit = 2 };
}

// The indexes of the layout settings; 10 to 15 exist without names.
namespace LayoutBool {
enum Type : int {
    IsShowEop = 0,
    IsShowEos = 1,
    IsShowTab = 2,
    IsShowSpace = 3,
    IsShowBreak = 4,
    IsShowField = 5,
    IsShowIndex = 6,
    IsPositionNotes = 7,
    IsShowOptionalHyphens = 8,
    IsShowHiddenText = 9,
};
inline constexpr int c_capacity = 16;
} // namespace LayoutBool

class CLayout : public ZKObject, public Kernel::CRefCount, public CClientData {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    CLayout();
    CLayout(const CLayout&) = delete;
    CLayout& operator=(const CLayout&) = delete;

    Kernel::CPtr<CLayout> Clone(bool withColumns) const { return BaseClone(withColumns); }

    // ---- the owner ---------------------------------------------------------------------------
    CVantri* GetVantri() const { return m_owner; }
    CLayout* GetOwningLayout() const { return m_owningLayout; }
    CRoot* GetRoot() const;
    CEventRouter* GetEventRouter() const;
    CCompositor* GetCompositor() const { return m_compositor; }
    bool HasCompositor() const { return m_compositor != nullptr; }
    bool IsFullyLoaded() const { return m_owner != nullptr && m_compositor != nullptr; }

    // ---- settings ----------------------------------------------------------------------------
    bool Get(LayoutBool::Type type) const { return type >= 0 && type < LayoutBool::c_capacity && m_settings[type]; }
    bool IsShowOptionalHyphens() const { return Get(LayoutBool::IsShowOptionalHyphens); }
    bool IsShowHiddenText() const { return Get(LayoutBool::IsShowHiddenText); }
    ColumnWrapping::Type GetColumnWrapping() const { return m_columnWrapping; }
    bool IsArtisticHeight() const { return m_artisticHeight; }
    bool IsArtistic() const { return m_columnWrapping == ColumnWrapping::Artistic || m_artisticHeight; }
    TextAutoFit::Type GetTextAutoFit() const { return m_textAutoFit; }
    int GetAllowedOverset() const { return m_allowedOverset; }

    // ---- composition state ---------------------------------------------------------------------
    bool IsComposed(const CParagraph* paragraph) const;
    bool IsUpdated() const;
    bool IsBeingComposed() const;

    // ---- visibility of glyphs -------------------------------------------------------------------
    bool IsHiddenText(const CLogGlyphState* state) const;
    bool IsHiddenHyphen(const CLogGlyphState* state) const;
    bool IsHidden(const CLogGlyphState* state) const { return IsHiddenText(state) || IsHiddenHyphen(state); }
    bool IsSelectable(const CLogGlyphState* state) const;
    bool IsHiddenEop(const CParagraph* paragraph) const;

    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

    // ---- virtual operations --------------------------------------------------------------------
    virtual bool CanTextAutoFit() const;
    // Uncomposes while the old owner is still set, so that the composition thrown away is the
    // old owner's.
    virtual void OwnerSetVantri(CVantri* vantri);
    virtual void SetIsShowOptionalHyphens(bool show) { Set(LayoutBool::IsShowOptionalHyphens, show); }
    virtual void SetIsShowHiddenText(bool show) { Set(LayoutBool::IsShowHiddenText, show); }
    virtual void SetAllowedOverset(int level) { m_allowedOverset = level; }
    virtual void Set(LayoutBool::Type type, bool value);
    virtual void Uncompose(CParagraph* paragraph, bool invalidate);
    virtual void Uncompose(bool invalidate);
    // Tells the root which layout needs composing again.
    virtual void OnUncompose();
    // Field expander, invalidater and a new compositor from the root's factory.
    virtual void CompleteLoad();

protected:
    CLayout(const CLayout& other, bool withColumns);
    ~CLayout() override;

    virtual Kernel::CPtr<CLayout> BaseClone(bool withColumns) const;

private:
    CVantri* m_owner = nullptr;
    CCompositor* m_compositor = nullptr;
    CLayout* m_owningLayout = nullptr;
    bool m_temporary = false;
    bool m_artisticHeight = false;
    ColumnWrapping::Type m_columnWrapping = ColumnWrapping::Wrap;
    bool m_settings[LayoutBool::c_capacity] = {};
    TextAutoFit::Type m_textAutoFit = TextAutoFit::None;
    int m_allowedOverset = 0;
};

} // namespace Vantri
