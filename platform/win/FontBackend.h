// The source of faces behind the GDI stand-in (win/Gdi.h): a backend resolves a font
// description to a face; a face answers its tables and its glyphs in font units. Gdi.cpp turns
// those into GDI's pixel model, so every backend measures by the same rules.
//
// The process backend is FreeType + fontconfig (win/FreeTypeBackend.h) unless a test or the
// host sets another; win/FixedFontBackend.h gives exact synthetic metrics for tests.
// Faces are immutable to their users and every member is safe to call from any thread.
#pragma once

#include "win/Gdi.h"
#include "win/WinTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// Font-unit values of one face, from its head, hhea, OS/2 and post tables (a face without an
// OS/2 table takes its win ascent and descent from hhea and leaves the rest 0).
struct FaceMetrics {
    int unitsPerEm = 1000;
    int winAscent = 0;
    int winDescent = 0;
    int hheaAscender = 0;
    int hheaDescender = 0; // negative below the baseline
    int hheaLineGap = 0;
    int advanceWidthMax = 0;
    int caretSlopeRise = 1;
    int caretSlopeRun = 0;
    int typoAscender = 0;
    int typoDescender = 0;
    int typoLineGap = 0;
    int xAvgCharWidth = 0;
    int weightClass = 400;
    int familyClass = 0; // OS/2 sFamilyClass: class in the high byte
    UINT fsSelection = 0;
    UINT fsType = 0;
    PANOSE panose{};
    DWORD codePageRange1 = 0;
    DWORD codePageRange2 = 0;
    WCHAR firstChar = 0x20;
    WCHAR lastChar = 0xFF;
    WCHAR defaultChar = 0;
    WCHAR breakChar = 0x20;
    int capHeight = 0;
    int xHeight = 0;
    int subscriptXSize = 0;
    int subscriptYSize = 0;
    int subscriptXOffset = 0;
    int subscriptYOffset = 0;
    int superscriptXSize = 0;
    int superscriptYSize = 0;
    int superscriptXOffset = 0;
    int superscriptYOffset = 0;
    int strikeoutSize = 0;
    int strikeoutPosition = 0;
    int underlinePosition = 0; // negative below the baseline
    int underlineThickness = 0;
    LONG italicAngle = 0; // post: 16.16 degrees, negative for a rightward lean
    bool fixedPitch = false;
    RECT fontBox{}; // head xMin, yMax, xMax, yMin (y up)
    int lowestRecPPEM = 0;
    bool italic = false; // the face itself is italic or oblique
};

struct FaceNames {
    std::u16string family;
    std::u16string style;
    std::u16string full;
};

// A glyph in font units. An empty glyph (no outline) has no bounds.
struct GlyphBounds {
    int advance = 0;
    bool empty = true;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
};

struct CharGlyph {
    char32_t ch;
    UINT glyph;
};

struct GlyphKernPair {
    UINT left;
    UINT right;
    int amount; // font units
};

enum class FaceFormat { TrueType, PostScript, Bitmap };

// The font file a face was read from and the face's index in it.
struct FaceFile {
    std::string path;
    int index = 0;
};

class FontFace {
public:
    virtual ~FontFace();

    virtual FaceFormat Format() const = 0;
    bool IsOutline() const { return Format() != FaceFormat::Bitmap; }
    // The face has only a (3,0) symbol character map: GDI's symbol character set.
    virtual bool IsSymbol() const = 0;
    virtual const FaceMetrics& Metrics() const = 0;
    virtual const FaceNames& Names() const = 0;
    virtual UINT GlyphCount() const = 0;
    // The face's Unicode character map (for a symbol face its symbol map, codes as they are),
    // sorted by character, without mappings to glyph 0.
    virtual const std::vector<CharGlyph>& CharMap() const = 0;
    // 0 when the character is not mapped.
    UINT GlyphIndex(char32_t ch) const;
    // The glyph's advance and outline bounds after slanting its outline by x += slant × y;
    // nothing for a glyph index beyond the face or a glyph that does not load.
    virtual std::optional<GlyphBounds> Glyph(UINT glyph, double slant) const = 0;
    // The horizontal format-0 pairs of the legacy 'kern' table, in table order.
    virtual const std::vector<GlyphKernPair>& KernPairs() const = 0;
    // sfnt tables by tag, the first character in the high byte ('GSUB' is 0x47535542); tag 0 is
    // the whole font file. Nothing when the table is absent.
    virtual std::optional<DWORD> TableLength(DWORD tag) const = 0;
    // Copies count bytes from offset; false unless they all lie inside the table.
    virtual bool ReadTable(DWORD tag, DWORD offset, BYTE* out, DWORD count) const = 0;
    // So that a renderer draws the outlines the face measured; nothing for a face of no file.
    virtual std::optional<FaceFile> File() const { return std::nullopt; }
};

// A face a backend can offer, for lists of installed fonts.
struct InstalledFace {
    std::u16string family;
    std::u16string style;
    int weight = 400; // GDI scale
    bool italic = false;
    bool fixedPitch = false;
};

class FontBackend {
public:
    virtual ~FontBackend();

    // The face that best matches the description's face name, weight, italic, character set
    // and pitch; never null while the backend has any face at all. Size, width, underline and
    // strike-out are not part of the match.
    virtual std::shared_ptr<const FontFace> Match(const LOGFONTW& lf) = 0;
    virtual std::vector<InstalledFace> InstalledFaces() = 0;
    // Fonts may have been installed or removed since the backend started.
    virtual void Refresh() {}
};

// The process backend, made on first use (FreeType + fontconfig with fontconfig's own
// configuration, so FONTCONFIG_FILE chooses the fonts when it is set before that first use).
std::shared_ptr<FontBackend> GetFontBackend();
// Replaces the process backend; null goes back to the default one. Answers the backend set
// before (null when it was the default). Contexts that already selected a font keep its face.
std::shared_ptr<FontBackend> SetFontBackend(std::shared_ptr<FontBackend> backend);

// Sets the process backend for a scope and puts the previous one back.
class ScopedFontBackend {
public:
    explicit ScopedFontBackend(std::shared_ptr<FontBackend> backend);
    ~ScopedFontBackend();
    ScopedFontBackend(const ScopedFontBackend&) = delete;
    ScopedFontBackend& operator=(const ScopedFontBackend&) = delete;

private:
    std::shared_ptr<FontBackend> m_previous;
};

// The face that the font selected into a context resolved to (the default font's for a context
// without one); null for a context that is not valid. For readers of the character map.
std::shared_ptr<const FontFace> GetSelectedFace(HDC dc);

// Weight and italic that a description asks for but the face lacks, which GDI synthesises.
struct Synthesis {
    bool bold = false;
    bool italic = false;
};
Synthesis SynthesisFor(const LOGFONTW& lf, const FaceMetrics& face);

} // namespace Platform
