// ZKTrueTypeUnicodeCMap: the Unicode character map of a font, between characters and the glyph
// ids of the face that a context measures with (the same face, so ids agree with every GDI call).
// A symbol-only font holds its (3,0) map with its codes as they are (U+F020...).
//
// The tables of a face are built once and shared through a process-wide cache with a lock of its
// own; that lock is the last of the engine's lock order: nothing is taken while it is held.
#pragma once

#include "win/Gdi.h"
#include "win/String.h"
#include "win/WinTypes.h"

#include <memory>
#include <utility>
#include <vector>

namespace Platform {

class ZKTrueTypeUnicodeCMap {
public:
    // Holds no table until Load.
    ZKTrueTypeUnicodeCMap();
    // Loaded from the font selected into the context.
    explicit ZKTrueTypeUnicodeCMap(HDC dc);
    // Loaded from the font the description selects, in a context of its own.
    explicit ZKTrueTypeUnicodeCMap(const LOGFONTW& lf);
    ~ZKTrueTypeUnicodeCMap();
    ZKTrueTypeUnicodeCMap(const ZKTrueTypeUnicodeCMap&);
    ZKTrueTypeUnicodeCMap& operator=(const ZKTrueTypeUnicodeCMap&);

    // Replaces the table by the one of the context's font; false, holding no table, when the
    // context is not valid or its face maps no character.
    bool Load(HDC dc);
    bool Load(const LOGFONTW& lf);
    void Clear();

    // Whether a table is held (the font has a character map that maps something).
    bool HasTable() const { return m_table != nullptr; }

    // The glyph id of a character (a code point); 0 when the font has none or no table is held.
    UINT GetGlyphIndex(UINT character) const;
    // The character of a glyph id: the smallest code point of the basic plane mapped to it, so
    // the answer never depends on the map's order; 0 when none.
    WCHAR GetUnicode(UINT glyph) const;
    // The characters of glyph ids, missing for a glyph without one; true when every glyph had
    // its own character.
    bool GetString(const WORD* glyphs, int count, CString& text, WCHAR missing = u'?') const;
    bool GetString(const UINT* glyphs, int count, CString& text, WCHAR missing = u'?') const;
    // The glyph id of every UTF-16 unit of the text (0 for a unit without one), replacing the
    // vector's contents. Answers the count.
    int GetGlyphIndexes(const WCHAR* text, int length, std::vector<WORD>& glyphs) const;
    // The number of glyphs of the face (ids run from 0 to one less); 0 without a table.
    UINT GetGlyphCount() const;
    // The mapped characters of the basic plane as inclusive ranges, ascending.
    std::vector<std::pair<WCHAR, WCHAR>> GetRanges() const;

    struct Table;

private:
    std::shared_ptr<const Table> m_table;
};

} // namespace Platform
