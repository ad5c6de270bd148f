/*
 * Answers GDI font calls by measuring faces from the font backend, without drawing. A LOGFONTW
 * becomes a Realized when it is selected, or on the first measurement of a context that has no
 * selection: the backend matches a face, then synthesis, scales, text metrics, code page and
 * outline metrics are derived in that order. The measuring calls take a shared pointer to that
 * result, so a font changed or a context deleted by another thread does not disturb them. One
 * mutex guards the handle tables and the contexts, and it is released while a font is matched or
 * measured. The narrow calls turn codes into characters through the font's code page and then
 * share the wide calls' path.
 */
#include "win/Gdi.h"

#include "win/Arithmetic.h"
#include "win/CodePage.h"
#include "win/FontBackend.h"
#include "win/Locale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Platform {

namespace {

constexpr LONG kDefaultEm = 16;         // lfHeight 0: 12 points at 96 dots per inch
constexpr std::int64_t kMaxPixels = 0xFFFF; // larger heights and widths are clamped
constexpr double kSyntheticSlant = 0.21255656167002213; // tan(12°)
constexpr INT kSyntheticItalicAngle = -120;
constexpr LONG kSyntheticBoldWeight = FW_BOLD;
// One glyph pair expands to every combination of the characters mapped to its two glyphs, so the
// list needs a bound of its own.
constexpr std::size_t kMaxKerningPairs = 0x100000;

// A rational scale from font units to pixels, so that rounding is exact.
struct Scale {
    std::int64_t num = 1;
    // Stays positive: the scale builders use units per em, raised to at least 1, or the other
    // axis's scale when the font's own divisor is not positive.
    std::int64_t den = 1;
};

// Integer division truncates towards zero, so an inexact quotient of operands with unlike signs is
// lowered by one: -7 / 2 gives -3, corrected to -4. Rounding then goes the same way on both sides
// of the baseline.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if (a % b != 0 && (a < 0) != (b < 0))
        --q;
    return q;
}

// v × scale, rounded half up.
LONG Scaled(std::int64_t v, Scale s) { return SaturateToInt(FloorDiv(2 * v * s.num + s.den, 2 * s.den)); }

// The limit keeps the product in FloorScaled within 64 bits: 1e12 times the largest numerator,
// 65535, is about 6.6e16.
bool IsWhole(double v) { return std::floor(v) == v && std::fabs(v) < 1e12; }

// Whole coordinates take the integer path, so an edge lying exactly on a pixel boundary stays
// there; a floating-point error could move it into the next pixel. Fractional ones, as a slant can
// produce, use doubles.
LONG FloorScaled(double v, Scale s) {
    if (IsWhole(v))
        return SaturateToInt(FloorDiv(std::int64_t(v) * s.num, s.den));
    return SaturateToInt(std::floor(v * double(s.num) / double(s.den)));
}

// Uses ceil(x) = -floor(-x), which keeps the exact path: for 1.2 pixels, floor(-1.2) is -2 and the
// result 2.
LONG CeilScaled(double v, Scale s) { return -FloorScaled(-v, s); }

// A font as selected: the face, the synthesis and the scales, and what never changes after.
struct Realized {
    LOGFONTW lf{};
    std::shared_ptr<const FontFace> face;
    Synthesis synthesis;
    Scale sx;
    Scale sy;
    double slant = 0;    // in font units: x += slant × y
    LONG embolden = 0;   // pixels added to advances and black boxes
    TEXTMETRICW tm{};
    // Follows the character set settled in tm, which may differ from the one requested; the narrow
    // calls decode their bytes with it.
    UINT codePage = 1252;
    // Measured in place of characters the face does not map; may itself be 0.
    UINT defaultGlyph = 0;
    std::vector<BYTE> otm; // empty for a face without outlines

    // Kerning is expanded on the first request only, because it walks the whole character map.
    // Both members are mutable since a Realized is shared as const.
    mutable std::once_flag kernOnce;
    mutable std::vector<KERNINGPAIR> kern;
};

// A positive lfHeight asks for the cell (ascent plus descent), a negative one for the em. With
// 2048 units per em and a cell of 2288 units, 20 gives 20/2288 and -20 gives 20/2048.
Scale VerticalScale(const LOGFONTW& lf, const FaceMetrics& m) {
    const std::int64_t upem = std::max(1, m.unitsPerEm);
    const std::int64_t height = std::min<std::int64_t>(std::llabs(std::int64_t(lf.lfHeight)), kMaxPixels);
    if (lf.lfHeight > 0) {
        const std::int64_t cell = std::int64_t(m.winAscent) + m.winDescent;
        return Scale{height, cell > 0 ? cell : upem};
    }
    return Scale{lf.lfHeight < 0 ? height : kDefaultEm, upem};
}

// lfWidth asks for an average character width and its sign is ignored. Width 10 with an average of
// 1000 units gives 10/1000, so an advance of 1500 units becomes 15 pixels. Zero keeps the face's
// own proportions by reusing the vertical scale.
Scale HorizontalScale(const LOGFONTW& lf, const FaceMetrics& m, Scale vertical) {
    const std::int64_t width = std::min<std::int64_t>(std::llabs(std::int64_t(lf.lfWidth)), kMaxPixels);
    if (width == 0 || m.xAvgCharWidth <= 0)
        return vertical;
    return Scale{width, m.xAvgCharWidth};
}

struct CodePageBit {
    int bit;
    BYTE charset;
};

// OS/2 ulCodePageRange1 bits, in the order a face's own character set is chosen.
constexpr CodePageBit kCodePageBits[] = {
    {0, ANSI_CHARSET},       {1, EASTEUROPE_CHARSET}, {2, RUSSIAN_CHARSET},   {3, GREEK_CHARSET},
    {4, TURKISH_CHARSET},    {5, HEBREW_CHARSET},     {6, ARABIC_CHARSET},    {7, BALTIC_CHARSET},
    {8, VIETNAMESE_CHARSET}, {16, THAI_CHARSET},      {17, SHIFTJIS_CHARSET}, {18, GB2312_CHARSET},
    {19, HANGUL_CHARSET},    {20, CHINESEBIG5_CHARSET}, {21, JOHAB_CHARSET},  {29, MAC_CHARSET},
    {31, SYMBOL_CHARSET},
};

