/*
 * Gathers the objects and layouts in Do and keeps them in two lists that share an index, so
 * m_layouts[i] belongs to m_vantris[i]. Redo takes its records before it opens the change session,
 * then calls Apply once per object; Undo walks the same texts and puts the records back. Both
 * build a selection of their own from the gathered objects, so neither needs the one given to Do.
 * With nothing gathered, both return at once.
 */
#include "editing/CmdFormatAll.h"

#include "model/ChangeSession.h"
#include "model/Paragraph.h"
#include "model/Selection.h"
#include "model/VisitorLogical.h"

#include <algorithm>

namespace Vantri {

constinit const CRuntimeClass CCmdFormatAll::s_runtimeClass =
    MakeRuntimeClass<CCmdFormatAll, CCmd>("CCmdFormatAll", NO_SCHEMA, nullptr);

namespace {

CLayout* OutermostLayout(CLayout* layout) {
    while (layout != nullptr && layout->GetOwningLayout() != nullptr)
        layout = layout->GetOwningLayout();
    return layout;
}

} // namespace

void CCmdFormatAll::Do(CSelection* selection) {
    if (selection == nullptr || selection->GetRoot() == nullptr)
        return;
    const int count = selection->GetRangeCount();
    for (int i = 0; i < count; ++i) {
        CVantri* vantri = selection->GetVantri(i);
        if (vantri == nullptr)
            continue;
        vantri = vantri->GetFinalOwningVantri();
        // Ranges that lead to the same outermost object give one entry, with the layout of the
        // first of them; a second entry would format the object twice.
        const auto listed = [vantri](const Kernel::CPtr<CVantri>& v) { return v.get() == vantri; };
        if (std::any_of(m_vantris.begin(), m_vantris.end(), listed))
            continue;
        m_vantris.emplace_back(vantri);
        CLayout* layout = selection->HasLayout(i) ? OutermostLayout(selection->GetLayout(i)) : nullptr;
        // A null layout is pushed too: leaving it out would shift the later entries and break the
        // shared index.
        m_layouts.push_back({Kernel::CPtr<CLayout>(layout)});
        if (layout != nullptr)
            layout->Compose(true);
    }
    Redo();
}

CCmdFormatAll::Vantris CCmdFormatAll::WithNotes(CVantri* vantri) {
    Vantris texts{Kernel::CPtr<CVantri>(vantri)};
    vantri->GetNotes(&texts, true);
    return texts;
}

// Walked afresh on each call, so the result follows the notes the objects have at that moment.
// Undo relies on finding the texts that Record found.
CCmdFormatAll::Vantris CCmdFormatAll::AllTexts() const {
    Vantris all;
    for (const Kernel::CPtr<CVantri>& vantri : m_vantris) {
        const Vantris texts = WithNotes(vantri.get());
        all.insert(all.end(), texts.begin(), texts.end());
    }
    return all;
}

std::vector<CParagraph*> CCmdFormatAll::ParagraphsOf(const Vantris& vantris) {
    std::vector<CParagraph*> paragraphs;
    for (const Kernel::CPtr<CVantri>& vantri : vantris)
        paragraphs.insert(paragraphs.end(), vantri->begin(), vantri->end());
    return paragraphs;
}

void CCmdFormatAll::FillSelection(CSelection* selection) const {
    bool first = true;
    for (const Kernel::CPtr<CVantri>& vantri : AllTexts()) {
        if (first)
            selection->SetRange(vantri->GetAll(), nullptr);
        else
            selection->AddRange(vantri->GetAll(), nullptr);
        first = false;
    }
}

// Has to run before Apply changes anything, or the new settings would be stored as the old ones.
// The layout records are overwritten in place, so only the latest run can be undone.
void CCmdFormatAll::Record() {
    const std::vector<CParagraph*> paragraphs = ParagraphsOf(AllTexts());
    // Paragraph by paragraph, whole: a range would leave out the end-of-text glyph.
    m_glyphUndo.Clear();
    CUndoGlyphAtts::CStorer storer(&m_glyphUndo);
    for (CParagraph* paragraph : paragraphs)
        storer.VisitParagraph(paragraph);
    m_paraUndo.Store(paragraphs);
    for (CLayoutUndo& record : m_layouts) {
        if (record.layout == nullptr)
            continue;
        record.autoFit = record.layout->GetTextAutoFit();
        record.scale = record.layout->GetTextScale();
    }
}

void CCmdFormatAll::Redo() {
    if (m_vantris.empty())
        return;
    CSelection selection;
    FillSelection(&selection);
    Record();
    CChangeSession session(&selection, Change::Format);
    for (std::size_t i = 0; i < m_vantris.size(); ++i)
        Apply(m_layouts[i], WithNotes(m_vantris[i].get()));
    session.Complete();
}

void CCmdFormatAll::Undo() {
    if (m_vantris.empty())
        return;
    CSelection selection;
    FillSelection(&selection);
    CChangeSession session(&selection, Change::Format);
    // The same walk as in Record, so the restorer meets the paragraphs in the order they were
    // stored in.
    const std::vector<CParagraph*> paragraphs = ParagraphsOf(AllTexts());
    CUndoGlyphAtts::CRestorer restorer(&m_glyphUndo);
    for (CParagraph* paragraph : paragraphs)
        restorer.VisitParagraph(paragraph);
    restorer.CheckUsedUp();
    m_paraUndo.Restore(paragraphs);
    for (const CLayoutUndo& record : m_layouts)
        if (record.layout != nullptr)
            record.layout->SetTextAutoFit(record.autoFit, record.scale);
    session.Complete();
}

void CCmdFormatAll::ResetAutoFits() {
    for (const CLayoutUndo& record : m_layouts)
        if (record.layout != nullptr)
            record.layout->SetTextAutoFit(TextAutoFit::None, 1.0);
}

void CCmdFormatAll::VisitAll(const Vantris& vantris) {
    CVisitorLogicalCallback3 visitor([this](CParagraph* paragraph, CParagraph::iterator first, CParagraph::iterator last) {
        VisitParagraph(paragraph, first, last);
    });
    for (const Kernel::CPtr<CVantri>& vantri : vantris) {
        vantri->Uncompose(true);
        visitor.VisitVantri(vantri.get());
    }
}

// The reset covers every recorded layout, not just that of the object passed: with three objects
// it runs three times, setting the same values.
void CCmdFormatAll::Apply(CLayoutUndo&, const Vantris& vantris) {
    ResetAutoFits();
    VisitAll(vantris);
}

// Reached only when a derived command replaces neither this method nor the Apply that leads here;
// it reports that and leaves the paragraph as it is.
void CCmdFormatAll::VisitParagraph(CParagraph*, CParagraph::iterator, CParagraph::iterator) {
    Verify(false, c_formatAllNoParagraphChange);
}

} // namespace Vantri
