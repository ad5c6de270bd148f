#include "editing/CmdInsertToc.h"

#include "editing/CmdInsertIndex.h"
#include "resources/ResourceModule.h"

namespace Vantri {

namespace {

constexpr const char* c_source = "CmdInsertToc";
constexpr UINT c_description = 15;

} // namespace

constinit const CRuntimeClass CCmdInsertToc::s_runtimeClass =
    MakeRuntimeClass<CCmdInsertToc, CCmdReplaceText>("CCmdInsertToc", NO_SCHEMA, nullptr);

CCmdInsertToc::CCmdInsertToc(CTocAtts* atts, std::vector<TocAtts::CEntry>* entries) {
    if (Verify(atts != nullptr, c_source, 0))
        m_atts = static_cast<const CTocAtts*>(ImmutableAttsOf(atts).get());
    if (entries != nullptr) {
        m_entries = *entries;
        CTocAtts::Sort(m_entries);
        m_entriesGiven = true;
    }
}

CCmdInsertToc::CCmdInsertToc(const CCmdInsertToc& other)
    : CCmdReplaceText(other), m_atts(other.m_atts), m_entries(other.m_entries),
      m_entriesGiven(other.m_entriesGiven && !other.m_entriesUsed) {}

CCmdInsertToc::~CCmdInsertToc() = default;

CString CCmdInsertToc::GetDescription(int) const { return LoadResourceString(c_description); }

void CCmdInsertToc::ImportAt(CGlyphSink* sink) {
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
