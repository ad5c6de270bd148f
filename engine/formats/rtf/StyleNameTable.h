// RtfExport::CStyleNameTable: the styles an RTF export names, numbered by their place. A style's
// base always precedes it and the table is closed under base and following names, so that every
// \sbasedon and \snext has its entry.
#pragma once

#include "base/Objects.h"
#include "base/Strings.h"
#include "win/Object.h"

#include <vector>

namespace Vantri {

class CExportFormatRtf;

namespace RtfExport {

class COutput;

class CStyleNameTable : public CObject {
public:
    struct Entry {
        CString name;
        bool isParagraph = false;
    };

    CStyleNameTable(COutput& out, CExportFormatRtf& exporter) : m_out(out), m_exporter(exporter) {}

    // Nothing when the name is there already, whatever its kind. Otherwise the style's bases
    // first (a cycle of bases ends where it would repeat), the style, then its following style.
    void Add(const CString& name, bool isParagraph);
    // The first entry, ahead of its bases: a reader takes text without a style for entry 0.
    void AddFirst(const CString& name, bool isParagraph);
    int Find(const CString& name) const;
    const std::vector<Entry>& GetEntries() const { return m_entries; }
    // The \stylesheet group.
    void Write();

private:
    // The walk of Add from the step given: its bases first unless it is appended at once.
    void Walk(const CString& name, bool isParagraph, bool append);
    void WriteEntry(int index);

    COutput& m_out;
    CExportFormatRtf& m_exporter;
    std::vector<Entry> m_entries;
};

} // namespace RtfExport
} // namespace Vantri
