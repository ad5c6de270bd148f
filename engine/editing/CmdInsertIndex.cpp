/*
 * Supplies what is particular to the index command, its class record, description and
 * missing-attribute report, and leaves the import to CCmdInsertCollected.
 */
#include "editing/CmdInsertIndex.h"

#include "editing/Reports.h"
#include "resources/ResourceModule.h"

namespace Vantri {

namespace {

constexpr UINT c_description = 12;

} // namespace

// Names CCmdReplaceText as the base because the template in between has no class record.
constinit const CRuntimeClass CCmdInsertIndex::s_runtimeClass =
    MakeRuntimeClass<CCmdInsertIndex, CCmdReplaceText>("CCmdInsertIndex", NO_SCHEMA, nullptr);

CCmdInsertIndex::CCmdInsertIndex(CIndexAtts* atts, std::vector<CIndexAtts::CEntry>* entries)
    : CCmdInsertCollected(atts, entries, c_insertIndexNoAtts) {}

CCmdInsertIndex::~CCmdInsertIndex() = default;

CString CCmdInsertIndex::GetDescription(int) const { return LoadResourceString(c_description); }

} // namespace Vantri
