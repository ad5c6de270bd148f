/*
 * Exchanges the type and custom mark of the selected note glyph with the pair the command holds.
 * CanBaseDo and Apply both find the glyph through GetGlyph, so they agree on which selections
 * qualify. After an Apply the command's own getters answer the note's former values, ready for the
 * way back.
 */
#include "editing/CmdModifyGlyphNote.h"

#include "composition/NotePlacer.h"
#include "model/ChangeSession.h"
#include "model/Paragraph.h"
#include "model/Selection.h"
#include "model/glyphs/GlyphNote.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constinit const CRuntimeClass CCmdModifyGlyphNote::s_runtimeClass =
    MakeRuntimeClass<CCmdModifyGlyphNote, CCmdWithSelection>("CCmdModifyGlyphNote", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_description = 70;

bool IsNoteType(Note::Type type) { return type == Note::Footnote || type == Note::Endnote; }

} // namespace

CString CCmdModifyGlyphNote::GetDescription(int) const { return LoadResourceString(c_description); }

CGlyphNote* CCmdModifyGlyphNote::GetGlyph(const CSelection* selection) {
    return selection != nullptr ? DynamicDownCast<CGlyphNote>(selection->GetSingleSelectedGlyph()) : nullptr;
}

bool CCmdModifyGlyphNote::CanBaseDo(CObject* target) const {
    return GetGlyph(DynamicDownCast<CSelection>(target)) != nullptr;
}

void CCmdModifyGlyphNote::Apply(CSelection* selection) {
    CGlyphNote* note = GetGlyph(selection);
    if (note == nullptr || !IsNoteType(m_type))
        return;
    CChangeSession session(selection, Change::Format);
    const Note::Type oldType = note->GetType();
    // Copied before SetCustomMark replaces the mark. A note without one answers null, which the
    // command keeps as an empty string.
    const CGlyphString oldMark = note->GetCustomMark() != nullptr ? *note->GetCustomMark() : CGlyphString();
    note->SetType(m_type);
    note->SetCustomMark(m_mark);
    m_type = oldType;
    m_mark = oldMark;
    if (CParagraph* paragraph = note->GetLogPos().GetParagraph())
        paragraph->Uncompose(true);
    if (CRoot* root = selection->GetRoot())
        CNotePlacer::Uncompose(root);
    session.Complete();
}

} // namespace Vantri
