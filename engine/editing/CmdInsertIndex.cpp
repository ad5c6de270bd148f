#include "editing/CmdInsertIndex.h"

#include "resources/ResourceModule.h"

namespace Vantri {

namespace {

constexpr const char* c_source = "CmdInsertIndex";
constexpr UINT c_description = 12;

} // namespace

Kernel::CValuePtr<CAtt> ImmutableAttsOf(const CAtt* atts) {
    // A host's object still being built stays the host's: the command seals a copy of it.
    if (atts->IsImmutable())
        return atts;
    const Kernel::CValuePtr<CAtt> copy(atts->GetMutable());
    return copy->GetImmutable();
}

constinit const CRuntimeClass CCmdInsertIndex::s_runtimeClass =
    MakeRuntimeClass<CCmdInsertIndex, CCmdReplaceText>("CCmdInsertIndex", NO_SCHEMA, nullptr);

CCmdInsertIndex::CCmdInsertIndex(CIndexAtts* atts, std::vector<CIndexAtts::CEntry>* entries) {
    if (Verify(atts != nullptr, c_source, 0))
        m_atts = static_cast<const CIndexAtts*>(ImmutableAttsOf(atts).get());
    if (entries != nullptr) {
        m_entries = *entries;
        CIndexAtts::Sort(m_entries);
        m_entriesGiven = true;
    }
}

CCmdInsertIndex::CCmdInsertIndex(const CCmdInsertIndex& other)
    : CCmdReplaceText(other), m_atts(other.m_atts), m_entries(other.m_entries),
      m_entriesGiven(other.m_entriesGiven && !other.m_entriesUsed) {}

CCmdInsertIndex::~CCmdInsertIndex() = default;

CString CCmdInsertIndex::GetDescription(int) const { return LoadResourceString(c_description); }

void CCmdInsertIndex::ImportAt(CGlyphSink* sink) {
    if (!m_atts)
        return;
    if (!m_entriesGiven || m_entriesUsed) {
        m_atts->ImportAt(sink);
        return;
    }
    m_atts->ImportAt(sink, m_entries);
    m_entries.clear();
    m_entriesUsed = true;
}

} // namespace Vantri
