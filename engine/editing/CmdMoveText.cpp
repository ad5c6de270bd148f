#include "editing/CmdMoveText.h"

#include "attributes/Delta.h"
#include "editing/Reports.h"
#include "editing/UndoText.h"
#include "model/AnchorPos.h"
#include "model/ChangeSession.h"
#include "model/GlyphSink.h"
#include "model/Paragraph.h"
#include "model/Selection.h"
#include "model/VDelete.h"
#include "model/glyphs/GlyphEop.h"
#include "model/glyphs/GlyphFactory.h"

#include <memory>
#include <utility>
#include <vector>

namespace Vantri {

constinit const CRuntimeClass CCmdMoveText::s_runtimeClass =
    MakeRuntimeClass<CCmdMoveText, CCmdWithSelection>("CCmdMoveText", NO_SCHEMA, nullptr);

namespace {

// The last paragraph end was not left selected after the move, or not found on the way back.

// The sentinel holds no client text: its positions stand for the last paragraph end, as they do
// for the deletion.
CLogPos OutOfSentinel(const CLogPos& position) {
    return position.HasPosition() && position.IsLastParagraph() ? position.GetLastEop() : position;
}

// A glyph that a sink may take in a run: inserting it does nothing but store it.
bool IsInert(const CGlyph* glyph) {
    return (glyph->GetCompositionAnswers() & (GlyphAnswer::Inert | GlyphAnswer::ParagraphEnd)) == GlyphAnswer::Inert;
}

Kernel::CValuePtr<CGlyphAtts> Unchecked(const CGlyphAtts* atts) {
    return atts->ApplyToCopy(Delta(SpellStatus::NotChecked).get(), false, false);
}

} // namespace

// Calls f for each stored glyph state of the record, in text order.
template <class F>
void ForEachState(const CUndoText& record, F f) {
    for (int i = 0; i < record.size(); ++i) {
        for (const auto& block : record.GetEntry(i).blocks) {
            for (const UndoText::CGlyphState& state : *block)
                f(state);
        }
    }
}

// Takes the pieces of the selection first, glyph and set each, deletes the selection, and only
// then inserts the pieces before the anchored target: inserting while the deletion walks would
// shift the indexes it walks by, and its join could take text that does not move.
//
// Each glyph goes in with its own set or the target's, or, moving back, with the set it had
// before it moved, so that undo restores formatting the move replaced.
class CCmdMoveText::CVMove {
public:
    // formerSets: the pieces of the move being undone; null when moving forward.
    CVMove(bool takeTargetFormatting, const CUndoText* formerSets)
        : m_takeTargetFormatting(takeTargetFormatting && formerSets == nullptr), m_formerSets(formerSets) {}

    // Answers the range the text covers at the target; the target ends up after it.
    CLogRange Move(const CSelection& selection, const CAnchorPos& target) {
        m_pieces = std::make_unique<CUndoText>();
        CVDelete(m_pieces.get(), false).DeleteSelection(selection);
        // The sink stands before the target glyph: it marks the glyphs around it for spelling and
        // uncomposes the paragraph, and a paragraph end it is given splits the paragraph.
        const std::unique_ptr<CGlyphSink> sink(target.GetLogPos().NewSink());
        const CLogPos start = sink->GetLogPos();
        const CGlyphAtts* targetAtts = target->GetGlyphState()->GetAtts();
        std::vector<const UndoText::CGlyphState*> former;
        if (m_formerSets != nullptr)
            ForEachState(*m_formerSets, [&](const UndoText::CGlyphState& state) { former.push_back(&state); });

        const CGlyphAtts* source = nullptr;
        Kernel::CValuePtr<CGlyphAtts> atts;
        // Characters of one set go in as one run, so a long move shifts the paragraph once per run,
        // not once per glyph. The pieces hold the glyphs meanwhile.
        std::vector<CGlyph*> run;
        const auto flush = [&] {
            if (run.empty())
                return;
            sink->SetGlyphAtts(atts.get());
            sink->BaseAddRun(run.data(), int(run.size()));
            run.clear();
        };
        std::size_t k = 0;
        ForEachState(*m_pieces, [&](const UndoText::CGlyphState& state) {
            const CGlyphAtts* wanted = m_takeTargetFormatting ? targetAtts : state.atts.get();
            if (k < former.size() && former[k]->glyph == state.glyph)
                wanted = former[k]->atts.get();
            ++k;
            if (wanted != source) {
                flush();
                source = wanted;
                atts = Unchecked(wanted);
            }
            if (IsInert(state.glyph.get())) {
                run.push_back(state.glyph.get());
                return;
            }
            flush();
            sink->BaseAdd(state.glyph.get(), atts.get());
        });
        flush();
        return CLogRange(start, sink->GetLogPos());
    }

