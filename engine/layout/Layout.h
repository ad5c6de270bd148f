// CLayout: one composed view of one flowing-text object. The host appends layouts to a
// flowing-text object and gives each its columns; the layout owns the compositor and carries the
// view settings. Every compose and uncompose operation forwards to the compositor; nothing here
// composes by itself.
//
// A layout may own further layouts (the layouts of note bodies): they follow its compose target
// and its layout settings, and the topmost owning layout's compositor drives them.
#pragma once

#include "attributes/AttributeValues.h"
#include "attributes/NoteAtts.h"
#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "base/PersistentObject.h"
#include "common/CriticalSection.h"
#include "layout/Column.h"
#include "layout/LayGlyphState.h"
#include "layout/LayoutAtts.h"
#include "layout/LayoutSettings.h"
#include "model/ClientData.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Vantri {

class CCompositor;
class CEventRouter;
class CFactory;
class CFieldExpander;
class CGlyphNote;
class CLayRange;
class CLogGlyphState;
class CNoteContainer;
class CNotePlacer;
class CNumberer;
class CParagraph;
class CPlaceHolders;
class CRoot;
class CSelection;
class CStyleSheet;
class CVInvalidater;
class CVantri;

class CLayout : public ZKObject, public Kernel::CRefCount, public CClientData {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    using Layouts = std::vector<Kernel::CPtr<CLayout>>;
    using owned_iterator = Layouts::const_iterator;
    // The client columns, then the overflow columns; each column's index is its position.
    using Columns = std::vector<Kernel::CPtr<CColumn>>;
    using iterator = Columns::iterator;
    using const_iterator = Columns::const_iterator;

    CLayout();
    CLayout(const CLayout&) = delete;
    CLayout& operator=(const CLayout&) = delete;

    Kernel::CPtr<CLayout> Clone(bool withColumns) const { return BaseClone(withColumns); }

    // ---- the owner and what is reached through it ----------------------------------------------
    CVantri* GetVantri() const { return m_owner; }
    CRoot* GetRoot() const;
    ZKCriticalSection* GetCriticalSection() const;
    CEventRouter* GetEventRouter() const;
    CFactory* GetFactory() const;
    const CStyleSheet* GetStyleSheet() const;
    CGlyphNote* GetGlyphNote() const;
    // The owner is the body of a note.
    bool IsNote() const;
    bool CanOverset() const { return !IsNote(); }
    CCompositor* GetCompositor() const { return m_compositor; }
    bool HasCompositor() const { return m_compositor != nullptr; }
    bool IsFullyLoaded() const { return m_owner != nullptr && m_compositor != nullptr; }
    CFieldExpander* GetFieldExpander() const { return m_fieldExpander; }
    // Made on first use; shared with the owned layouts.
    CNumberer* GetNumberer();
    bool HasNumberer() const { return m_numberer != nullptr; }
    // Null before first use.
    CNumberer* GetNumbererIfAny() const { return m_numberer.get(); }
    // The records of the objects anchored at placeholders that composition placed.
    CPlaceHolders* GetPlaceHolders() const { return m_placeHolders.get(); }
    // ---- notes ----------------------------------------------------------------------------------
    // Made on first use through the root's factory; shared with the owned layouts.
    CNotePlacer* GetNotePlacer();
    bool HasNotePlacer() const { return m_notePlacer != nullptr; }
    CNotePlacer* GetNotePlacerIfAny() const { return m_notePlacer.get(); }
    void SetNotePlacer(Kernel::CPtr<CNotePlacer> placer);
    // The host's container for the notes of a type; null clears it.
    void SetNoteContainer(Note::Type type, CNoteContainer* container);
    // The compositor starts to fill the column: its notes are placed again.
    void OnStartColumn(CColumn* column);
    // Asks the owner to let go of this layout.
    void RemoveFromVantri();

    // ---- owned layouts ------------------------------------------------------------------------
    CLayout* GetOwningLayout() const { return m_owningLayout; }
    // The top of the owning chain; this layout when no layout owns it.
    CLayout* GetFinalOwningLayout() const;
    owned_iterator owned_begin() const { return m_ownedLayouts.begin(); }
    owned_iterator owned_end() const { return m_ownedLayouts.end(); }
    int owned_size() const { return int(m_ownedLayouts.size()); }
    bool owned_empty() const { return m_ownedLayouts.empty(); }

