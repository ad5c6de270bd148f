// CGlyphGlyphIndex: a glyph of the font named by its index rather than by a character, as glyph
// substitution produces them. Shared: the factory makes one per index.
#pragma once

#include "model/glyphs/Glyph.h"

namespace Vantri {

class CGlyphGlyphIndex : public CGlyphImmutable {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    static constexpr DWORD c_mask = GlyphMask::Marking | GlyphMask::AlNum | GlyphMask::WordPart;

    explicit CGlyphGlyphIndex(int index);

    static DWORD CalcGlyphMask() { return c_mask; }
    int GetGlyphIndex() const { return m_index; }

    const CGlyphGlyphIndex* AsGlyphIndex() const override { return this; }
    bool SaveAsText() const override;
    bool IsMatch(const CGlyph* other, bool caseless) const override;
    CString AsCString() const override;
    // "{G+002a}" for index 42.
    CString GetDescription() const override;
    // The index, whatever the set.
    int GetGlyphIndex(const CGlyphAtts* atts) const override;
    int GetAscent(const CGlyphAtts* atts) const override;
    int GetDescent(const CGlyphAtts* atts) const override;
    ABC GetABCWidths(const CGlyphAtts* atts) const override;
    // The black box of the index.
    void AddBBox(CRect* box, const CLayPos& position) const override;
    DWORD GetGlyphMask() const override { return m_mask; }
    void Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) override;

    // The schema 10, then the index in 4 bytes.
    void Serialize(CArchive& ar) override;
    // "index", always.
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    CGlyphGlyphIndex() = default;
    ~CGlyphGlyphIndex() override;

    // The factory's glyph of the index, so that a glyph read back is the one it was written as;
    // an index beyond 16 bits, which the factory cannot hold, stays itself.
    CGlyph* BaseGetShared() const override;

private:
    int m_index = -1;
    DWORD m_mask = c_mask;
};

} // namespace Vantri
