// CGlyphAnchor: a named or numbered target in the text that links point to. It shows nothing but
// its description, and that only where the layout shows field descriptions.
#pragma once

#include "model/glyphs/GlyphField.h"

namespace Vantri {

class CGlyphAnchor : public CGlyphField {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    static constexpr DWORD c_mask = GlyphMask::Special | GlyphMask::WordPart;

    CGlyphAnchor() = default;
    explicit CGlyphAnchor(ULONG id) : m_id(id) {}
    explicit CGlyphAnchor(const CString& name) : m_name(name) {}

    ULONG GetAnchorID() const { return m_id; }
    bool HasAnchorID() const { return m_id != 0; }
    const CString& GetAnchorName() const { return m_name; }
    bool HasAnchorName() const { return !m_name.IsEmpty(); }
    void SetAnchorName(const WCHAR* name) { m_name = name; }

    // "{Anchor:7}" by the id when there is one, else "{Anchor:name}".
    CString GetDescription() const override;
    // The id without a name, else the name's hash.
    DWORD GetHash() const override;
    DWORD GetGlyphMask() const override { return c_mask; }
    // The same class, id and name.
    bool operator==(const CGlyph& other) const override;
    void Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) override;
    // The description marked IsLayAnchorDescription where descriptions show; nothing otherwise.
    void ExpandInto(CGlyphSink* sink, const CLayout* layout) const override;

    // Schema 10: the field part, the id, the name.
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    CGlyphAnchor(const CGlyphAnchor& other) = default;
    ~CGlyphAnchor() override;

    CGlyph* BaseClone() const override;

private:
    ULONG m_id = 0;
    CString m_name;
};

} // namespace Vantri
