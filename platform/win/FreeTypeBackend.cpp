/*
 * Turns a Windows LOGFONTW request into an opened FreeType face, using fontconfig to choose the
 * font file. FreeTypeBackend::Match reduces the request to a MatchKey, looks it up in the cache,
 * and otherwise goes through FindFile and Impl::Open. A FreeTypeFace reads its metrics, names,
 * character map and kerning once in its constructor, then loads glyph outlines and raw tables on
 * demand. Two kinds of lock are in play: the one in the shared FtLibrary covers the backend's
 * maps, the fontconfig calls and the opening and closing of faces, while each face has its own for
 * later FreeType calls.
 */
#include "win/FreeTypeBackend.h"

#include "win/CodePage.h"
#include "win/String.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_TRUETYPE_IDS_H

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace Platform {

namespace {

// Serialises what FreeType and fontconfig require to be serialised; outlives every face.
struct FtLibrary {
    FT_Library library = nullptr;
    std::mutex lock;

    FtLibrary() {
        // A failed start is recorded as a null handle, which IsValid reports and Impl::Open checks
        // before it opens a face.
        if (FT_Init_FreeType(&library) != 0)
            library = nullptr;
    }
    ~FtLibrary() {
        if (library)
            FT_Done_FreeType(library);
    }
    FtLibrary(const FtLibrary&) = delete;
    FtLibrary& operator=(const FtLibrary&) = delete;
};

// Big-endian reads over a table, each bounded by the caller's Has().
struct TableBytes {
    const BYTE* data;
    std::size_t size;

    // Offset is compared first so that size - offset cannot wrap, and there is no offset + count
    // sum to overflow. With size 10, offset 8 and count 4, the test becomes 4 <= 2 and fails.
    bool Has(std::size_t offset, std::size_t count) const { return offset <= size && count <= size - offset; }
    unsigned U16(std::size_t offset) const { return unsigned(data[offset]) << 8 | data[offset + 1]; }
    // The cast through int16_t restores the sign: bytes FF CE read as 65486 in U16 and come out
    // here as -50.
    int S16(std::size_t offset) const { return int(std::int16_t(U16(offset))); }
    std::uint32_t U32(std::size_t offset) const { return std::uint32_t(U16(offset)) << 16 | U16(offset + 2); }
};

// A format-0 subtable body at offset, ending no later than end: nPairs, three search words,
// then the pairs. The pair count is trusted only as far as the bytes go (long subtables overflow
// the 16-bit length of the Microsoft header).
void ReadKernFormat0(const TableBytes& t, std::size_t offset, std::size_t end, std::vector<GlyphKernPair>& out) {
    constexpr std::size_t header = 8;
    constexpr std::size_t pairSize = 6;
    // Both tests precede the subtraction below, which is unsigned and would wrap to a huge pair
    // count if end lay before the first pair. Callers pass an end no greater than the table size,
    // so the reads in the loop need no check of their own.
    if (!t.Has(offset, header) || end < offset + header)
        return;
    // Whole pairs that fit before end. If the subtable leaves 26 bytes from offset, (26 - 8) / 6
    // gives 3, so a stated count of 5 is cut to 3.
    const std::size_t fits = (end - offset - header) / pairSize;
    const std::size_t count = std::min<std::size_t>(t.U16(offset), fits);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t p = offset + header + i * pairSize;
        out.push_back(GlyphKernPair{t.U16(p), t.U16(p + 2), t.S16(p + 4)});
    }
}

// The Microsoft form: version 0, 16-bit counts, coverage bits 0 horizontal, 1 minimum,
// 2 cross-stream in the low byte and the format in the high byte.
void ReadMicrosoftKern(const TableBytes& t, std::vector<GlyphKernPair>& out) {
    const unsigned tables = t.U16(2);
    std::size_t offset = 4;
    for (unsigned i = 0; i < tables && t.Has(offset, 6); ++i) {
        const std::size_t length = t.U16(offset + 2);
        const unsigned coverage = t.U16(offset + 4);
        // Accepts format 0 with the horizontal bit set and the minimum and cross-stream bits
        // clear. Coverage 0x0001 passes; 0x0003 (minimum values) and 0x0101 (format 1) are
        // skipped.
        const bool wanted = (coverage >> 8) == 0 && (coverage & 0x7) == 0x1;
        // A length that is shorter than the header or runs past the table is replaced by the end
        // of the table, and ReadKernFormat0 then limits the pairs to the bytes present.
        const std::size_t end = length >= 6 && t.Has(offset, length) ? offset + length : t.size;
        if (wanted)
            ReadKernFormat0(t, offset + 6, end, out);
        // A length below the six-byte header cannot lead to a following subtable, and zero would
        // revisit the same one, so the walk stops here. A length past the table needs no such
        // test: the new offset fails Has() in the loop condition.
        if (length < 6)
            break;
        offset += length;
    }
}

// The Apple form: version 1.0, 32-bit counts, coverage bits 0x8000 vertical, 0x4000
// cross-stream, 0x2000 variation in the high byte and the format in the low byte.
void ReadAppleKern(const TableBytes& t, std::vector<GlyphKernPair>& out) {
    const std::uint32_t tables = t.U32(4);
    std::size_t offset = 8;
    for (std::uint32_t i = 0; i < tables && t.Has(offset, 8); ++i) {
        const std::size_t length = t.U32(offset);
        const unsigned coverage = t.U16(offset + 4);
        // One mask tests the three direction and variation flags together with the format byte, so
        // zero means plain horizontal kerning in format 0. The other bits of the high byte,
        // 0x1F00, are ignored.
        const bool wanted = (coverage & 0xE0FF) == 0;
        const std::size_t end = length >= 8 && t.Has(offset, length) ? offset + length : t.size;
        if (wanted)
            ReadKernFormat0(t, offset + 8, end, out);
        if (length < 8)
            break;
        offset += length;
    }
}

// The two layouts are told apart by their opening bytes. The Microsoft form starts with a 16-bit
// 0, the Apple form with 00 01 00 00, whose first 16 bits are 1, so the tests cannot both match.
// The sizes asked of Has() also cover the subtable counts that the two readers fetch without
// checking. Other versions and tables too short for a header give an empty list.
std::vector<GlyphKernPair> ReadKernTable(const std::vector<BYTE>& bytes) {
    std::vector<GlyphKernPair> pairs;
    const TableBytes t{bytes.data(), bytes.size()};
    if (t.Has(0, 4) && t.U16(0) == 0)
        ReadMicrosoftKern(t, pairs);
    else if (t.Has(0, 8) && t.U32(0) == 0x00010000)
        ReadAppleKern(t, pairs);
    return pairs;
}

// The bound is written as i + 1 < string_len so that an empty name does not wrap, and an odd last
// byte is dropped. Surrogate pairs pass through as two units.
std::u16string DecodeUtf16BE(const FT_SfntName& name) {
    std::u16string text;
    for (FT_UInt i = 0; i + 1 < name.string_len; i += 2)
        text.push_back(char16_t(name.string[i] << 8 | name.string[i + 1]));
    return text;
}

// Preference of a name record: Windows US English, other Windows, Unicode, Macintosh Roman.
int NameRank(const FT_SfntName& name) {
    if (name.platform_id == TT_PLATFORM_MICROSOFT)
        return name.language_id == 0x409 ? 0 : 1;
    if (name.platform_id == TT_PLATFORM_APPLE_UNICODE)
        return 2;
    if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN && name.language_id == 0)
        return 3;
    // Negative means the record is in an encoding that ReadName does not decode.
    return -1;
}

