/*
 * Keeps deleted glyphs in counted blocks and feeds them back through a glyph sink. A deletion
 * calls BeginRange first, then AddGlyphs for each paragraph's part and SetEopAtts, which both work
 * on the current entry and report when there is none. Restore checks each entry against the text
 * and inserts it at its recorded start, while ImportAt writes to a sink the caller has placed.
 * Both go through Import, which reads the entries without changing them. Blocks may be shared
 * between records after Merge, so a shared one is treated as read-only.
 */
#include "editing/UndoText.h"

#include "attributes/Delta.h"
#include "editing/Reports.h"
#include "model/GlyphSink.h"
#include "model/Selection.h"
#include "model/glyphs/GlyphEop.h"

#include <iterator>
#include <memory>

namespace Vantri {

namespace {

// A paragraph end that stands in a paragraph already: the text it ended is there.
bool IsPlaced(const CGlyph* glyph) {
    if (!glyph->IsParagraphEnd())
        return false;
    const auto* eop = DynamicDownCast<CGlyphEop>(glyph);
    return eop != nullptr && eop->GetParagraph() != nullptr;
}

} // namespace

namespace UndoText {

void CBlock::Append(CParagraph::const_iterator first, CParagraph::const_iterator last) {
    reserve(size() + std::size_t(last - first));
    for (auto state = first; state != last; ++state)
        push_back({state->GetGlyph(), state->GetAtts()->GetImmutable()});
    // A vector may reserve more than it was asked for; one built from a pair of iterators is sized
    // by their distance, and the swap leaves the block without spare room.
    if (capacity() != size()) {
        States trimmed(std::make_move_iterator(begin()), std::make_move_iterator(end()));
        swap(trimmed);
    }
}

int CEntry::GetGlyphCount() const {
    int count = 0;
    for (const auto& block : blocks)
        count += int(block->size());
    return count;
}

} // namespace UndoText

using UndoText::CBlock;
using UndoText::CEntry;

CUndoText::CUndoText() = default;

CUndoText::~CUndoText() = default;

CEntry* CUndoText::Current() { return m_entries.empty() ? nullptr : &m_entries.back(); }

const CEntry* CUndoText::Current() const { return m_entries.empty() ? nullptr : &m_entries.back(); }

void CUndoText::BeginRange(const CLogPos& start) {
    CEntry entry;
    // Without a position the entry is still added, with no object and indexes of -1, so that
    // following glyphs do not land in the entry before it; StartOf then turns it down.
    if (start.HasPosition()) {
        entry.vantri = start.GetVantri();
        entry.paragraph = start.GetParagraph()->GetIndex();
        entry.glyph = start.GetIGlyph();
    }
    m_entries.push_back(std::move(entry));
}

void CUndoText::AddGlyphs(CParagraph::const_iterator first, CParagraph::const_iterator last) {
    CEntry* entry = Current();
    if (!Verify(entry != nullptr, c_undoTextReport) || first >= last)
        return;
    const std::size_t count = std::size_t(last - first);
    CBlock* target = entry->blocks.empty() ? nullptr : entry->blocks.back().get();
    // A block shared with a merged record is never written to.
    if (target == nullptr || target->size() + count > std::size_t(c_blockSize) || target->GetRefCount() > 1) {
        entry->blocks.emplace_back(new CBlock);
        target = entry->blocks.back().get();
    }
    target->Append(first, last);
}

void CUndoText::SetEopAtts(const CParaAtts* atts) {
    CEntry* entry = Current();
    if (!Verify(entry != nullptr, c_undoTextReport))
        return;
    entry->eopAtts = atts != nullptr ? atts->GetShared() : nullptr;
}

void CUndoText::Merge(const CUndoText& other) {
    const CEntry* theirs = other.Current();
    if (!Verify(&other != this, c_undoTextReport) || theirs == nullptr)
        return;
    CEntry* mine = Current();
    if (mine == nullptr) {
        m_entries.push_back(*theirs);
        return;
    }
    // The other's text lay in front, so its blocks go first and its start becomes this one's: "b"
    // deleted at glyph 7, then "a" at glyph 6, gives "ab" at 6. The blocks are shared, not copied.
    mine->blocks.insert(mine->blocks.begin(), theirs->blocks.begin(), theirs->blocks.end());
    // Attributes already held here win; the other's only fill a gap.
    if (theirs->eopAtts && !mine->eopAtts)
        mine->eopAtts = theirs->eopAtts;
    mine->vantri = theirs->vantri;
    mine->paragraph = theirs->paragraph;
    mine->glyph = theirs->glyph;
}

CLogPos CUndoText::Restore(CSelection* selection) {
    CLogPos end;
    // Each entry's indexes count on the later deletions being undone, hence the backward walk. The
    // value left in end is that of the first entry, without a position if that one was skipped.
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry)
        end = RestoreEntry(*entry, selection);
    return end;
}

