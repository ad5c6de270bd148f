/*
 * Hands out composition and spell-checking work in small steps, steered by two indexes into the
 * root's object list. Notifications pull the indexes down, and ComposeStep and SpellCheckStep push
 * them up once an object yields no more work. FullUpdate repeats PartialUpdate, which tries
 * composition first and spelling second. FastUpdate bypasses the indexes and composes around the
 * caret. The notifications, the updates and IsUpdated take the root's lock, and the steps count on
 * it being held.
 */
#include "composition/Scheduler.h"

#include "base/Locks.h"
#include "composition/Compositor.h"
#include "composition/NotePlacer.h"
#include "layout/Layout.h"
#include "layout/PlaceHolders.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Selection.h"
#include "model/Vantri.h"

#include <algorithm>
#include <climits>
#include <tuple>

namespace Vantri {

namespace {

constexpr int c_fastUpdateReach = 10;

ZKCriticalSection* LockOf(const CRoot* root) { return root != nullptr ? root->GetCriticalSection() : nullptr; }

// A layout without an object stands for no object at all.
int VantriIndexOf(const CLayout* layout) {
    // INT_MAX loses the std::min in OnUncompose, so a layout without an object leaves the compose
    // index where it was.
    const CVantri* vantri = layout != nullptr ? layout->GetVantri() : nullptr;
    return vantri != nullptr ? vantri->GetIndex() : INT_MAX;
}

// The layouts change while they are updated (an update may draw, and a listener may edit), so
// each pass walks its own list.
CVantri::Layouts LayoutsOf(const CVantri* vantri) { return CVantri::Layouts(vantri->layout_begin(), vantri->layout_end()); }

} // namespace

CScheduler::~CScheduler() = default;

// ---- notifications --------------------------------------------------------------------------------

void CScheduler::OnUncompose(const CLayout* layout) {
    ZKRecursiveLock lock(LockOf(m_root), true);
    // Taking the minimum keeps earlier pending work: with the index at 5, a layout in object 2
    // pulls it to 2, while one in object 7 changes nothing because the walk has yet to reach 7.
    m_composeIndex = std::min(m_composeIndex, VantriIndexOf(layout));
}

// Drawing is requested through the compose index too, since UpdateLayout both composes a layout
// and draws its invalid area.
void CScheduler::OnInvalidate(const CLayout* layout) { OnUncompose(layout); }

void CScheduler::SetIsSpellingDirty(const CVantri* vantri) {
    ZKRecursiveLock lock(LockOf(m_root), true);
    if (vantri != nullptr)
        m_spellIndex = std::min(m_spellIndex, vantri->GetIndex());
}

void CScheduler::OnVantriListChanged(int first) {
    ZKRecursiveLock lock(LockOf(m_root), true);
    // Objects from `first` on may have changed places, so an index beyond it no longer tells which
    // of them are finished; both walks start again there.
    m_composeIndex = std::min(m_composeIndex, first);
    m_spellIndex = std::min(m_spellIndex, first);
}

// ---- work -----------------------------------------------------------------------------------------

bool CScheduler::FullUpdate(bool withSpelling) {
    ZKRecursiveLock lock(LockOf(m_root), true);
    bool worked = false;
    while (PartialUpdate(withSpelling))
        worked = true;
    return worked;
}

bool CScheduler::PartialUpdate(bool withSpelling) {
    ZKRecursiveLock lock(LockOf(m_root), true);
    if (ComposeStep())
        return true;
    return withSpelling && SpellCheckStep();
}

// With begin 3, end 40 and sentinel 50 the target is 13. With begin 45 and end 50 it is at first
// 50, the sentinel itself, and steps back to 49. If the sentinel is the only paragraph, the step
// back gives -1, which the clamp turns into 0.
int CScheduler::FastUpdateTargetIndex(int begin, int end, int sentinel) {
    int target = std::min(begin + c_fastUpdateReach, end);
    if (target == sentinel)
        --target;
    return std::clamp(target, 0, sentinel);
}

namespace {

// Objects anchored further on that push text at or before the target are placed too; an
// estimate before the target never composes less than the target.
CParagraph* GetReachOfPlaceHolders(const CLayout* layout, CParagraph* target) {
    const CPlaceHolders* records = layout->GetPlaceHolders();
    CParagraph* reach = records != nullptr ? records->EstimateLastParagraphWhichAffects(target) : nullptr;
    return reach != nullptr && reach->GetVantri() == target->GetVantri() && reach->GetIndex() > target->GetIndex()
               ? reach
               : target;
}

} // namespace

bool CScheduler::FastUpdate() {
    ZKRecursiveLock lock(LockOf(m_root), true);
    const CSelection* selection = m_root->GetCurrentSelection();
    if (selection == nullptr || !selection->GetCaret().HasPosition())
        return false;
    CLayout* layout = selection->GetLayout();
    CVantri* vantri = selection->GetCaret().GetVantri();
    if (layout == nullptr || vantri == nullptr || vantri->empty())
        return false;
    // A range reaching into another object is cut at the caret's.
    const int sentinel = vantri->size() - 1;
    auto indexIn = [&](const CLogPos& position, int outside) {
        return position.GetVantri() == vantri ? position.GetParagraph()->GetIndex() : outside;
    };
    const int begin = indexIn(selection->gbegin(), 0);
    const int end = indexIn(selection->gend(), sentinel);
    CParagraph* target = vantri->GetParagraph(FastUpdateTargetIndex(begin, end, sentinel));
    // The compositor has already passed the target, so drawing is enough, and the result is
    // whatever the drawing reports. The path below answers true even if nothing was drawn.
    if (const CCompositor* compositor = layout->GetCompositor();
        compositor != nullptr && target->GetIndex() < compositor->GetCurrentParagraph())
        return layout->DrawInvalidArea(DrawInvalidAreaMode::ComposedLines);
    layout->Compose(GetReachOfPlaceHolders(layout, target), true);
    layout->DrawInvalidArea(DrawInvalidAreaMode::ComposedLines);
    return true;
}

// A portion counts as work only when it moved composition on: a layout whose composition cannot
// go further would otherwise keep a full update asking for it forever.
bool CScheduler::UpdateLayout(CLayout* layout) {
    bool composed = false;
    if (const CCompositor* compositor = layout->GetCompositor(); compositor != nullptr && !compositor->IsComposed()) {
        // Composing note layouts moves on the placer's current layout alone.
        const CNotePlacer* placer = layout->GetNotePlacerIfAny();
        // A difference in any of these five values counts as progress. If a portion changes none
        // of them and nothing is drawn either, ComposeStep goes on to the next layout.
        const auto state = [compositor, placer] {
            return std::tuple(compositor->GetCurrentParagraph(), compositor->GetCurrentColumnIndex(),
                              compositor->GetRepeatCounter(), compositor->IsComposed(),
                              placer != nullptr ? placer->GetCurrentLayout() : nullptr);
        };
        const auto before = state();
        layout->ComposePortion();
        composed = state() != before;
    }
    // The drawing has a statement of its own because `composed || layout->DrawInvalidArea(...)`
    // would skip it after a portion that composed.
    const bool drew = layout->DrawInvalidArea(DrawInvalidAreaMode::ComposedVisible);
    return composed || drew;
}

CLayout* CScheduler::GetOwnCurrentLayout() const {
    CLayout* layout = m_root->GetCurrentLayout();
    return layout != nullptr && layout->GetVantri() != nullptr && layout->GetVantri()->GetRoot() == m_root ? layout
                                                                                                           : nullptr;
}

bool CScheduler::ComposeStep() {
    if (CLayout* current = GetOwnCurrentLayout(); current != nullptr && UpdateLayout(current))
        return true;
    while (m_composeIndex < m_root->size()) {
        for (const auto& layout : LayoutsOf(m_root->GetVantri(m_composeIndex))) {
            // Returning here leaves the index on this object, so the next step looks at its
            // layouts again; the index moves on only after a pass in which none had work.
            if (UpdateLayout(layout.get()))
                return true;
        }
        ++m_composeIndex;
    }
    return false;
}

bool CScheduler::SpellCheckStep() {
    if (CLayout* current = GetOwnCurrentLayout(); current != nullptr && SpellCheckVantri(current->GetVantri()))
        return true;
    while (m_spellIndex < m_root->size()) {
        if (SpellCheckVantri(m_root->GetVantri(m_spellIndex)))
            return true;
        ++m_spellIndex;
    }
    return false;
}

bool CScheduler::SpellCheckVantri(CVantri* vantri) {
    if (!vantri->PartialSpellCheck())
        return false;
    // Spelling status sits in the text that the object's layouts share, so each of them is asked
    // to draw. The step counts as work even if none does.
    for (const auto& layout : LayoutsOf(vantri))
        layout->DrawInvalidArea(DrawInvalidAreaMode::ComposedVisible);
    return true;
}

// ---- query ----------------------------------------------------------------------------------------

bool CScheduler::IsUpdated(bool withSpelling) const {
    ZKRecursiveLock lock(LockOf(m_root), true);
    const bool spelling = withSpelling && m_root->IsSpellCheckEnabled();
    // With compose index 4 and spell index 2 the check starts at object 2 when spelling counts and
    // at 4 when it does not. The max keeps a negative index from reaching GetVantri.
    const int start = std::max(spelling ? std::min(m_composeIndex, m_spellIndex) : m_composeIndex, 0);
    for (int i = start; i < m_root->size(); ++i) {
        if (!m_root->GetVantri(i)->IsUpdated(withSpelling))
            return false;
    }
    return true;
}

} // namespace Vantri
