/*
 * Holds the settings, columns and owned layouts of one composed form of an owner's text and hands
 * composition itself to a compositor. The columns stand in one list, client columns first and
 * overflow columns after them, divided by m_clientCount; Insert and Remove keep that division, the
 * column indexes and the hint for the first invalid column in step. Compose requests go to the
 * compositor of the outermost owning layout, while Uncompose goes to this layout's own. Several
 * settings are passed down to the owned layouts, and loading writes the members directly, then
 * ends in ApplyComposeTarget.
 */
#include "layout/Layout.h"

#include "attributes/GlyphAtts.h"
#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "composition/Compositor.h"
#include "composition/FieldExpander.h"
#include "composition/NotePlacer.h"
#include "composition/Numberer.h"
#include "layout/Geometry.h"
#include "layout/LayRange.h"
#include "layout/LinePart.h"
#include "layout/PlaceHolders.h"
#include "layout/Reports.h"
#include "layout/VBBox.h"
#include "model/Factory.h"
#include "model/LogGlyphState.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Selection.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphEop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Vantri {

namespace {

// The character IsHiddenHyphen looks for; it is hidden unless optional hyphens are shown.
constexpr WCHAR c_softHyphen = 0x00AD;

// The two bounds given to SerializeSchema. The number it answers decides in Serialize which fields
// a record has.
constexpr int c_lowestSchema = 10;
constexpr int c_schema = 20;
// Belongs to the runtime class and is separate from the number at the start of each record.
constexpr int c_layoutClassSchema = 10;
// What each schema brought. Artistic text was one flag, then artistic height alone, before the
// three fields of 16; justify and force-justify were one value before 17.
constexpr int c_schemaArtisticHeight = 11;
constexpr int c_schemaLayoutAtts = 12;
constexpr int c_schemaAlignOverridesPara = 13;
constexpr int c_schemaArtisticFlag = 14;
constexpr int c_schemaColumnWrappingOnly = 15;
constexpr int c_schemaArtisticFields = 16;
constexpr int c_schemaJustify = 17;
constexpr int c_schemaTargetPrecision = 18;
constexpr int c_schemaComposeTarget = 19;
constexpr int c_schemaTextAutoFit = 20;

constexpr const WCHAR* c_vantriKey = u"Vantri";
constexpr const WCHAR* c_artisticHeightKey = u"ArtisticHeight";
constexpr const WCHAR* c_alignKey = u"Align";
constexpr const WCHAR* c_wrappingKey = u"Wrapping";
// The spelling is the stored key: GetProperties writes it and SetProperties looks it up, so a
// changed spelling would no longer find the value in trees already written.
constexpr const WCHAR* c_alignOveridesParaKey = u"AlignOveridesPara";
constexpr const WCHAR* c_layoutAttsKey = u"LayoutAtts";
constexpr const WCHAR* c_targetPrecisionKey = u"TargetPrecision";
constexpr const WCHAR* c_composeTargetKey = u"ComposeTarget";
constexpr const WCHAR* c_textAutoFitKey = u"TextAutoFit";
constexpr const WCHAR* c_textScaleKey = u"TextScale";

// Precisions and scales divide and multiply lengths: only a positive, finite one is usable.
double PositiveOrOne(double value) { return std::isfinite(value) && value > 0.0 ? value : 1.0; }

// Keeps a layout alive while an operation may drop the last reference to it (detaching it from
// its owner, say). A layout that nobody held yet is left held by nobody, not destroyed.
class CHoldWhileRunning {
public:
    // Whether the layout was held is read before AddRef, which would make the count positive in
    // any case.
    explicit CHoldWhileRunning(const CLayout* layout) : m_layout(layout), m_wasHeld(layout->GetRefCount() > 0) {
        m_layout->AddRef();
    }
    // Each hold owes exactly one release, so a copy would release twice.
    CHoldWhileRunning(const CHoldWhileRunning&) = delete;
    CHoldWhileRunning& operator=(const CHoldWhileRunning&) = delete;
    ~CHoldWhileRunning() {
        // This Release may destroy the layout, so a member function that declares a hold must not
        // touch the layout after the hold's scope ends.
        if (m_wasHeld)
            m_layout->Release();
        else
            m_layout->ReleaseNoDel();
    }

private:
    const CLayout* m_layout;
    bool m_wasHeld;
};

// `highest` is the last value a record may hold. When an enum gains a value, the calls that name
// its last one have to move with it.
template <class E>
void SerializeEnumByte(CArchive& ar, E& value, E highest) {
    SerializeKnownByte(ar, value, 0, int(highest), E(0), c_layoutReport);
}

// The boolean and double keys fall back to their defaults only when the node asks for it.
void ReadBoolOrDefault(IClassProperty* node, const WCHAR* name, bool& value) {
    if (!ReadBoolProperty(node, name, value) && node->WantsResetMissing())
        value = false;
}

// The value is checked even when it was read: a stored 0, -2 or NaN becomes 1.0. A missing key
// leaves the present value unless the node asks for defaults.
void ReadPositiveOrDefault(IClassProperty* node, const WCHAR* name, double& value) {
    if (!ReadDoubleProperty(node, name, value) && node->WantsResetMissing())
        value = 1.0;
    value = PositiveOrOne(value);
}

} // namespace

constinit const CRuntimeClass CLayout::s_runtimeClass =
    MakeRuntimeClass<CLayout, ZKObject>("Vantri::CLayout", c_layoutClassSchema | VERSIONABLE_SCHEMA,
                                        &CLayout::CreateObject);

CObject* CLayout::CreateObject() { return new CLayout(); }

CLayout::CLayout() : m_placeHolders(std::make_unique<CPlaceHolders>(this)) {}

