// CGlyphMerge: a mail-merge field, which shows the named field of the current record of the mail-
// merge data source that the layout's root supplies, or its description "{MM:name}" while there
// is no open source or the layout shows descriptions.
#pragma once

#include "model/glyphs/GlyphField.h"

namespace Vantri {

class CMailMergeProvider;

class CGlyphMerge : public CGlyphField {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    static constexpr DWORD c_mask = GlyphMask::FieldText | GlyphMask::Special;

    CGlyphMerge() = default;
    // A null name is empty.
    explicit CGlyphMerge(const WCHAR* name) : m_name(name != nullptr ? CString(name) : CString()) {}

    const CString& GetName() const { return m_name; }
    // "{MM:%s}".
    static CString GetGlyphMergeFormatString();

    CString GetDescription() const override;
    // The hash of "Merge[name]".
    DWORD GetHash() const override;
    DWORD GetGlyphMask() const override { return c_mask; }
    // Any mail-merge field of the same name, exactly.
    bool operator==(const CGlyph& other) const override;
    // An empty field text takes the line break after it away.
    bool IsHideTrailingBreak(const CLayout* layout) const override;
    void Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) override;
    // The field text, whether or not descriptions show.
    void ExpandInto(CGlyphSink* sink, const CLayout* layout) const override;

    // Schema 10 and the counted part, without the field part; then the name.
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    CGlyphMerge(const CGlyphMerge& other) = default;
    ~CGlyphMerge() override;

    CGlyph* BaseClone() const override;
    // The data source of the layout's root; null without one.
    virtual CMailMergeProvider* GetMailMerger(const CLayout* layout) const;
    // The current record's field from an open source when descriptions do not show; otherwise the
    // description.
    virtual CString GetString(const CLayout* layout) const;

private:
    void TranslateName();

    CString m_name;
};

} // namespace Vantri
