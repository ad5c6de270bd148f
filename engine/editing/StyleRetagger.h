// CStyleRetagger: moves every paragraph and run of a root's text that is tagged with one style
// name to another, flowing-text objects and note bodies alike, and keeps what each one held, so
// the style commands can give the old tags back. The entries name their paragraphs by object and
// index and are restored runs first, then paragraphs; an entry that no longer fits its text is
// reported and skipped.
#pragma once

#include "attributes/GlyphAtts.h"
#include "attributes/ParaAtts.h"
#include "base/Report.h"
#include "model/Paragraph.h"
#include "model/Vantri.h"

#include <vector>

namespace Vantri {

class CRoot;

inline constexpr CReport c_styleRetaggerStaleEntry{"StyleRetagger", 0};

class CStyleRetagger {
public:
    struct CParaEntry {
        Kernel::CPtr<CVantri> vantri;
        int paragraph = 0;
        Kernel::CValuePtr<CParaAtts> atts;
    };
    struct CRunEntry {
        Kernel::CPtr<CVantri> vantri;
        int paragraph = 0;
        int first = 0;
        int end = 0;
        Kernel::CValuePtr<CGlyphAtts> atts;
    };

    void Clear();
    // Records and retags; the lists hold only this call's entries.
    void Retag(CRoot* root, const CString& from, const CString& to);
    void Restore() const;

    const std::vector<CParaEntry>& GetParaEntries() const { return m_paras; }
    const std::vector<CRunEntry>& GetRunEntries() const { return m_runs; }

private:
    void Apply(CParagraph* paragraph, CParagraph::iterator first, CParagraph::iterator last);
    void ApplyPara(CParagraph* paragraph);
    void ApplyGlyph(CParagraph* paragraph, CParagraph::iterator first, CParagraph::iterator last);
    void UnapplyGlyph() const;
    void UnapplyPara() const;

    CString m_from;
    Kernel::CValuePtr<CGlyphAttsDelta> m_glyphDelta;
    Kernel::CValuePtr<CParaAttsDelta> m_paraDelta;
    std::vector<CParaEntry> m_paras;
    std::vector<CRunEntry> m_runs;
};

} // namespace Vantri
