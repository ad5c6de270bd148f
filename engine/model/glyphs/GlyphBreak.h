// CGlyphBreak: a forced line, column, page or frame break. Shared: the factory makes one per
// kind. A break never advances the line; with special characters shown it draws a mark of the
// Symbol font.
#pragma once

#include "model/glyphs/Glyph.h"

namespace Vantri {

class CGlyphBreak : public CGlyphImmutable {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    static constexpr DWORD c_mask = GlyphMask::BreakAfter | GlyphMask::Special | GlyphMask::WhiteSpace;

    explicit CGlyphBreak(Break::Type kind);

    Break::Type GetBreakType() const override { return m_kind; }
    // A space, or with special characters shown the kind's mark. The state is not consulted.
    WCHAR GetDisplayCharW(const CLogGlyphState* state, bool showSpecial) const;

    bool SaveAsText() const override;
    // A line feed.
    CString AsCString() const override;
    CString GetDescription() const override;
    CString GetValue(const CLogPos& position, const CLayout* layout) const override;
    Kernel::CValuePtr<CGlyphAtts> GetDisplayAtts(const CGlyphAtts* atts, bool showSpecial) const override;
    // The mark's black box with an advance of 0.
    ABC GetABCWidths(const CGlyphAtts* atts) const override;
    WCHAR GetUnicode() const override;
    DWORD GetHash() const override { return DWORD(m_kind); }
    DWORD GetGlyphMask() const override { return c_mask; }
    bool operator==(const CGlyph& other) const override;
    void Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) override;

    // The schema byte 10 (0..10 accepted), then the kind in one byte.
    void Serialize(CArchive& ar) override;
    // "type", the kind's name, left out for a line break.
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    CGlyphBreak() = default;
    ~CGlyphBreak() override;

    CGlyph* BaseGetShared() const override;

private:
    Break::Type m_kind = Break::Line;
};

} // namespace Vantri