// A copy of the settings and of the compositor, bound to the copy, and clones of the client
// columns when asked; no owner and no owned layouts.
CLayout::CLayout(const CLayout& other, bool withColumns)
    : ZKObject(),
      Kernel::CRefCount(),
      CClientData(),
      m_compositor(other.m_compositor != nullptr ? other.m_compositor->Clone() : nullptr),
      m_fieldExpander(other.m_fieldExpander != nullptr ? other.m_fieldExpander->Clone() : nullptr),
      m_placeHolders(std::make_unique<CPlaceHolders>(this)),
      m_temporary(other.m_temporary),
      m_artisticHeight(other.m_artisticHeight),
      m_columnWrapping(other.m_columnWrapping),
      m_artisticAlignOveridesPara(other.m_artisticAlignOveridesPara),
      m_wantDrawSelectionNotifications(other.m_wantDrawSelectionNotifications),
      m_artisticAlignType(other.m_artisticAlignType),
      m_layoutAtts(other.m_layoutAtts),
      m_targetPrecision(other.m_targetPrecision),
      m_composeTarget(other.m_composeTarget),
      m_allowedOverset(other.m_allowedOverset),
      m_textAutoFit(other.m_textAutoFit),
      m_textScale(other.m_textScale),
      m_selection(other.m_selection != nullptr ? other.m_selection->Clone() : nullptr),
      m_invalidater(other.m_invalidater != nullptr ? other.m_invalidater->Clone() : nullptr) {
    // The clones must be bound to the copy, or they would go on serving the layout they were
    // cloned from. The numberer and the note placer are not copied; GetNumberer and GetNotePlacer
    // make new ones when first asked.
    if (m_selection != nullptr) {
        m_selection->SetLayout(this);
        m_selection->OnNewVantri();
    }
    if (m_compositor != nullptr)
        m_compositor->SetLayout(this);
    if (m_fieldExpander != nullptr)
        m_fieldExpander->OwnerSetLayout(this);
    if (!withColumns)
        return;
    // The overflow columns are left out, since composition makes them again. Only client columns
    // come in, so end() is a legal place for each.
    for (auto at = other.begin(); at != other.client_end(); ++at)
        Insert(end(), (*at)->Clone());
}

CLayout::~CLayout() {
    // The pointer is null before the selection is destroyed, so code that runs meanwhile finds no
    // selection. The columns and the compositor still stand at this point.
    delete std::exchange(m_selection, nullptr);
    // The placer holds the notes composed here, and their note layouts hold the placer.
    if (m_notePlacer != nullptr && m_owningLayout == nullptr)
        m_notePlacer->OnUncompose(this, nullptr, nullptr);
    // The owned layouts may outlive this one: none may point back at it.
    for (const auto& layout : m_ownedLayouts) {
        if (layout->m_owningLayout == this)
            layout->m_owningLayout = nullptr;
    }
    // Remove uncomposes through the compositor, so the columns have to go before it is deleted.
    Remove(begin(), end());
    delete m_compositor;
    delete m_fieldExpander;
    delete m_invalidater;
}

Kernel::CPtr<CLayout> CLayout::BaseClone(bool withColumns) const { return new CLayout(*this, withColumns); }

// ---- the owner --------------------------------------------------------------------------------------

CRoot* CLayout::GetRoot() const { return m_owner != nullptr ? m_owner->GetRoot() : nullptr; }

// The owner asks its root.
ZKCriticalSection* CLayout::GetCriticalSection() const {
    return m_owner != nullptr ? m_owner->GetCriticalSection() : nullptr;
}

CEventRouter* CLayout::GetEventRouter() const { return m_owner != nullptr ? m_owner->GetEventRouter() : nullptr; }

CFactory* CLayout::GetFactory() const { return m_owner != nullptr ? m_owner->GetFactory() : nullptr; }

const CStyleSheet* CLayout::GetStyleSheet() const { return m_owner != nullptr ? m_owner->GetStyleSheet() : nullptr; }

CGlyphNote* CLayout::GetGlyphNote() const { return m_owner != nullptr ? m_owner->GetGlyph() : nullptr; }

bool CLayout::IsNote() const { return m_owner != nullptr && m_owner->IsNote(); }

void CLayout::RemoveFromVantri() {
    if (m_owner != nullptr)
        m_owner->Remove(this);
}

void CLayout::OwnerSetVantri(CVantri* vantri) {
    // Detaching can drop the references that the owner and the owning layout hold, while the steps
    // below still use this object.
    const CHoldWhileRunning hold(this);
    // Hidden while its text changes under it.
    if (m_selection != nullptr)
        m_selection->Show(false);
    // IsNote asks the current owner, so the answer has to be taken before the owner changes.
    const bool wasNote = IsNote();
    // What was composed belongs to the old owner: it goes while that owner is still set, numbers
    // included, so that no number points into the old owner's paragraphs.
    Uncompose(true);
    if (m_numberer != nullptr && m_owner != nullptr)
        m_numberer->OnUncompose(this, nullptr);
    m_owner = vantri;
    // The factory is reached through the owner, so a layout that has no compositor can be
    // completed only now. A layout that already has one keeps it under a new owner.
    if (m_compositor == nullptr && vantri != nullptr && vantri->GetRoot() != nullptr)
        CompleteLoad();
    if (m_selection != nullptr)
        m_selection->OnNewVantri();
    // Without an owner a note's layout leaves the layout that owned it, and the layouts owned by
    // this one are taken from their owners too.
    if (vantri == nullptr) {
        if (wasNote && m_owningLayout != nullptr)
            m_owningLayout->RemoveOwnedLayout(this);
        RemoveAllOwnedLayouts();
    }
    if (m_selection != nullptr)
        m_selection->Show(true);
}

// Fills in what a new or loaded layout lacks. An existing field expander and invalidater are kept,
// but the compositor is always replaced by one from the factory, which the layout must reach
// through its owner.
void CLayout::CompleteLoad() {
    CFactory* factory = GetFactory();
    if (!Verify(factory != nullptr, c_layoutReport))
        return;
    if (m_fieldExpander == nullptr)
        SetFieldExpander(factory->NewFieldExpander());
    if (m_invalidater == nullptr)
        m_invalidater = new CVInvalidater();
    // The old compositor's composition is thrown away before the compositor itself.
    Uncompose(true);
    CCompositor* compositor = factory->NewCompositor(this);
    // The new compositor is in place before the old one is destroyed, so m_compositor never points
    // at a deleted object.
    delete std::exchange(m_compositor, compositor);
    ApplyComposeTarget();
}