bool Supports(const FaceMetrics& m, BYTE charset) {
    if (m.codePageRange1 == 0)
        return charset == ANSI_CHARSET; // no code-page ranges: taken as Latin 1 only
    // A character set that is not in the table, such as OEM_CHARSET, counts as unsupported.
    return std::any_of(std::begin(kCodePageBits), std::end(kCodePageBits), [&](const CodePageBit& b) {
        return b.charset == charset && (m.codePageRange1 >> b.bit & 1) != 0;
    });
}

// The character set asked for when the face supports it, else the one of the ANSI setting,
// else the face's first; a symbol-only face is always the symbol set.
BYTE CharsetOf(const LOGFONTW& lf, const FontFace& face) {
    const FaceMetrics& m = face.Metrics();
    if (face.IsSymbol())
        return SYMBOL_CHARSET;
    // DEFAULT_CHARSET states no preference, and a request for the symbol set is not honoured for a
    // face that is not a symbol face, so both fall through to the searches below.
    if (lf.lfCharSet != DEFAULT_CHARSET && lf.lfCharSet != SYMBOL_CHARSET && Supports(m, lf.lfCharSet))
        return lf.lfCharSet;
    for (const CodePageBit& b : kCodePageBits)
        if (b.charset != SYMBOL_CHARSET && CharsetToCodePage(b.charset) == GetACP() && Supports(m, b.charset))
            return b.charset;
    for (const CodePageBit& b : kCodePageBits)
        if (b.charset != SYMBOL_CHARSET && Supports(m, b.charset))
            return b.charset;
    // Reached only when the ranges are not zero but hold no listed bit except perhaps the symbol
    // one.
    return ANSI_CHARSET;
}

bool IsFixedPitch(const FaceMetrics& m) {
    return m.fixedPitch ||
           (m.panose.bFamilyType == PAN_FAMILY_TEXT_DISPLAY && m.panose.bProportion == PAN_PROP_MONOSPACED);
}

// The family from the PANOSE classification, else from the IBM class in sFamilyClass.
BYTE FamilyOf(const FaceMetrics& m) {
    const PANOSE& p = m.panose;
    switch (p.bFamilyType) {
    case PAN_FAMILY_TEXT_DISPLAY:
        // Tested before the serif style, so a monospaced face is FF_MODERN with or without serifs.
        if (p.bProportion == PAN_PROP_MONOSPACED)
            return FF_MODERN;
        if (p.bSerifStyle >= PAN_SERIF_NORMAL_SANS && p.bSerifStyle <= PAN_SERIF_ROUNDED)
            return FF_SWISS;
        // Styles 0 and 1 are PANOSE's "any" and "no fit"; they say nothing about serifs, so such a
        // face goes on to the IBM class.
        if (p.bSerifStyle >= 2)
            return FF_ROMAN;
        break;
    case PAN_FAMILY_SCRIPT: return FF_SCRIPT;
    case PAN_FAMILY_DECORATIVE:
    case PAN_FAMILY_PICTORIAL: return FF_DECORATIVE;
    default: break;
    }
    // The class is the high byte and the subclass the low one: 0x0805 gives class 8, sans serif.
    switch (m.familyClass >> 8) {
    case 1: case 2: case 3: case 4: case 5: case 7: return FF_ROMAN;
    case 8: return FF_SWISS;
    case 9: case 12: return FF_DECORATIVE;
    case 10: return FF_SCRIPT;
    default: return IsFixedPitch(m) ? FF_MODERN : FF_DONTCARE;
    }
}

// The family takes the high four bits and the pitch flags the low ones, so they combine without
// overlapping.
BYTE PitchAndFamilyOf(const FontFace& face) {
    BYTE bits = FamilyOf(face.Metrics());
    if (!IsFixedPitch(face.Metrics()))
        bits |= TMPF_FIXED_PITCH; // GDI's inverted meaning: set for variable pitch
    if (face.IsOutline())
        bits |= TMPF_VECTOR;
    if (face.Format() == FaceFormat::TrueType)
        bits |= TMPF_TRUETYPE;
    return bits;
}

// Needs the description, face, synthesis and scales of r to be set already; Realize calls it after
// them and before anything that reads r.tm.
TEXTMETRICW TextMetricsOf(const Realized& r) {
    const FaceMetrics& m = r.face->Metrics();
    TEXTMETRICW tm{};
    tm.tmAscent = Scaled(m.winAscent, r.sy);
    // For a cell height the descent is the remainder, so that tmHeight equals the height asked
    // for. With height 10, ascent 750 and descent 250, rounding each part would give 8 + 3 = 11;
    // the remainder gives 8 + 2.
    tm.tmDescent = r.lf.lfHeight > 0 ? LONG(r.sy.num) - tm.tmAscent : Scaled(m.winDescent, r.sy);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // What the cell has beyond the em: a cell of 1200 units at 24 pixels with 1000 units per em
    // leaves 24 - 20 = 4.
    tm.tmInternalLeading = tm.tmHeight - Scaled(m.unitsPerEm, r.sy);
    // The hhea descender is negative below the baseline and is subtracted, while winDescent counts
    // downwards as positive and is added.
    const int hheaHeight = m.hheaAscender - m.hheaDescender;
    const int winHeight = m.winAscent + m.winDescent;
    // Only the part of the line gap that the taller win cell has not used up already: a gap of 100
    // with heights of 1200 and 1150 leaves 50 units. It does not go below zero.
    tm.tmExternalLeading = Scaled(std::max(0, m.hheaLineGap - (winHeight - hheaHeight)), r.sy);
    tm.tmAveCharWidth = Scaled(m.xAvgCharWidth, r.sx) + r.embolden;
    tm.tmMaxCharWidth = Scaled(m.advanceWidthMax, r.sx) + r.embolden;
    tm.tmWeight = r.synthesis.bold ? kSyntheticBoldWeight : m.weightClass;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = m.firstChar;
    tm.tmLastChar = m.lastChar;
    tm.tmDefaultChar = m.defaultChar;
    tm.tmBreakChar = m.breakChar;
    tm.tmItalic = (m.italic || r.synthesis.italic) ? 1 : 0;
    tm.tmUnderlined = r.lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = r.lf.lfStrikeOut ? 1 : 0;
    tm.tmPitchAndFamily = PitchAndFamilyOf(*r.face);
    // Also decides the font's code page, which Realize derives from this field.
    tm.tmCharSet = CharsetOf(r.lf, *r.face);
    return tm;
}

