// Fonts as the platform describes and measures them: the logical font record and PANOSE, the
// charsets, pitches and families, the measuring calls and their records, and the common
// library's font (ZKFont, and ZKFontDC, a screen context with one selected).
#pragma once

#include "common/Font.h"
#include "win/Gdi.h"

namespace Vantri {
using Platform::ABC;
using Platform::ANSI_CHARSET;
using Platform::DEFAULT_CHARSET;
using Platform::DEFAULT_PITCH;
using Platform::FF_DECORATIVE;
using Platform::FF_DONTCARE;
using Platform::FF_MODERN;
using Platform::FF_ROMAN;
using Platform::FF_SCRIPT;
using Platform::FF_SWISS;
using Platform::GCP_RESULTSA;
using Platform::GDI_ERROR;
using Platform::GGO_GLYPH_INDEX;
using Platform::GGO_METRICS;
using Platform::GLYPHMETRICS;
using Platform::GetCharABCWidthsA;
using Platform::GetCharWidthA;
using Platform::GetCharWidthW;
using Platform::GetCharacterPlacementA;
using Platform::GetFontData;
using Platform::GetGlyphOutlineA;
using Platform::GetGlyphOutlineW;
using Platform::GetKerningPairsW;
using Platform::GetOutlineTextMetricsW;
using Platform::GetTextMetricsW;
using Platform::HDC;
using Platform::IdentityMat2;
using Platform::KERNINGPAIR;
using Platform::LF_FACESIZE;
using Platform::LOGFONTW;
using Platform::MAT2;
using Platform::OUTLINETEXTMETRICW;
using Platform::OUT_DEFAULT_PRECIS;
using Platform::OUT_TT_PRECIS;
using Platform::PANOSE;
using Platform::SYMBOL_CHARSET;
using Platform::TEXTMETRICA;
using Platform::TEXTMETRICW;
using Platform::ZKFont;
using Platform::ZKFontDC;
} // namespace Vantri