// Takes ownership of the expander: it is deleted when replaced or with the layout. Passing the one
// already set changes nothing but still applies the compose target again.
void CLayout::SetFieldExpander(CFieldExpander* expander) {
    if (expander != m_fieldExpander) {
        if (m_selection != nullptr)
            m_selection->BeforeChange();
        Uncompose(true);
        delete std::exchange(m_fieldExpander, expander);
        if (m_fieldExpander != nullptr)
            m_fieldExpander->OwnerSetLayout(this);
        // A copy of the list, so the loop is not disturbed if a call changes the owned layouts.
        // Each gets its own clone, because each layout deletes its own expander.
        const Layouts owned = m_ownedLayouts;
        for (const auto& layout : owned)
            layout->SetFieldExpander(m_fieldExpander != nullptr ? m_fieldExpander->Clone() : nullptr);
    }
    ApplyComposeTarget();
}

void CLayout::SetNumberer(Kernel::CPtr<CNumberer> numberer) { m_numberer = std::move(numberer); }

// Made on first demand. AppendOwnedLayout hands the same object to the owned layouts, which is how
// their numbers continue this one's.
CNumberer* CLayout::GetNumberer() {
    if (m_numberer == nullptr)
        SetNumberer(new CNumberer());
    return m_numberer.get();
}

// ---- notes ------------------------------------------------------------------------------------------

CNotePlacer* CLayout::GetNotePlacer() {
    if (m_notePlacer == nullptr) {
        CFactory* factory = GetFactory();
        // A layout that has no owner, or whose owner has no factory, still gets a placer, from the
        // default factory.
        SetNotePlacer((factory != nullptr ? factory : CFactory::GetDefault())->NewNotePlacer(this));
    }
    return m_notePlacer.get();
}

void CLayout::SetNotePlacer(Kernel::CPtr<CNotePlacer> placer) { m_notePlacer = std::move(placer); }

void CLayout::SetNoteContainer(Note::Type type, CNoteContainer* container) {
    // Only setting a container makes a placer; clearing one needs no placer when there is none.
    if (container != nullptr)
        GetNotePlacer()->SetNoteContainer(type, container);
    else if (m_notePlacer != nullptr)
        m_notePlacer->SetNoteContainer(type, nullptr);
}

void CLayout::OnStartColumn(CColumn* column) {
    if (m_notePlacer != nullptr && column != nullptr && column->IsNoteTarget())
        m_notePlacer->OnStartColumn(column);
}

// Runs this layout's own compositor, not that of the outermost owner as Compose does. The column's
// layout supplies the compositor that the target names.
void CLayout::ComposeForNote(CColumn* column) {
    if (m_compositor != nullptr && column != nullptr && column->GetLayout() != nullptr)
        m_compositor->ComposeUntil(CCompositor::CTarget(column->GetLayout()->GetCompositor(), nullptr, column, false),
                                   true);
}

void CLayout::ComposeForNote() {
    if (m_compositor == nullptr || m_owner == nullptr)
        return;
    // The last client column comes first, then the text up to the last paragraph, which also
    // covers what lies beyond the columns. An empty owner has no last paragraph to ask for.
    if (CColumn* last = GetLastClientColumn())
        ComposeForNote(last);
    if (!m_owner->empty())
        m_compositor->Compose(this, m_owner->GetLastParagraph(), true);
}

// ---- owned layouts ------------------------------------------------------------------------------------

std::vector<const CLayout*> CLayout::GetOwningChain() const {
    // This layout comes first and the outermost owner last. The walk stops at a layout it has
    // already met, so owning links that form a loop cannot keep it running.
    std::vector<const CLayout*> chain;
    for (const CLayout* at = this; at != nullptr && std::find(chain.begin(), chain.end(), at) == chain.end();
         at = at->m_owningLayout)
        chain.push_back(at);
    return chain;
}

// The chain holds at least this layout, so back() is valid, and a layout that nobody owns is its
// own final owner.
CLayout* CLayout::GetFinalOwningLayout() const { return const_cast<CLayout*>(GetOwningChain().back()); }

void CLayout::AppendOwnedLayout(CLayout* layout) {
    // A layout has one owning layout at a time; it must be removed from the old one before it can
    // be appended here.
    if (!Verify(layout != nullptr && layout->m_owningLayout == nullptr, c_layoutReport))
        return;
    const std::vector<const CLayout*> chain = GetOwningChain();
    // Refuses this layout itself and those that own it. If A owns B, the chain of B is B, A, so
    // appending A to B would close a loop and is turned down.
    if (!Verify(std::find(chain.begin(), chain.end(), layout) == chain.end(), c_layoutReport))
        return;
    m_ownedLayouts.emplace_back(layout);
    layout->m_owningLayout = this;
    layout->SetComposeTarget(m_composeTarget, m_targetPrecision);
    // Made now if need be, so that a note's lists continue the numbers of the text around it.
    layout->SetNumberer(GetNumberer());
    // Handed on as it stands, null included; unlike the numberer, none is made for the purpose.
    layout->SetNotePlacer(m_notePlacer);
    if (m_fieldExpander != nullptr)
        layout->SetFieldExpander(m_fieldExpander->Clone());
    layout->SetUserStateFrom(*this);
}

void CLayout::RemoveOwnedLayout(CLayout* layout) {
    const auto at = std::find_if(m_ownedLayouts.begin(), m_ownedLayouts.end(),
                                 [&](const Kernel::CPtr<CLayout>& owned) { return owned.get() == layout; });
    // An unknown layout is ignored, so the call may come twice for one removal: once from
    // OwnerSetVantri when a note loses its owner and once from RemoveAllOwnedLayouts.
    if (at == m_ownedLayouts.end())
        return;
    // The link goes first: erasing may release the layout.
    if (layout->m_owningLayout == this)
        layout->m_owningLayout = nullptr;
    m_ownedLayouts.erase(at);
}

void CLayout::RemoveAllOwnedLayouts() {
    const CHoldWhileRunning hold(this);
    // The copy keeps the layouts alive and the loop steady while the removals below shorten
    // m_ownedLayouts.
    const Layouts owned = m_ownedLayouts;
    for (const auto& layout : owned) {
        if (CVantri* owner = layout->GetVantri())
            owner->Remove(layout.get());
        RemoveOwnedLayout(layout.get());
    }
}

// ---- settings -------------------------------------------------------------------------------------

bool CLayout::CanTextAutoFit() const { return m_columnWrapping == ColumnWrapping::Wrap || !m_artisticHeight; }

