// CCmdModifyGlyphNote: gives the one note reference a selection holds another kind (footnote or
// endnote) and another custom mark (empty: the automatic number). Each Apply swaps the note's
// values with the command's, so undo and redo are the same step. The reference's paragraph and
// the root's note placement are uncomposed, so composed pages show the change.
#pragma once

#include "attributes/NoteAtts.h"
#include "editing/CmdWithSelection.h"
#include "model/glyphs/GlyphString.h"

namespace Vantri {

class CGlyphNote;

class CCmdModifyGlyphNote : public CCmdWithSelection {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CCmdModifyGlyphNote() = default;

    CString GetDescription(int maxLen) const override;
    bool IsEdit() const override { return true; }
    // A selection whose single selected glyph is a note reference.
    bool CanBaseDo(CObject* target) const override;
    bool CanUndo() const override { return true; }
    CCmdModifyGlyphNote* BaseClone() const override { return new CCmdModifyGlyphNote(*this); }
    void Apply(CSelection* selection) override;
    void Unapply(CSelection* selection) override { Apply(selection); }
    void Reapply(CSelection* selection) override { Apply(selection); }

    void SetType(Note::Type type) { m_type = type; }
    void SetCustomMark(const CGlyphString& mark) { m_mark = mark; }
    Note::Type GetType() const { return m_type; }
    const CGlyphString& GetCustomMark() const { return m_mark; }

    static CGlyphNote* GetGlyph(const CSelection* selection);

protected:
    CCmdModifyGlyphNote(const CCmdModifyGlyphNote& other) : CCmdWithSelection(other), m_type(other.m_type), m_mark(other.m_mark) {}

private:
    Note::Type m_type = Note::Footnote;
    CGlyphString m_mark;
};

} // namespace Vantri
