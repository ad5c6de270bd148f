#include "model/Selection.h"

#include "model/Paragraph.h"
#include "model/Root.h"

#include <algorithm>

namespace Vantri {

constinit const CRuntimeClass CSelection::s_runtimeClass =
    MakeRuntimeClass<CSelection, CObject>("Vantri::CSelection", NO_SCHEMA, nullptr);
constinit const CRuntimeClass CRootSelection::s_runtimeClass =
    MakeRuntimeClass<CRootSelection, CSelection>("Vantri::CRootSelection", NO_SCHEMA, nullptr);

CLogPos CSelection::CRange::gbegin() const {
    const CLogPos& c = caret;
    const CLogPos& a = anchor;
    return a < c ? a : c;
}

CLogPos CSelection::CRange::gend() const {
    const CLogPos& c = caret;
    const CLogPos& a = anchor;
    return c < a ? a : c;
}

CSelection::CSelection(CLayout* layout) { m_current.layout = layout; }

CSelection::~CSelection() = default;

CRoot* CSelection::GetRoot() const { return m_current.caret.GetLogPos().GetRoot(); }

int CSelection::GetRangeCount() const { return GetRoot() != nullptr ? int(m_further.size()) + 1 : 0; }

const CSelection::CRange* CSelection::RangeAt(int index) const {
    if (index >= 0 && index < int(m_further.size()))
        return &m_further[std::size_t(index)];
    if (index == int(m_further.size()))
        return &m_current;
    Verify(false, "Selection", 0);
    return nullptr;
}

CLogPos CSelection::gbegin(int index) const {
    const CRange* range = RangeAt(index);
    return range != nullptr ? range->gbegin() : CLogPos();
}

CLogPos CSelection::gend(int index) const {
    const CRange* range = RangeAt(index);
    return range != nullptr ? range->gend() : CLogPos();
}

void CSelection::BeforeChange() {
    m_caretMoved = true;
    Uncompose();
}

void CSelection::Uncompose() {
    for (const CRange& range : m_further) {
        if (range.HasPosition())
            range.gbegin().GetParagraph()->Uncompose(true);
    }
    if (m_current.HasPosition())
        m_current.gbegin().GetParagraph()->Uncompose(true);
}

void CSelection::OnDelete() {
    m_further.erase(std::remove_if(m_further.begin(), m_further.end(), [](const CRange& r) { return r.empty(); }),
                    m_further.end());
    const CLogPos caret = m_current.caret;
    if (m_current.empty() && caret.HasPosition() && caret.IsLastParagraph()) {
        const CLogPos last = caret.GetLastEop();
        m_current.caret = last;
        m_current.anchor = last;
    }
    UpdateAtts();
}

void CRootSelection::Uncompose() {
    if (m_root != nullptr)
        m_root->Uncompose(true);
}

} // namespace Vantri
