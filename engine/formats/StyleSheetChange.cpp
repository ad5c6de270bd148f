/*
 * Brackets an import's style edits between Begin and one closing call, Announce or Abandon, with
 * m_changing as the gate that turns a repeated or unpaired call into nothing.
 */
#include "formats/StyleSheetChange.h"

#include "attributes/StyleSheet.h"
#include "model/GlyphSink.h"
#include "model/Root.h"

namespace Vantri {

CStyleSheet* CStyleSheetChange::GetWritableStyleSheet(const CGlyphSink* sink) {
    CRoot* root = sink != nullptr ? sink->GetRoot() : nullptr;
    CStyleSheet* sheet = root != nullptr ? root->GetStyleSheet() : nullptr;
    // A sink working with another sheet than the root's is refused; sheet is tested first because
    // it is null whenever sink is.
    return sheet != nullptr && sheet == sink->GetStyleSheet() ? sheet : nullptr;
}

void CStyleSheetChange::Begin(CRoot* root) {
    if (m_changing || root == nullptr)
        return;
    m_changing = true;
    m_root = root;
    // The session uncomposes the whole document as it opens.
    if (root->GetRootSelection() != nullptr)
        m_session.emplace(root, Change::Styles);
    else
        root->Uncompose(true);
}

void CStyleSheetChange::Announce() {
    if (!m_changing)
        return;
    m_changing = false;
    if (m_session) {
        // Completing resolves the sets again before anyone is told.
        m_session->Complete();
        m_session.reset();
    } else if (CStyleSheet* sheet = m_root->GetStyleSheet()) {
        sheet->RefreshAllAtts();
    }
}

void CStyleSheetChange::Abandon() {
    if (!m_changing)
        return;
    m_changing = false;
    // Dropping the session without Complete marks the failure; without a session the sets are
    // resolved again here.
    if (m_session)
        m_session.reset();
    else if (CStyleSheet* sheet = m_root->GetStyleSheet())
        sheet->RefreshAllAtts();
}

} // namespace Vantri
