/*
 * Turns the glyph states of paragraphs into line parts and sets them in a layout's columns without
 * running the compositor. Expand makes one long part, Break splits it, and Place gives a part its
 * geometry and column; ComposeAll runs this chain over the text. The compositor's record of its
 * progress is separate state, so a test that places parts itself calls ComposedTo afterwards.
 */
#include "support/ComposedLines.h"

#include "attributes/Delta.h"
#include "composition/LogToLayMap.h"
#include "model/Factory.h"
#include "model/Paragraph.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphFactory.h"
#include "support/CompositorTestAccess.h"

namespace TestSupport {

using namespace Vantri;

namespace {

// Append is given only the glyph and its attributes, so the advance is set on the new state from
// the source's measured width.
void AppendMeasured(CLinePart* line, const CLogGlyphState& state) {
    const auto at = line->Append(state.GetGlyph(), state.GetAtts());
    at->SetAdvance(state.GetABCWidth());
}

} // namespace

CLinePart* CComposedLines::Expand(int paragraph) const {
    CParagraph* source = m_layout->GetVantri()->GetParagraph(paragraph);
    CLinePart* line = m_layout->GetFactory()->NewLine();
    line->SetLayout(m_layout);
    line->SetParagraph(source);
    line->SetParaAtts(source->GetAtts());
    line->SetLogToLayMap(CLogToLayMapOriginal::GetInstance());
    line->GrowCapacity(source->size());
    for (const CLogGlyphState& state : *source)
        AppendMeasured(line, state);
    // Registered while the part is still whole. Break hands back the rest, so the part registered
    // here remains the front piece.
    source->SetFirstLine(m_layout, line);
    return line;
}

CLinePart* CComposedLines::Break(CLinePart* line, int count) { return line->Split(line->begin() + count); }

std::vector<CLinePart*> CComposedLines::BreakParagraph(int paragraph, int length) const {
    // Cuts from the back of the list: 25 states at length 10 give parts of 10, 10 and 5, and 20
    // give two with no empty one behind. The length must be at least 1, or the rest would never
    // shrink.
    std::vector<CLinePart*> lines{Expand(paragraph)};
    while (lines.back()->size() > length)
        lines.push_back(Break(lines.back(), length));
    return lines;
}

void CComposedLines::InsertLayoutOnly(CLinePart* line, int index, std::u16string_view text) {
    // An index equal to the size inserts at the end and borrows the last state's set. The line
    // must hold at least one state to borrow from.
    const CGlyphAtts* near = line->GetState(std::min(index, line->size() - 1)).GetAtts();
    const Kernel::CValuePtr<CGlyphAtts> atts = near->ApplyToCopy(Delta(GlyphBool::IsLayoutOnly, true).get());
    for (const char16_t c : text) {
        CGlyph* glyph = CGlyphFactory::GetInstance()->GetChar(c);
        // The index moves on with each glyph, so the text keeps its order instead of coming out
        // reversed.
        const auto at = line->Insert(line->begin() + index++, glyph, atts.get());
        at->SetAdvance(glyph->GetABCWidth(atts.get()));
    }
}

void CComposedLines::Place(CLinePart* line, int column, const CRect& box, int ascent, bool wholeLineStart) const {
    line->SetFlowBox(box, 0, wholeLineStart);
    // The box's height is the line's height: 20 with an ascent of 16 leaves 4 below the baseline.
    line->SetLineHeightMetrics(box.Height(), ascent, 0);
    m_layout->GetColumn(column)->Append(line);
    line->SetComposed(CLinePart::Composed);
}

void CComposedLines::PlaceLines(const std::vector<CLinePart*>& lines, int column, int top) const {
    const CRect& flow = m_layout->GetColumn(column)->GetFlowBox();
    for (CLinePart* line : lines) {
        Place(line, column, CRect(flow.left, top, flow.right, top + 20), 16);
        top += 20;
    }
}

void CComposedLines::ComposedTo(int paragraph, int column) const {
    CCompositorTestAccess::ComposedTo(m_layout->GetCompositor(), paragraph);
    CCompositorTestAccess::FillingColumn(m_layout->GetCompositor(), column);
}

std::vector<CLinePart*> CComposedLines::ComposeAll(int length, int perColumn, int lineHeight, int ascent) const {
    const CVantri* vantri = m_layout->GetVantri();
    std::vector<CLinePart*> lines;
    // Stops before the last paragraph, the sentinel, which gets no line.
    for (int p = 0; p + 1 < vantri->size(); ++p) {
        const std::vector<CLinePart*> parts = BreakParagraph(p, length);
        lines.insert(lines.end(), parts.begin(), parts.end());
    }
    const int clients = m_layout->client_size();
    for (int i = 0; i < int(lines.size()); ++i) {
        int column = i / perColumn;
        int row = i % perColumn;
        if (column >= clients) {
            if (m_layout->overflow_empty())
                m_layout->AddOverflowColumn();
            column = clients;
            row = i - clients * perColumn;
        }
        const CRect& flow = m_layout->GetColumn(column)->GetFlowBox();
        // In the overflow column rows count from 0 and the width is that of the widest client
        // column, so only the left edge comes from its own flow box.
        const int top = (column < clients ? flow.top : 0) + row * lineHeight;
        const int right = column < clients ? flow.right : flow.left + m_layout->GetGreatestClientColumnWidth();
        Place(lines[std::size_t(i)], column, CRect(flow.left, top, right, top + lineHeight), ascent);
    }
    ComposedTo(vantri->size() - 1, m_layout->size());
    return lines;
}

} // namespace TestSupport