std::u16string ReadName(FT_Face face, FT_UShort nameId) {
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    // One worse than the lowest accepted rank, so 4 after the loop means nothing usable was found.
    // The strict comparison below keeps the first record among equals.
    int bestRank = 4;
    FT_SfntName best{};
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != nameId)
            continue;
        const int rank = NameRank(name);
        if (rank >= 0 && rank < bestRank) {
            bestRank = rank;
            best = name;
        }
    }
    // Rank 3 is the one single-byte encoding, Macintosh Roman, which is Windows code page 10000.
    // Ranks 0 to 2 hold big-endian UTF-16.
    if (bestRank == 3)
        return DecodeCodePage(10000, std::string_view(reinterpret_cast<const char*>(best.string), best.string_len));
    return bestRank < 3 ? DecodeUtf16BE(best) : std::u16string();
}

std::u16string FromUtf8(const char* text) { return text ? CString::FromUtf8(text).str() : std::u16string(); }

FaceNames ReadNames(FT_Face face) {
    FaceNames names;
    names.family = ReadName(face, TT_NAME_ID_FONT_FAMILY);
    names.style = ReadName(face, TT_NAME_ID_FONT_SUBFAMILY);
    names.full = ReadName(face, TT_NAME_ID_FULL_NAME);
    // Faces without usable name records, such as Type 1 fonts, fall back to FreeType's own
    // strings, which may be null. The full name comes last because it is built from the other two:
    // "Foo" and "Bold" give "Foo Bold", and an empty style adds no trailing space.
    if (names.family.empty())
        names.family = FromUtf8(face->family_name);
    if (names.style.empty())
        names.style = FromUtf8(face->style_name);
    if (names.full.empty())
        names.full = names.family + (names.style.empty() ? u"" : u" " + names.style);
    return names;
}

