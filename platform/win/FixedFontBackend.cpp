/*
 * Builds faces in memory from parameter structs and offers them through the FontBackend interface.
 * A face works out its names, character map and kerning once, in its constructor; the const
 * accessors then only read that state and take no lock. Glyph numbers are plain offsets into the
 * character range, and inked glyphs share one ink box. Matching and listing walk the faces in the
 * order they were given.
 */
#include "win/FixedFontBackend.h"

#include "win/CharClass.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace Platform {

namespace {

struct CharRange {
    char32_t first;
    char32_t last;
};

constexpr CharRange kBlankRanges[] = {
    {0x0009, 0x000D}, {0x0020, 0x0020}, {0x00A0, 0x00A0}, {0x2000, 0x200B}, {0x3000, 0x3000},
};

bool IsBlank(char32_t ch) {
    return std::any_of(std::begin(kBlankRanges), std::end(kBlankRanges),
                       [ch](const CharRange& r) { return ch >= r.first && ch <= r.last; });
}

bool IsSurrogate(char32_t ch) { return ch >= 0xD800 && ch <= 0xDFFF; }

class FixedFace final : public FontFace {
public:
    explicit FixedFace(FixedFaceParams params) : m_params(std::move(params)) {
        m_params.metrics.unitsPerEm = std::max(1, m_params.metrics.unitsPerEm);
        // A lastChar below firstChar is raised to it, so the range holds at least one character
        // and the subtraction in GlyphCount cannot wrap. std::clamp requires firstChar to be no
        // greater than 0x10FFFF.
        m_params.lastChar = std::clamp(m_params.lastChar, m_params.firstChar, char32_t(0x10FFFF));
        m_names = FaceNames{m_params.family, m_params.style, m_params.family + u" " + m_params.style};
        // Ascending order gives the sorted map that GlyphIndex searches. Surrogates get no entry
        // but still use up glyph numbers, which keeps the numbering a plain offset.
        for (char32_t ch = m_params.firstChar; ch <= m_params.lastChar; ++ch)
            if (!IsSurrogate(ch))
                m_charMap.push_back(CharGlyph{ch, GlyphOf(ch)});
        // GlyphIndex reads the character map, so this must follow the loop above. A pair with an
        // unmapped character is dropped, because index 0 would attach the kerning to the default
        // glyph.
        for (const FixedKernPair& pair : m_params.kerning) {
            const UINT left = GlyphIndex(pair.first);
            const UINT right = GlyphIndex(pair.second);
            if (left != 0 && right != 0)
                m_kern.push_back(GlyphKernPair{left, right, pair.amount});
        }
    }

    FaceFormat Format() const override { return m_params.format; }
    bool IsSymbol() const override { return m_params.symbol; }
    const FaceMetrics& Metrics() const override { return m_params.metrics; }
    const FaceNames& Names() const override { return m_names; }
    // One more than the characters in the range, for glyph 0: 0x20 to 0xFFFD is 65502 characters,
    // so 65503 glyphs.
    UINT GlyphCount() const override { return UINT(m_params.lastChar - m_params.firstChar) + 2; }
    const std::vector<CharGlyph>& CharMap() const override { return m_charMap; }
    const std::vector<GlyphKernPair>& KernPairs() const override { return m_kern; }

    std::optional<GlyphBounds> Glyph(UINT glyph, double slant) const override {
        if (glyph >= GlyphCount())
            return std::nullopt;
        // Inverse of GlyphOf: with firstChar 0x20, glyph 34 is 0x41.
        const char32_t ch = glyph == 0 ? 0 : m_params.firstChar + glyph - 1;
        GlyphBounds bounds;
        bounds.advance = AdvanceOf(glyph, ch);
        // A blank keeps its advance and leaves with empty still true.
        if (glyph != 0 && IsBlank(ch))
            return bounds;
        bounds.empty = false;
        // The slant moves a point by slant times its height, so the extremes lie on the top or
        // bottom edge; min and max also cover a negative slant. With the default box and slant
        // 0.2, the top shifts by 140 and x runs from 50 to 590.
        const double bottomShift = slant * m_params.inkBottom;
        const double topShift = slant * m_params.inkTop;
        bounds.xMin = m_params.inkLeft + std::min(bottomShift, topShift);
        bounds.xMax = m_params.inkRight + std::max(bottomShift, topShift);
        bounds.yMin = m_params.inkBottom;
        bounds.yMax = m_params.inkTop;
        return bounds;
    }

    std::optional<DWORD> TableLength(DWORD tag) const override {
        const auto* table = Find(tag);
        return table ? std::optional<DWORD>(DWORD(table->size())) : std::nullopt;
    }

