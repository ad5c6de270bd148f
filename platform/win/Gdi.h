// The GDI font measuring calls, answered from the process font backend (win/FontBackend.h).
//
// The model, as GDI's for outline fonts on a screen context in the default mapping mode:
// - One logical unit is one pixel. lfHeight < 0 asks for an em of -lfHeight pixels, lfHeight > 0
//   for a cell (usWinAscent + usWinDescent) of lfHeight pixels, 0 for an em of 16 pixels (12 points
//   at 96 dots per inch). lfWidth != 0 scales horizontally so the average character width
//   (OS/2 xAvgCharWidth) is |lfWidth|; a face without an average width is not scaled.
//   lfEscapement and lfOrientation turn drawing only and change no measurement.
// - Every value is a font-unit value times the scale, rounded half up (floor(x + 0.5)), from the
//   face's own tables; nothing is hinted. Black boxes are the pixel-aligned box around the exact
//   outline bounds; an empty glyph (a space) has GDI's 1 x 1 box at the origin.
// - A weight of 600 or more on a face lighter than 600 is emboldened: every advance, every
//   black box, tmAveCharWidth and tmMaxCharWidth grow by one pixel; tmWeight reports 700.
//   Italic asked of an upright face is slanted by 12 degrees (x += tan(12°) y): black boxes
//   follow the slant, advances do not; otmItalicAngle reports -120.
// - A character the face does not map measures as the face's default glyph (the glyph of
//   tmDefaultChar when mapped, else glyph 0). The "A" calls convert bytes through the code page
//   of tmCharSet (42, the symbol page, for a symbol font).
// Handles are checked: a null, deleted or foreign handle fails the call as GDI does.
// Every call is safe from any thread; one HDC is meant for one thread at a time.
#pragma once

#include "win/Rect.h"
#include "win/WinTypes.h"

#include <cstddef>
#include <type_traits>