FaceFormat FormatOf(FT_Face face) {
    if (!FT_IS_SCALABLE(face))
        return FaceFormat::Bitmap;
    const char* format = FT_Get_Font_Format(face);
    // Whatever is scalable but not reported as "TrueType" counts as PostScript, including a face
    // whose format FreeType cannot name.
    return format && std::strcmp(format, "TrueType") == 0 ? FaceFormat::TrueType : FaceFormat::PostScript;
}

// Overwrites the estimates that ReadMetrics has already stored. Fields added by later table
// versions are copied only when the version has them, so an older table leaves those at the values
// FaceMetrics started with.
void ReadOs2(const TT_OS2& os2, FaceMetrics& m) {
    m.winAscent = os2.usWinAscent;
    m.winDescent = os2.usWinDescent;
    m.typoAscender = os2.sTypoAscender;
    m.typoDescender = os2.sTypoDescender;
    m.typoLineGap = os2.sTypoLineGap;
    m.xAvgCharWidth = os2.xAvgCharWidth;
    m.weightClass = os2.usWeightClass;
    m.familyClass = os2.sFamilyClass;
    m.fsSelection = os2.fsSelection;
    m.fsType = os2.fsType;
    // The size is taken from the destination, so m.panose must stay a plain run of bytes no longer
    // than the ten in the OS/2 table.
    std::memcpy(&m.panose, os2.panose, sizeof(m.panose));
    m.firstChar = WCHAR(os2.usFirstCharIndex);
    m.lastChar = WCHAR(os2.usLastCharIndex);
    m.subscriptXSize = os2.ySubscriptXSize;
    m.subscriptYSize = os2.ySubscriptYSize;
    m.subscriptXOffset = os2.ySubscriptXOffset;
    m.subscriptYOffset = os2.ySubscriptYOffset;
    m.superscriptXSize = os2.ySuperscriptXSize;
    m.superscriptYSize = os2.ySuperscriptYSize;
    m.superscriptXOffset = os2.ySuperscriptXOffset;
    m.superscriptYOffset = os2.ySuperscriptYOffset;
    m.strikeoutSize = os2.yStrikeoutSize;
    m.strikeoutPosition = os2.yStrikeoutPosition;
    if (os2.version >= 1) {
        m.codePageRange1 = DWORD(os2.ulCodePageRange1);
        m.codePageRange2 = DWORD(os2.ulCodePageRange2);
    }
    if (os2.version >= 2) {
        m.xHeight = os2.sxHeight;
        m.capHeight = os2.sCapHeight;
        m.defaultChar = WCHAR(os2.usDefaultChar);
        m.breakChar = WCHAR(os2.usBreakChar);
    }
}

