// CCmdFormatAll: the base of the commands that reformat whole flowing-text objects, each taken at
// its outermost owner together with the bodies of its notes, and that reset the text auto-fit of
// their layouts. A derived command changes each paragraph in VisitParagraph, or replaces Apply.
//
// The records cover every paragraph that Apply visits, each object's sentinel included, so undo
// gives back the end-of-text glyph's set too. Each Redo records afresh; Undo restores the last
// record. The lists hold references on their objects and layouts for the command's life.
#pragma once

#include "base/Report.h"
#include "editing/Cmd.h"
#include "editing/UndoGlyphAtts.h"
#include "editing/UndoParaAtts.h"
#include "layout/Layout.h"
#include "model/Vantri.h"

#include <vector>

namespace Vantri {

// The report of a whole-text command that does not say how it changes a paragraph.
inline constexpr CReport c_formatAllNoParagraphChange{"CmdFormatAll", 117};

class CCmdFormatAll : public CCmd {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // The layout of one object's first range, followed to its outermost owner, and its auto-fit
    // as it was before the command.
    struct CLayoutUndo {
        Kernel::CPtr<CLayout> layout;
        TextAutoFit::Type autoFit = TextAutoFit::None;
        double scale = 1.0;
    };
    using Vantris = std::vector<Kernel::CPtr<CVantri>>;

    CCmdFormatAll() = default;

    bool IsEdit() const override { return true; }
    bool CanUndo() const override { return true; }
    void Undo() override;
    void Redo() override;
    void Do(CSelection* selection) override;

    const Vantris& GetVantris() const { return m_vantris; }
    const std::vector<CLayoutUndo>& GetLayoutUndos() const { return m_layouts; }

protected:
    // A copy has gathered nothing.
    CCmdFormatAll(const CCmdFormatAll& other) : CCmd(other) {}

    // Resets the auto-fit of every recorded layout, then visits every paragraph of the objects,
    // sentinels included.
    virtual void Apply(CLayoutUndo& layout, const Vantris& vantris);
    virtual void VisitParagraph(CParagraph* paragraph, CParagraph::iterator first, CParagraph::iterator last);

    // Every recorded layout to no auto-fit at scale 1.
    void ResetAutoFits();
    // Every paragraph of the objects, each whole.
    void VisitAll(const Vantris& vantris);

    // Each object followed by its note bodies, recursively.
    static Vantris WithNotes(CVantri* vantri);
    static std::vector<CParagraph*> ParagraphsOf(const Vantris& vantris);

private:
    Vantris AllTexts() const;
    // A selection of the whole of each text, for the change session.
    void FillSelection(CSelection* selection) const;
    void Record();

    Vantris m_vantris;
    std::vector<CLayoutUndo> m_layouts;
    CUndoGlyphAtts m_glyphUndo;
    CUndoParaAtts m_paraUndo;
};

} // namespace Vantri
