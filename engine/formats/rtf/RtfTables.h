// The walks that fill the RTF document tables before anything is written. Each walks the
// selection as the text will be walked, line by line in runs of one set: fonts in order of first
// use (an entry stands for a face, character set, pitch and family and PANOSE), colours as they
// come (sorted and made unique afterwards), style names closed under base and following names.
#pragma once

#include "formats/ExportLayoutVisitor.h"
#include "formats/rtf/ExportFormatRtf.h"

namespace Vantri {

class CListAtt;

namespace RtfExport {

class CStyleNameTable;

// A walk of the selection that sees its lines as the text will be written.
class CTableWalk : private CExportLayoutVisitor {
public:
    void Walk(CSelection* selection) { VisitSelection(selection); }

protected:
    using const_iterator = CExportLayoutVisitor::const_iterator;
    using CExportLayoutVisitor::VisitLine;
    void VisitLine(CLinePart* line, const_iterator first, const_iterator last) override = 0;
};

struct CFontTableUtils {
    // Appends the set unless an entry names the same font.
    static void Add(FontTable& table, const CGlyphAtts* atts);

    class CVAddToFontTable : public CTableWalk {
    public:
        explicit CVAddToFontTable(FontTable& table) : m_table(table) {}

    private:
        void VisitLine(CLinePart* line, const_iterator first, const_iterator last) override;
        FontTable& m_table;
    };
};

struct CColorTableUtils {
    // The colour the attribute gives, when it is a colour; a value equal to the last one is
    // skipped.
    static void Add(ColorTable& table, const CAtt* color);
    // Ascending as unsigned numbers, each once.
    static void Finish(ColorTable& table);

    class CVAddToColorTable : public CTableWalk {
    public:
        explicit CVAddToColorTable(ColorTable& table) : m_table(table) {}

    private:
        void VisitLine(CLinePart* line, const_iterator first, const_iterator last) override;
        ColorTable& m_table;
    };
};

struct CStyleNameTableUtils {
    class CVAddToStyleNameTable : public CTableWalk {
    public:
        explicit CVAddToStyleNameTable(CStyleNameTable& table) : m_table(table) {}

    private:
        void VisitLine(CLinePart* line, const_iterator first, const_iterator last) override;
        CStyleNameTable& m_table;
    };
};

} // namespace RtfExport
} // namespace Vantri