// Fills the metrics in layers, from the least to the most specific source: first the general
// FreeType fields, which exist for non-sfnt faces too, then the hhea, head and post tables where
// present, and last OS/2. The order matters, since later layers overwrite earlier ones.
FaceMetrics ReadMetrics(FT_Face face) {
    FaceMetrics m;
    // Falls back to 1000 so that later scaling does not divide by zero when the face states no em
    // size.
    m.unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    m.hheaAscender = face->ascender;
    m.hheaDescender = face->descender;
    // Line height beyond ascent plus descent, not below zero. With ascender 800, descender -200
    // and height 1100 the gap is 1100 - 1000 = 100.
    m.hheaLineGap = std::max(0, face->height - (face->ascender - face->descender));
    m.advanceWidthMax = face->max_advance_width;
    // Font units grow upwards, so yMax goes into the rectangle's top and yMin into its bottom,
    // making top the larger number.
    m.fontBox = RECT{LONG(face->bbox.xMin), LONG(face->bbox.yMax), LONG(face->bbox.xMax), LONG(face->bbox.yMin)};
    m.underlinePosition = face->underline_position;
    m.underlineThickness = face->underline_thickness;
    m.weightClass = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
    m.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    m.fixedPitch = FT_IS_FIXED_WIDTH(face);
    if (const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
        m.hheaAscender = hhea->Ascender;
        m.hheaDescender = hhea->Descender;
        m.hheaLineGap = hhea->Line_Gap;
        m.advanceWidthMax = hhea->advance_Width_Max;
        m.caretSlopeRise = hhea->caret_Slope_Rise;
        m.caretSlopeRun = hhea->caret_Slope_Run;
    }
    if (const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD))) {
        m.fontBox = RECT{head->xMin, head->yMax, head->xMax, head->yMin};
        m.lowestRecPPEM = head->Lowest_Rec_PPEM;
    }
    if (const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST))) {
        // Stays in the table's 16.16 fixed-point form: -12 degrees is stored as -786432.
        m.italicAngle = LONG(post->italicAngle);
        m.underlinePosition = post->underlinePosition;
        m.underlineThickness = post->underlineThickness;
        m.fixedPitch = post->isFixedPitch != 0;
    }
    // Stand in for OS/2 and must follow the hhea block, whose values they copy. The descent
    // changes sign because winDescent counts downwards as a positive number: a descender of -200
    // gives 200.
    m.winAscent = m.hheaAscender;
    m.winDescent = -m.hheaDescender;
    m.typoAscender = m.hheaAscender;
    m.typoDescender = m.hheaDescender;
    m.typoLineGap = m.hheaLineGap;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks an absent OS/2 table with version 0xFFFF, so a non-null pointer alone does
    // not prove that the table was read.
    if (os2 && os2->version != 0xFFFF)
        ReadOs2(*os2, m);
    return m;
}

bool IsSymbolMap(const FT_CharMap map) {
    return map->platform_id == TT_PLATFORM_MICROSOFT && map->encoding_id == TT_MS_ID_SYMBOL_CS;
}

// Selects the Unicode map (FreeType's own for a face that is not sfnt), else the (3,0) symbol
// map; answers whether the face is symbol-only.
bool SelectCharMap(FT_Face face) {
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0)
        return false;
    for (FT_Int i = 0; i < face->num_charmaps; ++i)
        if (IsSymbolMap(face->charmaps[i]))
            return FT_Set_Charmap(face, face->charmaps[i]) == 0;
    return false;
}

// Lists the characters of the currently selected map in ascending order, so SelectCharMap has to
// run first. Entries that point past the glyph count are left out, and a face without a selected
// map gives an empty list.
std::vector<CharGlyph> ReadCharMap(FT_Face face) {
    std::vector<CharGlyph> map;
    if (!face->charmap)
        return map;
    FT_UInt glyph = 0;
    FT_ULong ch = FT_Get_First_Char(face, &glyph);
    while (glyph != 0 && ch <= 0x10FFFF) {
        if (glyph < FT_UInt(face->num_glyphs))
            map.push_back(CharGlyph{char32_t(ch), glyph});
        const FT_ULong next = FT_Get_Next_Char(face, ch, &glyph);
        // FreeType answers 0 at the end of the map; requiring the code to grow also guarantees
        // that the loop ends on a map that does not advance.
        if (next <= ch)
            break;
        ch = next;
    }
    return map;
}

std::vector<GlyphKernPair> ReadKerning(FT_Face face) {
    FT_ULong length = 0;
    // A null buffer with length 0 asks FreeType for the table's size alone. Non-sfnt faces and
    // faces without a kern table end here with no pairs.
    if (!FT_IS_SFNT(face) || FT_Load_Sfnt_Table(face, TTAG_kern, 0, nullptr, &length) != 0 || length == 0)
        return {};
    std::vector<BYTE> bytes(length);
    if (FT_Load_Sfnt_Table(face, TTAG_kern, 0, bytes.data(), &length) != 0)
        return {};
    return ReadKernTable(bytes);
}

// Owns an FT_Face and a share of the library it came from. What the constructor reads stays fixed
// afterwards, so those getters take no lock; glyph loads and table reads go through m_lock because
// they use the FT_Face itself.
class FreeTypeFace final : public FontFace {
public:
    // Runs inside Impl::Open with the library's lock held. Members initialise in declaration
    // order, and m_symbol must stay ahead of m_charMap: SelectCharMap picks the map that
    // ReadCharMap then walks.
    FreeTypeFace(std::shared_ptr<FtLibrary> library, FT_Face face, FaceFile file)
        : m_library(std::move(library)), m_face(face), m_file(std::move(file)), m_format(FormatOf(face)), m_symbol(SelectCharMap(face)),
          m_metrics(ReadMetrics(face)), m_names(ReadNames(face)), m_charMap(ReadCharMap(face)),
          m_kern(ReadKerning(face)) {}

