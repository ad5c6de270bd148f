// CGlyphPlaceHolder: stands in the text for an object that the host anchors there (a picture, a
// frame, any embedded object that flows with the text). The host derives its own placeholders,
// which hold the object and supply the copy and storage forms. The base keeps the glyph's own
// position registered with its paragraph, measures by the glyph's own metrics, and inserts itself
// into a text and removes itself again.
#pragma once

#include "model/AnchorPos.h"
#include "model/glyphs/Glyph.h"

namespace Vantri {

class CLayPos;
class CLayout;
class CWrapShape;
struct CPlaceHolder;

class CGlyphPlaceHolder : public CGlyphMutable {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    static constexpr DWORD c_mask = GlyphMask::PlaceHolder | GlyphMask::Marking | GlyphMask::WordPart;
    static constexpr WCHAR c_displayChar = 0x00A7;

    const CLogPos& GetLogPos() const { return m_position.GetLogPos(); }

    const CGlyphPlaceHolder* AsPlaceHolder() const override;
    bool SaveAsText() const override;
    bool UseGlyphMetrics() const override;
    CString AsCString() const override;
    CString GetDescription() const override;
    DWORD GetHash() const override;
    DWORD GetGlyphMask() const override { return c_mask; }
    // Any placeholder of the same class.
    bool operator==(const CGlyph& other) const override;
    void Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) override;
    void OnAttachmentChanged(CParagraph* paragraph) override;

    // The counted part only; a derived class stores its object after it.
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override = 0;
    bool SetProperties(IClassProperty* node) override = 0;

    // The section sign, whatever the state.
    virtual WCHAR GetDisplayChar(const CLogGlyphState* state) const;
    // Before the glyph at the position, with that glyph's attributes; nothing without a paragraph
    // or at a place where no glyph is (reported).
    virtual void InsertIntoVantri(const CLogPos& position);
    // Out of the paragraph that holds it; nothing while detached.
    virtual void RemoveFromVantri();

protected:
    // The layout's record of this glyph; null when the layout never placed it.
    const CPlaceHolder* FindLayoutInfo(const CLayout* layout) const;
    // Records where composition placed this glyph, and the outline its object has there, in the
    // layout of the position's line part; a position without line part is reported.
    void SetLayoutInfo(const CLayPos& position, CWrapShape* shape) const;

    // Detached.
    CGlyphPlaceHolder() = default;
    // Detached too: a copy is registered nowhere until a paragraph takes it in.
    CGlyphPlaceHolder(const CGlyphPlaceHolder& other) : CGlyphMutable(other) {}
    ~CGlyphPlaceHolder() override;

private:
    // The paragraph is recomposed and its spelling around the position checked again.
    static void PrepareEdit(CParagraph* paragraph, int index);

    CAnchorPos m_position;
};

} // namespace Vantri
