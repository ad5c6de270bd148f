/*
 * Translates between characters and glyph ids of one font face. Forward lookups ask the face
 * itself; backward ones read an array filled by one pass over its sorted character map. Load finds
 * the face selected into a context and takes its table from a small most-recently-used cache that
 * has its own lock. Tables are const and reference counted, so several maps and the cache can
 * share one.
 */
#include "common/TrueTypeUnicodeCMap.h"

#include "common/CriticalSection.h"
#include "common/Font.h"
#include "common/RecursiveLock.h"
#include "win/FontBackend.h"

#include <algorithm>
#include <cstddef>

namespace Platform {

struct ZKTrueTypeUnicodeCMap::Table {
    std::shared_ptr<const FontFace> face;
    UINT glyphCount = 0;
    // Glyph id to the smallest character of the basic plane that maps to it.
    std::vector<WCHAR> reverse;
};

namespace {

using Table = ZKTrueTypeUnicodeCMap::Table;

// Glyph ids are 16-bit in every sfnt table.
constexpr UINT kMaxGlyphs = 0x10000;
constexpr std::size_t kCachedFaces = 16;

std::shared_ptr<const Table> BuildTable(std::shared_ptr<const FontFace> face) {
    auto table = std::make_shared<Table>();
    table->glyphCount = face->GlyphCount();
    // Ids at or above 0x10000 get no slot, while glyphCount keeps the number the face reported.
    table->reverse.assign(std::min(table->glyphCount, kMaxGlyphs), 0);
    // The map is sorted by character, so the first character met for a glyph is its smallest.
    for (const CharGlyph& entry : face->CharMap()) {
        // Ascending order means every later entry lies outside the basic plane too.
        if (entry.ch > 0xFFFF)
            break;
        // 0 marks a free slot, so a later character cannot displace an earlier one. If 0x20 and
        // 0xA0 both map to glyph 3, the slot keeps 0x20.
        if (entry.glyph < table->reverse.size() && table->reverse[entry.glyph] == 0)
            table->reverse[entry.glyph] = WCHAR(entry.ch);
    }
    // The move comes last because the loop above still reads the face through this pointer.
    table->face = std::move(face);
    return table;
}

// The tables of the faces asked about last, most recent first. An entry keeps its face alive,
// so a face's address names it for as long as the entry lives.
class TableCache {
public:
    static TableCache& Instance() {
        static TableCache cache;
        return cache;
    }

    // Finds the face by pointer or builds its table. The lock is held during the build, so two
    // threads asking for a new face do not both build it.
    std::shared_ptr<const Table> Get(const std::shared_ptr<const FontFace>& face) {
        ZKRecursiveLock lock(&m_lock, true);
        const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                     [&](const std::shared_ptr<const Table>& t) { return t->face == face; });
        if (it != m_entries.end()) {
            // Moves the hit to the front and shifts those before it back by one: A B C with a hit
            // on C becomes C A B.
            std::rotate(m_entries.begin(), it, it + 1);
            return m_entries.front();
        }
        m_entries.insert(m_entries.begin(), BuildTable(face));
        // A seventeenth face pushes out the one unused for longest. Maps that still hold its table
        // keep it alive through their own pointers.
        if (m_entries.size() > kCachedFaces)
            m_entries.pop_back();
        return m_entries.front();
    }

private:
    ZKCriticalSection m_lock;
    std::vector<std::shared_ptr<const Table>> m_entries;
};

// One loop for both glyph id widths. Null glyphs or a count of 0 or less give an empty text and
// the answer true.
template <class Glyph>
bool StringOf(const ZKTrueTypeUnicodeCMap& map, const Glyph* glyphs, int count, CString& text, WCHAR missing) {
    text.Empty();
    bool complete = true;
    for (int i = 0; glyphs != nullptr && i < count; ++i) {
        const WCHAR ch = map.GetUnicode(UINT(glyphs[i]));
        complete = complete && ch != 0;
        text += ch != 0 ? ch : missing;
    }
    return complete;
}

} // namespace