    // ---- columns -------------------------------------------------------------------------------
    iterator begin() { return m_columns.begin(); }
    iterator end() { return m_columns.end(); }
    const_iterator begin() const { return m_columns.begin(); }
    const_iterator end() const { return m_columns.end(); }
    int size() const { return int(m_columns.size()); }
    bool empty() const { return m_columns.empty(); }
    // Null outside the columns.
    CColumn* GetColumn(int index) const;
    CColumn* GetFirstColumn() const { return GetColumn(0); }
    CColumn* GetLastColumn() const { return GetColumn(size() - 1); }
    CColumn* GetLastClientColumn() const { return GetColumn(m_clientCount - 1); }
    int client_size() const { return m_clientCount; }
    iterator client_end() { return m_columns.begin() + m_clientCount; }
    const_iterator client_end() const { return m_columns.begin() + m_clientCount; }
    int overflow_size() const { return size() - m_clientCount; }
    bool overflow_empty() const { return overflow_size() == 0; }
    // end() when the column is not in this layout.
    const_iterator Find(const CColumn* column) const;
    iterator Find(const CColumn* column);
    // The widest flow box of the client columns, 0 without any; their heights added up.
    int GetGreatestClientColumnWidth() const;
    int GetTotalClientHeight() const;
    // The client columns before the composed end's count whole; from there on, what each uses.
    int GetTotalComposedHeight() const;
    // The line parts that begin a whole line, over every column.
    int GetTotalComposedLineCount() const;
    // The widest text any column uses; at least 0.
    int GetWidestComposedWidthUsed(bool withTrailingWhiteSpace) const;

    // ---- the layout's own selection and invalidater ----------------------------------------------
    // Made on first use, the caret at the owner's start; null without an owner with a root.
    CSelection* GetSelection();
    // Null until made: drawing never makes one.
    CSelection* GetSelectionIfAny() const { return m_selection; }
    // Null until set or loaded; InvalidateRange then uses a plain invalidater.
    CVInvalidater* GetVInvalidater() const { return m_invalidater; }
    // Takes the invalidater; the one already held is kept.
    virtual void SetVInvalidater(CVInvalidater* invalidater);
    // A drawer with the flag walks the range: its lines join the invalid areas and are drawn.
    virtual void DrawRange(const CLayRange& range, bool flag);

    // ---- settings ------------------------------------------------------------------------------
    const CLayoutAtts& GetLayoutAtts() const { return m_layoutAtts; }
    bool Get(LayoutBool::Type type) const { return m_layoutAtts.Get(type); }
    bool IsShowOptionalHyphens() const { return Get(LayoutBool::IsShowOptionalHyphens); }
    bool IsShowHiddenText() const { return Get(LayoutBool::IsShowHiddenText); }
    bool IsTemporary() const { return m_temporary; }
    ColumnWrapping::Type GetColumnWrapping() const { return m_columnWrapping; }
    bool IsArtisticHeight() const { return m_artisticHeight; }
    bool IsArtistic() const { return m_columnWrapping == ColumnWrapping::Artistic || m_artisticHeight; }
    bool IsWrapping() const { return m_columnWrapping == ColumnWrapping::Wrap; }
    Align::Type GetArtisticAlignType() const { return m_artisticAlignType; }
    bool IsArtisticAlignOveridesPara() const { return m_artisticAlignOveridesPara; }
    bool GetWantDrawSelectionNotifications() const { return m_wantDrawSelectionNotifications; }
    ComposeTarget::Type GetComposeTarget() const { return m_composeTarget; }
    double GetTargetPrecision() const { return m_targetPrecision; }
    TextAutoFit::Type GetTextAutoFit() const { return m_textAutoFit; }
    double GetTextScale() const { return m_textScale; }
    OversetLevel::Type GetAllowedOverset() const { return m_allowedOverset; }

    // Column wrapping Artistic (or Wrap) and artistic height, together.
    void SetIsArtistic(bool artistic);
    // Fields, index entries, optional hyphens and hidden text shown or not, here and in every
    // owned layout.
    void SetShowSpecialAll(bool show);
    void SetWantDrawSelectionNotifications(bool want) { m_wantDrawSelectionNotifications = want; }
    // The current target with another precision.
    void SetTargetPrecision(double precision);