// Keeps thin lines visible at small sizes: 100 units at 8/2048 round to 0 and are raised to 1. A
// thickness of zero or less stays 0.
UINT AtLeastOne(int fontUnits, Scale s) {
    const LONG v = Scaled(fontUnits, s);
    return UINT(fontUnits > 0 ? std::max<LONG>(1, v) : std::max<LONG>(0, v));
}

POINT ScaledPoint(int x, int y, const Realized& r) { return POINT{Scaled(x, r.sx), Scaled(y, r.sy)}; }

// The offset is taken before the buffer grows and counts bytes from its start, so it stays true
// when the storage moves. The extra character is the terminating null: "Arial" takes 12 bytes.
void AppendName(std::vector<BYTE>& buffer, const std::u16string& name, DWORD& offset) {
    offset = DWORD(buffer.size());
    const std::size_t bytes = (name.size() + 1) * sizeof(char16_t);
    buffer.resize(buffer.size() + bytes);
    std::memcpy(buffer.data() + offset, name.c_str(), bytes);
}

// Copies r.tm, so the text metrics must be ready. The size and the name offsets are left zero for
// OutlineMetricsBuffer to fill in.
OUTLINETEXTMETRICW OutlineMetricsOf(const Realized& r) {
    const FaceMetrics& m = r.face->Metrics();
    OUTLINETEXTMETRICW o{};
    o.otmTextMetrics = r.tm;
    o.otmPanoseNumber = m.panose;
    // 0x01 and 0x20 are the italic and bold bits of OS/2 fsSelection, added when the style is
    // synthesised and not in the file.
    o.otmfsSelection = m.fsSelection | (r.synthesis.italic ? 0x01u : 0u) | (r.synthesis.bold ? 0x20u : 0u);
    o.otmfsType = m.fsType;
    if (r.synthesis.italic) {
        o.otmsCharSlopeRise = m.unitsPerEm;
        // The caret leans with the synthetic slant: 2048 units per em give a rise of 2048 and a
        // run of 435.
        o.otmsCharSlopeRun = RoundHalfUpToInt(m.unitsPerEm * kSyntheticSlant);
        o.otmItalicAngle = kSyntheticItalicAngle;
    } else {
        o.otmsCharSlopeRise = m.caretSlopeRise;
        o.otmsCharSlopeRun = m.caretSlopeRun;
        // The face stores degrees as 16.16 fixed point and GDI wants tenths of a degree: -786432
        // is -12 degrees and becomes -120.
        o.otmItalicAngle = RoundHalfUpToInt(double(m.italicAngle) * 10.0 / 65536.0);
    }
    o.otmEMSquare = UINT(m.unitsPerEm);
    o.otmAscent = Scaled(m.typoAscender, r.sy);
    o.otmDescent = Scaled(m.typoDescender, r.sy);
    // The field is unsigned, so a negative gap is cut to zero before the cast; otherwise it would
    // wrap to a huge value. The fields below that use the same form need it for the same reason.
    o.otmLineGap = UINT(std::max<LONG>(0, Scaled(m.typoLineGap, r.sy)));
    o.otmsCapEmHeight = UINT(std::max<LONG>(0, Scaled(m.capHeight, r.sy)));
    o.otmsXHeight = UINT(std::max<LONG>(0, Scaled(m.xHeight, r.sy)));
    o.otmrcFontBox = RECT{Scaled(m.fontBox.left, r.sx), Scaled(m.fontBox.top, r.sy), Scaled(m.fontBox.right, r.sx),
                          Scaled(m.fontBox.bottom, r.sy)};
    o.otmMacAscent = Scaled(m.hheaAscender, r.sy);
    o.otmMacDescent = Scaled(m.hheaDescender, r.sy);
    o.otmMacLineGap = UINT(std::max<LONG>(0, Scaled(m.hheaLineGap, r.sy)));
    // Already in pixels per em, so it is not scaled.
    o.otmusMinimumPPEM = UINT(std::max(0, m.lowestRecPPEM));
    o.otmptSubscriptSize = ScaledPoint(m.subscriptXSize, m.subscriptYSize, r);
    o.otmptSubscriptOffset = ScaledPoint(m.subscriptXOffset, m.subscriptYOffset, r);
    o.otmptSuperscriptSize = ScaledPoint(m.superscriptXSize, m.superscriptYSize, r);
    o.otmptSuperscriptOffset = ScaledPoint(m.superscriptXOffset, m.superscriptYOffset, r);
    o.otmsStrikeoutSize = AtLeastOne(m.strikeoutSize, r.sy);
    o.otmsStrikeoutPosition = Scaled(m.strikeoutPosition, r.sy);
    o.otmsUnderscoreSize = INT(AtLeastOne(m.underlineThickness, r.sy));
    o.otmsUnderscorePosition = Scaled(m.underlinePosition, r.sy);
    return o;
}

// The structure followed by the family, face (the full name), style and full names.
std::vector<BYTE> OutlineMetricsBuffer(const Realized& r) {
    OUTLINETEXTMETRICW o = OutlineMetricsOf(r);
    const FaceNames& names = r.face->Names();
    // Space for the structure comes first, which makes each name's position in the buffer its
    // offset from the structure.
    std::vector<BYTE> buffer(sizeof(OUTLINETEXTMETRICW));
    AppendName(buffer, names.family, o.otmpFamilyName);
    AppendName(buffer, names.full, o.otmpFaceName);
    AppendName(buffer, names.style, o.otmpStyleName);
    AppendName(buffer, names.full, o.otmpFullName);
    o.otmSize = UINT(buffer.size());
    // Copied last, because the offsets and otmSize are known only once the names are in place.
    std::memcpy(buffer.data(), &o, sizeof(o));
    return buffer;
}

