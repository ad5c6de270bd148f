// CGlyphField: the base of the glyphs whose visible text is made when a layout composes their
// paragraph: anchors, index entries, list numbers, mail-merge fields, symbols and note
// references. In the text a field is one glyph; composing, it writes the glyphs that show it into
// the sink that fills the composed line: its result, or, when the layout shows field descriptions,
// a short text in braces. What it writes is marked IsLayoutOnly, so that it exists only in
// composed lines.
#pragma once

#include "model/glyphs/Glyph.h"

namespace Vantri {

class CGlyphAttsDelta;
class CGlyphSink;

class CGlyphField : public CGlyphMutable {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    const CGlyphField* AsField() const override;
    bool SaveAsText() const override;
    // The description.
    CString AsCString() const override;
    bool ExpandDependsOnColumn(const CColumn* column) const override;
    void Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) override;
    // ExpandInto the expander for its layout.
    void Expand(CFieldExpander* expander) override;

    CString GetDescription() const override = 0;
    DWORD GetHash() const override = 0;
    bool operator==(const CGlyph& other) const override = 0;

    // The layout's IsShowField setting; false without a layout.
    virtual bool IsShowFieldDescription(const CLayout* layout) const;
    virtual void ExpandDescription(CGlyphSink* sink, const CLayout* layout) const;
    // Nothing here.
    virtual void ExpandResult(CGlyphSink* sink, const CLayout* layout) const;
    // What composition asks of the field for the layout it composes: the description when the
    // layout shows descriptions, else the result. The sink's attributes are left as they were.
    virtual void ExpandInto(CGlyphSink* sink, const CLayout* layout) const;

    // The base part of every field but the mail-merge field: the schema byte 10 (0..10), then the
    // counted part.
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override = 0;
    bool SetProperties(IClassProperty* node) override = 0;

protected:
    CGlyphField() = default;
    CGlyphField(const CGlyphField& other) : CGlyphMutable(other) {}
    ~CGlyphField() override;

    // The text's characters in the sink's attributes marked IsLayoutOnly.
    void ExpandTempString(CGlyphSink* sink, const CString& text) const;
    // Where the layout shows descriptions, the description with the mark applied too; else nothing.
    void ExpandMarkedDescription(CGlyphSink* sink, const CLayout* layout, const CGlyphAttsDelta* mark) const;
    // The shared delta that sets IsLayoutOnly.
    static const CGlyphAttsDelta* LayoutOnlyDelta();
};

} // namespace Vantri