    // Takes the library's lock, which is not recursive, so the last reference to a face must not
    // be dropped by code already holding it. The guard is released before m_library goes, so the
    // mutex still exists at that point.
    ~FreeTypeFace() override {
        std::lock_guard<std::mutex> guard(m_library->lock);
        FT_Done_Face(m_face);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    FaceFormat Format() const override { return m_format; }
    bool IsSymbol() const override { return m_symbol; }
    const FaceMetrics& Metrics() const override { return m_metrics; }
    const FaceNames& Names() const override { return m_names; }
    UINT GlyphCount() const override { return UINT(std::max<FT_Long>(0, m_face->num_glyphs)); }
    const std::vector<CharGlyph>& CharMap() const override { return m_charMap; }
    const std::vector<GlyphKernPair>& KernPairs() const override { return m_kern; }
    std::optional<FaceFile> File() const override { return m_file; }

    // Gives the advance and bounding box in font units, or nothing for an index out of range or a
    // failed load. Upright results are cached without limit other than the glyph count; slanted
    // ones are computed anew, since the cache is keyed by glyph alone. The lock also covers Load,
    // which works in the face's single glyph slot.
    std::optional<GlyphBounds> Glyph(UINT glyph, double slant) const override {
        if (glyph >= GlyphCount())
            return std::nullopt;
        std::lock_guard<std::mutex> guard(m_lock);
        if (slant == 0) {
            const auto cached = m_glyphs.find(glyph);
            if (cached != m_glyphs.end())
                return cached->second;
        }
        std::optional<GlyphBounds> bounds = Load(glyph, slant);
        if (bounds && slant == 0)
            m_glyphs.emplace(glyph, *bounds);
        return bounds;
    }

    // The tag goes to FreeType unchanged, with its first letter in the high byte: "kern" is
    // 0x6B65726E. A missing table gives nullopt, as does a length that would not fit a DWORD.
    std::optional<DWORD> TableLength(DWORD tag) const override {
        std::lock_guard<std::mutex> guard(m_lock);
        FT_ULong length = 0;
        if (FT_Load_Sfnt_Table(m_face, tag, 0, nullptr, &length) != 0 || length > 0xFFFFFFFFu)
            return std::nullopt;
        return DWORD(length);
    }

    bool ReadTable(DWORD tag, DWORD offset, BYTE* out, DWORD count) const override {
        // TableLength takes and releases m_lock itself, so the guard below must come after this
        // call or the thread would block on its own mutex.
        const std::optional<DWORD> length = TableLength(tag);
        // Offset is checked first so the subtraction cannot wrap. For a table of 100 bytes, offset
        // 90 with count 10 passes and count 11 fails.
        if (!length || offset > *length || count > *length - offset)
            return false;
        // FreeType treats a size of 0 as a question about the table's length, not as a read, so an
        // empty read is answered here.
        if (count == 0)
            return true;
        std::lock_guard<std::mutex> guard(m_lock);
        FT_ULong size = count;
        return FT_Load_Sfnt_Table(m_face, tag, offset, out, &size) == 0;
    }

private:
    // Unscaled and unhinted: the outline comes in font units.
    std::optional<GlyphBounds> Load(UINT glyph, double slant) const {
        if (FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_IGNORE_TRANSFORM) != 0)
            return std::nullopt;
        const FT_GlyphSlot slot = m_face->glyph;
        GlyphBounds bounds;
        bounds.advance = int(slot->metrics.horiAdvance);
        // A glyph with no points, such as a space, succeeds with its advance and leaves the box
        // untouched.
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0)
            return bounds;
        if (slant != 0) {
            // Shears x by slant times y in 16.16 fixed point. A slant of 0.25 becomes 16384 and
            // moves the point (100, 400) to (200, 400). It alters the slot's outline in place,
            // which the next load replaces, and the advance read above is unaffected.
            FT_Matrix shear{0x10000, FT_Fixed(slant * 65536.0), 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
        FT_BBox box;
        // Measures the curves themselves, so control points lying outside the drawn shape do not
        // widen the box.
        if (FT_Outline_Get_BBox(&slot->outline, &box) != 0)
            return std::nullopt;
        bounds.empty = false;
        bounds.xMin = double(box.xMin);
        bounds.yMin = double(box.yMin);
        bounds.xMax = double(box.xMax);
        bounds.yMax = double(box.yMax);
        return bounds;
    }

    std::shared_ptr<FtLibrary> m_library;
    FT_Face m_face;
    FaceFile m_file;
    mutable std::mutex m_lock;
    FaceFormat m_format;
    bool m_symbol;
    FaceMetrics m_metrics;
    FaceNames m_names;
    std::vector<CharGlyph> m_charMap;
    std::vector<GlyphKernPair> m_kern;
    mutable std::unordered_map<UINT, GlyphBounds> m_glyphs;
};

// The parts of a LOGFONTW that influence the choice of file. Height, width and rotation are
// absent, so requests that differ only in those share an entry. The defaulted comparison supplies
// the ordering std::map needs.
struct MatchKey {
    std::u16string face;
    LONG weight;
    BYTE italic;
    BYTE charset;
    BYTE pitchAndFamily;
    auto operator<=>(const MatchKey&) const = default;
};

MatchKey KeyOf(const LOGFONTW& lf) {
    // The search stops at LF_FACESIZE, so a name that fills the array without a terminator is
    // still read within bounds. Italic is reduced to 0 or 1 below so that values such as 1 and 255
    // do not make separate entries.
    const WCHAR* end = std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0');
    return MatchKey{std::u16string(lf.lfFaceName, end), lf.lfWeight, BYTE(lf.lfItalic ? 1 : 0), lf.lfCharSet,
                    lf.lfPitchAndFamily};
}

// Fixed pitch in the low two bits wins over the family in the high four. 0x12 (roman, variable)
// gives "serif", while 0x11 (roman, fixed) gives "monospace".
const char* GenericFamily(BYTE pitchAndFamily) {
    if ((pitchAndFamily & 0x3) == FIXED_PITCH)
        return "monospace";
    switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN: return "serif";
    case FF_MODERN: return "monospace";
    case FF_SCRIPT: return "cursive";
    case FF_DECORATIVE: return "fantasy";
    default: return "sans-serif";
    }
}