// Called without the handle lock, since matching can take long. Returns null when the backend
// offers no face, and its callers then fail.
std::shared_ptr<const Realized> Realize(const LOGFONTW& lf) {
    std::shared_ptr<const FontFace> face = GetFontBackend()->Match(lf);
    if (!face)
        return nullptr;
    auto r = std::make_shared<Realized>();
    const FaceMetrics& m = face->Metrics();
    r->lf = lf;
    // Only the pointer moves; the face stays where it is, so m remains valid below.
    r->face = std::move(face);
    r->synthesis = SynthesisFor(lf, m);
    r->sy = VerticalScale(lf, m);
    r->sx = HorizontalScale(lf, m, r->sy);
    // Synthetic bold adds one pixel whatever the size.
    r->embolden = r->synthesis.bold ? 1 : 0;
    // The slant applies in font units, before the two scales, so their ratio is built in to keep
    // 12 degrees in pixels. With equal scales it is plain tan(12°); when lfWidth doubles the
    // horizontal scale it halves.
    if (r->synthesis.italic)
        r->slant = kSyntheticSlant * double(r->sy.num * r->sx.den) / double(r->sy.den * r->sx.num);
    // The order matters from here: the code page and default glyph read tm, and the outline
    // metrics copy it.
    r->tm = TextMetricsOf(*r);
    r->codePage = CharsetToCodePage(r->tm.tmCharSet);
    r->defaultGlyph = r->face->GlyphIndex(r->tm.tmDefaultChar);
    if (r->face->IsOutline())
        r->otm = OutlineMetricsBuffer(*r);
    return r;
}

// ---- Handles ----

const LOGFONTW& DefaultLogFont() {
    // Its zero height gives the 16-pixel em. The stock font and the lazy path in FontOf both use
    // it, so a new context measures with the font it reports as selected.
    static const LOGFONTW lf{};
    return lf;
}

} // namespace

// Holds the description only. The face is matched at each selection and the result kept by the
// context, so deleting the font leaves the context measuring as before.
struct HFONT__ {
    LOGFONTW lf;
};

struct HDC__ {
    // Only handed back by SelectObject, not dereferenced, as the font may have been deleted while
    // selected.
    HFONT selected = nullptr;
    std::shared_ptr<const Realized> font; // null until the first measurement or selection
};

namespace {

// Every live handle; a call on anything else fails.
struct Handles {
    // Guards both maps and the members of every context in them.
    std::mutex lock;
    // The object's address is the handle; owning it through a pointer keeps that address fixed
    // when the map rehashes.
    std::unordered_map<HDC__*, std::unique_ptr<HDC__>> dcs;
    std::unordered_map<HFONT__*, std::unique_ptr<HFONT__>> fonts;
    HFONT__ stock{DefaultLogFont()}; // the font of a new context; never deleted

    static Handles& Instance() {
        static Handles handles;
        return handles;
    }

