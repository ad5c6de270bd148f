#include "editing/CmdReplaceText.h"

#include "model/AnchorPos.h"
#include "model/ChangeSession.h"
#include "model/GlyphSink.h"
#include "model/Paragraph.h"
#include "model/Selection.h"
#include "model/SelectionSinkHolder.h"
#include "model/VDelete.h"
#include "model/Vantri.h"

#include <utility>

namespace Vantri {

constinit const CRuntimeClass CCmdReplaceText::s_runtimeClass =
    MakeRuntimeClass<CCmdReplaceText, CCmdWithSelection>("CCmdReplaceText", NO_SCHEMA, nullptr);

namespace {

// Whether deleting the selection joins paragraphs: a range that ends just after a paragraph end
// does, though it selects no whole paragraph.
bool SpansParagraphs(const CSelection& selection) {
    for (int i = 0; i < selection.GetRangeCount(); ++i) {
        const CLogPos begin = selection.gbegin(i);
        const CLogPos end = selection.gend(i);
        if (begin.HasPosition() && end.HasPosition() && begin.GetParagraph() != end.GetParagraph())
            return true;
    }
    return false;
}

bool InSentinel(const CLogPos& position) { return position.HasPosition() && position.GetParagraph()->IsVantriEnd(); }

// A caret of one range, recorded by CUndoSelection::Set as one range and the caret at its end.
bool IsPlainCaret(const CSelection* selection) {
    return selection != nullptr && selection->GetRoot() != nullptr && !selection->IsRootSelection() &&
           selection->GetColumnSelecter() == nullptr && !selection->IsMultiRange() && selection->GetCurrentRange().empty();
}

// One empty range without a smart word.
bool IsBareCaret(const CSelection& selection) {
    return !selection.IsMultiRange() && selection.GetCurrentRange().empty() && !selection.IsSmartWord();
}

// The paragraph's own end and the set that glyph carries.
CLogGlyphState& EopState(CParagraph* paragraph) { return paragraph->GetState(paragraph->size() - 1); }

void SetEopGlyphAtts(CParagraph* paragraph, const CGlyphAtts* atts) {
    const auto last = paragraph->At(paragraph->size() - 1);
    paragraph->SetAttsRun(last, last + 1, atts);
}

// The one range as the sink left it ends where the sink stopped. A bare caret typed at was carried
// there by the insertion already, and SetCaret would change nothing.
void PlaceCaretAtSinkEnd(CSelection* selection, const CLogPos& end) {
    const bool carried = IsBareCaret(*selection) && selection->GetCaret() == end &&
                         selection->GetColumnSelecter() == nullptr && !InSentinel(end);
    if (!carried)
        selection->SetCaret(end, false, nullptr);
}

} // namespace

CCmdReplaceText::CCmdReplaceText(const CCmdReplaceText& other)
    : CCmdWithSelection(other),
      m_lastParaAtts(other.m_lastParaAtts),
      m_lastEopAtts(other.m_lastEopAtts),
      m_reachedEnd(other.m_reachedEnd),
      m_smartTrimEop(other.m_smartTrimEop),
      m_selectNewText(other.m_selectNewText) {}

CCmdReplaceText::~CCmdReplaceText() = default;

void CCmdReplaceText::Apply(CSelection* selection) {
    // Run from Do, the selection is still as Do recorded it: the deletion copies that record.
    m_recordOfSelection = GetRecordBeforeApply();
    struct CForgetRecord {
        const CUndoSelection*& record;
        ~CForgetRecord() { record = nullptr; }
    } forget{m_recordOfSelection};
    try {
        ApplyDelete(selection);
        m_recordOfSelection = nullptr;
        ApplyInsert(selection);
    } catch (...) {
        RecordLeftOut(selection);
        throw;
    }
}

void CCmdReplaceText::Unapply(CSelection* selection) {
    UnapplyInsert(selection);
    UnapplyDelete(selection);
}

void CCmdReplaceText::Reapply(CSelection* selection) {
    ReapplyDelete(selection);
    ReapplyInsert(selection);
}

// ---- doing ---------------------------------------------------------------------------------------

void CCmdReplaceText::ApplyDelete(CSelection* selection) {
    m_setAttsBefore = selection->HasSetGlyphAtts() ? selection->GetGlyphAtts() : nullptr;
    m_deletedText.reset();
    if (const CUndoSelection* recorded = std::exchange(m_recordOfSelection, nullptr))
        m_deletedRange = *recorded;
    else if (m_mergeInto == nullptr)
        m_deletedRange.Set(selection);
    // Typing at a caret: neither trim has anything to take, and nothing is deleted.
    if (IsBareCaret(*selection)) {
        m_reachedEnd = false;
        return;
    }
    m_reachedEnd = !selection->empty() && InSentinel(selection->gend());
    if (!m_smartTrimEop || selection->TrimSmartEop() == 0)
        selection->TrimSmartWord();
    if (selection->empty())
        return;

    const Kernel::CValuePtr<CGlyphAtts> atts = selection->GetGlyphAtts();
    const CAnchorPos at(selection->IsColumnSelection() ? selection->gbegin(0) : selection->GetCaret());
    CChangeSession session(selection, Change::Delete);
    m_deletedText = std::make_unique<CUndoText>();
    CVDelete(m_deletedText.get(), false).DeleteSelection(*selection);
    selection->SetCaret(at, false, nullptr);
    SetOldSelection(selection);
    session.Complete();
    // The new content takes the formatting the replaced text had.
    selection->SetGlyphAtts(atts.get());
}

int CCmdReplaceText::ImportPasses(CSelection* selection, CSelection* inserted, std::exception_ptr* held, CPass* last) {
    int passes = 0;
    do {
        // The first sink comes right after the session's uncomposition, which it need not repeat.
        CSelectionSinkHolder sink;
        if (passes == 0)
            selection->NewChangeSink(&sink);
        else
            sink.Adopt(selection->NewSink());
        // A selection without a position takes nothing in.
        if (!sink)
            break;
        const CLogPos p1 = sink->GetLogPos();
        if (passes == 0)
            m_paraAttsBeforeInsert = p1.GetParagraph()->GetAtts();
        try {
            ImportAt(sink.get());
        } catch (...) {
            *held = std::current_exception();
        }
        const CLogPos p2 = sink->GetLogPos();
        if (inserted->GetCaret() != p2)
            inserted->AddRange(p1, p2, selection->GetLayout());
        *last = CPass{p1, p2};
        ++passes;
    } while (*held == nullptr && AdvanceToNextImport(selection));
    return passes;
}

void CCmdReplaceText::ApplyInsert(CSelection* selection) {
    CChangeSession session(selection, Change::Text);
    CSelection inserted;
    std::exception_ptr held;
    m_paraAttsBeforeInsert = nullptr;
    CPass last;
    const int passes = ImportPasses(selection, &inserted, &held, &last);
    ApplyLastEop(&inserted);
    RecordInserted(inserted, passes, last);
    if (m_selectNewText)
        *selection = inserted;
    else if (passes == 1 && inserted.GetCaret() == last.end && inserted.GetAnchor() == last.begin)
        PlaceCaretAtSinkEnd(selection, last.end);
    else if (inserted.GetRoot() != nullptr)
        selection->SetCaret(passes > 1 ? inserted.gbegin(0) : inserted.gend(), false, nullptr);
    if (!MergesAsExpected(held != nullptr))
        SetOldSelection(selection);
    session.Complete(&inserted);
    if (held != nullptr)
        std::rethrow_exception(held);
}

void CCmdReplaceText::RecordInserted(const CSelection& inserted, int passes, const CPass& last) {
    // One pass, its range as the sink left it: the record is written from the sink's positions.
    const bool asAdded = passes == 1 && m_lastParaAtts == nullptr && inserted.GetAnchor() == last.begin &&
                         inserted.GetCaret() == last.end && inserted.GetRoot() != nullptr;
    if (asAdded)
        m_insertedRange.SetRange(last.begin, last.end, inserted.GetLayout());
    else
        m_insertedRange.Set(&inserted);
}

void CCmdReplaceText::ApplyLastEop(CSelection* inserted) {
    m_lastParaAtts = nullptr;
    m_lastEopAtts = nullptr;
    if (!m_reachedEnd || inserted->empty())
        return;
    const CLogPos caret = inserted->GetCaret();
    if (!caret.HasPosition() || !caret.IsParagraphEnd() || !InSentinel(caret + 1) || caret.IsVantriStart())
        return;
    const CLogPos before = Prior(caret);
    if (!before.IsParagraphEnd())
        return;

    CParagraph* last = caret.GetParagraph();
    m_lastParaAtts = last->GetAtts();
    m_lastEopAtts = EopState(last).GetAtts();
    last->SetAtts(before.GetParagraph()->GetAtts().get());
    SetEopGlyphAtts(last, before->GetAtts());
    const CAnchorPos end(before);
    CVDelete(nullptr, false).DeleteRange(before, caret);
    inserted->SetCaret(end, true, nullptr);
}

// ---- undoing -------------------------------------------------------------------------------------

CLogPos CCmdReplaceText::UnapplyLastEop(CLogPos position) {
    if (m_lastParaAtts == nullptr || !position.HasPosition() || !InSentinel(position + 1))
        return position;
    CParagraph* paragraph = position.GetParagraph();
    const Kernel::CValuePtr<CParaAtts> paraAtts = paragraph->GetAtts();
    const Kernel::CValuePtr<CGlyphAtts> eopAtts = EopState(paragraph).GetAtts();
    paragraph->SetAtts(m_lastParaAtts.get());
    if (m_lastEopAtts != nullptr)
        SetEopGlyphAtts(paragraph, m_lastEopAtts.get());
    m_lastParaAtts = paraAtts;
    m_lastEopAtts = eopAtts;
    return position + 1;
}

void CCmdReplaceText::RestoreParaAttsBeforeInsert(const CLogPos& at) const {
    if (m_paraAttsBeforeInsert == nullptr || !at.HasPosition())
        return;
    CParagraph* paragraph = at.GetParagraph();
    if (paragraph->GetAtts().get() != m_paraAttsBeforeInsert.get())
        paragraph->SetAtts(m_paraAttsBeforeInsert.get());
}

void CCmdReplaceText::UnapplyInsert(CSelection* selection) {
    CChangeSession session(selection, Change::Delete);
    m_insertedRange.Apply(selection);
    UnapplyLastEop(selection->gend());
    m_removedInsertedText = std::make_unique<CUndoText>();
    const bool spansParagraphs = SpansParagraphs(*selection);
    CVDelete(m_removedInsertedText.get(), true).DeleteSelection(*selection);
    // Range 0 is the first further range, or the current one when there is no other.
    CLayout* layout = selection->GetLayout(0);
    const CLogPos begin = selection->gbegin(0);
    // Keeping the first paragraph's attributes alone would leave the pasted ones on it.
    if (spansParagraphs)
        RestoreParaAttsBeforeInsert(begin);
    selection->SetCaret(begin, false, layout);
    SetOldSelection(selection);
    session.Complete();
}

void CCmdReplaceText::UnapplyDelete(CSelection* selection) {
    if (m_deletedText == nullptr) {
        m_deletedRange.Apply(selection);
    } else {
        CChangeSession session(selection, Change::Text);
        CSelection restored;
        m_deletedText->Restore(&restored);
        m_deletedRange.Apply(selection);
        SetOldSelection(selection);
        session.Complete(&restored);
    }
    selection->SetGlyphAtts(m_setAttsBefore.get());
}

// ---- redoing -------------------------------------------------------------------------------------

void CCmdReplaceText::ReapplyInsert(CSelection* selection) {
    CChangeSession session(selection, Change::Text);
    CSelection restored;
    CLogPos end = selection->GetCaret();
    if (m_removedInsertedText != nullptr) {
        const CLogPos restoredEnd = m_removedInsertedText->Restore(&restored);
        if (restoredEnd.HasPosition())
            end = restoredEnd;
    }
    const CLogPos q = ReapplyLastEop(end);
    selection->SetCaret(q, false, nullptr);
    m_removedInsertedText.reset();
    SetOldSelection(selection);
    session.Complete(&restored);
}

// ---- merging -------------------------------------------------------------------------------------

bool CCmdReplaceText::CanMergeReplace(const ZKCmd* next) const {
    if (next == nullptr || next->GetRuntimeClass() != GetRuntimeClass())
        return false;
    const auto* other = static_cast<const CCmdReplaceText*>(next);
    if (other->m_selectNewText != m_selectNewText)
        return false;
    if (m_selectNewText)
        return m_insertedRange.empty() || m_insertedRange.HasSameBegin(other->m_insertedRange);
    if (other->m_deletedText != nullptr)
        return false;
    return m_insertedRange.empty() || m_insertedRange.IsContiguous(other->m_insertedRange);
}

bool CCmdReplaceText::ExpectTypingMerge(const CSelection* selection) {
    m_mergeInto = nullptr;
    const ZKCmd* candidate = GetMergeCandidate();
    if (candidate == nullptr || candidate->GetRuntimeClass() != GetRuntimeClass() || m_selectNewText ||
        !IsPlainCaret(selection))
        return false;
    const auto* into = static_cast<const CCmdReplaceText*>(candidate);
    if (into->m_selectNewText)
        return false;
    const CSelection::CRange& caret = selection->GetCurrentRange();
    // Member by member: a record built aside and copied in whole would be loaded before its
    // narrower stores could forward to the load, a stall on every keystroke.
    m_caretBefore.vantri = caret.GetVantri();
    m_caretBefore.layout = caret.GetLayout();
    m_caretBefore.position = CUndoRange::CPos(caret.caret.GetLogPos());
    m_caretBefore.smartWord = caret.smartWord;
    m_mergeInto = into;
    return true;
}

bool CCmdReplaceText::MergesAsExpected(bool failed) {
    const CCmdReplaceText* into = std::exchange(m_mergeInto, nullptr);
    if (into == nullptr)
        return false;
    if (!failed && into->CanMerge(this)) {
        AcceptMerge();
        return true;
    }
    RecordCaretBefore();
    return false;
}

void CCmdReplaceText::RecordLeftOut(CSelection* selection) {
    if (std::exchange(m_mergeInto, nullptr) != nullptr) {
        // The run failed before it stored the selection: Do's record stands, as when it records.
        RecordCaretBefore();
        SetOldSelection(m_deletedRange);
    } else if (IsMergeAccepted() && !m_deletedRange.HasPosition()) {
        // Failed after the candidate agreed, when the selection was stored.
        RecordCaretBefore();
        SetOldSelection(selection);
    }
}

void CCmdReplaceText::RecordCaretBefore() {
    m_deletedRange.SetCaret(m_caretBefore.vantri, m_caretBefore.layout, m_caretBefore.position, m_caretBefore.smartWord);
}

void CCmdReplaceText::MergeReplace(ZKCmd* next) {
    const auto* other = static_cast<const CCmdReplaceText*>(next);
    if (m_insertedRange.empty())
        m_insertedRange = other->m_insertedRange;
    else
        m_insertedRange.Merge(other->m_insertedRange);
}

} // namespace Vantri