// Artistic text is two settings, the wrapping and the artistic height. They are set together here
// but may differ when set one by one, and CanTextAutoFit looks at both.
void CLayout::SetIsArtistic(bool artistic) {
    SetColumnWrapping(artistic ? ColumnWrapping::Artistic : ColumnWrapping::Wrap);
    SetIsArtisticHeight(artistic);
}

void CLayout::SetArtisticAlignType(Align::Type align) {
    m_artisticAlignType = align;
    Uncompose(true);
}

void CLayout::SetArtisticAlignTypeAndOrigins(Align::Type align) {
    m_artisticAlignType = align;
    // The alignment is already the new one here, so a column that reads it while it sets its
    // origin sees the right value. The columns are copied first, so a change to the list does not
    // upset the loop.
    const Columns clients(begin(), client_end());
    for (const auto& column : clients)
        column->SetArtisticOriginFromFlowBox();
    Uncompose(true);
}

void CLayout::SetArtisticAlignOveridesPara(bool overrides) {
    m_artisticAlignOveridesPara = overrides;
    Uncompose(true);
}

void CLayout::Set(LayoutBool::Type type, bool value) {
    // Setting a flag to the value it has costs no composition, and the owned layouts are not
    // visited either. An invalid type is reported and ignored.
    if (!Verify(LayoutBool::IsValid(type), c_layoutReport) || m_layoutAtts.Get(type) == value)
        return;
    Uncompose(true);
    m_layoutAtts.Set(type, value);
    const Layouts owned = m_ownedLayouts;
    for (const auto& layout : owned)
        layout->Set(type, value);
}

// There is no test for an unchanged value, so a call always uncomposes this layout and, through
// the same function, the layouts it owns.
void CLayout::SetShowSpecialAll(bool show) {
    m_layoutAtts.SetShowSpecialAll(show);
    const Layouts owned = m_ownedLayouts;
    for (const auto& layout : owned)
        layout->SetShowSpecialAll(show);
    Uncompose(true);
}

// Copies the flags into this layout alone; the layouts it owns keep theirs.
void CLayout::SetUserStateFrom(const CLayout& other) {
    Uncompose(true);
    m_layoutAtts = other.m_layoutAtts;
}

void CLayout::SetTextAutoFit(TextAutoFit::Type autoFit, double scale) {
    // Made usable before the comparison: a scale of 0 on a layout that is at 1.0 is then no
    // change, and a NaN, which equals nothing, does not count as a new scale each time.
    scale = PositiveOrOne(scale);
    if (autoFit == m_textAutoFit && scale == m_textScale)
        return;
    Uncompose(true);
    m_textAutoFit = autoFit;
    m_textScale = scale;
}

// Unlike SetTextAutoFit this uncomposes nothing, so what is composed already stays as it is until
// something else uncomposes it.
void CLayout::SetTextScale(double scale) { m_textScale = PositiveOrOne(scale); }

// Only the web target has a grid of its own. An inch is 1440 twips, so where a unit is one twip a
// pixel comes to 1440 / 96 = 15 units. Without a root the unit is unknown and 1.0 is used.
double CLayout::GetDefaultPrecision(ComposeTarget::Type target) const {
    const CRoot* root = GetRoot();
    if (target != ComposeTarget::Web || root == nullptr)
        return 1.0;
    // One pixel at 96 pixels per inch.
    return root->GetUnit().GetPerTwip() * 1440.0 / 96.0;
}

void CLayout::SetComposeTarget(ComposeTarget::Type target, double precision) {
    // Exactly 0 asks for the target's default. Another unusable value, such as -3 or NaN, becomes
    // 1.0 instead, whatever the target.
    if (precision == 0.0)
        precision = GetDefaultPrecision(target);
    precision = PositiveOrOne(precision);
    if (target == m_composeTarget && precision == m_targetPrecision)
        return;
    m_composeTarget = target;
    m_targetPrecision = precision;
    // Without a factory the call does nothing. The values are then only stored, and CompleteLoad
    // applies them once the layout has an owner.
    ApplyComposeTarget();
}

void CLayout::SetTargetPrecision(double precision) { SetComposeTarget(m_composeTarget, precision); }

void CLayout::ApplyComposeTarget() {
    CFactory* factory = GetFactory();
    if (factory == nullptr)
        return;
    Uncompose(true);
    if (m_fieldExpander != nullptr)
        m_fieldExpander->SetComposeTarget(m_composeTarget, m_targetPrecision, factory);
    // SetComposeTarget returns early in an owned layout that already has these values, so such a
    // layout is not uncomposed by this pass.
    const Layouts owned = m_ownedLayouts;
    for (const auto& layout : owned)
        layout->SetComposeTarget(m_composeTarget, m_targetPrecision);
}

// ---- composition ----------------------------------------------------------------------------------

bool CLayout::IsComposed() const { return m_compositor != nullptr && m_compositor->IsComposed(); }

// Strictly below the current paragraph: when the compositor stands at paragraph 3, paragraphs 0 to
// 2 are composed and 3 is not yet. The column form counts in the same way.
bool CLayout::IsComposed(const CParagraph* paragraph) const {
    return m_compositor != nullptr && paragraph->GetIndex() < m_compositor->GetCurrentParagraph();
}

bool CLayout::IsComposed(const CColumn* column) const {
    return m_compositor != nullptr && column->GetIndex() < m_compositor->GetCurrentColumnIndex();
}

bool CLayout::IsComposedVisible(const CColumn* column) const {
    return m_compositor != nullptr && m_compositor->IsComposedVisible(column);
}

// Without client columns nothing waits to be composed or drawn.
bool CLayout::IsComposedClient() const { return m_clientCount == 0 || IsComposed(GetLastClientColumn()); }

bool CLayout::IsUpdated() const { return IsComposedClient() && !HasInvalidArea(); }

bool CLayout::IsBeingComposed() const { return m_compositor != nullptr && m_compositor->IsComposing(); }

// Text is overset only once it has gone past the client columns.
bool CLayout::IsOverset() const {
    // Without client columns the first test is skipped, and the compositor's counter alone
    // decides.
    if (m_compositor == nullptr || (m_clientCount > 0 && !IsComposed(GetLastClientColumn())))
        return false;
    return m_compositor->GetRepeatCounter() > 0;
}

