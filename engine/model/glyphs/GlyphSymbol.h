// CGlyphSymbol: one character or glyph index drawn in a font of its own, "Symbol" unless it names
// another, at its own size or the surrounding one.
#pragma once

#include "model/glyphs/GlyphField.h"

namespace Vantri {

class CGlyphSymbol : public CGlyphField {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    static constexpr DWORD c_mask = GlyphMask::FieldText | GlyphMask::Special;

    // The factory's glyph of the character.
    explicit CGlyphSymbol(WCHAR character = 0, const CString& fontFace = CString(), int size = 0);
    // Holds the glyph's shared form; it must be a character or a glyph index. Anything else is
    // reported and null is not: both give the glyph of U+0000.
    CGlyphSymbol(CGlyph* glyph, const CString& fontFace, int size);

    CGlyph* GetGlyph() const { return m_glyph.get(); }
    const CString& GetFontFace() const { return m_fontFace; }
    // 0 for the surrounding size.
    int GetSize() const { return m_size; }

    // "{Symbol}".
    CString GetDescription() const override;
    CString GetValue(const CLogPos& position, const CLayout* layout) const override;
    DWORD GetHash() const override;
    DWORD GetGlyphMask() const override { return c_mask; }
    // Identity.
    bool operator==(const CGlyph& other) const override;
    void Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) override;
    // The glyph, layout only, in the symbol's font with character set 1.
    void ExpandResult(CGlyphSink* sink, const CLayout* layout) const override;

    // Schema 11: the field part, the glyph as an object, the face, the size. Schema 10 stored the
    // character instead of the glyph.
    void Serialize(CArchive& ar) override;
    // "ch" for a character glyph, the child "glyph", "fontFace", "size".
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    // Shares the glyph.
    CGlyphSymbol(const CGlyphSymbol& other) = default;
    ~CGlyphSymbol() override;

    CGlyph* BaseClone() const override;

private:
    static bool IsSymbolGlyph(const CGlyph* glyph);
    void SetGlyph(CGlyph* glyph);

    Kernel::CPtr<CGlyph> m_glyph;
    CString m_fontFace;
    int m_size;
};

} // namespace Vantri
