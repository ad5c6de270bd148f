// Break kinds and note-numbering restarts, and their text forms in property trees. A restart is
// the break of the same kind plus 100. Their stored forms include plain numbers, so they have
// conversions of their own instead of name tables.
#pragma once

#include "base/PersistFwd.h"
#include "base/Strings.h"

namespace Vantri {

namespace Break {
enum Type : int {
    Line = 0,
    Column = 1,
    Page = 2,
    Frame = 100,
    // What every glyph but a break answers.
    None = 201,
};
}

namespace NoteRestart {
enum Type : int {
    Never = 0,
    // Each flowing-text object.
    Vantri = 1,
    Line = 100,
    Column = 101,
    Page = 102,
};
}

// "Line", "Column", "Page", "_VantriBreak97" for a frame break; any other value in decimal.
CString GetBreakName(Break::Type type);
// Those names (exact case), "_VantriBreak<n>" for n in 0..197 as n + 3, or a decimal number in
// 0..200. Otherwise false, with type unchanged.
bool GetBreakFromName(const CString& text, Break::Type& type);

// "Never", "Vantri", "Line", "Column", "Page"; any other value in decimal.
CString GetNoteRestartName(NoteRestart::Type restart);
// Those names (exact case) or a decimal number in 0..300. Otherwise false, restart unchanged.
bool GetNoteRestartFromName(const CString& text, NoteRestart::Type& restart);

// As 16 bits: the low 16 when storing, zero-extended when loading.
void Serialize(CArchive& ar, NoteRestart::Type& restart);

// Plus and minus 100, unchecked.
NoteRestart::Type ToRestart(Break::Type type);
Break::Type ToBreak(NoteRestart::Type restart);

} // namespace Vantri