// Overflow columns lie from client_end() to end(). A note target counts even when it holds no
// text.
bool CLayout::IsOverflowed() const {
    return std::any_of(client_end(), end(),
                       [](const Kernel::CPtr<CColumn>& column) { return column->HasText() || column->IsNoteTarget(); });
}

CLayPos CLayout::GetComposedEnd() const { return m_compositor != nullptr ? m_compositor->GetComposedEnd() : CLayPos(); }

CLayPos CLayout::GetComposedBack() const {
    return m_compositor != nullptr ? m_compositor->GetComposedBack() : CLayPos();
}

CLayPos CLayout::gbegin() const { return empty() ? CLayPos() : GetFirstColumn()->gbegin(); }

// Without client columns the end is the layout's begin, so a range whose end is clipped to the
// client columns comes out empty there.
CLayPos CLayout::GetClientEnd() const { return m_clientCount > 0 ? GetLastClientColumn()->gend() : gbegin(); }

bool CLayout::HasInvalidArea() const {
    return std::any_of(begin(), client_end(), [](const Kernel::CPtr<CColumn>& column) { return column->HasInvalidArea(); });
}

// Every client column that may be ready is asked, also after one has drawn; listeners of the draw
// event may change the columns.
bool CLayout::DrawInvalidArea(DrawInvalidAreaMode::Type mode) {
    // Composition asks after every portion, so the columns asked must not grow with the story:
    // those before the first with an invalid area, and in the modes that wait for composition those
    // after the compositor's current one, would only answer false. Composing more in a listener
    // draws what that composes.
    int first = std::clamp(m_firstInvalidColumn, 0, m_clientCount);
    // The search goes on from where the last call stopped, so the hint must never lie past a
    // column that has an invalid area. Whatever inserts, removes or invalidates a column has to
    // bring it back.
    while (first < m_clientCount && !m_columns[std::size_t(first)]->HasInvalidArea())
        ++first;
    m_firstInvalidColumn = first;
    int last = m_clientCount;
    // The column being composed is included, hence the + 1: with 8 client columns, the first
    // invalid one at 2 and the compositor in column 3, columns 2 and 3 are asked. Without a
    // compositor none is.
    if (mode == DrawInvalidAreaMode::ComposedVisible || mode == DrawInvalidAreaMode::ComposedLines)
        last = m_compositor != nullptr ? std::min(last, m_compositor->GetCurrentColumnIndex() + 1) : first;
    // A selection draws its layout on every hide and show: most often no column is left to ask.
    if (first >= last)
        return false;
    const auto ready = std::find_if(begin() + first, begin() + last,
                                    [mode](const Kernel::CPtr<CColumn>& column) { return column->IsReadyToDraw(mode); });
    // Copied from the first ready column on. The copy holds references, so a listener may remove a
    // column and the loop still has a live object.
    const Columns clients(ready, begin() + last);
    bool drew = false;
    // The draw call stands to the left of the ||. The other way round, the first column that drew
    // would keep the later ones from being called.
    for (const auto& column : clients)
        drew = column->DrawInvalidArea(mode) || drew;
    return drew;
}

// Counts from the end of the column, or from the composed end when no column is given. In a text
// of 100 glyphs whose column ends at 60 the answer is 40. While the text is overset, or the end
// has no position, the count covers the whole text.
int CLayout::GetRemainingGlyphCount(const CColumn* column) const {
    if (m_owner == nullptr)
        return 0;
    CLogPos start = m_owner->gbegin();
    if (!IsOverset()) {
        const CLayPos end = column != nullptr ? column->gend() : GetComposedEnd();
        if (end.HasPosition())
            start = end.GetLogPos();
    }
    return distance(start, m_owner->gend());
}

// The column must belong to a layout, since its layout names the compositor of the target. The
// outermost owner's compositor does the work, so an owned layout is composed together with the
// text around it.
void CLayout::Compose(CColumn* column, bool invalidate) {
    if (CCompositor* compositor = GetFinalOwningLayout()->GetCompositor(); compositor != nullptr && column != nullptr)
        compositor->ComposeUntil(CCompositor::CTarget(column->GetLayout()->GetCompositor(), nullptr, column, false),
                                 invalidate);
}

void CLayout::Compose(CParagraph* paragraph, bool invalidate) {
    if (CCompositor* compositor = GetFinalOwningLayout()->GetCompositor(); compositor != nullptr && m_compositor != nullptr)
        compositor->Compose(this, paragraph, invalidate);
}

// The client columns come first; asking for the last paragraph then composes the text that did not
// fit in them.
void CLayout::Compose(bool invalidate) {
    ComposeClient(invalidate);
    if (m_owner != nullptr && !m_owner->empty())
        Compose(m_owner->GetLastParagraph(), invalidate);
}

void CLayout::ComposePortion() {
    if (CCompositor* compositor = GetFinalOwningLayout()->GetCompositor())
        compositor->ComposePortion();
}

void CLayout::ComposeClient(bool invalidate) {
    if (m_clientCount > 0)
        Compose(GetLastClientColumn(), invalidate);
}

// Differs from Compose for a column in the target's last flag, which is set here, and in that it
// always invalidates.
void CLayout::ComposeVisible(CColumn* column) {
    if (CCompositor* compositor = GetFinalOwningLayout()->GetCompositor(); compositor != nullptr && column != nullptr)
        compositor->ComposeUntil(CCompositor::CTarget(column->GetLayout()->GetCompositor(), nullptr, column, true), true);
}

void CLayout::InvalidateRange(const CLayRange& range) {
    // A layout that has not been completed may have no invalidater; a temporary one then visits
    // the range.
    if (m_invalidater != nullptr) {
        m_invalidater->VisitRange(range);
        return;
    }
    CVInvalidater invalidater;
    invalidater.VisitRange(range);
}

void CLayout::DrawRange(const CLayRange& range, bool flag) {
    CVDrawer drawer(flag);
    drawer.VisitRange(range);
}

// Takes ownership. Setting the one already held must not delete it, hence the test.
void CLayout::SetVInvalidater(CVInvalidater* invalidater) {
    if (invalidater != m_invalidater)
        delete std::exchange(m_invalidater, invalidater);
}