    // ---- composition state ---------------------------------------------------------------------
    bool IsComposed() const;
    bool IsComposed(const CParagraph* paragraph) const;
    bool IsComposed(const CColumn* column) const;
    bool IsComposedVisible(const CColumn* column) const;
    bool IsComposedClient() const;
    bool IsUpdated() const;
    bool IsBeingComposed() const;
    // The compositor still repeats to fit the text.
    bool IsOverset() const;
    bool IsOverflowed() const;
    bool HasInvalidArea() const;
    // The glyphs after the column's end (the composed end for null), or all of them while the
    // text is overset or nothing is placed; 0 without an owner.
    int GetRemainingGlyphCount(const CColumn* column = nullptr) const;
    // The compositor's composed end and back; no position without a compositor.
    CLayPos GetComposedEnd() const;
    CLayPos GetComposedBack() const;
    // The first column's start; no position without columns.
    CLayPos gbegin() const;
    // The end of the last client column, or gbegin() without client columns.
    CLayPos GetClientEnd() const;

    // ---- visibility of glyphs -------------------------------------------------------------------
    // Text not marked hidden is answered inline: composition asks of every glyph.
    bool IsHiddenText(const CLogGlyphState* state) const {
        return state->GetAtts()->Get(GlyphBool::IsHidden) && IsMarkedHiddenTextHidden(state);
    }
    bool IsHiddenHyphen(const CLogGlyphState* state) const;
    bool IsHidden(const CLogGlyphState* state) const { return IsHiddenText(state) || IsHiddenHyphen(state); }
    // The same from what the composed state remembers of its glyph: the set's flag and the soft
    // hyphen test first, so that a shown glyph costs no call.
    bool IsHidden(const CLayGlyphState* state) const {
        return IsHiddenText(state) || (state->IsSoftHyphen() && !IsShowOptionalHyphens());
    }
    bool IsSelectable(const CLogGlyphState* state) const;
    bool IsHiddenEop(const CParagraph* paragraph) const;

    // ---- persistence ---------------------------------------------------------------------------
    // Schema 20; reads 10 to 20.
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

    // ---- virtual operations, in slot order -----------------------------------------------------
    virtual bool CanTextAutoFit() const;
    // Uncomposes while the old owner is still set, so that the composition thrown away is the
    // old owner's. Detached, the layout lets go of its owned layouts.
    virtual void OwnerSetVantri(CVantri* vantri);
    // Uncomposes, deletes the old expander, binds the new one and hands each owned layout a clone;
    // then applies the compose target. The expander already held is only applied again.
    virtual void SetFieldExpander(CFieldExpander* expander);
    virtual void SetNumberer(Kernel::CPtr<CNumberer> numberer);
    virtual void SetIsTemporary(bool temporary) { m_temporary = temporary; }
    virtual void SetIsShowOptionalHyphens(bool show) { Set(LayoutBool::IsShowOptionalHyphens, show); }
    virtual void SetIsShowHiddenText(bool show) { Set(LayoutBool::IsShowHiddenText, show); }
    virtual void SetIsArtisticHeight(bool artisticHeight) { m_artisticHeight = artisticHeight; }
    virtual void SetColumnWrapping(ColumnWrapping::Type wrapping) { m_columnWrapping = wrapping; }
    // The other layout's sixteen settings.
    virtual void SetUserStateFrom(const CLayout& other);
    virtual void SetArtisticAlignType(Align::Type align);
    virtual void SetArtisticAlignTypeAndOrigins(Align::Type align);
    virtual void SetArtisticAlignOveridesPara(bool overrides);
    // A precision of exactly 0 stands for the target's default: for Web one pixel at 96 per inch
    // in document units, else 1. Any other precision that is not positive and finite is 1.
    virtual void SetComposeTarget(ComposeTarget::Type target, double precision);
    virtual void SetAllowedOverset(OversetLevel::Type level) { m_allowedOverset = level; }
    // A change reaches every owned layout; an index outside the settings is reported and ignored.
    virtual void Set(LayoutBool::Type type, bool value);
    // A scale that is not positive and finite is 1.
    virtual void SetTextAutoFit(TextAutoFit::Type autoFit, double scale);
    virtual void SetTextScale(double scale);
    // Inserts before the first overflow column.
    virtual void ClientAppend(Kernel::CPtr<CColumn> column);
    // Client columns enter among the client columns, overflow columns behind them, and a column
    // enters one layout once: anything else is reported and refused (the answer is then end()).
    // What was composed from the column's place on is thrown away.
    virtual iterator Insert(iterator where, Kernel::CPtr<CColumn> column);
    // Uncomposes from the first column of the range; the columns leave the layout.
    virtual void Remove(iterator first, iterator last);
    // Nothing for a column that is not in this layout.
    virtual void Remove(CColumn* column);
    // A column from the root's factory, unbounded, at the end.
    virtual void AddOverflowColumn();
    // The composing operations go to the topmost owning layout's compositor, each until its
    // target: the column passed, the paragraph composed (the sentinel stands for the last real
    // one), everything, one portion, the client columns, or the column filled to its visible
    // bottom.
    virtual void Compose(CColumn* column, bool invalidate);
    virtual void Compose(CParagraph* paragraph, bool invalidate);
    virtual void Compose(bool invalidate);
    virtual void ComposePortion();
    virtual void ComposeClient(bool invalidate);
    virtual void ComposeVisible(CColumn* column);
    // A note body's layout composes with its own compositor, not the owning layout's: to the
    // column, or the client columns and then everything.
    virtual void ComposeForNote(CColumn* column);
    virtual void ComposeForNote();
    virtual void Uncompose(CColumn* column, bool invalidate);
    virtual void Uncompose(CParagraph* paragraph, bool invalidate);
    virtual void Uncompose(bool invalidate);
    // Tells the root that this layout needs work.
    virtual void OnInvalidate();
    // The column at the index has an invalid area now: drawing looks for ready columns from it on.
    void NoteInvalidColumn(int index) { m_firstInvalidColumn = std::min(m_firstInvalidColumn, index); }
    // The lines of the range join their columns' invalid areas.
    virtual void InvalidateRange(const CLayRange& range);
    // Answers whether any client column drew.
    virtual bool DrawInvalidArea(DrawInvalidAreaMode::Type mode);
    // Refuses, with a report, this layout itself, a layout that another layout already owns and
    // one that owns this layout.
    virtual void AppendOwnedLayout(CLayout* layout);
    // The shape as the column `to` sees a shape placed in the column `from`: the shape itself in
    // its own column, none elsewhere. A host may convert shapes between its columns.
    virtual Kernel::CPtr<CWrapShape> GetConvertedWrapShape(const CColumn* from, const CColumn* to, CWrapShape* shape) const;
    // A hook for the column that changed its artistic flow box; does nothing.
    virtual void OnArtisticFlowBoxChanged(CColumn* column);
    // Tells the root which layout needs composing again.
    virtual void OnUncompose();
    // A new compositor from the root's factory, then the compose target applied.
    virtual void CompleteLoad();
    // Each column from there on gets its position as its index.
    virtual void UpdateColumnIndexes(iterator from);

protected:
    CLayout(const CLayout& other, bool withColumns);
    ~CLayout() override;

