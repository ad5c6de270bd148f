/*
 * Keeps the ordered list of note columns shown in one place and passes registration, wrap shapes
 * and composition events on to them. The first AddPlacement allocates the list; readers such as
 * SumNoteHeights go through GetPlacements, which gives an empty list before that. A placement
 * enters unregistered, takes effect through RegisterPlacements and is withdrawn before it is
 * erased. The height, separator and wrap-shape methods skip placements whose body column is not
 * made yet.
 */
#include "layout/NoteContainer.h"

#include "composition/Compositor.h"
#include "layout/Column.h"
#include "layout/Geometry.h"
#include "layout/Layout.h"
#include "model/Paragraph.h"
#include "model/glyphs/GlyphNote.h"

#include <algorithm>

namespace Vantri {

CNoteContainer::~CNoteContainer() = default;

const CNoteContainer::Placements& CNoteContainer::GetPlacements() const {
    static const Placements none;
    return m_placements != nullptr ? *m_placements : none;
}

// Dereferences m_placements, so callers test it for null first. The first match wins when a note
// has several placements here.
CNoteContainer::Placements::iterator CNoteContainer::Find(const CGlyphNote* note) const {
    return std::find_if(m_placements->begin(), m_placements->end(),
                        [note](const std::unique_ptr<CNotePlacement>& p) { return p->GetGlyph() == note; });
}

CNotePlacement* CNoteContainer::FindPlacement(const CGlyphNote* note) const {
    if (m_placements == nullptr)
        return nullptr;
    const auto at = Find(note);
    return at != m_placements->end() ? at->get() : nullptr;
}

bool CNoteContainer::ContainsContent(const CGlyphNote* note) const {
    const CNotePlacement* placement = FindPlacement(note);
    const CColumn* column = placement != nullptr ? placement->GetBodyColumn() : nullptr;
    return column != nullptr && column->HasText();
}

// Scanning from the end keeps equal placements in the order they came.
CNotePlacement* CNoteContainer::AddPlacement(const CNotePlacement& placement) {
    if (m_placements == nullptr)
        m_placements = std::make_unique<Placements>();
    // With ranks 1 and 10 in the list, a new rank 1 of the same type steps back past the 10, is
    // not less than the other 1, and lands between them.
    auto at = m_placements->end();
    while (at != m_placements->begin() && placement < **std::prev(at))
        --at;
    auto added = std::make_unique<CNotePlacement>(placement);
    // Copying brings the source's flag along; left set, it would make RegisterPlacements skip the
    // new placement.
    added->SetIsRegistered(false);
    return m_placements->insert(at, std::move(added))->get();
}

bool CNoteContainer::RemovePlacement(const CGlyphNote* note) {
    if (m_placements == nullptr)
        return false;
    const auto at = Find(note);
    if (at == m_placements->end())
        return false;
    if ((*at)->IsRegistered())
        UnregisterPlacement(at->get());
    // Unregistering may have changed the list; look again.
    m_placements->erase(Find(note));
    return true;
}

void CNoteContainer::RegisterPlacements() {
    if (m_placements == nullptr)
        return;
    // The loop indexes and reads the size on each turn, because the virtual hook may change the
    // list and would leave an iterator dangling.
    for (std::size_t i = 0; i < m_placements->size(); ++i) {
        if (!(*m_placements)[i]->IsRegistered())
            RegisterPlacement((*m_placements)[i].get());
    }
}

void CNoteContainer::UnregisterPlacements() {
    if (m_placements == nullptr)
        return;
    // The test lowers i after comparing, so three placements are visited as 2, 1, 0 and an empty
    // list not at all, although i is unsigned.
    for (std::size_t i = m_placements->size(); i-- > 0;) {
        if ((*m_placements)[i]->IsRegistered())
            UnregisterPlacement((*m_placements)[i].get());
    }
}

CNoteSeparator CNoteContainer::GetNoteSeparator(const CColumn* noteColumn) const {
    const Placements& placements = GetPlacements();
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const CNotePlacement& placement = *placements[i];
        if (!placement.HasBodyColumn() || placement.GetBodyColumn() != noteColumn)
            continue;
        // The list is sorted by rank and then type, so a type unlike the neighbour's before starts
        // a group: footnote, footnote, endnote give true, false, true.
        const bool first = i == 0 || placements[i - 1]->GetType() != placement.GetType();
        return placement.GetNoteSeparator(first);
    }
    return CNoteSeparator();
}