CSelection* CLayout::GetSelection() {
    // The selection is made on first demand and needs an owner, since its caret starts at the
    // beginning of the owner's text. Without an owner or a factory the answer is null.
    if (m_selection != nullptr || m_owner == nullptr)
        return m_selection;
    CFactory* factory = GetFactory();
    if (factory == nullptr)
        return nullptr;
    m_selection = factory->NewSelection(this);
    if (m_selection != nullptr) {
        m_selection->SetCaret(m_owner->gbegin(), false, nullptr);
        m_selection->SetLayout(this);
    }
    return m_selection;
}

// Goes to this layout's own compositor, not to the outermost owner's as Compose does, and does
// nothing before there is one.
void CLayout::Uncompose(CColumn* column, bool invalidate) {
    if (m_compositor != nullptr)
        m_compositor->Uncompose(column, invalidate);
}

void CLayout::Uncompose(CParagraph* paragraph, bool invalidate) {
    if (m_compositor != nullptr)
        m_compositor->Uncompose(paragraph, invalidate);
}

void CLayout::Uncompose(bool invalidate) {
    if (m_compositor != nullptr)
        m_compositor->Uncompose(invalidate);
}

// There is no conversion between columns here: a shape is usable only in the column it comes from,
// and for another one the answer is null.
Kernel::CPtr<CWrapShape> CLayout::GetConvertedWrapShape(const CColumn* from, const CColumn* to, CWrapShape* shape) const {
    return from == to ? Kernel::CPtr<CWrapShape>(shape) : nullptr;
}

void CLayout::OnArtisticFlowBoxChanged(CColumn*) {}

void CLayout::OnUncompose() {
    if (CRoot* root = GetRoot())
        root->OnUncompose(this);
}

void CLayout::OnInvalidate() {
    if (CRoot* root = GetRoot())
        root->OnInvalidate(this);
}

// ---- columns ----------------------------------------------------------------------------------------

CColumn* CLayout::GetColumn(int index) const {
    return index >= 0 && index < size() ? m_columns[std::size_t(index)].get() : nullptr;
}

CLayout::const_iterator CLayout::Find(const CColumn* column) const {
    return std::find_if(begin(), end(), [column](const Kernel::CPtr<CColumn>& at) { return at.get() == column; });
}

CLayout::iterator CLayout::Find(const CColumn* column) {
    return std::find_if(begin(), end(), [column](const Kernel::CPtr<CColumn>& at) { return at.get() == column; });
}

int CLayout::GetGreatestClientColumnWidth() const {
    // Summed or compared in 64 bits and brought back into int range at the end, because the width
    // of a box with far apart edges may not fit an int. The height totals below work alike.
    std::int64_t widest = 0;
    for (auto at = begin(); at != client_end(); ++at)
        widest = std::max(widest, Width64((*at)->GetFlowBox()));
    return SaturateToInt(widest);
}

int CLayout::GetTotalClientHeight() const {
    std::int64_t total = 0;
    for (auto at = begin(); at != client_end(); ++at)
        total += Height64((*at)->GetFlowBox());
    return SaturateToInt(total);
}

int CLayout::GetTotalComposedHeight() const {
    const CLinePart* composedEnd = GetComposedEnd().GetLine();
    const CColumn* column = composedEnd != nullptr ? composedEnd->GetColumn() : nullptr;
    // Columns before the limit count with their full box height, those from it on with the height
    // their text uses. If the text ends in the second of three client columns of height 100 with
    // 40 used, that gives 100 + 40, plus what the third uses. When the text ends in an overflow
    // column, the client columns all count in full.
    const_iterator limit = client_end();
    if (column != nullptr && !column->IsOverflow()) {
        const auto found = std::find(begin(), client_end(), column);
        limit = found;
    }
    std::int64_t total = 0;
    for (auto at = begin(); at != limit; ++at)
        total += Height64((*at)->GetFlowBox());
    for (auto at = limit; at != end(); ++at)
        total += (*at)->GetTextHeightUsed(true, true);
    return SaturateToInt(total);
}

int CLayout::GetTotalComposedLineCount() const {
    std::int64_t count = 0;
    for (const auto& column : m_columns)
        count += column->GetWholeLineCount();
    return SaturateToInt(count);
}

int CLayout::GetWidestComposedWidthUsed(bool withTrailingWhiteSpace) const {
    int widest = 0;
    for (const auto& column : m_columns)
        widest = std::max(widest, column->GetTextWidthUsed(withTrailingWhiteSpace));
    return widest;
}

// client_end() is the last place open to a client column; beyond it only overflow columns may
// stand.
void CLayout::ClientAppend(Kernel::CPtr<CColumn> column) { Insert(client_end(), std::move(column)); }

CLayout::iterator CLayout::Insert(iterator where, Kernel::CPtr<CColumn> column) {
    // Kept as an offset, because uncomposing below may change the column list and leave the
    // iterator invalid.
    std::ptrdiff_t at = where - begin();
    const bool client = column != nullptr && !column->IsOverflow();
    // The place must keep client columns before overflow columns. With 3 client and 2 overflow
    // columns, a client column may go to 0 to 3 and an overflow column to 3 to 5. A column that
    // already has a layout is refused.
    if (!Verify(column != nullptr && column->GetLayout() == nullptr, c_layoutReport) ||
        !Verify(client ? at <= m_clientCount : at >= m_clientCount, c_layoutReport))
        return end();
    // Text from the new column's place on will flow differently, so its composition goes first. An
    // overflow column changes nothing that is composed and skips this.
    if (client) {
        // Without columns whatever was composed had no place: all of it goes.
        if (empty())
            Uncompose(true);
        else if (where == end())
            m_columns.back()->Uncompose(true);
        else
            Uncompose(where->get(), true);
        // Uncomposing may have dropped columns, so the offset must not go past what is left.
        at = std::min<std::ptrdiff_t>(at, size());
    }
    column->OwnerSetLayout(this);
    const iterator inserted = m_columns.insert(begin() + at, std::move(column));
    if (client)
        ++m_clientCount;
    // The new column may have an area to draw, so the hint for the first invalid column has to
    // come back to it.
    NoteInvalidColumn(int(at));
    UpdateColumnIndexes(inserted);
    return inserted;
}