struct CharsetLanguage {
    BYTE charset;
    const char* language;
};

constexpr CharsetLanguage kCharsetLanguages[] = {
    {ANSI_CHARSET, "en"},         {DEFAULT_CHARSET, "en"},      {MAC_CHARSET, "en"},
    {OEM_CHARSET, "en"},          {EASTEUROPE_CHARSET, "pl"},   {RUSSIAN_CHARSET, "ru"},
    {GREEK_CHARSET, "el"},        {TURKISH_CHARSET, "tr"},      {HEBREW_CHARSET, "he"},
    {ARABIC_CHARSET, "ar"},       {BALTIC_CHARSET, "lt"},       {VIETNAMESE_CHARSET, "vi"},
    {THAI_CHARSET, "th"},         {SHIFTJIS_CHARSET, "ja"},     {GB2312_CHARSET, "zh-cn"},
    {HANGUL_CHARSET, "ko"},       {JOHAB_CHARSET, "ko"},        {CHINESEBIG5_CHARSET, "zh-tw"},
};

const char* LanguageOf(BYTE charset) {
    for (const CharsetLanguage& entry : kCharsetLanguages)
        if (entry.charset == charset)
            return entry.language;
    // Charsets outside the table, such as SYMBOL_CHARSET, leave the pattern without a language
    // preference.
    return nullptr;
}

const FcChar8* Fc(const char* text) { return reinterpret_cast<const FcChar8*>(text); }

// The caller owns the returned pattern. Families are added in order of preference, so the generic
// one serves as fallback to the requested name.
FcPattern* PatternOf(const MatchKey& key) {
    FcPattern* pattern = FcPatternCreate();
    if (!key.face.empty())
        FcPatternAddString(pattern, FC_FAMILY, Fc(CString(key.face).ToUtf8().c_str()));
    FcPatternAddString(pattern, FC_FAMILY, Fc(GenericFamily(key.pitchAndFamily)));
    // Zero, which is FW_DONTCARE, and negative weights become 400; anything above 1000 is capped.
    // Fontconfig has its own weight scale, hence the conversion on the next line.
    const int weight = key.weight <= 0 ? FW_NORMAL : std::min<LONG>(key.weight, 1000);
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, key.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if ((key.pitchAndFamily & 0x3) == FIXED_PITCH)
        FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
    if (const char* language = LanguageOf(key.charset))
        FcPatternAddString(pattern, FC_LANG, Fc(language));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    return pattern;
}

