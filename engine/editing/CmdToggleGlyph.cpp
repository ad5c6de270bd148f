/*
 * Deletes matching glyphs or, when there are none, inserts one. Apply first narrows or widens the
 * selection to exactly what should go, then runs the inherited delete and insert steps on it. A
 * selection left empty means that nothing matched; m_insert records this, and ImportAt supplies a
 * copy only when it is set.
 */
#include "editing/CmdToggleGlyph.h"

#include "model/GlyphSink.h"
#include "model/Paragraph.h"
#include "model/Selection.h"
#include "model/glyphs/GlyphFactory.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constinit const CRuntimeClass CCmdToggleGlyph::s_runtimeClass =
    MakeRuntimeClass<CCmdToggleGlyph, CCmdReplaceText>("CCmdToggleGlyph", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_description = 73;

// The last client paragraph end and the sentinel: the text's own end, never toggled away.
bool IsTextEnd(const CLogPos& position) {
    const CParagraph* paragraph = position.GetParagraph();
    return paragraph->IsVantriEnd() || (paragraph->IsLastNonSentinal() && position.IsParagraphEnd());
}

} // namespace

CCmdToggleGlyph::CCmdToggleGlyph(CGlyph* glyph) : m_glyph(glyph) {}

CCmdToggleGlyph::CCmdToggleGlyph(WCHAR character) : m_glyph(CGlyphFactory::GetInstance()->GetChar(character)) {}

CString CCmdToggleGlyph::GetDescription(int) const { return LoadResourceString(c_description); }

// The end test comes first: a paragraph end given as the glyph to toggle could otherwise match the
// text's own end.
bool CCmdToggleGlyph::Matches(const CLogPos& position) const {
    return !IsTextEnd(position) && m_glyph->IsMatch(position.GetGlyph(), false);
}

// In "a***b" with the caret at index 3, begin steps back to 1 and end steps on to 4, so all three
// stars are selected. Without a neighbouring match both stay at the caret and the range is empty.
void CCmdToggleGlyph::SelectRunAtCaret(CSelection* selection) const {
    const CLogPos caret = selection->GetCaret();
    CLogPos begin = caret;
    // The start test guards the look back: at index 0 the previous index would be -1.
    while (!begin.IsParagraphStart() && Matches(CLogPos(begin.GetParagraph(), begin.GetIGlyph() - 1)))
        --begin;
    CLogPos end = caret;
    while (Matches(end))
        ++end;
    selection->SetRange(begin, end, nullptr);
}

// Runs are collected in a separate selection, so the ranges being walked stay unchanged. Selecting
// all of "a*b**" yields the ranges 1 to 2 and 3 to 5, ends excluded.
void CCmdToggleGlyph::SelectMatches(CSelection* selection) const {
    CSelection matches;
    const int count = selection->GetRangeCount();
    for (int i = 0; i < count; ++i) {
        const CLogPos end = selection->gend(i);
        CLayout* layout = selection->GetLayout(i);
        for (CLogPos p = selection->gbegin(i); p.HasPosition() && p < end;) {
            if (!Matches(p)) {
                ++p;
                continue;
            }
            const CLogPos first = p;
            while (p.HasPosition() && p < end && Matches(p))
                ++p;
            matches.AddRange(first, p, layout);
        }
    }
    // Collapsing to the caret leaves ApplyDelete nothing to delete, which is how the selected text
    // survives an insertion.
    if (matches.GetGlyphCount() == 0)
        selection->SetCaret(selection->GetCaret(), false, nullptr);
    else
        selection->swap(matches);
}

void CCmdToggleGlyph::Apply(CSelection* selection) {
    if (selection->empty())
        SelectRunAtCaret(selection);
    else
        SelectMatches(selection);
    // Read before ApplyDelete, which may itself leave the selection empty after removing matches.
    m_insert = selection->empty();
    ApplyDelete(selection);
    ApplyInsert(selection);
}

void CCmdToggleGlyph::ImportAt(CGlyphSink* sink) {
    if (!m_insert)
        return;
    const Kernel::CPtr<CGlyph> copy = m_glyph->Clone();
    sink->Add(copy.get());
}

} // namespace Vantri