ZKTrueTypeUnicodeCMap::ZKTrueTypeUnicodeCMap() = default;

ZKTrueTypeUnicodeCMap::ZKTrueTypeUnicodeCMap(HDC dc) { Load(dc); }

ZKTrueTypeUnicodeCMap::ZKTrueTypeUnicodeCMap(const LOGFONTW& lf) { Load(lf); }

ZKTrueTypeUnicodeCMap::~ZKTrueTypeUnicodeCMap() = default;

ZKTrueTypeUnicodeCMap::ZKTrueTypeUnicodeCMap(const ZKTrueTypeUnicodeCMap&) = default;

ZKTrueTypeUnicodeCMap& ZKTrueTypeUnicodeCMap::operator=(const ZKTrueTypeUnicodeCMap&) = default;

bool ZKTrueTypeUnicodeCMap::Load(HDC dc) {
    m_table.reset();
    std::shared_ptr<const FontFace> face = GetSelectedFace(dc);
    if (face && !face->CharMap().empty())
        m_table = TableCache::Instance().Get(face);
    return HasTable();
}

// The context lives only for this call; the table holds its own reference to the face and so
// outlasts it.
bool ZKTrueTypeUnicodeCMap::Load(const LOGFONTW& lf) {
    const ZKFontDC context(lf);
    if (!context.IsValid()) {
        m_table.reset();
        return false;
    }
    return Load(context.GetDC());
}

void ZKTrueTypeUnicodeCMap::Clear() { m_table.reset(); }

// Accepts code points beyond the basic plane, although GetUnicode cannot lead back to them.
UINT ZKTrueTypeUnicodeCMap::GetGlyphIndex(UINT character) const {
    return m_table ? m_table->face->GlyphIndex(char32_t(character)) : 0;
}

WCHAR ZKTrueTypeUnicodeCMap::GetUnicode(UINT glyph) const {
    if (!m_table || glyph >= m_table->reverse.size())
        return 0;
    return m_table->reverse[glyph];
}

bool ZKTrueTypeUnicodeCMap::GetString(const WORD* glyphs, int count, CString& text, WCHAR missing) const {
    return StringOf(*this, glyphs, count, text, missing);
}

bool ZKTrueTypeUnicodeCMap::GetString(const UINT* glyphs, int count, CString& text, WCHAR missing) const {
    return StringOf(*this, glyphs, count, text, missing);
}

// Each unit is looked up alone, so a surrogate pair yields two entries rather than the glyph of
// its character.
int ZKTrueTypeUnicodeCMap::GetGlyphIndexes(const WCHAR* text, int length, std::vector<WORD>& glyphs) const {
    glyphs.clear();
    for (int i = 0; text != nullptr && i < length; ++i)
        glyphs.push_back(WORD(GetGlyphIndex(text[i])));
    return int(glyphs.size());
}

UINT ZKTrueTypeUnicodeCMap::GetGlyphCount() const { return m_table ? m_table->glyphCount : 0; }

std::vector<std::pair<WCHAR, WCHAR>> ZKTrueTypeUnicodeCMap::GetRanges() const {
    std::vector<std::pair<WCHAR, WCHAR>> ranges;
    if (!m_table)
        return ranges;
    for (const CharGlyph& entry : m_table->face->CharMap()) {
        if (entry.ch > 0xFFFF)
            break;
        const WCHAR ch = WCHAR(entry.ch);
        // Mapped characters 0x41, 0x42, 0x43 and 0x61 give the ranges 0x41-0x43 and 0x61-0x61. The
        // sum is computed as an int, so a range ending at 0xFFFF does not wrap to 0.
        if (!ranges.empty() && ranges.back().second + 1 == ch)
            ranges.back().second = ch;
        else
            ranges.emplace_back(ch, ch);
    }
    return ranges;
}

} // namespace Platform