namespace Platform {

struct HDC__;
struct HFONT__;
using HDC = HDC__*;
using HFONT = HFONT__*;
using HGDIOBJ = void*;

inline constexpr DWORD GDI_ERROR = 0xFFFFFFFFu;
inline constexpr int LF_FACESIZE = 32;

// Character sets.
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SYMBOL_CHARSET = 2;
inline constexpr BYTE MAC_CHARSET = 77;
inline constexpr BYTE SHIFTJIS_CHARSET = 128;
inline constexpr BYTE HANGUL_CHARSET = 129;
inline constexpr BYTE HANGEUL_CHARSET = 129;
inline constexpr BYTE JOHAB_CHARSET = 130;
inline constexpr BYTE GB2312_CHARSET = 134;
inline constexpr BYTE CHINESEBIG5_CHARSET = 136;
inline constexpr BYTE GREEK_CHARSET = 161;
inline constexpr BYTE TURKISH_CHARSET = 162;
inline constexpr BYTE VIETNAMESE_CHARSET = 163;
inline constexpr BYTE HEBREW_CHARSET = 177;
inline constexpr BYTE ARABIC_CHARSET = 178;
inline constexpr BYTE BALTIC_CHARSET = 186;
inline constexpr BYTE RUSSIAN_CHARSET = 204;
inline constexpr BYTE THAI_CHARSET = 222;
inline constexpr BYTE EASTEUROPE_CHARSET = 238;
inline constexpr BYTE OEM_CHARSET = 255;

// Weights.
inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_THIN = 100;
inline constexpr LONG FW_EXTRALIGHT = 200;
inline constexpr LONG FW_ULTRALIGHT = 200;
inline constexpr LONG FW_LIGHT = 300;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_REGULAR = 400;
inline constexpr LONG FW_MEDIUM = 500;
inline constexpr LONG FW_SEMIBOLD = 600;
inline constexpr LONG FW_DEMIBOLD = 600;
inline constexpr LONG FW_BOLD = 700;
inline constexpr LONG FW_EXTRABOLD = 800;
inline constexpr LONG FW_ULTRABOLD = 800;
inline constexpr LONG FW_HEAVY = 900;
inline constexpr LONG FW_BLACK = 900;

// lfPitchAndFamily: pitch in the low two bits, family in the high nibble.
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE MONO_FONT = 8;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;
inline constexpr BYTE FF_SCRIPT = 0x40;
inline constexpr BYTE FF_DECORATIVE = 0x50;

// tmPitchAndFamily bits. TMPF_FIXED_PITCH set means a VARIABLE-pitch font, as in GDI.
inline constexpr BYTE TMPF_FIXED_PITCH = 0x01;
inline constexpr BYTE TMPF_VECTOR = 0x02;
inline constexpr BYTE TMPF_TRUETYPE = 0x04;
inline constexpr BYTE TMPF_DEVICE = 0x08;

inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE OUT_STRING_PRECIS = 1;
inline constexpr BYTE OUT_CHARACTER_PRECIS = 2;
inline constexpr BYTE OUT_STROKE_PRECIS = 3;
inline constexpr BYTE OUT_TT_PRECIS = 4;
inline constexpr BYTE OUT_DEVICE_PRECIS = 5;
inline constexpr BYTE OUT_RASTER_PRECIS = 6;
inline constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
inline constexpr BYTE OUT_OUTLINE_PRECIS = 8;
inline constexpr BYTE OUT_SCREEN_OUTLINE_PRECIS = 9;
inline constexpr BYTE OUT_PS_ONLY_PRECIS = 10;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE CLIP_CHARACTER_PRECIS = 1;
inline constexpr BYTE CLIP_STROKE_PRECIS = 2;
inline constexpr BYTE CLIP_LH_ANGLES = 0x10;
inline constexpr BYTE CLIP_TT_ALWAYS = 0x20;
inline constexpr BYTE CLIP_EMBEDDED = 0x80;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE DRAFT_QUALITY = 1;
inline constexpr BYTE PROOF_QUALITY = 2;
inline constexpr BYTE NONANTIALIASED_QUALITY = 3;
inline constexpr BYTE ANTIALIASED_QUALITY = 4;
inline constexpr BYTE CLEARTYPE_QUALITY = 5;

// GetGlyphOutline formats. Only GGO_METRICS is answered (optionally with GGO_GLYPH_INDEX and
// GGO_UNHINTED); the bitmap and outline formats fail with GDI_ERROR.
inline constexpr UINT GGO_METRICS = 0;
inline constexpr UINT GGO_BITMAP = 1;
inline constexpr UINT GGO_NATIVE = 2;
inline constexpr UINT GGO_BEZIER = 3;
inline constexpr UINT GGO_GRAY2_BITMAP = 4;
inline constexpr UINT GGO_GRAY4_BITMAP = 5;
inline constexpr UINT GGO_GRAY8_BITMAP = 6;
inline constexpr UINT GGO_GLYPH_INDEX = 0x0080;
inline constexpr UINT GGO_UNHINTED = 0x0100;

inline constexpr DWORD GGI_MARK_NONEXISTING_GLYPHS = 0x0001;

// GetCharacterPlacement flags. GCP_MAXEXTENT is honoured; the others are accepted and change
// nothing (no reordering, shaping, kerning or justification is done).
inline constexpr DWORD GCP_DBCS = 0x0001;
inline constexpr DWORD GCP_REORDER = 0x0002;
inline constexpr DWORD GCP_USEKERNING = 0x0008;
inline constexpr DWORD GCP_GLYPHSHAPE = 0x0010;
inline constexpr DWORD GCP_LIGATE = 0x0020;
inline constexpr DWORD GCP_DIACRITIC = 0x0100;
inline constexpr DWORD GCP_KASHIDA = 0x0400;
inline constexpr DWORD GCP_ERROR = 0x8000;
inline constexpr DWORD GCP_JUSTIFY = 0x00010000;
inline constexpr DWORD GCP_CLASSIN = 0x00080000;
inline constexpr DWORD GCP_MAXEXTENT = 0x00100000;
inline constexpr DWORD GCP_JUSTIFYIN = 0x00200000;
inline constexpr DWORD GCP_DISPLAYZWG = 0x00400000;
inline constexpr DWORD GCP_SYMSWAPOFF = 0x00800000;
inline constexpr DWORD GCP_NUMERICOVERRIDE = 0x01000000;
inline constexpr DWORD GCP_NEUTRALOVERRIDE = 0x02000000;
inline constexpr DWORD GCP_NUMERICSLATIN = 0x04000000;
inline constexpr DWORD GCP_NUMERICSLOCAL = 0x08000000;
inline constexpr BYTE GCPCLASS_LATIN = 1;

// PANOSE values this layer reads to fill tmPitchAndFamily.
inline constexpr BYTE PAN_ANY = 0;
inline constexpr BYTE PAN_NO_FIT = 1;
inline constexpr BYTE PAN_FAMILY_TEXT_DISPLAY = 2;
inline constexpr BYTE PAN_FAMILY_SCRIPT = 3;
inline constexpr BYTE PAN_FAMILY_DECORATIVE = 4;
inline constexpr BYTE PAN_FAMILY_PICTORIAL = 5;
inline constexpr BYTE PAN_SERIF_NORMAL_SANS = 11;
inline constexpr BYTE PAN_SERIF_OBTUSE_SANS = 12;
inline constexpr BYTE PAN_SERIF_PERP_SANS = 13;
inline constexpr BYTE PAN_SERIF_FLARED = 14;
inline constexpr BYTE PAN_SERIF_ROUNDED = 15;
inline constexpr BYTE PAN_PROP_MONOSPACED = 9;

struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};

