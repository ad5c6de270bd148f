#include "opentype/GsrPass.h"

#include "attributes/GlyphAtts.h"
#include "model/glyphs/Glyph.h"

#include <algorithm>
#include <vector>

namespace Vantri {

namespace {

struct CInsertion {
    int before = 0;
    CLayGlyphState state;
};

struct CPassState {
    CGsrPass* open = nullptr;
    const CLinePart* line = nullptr;
    std::vector<CInsertion> insertions;
    std::vector<int> deletions;
    std::vector<CLayGlyphState> merged;
};

thread_local CPassState t_pass;

} // namespace

CGsrPass::CGsrPass(CLinePart& line) : m_line(line) {
    t_pass.open = this;
    t_pass.line = &line;
    t_pass.insertions.clear();
    t_pass.deletions.clear();
}

CGsrPass::~CGsrPass() {
    for (const CInsertion& insertion : t_pass.insertions) {
        insertion.state.GetGlyph()->Release();
        insertion.state.GetAtts()->Release();
    }
    t_pass.insertions.clear();
    t_pass.deletions.clear();
    t_pass.open = nullptr;
    t_pass.line = nullptr;
}

bool CGsrPass::IsOpen() { return t_pass.open != nullptr; }

CGsrPass* CGsrPass::Of(const CLinePart& line) { return t_pass.line == &line ? t_pass.open : nullptr; }

int CGsrPass::SizeOf(const CLinePart& line) {
    if (Of(line) == nullptr)
        return line.size();
    return line.size() + int(t_pass.insertions.size()) - int(t_pass.deletions.size());
}

void CGsrPass::Insert(int before, CGlyph* glyph, const CGlyphAtts* atts) {
    t_pass.insertions.push_back({before, CLayGlyphState(glyph, atts)});
    glyph->AddRef();
    atts->AddRef();
}

void CGsrPass::Delete(int at) { t_pass.deletions.push_back(at); }

void CGsrPass::Finish() {
    CPassState& pass = t_pass;
    if (pass.insertions.empty() && pass.deletions.empty())
        return;
    const int size = m_line.size();
    int from = pass.insertions.empty() ? size : pass.insertions.front().before;
    if (!pass.deletions.empty())
        from = std::min(from, pass.deletions.front());
    std::vector<CLayGlyphState>& merged = pass.merged;
    merged.clear();
    merged.reserve(std::size_t(size - from) + pass.insertions.size());
    // The states between two changes go over as one block.
    const auto copy = [&](int first, int last) {
        merged.insert(merged.end(), m_line.begin() + first, m_line.begin() + last);
    };
    auto insertion = pass.insertions.cbegin();
    auto deletion = pass.deletions.cbegin();
    int at = from;
    // Only what comes and goes changes the part's logical count: a replaced state keeps its kind.
    int logicalChange = 0;
    while (insertion != pass.insertions.cend() || deletion != pass.deletions.cend()) {
        const int next = std::min(insertion != pass.insertions.cend() ? insertion->before : size,
                                  deletion != pass.deletions.cend() ? *deletion : size);
        if (next > at) {
            copy(at, next);
            at = next;
        }
        for (; insertion != pass.insertions.cend() && insertion->before <= at; ++insertion) {
            merged.push_back(insertion->state);
            logicalChange += insertion->state.IsLogical() ? 1 : 0;
        }
        if (deletion != pass.deletions.cend() && *deletion == at) {
            ++deletion;
            const CLayGlyphState& state = m_line.GetState(at++);
            logicalChange -= state.IsLogical() ? 1 : 0;
            state.GetGlyph()->Release();
            state.GetAtts()->Release();
        }
    }
    copy(at, size);
    // The merged states carry the references now.
    pass.insertions.clear();
    pass.deletions.clear();
    m_line.ReplaceFrom(m_line.begin() + from, merged.data(), merged.data() + merged.size(), logicalChange);
}

} // namespace Vantri