    // Under the lock.
    const HFONT__* FindFont(HGDIOBJ object) {
        // The caller's pointer is compared and looked up but not read, so an unknown handle yields
        // null without being followed.
        auto* font = static_cast<HFONT__*>(object);
        if (font == &stock)
            return font;
        return fonts.count(font) ? font : nullptr;
    }
    HDC__* FindDc(HDC dc) { return dcs.count(dc) ? dc : nullptr; }
};

// The font selected into a context, realizing the default font on first use.
std::shared_ptr<const Realized> FontOf(HDC dc) {
    Handles& h = Handles::Instance();
    {
        std::lock_guard<std::mutex> guard(h.lock);
        HDC__* context = h.FindDc(dc);
        if (!context)
            return nullptr;
        if (context->font)
            return context->font;
    }
    // Realized outside the lock so that other contexts are not held up. The context may be deleted
    // meanwhile, hence the second lookup.
    std::shared_ptr<const Realized> font = Realize(DefaultLogFont());
    std::lock_guard<std::mutex> guard(h.lock);
    HDC__* context = h.FindDc(dc);
    if (!context)
        return nullptr;
    // Another thread may have selected or realized a font in the gap; that one wins and this
    // result is dropped.
    if (!context->font)
        context->font = std::move(font);
    return context->font;
}

// A font without outlines gives null just like an unknown context, so callers need one test for
// both.
std::shared_ptr<const Realized> OutlineFontOf(HDC dc) {
    std::shared_ptr<const Realized> font = FontOf(dc);
    return font && font->face->IsOutline() ? font : nullptr;
}

// ---- Glyphs ----

struct PixelGlyph {
    UINT boxX = 1;
    UINT boxY = 1;
    // The top left corner of the black box relative to the glyph origin on the baseline, with y
    // upwards.
    POINT origin{0, 0};
    LONG advance = 0;
};

// Bounds come back already slanted, in font units, and are rounded outwards to whole pixels. At
// 16/2048, xMin 150 and xMax 1230 become 1 and 10, a box 9 wide. Returns nothing when the face
// cannot supply the glyph.
std::optional<PixelGlyph> MeasureGlyph(const Realized& r, UINT glyph) {
    const std::optional<GlyphBounds> b = r.face->Glyph(glyph, r.slant);
    if (!b)
        return std::nullopt;
    PixelGlyph g;
    g.advance = Scaled(b->advance, r.sx) + r.embolden;
    if (b->empty)
        return g; // GDI's 1 x 1 box at the origin
    const LONG left = FloorScaled(b->xMin, r.sx);
    // Emboldening moves the right edge only, so the left bearing is unchanged. The lower limit
    // keeps the box at least one pixel wide; the top edge below is treated likewise.
    const LONG right = std::max(CeilScaled(b->xMax, r.sx) + r.embolden, left + 1);
    const LONG bottom = FloorScaled(b->yMin, r.sy);
    const LONG top = std::max(CeilScaled(b->yMax, r.sy), bottom + 1);
    g.boxX = UINT(right - left);
    g.boxY = UINT(top - bottom);
    g.origin = POINT{left, top};
    return g;
}

// Glyph 0 means that the character is not mapped.
UINT GlyphOfChar(const Realized& r, char32_t ch) {
    const UINT glyph = r.face->GlyphIndex(ch);
    return glyph != 0 ? glyph : r.defaultGlyph;
}

// The character of an ANSI code (a byte, or lead and trail bytes) in the font's code page.
std::optional<char32_t> CharOfAnsi(const Realized& r, UINT code) {
    std::string bytes;
    // The high byte goes first as the lead byte: 0x82A0 in code page 932 becomes the bytes 82 A0,
    // which decode to U+3042.
    if (code > 0xFF)
        bytes.push_back(char(code >> 8 & 0xFF));
    bytes.push_back(char(code & 0xFF));
    const std::u16string text = DecodeCodePage(r.codePage, bytes);
    // A code must give exactly one UTF-16 unit. Two units mean that the bytes were no double-byte
    // pair, and U+FFFD marks bytes that could not be decoded.
    if (text.size() != 1 || text[0] == u'\uFFFD')
        return std::nullopt;
    return char32_t(text[0]);
}

// A code that does not decode is measured as the default glyph and does not fail the call.
UINT GlyphOfAnsi(const Realized& r, UINT code) {
    const std::optional<char32_t> ch = CharOfAnsi(r, code);
    return ch ? GlyphOfChar(r, *ch) : r.defaultGlyph;
}

bool IsIdentity(const MAT2& m) {
    return m.eM11.value == 1 && m.eM11.fract == 0 && m.eM22.value == 1 && m.eM22.fract == 0 && m.eM12.value == 0 &&
           m.eM12.fract == 0 && m.eM21.value == 0 && m.eM21.fract == 0;
}

// Clamps, because a plain cast could turn a wide advance into a negative one.
SHORT SaturateToShort(LONG v) {
    return SHORT(std::clamp<LONG>(v, std::numeric_limits<SHORT>::min(), std::numeric_limits<SHORT>::max()));
}

DWORD GlyphOutline(HDC dc, UINT ch, UINT format, GLYPHMETRICS* gm, const MAT2* mat, bool ansi) {
    // The two flags are modifiers on the format. GGO_GLYPH_INDEX is honoured below; GGO_UNHINTED
    // is accepted and changes nothing here. Only metrics with an identity matrix are served.
    const UINT shape = format & ~(GGO_GLYPH_INDEX | GGO_UNHINTED);
    if (shape != GGO_METRICS || !gm || !mat || !IsIdentity(*mat))
        return GDI_ERROR;
    const std::shared_ptr<const Realized> font = OutlineFontOf(dc);
    if (!font)
        return GDI_ERROR;
    // A glyph index is used as it stands, in the narrow call too, and bypasses the code page and
    // the default glyph.
    const UINT glyph = (format & GGO_GLYPH_INDEX) ? ch : ansi ? GlyphOfAnsi(*font, ch) : GlyphOfChar(*font, ch);
    const std::optional<PixelGlyph> g = MeasureGlyph(*font, glyph);
    if (!g)
        return GDI_ERROR;
    gm->gmBlackBoxX = g->boxX;
    gm->gmBlackBoxY = g->boxY;
    gm->gmptGlyphOrigin = g->origin;
    gm->gmCellIncX = SaturateToShort(g->advance);
    gm->gmCellIncY = 0;
    // Each row is padded to 32 bits: a box of 9 by 12 needs 4 bytes a row, 48 in all.
    return ((g->boxX + 31) / 32) * 4 * g->boxY; // the size of a 1-bit bitmap of the black box
}

// Calls fill with each code from first to last inclusive and its index from 0, stopping at the
// first failure. Entries written before a failure stay in the caller's array.
template <typename Fill>
BOOL ForEachCode(HDC dc, UINT first, UINT last, bool outlineOnly, Fill fill) {
    if (last < first)
        return FALSE;
    const std::shared_ptr<const Realized> font = outlineOnly ? OutlineFontOf(dc) : FontOf(dc);
    if (!font)
        return FALSE;
    // The end is tested after the work, because with last at the largest UINT a test of code <=
    // last would hold for ever.
    for (UINT code = first;; ++code) {
        if (!fill(*font, code, code - first))
            return FALSE;
        if (code == last)
            return TRUE;
    }
}

// The array needs last - first + 1 entries. Fonts without outlines are accepted here, unlike in
// AbcWidths; a glyph that cannot be measured stores 0 and ends the call with FALSE.
BOOL CharWidths(HDC dc, UINT first, UINT last, INT* widths, bool ansi) {
    if (!widths)
        return FALSE;
    return ForEachCode(dc, first, last, false, [&](const Realized& r, UINT code, UINT i) {
        const std::optional<PixelGlyph> g = MeasureGlyph(r, ansi ? GlyphOfAnsi(r, code) : GlyphOfChar(r, code));
        widths[i] = g ? g->advance : 0;
        return g.has_value();
    });
}

BOOL AbcWidths(HDC dc, UINT first, UINT last, ABC* widths, bool ansi) {
    if (!widths)
        return FALSE;
    return ForEachCode(dc, first, last, true, [&](const Realized& r, UINT code, UINT i) {
        const std::optional<PixelGlyph> g = MeasureGlyph(r, ansi ? GlyphOfAnsi(r, code) : GlyphOfChar(r, code));
        if (!g)
            return false;
        // The three parts add up to the advance: a left edge of 1, a box of 9 and an advance of 11
        // leave 1. The cast keeps the sum signed, as the last part is negative when the glyph
        // overhangs its cell.
        widths[i] = ABC{g->origin.x, g->boxX, g->advance - g->origin.x - LONG(g->boxX)};
        return true;
    });
}

// ---- Kerning ----

struct GlyphChar {
    UINT glyph;
    WCHAR ch;
    // Orders by glyph first, so that the characters of one glyph lie together, as CharsOf needs.
    bool operator<(const GlyphChar& o) const { return glyph != o.glyph ? glyph < o.glyph : ch < o.ch; }
};

// Each glyph stands for every character of the basic plane that maps to it.
std::vector<GlyphChar> CharsByGlyph(const FontFace& face) {
    std::vector<GlyphChar> list;
    // A KERNINGPAIR holds 16-bit characters, so those beyond the basic plane are left out.
    for (const CharGlyph& entry : face.CharMap())
        if (entry.ch <= 0xFFFF)
            list.push_back(GlyphChar{entry.glyph, WCHAR(entry.ch)});
    std::sort(list.begin(), list.end());
    return list;
}

// Needs the list sorted by glyph. The comparison ignores the character, so the 0 is a mere filler
// and the whole run of the glyph is found; the run is empty for a glyph that no character maps to.
std::pair<std::vector<GlyphChar>::const_iterator, std::vector<GlyphChar>::const_iterator>
CharsOf(const std::vector<GlyphChar>& list, UINT glyph) {
    return std::equal_range(list.begin(), list.end(), GlyphChar{glyph, 0},
                            [](const GlyphChar& a, const GlyphChar& b) { return a.glyph < b.glyph; });
}

std::vector<KERNINGPAIR> KerningOf(const Realized& r) {
    std::vector<KERNINGPAIR> pairs;
    if (!r.face->IsOutline())
        return pairs;
    const std::vector<GlyphChar> chars = CharsByGlyph(*r.face);
    for (const GlyphKernPair& pair : r.face->KernPairs()) {
        const auto lefts = CharsOf(chars, pair.left);
        const auto rights = CharsOf(chars, pair.right);
        const INT amount = Scaled(pair.amount, r.sx);
        // Every left character combines with every right one: two characters on the left glyph and
        // three on the right give six pairs. A glyph without characters gives none.
        for (auto left = lefts.first; left != lefts.second; ++left)
            for (auto right = rights.first; right != rights.second; ++right) {
                // At the limit the pairs gathered so far are returned, not an error.
                if (pairs.size() >= kMaxKerningPairs)
                    return pairs;
                pairs.push_back(KERNINGPAIR{left->ch, right->ch, amount});
            }
    }
    return pairs;
}

// Threads sharing the font wait for the first to build the list. The reference lives as long as r,
// so the caller must keep its shared pointer.
const std::vector<KERNINGPAIR>& KerningPairsOf(const Realized& r) {
    std::call_once(r.kernOnce, [&r] { r.kern = KerningOf(r); });
    return r.kern;
}

// ---- Text metrics, narrow ----

BYTE AnsiCharOf(WCHAR ch, UINT codePage, BYTE fallback) {
    bool usedDefault = false;
    const std::string bytes = EncodeCodePage(codePage, std::u16string_view(&ch, 1), &usedDefault);
    // The narrow structure has one byte per character, so a character that is double-byte or
    // missing in the code page takes the fallback.
    return bytes.size() == 1 && !usedDefault ? BYTE(bytes[0]) : fallback;
}

TEXTMETRICA NarrowTextMetrics(const Realized& r) {
    const TEXTMETRICW& w = r.tm;
    TEXTMETRICA a{};
    a.tmHeight = w.tmHeight;
    a.tmAscent = w.tmAscent;
    a.tmDescent = w.tmDescent;
    a.tmInternalLeading = w.tmInternalLeading;
    a.tmExternalLeading = w.tmExternalLeading;
    a.tmAveCharWidth = w.tmAveCharWidth;
    a.tmMaxCharWidth = w.tmMaxCharWidth;
    a.tmWeight = w.tmWeight;
    a.tmOverhang = w.tmOverhang;
    a.tmDigitizedAspectX = w.tmDigitizedAspectX;
    a.tmDigitizedAspectY = w.tmDigitizedAspectY;
    a.tmFirstChar = AnsiCharOf(w.tmFirstChar, r.codePage, 0x20);
    a.tmLastChar = AnsiCharOf(w.tmLastChar, r.codePage, 0xFF);
    a.tmDefaultChar = AnsiCharOf(w.tmDefaultChar, r.codePage, 0x20);
    a.tmBreakChar = AnsiCharOf(w.tmBreakChar, r.codePage, 0x20);
    a.tmItalic = w.tmItalic;
    a.tmUnderlined = w.tmUnderlined;
    a.tmStruckOut = w.tmStruckOut;
    a.tmPitchAndFamily = w.tmPitchAndFamily;
    a.tmCharSet = w.tmCharSet;
    return a;
}

// GDI's tags are the name's bytes in memory order; the backend's have the first in the high byte.
DWORD SfntTag(DWORD gdiTag) {
    constexpr DWORD ttcf = 0x66637474; // "ttcf": the whole collection file
    // A request for table 0 also yields 0 through the swap below, so both forms reach the face as
    // tag 0.
    if (gdiTag == ttcf)
        return 0;
    // Reverses the four bytes: "cmap" arrives as 0x70616D63 and becomes 0x636D6170.
    return (gdiTag & 0xFF) << 24 | (gdiTag & 0xFF00) << 8 | (gdiTag >> 8 & 0xFF00) | gdiTag >> 24;
}

} // namespace

