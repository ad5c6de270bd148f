// The consistency reports of the editing commands and their undo records that no widely included header needs to carry: each
// report's source word and line, shared by the code that reports and the tests that look for it.
#pragma once

#include "base/Report.h"

namespace Vantri {

inline constexpr CReport c_baseImportPieceWithoutProgress{"CmdBaseImport", 0};

inline constexpr CReport c_changeCaseUnknownMode{"CmdChangeCase", 288};

inline constexpr CReport c_deleteTextNoSelecter{"CmdDeleteText", 0};

inline constexpr CReport c_insertIndexNoAtts{"CmdInsertIndex", 0};

inline constexpr CReport c_insertTocNoAtts{"CmdInsertToc", 0};

inline constexpr CReport c_moveTextLastEopNotTrimmed{"CmdMoveText", 178};
inline constexpr CReport c_moveTextLastEopNotFound{"CmdMoveText", 195};

inline constexpr CReport c_indexAttsReport{"IndexAtts", 0};

inline constexpr CReport c_tocAttsReport{"TocAtts", 0};

inline constexpr CReport c_undoGlyphPlaceOutside{"UndoGlyph", 0};
inline constexpr CReport c_undoGlyphParagraphStructure{"UndoGlyph", 1};
inline constexpr CReport c_undoGlyphStandsElsewhere{"UndoGlyph", 2};

inline constexpr CReport c_undoGlyphAttsRecordUsedUp{"UndoGlyphAtts", 0};
inline constexpr CReport c_undoGlyphAttsTextShorter{"UndoGlyphAtts", 1};

inline constexpr CReport c_undoParaAttsMoreParagraphs{"UndoParaAtts", 0};

inline constexpr CReport c_undoPosParagraphOutside{"UndoPos", 0};
inline constexpr CReport c_undoPosGlyphPastParagraph{"UndoPos", 1};

inline constexpr CReport c_undoSelectionRangeOutside{"UndoSelection", 0};

inline constexpr CReport c_undoTextReport{"UndoText", 0};

} // namespace Vantri