// Font descriptions are compared and hashed over all their bytes, so the layout must be
// Win32's and free of padding.
static_assert(sizeof(LOGFONTW) == 92);
static_assert(std::has_unique_object_representations_v<LOGFONTW>);
static_assert(offsetof(LOGFONTW, lfWeight) == 16 && offsetof(LOGFONTW, lfItalic) == 20);
static_assert(offsetof(LOGFONTW, lfCharSet) == 23 && offsetof(LOGFONTW, lfPitchAndFamily) == 27);
static_assert(offsetof(LOGFONTW, lfFaceName) == 28);

struct PANOSE {
    BYTE bFamilyType;
    BYTE bSerifStyle;
    BYTE bWeight;
    BYTE bProportion;
    BYTE bContrast;
    BYTE bStrokeVariation;
    BYTE bArmStyle;
    BYTE bLetterform;
    BYTE bMidline;
    BYTE bXHeight;
};
static_assert(sizeof(PANOSE) == 10);

struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
static_assert(sizeof(TEXTMETRICW) == 60 && offsetof(TEXTMETRICW, tmFirstChar) == 44);
static_assert(offsetof(TEXTMETRICW, tmItalic) == 52 && offsetof(TEXTMETRICW, tmCharSet) == 56);

struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
static_assert(sizeof(TEXTMETRICA) == 56 && offsetof(TEXTMETRICA, tmCharSet) == 52);

// As on 32-bit Windows: 216 bytes, followed in the caller's buffer by the four names as
// zero-ended UTF-16 strings. The otmp... fields hold the names' byte offsets from the start of
// the structure (GDI declares them as pointers but stores offsets).
struct OUTLINETEXTMETRICW {
    UINT otmSize;
    TEXTMETRICW otmTextMetrics;
    BYTE otmFiller;
    PANOSE otmPanoseNumber;
    UINT otmfsSelection;
    UINT otmfsType;
    INT otmsCharSlopeRise;
    INT otmsCharSlopeRun;
    INT otmItalicAngle;
    UINT otmEMSquare;
    INT otmAscent;
    INT otmDescent;
    UINT otmLineGap;
    UINT otmsCapEmHeight;
    UINT otmsXHeight;
    RECT otmrcFontBox;
    INT otmMacAscent;
    INT otmMacDescent;
    UINT otmMacLineGap;
    UINT otmusMinimumPPEM;
    POINT otmptSubscriptSize;
    POINT otmptSubscriptOffset;
    POINT otmptSuperscriptSize;
    POINT otmptSuperscriptOffset;
    UINT otmsStrikeoutSize;
    INT otmsStrikeoutPosition;
    INT otmsUnderscoreSize;
    INT otmsUnderscorePosition;
    DWORD otmpFamilyName;
    DWORD otmpFaceName;
    DWORD otmpStyleName;
    DWORD otmpFullName;
};
static_assert(sizeof(OUTLINETEXTMETRICW) == 216);
static_assert(offsetof(OUTLINETEXTMETRICW, otmPanoseNumber) == 65);
static_assert(offsetof(OUTLINETEXTMETRICW, otmfsSelection) == 76);
static_assert(offsetof(OUTLINETEXTMETRICW, otmrcFontBox) == 120);
static_assert(offsetof(OUTLINETEXTMETRICW, otmptSubscriptSize) == 152);
static_assert(offsetof(OUTLINETEXTMETRICW, otmsStrikeoutSize) == 184);
static_assert(offsetof(OUTLINETEXTMETRICW, otmpFamilyName) == 200);

struct FIXED {
    WORD fract;
    SHORT value;
};

struct MAT2 {
    FIXED eM11;
    FIXED eM12;
    FIXED eM21;
    FIXED eM22;
};
static_assert(sizeof(MAT2) == 16);

inline constexpr MAT2 IdentityMat2() { return MAT2{{0, 1}, {0, 0}, {0, 0}, {0, 1}}; }

struct GLYPHMETRICS {
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    POINT gmptGlyphOrigin;
    SHORT gmCellIncX;
    SHORT gmCellIncY;
};
static_assert(sizeof(GLYPHMETRICS) == 20);

struct ABC {
    INT abcA;
    UINT abcB;
    INT abcC;
};
static_assert(sizeof(ABC) == 12);

struct KERNINGPAIR {
    WORD wFirst;
    WORD wSecond;
    INT iKernAmount;
};
static_assert(sizeof(KERNINGPAIR) == 8);

struct GCP_RESULTSA {
    DWORD lStructSize;
    LPSTR lpOutString;
    UINT* lpOrder;
    INT* lpDx;
    INT* lpCaretPos;
    LPSTR lpClass;
    LPWSTR lpGlyphs;
    UINT nGlyphs;
    INT nMaxFit;
};