// ---- Contexts and objects ----

HDC CreateCompatibleDC(HDC dc) {
    // Only a null reference context is accepted.
    if (dc)
        return nullptr;
    Handles& h = Handles::Instance();
    auto context = std::make_unique<HDC__>();
    context->selected = &h.stock;
    std::lock_guard<std::mutex> guard(h.lock);
    // Taken before the move below empties the owner.
    HDC__* handle = context.get();
    h.dcs.emplace(handle, std::move(context));
    return handle;
}

BOOL DeleteDC(HDC dc) {
    // Declared before the guard so that it is destroyed after the unlock; releasing the context
    // may also release its font and face.
    std::unique_ptr<HDC__> context;
    Handles& h = Handles::Instance();
    std::lock_guard<std::mutex> guard(h.lock);
    const auto it = h.dcs.find(dc);
    if (it == h.dcs.end())
        return FALSE;
    context = std::move(it->second);
    h.dcs.erase(it);
    return TRUE;
}

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
    if (!lf)
        return nullptr;
    // Nothing is matched yet: a description that no face can satisfy still gets a handle and fails
    // in SelectObject.
    auto font = std::make_unique<HFONT__>(HFONT__{*lf});
    Handles& h = Handles::Instance();
    std::lock_guard<std::mutex> guard(h.lock);
    HFONT__* handle = font.get();
    h.fonts.emplace(handle, std::move(font));
    return handle;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    Handles& h = Handles::Instance();
    LOGFONTW lf;
    {
        std::lock_guard<std::mutex> guard(h.lock);
        const HFONT__* font = h.FindFont(object);
        if (!h.FindDc(dc) || !font)
            return nullptr;
        // Copied under the lock, because the font may be deleted while it is being realized.
        lf = font->lf;
    }
    std::shared_ptr<const Realized> realized = Realize(lf);
    // A failed match leaves the context with its former font.
    if (!realized)
        return nullptr;
    std::lock_guard<std::mutex> guard(h.lock);
    // Looked up again, as the context may have gone while the lock was released.
    HDC__* context = h.FindDc(dc);
    if (!context)
        return nullptr;
    HFONT previous = context->selected;
    context->selected = static_cast<HFONT>(object);
    context->font = std::move(realized);
    return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
    // Outlives the guard, as in DeleteDC.
    std::unique_ptr<HFONT__> font;
    Handles& h = Handles::Instance();
    std::lock_guard<std::mutex> guard(h.lock);
    // Deleting the stock font reports success and does nothing, so it stays usable by new
    // contexts.
    if (object == &h.stock)
        return TRUE;
    const auto it = h.fonts.find(static_cast<HFONT__*>(object));
    if (it == h.fonts.end())
        return FALSE;
    font = std::move(it->second);
    h.fonts.erase(it);
    return TRUE;
}

