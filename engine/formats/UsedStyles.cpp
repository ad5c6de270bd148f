#include "formats/UsedStyles.h"

#include "attributes/StyleSheet.h"
#include "model/Root.h"

#include <vector>

namespace Vantri {

CUsedStyles::CUsedStyles(CRoot* root, const CStyleSheet* source) : m_root(root), m_source(source) {}

void CUsedStyles::Add(const CString& name) {
    if (m_settled.contains(name))
        return;
    // Depth first, each style before its base and its base before its following style, without
    // recursion: a crafted chain of names cannot exhaust the stack.
    std::vector<CString> pending{name};
    while (!pending.empty()) {
        const CString next = std::move(pending.back());
        pending.pop_back();
        if (const CStyle* style = TakeOver(next)) {
            pending.push_back(style->GetFollowingName());
            pending.push_back(style->GetBaseName());
        }
    }
    m_settled.insert(name);
}

const CStyle* CUsedStyles::TakeOver(const CString& name) {
    CStyleSheet* target = m_root != nullptr ? m_root->GetStyleSheet() : nullptr;
    if (name.IsEmpty() || m_source == nullptr || target == nullptr || target == m_source ||
        target->Get(name) != nullptr)
        return nullptr;
    CStyle* style = m_source->Get(name);
    if (style == nullptr)
        return nullptr;
    if (!m_added) {
        m_added = true;
        // The session uncomposes the whole document as it opens.
        if (m_root->GetRootSelection() != nullptr)
            m_session.emplace(m_root, Change::Styles);
        else
            m_root->Uncompose(true);
    }
    target->Add(style);
    return style;
}

void CUsedStyles::Announce() {
    if (!m_added)
        return;
    m_added = false;
    if (m_session) {
        // Completing resolves the sets again before anyone is told.
        m_session->Complete();
        m_session.reset();
    } else if (CStyleSheet* target = m_root->GetStyleSheet()) {
        target->RefreshAllAtts();
    }
}

} // namespace Vantri