bool IsOutlinePattern(FcPattern* pattern) {
    FcBool outline = FcFalse;
    return FcPatternGetBool(pattern, FC_OUTLINE, 0, &outline) == FcResultMatch && outline;
}

std::optional<std::pair<std::string, int>> FileOf(FcPattern* pattern) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch)
        return std::nullopt;
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    // The path still belongs to the pattern, so it is copied before the caller destroys that
    // pattern. The index stays 0 when the pattern has none.
    return std::make_pair(std::string(reinterpret_cast<const char*>(file)), index);
}

// The best outline face: fontconfig's match, or the first outline face of its sorted list when
// the match is a bitmap face.
std::optional<std::pair<std::string, int>> FindFile(FcConfig* config, const MatchKey& key) {
    FcPattern* pattern = PatternOf(key);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    std::optional<std::pair<std::string, int>> file;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        if (IsOutlinePattern(match))
            file = FileOf(match);
        FcPatternDestroy(match);
    }
    if (!file) {
        // Passing FcFalse keeps the list untrimmed; trimming could drop an outline face whose
        // characters are already covered by earlier fonts.
        if (FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result)) {
            for (int i = 0; i < sorted->nfont && !file; ++i)
                if (IsOutlinePattern(sorted->fonts[i]))
                    file = FileOf(sorted->fonts[i]);
            FcFontSetDestroy(sorted);
        }
    }
    FcPatternDestroy(pattern);
    return file;
}

// Fontconfig 2.14 loses the folder name of every <dir prefix="relative"> it parses (the test
// configuration has one); the leak checker is told to ignore what parsing allocates.
struct ParseLeakGuard {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler disabler;
#endif
};