struct WCRANGE {
    WCHAR wcLow;
    USHORT cGlyphs;
};

// Variable length: cRanges entries follow in the caller's buffer.
struct GLYPHSET {
    DWORD cbThis;
    DWORD flAccel;
    DWORD cGlyphsSupported;
    DWORD cRanges;
    WCRANGE ranges[1];
};

// Contexts and objects. CreateCompatibleDC accepts only a null device (a memory context on the
// screen); a new context holds the default font (an empty face name at lfHeight 0).
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Takes a copy of the description; the face is matched when the font is selected.
HFONT CreateFontIndirectW(const LOGFONTW* lf);
// Selects a font (resolving it through the process backend) and answers the previously
// selected one; null when the context or the font is not valid.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// A font still selected into a context lives on in it until it is replaced there.
BOOL DeleteObject(HGDIOBJ object);
// For a font: copies its LOGFONTW (at most size bytes) and answers the bytes copied;
// with a null buffer answers sizeof(LOGFONTW).
int GetObjectW(HGDIOBJ object, int size, void* buffer);
// The family name of the face the selected font resolved to ("Times New Roman" answers
// "Liberation Serif"); with a null buffer the length including the terminator.
int GetTextFaceW(HDC dc, int count, LPWSTR faceName);

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* tm);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* tm);
// A null buffer or a size of 0 asks for the size needed; otherwise copies at most size bytes
// and answers the bytes copied. 0 for a font without outlines.
UINT GetOutlineTextMetricsW(HDC dc, UINT size, OUTLINETEXTMETRICW* otm);

// GGO_METRICS only; the matrix must be given and be the identity. On success answers the size a
// 1-bit bitmap of the black box would take (never 0).
// By character, a character the face does not map measures its default glyph; with
// GGO_GLYPH_INDEX a glyph index beyond the face fails. Fails for a font without outlines.
DWORD GetGlyphOutlineW(HDC dc, UINT ch, UINT format, GLYPHMETRICS* gm, DWORD bufferSize, void* buffer,
                       const MAT2* mat);
DWORD GetGlyphOutlineA(HDC dc, UINT ch, UINT format, GLYPHMETRICS* gm, DWORD bufferSize, void* buffer,
                       const MAT2* mat);

// Advances of the characters first..last (bytes for the "A" forms).
BOOL GetCharWidthW(HDC dc, UINT first, UINT last, INT* widths);
BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, INT* widths);
BOOL GetCharWidthA(HDC dc, UINT first, UINT last, INT* widths);
// A + B + C is the advance. Outline fonts only.
BOOL GetCharABCWidthsW(HDC dc, UINT first, UINT last, ABC* widths);
BOOL GetCharABCWidthsA(HDC dc, UINT first, UINT last, ABC* widths);

// Glyph indexes, advances, order and caret positions of an ANSI string; answers the extent
// (width in the low word, tmHeight in the high word), 0 on failure or for an empty string.
// lpGlyphs receives at most nGlyphs entries and nGlyphs becomes the number written.
DWORD GetCharacterPlacementA(HDC dc, LPCSTR text, int count, int maxExtent, GCP_RESULTSA* results,
                             DWORD flags);

// The pairs of the face's legacy 'kern' table (horizontal format-0 subtables, in table order),
// as characters, amounts scaled to the font. A null buffer or a count of 0 asks for the number
// of pairs; otherwise copies at most count pairs and answers the number copied.
DWORD GetKerningPairsW(HDC dc, DWORD count, KERNINGPAIR* pairs);

// Raw bytes of an sfnt table. The tag is the table name's four bytes in memory order
// (0x42555347 is "GSUB"); a tag of 0 means the whole font file. A null buffer or a size of 0
// asks for the length from offset to the table's end; otherwise copies at most size bytes from
// offset and answers the count. GDI_ERROR when the table is absent or offset lies beyond it.
DWORD GetFontData(HDC dc, DWORD table, DWORD offset, void* buffer, DWORD size);

// Glyph indexes of characters; a character the face does not map gives 0xFFFF under
// GGI_MARK_NONEXISTING_GLYPHS and the default glyph otherwise. Answers count, GDI_ERROR on failure.
DWORD GetGlyphIndicesW(HDC dc, LPCWSTR text, int count, WORD* glyphs, DWORD flags);
// The characters of the basic multilingual plane that the face maps, as ranges. A null set asks
// for the size of the GLYPHSET needed.
DWORD GetFontUnicodeRanges(HDC dc, GLYPHSET* set);

// Not in GDI: the number of glyphs of the selected face (0 on failure).
UINT GetFontGlyphCount(HDC dc);

} // namespace Platform