void CUndoText::ImportAt(CGlyphSink* sink) const {
    if (!Verify(sink != nullptr, c_undoTextReport))
        return;
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry)
        Import(*entry, sink);
}

CParagraph* CUndoText::StartOf(const CEntry& entry) {
    const CVantri* vantri = entry.vantri.get();
    // Deletions never start in the sentinel, and the sink stands before a glyph.
    if (vantri == nullptr || entry.paragraph < 0 || entry.paragraph >= vantri->size() - 1)
        return nullptr;
    CParagraph* paragraph = vantri->GetParagraph(entry.paragraph);
    if (entry.glyph < 0 || entry.glyph >= paragraph->size())
        return nullptr;
    // Restored already: its paragraph ends cannot stand in two places.
    for (const auto& block : entry.blocks) {
        for (const auto& state : *block) {
            if (IsPlaced(state.glyph.get()))
                return nullptr;
        }
    }
    return paragraph;
}

CLogPos CUndoText::RestoreEntry(const CEntry& entry, CSelection* selection) {
    CParagraph* paragraph = StartOf(entry);
    if (!Verify(paragraph != nullptr, c_undoTextReport))
        return CLogPos();
    paragraph->GrowCapacity(10);
    const CLogPos start(paragraph, entry.glyph);
    // The sink uncomposes its paragraph and marks the glyphs around it for spelling.
    const std::unique_ptr<CGlyphSink> sink(paragraph->NewSink(paragraph->At(entry.glyph)));
    Import(entry, sink.get());
    // Read only after the import, when the sink stands behind the restored text.
    const CLogPos end = sink->GetLogPos();
    // The restored text is selected again, unless the caret already stands at its end.
    if (selection != nullptr && selection->GetCaret() != end)
        selection->AddRange(start, end, nullptr);
    return end;
}

void CUndoText::Import(const CEntry& entry, CGlyphSink* sink) {
    const Kernel::CValuePtr<CGlyphAttsDelta> unchecked = Delta(SpellStatus::NotChecked);
    for (const auto& block : entry.blocks) {
        for (auto run = block->begin(); run != block->end();) {
            auto runEnd = std::next(run);
            // The attributes are set once for a run of glyphs with the same set, not glyph by
            // glyph; the sets A, A, B need two changes.
            while (runEnd != block->end() && runEnd->atts == run->atts)
                ++runEnd;
            sink->SetGlyphAtts(run->atts.get());
            sink->ApplyToGlyphAtts(unchecked.get());
            for (; run != runEnd; ++run) {
                // A paragraph end already in the text is added as a copy.
                const Kernel::CPtr<CGlyph> glyph = IsPlaced(run->glyph.get()) ? run->glyph->Clone() : run->glyph.get();
                sink->BaseAdd(glyph.get(), sink->GetGlyphAtts().get());
            }
        }
    }
    // Asked for after the last glyph, since added paragraph ends may have moved the sink on to
    // another paragraph.
    const CLogPos end = sink->GetLogPos();
    if (entry.eopAtts && end.HasPosition())
        end.GetParagraph()->SetAtts(entry.eopAtts.get());
}

} // namespace Vantri