int GetObjectW(HGDIOBJ object, int size, void* buffer) {
    Handles& h = Handles::Instance();
    std::lock_guard<std::mutex> guard(h.lock);
    const HFONT__* font = h.FindFont(object);
    if (!font)
        return 0;
    // Without a buffer the call reports the size needed.
    if (!buffer)
        return int(sizeof(LOGFONTW));
    // A short buffer gets the leading part of the structure, and a negative size counts as zero.
    const int count = std::clamp(size, 0, int(sizeof(LOGFONTW)));
    std::memcpy(buffer, &font->lf, std::size_t(count));
    return count;
}

int GetTextFaceW(HDC dc, int count, LPWSTR faceName) {
    const std::shared_ptr<const Realized> font = FontOf(dc);
    if (!font)
        return 0;
    const std::u16string& family = font->face->Names().family;
    if (!faceName)
        return int(family.size()) + 1;
    if (count <= 0)
        return 0;
    // One place is kept for the null, which the result counts: "Arial" with count 4 stores "Ari"
    // and returns 4.
    const std::size_t copied = std::min(family.size(), std::size_t(count - 1));
    std::copy_n(family.begin(), copied, faceName);
    faceName[copied] = u'\0';
    return int(copied) + 1;
}

// ---- Metrics ----

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* tm) {
    const std::shared_ptr<const Realized> font = FontOf(dc);
    if (!font || !tm)
        return FALSE;
    *tm = font->tm;
    return TRUE;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* tm) {
    const std::shared_ptr<const Realized> font = FontOf(dc);
    if (!font || !tm)
        return FALSE;
    *tm = NarrowTextMetrics(*font);
    return TRUE;
}

UINT GetOutlineTextMetricsW(HDC dc, UINT size, OUTLINETEXTMETRICW* otm) {
    const std::shared_ptr<const Realized> font = OutlineFontOf(dc);
    if (!font)
        return 0;
    const UINT needed = UINT(font->otm.size());
    if (!otm || size == 0)
        return needed;
    // A short buffer is filled as far as it goes, while the otmSize inside still gives the full
    // size.
    const UINT copied = std::min(size, needed);
    std::memcpy(otm, font->otm.data(), copied);
    return copied;
}

DWORD GetGlyphOutlineW(HDC dc, UINT ch, UINT format, GLYPHMETRICS* gm, DWORD, void*, const MAT2* mat) {
    return GlyphOutline(dc, ch, format, gm, mat, false);
}

DWORD GetGlyphOutlineA(HDC dc, UINT ch, UINT format, GLYPHMETRICS* gm, DWORD, void*, const MAT2* mat) {
    return GlyphOutline(dc, ch, format, gm, mat, true);
}

BOOL GetCharWidthW(HDC dc, UINT first, UINT last, INT* widths) { return CharWidths(dc, first, last, widths, false); }

BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, INT* widths) { return CharWidths(dc, first, last, widths, false); }

BOOL GetCharWidthA(HDC dc, UINT first, UINT last, INT* widths) { return CharWidths(dc, first, last, widths, true); }

BOOL GetCharABCWidthsW(HDC dc, UINT first, UINT last, ABC* widths) { return AbcWidths(dc, first, last, widths, false); }

BOOL GetCharABCWidthsA(HDC dc, UINT first, UINT last, ABC* widths) { return AbcWidths(dc, first, last, widths, true); }

