/*
 * Applies one character-formatting delta to the ranges of a selection and to its typing
 * attributes, and takes it back. Apply records a range's old attribute sets in the undo record
 * just before it changes them; Unapply walks the same ranges in the same order and hands the sets
 * back. Both take their ranges from GetRange, so the two walks agree on which paragraph marks are
 * included. The merge test asks whether the later delta overwrites just what the earlier one set.
 */
#include "editing/CmdApplyGlyphDelta.h"

#include "attributes/Delta.h"
#include "model/ChangeSession.h"
#include "model/Selection.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constinit const CRuntimeClass CCmdApplyGlyphDelta::s_runtimeClass =
    MakeRuntimeClass<CCmdApplyGlyphDelta, CCmdWithSelection>("CCmdApplyGlyphDelta", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_description = 1;

// Single-entry deltas merge when they change the same int, float or string attribute; a bool or
// an attribute object never does.
bool IsSameSingleChange(const CGlyphAttsDelta& a, const CGlyphAttsDelta& b) {
    // Both sizes are 1 here, so one int entry means the delta holds nothing else. The values may
    // differ: a height of 200 followed by 240 merges, and 240 alone gives the same result as both
    // in turn.
    if (a.GetInts().GetCount() == 1 && b.GetInts().GetCount() == 1)
        return a.GetGlyphIntKey(0) == b.GetGlyphIntKey(0);
    if (a.GetFloats().GetCount() == 1 && b.GetFloats().GetCount() == 1)
        return a.GetGlyphFloatKey(0) == b.GetGlyphFloatKey(0);
    if (a.GetStrings().GetCount() == 1 && b.GetStrings().GetCount() == 1)
        return a.GetGlyphStringKey(0) == b.GetGlyphStringKey(0);
    return false;
}

template <class Key>
bool BothContain(const CGlyphAttsDelta& a, const CGlyphAttsDelta& b, Key key) {
    return a.Contains(key) && b.Contains(key);
}

// A width or a letter spacing set as a type with its absolute or relative amount.
bool IsSameMeasureChange(const CGlyphAttsDelta& a, const CGlyphAttsDelta& b) {
    // The types must be equal and the amounts of the same kind. With two entries each, the keys
    // then match fully; an absolute width after a relative one stays a separate command.
    if (BothContain(a, b, GlyphInt::WidthType) && a.Get(GlyphInt::WidthType) == b.Get(GlyphInt::WidthType) &&
        (BothContain(a, b, GlyphInt::AbsWidth) || BothContain(a, b, GlyphFloat::RelWidth)))
        return true;
    return BothContain(a, b, GlyphBool::IsLetterSpaceRelative) &&
           a.Get(GlyphBool::IsLetterSpaceRelative) == b.Get(GlyphBool::IsLetterSpaceRelative) &&
           (BothContain(a, b, GlyphInt::AbsLetterSpace) || BothContain(a, b, GlyphFloat::RelLetterSpace));
}

bool CanMergeDeltas(const CGlyphAttsDelta* a, const CGlyphAttsDelta* b) {
    // Two null deltas merge, since re-applying the styles twice equals doing it once; a null one
    // does not merge with a real one.
    if (a == nullptr || b == nullptr)
        return a == b;
    // Clearing the old formatting first is another change than applying over it.
    if (a->IsClearOldFormatting() != b->IsClearOldFormatting() || a->size() != b->size())
        return false;
    switch (a->size()) {
    case 1:
        return IsSameSingleChange(*a, *b);
    case 2:
        return IsSameMeasureChange(*a, *b);
    default:
        return false;
    }
}

} // namespace

CCmdApplyGlyphDelta::CCmdApplyGlyphDelta(const CGlyphAttsDelta* delta)
    : m_delta(delta != nullptr ? delta->GetImmutable() : nullptr) {}

CString CCmdApplyGlyphDelta::GetDescription(int) const { return LoadResourceString(c_description); }