    bool ReadTable(DWORD tag, DWORD offset, BYTE* out, DWORD count) const override {
        const auto* table = Find(tag);
        // Checking offset first keeps the subtraction from wrapping, and no sum of offset and
        // count is formed that could overflow. A zero count at the very end succeeds.
        if (!table || offset > table->size() || count > table->size() - offset)
            return false;
        std::copy_n(table->begin() + offset, count, out);
        return true;
    }

private:
    UINT GlyphOf(char32_t ch) const { return UINT(ch - m_params.firstChar) + 1; }

    // The first entry for a character wins; glyph 0 takes the general advance.
    int AdvanceOf(UINT glyph, char32_t ch) const {
        if (glyph != 0)
            for (const auto& [c, advance] : m_params.advances)
                if (c == ch)
                    return advance;
        return m_params.advance;
    }

    // The pointer refers into m_params, so it lasts as long as the face. Null means absent, which
    // keeps an empty table distinct: its length is 0.
    const std::vector<BYTE>* Find(DWORD tag) const {
        for (const auto& [t, bytes] : m_params.tables)
            if (t == tag)
                return &bytes;
        return nullptr;
    }

    FixedFaceParams m_params;
    FaceNames m_names;
    std::vector<CharGlyph> m_charMap;
    std::vector<GlyphKernPair> m_kern;
};

// Stops at LF_FACESIZE units when the name fills the array without a terminator.
std::u16string FaceNameOf(const LOGFONTW& lf) {
    return std::u16string(lf.lfFaceName, std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0'));
}

} // namespace

// Fields not assigned here keep their FaceMetrics initialisers, such as an upright caret slope.
FaceMetrics FixedFaceParams::DefaultMetrics() {
    FaceMetrics m;
    m.unitsPerEm = 1000;
    m.winAscent = 800;
    m.winDescent = 200;
    m.hheaAscender = 800;
    m.hheaDescender = -200;
    m.hheaLineGap = 0;
    m.advanceWidthMax = 500;
    m.typoAscender = 800;
    m.typoDescender = -200;
    m.typoLineGap = 0;
    m.xAvgCharWidth = 500;
    m.weightClass = 400;
    m.familyClass = 0x0800;
    m.fsSelection = 0x40;
    m.panose = PANOSE{2, 11, 5, 9, 2, 2, 2, 2, 2, 4};
    m.codePageRange1 = 0x1;
    m.firstChar = 0x20;
    m.lastChar = 0xFFFD;
    m.defaultChar = 0;
    m.breakChar = 0x20;
    m.capHeight = 700;
    m.xHeight = 500;
    m.subscriptXSize = 600;
    m.subscriptYSize = 600;
    m.subscriptYOffset = 100;
    m.superscriptXSize = 600;
    m.superscriptYSize = 600;
    m.superscriptYOffset = 400;
    m.strikeoutSize = 50;
    m.strikeoutPosition = 300;
    m.underlinePosition = -100;
    m.underlineThickness = 50;
    m.fixedPitch = true;
    m.fontBox = RECT{0, 800, 500, -200};
    m.lowestRecPPEM = 8;
    return m;
}

FixedFontBackend::FixedFontBackend(std::vector<FixedFaceParams> faces) {
    for (FixedFaceParams& params : faces)
        m_faces.push_back(std::make_shared<FixedFace>(std::move(params)));
}

FixedFontBackend::~FixedFontBackend() = default;

std::shared_ptr<const FontFace> FixedFontBackend::Match(const LOGFONTW& lf) {
    if (m_faces.empty())
        return nullptr;
    const std::u16string name = FaceNameOf(lf);
    const LONG weight = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
    const bool italic = lf.lfItalic != 0;
    std::shared_ptr<const FontFace> best;
    // Tuples compare the italic mismatch first, then the weight distance. For 700 italic, an
    // upright 700 scores (true, 0) and loses to an italic 400 at (false, 300). The strict
    // comparison keeps the earlier face on a tie.
    std::tuple<bool, LONG> bestScore{};
    for (const auto& face : m_faces) {
        if (CompareNoCaseOrdinal(face->Names().family, name) != 0)
            continue;
        const std::tuple<bool, LONG> score{face->Metrics().italic != italic,
                                           std::abs(face->Metrics().weightClass - weight)};
        if (!best || score < bestScore) {
            best = face;
            bestScore = score;
        }
    }
    return best ? best : m_faces.front();
}

std::vector<InstalledFace> FixedFontBackend::InstalledFaces() {
    std::vector<InstalledFace> list;
    for (const auto& face : m_faces)
        list.push_back(InstalledFace{face->Names().family, face->Names().style, face->Metrics().weightClass,
                                     face->Metrics().italic, face->Metrics().fixedPitch});
    return list;
}

} // namespace Platform