    // What the move took, glyph and set each, as it was before the move.
    std::unique_ptr<CUndoText> TakePieces() { return std::move(m_pieces); }

private:
    bool m_takeTargetFormatting;
    const CUndoText* m_formerSets;
    std::unique_ptr<CUndoText> m_pieces;
};

CCmdMoveText::CCmdMoveText(const CLogPos& target, bool takeTargetFormatting)
    : m_target(target), m_takeTargetFormatting(takeTargetFormatting) {}

bool CCmdMoveText::CanMove(const CSelection* selection) const {
    if (selection->IsMultiRange() || selection->IsColumnSelection())
        return false;
    const CLogPos target = OutOfSentinel(m_target.GetLogPos());
    if (!target.HasPosition() || target.GetVantri() != selection->GetVantri())
        return false;
    const CLogPos begin = OutOfSentinel(selection->gbegin());
    const CLogPos end = OutOfSentinel(selection->gend());
    return !(begin < target && target < end);
}

void CCmdMoveText::Apply(CSelection* selection) {
    m_movedRange.clear();
    if (CanMove(selection))
        MoveText(selection, false);
    SetOldSelection(selection);
}

void CCmdMoveText::Unapply(CSelection* selection) {
    if (!m_movedRange.HasPosition())
        return;
    // The text goes back to where it was taken from, and redo will take it from there again.
    m_target = selection->gbegin();
    CSelection moved;
    m_movedRange.Apply(&moved);
    m_movedRange.clear();
    const CAnchorPos place(moved.gbegin());
    MoveText(&moved, true);
    m_target = place.GetLogPos();
    m_movedRange.Apply(selection);
    SetOldSelection(m_movedRange);
}

void CCmdMoveText::MoveText(CSelection* selection, bool back) {
    CChangeSession session(selection, Change::Delete);
    const CAnchorPos target(OutOfSentinel(m_target.GetLogPos()));
    const bool reachedEnd = m_lastEopState != Nothing && UndoLastEop(selection);
    CVMove move(m_takeTargetFormatting, back ? m_taken.get() : nullptr);
    CLogRange moved = move.Move(*selection, target);
    m_taken = back ? nullptr : move.TakePieces();
    // The deletion never takes the text's last paragraph end, which then stays selected.
    if (!selection->empty())
        moved = CLogRange(moved.gbegin(), CopyLastEop(selection, target.GetLogPos()));
    else if (reachedEnd)
        moved = CLogRange(moved.gbegin(), moved.gend() + 1);
    m_movedRange.AddRange(moved.gbegin(), moved.gend(), false);
    m_target = target.GetLogPos();
    session.Complete();
}

CLogPos CCmdMoveText::CopyLastEop(CSelection* selection, CLogPos at) {
    const Kernel::CValuePtr<CGlyphAtts> atts =
        Unchecked(m_takeTargetFormatting ? at->GetAtts() : selection->GetGlyphAtts().get());
    CParagraph* paragraph = at.GetParagraph();
    if (at.IsParagraphEnd() && !at.IsVantriEnd()) {
        m_savedParaAtts = paragraph->GetAtts();
        m_savedEopAtts = at->GetAtts();
        paragraph->SetAtts(selection->GetParaAtts());
        paragraph->SetAttsRun(at.GetIterator(), at.GetIterator() + 1, atts.get());
        m_lastEopState = TookOver;
    } else {
        const CParaAtts* paraAtts = selection->gbegin().GetParagraph()->GetAtts().get();
        const auto* held = DynamicDownCast<CGlyphEop>(m_insertedEop.get());
        if (held == nullptr || held->GetParagraph() != nullptr)
            m_insertedEop = CGlyphFactory::GetInstance()->NewEop(paraAtts);
        else
            static_cast<CGlyphEop*>(m_insertedEop.get())->SetAtts(paraAtts);
        paragraph->Insert(at.GetIterator(), m_insertedEop.get(), atts.get());
        paragraph->Split(paragraph->At(at.GetIGlyph() + 1), false, 0);
        m_lastEopState = Inserted;
        m_savedParaAtts = nullptr;
        m_savedEopAtts = nullptr;
    }
    paragraph->ReduceCapacity();
    paragraph->Uncompose(true);
    Verify(selection->TrimSmartEop() == 1, c_moveTextLastEopNotTrimmed);
    return at + 1;
}

bool CCmdMoveText::UndoLastEop(CSelection* selection) {
    const LastEopState state = std::exchange(m_lastEopState, Nothing);
    const CLogPos end = selection->gend();
    const CLogPos last = end.HasPosition() && !end.IsVantriStart() ? Prior(end) : CLogPos();
    if (state == TookOver) {
        if (!Verify(last.HasPosition() && last.IsParagraphEnd(), c_moveTextLastEopNotFound))
            return false;
        CParagraph* paragraph = last.GetParagraph();
        paragraph->SetAtts(m_savedParaAtts.get());
        paragraph->SetAttsRun(last.GetIterator(), last.GetIterator() + 1, m_savedEopAtts.get());
        paragraph->Uncompose(true);
        selection->SetRange(selection->gbegin(), last, nullptr);
        return true;
    }
    // The paragraph end made for the move goes, joining its paragraph with the next again.
    if (!Verify(last.HasPosition() && last.GetGlyph() == m_insertedEop.get(), c_moveTextLastEopNotFound))
        return false;
    CVDelete(nullptr, false).DeleteRange(last, end);
    return true;
}

} // namespace Vantri