void CLayout::Remove(iterator first, iterator last) {
    if (first == last)
        return;
    // Offsets again, as the uncomposing below may shorten the list and leave both iterators
    // invalid.
    const std::ptrdiff_t from = first - begin();
    std::ptrdiff_t to = last - begin();
    Uncompose(first->get(), true);
    // Columns dropped by uncomposing need no removal any more. Of 3 client and 2 overflow columns,
    // removing 2 to 5 takes one client column off the count, min(5, 3) - 2, whether or not the
    // overflow columns are already gone.
    to = std::min<std::ptrdiff_t>(to, size());
    if (from >= to)
        return;
    // Client by place: the first client-count columns are the client columns.
    m_clientCount -= int(std::max<std::ptrdiff_t>(0, std::min<std::ptrdiff_t>(to, m_clientCount) - from));
    // The link to the layout is cut before the erase, because a column that others still hold
    // would otherwise go on pointing here.
    for (auto at = begin() + from; at != begin() + to; ++at)
        (*at)->OwnerSetLayout(nullptr);
    NoteInvalidColumn(int(from));
    // The erase answers the first column after the gap. Only the columns from there on have moved,
    // so only they are numbered again.
    UpdateColumnIndexes(m_columns.erase(begin() + from, begin() + to));
}

void CLayout::Remove(CColumn* column) {
    const iterator at = Find(column);
    if (at != end())
        Remove(at, std::next(at));
}

void CLayout::AddOverflowColumn() {
    CFactory* factory = GetFactory();
    if (!Verify(factory != nullptr, c_layoutReport))
        return;
    const Kernel::CPtr<CColumn> column = factory->NewColumn();
    // The mark must be set before Insert, which reads it to decide where the column may stand.
    column->SetIsOverflow();
    Insert(end(), column);
}

// Callers pass the first column whose place changed. IsComposed compares a column's index with the
// compositor's, so a stale index would give a wrong answer there.
void CLayout::UpdateColumnIndexes(iterator from) {
    for (auto at = from; at != end(); ++at)
        (*at)->SetIndex(int(at - begin()));
}

// ---- visibility of glyphs ---------------------------------------------------------------------------

bool CLayout::IsMarkedHiddenTextHidden(const CLogGlyphState* state) const {
    // Expects a state that is marked hidden and decides whether the mark takes effect: not while
    // hidden text is shown.
    if (IsShowHiddenText())
        return false;
    const CGlyph* glyph = state->GetGlyph();
    if (!glyph->IsParagraphEnd())
        return true;
    const auto* eop = DynamicDownCast<CGlyphEop>(glyph);
    if (eop == nullptr)
        return true;
    // The last real paragraph end stays: the text must end somewhere visible.
    const CParagraph* paragraph = eop->GetParagraph();
    // A paragraph end that belongs to no paragraph stays visible as well.
    return paragraph != nullptr && !paragraph->IsLastNonSentinal();
}

bool CLayout::IsHiddenHyphen(const CLogGlyphState* state) const {
    return state->GetGlyph()->GetUnicode() == c_softHyphen && !IsShowOptionalHyphens();
}

bool CLayout::IsSelectable(const CLogGlyphState* state) const {
    if (state->GetAtts()->Get(GlyphBool::IsLayoutOnly) || IsHiddenText(state))
        return false;
    return !IsHiddenHyphen(state);
}

bool CLayout::IsHiddenEop(const CParagraph* paragraph) const {
    // An empty paragraph has no last state to look at. Otherwise the last state is tested as
    // hidden text and as a hidden hyphen, and the field expander is asked only when neither
    // applies.
    if (paragraph->empty())
        return false;
    const CLogGlyphState& end = paragraph->GetState(paragraph->size() - 1);
    if (IsHiddenText(&end) || IsHiddenHyphen(&end))
        return true;
    return m_fieldExpander != nullptr && m_fieldExpander->IsHiddenEop(paragraph);
}

// ---- archives -------------------------------------------------------------------------------------

void CLayout::Serialize(CArchive& ar) {
    // The same calls store and load, so their order is the record's format. A new field needs a
    // higher c_schema and a test of its own, so that older records are not read past their fields.
    const int schema = SerializeSchema(ar, c_lowestSchema, c_schema);
    CRefCount::Serialize(ar);
    CClientData::Serialize(ar);
    if (schema >= c_schemaArtisticFields) {
        SerializeAsByte(ar, m_artisticHeight);
        SerializeEnumByte(ar, m_artisticAlignType, Align::ForceJustify);
        SerializeEnumByte(ar, m_columnWrapping, ColumnWrapping::None);
    } else {
        LoadArtisticFields(ar, schema);
    }
    // A record of schema 16 that holds Justify is loaded as ForceJustify; one of schema 17 keeps
    // Justify.
    if (schema < c_schemaJustify && m_artisticAlignType == Align::Justify)
        m_artisticAlignType = Align::ForceJustify;
    // IsArtistic reads the fields loaded above, so this fallback for records before schema 13 must
    // come after them.
    if (schema >= c_schemaAlignOverridesPara)
        SerializeAsByte(ar, m_artisticAlignOveridesPara);
    else
        m_artisticAlignOveridesPara = IsArtistic();
    if (schema >= c_schemaLayoutAtts)
        m_layoutAtts.Serialize(ar);
    if (schema >= c_schemaTargetPrecision)
        SerializeValue(ar, m_targetPrecision);
    else
        m_targetPrecision = 1.0;
    m_targetPrecision = PositiveOrOne(m_targetPrecision);
    if (schema >= c_schemaComposeTarget)
        SerializeEnumByte(ar, m_composeTarget, ComposeTarget::Web);
    else
        m_composeTarget = ComposeTarget::Normal;
    // There is no fallback here: an older record leaves the fit and the scale as the layout
    // already has them.
    if (schema >= c_schemaTextAutoFit) {
        SerializeEnumByte(ar, m_textAutoFit, TextAutoFit::BestFit);
        SerializeValue(ar, m_textScale);
        m_textScale = PositiveOrOne(m_textScale);
    }
    SerializeClientColumns(ar);
    // The owner comes last, so the settings and the columns are in place when a loaded owner takes
    // this layout.
    SerializeOwner(ar);
    // The target and precision were read straight into the members, past SetComposeTarget, so the
    // expander and the owned layouts have yet to be told.
    if (ar.IsLoading())
        ApplyComposeTarget();
}

