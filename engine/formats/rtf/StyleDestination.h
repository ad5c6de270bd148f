// RtfImport::CStyleDestination: one definition of an RTF style sheet. Its formatting is written
// as ordinary formatting words, which the importer merges into its current attributes while the
// style sheet is open; at the definition's ';' those attributes, with the name read so far, are
// stored in the import's style table under the definition's number.
// RtfImport::CStyleSheetDestination: the style sheet itself, which enters a definition for each
// \s or \cs and counts as open, for the importer, from its control word to the end of its group.
// A definition written without a number is its own, style 0.
#pragma once

#include "formats/rtf/RtfDestination.h"
#include "formats/rtf/RtfStyleTable.h"

namespace Vantri::RtfImport {

class CStyleDestination : public CDestination {
public:
    // The table is not owned.
    CStyleDestination(CRtfStyleTable* table, bool paragraph);
    ~CStyleDestination() override;

    // Any number is a style number. The definition starts from RTF's paragraph defaults.
    void Open(int param) override;
    // ';' stores the definition; it stays open, so further text extends its name and a further
    // ';' stores it again.
    void Write(WCHAR character) override;

    const CRtfStyle& GetEntry() const { return m_entry; }

private:
    void Store();

    CRtfStyleTable* m_table;
    CRtfStyle m_entry;
    // Made on the first Open, from the bound importer's sink.
    Kernel::CValuePtr<CParaAttsDelta> m_defaultParaDelta;
    Kernel::CValuePtr<CGlyphAttsDelta> m_defaultGlyphDelta;
};

class CStyleSheetDestination : public CStyleDestination {
public:
    explicit CStyleSheetDestination(CRtfStyleTable* table);
    ~CStyleSheetDestination() override;

    void Open(int param) override;
    void Close() override;
    // The groups of single definitions end inside the style sheet without closing it.
    void OnGroupEnd() override {}
};

} // namespace Vantri::RtfImport