// Take a paragraph "abc" with its mark at index 3. A caret at 3, the range 0 to 3 and a range from
// an earlier paragraph to 3 include the mark; the range 1 to 3 does not. A range that ends at
// index 0 of an empty paragraph leaves that mark out.
bool CCmdApplyGlyphDelta::IsIncludeEop(const CLogPos& begin, const CLogPos& end) {
    if (!end.HasPosition() || !begin.HasPosition() || !end.IsParagraphEnd() || end.IsVantriEnd())
        return false;
    if (begin == end)
        return true;
    return end.GetIGlyph() != 0 && (begin.GetIGlyph() == 0 || begin.GetParagraph() != end.GetParagraph());
}

CLogRange CCmdApplyGlyphDelta::GetRange(const CSelection* selection, int index) {
    const CLogPos begin = selection->gbegin(index);
    CLogPos end = selection->gend_smart(index);
    if (IsIncludeEop(begin, end))
        ++end;
    return CLogRange(begin, end);
}

void CCmdApplyGlyphDelta::Apply(CSelection* selection) {
    m_undo.Clear();
    CChangeSession session(selection, Change::Format);
    // Read before the delta reaches the selection below. Null records that no typing set was held,
    // and Unapply passes that null back.
    m_savedAtts = selection->HasSetGlyphAtts() ? selection->GetGlyphAtts() : nullptr;
    if (m_delta != nullptr) {
        selection->ApplyToGlyphAtts(m_delta.get());
    } else if (const Kernel::CValuePtr<CGlyphAtts> typing = selection->GetGlyphAtts()) {
        selection->ApplyToGlyphAtts(Delta(GlyphString::Style, typing->Get(GlyphString::Style)).get());
    }

    CUndoGlyphAtts::CStorer storer(&m_undo);
    CVisitorLogicalCallback3 merger([this](CParagraph* paragraph, CParagraph::iterator first, CParagraph::iterator last) {
        MergeAtts(paragraph, first, last);
    });
    const int ranges = selection->GetRoot() != nullptr ? selection->GetRangeCount() : 0;
    for (int i = 0; i < ranges; ++i) {
        const CLogRange range = GetRange(selection, i);
        // The old sets must be stored before the merger replaces them.
        storer.VisitRange(range);
        merger.VisitRange(range);
    }
    session.Complete();
}

void CCmdApplyGlyphDelta::MergeAtts(CParagraph* paragraph, CParagraph::iterator first, CParagraph::iterator last) {
    paragraph->SetIsSpellingDirty(true);
    if (m_delta != nullptr) {
        paragraph->ApplyDelta(first, last, m_delta.get());
        return;
    }
    // Each run gets its own style again; the run's end is found before its set changes.
    while (first != last) {
        const CGlyphAtts* atts = first->GetAtts();
        CParagraph::iterator end = first;
        while (end != last && end->GetAtts() == atts)
            ++end;
        paragraph->ApplyDelta(first, end, Delta(GlyphString::Style, atts->Get(GlyphString::Style)).get());
        first = end;
    }
}

void CCmdApplyGlyphDelta::Unapply(CSelection* selection) {
    CChangeSession session(selection, Change::Format);
    CUndoGlyphAtts::CRestorer restorer(&m_undo);
    const int ranges = selection->GetRoot() != nullptr ? selection->GetRangeCount() : 0;
    // Formatting moves no glyph, so GetRange yields the ranges that Apply stored.
    for (int i = 0; i < ranges; ++i)
        restorer.VisitRange(GetRange(selection, i));
    restorer.CheckUsedUp();
    RestoreColumnSelection(selection);
    selection->SetGlyphAtts(m_savedAtts.get());
    session.Complete();
}

bool CCmdApplyGlyphDelta::CanMerge(const ZKCmd* next) const {
    // The classes must be identical, which also makes the cast below valid.
    if (next == nullptr || next->GetRuntimeClass() != GetRuntimeClass())
        return false;
    const auto* other = static_cast<const CCmdApplyGlyphDelta*>(next);
    return GetOldSelection() == other->GetOldSelection() && CanMergeDeltas(m_delta.get(), other->m_delta.get());
}

void CCmdApplyGlyphDelta::Merge(ZKCmd* next) {
    const auto* other = static_cast<const CCmdApplyGlyphDelta*>(next);
    // The cast relies on CanMerge having agreed. A redo applies this later delta to the text as it
    // was before the first command.
    m_delta = other->m_delta;
}

} // namespace Vantri
