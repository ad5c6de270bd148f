/*
 * Keeps registered note references in text order and turns them into composed bodies, in text
 * columns or in containers the host sets. A reference has to go through RegisterNote before
 * OnGlyphPlaced does anything with it; OnGlyphPlaced then adds a placement and composes the body,
 * while end-of-text notes wait for OnVantriEnd. PlaceNotesColumn does the column work by repeated
 * trials with TryPlace, which stacks the bodies and passes on what does not fit. OnUncompose takes
 * placements and entries back, so composition has to register those references again. The order of
 * m_notes decides the numbers, and m_placing tells OnUncompose that a placing is under way.
 */
#include "composition/NotePlacer.h"

#include "attributes/Persistence.h"
#include "attributes/StyleSheet.h"
#include "composition/Compositor.h"
#include "composition/Reports.h"
#include "layout/Column.h"
#include "layout/Frame.h"
#include "layout/Geometry.h"
#include "layout/Layout.h"
#include "layout/LinePart.h"
#include "layout/NoteContainer.h"
#include "model/Factory.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphNote.h"

#include <algorithm>

namespace Vantri {

namespace {

// Serialize refuses a stream with any other value, so changing this makes stored placers
// unreadable.
constexpr int c_schema = 10;

// Guards the indexing of m_containers: the type is used directly as the slot number.
bool IsNoteType(Note::Type type) { return type == Note::Footnote || type == Note::Endnote; }

// Null for a note without a body; PositionOf and GetNumber then fall back to their defaults.
const CNoteAtts* AttsOf(const CGlyphNote* note) { return note->GetBody() != nullptr ? note->GetAtts() : nullptr; }

// Nowhere keeps a note out of the column routes, but a host container for its type still takes it,
// because OnGlyphPlaced looks for that first.
NotePosition::Type PositionOf(const CGlyphNote* note) {
    const CNoteAtts* atts = AttsOf(note);
    return atts != nullptr ? atts->GetPosition() : NotePosition::Nowhere;
}

// A null column gives a null layout, which never equals the real layout the callers compare with.
CLayout* LayoutOf(const CColumn* column) { return column != nullptr ? column->GetLayout() : nullptr; }

// The column's note layout shows a note body.
bool ShowsNote(const CLayout* layout) { return layout != nullptr && layout->IsNote(); }

// Searches the lines the columns hold now, so a note whose reference is not composed in this
// layout is not found.
bool HoldsNoteGlyph(const CLayout* layout) {
    for (const auto& column : *layout) {
        for (const CLinePart* line : *column) {
            for (int i = 0; i < line->size(); ++i) {
                if (DynamicDownCast<CGlyphNote>(line->GetState(i).GetGlyph()) != nullptr)
                    return true;
            }
        }
    }
    return false;
}

// Counts a placing in progress for as long as it lives.
class CPlacingScope {
public:
    // A count, not a flag, so that placings can nest: an inner one raises it from 1 to 2, and its
    // end leaves 1, which OnUncompose still reads as a placing in progress.
    explicit CPlacingScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~CPlacingScope() { --m_depth; }
    CPlacingScope(const CPlacingScope&) = delete;
    CPlacingScope& operator=(const CPlacingScope&) = delete;

private:
    // Refers to the placer's own counter, so the placer must outlive the scope.
    int& m_depth;
};

} // namespace

// Takes its schema from the same constant that Serialize checks, so the two cannot drift apart.
constinit const CRuntimeClass CNotePlacer::s_runtimeClass = MakeRuntimeClass<CNotePlacer, CObject>(
    "Vantri::CNotePlacer", c_schema | VERSIONABLE_SCHEMA, &CNotePlacer::CreateObject);

CObject* CNotePlacer::CreateObject() { return new CNotePlacer(); }

CNotePlacer::CNotePlacer() = default;

CNotePlacer::~CNotePlacer() = default;

void CNotePlacer::Serialize(CArchive& ar) {
    // Starts as the current schema, which is what storing writes; loading replaces it, so the
    // check below matters for loading.
    int schema = c_schema;
    SerializeAsByte(ar, schema);
    if (schema != c_schema)
        ThrowUnknownSchema();
    // The host containers are not in the stream: a loaded placer has empty slots until
    // SetNoteContainer fills them.
    Kernel::CRefCount::Serialize(ar);
}

// ---- containers ------------------------------------------------------------------------------------

void CNotePlacer::SetNoteContainer(Note::Type type, CNoteContainer* container) {
    // The check must come before the indexing. The slot holds a plain pointer without a count, so
    // the host has to clear it before the container goes away.
    if (Verify(IsNoteType(type), c_notePlacerReport))
        m_containers[std::size_t(type)] = container;
}

CNoteContainer* CNotePlacer::GetNoteContainer(Note::Type type) const {
    // Null means either that no container is set or that the type has no slot; callers then use
    // the column route.
    return IsNoteType(type) ? m_containers[std::size_t(type)] : nullptr;
}

// ---- registration and numbers ------------------------------------------------------------------

CNotePlacer::Notes::iterator CNotePlacer::Find(const CGlyphNote* note) {
    // Compares glyph identity, not position. The iterator points into m_notes, so adding or
    // erasing entries makes it invalid.
    return std::find_if(m_notes.begin(), m_notes.end(), [note](const CNote& entry) { return entry.note == note; });
}

CNotePlacer::Notes::const_iterator CNotePlacer::Find(const CGlyphNote* note) const {
    return std::find_if(m_notes.begin(), m_notes.end(), [note](const CNote& entry) { return entry.note == note; });
}

bool CNotePlacer::Contains(const CGlyphNote* note) const { return Find(note) != m_notes.end(); }

// An entry moves before those of the same text whose references lie after it.
void CNotePlacer::Resort(std::size_t from) {
    // An insertion sort that relies on the entries before from being in order already. With
    // references at 3, 8 and 12 and a new one at 5 added last, the new entry swaps with 12, then
    // with 8, and stops at 3.
    for (std::size_t i = from; i < m_notes.size(); ++i) {
        for (std::size_t at = i; at > 0; --at) {
            const CLogPos& previous = m_notes[at - 1].note->GetLogPos();
            const CLogPos& position = m_notes[at].note->GetLogPos();
            // An entry of another text also stops the move, so entries of different texts are
            // never swapped with each other. Equal positions keep the order of registration.
            if (previous.GetVantri() != position.GetVantri() || !(position < previous))
                break;
            std::swap(m_notes[at - 1], m_notes[at]);
        }
    }
}

CLayout* CNotePlacer::MakeBodyLayout(const CGlyphNote* note, CLayout* owner) {
    CFactory* factory = owner->GetFactory();
    // The owner's factory decides which kind of note layout is made; the default factory serves an
    // owner that has none.
    const Kernel::CPtr<CLayout> layout = (factory != nullptr ? factory : CFactory::GetDefault())->NewNoteLayout();
    layout->SetIsTemporary(true);
    note->GetBody()->Append(layout.get());
    // Ownership passes to the reference's layout here. The local count ends on return, so the raw
    // pointer handed back relies on the owner holding the layout.
    owner->AppendOwnedLayout(layout.get());
    return layout.get();
}

// Looks for the layout made earlier for this owner, so registering a note again after uncomposing
// reuses it instead of giving the body a second one.
CLayout* CNotePlacer::GetBodyLayout(const CGlyphNote* note, CLayout* owner) {
    if (CLayout* layout = note->GetBody()->GetOwnedLayout(owner))
        return layout;
    return MakeBodyLayout(note, owner);
}

void CNotePlacer::RegisterNote(const CLayPos& position, CColumn* column, const CGlyphNote* note) {
    // The column's layout comes first; a reference registered without a column falls back to the
    // layout of its position.
    CLayout* owner = column != nullptr ? column->GetLayout() : position.GetLayout();
    if (!Verify(note != nullptr && note->GetBody() != nullptr && owner != nullptr, c_notePlacerReport))
        return;
    const auto found = Find(note);
    if (found == m_notes.end()) {
        CNote entry;
        // The caller passes a const glyph, but the entry keeps a counted pointer to a mutable one.
        entry.note = const_cast<CGlyphNote*>(note);
        entry.paragraph = position.GetParagraph();
        entry.referenceColumn = column;
        entry.layout = GetBodyLayout(note, position.GetLayout() != nullptr ? position.GetLayout() : owner);
        m_notes.push_back(std::move(entry));
        Resort(m_notes.size() - 1);
        return;
    }
    // Nothing has changed when the column is the same and holds no placement of the note yet. If
    // it does hold one, the reference is being composed anew and the old placement has to go
    // first.
    if (found->referenceColumn == column && (column == nullptr || !column->ContainsNote(note)))
        return;
    // A counted copy, because RemovePlacements sets the entry's placedColumn to null and the
    // column is needed again at the end.
    const Kernel::CPtr<CColumn> placed = found->placedColumn;
    // Later notes lose their placements together with this one, while the notes before it keep
    // theirs.
    RemovePlacements(std::size_t(found - m_notes.begin()), m_notes.size());
    const auto at = Find(note);
    // The entry is moved out and added at the end, since its reference may lie elsewhere now and
    // Resort works from the last index. Its body layout goes with it.
    CNote entry = std::move(*at);
    m_notes.erase(at);
    entry.referenceColumn = column;
    entry.paragraph = position.GetParagraph();
    m_notes.push_back(std::move(entry));
    Resort(m_notes.size() - 1);
    // Notes that stay in the old column are placed again to use the space set free; LayoutColumn
    // does nothing if none are left.
    if (placed != nullptr)
        LayoutColumn(placed.get());
}

// A null column counts as another column.
bool CNotePlacer::IsRestart(NoteRestart::Type restart, const CColumn* previous, const CColumn* column) {
    if (restart == NoteRestart::Never)
        return false;
    if (previous == nullptr || column == nullptr)
        return true;
    switch (restart) {
    case NoteRestart::Vantri:
        // Different layouts count as different texts here.
        return previous->GetLayout() != column->GetLayout();
    case NoteRestart::Column:
        return previous != column;
    case NoteRestart::Page:
        return previous->GetPageNumber() != column->GetPageNumber();
    default:
        // The remaining rules name a kind of break: numbering restarts when such a break begins
        // after the previous column, up to and including this one.
        return previous->GetLayout() != column->GetLayout() ||
               IsBreakBetween(ToBreak(restart), previous, column);
    }
}

bool CNotePlacer::IsBreakBetween(Break::Type type, const CColumn* previous, const CColumn* column) {
    // Walks backwards and leaves the previous column out: from column 5 with previous 2 it tests
    // 5, 4 and 3. With the same column for both it tests none and answers false.
    for (const CColumn* at = column; at != nullptr && at != previous; at = at->GetPrevColumn()) {
        if (at->GetFrame()->IsBegin(at, type))
            return true;
    }
    return false;
}

// Counts from the first entry on every call, under the rules of the note asked for. With a start
// of 1 and no restart, the list footnote A, endnote B, footnote C gives C the number 2: A raises
// the count, B does not.
int CNotePlacer::GetNumber(const CGlyphNote* note) const {
    const CNoteAtts* atts = note != nullptr ? AttsOf(note) : nullptr;
    const NoteRestart::Type restart = atts != nullptr ? atts->GetRestart() : NoteRestart::Never;
    const int startAt = atts != nullptr ? atts->GetStartAt() : 1;
    int number = startAt;
    const CColumn* previous = nullptr;
    bool first = true;
    for (const CNote& entry : m_notes) {
        // Skipped before previous is updated, so a note with a custom mark neither advances the
        // count nor affects a restart.
        if (!entry.note->IsAutoNumbered())
            continue;
        // Compares with the auto-numbered entry just before, whatever its type, so an endnote in a
        // new column can trigger the restart for the footnotes after it.
        if (first || IsRestart(restart, previous, entry.referenceColumn.get()))
            number = startAt;
        if (entry.note == note)
            return number;
        // At the largest int the number stays there instead of wrapping round.
        if (entry.note->GetType() == note->GetType())
            number = SaturatedAdd(number, 1);
        previous = entry.referenceColumn.get();
        first = false;
    }
    // Reached for a note that is not registered, and also for a registered one with a custom mark,
    // since the loop passes over it.
    Verify(false, c_notePlacerUnknownNote);
    return number;
}

// ---- placing ---------------------------------------------------------------------------------------

OnPlacedEffect::Type CNotePlacer::OnGlyphPlaced(const CLayPos& position, const CGlyphNote* note) {
    const CLayout* layout = position.GetLayout();
    const auto found = Find(note);
    if (layout == nullptr || found == m_notes.end() || !layout->Get(LayoutBool::IsPositionNotes))
        return OnPlacedEffect::Nothing;
    // A host container wins over the position in the note's attributes.
    if (GetNoteContainer(note->GetType()) != nullptr)
        return AddToContainer(*found);
    if (PositionOf(note) == NotePosition::ColumnBottom)
        return AddToColumn(*found);
    return OnPlacedEffect::Nothing;
}

// A note already in the container keeps its one placement there.
OnPlacedEffect::Type CNotePlacer::AddToContainer(CNote& note) {
    CNoteContainer* container = GetNoteContainer(note.note->GetType());
    if (!container->ContainsNote(note.note.get()))
        container->AddPlacement(CNotePlacement(note.note.get(), note.layout.get(), 0));
    // Heights must be settled before the placements are registered. The result is Nothing in every
    // case, because a body in a container does not make the reference's line move.
    PlaceNotesContainer(container, true);
    container->RegisterPlacements();
    return OnPlacedEffect::Nothing;
}

OnPlacedEffect::Type CNotePlacer::AddToColumn(CNote& note) {
    CColumn* column = note.referenceColumn.get();
    // Notes inside notes are not placed.
    if (column == nullptr || ShowsNote(column->GetLayout()))
        return OnPlacedEffect::Nothing;
    // Must be read before the placement is added, which makes the column a note target.
    const bool had = column->IsNoteTarget();
    AddFirstPlacement(column, note);
    // The old placements are taken out before the bodies move and registered again once they have
    // their final boxes. LayoutColumn keeps the same order.
    column->UnregisterPlacements();
    PlaceNotesColumn(column);
    OnPlacedEffect::Type effect = OnPlacedEffect::Nothing;
    // Only the first note of a column can send its line onward. If the column held notes before,
    // the line stays and the rest of the body goes on in the next column.
    if (!had && !column->ContainsContent(note.note.get())) {
        RemoveFirstPlacement(note);
        PlaceNotesColumn(column);
        effect = OnPlacedEffect::MoveToNextColumn;
    }
    column->RegisterPlacements();
    return effect;
}

void CNotePlacer::LayoutColumn(CColumn* column) {
    // Callers may pass any column: null or one without placements is left alone.
    if (column == nullptr || !column->IsNoteTarget())
        return;
    column->UnregisterPlacements();
    PlaceNotesColumn(column);
    column->RegisterPlacements();
}

void CNotePlacer::AddFirstPlacement(CColumn* column, CNote& note) {
    // Set even if the column already holds the note, because RemoveFirstPlacement starts from this
    // column.
    note.placedColumn = column;
    if (!column->ContainsNote(note.note.get()))
        column->AddPlacement(CNotePlacement(note.note.get(), note.layout.get(), 0));
}

void CNotePlacer::RemoveFirstPlacement(CNote& note) {
    // AddToContainer never sets placedColumn, so there is nothing to reset on this route.
    if (CNoteContainer* container = GetNoteContainer(note.note->GetType())) {
        container->RemovePlacement(note.note.get());
        return;
    }
    // Takes the continuations in later columns away as well as the first placement. A note not
    // placed yet has a null column, which makes this a no-op.
    RemovePlacements(note.placedColumn.get(), note.note.get());
    note.placedColumn = nullptr;
}

void CNotePlacer::RemovePlacements(CColumn* column, const CGlyphNote* note) {
    // Follows the chain of columns while each one gives up a piece of the note; the first column
    // without one ends the walk.
    for (int step = 0; column != nullptr && step < c_maxSteps && column->RemovePlacement(note); ++step)
        column = column->GetNextColumn();
}

void CNotePlacer::RemovePlacements(std::size_t first, std::size_t last) {
    // The test comes before the decrement, so the unsigned index cannot run below first: for first
    // 1 and last 3 it handles 2, then 1. An empty range does nothing.
    for (std::size_t i = last; i-- > first;)
        RemoveFirstPlacement(m_notes[i]);
}

void CNotePlacer::PlaceNotesColumn(CColumn* column) {
    if (column == nullptr || !column->IsNoteTarget())
        return;
    // The bottom edge of the text, in the same coordinates as the flow box: the first body starts
    // here.
    const int start = SaturatedAdd(column->GetTextHeightUsed(false, false), column->GetFlowBox().top);
    CRemaining last = TryPlace(column, start, 0);
    // Pushing down makes sense only if a bottom-aligned note was met and the bodies ended within
    // the box.
    const bool pushDown = last.alignBottom && last.spaceLeft >= 0 && !column->IsOverflow() &&
                          !(column->GetLayout() != nullptr && column->GetLayout()->IsArtisticHeight());
    if (!pushDown)
        return;
    int extra = 0;
    int spaceLeft = last.spaceLeft;
    int best = last.overflow;
    // Pushes by the space the last accepted trial left. With the text ending at 400, the box at
    // 700 and a note 100 high, the first trial leaves 200; the next puts the note at 600 to 700
    // and leaves 0. Further rounds are needed when a body takes less height at its new place.
    for (int step = 0; spaceLeft > 0 && step < c_maxSteps; ++step) {
        last = TryPlace(column, start, SaturatedAdd(extra, spaceLeft));
        // On this exit, extra, spaceLeft and best still describe the last accepted trial, which
        // the retreat below starts from.
        if (last.overflow > best)
            break;
        extra = SaturatedAdd(extra, spaceLeft);
        spaceLeft = last.spaceLeft;
        best = last.overflow;
    }
    if (last.overflow <= best)
        return;
    // Retreat one note line at a time until no more overflows than before the last push.
    const int leading = column->GetNoteLeading();
    // With 30 left and a leading of 12 it tries 18, then 6. The step limit also ends the loop if
    // the leading is 0.
    for (int s = spaceLeft - leading, step = 0; s >= 0 && step < c_maxSteps; s -= leading, ++step) {
        // A trial composes the bodies for real, so a good one can be left standing as the result.
        if (TryPlace(column, start, SaturatedAdd(extra, s)).overflow <= best)
            return;
    }
    // Nothing between fitted better: back to where the notes fitted best.
    TryPlace(column, start, extra);
}

// Pieces in later columns come from an earlier trial; left there, they would show text that may
// fit in this column now. The pieces in this column stay.
void CNotePlacer::RemoveSplitsOf(CColumn* column) {
    for (const auto& placement : column->GetPlacements()) {
        const CGlyphNote* note = placement->GetGlyph();
        RemovePlacements(column->GetNextColumn(), note);
    }
}

CNotePlacer::CRemaining CNotePlacer::TryPlace(CColumn* column, int y, int extra) {
    // Composing a body may uncompose its note layout; the raised count keeps OnUncompose from
    // uncomposing the reference's paragraph in answer.
    const CPlacingScope placing(m_placing);
    RemoveSplitsOf(column);
    CRemaining remaining;
    const CRect box = column->GetFlowBox();
    const CColumn::WrapShapes shapes = column->GetWrapShapes();
    const auto sources = WrapSource::Type(WrapSource::Host | WrapSource::PlaceHolderObject);
    // By index: splitting adds placements to other columns only.
    for (std::size_t i = 0; i < column->GetPlacements().size(); ++i) {
        CNotePlacement& placement = *column->GetPlacements()[i];
        if (placement.IsAlignBottom()) {
            // The gap goes in once, above the first bottom-aligned note; extra is then 0, so the
            // notes after it follow without a gap.
            y = SaturatedAdd(y, extra);
            remaining.alignBottom = true;
            extra = 0;
        }
        // A body that would start below the box starts at its bottom edge with no height, which
        // keeps the rectangle from turning upside down.
        y = std::min<int>(y, box.bottom);
        CColumn* body = placement.MakeBodyColumn();
        CLayout* layout = placement.GetBodyLayout();
        body->SetOwningNoteContainer(column);
        body->SetWrapShapes(shapes, sources);
        body->SetFrame(column->GetFrame());
        // The body is composed with the whole rest of the column open to it, and its box is cut to
        // the height used afterwards.
        body->SetFlowBox(CRect(box.left, y, box.right, box.bottom));
        layout->ComposeForNote(body);
        const int height = body->GetTextHeightUsed(true, true);
        body->SetFlowBoxNoUncompose(CRect(box.left, y, box.right, SaturatedAdd(y, height)));
        if (const int left = layout->GetRemainingGlyphCount(body); left > 0) {
            // The sum of glyphs left over is the score by which PlaceNotesColumn compares trials.
            remaining.overflow = SaturatedAdd(remaining.overflow, left);
            SplitNote(column, placement);
        }
        y = SaturatedAdd(y, height);
    }
    // Subtracts in 64 bits because y may have saturated. A negative result means the bodies reach
    // below the box: bottom 700 and y 712 give -12, and PlaceNotesColumn then does not push down.
    remaining.spaceLeft = SaturateToInt(std::int64_t(box.bottom) - y);
    return remaining;
}

void CNotePlacer::SplitNote(CColumn* column, const CNotePlacement& placement) {
    CLayout* layout = column->GetLayout();
    if (layout == nullptr)
        return;
    // The last column of the layout gets an overflow column, so that the continuation has
    // somewhere to go.
    if (column->GetNextColumn() == nullptr)
        layout->AddOverflowColumn();
    // Adds the continuation without composing it; OnStartColumn places it when composition gets to
    // that column. The ContainsNote test prevents a second piece of the same note.
    if (CColumn* next = column->GetNextColumn(); next != nullptr && !next->ContainsNote(placement.GetGlyph()))
        next->AddPlacement(placement.Next());
}

bool CNotePlacer::PlaceNotesContainer(CNoteContainer* container, bool all) {
    // False tells ComposeCurrentLayout that this container had nothing pending and that it may go
    // on looking.
    CNotePlacement* pending = container != nullptr ? container->FindFirstPending() : nullptr;
    if (pending == nullptr)
        return false;
    const CPlacingScope placing(m_placing);
    const CRect box = container->GetNoteFlowBox();
    // Starts below the notes that come before the pending one, which are not composed again.
    int y = SaturatedAdd(box.top, container->GetNoteHeightUsed(pending));
    const auto& placements = container->GetPlacements();
    auto at = std::find_if(placements.begin(), placements.end(),
                           [pending](const std::unique_ptr<CNotePlacement>& p) { return p.get() == pending; });
    for (; at != placements.end(); ++at) {
        CNotePlacement& placement = **at;
        y = std::min<int>(y, box.bottom);
        CColumn* body = placement.MakeBodyColumn();
        body->SetOwningNoteContainer(container);
        body->SetFlowBox(CRect(box.left, y, box.right, box.bottom));
        placement.GetBodyLayout()->ComposeForNote();
        const int height = body->GetTextHeightUsed(true, true);
        body->SetFlowBoxNoUncompose(CRect(box.left, y, box.right, SaturatedAdd(y, height)));
        y = SaturatedAdd(y, height);
        if (!all)
            break;
    }
    return true;
}

void CNotePlacer::OnVantriEnd(CLayout* layout) {
    // The end of a note's own text does not trigger end-of-text notes.
    if (layout == nullptr || layout->IsNote() || !layout->Get(LayoutBool::IsPositionNotes))
        return;
    CColumn* end = layout->GetComposedEnd().GetColumn();
    bool added = false;
    for (CNote& note : m_notes) {
        // The placer is shared between layouts, so a reference composed in another one is passed
        // over, as is a note already placed in this end column.
        if (end == nullptr || GetNoteContainer(note.note->GetType()) != nullptr ||
            PositionOf(note.note.get()) != NotePosition::VantriEnd || note.placedColumn == end ||
            LayoutOf(note.referenceColumn.get()) != layout)
            continue;
        AddFirstPlacement(end, note);
        added = true;
    }
    // One layout after the loop is enough, since the notes were added in list order.
    if (added)
        LayoutColumn(end);
    for (CNoteContainer* container : m_containers) {
        if (container != nullptr)
            PlaceNotesContainer(container, true);
    }
}

// ---- uncomposing -----------------------------------------------------------------------------------

void CNotePlacer::OnUncompose(CLayout* layout, const CParagraph* paragraph, const CColumn* column) {
    if (layout == nullptr)
        return;
    // Uncomposing may drop the last outside count on this placer, which must live until the end of
    // the method.
    const Kernel::CPtr<CNotePlacer> hold(this);
    if (const CGlyphNote* shown = m_placing == 0 ? layout->GetGlyphNote() : nullptr) {
        if (const auto found = Find(shown); found != m_notes.end()) {
            const CLayout* placedIn = LayoutOf(found->placedColumn.get());
            // When a note's body changes, the paragraph with its reference has to be composed
            // again, unless that layout is composing at this moment. The call can lead back into
            // this method and erase entries, so found is not used after it.
            if (placedIn != nullptr && placedIn->GetCompositor() != nullptr &&
                !placedIn->GetCompositor()->IsComposing() && found->paragraph != nullptr)
                const_cast<CParagraph*>(found->paragraph)->Uncompose(const_cast<CLayout*>(placedIn));
            if (CNoteContainer* container = GetNoteContainer(shown->GetType()); container != nullptr && container->IsNoteTarget())
                container->UncomposeFrom(shown);
        }
    }
    // Columns that keep some of their notes place them again: a note that went may have pushed the
    // others, whose shapes would then keep text out of space that is free now.
    std::vector<std::pair<Kernel::CPtr<CColumn>, std::size_t>> held;
    for (const auto& at : *layout) {
        if (at->IsNoteTarget())
            held.emplace_back(at, at->GetPlacements().size());
    }
    // End-of-text notes can sit in a column being thrown away while their references lie before
    // the paragraph. They lose the placement here but may keep their entry, so OnVantriEnd can
    // place them again.
    for (CNote& note : m_notes) {
        const CColumn* placed = note.placedColumn.get();
        if (placed != nullptr && placed->GetLayout() == layout &&
            (column == nullptr || placed->GetIndex() >= column->GetIndex()) &&
            PositionOf(note.note.get()) == NotePosition::VantriEnd)
            RemoveFirstPlacement(note);
    }
    // Finds where to cut the list. Everything from this entry on is dropped, even entries whose
    // references lie in other layouts.
    const auto first = std::find_if(m_notes.begin(), m_notes.end(), [&](const CNote& note) {
        return LayoutOf(note.referenceColumn.get()) == layout &&
               (paragraph == nullptr || (note.paragraph != nullptr && note.paragraph->GetIndex() >= paragraph->GetIndex()));
    });
    const std::size_t from = std::size_t(first - m_notes.begin());
    // Must run before the erase, because the entries know which columns hold their placements.
    RemovePlacements(from, m_notes.size());
    // The size is read again in case removing placements shortened the list. If no entry matched,
    // the range is empty.
    m_notes.erase(m_notes.begin() + std::ptrdiff_t(std::min(from, m_notes.size())), m_notes.end());
    for (const auto& [at, count] : held) {
        // Only a column that lost some notes and kept others needs placing again.
        if (at->GetLayout() == layout && at->IsNoteTarget() && at->GetPlacements().size() < count)
            LayoutColumn(at.get());
    }
}

void CNotePlacer::Uncompose(CRoot* root) {
    if (root == nullptr)
        return;
    // Collected first and uncomposed afterwards, so the loops above do not run over columns that
    // change under them. The counted pointers keep the layouts alive meanwhile.
    std::vector<Kernel::CPtr<CLayout>> layouts;
    for (const auto& vantri : *root) {
        for (auto at = vantri->layout_begin(); at != vantri->layout_end(); ++at) {
            if (HoldsNoteGlyph(at->get()))
                layouts.push_back(*at);
        }
    }
    for (const auto& layout : layouts)
        layout->Uncompose(true);
}

// ---- note layouts still to compose -----------------------------------------------------------------

CLayout* CNotePlacer::GetCurrentLayout() const {
    // The first entry in list order whose body layout has no compositor or is not finished; null
    // means that nothing is left, which is what IsComposed tests.
    for (const CNote& note : m_notes) {
        const CCompositor* compositor = note.layout->GetCompositor();
        if (compositor == nullptr || !compositor->IsComposed())
            return note.layout.get();
    }
    return nullptr;
}

void CNotePlacer::ComposeCurrentLayout() {
    // Does one step per call: the first container with pending notes, or else one note layout.
    // Several calls may be needed until IsComposed is true.
    for (CNoteContainer* container : m_containers) {
        if (container != nullptr && PlaceNotesContainer(container, true))
            return;
    }
    if (CLayout* layout = GetCurrentLayout())
        layout->ComposeForNote();
}

// ---- for the columns of note layouts ---------------------------------------------------------------

CNoteContainer* CNotePlacer::GetContainerOf(const CColumn* column) const {
    const CGlyphNote* note = column != nullptr ? column->GetGlyphNote() : nullptr;
    const auto found = note != nullptr ? Find(note) : m_notes.end();
    if (found == m_notes.end())
        return nullptr;
    // The same precedence as in OnGlyphPlaced: a host container for the type comes before the
    // column.
    if (CNoteContainer* container = GetNoteContainer(note->GetType()))
        return container;
    const CColumn* placed = found->placedColumn.get();
    if (placed == nullptr || placed->GetLayout() == nullptr)
        return nullptr;
    // Column n of the note layout is shown n columns after the first placement: with that in
    // column 4, note column 1 belongs to column 5.
    return placed->GetLayout()->GetColumn(placed->GetIndex() + column->GetIndex());
}

CNoteSeparator CNotePlacer::GetNoteSeparator(const CColumn* column) const {
    // An overflow column, a null column or one whose note is not placed gets the default
    // separator.
    const CNoteContainer* container = column != nullptr && !column->IsOverflow() ? GetContainerOf(column) : nullptr;
    return container != nullptr ? container->GetNoteSeparator(column) : CNoteSeparator();
}

// The room kept at the top of a body column is the separator's height, so both follow from one
// lookup.
int CNotePlacer::GetColumnTopAdvance(const CColumn* column) const { return GetNoteSeparator(column).GetHeight(); }

} // namespace Vantri
