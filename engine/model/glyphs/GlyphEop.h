// CGlyphEop ends every paragraph and keeps the paragraph's attributes: the shared paragraph set
// with the style sheet that resolves it. CGlyphEos is the end of the text, alone in the sentinel
// paragraph. Both are per-occurrence glyphs: each paragraph has its own, copying makes a new one,
// and the glyph knows which paragraph holds it. With special characters shown they draw a
// pilcrow, or a section sign at the end of the last real paragraph.
#pragma once

#include "attributes/ParaAtts.h"
#include "model/glyphs/Glyph.h"

namespace Vantri {

class CStyleSheet;

class CGlyphEop : public CGlyphMutable {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    static constexpr DWORD c_mask = GlyphMask::BreakAfter | GlyphMask::Special | GlyphMask::WhiteSpace;
    static constexpr WCHAR c_pilcrow = 0x00B6;
    static constexpr WCHAR c_sectionSign = 0x00A7;

    // Keeps the shared form of the attributes; none stays none.
    explicit CGlyphEop(const CParaAtts* atts);

    const Kernel::CValuePtr<CParaAtts>& GetAtts() const { return m_atts; }
    const CParagraph* GetParagraph() const { return m_paragraph; }
    // Null without attributes.
    const CStyleSheet* GetStyleSheet() const;
    WCHAR GetChar() const { return 0x000A; }
    WCHAR GetCharW() const { return 0x000A; }
    char GetCharA() const { return 10; }

    // The shared form of a set, which must not be null (a null one is reported and ignored).
    virtual void SetAtts(const CParaAtts* atts);
    // The same values resolved against another style sheet; nothing without attributes.
    virtual void SetStyleSheet(const CStyleSheet* sheet);

    // A space, or with special characters shown the mark. The state is not consulted.
    WCHAR GetDisplayCharW(const CLogGlyphState* state, bool showSpecial) const;

    bool SaveAsText() const override;
    bool IsParagraphEnd() const override;
    // A line feed.
    CString AsCString() const override;
    CString GetDescription() const override;
    CString GetValue(const CLogPos& position, const CLayout* layout) const override;
    // With special characters shown, the mark's set: four fifths of the height in Arial, bold at
    // the end of the last real paragraph.
    Kernel::CValuePtr<CGlyphAtts> GetDisplayAtts(const CGlyphAtts* atts, bool showSpecial) const override;
    // The mark's black box with an advance of 0.
    ABC GetABCWidths(const CGlyphAtts* atts) const override;
    // The ink of the mark, in the mark's set.
    void AddBBox(CRect* box, const CLayPos& position) const override;
    WCHAR GetUnicode() const override { return 0x000A; }
    // Every paragraph end equals every other, whatever its attributes.
    DWORD GetHash() const override { return 10; }
    DWORD GetGlyphMask() const override { return c_mask; }
    bool operator==(const CGlyph& other) const override;
    void Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) override;
    void OnAttachmentChanged(CParagraph* paragraph) override;

    // The schema byte 10 (0..10 accepted), then the attributes as an object (null for none).
    void Serialize(CArchive& ar) override;
    // The attributes as the child "Atts".
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    CGlyphEop() = default;
    // Shares the attributes and starts detached.
    CGlyphEop(const CGlyphEop& other);
    ~CGlyphEop() override;

    CGlyph* BaseClone() const override;

    // Whether the glyph ends the last paragraph before the sentinel; false while detached.
    bool IsLastNonSentinalParagraph() const;
    static WCHAR GetMark(bool lastBeforeSentinel) { return lastBeforeSentinel ? c_sectionSign : c_pilcrow; }
    Kernel::CValuePtr<CGlyphAtts> GetMarkAtts(const CGlyphAtts* atts, bool lastBeforeSentinel) const;
    ABC GetMarkWidths(const CGlyphAtts* atts, bool lastBeforeSentinel) const;

private:
    Kernel::CValuePtr<CParaAtts> m_atts;
    CParagraph* m_paragraph = nullptr;
};

// Never stored: its class is known for type tests only, and storing one is refused.
class CGlyphEos : public CGlyphEop {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    explicit CGlyphEos(const CParaAtts* atts);

    // Its text is empty, so a text run gains nothing from it.
    bool SaveAsText() const override;
    bool IsVantriEnd() const override;
    CString AsCString() const override;
    DWORD GetHash() const override { return 0x10000; }
    void Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) override;

    // Reported, then the archive's generic exception.
    void Serialize(CArchive& ar) override;
    // Reported; false.
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    CGlyphEos(const CGlyphEos& other) = default;
    ~CGlyphEos() override;

    CGlyph* BaseClone() const override;
};

} // namespace Vantri
