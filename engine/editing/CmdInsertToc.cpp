/*
 * Adds to the shared collecting command only what a table of contents needs: its class record, its
 * description and the report for a missing attribute.
 */
#include "editing/CmdInsertToc.h"

#include "editing/Reports.h"
#include "resources/ResourceModule.h"

namespace Vantri {

namespace {

constexpr UINT c_description = 15;

} // namespace

constinit const CRuntimeClass CCmdInsertToc::s_runtimeClass =
    MakeRuntimeClass<CCmdInsertToc, CCmdReplaceText>("CCmdInsertToc", NO_SCHEMA, nullptr);

// The template's constructor does the work: it seals the attribute and sorts its own copy of the
// entries.
CCmdInsertToc::CCmdInsertToc(CTocAtts* atts, std::vector<TocAtts::CEntry>* entries)
    : CCmdInsertCollected(atts, entries, c_insertTocNoAtts) {}

CCmdInsertToc::~CCmdInsertToc() = default;

CString CCmdInsertToc::GetDescription(int) const { return LoadResourceString(c_description); }

} // namespace Vantri
