#include "opentype/GsrLigature.h"

#include "attributes/PropertyHelpers.h"
#include "common/FormatString.h"
#include "model/glyphs/Glyph.h"

#include <array>

namespace Vantri {

constinit const CRuntimeClass CGsrLigature::s_runtimeClass =
    MakeRuntimeClass<CGsrLigature, CGsrBase>("Vantri::CGsrLigature");

CGsrLigature::CGsrLigature(CGsrCoverage* coverage) : m_coverage(coverage) {
    m_sets.resize(coverage != nullptr ? coverage->GetGlyphCount() : 0);
}

CGsrLigature::~CGsrLigature() = default;

void CGsrLigature::AddLigature(const std::vector<WORD>& components, CGlyph* result) {
    if (components.empty() || result == nullptr)
        return;
    if (!m_coverage)
        m_coverage = new CGsrCoverage();
    int index = m_coverage->Find(components.front());
    if (index < 0) {
        if (m_coverage->GetRefCount() > 1)
            m_coverage = new CGsrCoverage(*m_coverage);
        index = int(m_coverage->GetGlyphCount());
        m_coverage->AddRange(components.front(), components.front(), index);
        if (m_sets.size() <= std::size_t(index))
            m_sets.resize(std::size_t(index) + 1);
    }
    if (std::size_t(index) >= m_sets.size())
        return;
    m_sets[std::size_t(index)].push_back({components, result, components.size() > 1 ? int(components[1]) : -1});
}

double CGsrLigature::GetCost() const {
    std::size_t count = 0;
    for (const auto& set : m_sets)
        count += set.size();
    return double(count);
}

CString CGsrLigature::Describe(const ZKTrueTypeUnicodeCMap& map, int maxLength) const {
    CString description;
    CString text;
    for (const auto& set : m_sets) {
        for (const CGsrLigatureEntry& ligature : set) {
            if (!TextOf(map, ligature.components, text))
                continue;
            if (!AppendWithin(description, text, maxLength))
                return description;
        }
    }
    return description;
}

void CGsrLigature::PrepareCoverage(const ZKTrueTypeUnicodeCMap&) {
    if (m_coverage)
        m_coverage->BuildBitmap();
    m_firstGlyphs = m_coverage;
}

const std::vector<CGsrLigatureEntry>* CGsrLigature::SetOf(int glyph) const {
    const int index = m_coverage ? m_coverage->Find(glyph) : -1;
    return index >= 0 && index < int(m_sets.size()) ? &m_sets[std::size_t(index)] : nullptr;
}

namespace {

// The states behind a first component that no substitution replaced, with their glyph ids (as
// CGsrBase reads them), read as far as a ligature asks and kept for the next: the ligatures of a
// set mostly share leading components, and a glyph id costs a question to the glyph and its set.
class CComponentsAhead {
public:
    using iterator = CGsrBase::iterator;
    // Ligatures with more further components than this are matched by CGsrLigature::Match.
    static constexpr std::size_t c_kept = 8;

    CComponentsAhead(iterator first, iterator end) : m_first(first), m_last(first), m_end(end) {}

    // Whether the ligature's further components follow; `last` is then the state of its last.
    bool Match(const CGsrLigatureEntry& ligature, iterator& last) {
        if (ligature.second >= 0) {
            if (m_read == 0 && !ReadNext())
                return false;
            if (m_glyphs[0] != ligature.second)
                return false;
        }
        const std::vector<WORD>& components = ligature.components;
        const std::size_t further = components.size() - 1;
        for (std::size_t k = 1; k < further; ++k) {
            if (k == m_read && !ReadNext())
                return false;
            if (m_glyphs[k] != int(components[k + 1]))
                return false;
        }
        last = m_first + (further == 0 ? 0 : m_offsets[further - 1]);
        return true;
    }

private:
    bool ReadNext() {
        if (m_last == m_end)
            return false;
        do
            ++m_last;
        while (m_last != m_end && m_last->Get(GlyphBool::IsLaySubstituted));
        if (m_last == m_end)
            return false;
        m_offsets[m_read] = m_last - m_first;
        m_glyphs[m_read] = m_last->GetGlyphIndex();
        ++m_read;
        return true;
    }

    iterator m_first;
    iterator m_last;
    iterator m_end;
    std::size_t m_read = 0;
    // Written as they are read, and read only below m_read: clearing them would cost more than
    // a match does (iterators would be cleared, hence distances).
    std::array<std::ptrdiff_t, c_kept> m_offsets;
    std::array<int, c_kept> m_glyphs;
};

} // namespace

CGsrBase::iterator CGsrLigature::Match(const CGsrLigatureEntry& ligature, iterator it, iterator end) {
    iterator last = it;
    for (std::size_t k = 1; k < ligature.components.size(); ++k) {
        do
            ++last;
        while (last != end && IsSubstituted(*last));
        if (last == end || GlyphOf(*last) != int(ligature.components[k]))
            return end;
    }
    return last;
}

bool CGsrLigature::Apply(CLinePart* line, iterator, iterator& it, iterator end, OpenTypeFeature::Type) const {
    const std::vector<CGsrLigatureEntry>* set = SetOf(GlyphOf(*it));
    if (set == nullptr || set->empty())
        return false;
    CComponentsAhead ahead(it, end);
    for (const CGsrLigatureEntry& ligature : *set) {
        iterator last = end;
        if (ligature.components.size() > CComponentsAhead::c_kept + 1)
            last = Match(ligature, it, end);
        else if (!ahead.Match(ligature, last))
            continue;
        if (last == end)
            continue;
        it = Substitute(line, it, int(last - it) + 1, &ligature.result, 1);
        return true;
    }
    return false;
}

bool CGsrLigature::ApplyToGlyphIds(int& counter, const WORD*, const WORD* end, const WORD*& position) const {
    const std::vector<CGsrLigatureEntry>* set = SetOf(*position);
    if (set == nullptr || set->empty())
        return false;
    const std::ptrdiff_t left = end - position;
    for (const CGsrLigatureEntry& ligature : *set) {
        const std::ptrdiff_t count = std::ptrdiff_t(ligature.components.size());
        if (count > left || !std::equal(ligature.components.begin() + 1, ligature.components.end(), position + 1))
            continue;
        ++counter;
        position += count - 1;
        return true;
    }
    return false;
}

bool CGsrLigature::GetProperties(IClassProperty* node) const {
    CGsrBase::GetProperties(node);
    for (const auto& set : m_sets) {
        for (const CGsrLigatureEntry& ligature : set) {
            CString text;
            for (WORD component : ligature.components)
                text += ZKFormatString(u"%d,", int(component));
            text += ZKFormatString(u"=>%s; ", ligature.result->GetDescription());
            WriteListProperty(node, u"Rule", text);
        }
    }
    return true;
}

} // namespace Vantri