// An empty name loads the system configuration; otherwise the named file is parsed into a fresh
// one. The caller owns the result, and null means that creating, parsing or scanning failed.
FcConfig* LoadConfig(const std::string& configFile) {
    if (configFile.empty()) {
        [[maybe_unused]] const ParseLeakGuard guard;
        return FcInitLoadConfigAndFonts();
    }
    FcConfig* config = FcConfigCreate();
    if (!config)
        return nullptr;
    bool parsed = false;
    {
        // The inner block limits the leak exemption to parsing, so FcConfigBuildFonts below is
        // still watched.
        [[maybe_unused]] const ParseLeakGuard guard;
        parsed = FcConfigParseAndLoad(config, Fc(configFile.c_str()), FcTrue);
    }
    if (!parsed || !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

InstalledFace InstalledFaceOf(FcPattern* font, const FcChar8* family) {
    InstalledFace face;
    face.family = CString::FromUtf8(reinterpret_cast<const char*>(family)).str();
    FcChar8* style = nullptr;
    if (FcPatternGetString(font, FC_STYLE, 0, &style) == FcResultMatch)
        face.style = CString::FromUtf8(reinterpret_cast<const char*>(style)).str();
    int value = 0;
    if (FcPatternGetInteger(font, FC_WEIGHT, 0, &value) == FcResultMatch)
        face.weight = FcWeightToOpenType(value);
    // Oblique counts as italic as well, since anything but roman does. A property missing from the
    // pattern leaves the field at its InstalledFace default.
    if (FcPatternGetInteger(font, FC_SLANT, 0, &value) == FcResultMatch)
        face.italic = value != FC_SLANT_ROMAN;
    if (FcPatternGetInteger(font, FC_SPACING, 0, &value) == FcResultMatch)
        face.fixedPitch = value == FC_MONO;
    return face;
}

constexpr std::size_t kMaxMatches = 4096;

} // namespace

// Both maps and config are used under library->lock. Faces in matches come from Open, so they are
// also held by faces; emptying matches alone therefore does not close a face while the lock is
// held.
struct FreeTypeBackend::Impl {
    std::string configFile;
    std::shared_ptr<FtLibrary> library = std::make_shared<FtLibrary>();
    FcConfig* config = nullptr;
    std::map<MatchKey, std::shared_ptr<const FontFace>> matches;
    std::map<std::pair<std::string, int>, std::shared_ptr<const FontFace>> faces;

    // configFile is declared before config and is thus already set when LoadConfig reads it; the
    // parameter itself has been moved from.
    explicit Impl(std::string file) : configFile(std::move(file)), config(LoadConfig(configFile)) {}
    ~Impl() {
        if (config)
            FcConfigDestroy(config);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Under the library's lock.
    std::shared_ptr<const FontFace> Open(const std::string& path, int index) {
        const auto key = std::make_pair(path, index);
        const auto cached = faces.find(key);
        if (cached != faces.end())
            return cached->second;
        FT_Face face = nullptr;
        if (!library->library || FT_New_Face(library->library, path.c_str(), index, &face) != 0)
            return nullptr;
        auto opened = std::make_shared<FreeTypeFace>(library, face, FaceFile{path, index});
        faces.emplace(key, opened);
        return opened;
    }
};

FreeTypeBackend::FreeTypeBackend() : m_impl(std::make_unique<Impl>(std::string())) {}

FreeTypeBackend::FreeTypeBackend(const std::string& configFile) : m_impl(std::make_unique<Impl>(configFile)) {}

// Faces that callers still hold outlive the backend, because each keeps its own share of the
// FtLibrary.
FreeTypeBackend::~FreeTypeBackend() {
    // Faces take the library's lock when they close.
    decltype(m_impl->faces) faces;
    decltype(m_impl->matches) matches;
    {
        // The maps are emptied into locals declared outside this block, so the faces are released
        // after the guard has let go of the lock.
        std::lock_guard<std::mutex> guard(m_impl->library->lock);
        faces.swap(m_impl->faces);
        matches.swap(m_impl->matches);
    }
}

bool FreeTypeBackend::IsValid() const { return m_impl->library->library && m_impl->config; }

std::shared_ptr<const FontFace> FreeTypeBackend::Match(const LOGFONTW& lf) {
    const MatchKey key = KeyOf(lf);
    std::lock_guard<std::mutex> guard(m_impl->library->lock);
    const auto cached = m_impl->matches.find(key);
    if (cached != m_impl->matches.end())
        return cached->second;
    if (!m_impl->config)
        return nullptr;
    const auto file = FindFile(m_impl->config, key);
    std::shared_ptr<const FontFace> face = file ? m_impl->Open(file->first, file->second) : nullptr;
    // A full cache is dropped whole rather than by age. The faces stay open in the other map, so
    // later requests repeat the fontconfig search but not the file loading.
    if (m_impl->matches.size() >= kMaxMatches)
        m_impl->matches.clear();
    // A null result is stored too, so a request that cannot be met is not searched again until the
    // cache is emptied.
    m_impl->matches.emplace(key, face);
    return face;
}

std::vector<InstalledFace> FreeTypeBackend::InstalledFaces() {
    std::vector<InstalledFace> list;
    std::lock_guard<std::mutex> guard(m_impl->library->lock);
    if (!m_impl->config)
        return list;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_SPACING, nullptr);
    if (FcFontSet* fonts = FcFontList(m_impl->config, pattern, objects)) {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8* family = nullptr;
            // A font may carry several family names, for instance localized ones, and gets an
            // entry for each.
            for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n)
                list.push_back(InstalledFaceOf(fonts->fonts[i], family));
        }
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::sort(list.begin(), list.end(), [](const InstalledFace& a, const InstalledFace& b) {
        return std::tie(a.family, a.style) < std::tie(b.family, b.style);
    });
    // Removes neighbours only, hence the sort on the same two fields first. Weight, slant and
    // pitch take no part, so entries with equal names collapse into one.
    list.erase(std::unique(list.begin(), list.end(),
                           [](const InstalledFace& a, const InstalledFace& b) {
                               return a.family == b.family && a.style == b.style;
                           }),
               list.end());
    return list;
}

// Drops both caches even when the configuration is current, and reloads it when fontconfig reports
// a change or an earlier load failed. If reloading fails, config stays null and Match finds
// nothing. Faces held by callers remain usable.
void FreeTypeBackend::Refresh() {
    decltype(m_impl->faces) faces;
    std::lock_guard<std::mutex> guard(m_impl->library->lock);
    if (!m_impl->config || !FcConfigUptoDate(m_impl->config)) {
        if (m_impl->config)
            FcConfigDestroy(m_impl->config);
        m_impl->config = LoadConfig(m_impl->configFile);
    }
    // Must come before the swap's local is destroyed and while faces still holds its references,
    // so that no face closes under the lock.
    m_impl->matches.clear();
    faces.swap(m_impl->faces);
    // The faces close after the lock is released (declared before the guard).
}

// Bypasses fontconfig, so it works without a loaded configuration, yet shares the face cache with
// Match.
std::shared_ptr<const FontFace> FreeTypeBackend::OpenFile(const std::string& path, int index) {
    std::lock_guard<std::mutex> guard(m_impl->library->lock);
    return m_impl->Open(path, index);
}

} // namespace Platform
