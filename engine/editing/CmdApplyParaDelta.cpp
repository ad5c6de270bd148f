/*
 * Applies one paragraph-formatting delta to the paragraphs of a selection and takes it back. Apply
 * gathers the paragraphs, stores their old attributes and then changes them one by one; Unapply
 * gathers them again and restores from the same records, so both need the same paragraphs in the
 * same order. IsStyleChange decides in both directions whether character formatting is involved,
 * and its answer must not change between the two.
 */
#include "editing/CmdApplyParaDelta.h"

#include "attributes/Delta.h"
#include "attributes/ListAtt.h"
#include "attributes/ListAtts.h"
#include "attributes/ParaAtts.h"
#include "model/ChangeSession.h"
#include "model/Paragraph.h"
#include "model/Selection.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constinit const CRuntimeClass CCmdApplyParaDelta::s_runtimeClass =
    MakeRuntimeClass<CCmdApplyParaDelta, CCmdWithSelection>("CCmdApplyParaDelta", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_description = 2;

// A leading set as a type with its absolute or relative amount.
bool IsLeadingChange(const CParaAttsDelta& a, const CParaAttsDelta& b) {
    // With exactly two entries, the type and one amount are the whole delta, so the later delta
    // replaces all the earlier one set. An exact leading of 240 followed by an exact 260 merges; a
    // change from absolute to relative does not.
    if (a.size() != 2 || b.size() != 2 || !a.Contains(ParaInt::LeadingType) || !b.Contains(ParaInt::LeadingType))
        return false;
    if (a.Get(ParaInt::LeadingType) != b.Get(ParaInt::LeadingType))
        return false;
    return (a.Contains(ParaInt::AbsLeading) && b.Contains(ParaInt::AbsLeading)) ||
           (a.Contains(ParaFloat::RelLeading) && b.Contains(ParaFloat::RelLeading));
}

} // namespace

CCmdApplyParaDelta::CCmdApplyParaDelta(const CParaAttsDelta* delta)
    : m_delta(delta != nullptr ? delta->GetImmutable() : nullptr) {}

CString CCmdApplyParaDelta::GetDescription(int) const { return LoadResourceString(c_description); }

bool CCmdApplyParaDelta::IsStyleChange() const { return m_delta == nullptr || m_delta->Contains(ParaString::Style); }

void CCmdApplyParaDelta::Apply(CSelection* selection) {
    m_paraUndo.Clear();
    m_glyphUndo.Clear();
    std::vector<CParagraph*> paragraphs;
    selection->GetParagraphs(&paragraphs);
    // Stored before any paragraph changes, because the per-paragraph Apply removes the local
    // character formatting of a style change.
    if (IsStyleChange())
        m_glyphUndo.StoreParagraphs(paragraphs);
    m_paraUndo.Store(paragraphs);
    CChangeSession session(selection, Change::Format);
    for (CParagraph* paragraph : paragraphs)
        Apply(paragraph);
    session.Complete();
}

Kernel::CValuePtr<CParaAttsDelta> CCmdApplyParaDelta::WithListIndents(const CParagraph* paragraph) const {
    const CParaAtts* atts = paragraph->GetAtts().get();
    // What the delta sets goes before what the paragraph has. If the delta sets just level 1, the
    // paragraph's own list is asked for the indents of level 1.
    const int level = m_delta->Get(ParaInt::IndentLevel, atts->Get(ParaInt::IndentLevel));
    const CAtt* list = m_delta->Contains(ParaAtt::Lists) ? m_delta->Get(ParaAtt::Lists) : atts->Get(ParaAtt::Lists);
    const auto* lists = DynamicDownCast<CListAtts>(list);
    const CListAtt* entry = lists != nullptr ? lists->GetAt(level) : nullptr;
    if (entry == nullptr || entry->IsNone())
        return m_delta;
    // Filled in on a copy, because the next paragraph may have another list or level and m_delta
    // must stay as given. An indent the delta already sets is kept: with a left indent given, just
    // the first indent is added.
    const Kernel::CPtr<CParaAttsDelta> copy = m_delta->GetMutable();
    if (!copy->Contains(ParaInt::LeftIndent))
        copy->Add(ParaInt::LeftIndent, entry->GetLeftIndent());
    if (!copy->Contains(ParaInt::FirstIndent))
        copy->Add(ParaInt::FirstIndent, entry->GetFirstIndent());
    return copy->GetImmutable();
}

void CCmdApplyParaDelta::Apply(CParagraph* paragraph) {
    const bool styleChange = IsStyleChange();
    // Done while the paragraph still has its old style; the delta that may change it follows.
    if (styleChange)
        paragraph->RemoveLocalGlyphAttsChanges();
    if (m_delta == nullptr) {
        paragraph->ApplyDelta(Delta(ParaString::Style, paragraph->GetStyleName()).get());
        return;
    }
    const bool setsList = m_delta->Contains(ParaAtt::Lists) || m_delta->Contains(ParaInt::IndentLevel);
    const bool setsBothIndents = m_delta->Contains(ParaInt::LeftIndent) && m_delta->Contains(ParaInt::FirstIndent);
    // A style change passes its delta on as it is, even when that delta also sets a list.
    if (!styleChange && setsList && !setsBothIndents)
        paragraph->ApplyDelta(WithListIndents(paragraph).get());
    else
        paragraph->ApplyDelta(m_delta.get());
}

void CCmdApplyParaDelta::Unapply(CSelection* selection) {
    std::vector<CParagraph*> paragraphs;
    selection->GetParagraphs(&paragraphs);
    CChangeSession session(selection, Change::Format);
    // The reverse of the order in Apply: paragraph attributes first, then the character
    // formatting.
    m_paraUndo.Restore(paragraphs);
    if (IsStyleChange())
        m_glyphUndo.RestoreParagraphs(paragraphs);
    RestoreColumnSelection(selection);
    session.Complete();
}

bool CCmdApplyParaDelta::CanMerge(const ZKCmd* next) const {
    if (next == nullptr || next->GetRuntimeClass() != GetRuntimeClass())
        return false;
    const auto* other = static_cast<const CCmdApplyParaDelta*>(next);
    if (m_delta == nullptr || other->m_delta == nullptr)
        return false;
    // Tab-stop changes are not counted among the entries; a merge would drop the first one's.
    if (!m_delta->GetTabStopsDelta().empty() || !other->m_delta->GetTabStopsDelta().empty())
        return false;
    return GetOldSelection() == other->GetOldSelection() && IsLeadingChange(*m_delta, *other->m_delta);
}

void CCmdApplyParaDelta::Merge(ZKCmd* next) {
    const auto* other = static_cast<const CCmdApplyParaDelta*>(next);
    // The undo records stay those of the first command, so one undo goes back to before both.
    // Neither delta sets a style, so IsStyleChange still answers as it did when Apply stored them.
    m_delta = other->m_delta;
}

} // namespace Vantri