DWORD GetCharacterPlacementA(HDC dc, LPCSTR text, int count, int maxExtent, GCP_RESULTSA* results, DWORD flags) {
    const std::shared_ptr<const Realized> font = FontOf(dc);
    // When results are given, their lStructSize must be set by the caller before the call.
    if (!font || !text || count <= 0 || (results && results->lStructSize < sizeof(GCP_RESULTSA)))
        return 0;
    const bool limited = (flags & GCP_MAXEXTENT) != 0;
    UINT glyphs = 0;
    LONG extent = 0;
    int i = 0;
    while (i < count) {
        const int start = i;
        // The BYTE cast stops bytes above 0x7F from being sign-extended into a wrong code.
        UINT code = BYTE(text[i++]);
        // A lead byte takes the next byte with it; at the very end of the text it is measured
        // alone.
        if (i < count && IsDBCSLeadByteEx(font->codePage, BYTE(code)))
            code = code << 8 | BYTE(text[i++]);
        const UINT glyph = GlyphOfAnsi(*font, code);
        const std::optional<PixelGlyph> g = MeasureGlyph(*font, glyph);
        const LONG advance = g ? g->advance : 0;
        // Stops before the character that would pass the limit and steps back over both its bytes,
        // so nMaxFit never splits a pair. With a limit of 20 and advances of 8, it stops at two
        // characters and 16 pixels.
        if (limited && extent + advance > maxExtent) {
            i = start;
            break;
        }
        if (results) {
            // These arrays have one entry per byte, not per character. Both bytes of a pair get
            // the same order and caret position, and the trail byte gets width 0, so lpDx still
            // adds up to the extent.
            for (int k = start; k < i; ++k) {
                if (results->lpOutString)
                    results->lpOutString[k] = text[k];
                if (results->lpOrder)
                    results->lpOrder[k] = glyphs;
                if (results->lpDx)
                    results->lpDx[k] = k == start ? advance : 0;
                if (results->lpCaretPos)
                    results->lpCaretPos[k] = extent;
                if (results->lpClass)
                    results->lpClass[k] = char(GCPCLASS_LATIN);
            }
            // During the loop nGlyphs is still the caller's capacity for lpGlyphs; it is
            // overwritten with the count only afterwards.
            if (results->lpGlyphs && glyphs < results->nGlyphs)
                results->lpGlyphs[glyphs] = WCHAR(glyph);
        }
        ++glyphs;
        extent += advance;
    }
    if (results) {
        results->nGlyphs = results->lpGlyphs ? std::min(glyphs, results->nGlyphs) : glyphs;
        results->nMaxFit = i;
    }
    // The width goes in the low word and the height in the high word, each cut to 16 bits.
    return MAKELONG(LOWORD(DWORD(extent)), LOWORD(DWORD(font->tm.tmHeight)));
}

DWORD GetKerningPairsW(HDC dc, DWORD count, KERNINGPAIR* pairs) {
    const std::shared_ptr<const Realized> font = FontOf(dc);
    if (!font)
        return 0;
    const std::vector<KERNINGPAIR>& all = KerningPairsOf(*font);
    if (!pairs || count == 0)
        return DWORD(all.size());
    const DWORD copied = std::min<DWORD>(count, DWORD(all.size()));
    std::copy_n(all.begin(), copied, pairs);
    return copied;
}

DWORD GetFontData(HDC dc, DWORD table, DWORD offset, void* buffer, DWORD size) {
    const std::shared_ptr<const Realized> font = OutlineFontOf(dc);
    if (!font)
        return GDI_ERROR;
    const DWORD tag = SfntTag(table);
    const std::optional<DWORD> length = font->face->TableLength(tag);
    // An offset equal to the length is allowed and leaves nothing to read. Rejecting larger ones
    // first keeps the subtraction below from wrapping.
    if (!length || offset > *length)
        return GDI_ERROR;
    const DWORD available = *length - offset;
    if (!buffer || size == 0)
        return available;
    const DWORD copied = std::min(size, available);
    if (!font->face->ReadTable(tag, offset, static_cast<BYTE*>(buffer), copied))
        return GDI_ERROR;
    return copied;
}

DWORD GetGlyphIndicesW(HDC dc, LPCWSTR text, int count, WORD* glyphs, DWORD flags) {
    const std::shared_ptr<const Realized> font = FontOf(dc);
    if (!font || !text || !glyphs || count < 0)
        return GDI_ERROR;
    const bool mark = (flags & GGI_MARK_NONEXISTING_GLYPHS) != 0;
    for (int i = 0; i < count; ++i) {
        // Works on single UTF-16 units, so the halves of a surrogate pair are looked up separately
        // and the output has one entry per unit.
        const UINT glyph = font->face->GlyphIndex(text[i]);
        glyphs[i] = WORD(glyph != 0 ? glyph : mark ? 0xFFFF : font->defaultGlyph);
    }
    return DWORD(count);
}

DWORD GetFontUnicodeRanges(HDC dc, GLYPHSET* set) {
    const std::shared_ptr<const Realized> font = FontOf(dc);
    if (!font)
        return 0;
    std::vector<WCRANGE> ranges;
    DWORD supported = 0;
    // Starts one past the last Unicode character, so the first entry cannot match and opens a
    // range; ranges.back() is thus not reached while the list is empty.
    char32_t next = 0x110000; // the character that would extend the last range
    for (const CharGlyph& entry : font->face->CharMap()) {
        // Stopping here, like the joining of neighbours below, relies on the map being in
        // ascending character order.
        if (entry.ch > 0xFFFF)
            break;
        // The count has 16 bits, so a full range is closed and a new one begun. Characters 0x20,
        // 0x21, 0x22 and 0x41 give two ranges, of 3 and 1.
        if (entry.ch == next && ranges.back().cGlyphs < 0xFFFF)
            ++ranges.back().cGlyphs;
        else
            ranges.push_back(WCRANGE{WCHAR(entry.ch), 1});
        next = entry.ch + 1;
        ++supported;
    }
    // GLYPHSET already declares one range, so the size includes at least one even when the list is
    // empty.
    const std::size_t bytes = offsetof(GLYPHSET, ranges) + std::max<std::size_t>(1, ranges.size()) * sizeof(WCRANGE);
    if (!set)
        return DWORD(bytes);
    // The call takes no buffer size: the caller must provide as many bytes as a call with a null
    // set returns.
    set->cbThis = DWORD(bytes);
    set->flAccel = 0;
    set->cGlyphsSupported = supported;
    set->cRanges = DWORD(ranges.size());
    if (!ranges.empty())
        std::memcpy(reinterpret_cast<BYTE*>(set) + offsetof(GLYPHSET, ranges), ranges.data(),
                    ranges.size() * sizeof(WCRANGE));
    return DWORD(bytes);
}

// The caller shares ownership, so the face outlasts a later selection or the context itself.
std::shared_ptr<const FontFace> GetSelectedFace(HDC dc) {
    const std::shared_ptr<const Realized> font = FontOf(dc);
    return font ? font->face : nullptr;
}

UINT GetFontGlyphCount(HDC dc) {
    const std::shared_ptr<const Realized> font = FontOf(dc);
    return font ? font->face->GlyphCount() : 0;
}

} // namespace Platform