// Older records knew artistic text as one flag, then as artistic height alone.
void CLayout::LoadArtisticFields(CArchive& ar, int schema) {
    const auto wrappingFor = [](bool artistic) { return artistic ? ColumnWrapping::Artistic : ColumnWrapping::Wrap; };
    // Schema 15 stored the wrapping alone; the artistic height and the alignment keep the values
    // the layout already has.
    if (schema == c_schemaColumnWrappingOnly) {
        SerializeEnumByte(ar, m_columnWrapping, ColumnWrapping::None);
    } else if (schema == c_schemaArtisticFlag) {
        // Schema 14 stored a flag that now selects the wrapping, followed by the height and the
        // alignment in that order.
        bool artistic = false;
        SerializeAsByte(ar, artistic);
        m_columnWrapping = wrappingFor(artistic);
        SerializeAsByte(ar, m_artisticHeight);
        SerializeEnumByte(ar, m_artisticAlignType, Align::ForceJustify);
    } else if (schema >= c_schemaArtisticHeight) {
        // Reached by schemas 11 to 13, where the stored height also decides the wrapping.
        SerializeAsByte(ar, m_artisticHeight);
        m_columnWrapping = wrappingFor(m_artisticHeight);
        SerializeEnumByte(ar, m_artisticAlignType, Align::ForceJustify);
    } else {
        // Schema 10 has none of these fields, so its text is plain, wrapped and left aligned.
        m_artisticHeight = false;
        m_columnWrapping = ColumnWrapping::Wrap;
        m_artisticAlignType = Align::Left;
    }
}

// Pointer records of the client columns; overflow columns are made again by composition. Every
// record is read before the columns replace this layout's, so a damaged one changes none.
void CLayout::SerializeClientColumns(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << std::int32_t(m_clientCount);
        for (auto at = begin(); at != client_end(); ++at)
            ar << static_cast<const CColumn*>(at->get());
        return;
    }
    const auto refuse = [&ar] { AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName); };
    std::int32_t count = 0;
    ar >> count;
    if (count < 0)
        refuse();
    // Collected apart from m_columns. If a later record is refused, the exception releases the
    // columns read so far and this layout keeps its old ones. The list grows with the records, so
    // a large damaged count claims no memory in advance.
    Columns columns;
    for (std::int32_t i = 0; i < count; ++i) {
        CColumn* column = nullptr;
        ar >> column;
        // A column belongs to one layout, once.
        if (column == nullptr || column->GetLayout() != nullptr ||
            std::any_of(columns.begin(), columns.end(), [column](const auto& read) { return read.get() == column; }))
            refuse();
        columns.emplace_back(column);
    }
    AdoptClientColumns(std::move(columns));
}

void CLayout::AdoptClientColumns(Columns columns) {
    // Uncomposes and detaches the old columns while they are still in the list. Replacing the list
    // at once would leave them pointing at this layout.
    Remove(begin(), end());
    m_columns = std::move(columns);
    // Only client columns come in, so the count is the whole size; overflow columns follow with
    // composition.
    m_clientCount = size();
    for (const auto& column : m_columns)
        column->OwnerSetLayout(this);
    // The columns are all new, so the search for an invalid one starts again at the front.
    m_firstInvalidColumn = 0;
    UpdateColumnIndexes(begin());
}

// The owner is written before its layouts, so the record holds a reference to it.
void CLayout::SerializeOwner(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteObject(m_owner);
        return;
    }
    // A layout stored without an owner reads back null here and stays unattached.
    if (auto* owner = static_cast<CVantri*>(ar.ReadObject(RuntimeClassOf<CVantri>())))
        owner->Append(this);
}

// ---- property trees -------------------------------------------------------------------------------

bool CLayout::GetProperties(IClassProperty* node) const {
    // A null node means there is nothing to write, and that counts as success; SetProperties
    // treats it the same way.
    if (node == nullptr)
        return true;
    WriteObject(node, c_vantriKey, m_owner);
    WriteBoolProperty(node, c_artisticHeightKey, m_artisticHeight, false);
    WriteEnumProperty(node, c_alignKey, m_artisticAlignType);
    WriteEnumProperty(node, c_wrappingKey, m_columnWrapping);
    WriteBoolProperty(node, c_alignOveridesParaKey, m_artisticAlignOveridesPara, false);
    m_layoutAtts.GetProperties(node->AddChild(c_layoutAttsKey));
    WriteDoubleProperty(node, c_targetPrecisionKey, m_targetPrecision, 1.0);
    WriteEnumProperty(node, c_composeTargetKey, m_composeTarget);
    WriteEnumProperty(node, c_textAutoFitKey, m_textAutoFit);
    WriteDoubleProperty(node, c_textScaleKey, m_textScale, 1.0);
    return true;
}

bool CLayout::SetProperties(IClassProperty* node) {
    CRefCount::SetProperties(node);
    if (node == nullptr)
        return true;
    // The property form carries no columns: the host binds them again.
    Remove(begin(), end());
    // An owner read for this node alone goes when the read ends, and takes its layouts with it.
    const CHoldWhileRunning hold(this);
    // Declared after the hold and so released before it. If that release destroys the owner and
    // the owner drops this layout, the hold still keeps the object alive to the end of the
    // function.
    Kernel::CPtr<CVantri> owner;
    if (Vantri::ReadObject(node, c_vantriKey, owner))
        owner->Append(this);
    ReadBoolOrDefault(node, c_artisticHeightKey, m_artisticHeight);
    ReadEnumProperty(node, c_alignKey, m_artisticAlignType);
    ReadEnumProperty(node, c_wrappingKey, m_columnWrapping);
    ReadBoolOrDefault(node, c_alignOveridesParaKey, m_artisticAlignOveridesPara);
    // The child is optional; without it the flags stay as they are.
    if (IClassProperty* atts = node->GetChild(c_layoutAttsKey))
        m_layoutAtts.SetProperties(atts);
    ReadPositiveOrDefault(node, c_targetPrecisionKey, m_targetPrecision);
    ReadEnumProperty(node, c_composeTargetKey, m_composeTarget);
    ReadEnumProperty(node, c_textAutoFitKey, m_textAutoFit);
    ReadPositiveOrDefault(node, c_textScaleKey, m_textScale);
    // The reads above fill the members directly. This drops what was composed with the old values
    // and passes the target to the expander and the owned layouts; without a factory it waits for
    // CompleteLoad.
    ApplyComposeTarget();
    return true;
}

} // namespace Vantri
