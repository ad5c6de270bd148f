// CGlyphIndex: an entry of the document's index: a main entry, an optional sub-entry, a reference
// text, and whether the page number shows bold or italic. Like an anchor it shows only its
// description, where the layout shows descriptions.
#pragma once

#include "model/glyphs/GlyphField.h"

namespace Vantri {

class CGlyphIndex : public CGlyphField {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    static constexpr DWORD c_mask = GlyphMask::Special | GlyphMask::WordPart;

    CGlyphIndex() = default;
    // Null texts are empty.
    CGlyphIndex(const WCHAR* mainEntry, const WCHAR* subEntry, const WCHAR* ref, bool bold, bool italic);

    const CString& GetMainEntry() const { return m_mainEntry; }
    const CString& GetSubEntry() const { return m_subEntry; }
    const CString& GetRef() const { return m_ref; }
    bool HasSubEntry() const { return !m_subEntry.IsEmpty(); }
    bool HasRef() const { return !m_ref.IsEmpty(); }
    bool IsBold() const { return m_bold; }
    bool IsItalic() const { return m_italic; }

    // "{main}", "{main:sub}", "{main[ref]}", "{main:sub[ref]}".
    CString GetDescription() const override;
    DWORD GetHash() const override;
    DWORD GetGlyphMask() const override { return c_mask; }
    // Identity: entries with equal texts are still two entries.
    bool operator==(const CGlyph& other) const override;
    bool IncludeInTableOfContents() const override;
    void Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) override;
    // The description marked IsLayIndexDescription where descriptions show; nothing otherwise.
    void ExpandInto(CGlyphSink* sink, const CLayout* layout) const override;

    // Schema 10: the field part, the three texts, bold and italic as bytes.
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    CGlyphIndex(const CGlyphIndex& other) = default;
    ~CGlyphIndex() override;

    CGlyph* BaseClone() const override;

private:
    CString m_ref;
    CString m_mainEntry;
    CString m_subEntry;
    bool m_bold = false;
    bool m_italic = false;
};

} // namespace Vantri
