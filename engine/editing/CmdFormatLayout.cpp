/*
 * Changes layouts, not text: Apply walks the selection's ranges, saves the old settings of each
 * layout it meets and then sets the new ones. Unapply works from that saved list rather than from
 * the selection's ranges, and the entries hold references to their layouts until the next Apply
 * clears them.
 */
#include "editing/CmdFormatLayout.h"

#include "model/ChangeSession.h"
#include "model/Selection.h"
#include "resources/ResourceModule.h"

#include <algorithm>

namespace Vantri {

constinit const CRuntimeClass CCmdFormatLayout::s_runtimeClass =
    MakeRuntimeClass<CCmdFormatLayout, CCmdWithSelection>("CCmdFormatLayout", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_description = 22;

} // namespace

CString CCmdFormatLayout::GetDescription(int) const { return LoadResourceString(c_description); }

// Back to a command that changes nothing: with both settings at their "leave alone" values, Apply
// still records the layouts but sets neither.
void CCmdFormatLayout::Init() {
    m_align = noAlign;
    m_value = 1.0;
    m_artistic = false;
    m_autoFit = noAutoFit;
}

// Keeps a layout from being recorded twice. With ranges in layouts A, A and B, the second A is
// skipped; otherwise its entry would hold the new settings as the old ones.
bool CCmdFormatLayout::IsInUndo(const CLayout* layout) const {
    return std::any_of(m_undo.begin(), m_undo.end(), [layout](const CUndoEntry& entry) { return entry.layout.get() == layout; });
}

void CCmdFormatLayout::Apply(CSelection* selection) {
    CChangeSession session(selection, Change::Layout);
    m_undo.clear();
    const int count = selection->GetRangeCount();
    for (int i = 0; i < count; ++i) {
        CLayout* layout = selection->GetLayout(i);
        if (layout == nullptr || IsInUndo(layout))
            continue;
        m_undo.push_back({Kernel::CPtr<CLayout>(layout), layout->GetArtisticAlignType(), layout->GetTextAutoFit(),
                          layout->GetTextScale()});
        if (m_align != noAlign)
            SetAlign(layout, m_align);
        if (m_autoFit != noAutoFit)
            layout->SetTextAutoFit(m_autoFit, m_value);
    }
    session.Complete();
}

void CCmdFormatLayout::Unapply(CSelection* selection) {
    CChangeSession session(selection, Change::Layout);
    for (const CUndoEntry& entry : m_undo) {
        // The same tests as in Apply, so a setting this command left alone is not written back
        // either.
        if (m_align != noAlign)
            SetAlign(entry.layout.get(), entry.align);
        if (m_autoFit != noAutoFit)
            entry.layout->SetTextAutoFit(entry.autoFit, entry.scale);
    }
    RestoreColumnSelection(selection);
    session.Complete();
}

void CCmdFormatLayout::SetAlign(CLayout* layout, Align::Type align) {
    // The artistic path composes the layout first, then sets the alignment together with the
    // origins; the other path sets the type alone, after a report.
    if (m_artistic) {
        layout->ComposeClient(true);
        layout->SetArtisticAlignTypeAndOrigins(align);
        return;
    }
    Verify(false, c_formatLayoutNotArtistic);
    layout->SetArtisticAlignType(align);
}

void CCmdFormatLayout::SetTextAutoFit(CLayout* layout, TextAutoFit::Type autoFit, double value) {
    layout->SetTextAutoFit(autoFit, value);
}

} // namespace Vantri
