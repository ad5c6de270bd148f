// The consistency reports of the text model, its glyphs and selections that no widely included header needs to carry: each
// report's source word and line, shared by the code that reports and the tests that look for it.
#pragma once

#include "base/Report.h"

namespace Vantri {

inline constexpr CReport c_changeSessionListenerThrew{"ChangeSession", 0};

inline constexpr CReport c_glyphEopNoAtts{".\\GlyphEop", 0};

inline constexpr CReport c_glyphEosNotStored{".\\GlyphEos", 0};

inline constexpr CReport c_glyphFactoryHandedOut{".\\GlyphFactory", 0};

inline constexpr CReport c_glyphNoteReport{".\\GlyphNote", 0};

inline constexpr CReport c_glyphPlaceHolderReport{".\\GlyphPlaceHolder", 0};

inline constexpr CReport c_glyphStringReport{".\\GlyphString", 0};

inline constexpr CReport c_glyphSymbolNotSymbol{".\\GlyphSymbol", 0};

inline constexpr CReport c_logPosReport{"LogPos", 0};

inline constexpr CReport c_numberFormatterUnknownText{".\\NumberFormatter", 83};
inline constexpr CReport c_numberFormatterUnknownDisp{".\\NumberFormatter", 213};
inline constexpr CReport c_numberFormatterUnknownType{".\\NumberFormatter", 283};
inline constexpr CReport c_numberFormatterNotDigit{".\\NumberFormatter", 363};

inline constexpr CReport c_paragraphReport{"Paragraph", 0};

inline constexpr CReport c_rootReport{"Root", 0};

inline constexpr CReport c_selectionReport{"Selection", 0};
inline constexpr CReport c_selectionExtendElsewhere{"Selection", 635};
inline constexpr CReport c_selectionUnknownMode{"Selection", 652};
inline constexpr CReport c_selectionSelectAllFromNothing{"Selection", 755};

inline constexpr CReport c_unitNotUsable{".\\Unit", 0};

inline constexpr CReport c_vantriReport{"Vantri", 0};

inline constexpr CReport c_vantriGlyphSinkEndOfText{"VantriGlyphSink", 0};

inline constexpr CReport c_visitorGlyphWideChar{".\\VisitorGlyph", 0};

inline constexpr CReport c_visitorLogicalReport{"VisitorLogical", 0};
inline constexpr CReport c_visitorLogicalUnexpectedRun{"VisitorLogical", 196};

} // namespace Vantri