// Stops at the given placement: with heights 30, 20 and 40 the third one gets 50, while null
// matches nothing and gives 90. The sum runs in 64 bits and is brought into int range once, at the
// end.
int CNoteContainer::SumNoteHeights(const CNotePlacement* placement) const {
    std::int64_t sum = 0;
    for (const auto& at : GetPlacements()) {
        if (at.get() == placement)
            break;
        if (const CColumn* column = at->HasBodyColumn() ? at->GetBodyColumn() : nullptr)
            sum += std::int64_t(column->GetFlowBox().bottom) - column->GetFlowBox().top;
    }
    return SaturateToInt(sum);
}

int CNoteContainer::GetNoteHeightUsed(const CNotePlacement* placement) const { return SumNoteHeights(placement); }

void CNoteContainer::NotifyNotesComposed() const {
    for (const auto& placement : GetPlacements())
        placement->NotifyNoteComposed();
}

int CNoteContainer::GetNoteLeading() const {
    const Placements& placements = GetPlacements();
    return std::max(1, placements.empty() ? 0 : placements.front()->GetLeading());
}

void CNoteContainer::UncomposeFrom(const CGlyphNote* note) {
    // The columns are gathered first: uncomposing reaches the note placer, which may change the list.
    std::vector<Kernel::CPtr<CColumn>> columns;
    bool from = false;
    for (const auto& placement : GetPlacements()) {
        // Once the note is met the flag stays set, so later placements of other notes are
        // included; an unknown note uncomposes nothing.
        from = from || placement->GetGlyph() == note;
        if (CColumn* column = from && placement->HasBodyColumn() ? placement->GetBodyColumn() : nullptr)
            columns.emplace_back(column);
    }
    for (const auto& column : columns)
        column->Uncompose(true);
}

CNotePlacement* CNoteContainer::FindFirstPending() const {
    for (const auto& placement : GetPlacements()) {
        if (!placement->HasBodyColumn())
            return placement.get();
        const CCompositor* compositor = placement->GetBodyLayout()->GetCompositor();
        // With the compositor at column 2, index 1 has been passed, while index 2 and later count
        // as pending.
        if (compositor == nullptr || compositor->GetCurrentColumnIndex() <= placement->GetIndex())
            return placement.get();
    }
    return nullptr;
}

// An override must keep the flag in step as well: RegisterPlacements and UnregisterPlacements
// decide by it which placements to pass to the hooks.
void CNoteContainer::RegisterPlacement(CNotePlacement* placement) { placement->SetIsRegistered(true); }

void CNoteContainer::UnregisterPlacement(CNotePlacement* placement) { placement->SetIsRegistered(false); }

void CNoteContainer::AddWrapShape(CWrapShape* shape) { AddWrapShapeToNotes(shape); }

void CNoteContainer::RemoveOwnedWrapShapes(const CObject* owner) { RemoveOwnedWrapShapesFromNotes(owner); }

const CParagraph* CNoteContainer::GetFirstAffectedParagraph(const CWrapShape* shape) const {
    return GetFirstAffectedNoteParagraph(shape);
}

void CNoteContainer::AddWrapShapeToNotes(CWrapShape* shape) {
    for (const auto& placement : GetPlacements()) {
        if (CColumn* column = placement->HasBodyColumn() ? placement->GetBodyColumn() : nullptr)
            column->AddWrapShape(shape);
    }
}

void CNoteContainer::RemoveOwnedWrapShapesFromNotes(const CObject* owner) {
    for (const auto& placement : GetPlacements()) {
        if (CColumn* column = placement->HasBodyColumn() ? placement->GetBodyColumn() : nullptr)
            column->RemoveOwnedWrapShapes(owner);
    }
}

// Asks the note bodies whether the shape affects them, but answers with the paragraph that holds
// the note glyph, not one inside the body.
const CParagraph* CNoteContainer::GetFirstAffectedNoteParagraph(const CWrapShape* shape) const {
    const CParagraph* first = nullptr;
    for (const auto& placement : GetPlacements()) {
        const CColumn* column = placement->HasBodyColumn() ? placement->GetBodyColumn() : nullptr;
        if (column == nullptr || column->GetFirstAffectedParagraph(shape) == nullptr)
            continue;
        const CParagraph* paragraph = placement->GetGlyph()->GetLogPos().GetParagraph();
        // List order follows rank and type, not text order, so the lowest index has to be searched
        // for: notes in paragraphs 7 and 4 give 4.
        if (paragraph != nullptr && (first == nullptr || paragraph->GetIndex() < first->GetIndex()))
            first = paragraph;
    }
    return first;
}

} // namespace Vantri
