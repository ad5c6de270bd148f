/*
 * Replaces one covered glyph by the sequence stored at its coverage index. Apply on a line's
 * states and ApplyToGlyphIds on plain ids both go through SequenceOf, so they agree on what
 * matches; the first changes the line, the second only counts.
 */
#include "opentype/GsrMultiple.h"

#include "attributes/PropertyHelpers.h"
#include "common/FormatString.h"
#include "model/glyphs/Glyph.h"

#include <algorithm>

namespace Vantri {

constinit const CRuntimeClass CGsrMultiple::s_runtimeClass =
    MakeRuntimeClass<CGsrMultiple, CGsrBase>("Vantri::CGsrMultiple");

CGsrMultiple::CGsrMultiple(CGsrCoverage* coverage, std::vector<CGlyphList> sequences)
    : m_coverage(coverage), m_sequences(std::move(sequences)) {
    // Reads the member, as the parameter has been moved from. Sequences of 2, 0 and 3 glyphs give
    // 3.
    for (const CGlyphList& sequence : m_sequences)
        m_mostInsertions = std::max(m_mostInsertions, int(sequence.size()));
}

CGsrMultiple::~CGsrMultiple() = default;

void CGsrMultiple::PrepareCoverage(const ZKTrueTypeUnicodeCMap&) { m_firstGlyphs = m_coverage; }

// Null for an uncovered glyph and also for a coverage index past the list: index 3 with three
// sequences finds nothing.
const CGsrBase::CGlyphList* CGsrMultiple::SequenceOf(int glyph) const {
    const int index = m_coverage ? m_coverage->Find(glyph) : -1;
    return index >= 0 && index < int(m_sequences.size()) ? &m_sequences[std::size_t(index)] : nullptr;
}

bool CGsrMultiple::Apply(CLinePart* line, iterator, iterator& it, iterator, OpenTypeFeature::Type) const {
    const CGlyphList* sequence = SequenceOf(GlyphOf(*it));
    if (sequence == nullptr)
        return false;
    // An empty sequence still answers true, which ends the lookup at this state, but leaves the
    // glyph and the iterator as they are.
    if (!sequence->empty())
        it = Substitute(line, it, 1, sequence->data(), int(sequence->size()));
    return true;
}

bool CGsrMultiple::ApplyToGlyphIds(int& counter, const WORD*, const WORD*, const WORD*& position) const {
    const CGlyphList* sequence = SequenceOf(*position);
    if (sequence == nullptr)
        return false;
    if (!sequence->empty())
        ++counter;
    return true;
}

bool CGsrMultiple::GetProperties(IClassProperty* node) const {
    CGsrBase::GetProperties(node);
    if (!m_coverage)
        return true;
    for (const CGsrCoverage::CRange& range : m_coverage->GetRanges()) {
        // An int counter, as a 16-bit one would wrap after glyph 65535 and never pass it.
        for (int glyph = range.first; glyph <= range.last; ++glyph) {
            CString text = ZKFormatString(u"%d =>", glyph);
            if (const CGlyphList* sequence = SequenceOf(glyph)) {
                for (const Kernel::CPtr<CGlyph>& part : *sequence)
                    text += u" " + part->GetDescription();
            }
            WriteListProperty(node, u"Rule", text);
        }
    }
    return true;
}

} // namespace Vantri
