/*
 * Replaces one covered glyph by the single glyph at its coverage index. EntryOf separates two
 * cases for Apply and ApplyToGlyphIds: a null result means no match, while a pointer to an empty
 * entry is a match that substitutes nothing.
 */
#include "opentype/GsrSingle.h"

#include "attributes/PropertyHelpers.h"
#include "common/FormatString.h"
#include "model/glyphs/Glyph.h"

namespace Vantri {

constinit const CRuntimeClass CGsrSingle::s_runtimeClass = MakeRuntimeClass<CGsrSingle, CGsrBase>("Vantri::CGsrSingle");

CGsrSingle::CGsrSingle(CGsrCoverage* coverage, CGlyphList substitutes)
    : m_coverage(coverage), m_substitutes(std::move(substitutes)) {}

CGsrSingle::~CGsrSingle() = default;

void CGsrSingle::PrepareCoverage(const ZKTrueTypeUnicodeCMap&) { m_firstGlyphs = m_coverage; }

// Answers the entry's address rather than its glyph, so that callers can tell the two apart. With
// two substitutes, coverage index 2 counts as no match.
const Kernel::CPtr<CGlyph>* CGsrSingle::EntryOf(int glyph) const {
    const int index = m_coverage ? m_coverage->Find(glyph) : -1;
    return index >= 0 && index < int(m_substitutes.size()) ? &m_substitutes[std::size_t(index)] : nullptr;
}

bool CGsrSingle::Apply(CLinePart* line, iterator, iterator& it, iterator, OpenTypeFeature::Type) const {
    const Kernel::CPtr<CGlyph>* entry = EntryOf(GlyphOf(*it));
    if (entry == nullptr)
        return false;
    // The entry itself serves as a substitute list of length one. When it is empty, the true below
    // still keeps later subtables from being tried.
    if (*entry)
        it = Substitute(line, it, 1, entry, 1);
    return true;
}

bool CGsrSingle::ApplyToGlyphIds(int& counter, const WORD*, const WORD*, const WORD*& position) const {
    const Kernel::CPtr<CGlyph>* entry = EntryOf(*position);
    if (entry == nullptr)
        return false;
    if (*entry)
        ++counter;
    return true;
}

bool CGsrSingle::GetProperties(IClassProperty* node) const {
    CGsrBase::GetProperties(node);
    if (!m_coverage)
        return true;
    for (const CGsrCoverage::CRange& range : m_coverage->GetRanges()) {
        for (int glyph = range.first; glyph <= range.last; ++glyph) {
            const Kernel::CPtr<CGlyph>* entry = EntryOf(glyph);
            // Uncovered by the list or empty, the glyph is still written, with nothing after the
            // arrow.
            const CString substitute = entry != nullptr && *entry ? (*entry)->GetDescription() : CString();
            WriteListProperty(node, u"Rule", ZKFormatString(u"%d=>%s; ", glyph, substitute));
        }
    }
    return true;
}

} // namespace Vantri
