/*
 * Runs a root's life: it sets up the services around a list of flowing-text objects, keeps that
 * list in order and takes everything down again. An object's index is its place in the list;
 * inserting and removing renumber from the first changed place and then tell the scheduler, and
 * lookup rests on that numbering. Selections are held by plain pointers and point back at the
 * root, so both ends are changed together. Update requests pass to the scheduler, which exists
 * only between SetUp and TearDown. Most changes run under the root's lock, which is taken again in
 * nested calls.
 */
#include "model/Root.h"

#include "attributes/StyleSheet.h"
#include "base/Locks.h"
#include "composition/Hyphenator.h"
#include "composition/Scheduler.h"
#include "composition/Spell.h"
#include "editing/ControllerKey.h"
#include "formats/Exporter.h"
#include "formats/Importer.h"
#include "model/EventRouter.h"
#include "model/Factory.h"
#include "model/ObjectFactory.h"
#include "model/Reports.h"
#include "model/Selection.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphFactory.h"

#include <algorithm>
#include <climits>

namespace Vantri {

namespace {
} // namespace

// The class record's schema; the root checks its own record's schema itself.
constexpr int c_rootClassSchema = 10;

constinit const CRuntimeClass CRoot::s_runtimeClass =
    MakeRuntimeClass<CRoot, ZKObject>("Vantri::CRoot", c_rootClassSchema | VERSIONABLE_SCHEMA, &CRoot::CreateObject);

CObject* CRoot::CreateObject() { return new CRoot(); }

CRoot::CRoot(CFactory* factory, CUnit unit, ObjectFactory* objectFactory)
    : m_factory(factory != nullptr ? factory : CFactory::GetDefault()),
      m_objectFactory(objectFactory != nullptr ? objectFactory : ObjectFactory::GetDefault()),
      m_unit(unit) {
    // Named with its class because a constructor cannot reach a derived override. An override of
    // SetUp runs only when called later, as Reinit does.
    CRoot::SetUp();
}

CRoot::~CRoot() {
    // Comes before the router is let go, since removing the objects still announces each one
    // through it.
    CRoot::TearDown();
    // Selections still on view outlive the root: they must not leave its list later.
    for (CSelection* selection : Selections(m_visibleSelections))
        selection->m_shownIn = nullptr;
    m_visibleSelections.clear();
    m_spellChecker = nullptr;
    m_hyphenator = nullptr;
    m_eventRouter = nullptr;
}

// Both calls are virtual, so a derived root's overrides take part. The unit stays, but SetUp puts
// new objects in place of a spell checker, hyphenator or router that was set from outside.
void CRoot::Reinit() {
    TearDown();
    SetUp();
}

void CRoot::SetUp() {
    ZKRecursiveLock lock(m_activeLock, true);
    // The glyph factory is shared by all roots: the first root to get here makes it, later ones
    // use it, and TearDown leaves it in place.
    if (!CGlyphFactory::HasInstance())
        CGlyphFactory::SetInstance(m_factory->NewGlyphFactory(this));
    m_importer.reset(m_factory->NewImporter(this, m_objectFactory));
    m_exporter.reset(m_factory->NewExporter(this));
    m_scheduler.reset(m_factory->NewScheduler(this));
    m_rootSelection.reset(m_factory->NewRootSelection(this));
    m_controllerKey = m_factory->NewControllerKey();
    m_hyphenator = new CHyphenator();
    m_spellChecker = new CSpell();
    m_eventRouter = new CEventRouter();
    // The sheet becomes the root's only once it is filled, so a throw on the way leaves no
    // half-made sheet in the member.
    Kernel::CPtr<CStyleSheet> sheet = m_factory->NewStyleSheet();
    sheet->SetToDefault(m_factory, m_unit);
    sheet->CreateDefaultAtts(m_factory, nullptr, nullptr);
    m_styleSheet = sheet;
}

// The order matters. The current selection is hidden while the objects are still attached; the
// objects leave while the router can announce them and the scheduler can hear of the shorter list;
// only then do listeners and services go.
void CRoot::TearDown() {
    ZKRecursiveLock lock(m_activeLock, true);
    SetCurrentSelection(nullptr);
    Remove(m_vantris.begin(), m_vantris.end());
    if (m_eventRouter)
        m_eventRouter->RemoveAllListeners();
    m_scheduler.reset();
    m_importer.reset();
    m_exporter.reset();
    m_rootSelection.reset();
    m_controllerKey = nullptr;
    m_styleSheet = nullptr;
}

void CRoot::AddDefaultImportExportFormats() {
    if (m_importer)
        m_importer->AddDefaultFormats(true);
    if (m_exporter)
        m_exporter->AddDefaultFormats(true);
}

// ---- access and setters ---------------------------------------------------------------------------

CRoot::iterator CRoot::Find(const CVantri* vantri) {
    if (vantri == nullptr)
        return end();
    const int index = vantri->GetIndex();
    // The range check alone is not enough: an object with index 2 in another root would pass it in
    // a list of five, so the pointer decides. A detached object has index -1 and fails at once.
    if (index < 0 || index >= size() || m_vantris[std::size_t(index)].get() != vantri)
        return end();
    return begin() + index;
}

CLayout* CRoot::GetCurrentLayout() const {
    return m_currentSelection != nullptr && m_currentSelection->GetCaret().HasPosition() ? m_currentSelection->GetLayout()
                                                                                        : nullptr;
}

ZKFontMap* CRoot::GetFontMap() const { return m_styleSheet ? m_styleSheet->GetFontMap() : nullptr; }

// Without a style sheet the map is dropped, not kept for a later sheet; SetCurrentLanguage does
// the same with its language.
void CRoot::SetFontMap(ZKFontMap* fontMap) {
    if (m_styleSheet)
        m_styleSheet->SetFontMap(fontMap);
}

void CRoot::SetCurrentLanguage(LanguageCode::Type language) {
    if (m_styleSheet)
        m_styleSheet->SetCurrentLanguage(language);
}

LanguageCode::Type CRoot::GetCurrentLanguage() const {
    return m_styleSheet ? m_styleSheet->GetCurrentLanguage() : LanguageCode::Type(1024);
}

void CRoot::SetUnit(CUnit unit) {
    ZKRecursiveLock lock(m_activeLock, true);
    m_unit = unit;
}

void CRoot::SetEventRouter(CEventRouter* router) {
    ZKRecursiveLock lock(m_activeLock, true);
    m_eventRouter = router != nullptr ? router : new CEventRouter();
}

void CRoot::SetSpellChecker(CSpell* spell) {
    ZKRecursiveLock lock(m_activeLock, true);
    m_spellChecker = spell;
}

void CRoot::SetHyphenator(CHyphenator* hyphenator) {
    ZKRecursiveLock lock(m_activeLock, true);
    m_hyphenator = hyphenator;
}

void CRoot::SetCurrentSelection(CSelection* selection) {
    // A selection is the current one of one root at a time; the other root lets it go first, so
    // that no two roots' locks are held together.
    if (selection != nullptr && selection->m_currentOf != nullptr && selection->m_currentOf != this)
        selection->m_currentOf->SetCurrentSelection(nullptr);
    ZKRecursiveLock lock(m_activeLock, true);
    if (selection == m_currentSelection)
        return;
    // The member and the back pointer are cleared before Show, so code called from there no longer
    // finds the old selection as the current one.
    if (CSelection* old = std::exchange(m_currentSelection, nullptr)) {
        old->m_currentOf = nullptr;
        old->Show(false);
    }
    m_currentSelection = selection;
    if (selection != nullptr) {
        selection->m_currentOf = this;
        selection->Show(true);
    }
}

// Forgets the pointer without calling Show, as the selection is already being destroyed.
void CRoot::OnSelectionDestroyed(CSelection* selection) {
    ZKRecursiveLock lock(m_activeLock, true);
    if (m_currentSelection == selection)
        m_currentSelection = nullptr;
}

void CRoot::AppendSelection(CSelection* selection) {
    ZKRecursiveLock lock(m_activeLock, true);
    m_visibleSelections.push_back(selection);
}

void CRoot::RemoveSelection(CSelection* selection) {
    ZKRecursiveLock lock(m_activeLock, true);
    const auto found = std::find(m_visibleSelections.begin(), m_visibleSelections.end(), selection);
    // A selection that is not listed is reported and the list stays as it is. AppendSelection does
    // not look for duplicates, and one call here takes out one entry.
    if (!Verify(found != m_visibleSelections.end(), c_rootReport))
        return;
    m_visibleSelections.erase(found);
}

// ---- flowing-text objects -------------------------------------------------------------------------

void CRoot::Renumber(std::size_t from) {
    // Objects before the given place keep their numbers: after an insertion at 2, places 0 and 1
    // are not touched.
    for (std::size_t i = from; i < m_vantris.size(); ++i)
        m_vantris[i]->SetIndex(int(i));
}

void CRoot::Append(CVantri* vantri) { Insert(end(), vantri); }

void CRoot::Insert(iterator where, Kernel::CPtr<CVantri> vantri) {
    ZKRecursiveLock lock(m_activeLock, true);
    if (!vantri || !Verify(vantri->GetRoot() == nullptr, c_rootReport))
        return;
    // Kept as a number because the insertion may move the vector's storage and invalidate the
    // iterator.
    const std::size_t index = std::size_t(where - begin());
    m_vantris.insert(where, vantri);
    Renumber(index);
    // The object is listed and numbered before it is given its root, so Find already works while
    // it sets itself up.
    OnVantriListChanged(index);
    try {
        vantri->OwnerSetRoot(this);
    } catch (...) {
        // An object that could not be set up does not stay half attached.
        vantri->OwnerSetRoot(nullptr);
        vantri->SetIndex(-1);
        m_vantris.erase(begin() + std::ptrdiff_t(index));
        Renumber(index);
        throw;
    }
}

void CRoot::Remove(iterator first, iterator last) {
    ZKRecursiveLock lock(m_activeLock, true);
    // A nested call only queues its objects and returns, so they are still attached when its
    // caller goes on.
    if (m_removing) {
        m_pendingRemovals.insert(m_pendingRemovals.end(), first, last);
        return;
    }
    // The copy keeps the objects alive while they are detached and replaces the caller's
    // iterators, which the first erase invalidates.
    const Vantris removed(first, last);
    std::size_t lowest = std::size_t(first - begin());
    m_removing = true;
    // Listeners of event 6 may change the list: each object leaves it by identity.
    auto detach = [&](const Kernel::CPtr<CVantri>& vantri) {
        // By identity: the indexes behind an erased object are renumbered only at the end.
        const iterator at = std::find(begin(), end(), vantri);
        vantri->OwnerSetRoot(nullptr);
        vantri->SetIndex(-1);
        if (at != end()) {
            lowest = std::min(lowest, std::size_t(at - begin()));
            m_vantris.erase(at);
        }
    };
    try {
        for (const auto& vantri : removed) {
            if (m_eventRouter)
                m_eventRouter->OnRemoveVantri(vantri.get());
            detach(vantri);
        }
    } catch (...) {
        // Objects detached before the throw stay out and the rest stay in; the numbering is
        // restored before the exception goes on.
        m_removing = false;
        Renumber(std::min(lowest, m_vantris.size()));
        OnVantriListChanged(lowest);
        throw;
    }
    // With A, B, C, D and the middle two removed, both are found at place 1, so the lowest place
    // is 1 and D is renumbered from 3 to 1.
    Renumber(std::min(lowest, m_vantris.size()));
    OnVantriListChanged(lowest);
    // Cleared before the queue is worked off, or the calls below would only queue their objects
    // again.
    m_removing = false;
    while (!m_pendingRemovals.empty()) {
        const Kernel::CPtr<CVantri> next = m_pendingRemovals.back();
        m_pendingRemovals.pop_back();
        // An object queued twice, or already detached by the loop above, has no root by now and is
        // skipped. One that has since joined another root is removed from that one.
        if (CRoot* root = next->GetRoot())
            root->Remove(next.get());
    }
}

void CRoot::Remove(CVantri* vantri) {
    const iterator at = Find(vantri);
    if (at != end())
        Remove(at, at + 1);
}

int CRoot::EnsureValid() {
    int removed = 0;
    for (int i = size() - 1; i >= 0; --i) {
        // A count below 2 means that the list holds the only reference. Going backwards keeps the
        // places still to be visited valid, and the size is checked again because a removal can
        // take queued objects with it: if five objects shrink to three at place 4, place 3 is
        // passed over.
        if (i < size() && m_vantris[std::size_t(i)]->GetRefCount() < 2) {
            Remove(m_vantris[std::size_t(i)].get());
            ++removed;
        }
    }
    return removed;
}

// ---- updates ----------------------------------------------------------------------------------------

void CRoot::Uncompose(bool redraw) {
    ZKRecursiveLock lock(m_activeLock, true);
    // A copy, so that the loop and its objects survive a change to the list made during the calls.
    const Vantris vantris = m_vantris;
    for (const auto& vantri : vantris)
        vantri->Uncompose(redraw);
}

void CRoot::OnVantriListChanged(std::size_t first) {
    // The scheduler takes an int, so a larger place is capped instead of wrapping to a negative
    // one.
    if (m_scheduler)
        m_scheduler->OnVantriListChanged(int(std::min<std::size_t>(first, INT_MAX)));
}

void CRoot::OnUncompose(const CLayout* layout) {
    if (m_scheduler)
        m_scheduler->OnUncompose(layout);
}

void CRoot::OnInvalidate(const CLayout* layout) {
    if (m_scheduler)
        m_scheduler->OnInvalidate(layout);
}

void CRoot::SetIsSpellingDirty(const CVantri* vantri) {
    if (m_scheduler)
        m_scheduler->SetIsSpellingDirty(vantri);
}

bool CRoot::FullUpdate(bool withSpelling) { return m_scheduler && m_scheduler->FullUpdate(withSpelling); }

bool CRoot::PartialUpdate(bool withSpelling) { return m_scheduler && m_scheduler->PartialUpdate(withSpelling); }

bool CRoot::FastUpdate() { return m_scheduler && m_scheduler->FastUpdate(); }

bool CRoot::IsUpdated(bool withSpelling) const { return !m_scheduler || m_scheduler->IsUpdated(withSpelling); }

void CRoot::OnAllSpellingDirty() {
    ZKRecursiveLock lock(m_activeLock, true);
    for (const auto& vantri : m_vantris)
        vantri->OnAllSpellingDirty();
}

void CRoot::OnFontMapChanged() {
    // Held over both steps, so no other thread taking this lock gets in between uncomposing and
    // refreshing the sets; Uncompose takes it a second time.
    ZKRecursiveLock lock(m_activeLock, true);
    Uncompose(true);
    if (m_styleSheet)
        m_styleSheet->RefreshAllAtts();
}

} // namespace Vantri
