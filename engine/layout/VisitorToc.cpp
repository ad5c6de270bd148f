/*
 * Turns composed headings into table of contents entries. The inherited walk brings line parts to
 * VisitLine, which takes up a paragraph at its starting line part and drops it when its style is
 * not mapped or no marking glyph shows. The entry's text comes from the whole paragraph in logical
 * order, while its page comes from the line part that shows a mark. Entries are appended in the
 * order in which the walk reaches the paragraphs.
 */
#include "layout/VisitorToc.h"

#include "attributes/ParaAtts.h"
#include "layout/Column.h"
#include "layout/Frame.h"
#include "layout/VisitorIndex.h"
#include "model/Paragraph.h"
#include "model/glyphs/GlyphAnchor.h"
#include "model/glyphs/GlyphEop.h"
#include "model/glyphs/GlyphFactory.h"
#include "model/glyphs/GlyphNote.h"

#include <algorithm>

namespace Vantri {

namespace {

// The kinds whose presence makes a heading's text complete at a break: marks, text fields and
// placeholders.
constexpr DWORD c_contentMask = GlyphMask::Marking | GlyphMask::FieldText | GlyphMask::PlaceHolder;

// Copies of these would duplicate the note or the embedded object they stand for.
bool IsUncopyable(const CGlyph* glyph) {
    return glyph->Get(GlyphMask::PlaceHolder) || DynamicDownCast<CGlyphNote>(glyph) != nullptr ||
           DynamicDownCast<CGlyphAnchor>(glyph) != nullptr;
}

bool HasContent(const CGlyphString& text) {
    return std::any_of(text.begin(), text.end(), [](const Kernel::CPtr<CGlyph>& glyph) {
        return (glyph->GetGlyphMask() & c_contentMask) != 0;
    });
}

} // namespace

void CVisitorToc::VisitVantri(CVantri* vantri) {
    if (IsVisitedForPages(vantri))
        CVisitorLayout::VisitVantri(vantri);
}

void CVisitorToc::VisitColumn(CColumn* column) {
    if (GetPageNumberOf(column) > 0)
        CVisitorLayout::VisitColumn(column);
}

const CLinePart* CVisitorToc::FindMarkedPart(const CLinePart* line) {
    for (const CLinePart* part = line; part != nullptr; part = part->GetNextLine()) {
        if (part->GetFirstVisibleMarking() != part->end())
            return part;
        if (part->IsParagraphEnd())
            return nullptr;
    }
    return nullptr;
}

void CVisitorToc::VisitLine(CLinePart* line) {
    if (!line->IsParagraphStart())
        return;
    const CString style = GetEntryStyle(line->GetParagraph());
    if (style.IsEmpty())
        return;
    const CLinePart* marked = FindMarkedPart(line);
    if (marked == nullptr)
        return;
    TocAtts::CEntry entry;
    entry.order = m_order;
    // Not the page of the starting line part: when that one shows no mark on page 4 and the next
    // shows one on page 5, the entry says 5.
    entry.page = GetPageNumberOf(marked->GetColumn());
    entry.style = style;
    AddText(&entry.text, line->GetParagraph());
    if (m_atts->IsDisplayPageNumbers())
        AddPageNumber(&entry.text, marked);
    m_entries->push_back(std::move(entry));
}

CString CVisitorToc::GetEntryStyle(CParagraph* paragraph) {
    if (paragraph == nullptr || paragraph->empty())
        return {};
    // The style hangs on the paragraph's end glyph, so a paragraph without one has no mapped style
    // and makes no entry.
    const CGlyphEop* eop = paragraph->GetEop();
    const CParaAtts* atts = eop != nullptr ? eop->GetAtts().get() : nullptr;
    if (atts == nullptr)
        return {};
    const TocAtts::CStyleMap& map = m_atts->GetStyleMap();
    const auto mapped = map.find(atts->Get(ParaString::Style));
    return mapped != map.end() ? mapped->second : CString();
}

void CVisitorToc::AddText(CGlyphString* text, const CParagraph* paragraph) {
    CGlyphFactory* factory = CGlyphFactory::GetInstance();
    CGlyph* const tab = factory->GetChar(u'\t');
    CGlyph* const space = factory->GetChar(u' ');
    for (const CLogGlyphState& state : *paragraph) {
        CGlyph* glyph = state.GetGlyph();
        if (glyph->IsParagraphEnd() || glyph->GetBreakType() != Break::None) {
            // A break before any content starts the heading afresh; after content it ends it.
            if (HasContent(*text))
                return;
            text->clear();
            continue;
        }
        // Compared by address, which relies on the factory handing out one shared glyph for a
        // plain tab.
        if (glyph == tab)
            glyph = space;
        if (!glyph->IncludeInTableOfContents() || IsUncopyable(glyph))
            continue;
        // Tested after the filters, so glyphs left out do not count: with 300 held another is
        // still added, with 301 the walk ends.
        if (int(text->size()) > c_maxTextGlyphs)
            return;
        text->Add(Kernel::CPtr<CGlyph>(glyph->Clone()).get());
    }
}

void CVisitorToc::AddPageNumber(CGlyphString* text, const CLinePart* line) {
    // AddText has turned the heading's own tabs into spaces, so this one marks where the text ends
    // and the number begins.
    text->Add(CGlyphFactory::GetInstance()->GetChar(u'\t'));
    const CColumn* column = line->GetColumn();
    if (CFrame* frame = column != nullptr ? column->GetFrame() : nullptr)
        frame->AddPageNumber(text, column);
}

} // namespace Vantri