    virtual Kernel::CPtr<CLayout> BaseClone(bool withColumns) const;

    // Uncomposes and hands the target to the owned layouts; only with an owner whose root has a
    // factory.
    void ApplyComposeTarget();
    void RemoveOwnedLayout(CLayout* layout);
    // Each owned layout leaves its owner and this layout.
    void RemoveAllOwnedLayouts();

private:
    // The rest of IsHiddenText, for a glyph whose set marks it hidden.
    bool IsMarkedHiddenTextHidden(const CLogGlyphState* state) const;

    // This layout and those that own it, bottom up, each once.
    std::vector<const CLayout*> GetOwningChain() const;
    double GetDefaultPrecision(ComposeTarget::Type target) const;
    void LoadArtisticFields(CArchive& ar, int schema);
    void SerializeClientColumns(CArchive& ar);
    // The columns of a record replace this layout's.
    void AdoptClientColumns(Columns columns);
    void SerializeOwner(CArchive& ar);

    Columns m_columns;
    CVantri* m_owner = nullptr;
    CCompositor* m_compositor = nullptr;
    CFieldExpander* m_fieldExpander = nullptr;
    Kernel::CPtr<CNumberer> m_numberer;
    std::unique_ptr<CPlaceHolders> m_placeHolders;
    Kernel::CPtr<CNotePlacer> m_notePlacer;
    int m_clientCount = 0;
    // No client column before this one has an invalid area.
    int m_firstInvalidColumn = 0;
    Layouts m_ownedLayouts;
    CLayout* m_owningLayout = nullptr;
    bool m_temporary = false;
    bool m_artisticHeight = false;
    ColumnWrapping::Type m_columnWrapping = ColumnWrapping::Wrap;
    bool m_artisticAlignOveridesPara = false;
    bool m_wantDrawSelectionNotifications = true;
    Align::Type m_artisticAlignType = Align::Left;
    CLayoutAtts m_layoutAtts;
    double m_targetPrecision = 1.0;
    ComposeTarget::Type m_composeTarget = ComposeTarget::Normal;
    OversetLevel::Type m_allowedOverset{};
    TextAutoFit::Type m_textAutoFit = TextAutoFit::None;
    double m_textScale = 1.0;
    CSelection* m_selection = nullptr;
    CVInvalidater* m_invalidater = nullptr;
};

} // namespace Vantri
