// The shared glyph of one UTF-16 code unit (CGlyphChar), with its two variants: the tab, and the
// older wide-character glyph that only archives still name. The glyph factory makes one per
// character; every glyph state that shows the character refers to it.
#pragma once

#include "model/glyphs/Glyph.h"

namespace Vantri {

class CGlyphChar : public CGlyphImmutable {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    explicit CGlyphChar(WCHAR character);

    static DWORD CalcGlyphMask(WCHAR character);

    WCHAR GetChar() const { return m_character; }
    WCHAR GetCharW() const { return m_character; }
    // The character in the ANSI code page as it is set now; 0x7F when it has no one-byte form.
    char GetCharA() const;
    // Upper case in the thread's locale when the glyph was made; the character itself when that
    // is not one unit.
    WCHAR GetCapitalCharW() const { return m_capital; }

    // What layout measures and draws in the character's place under the set: its capital, the
    // shown mark of a special character, or a space where the font has no glyph of its own.
    WCHAR GetDisplayCharW(const CGlyphAtts* atts, bool showSpecial, bool ignoreSmallCaps) const;
    // Drawn by the engine itself: white space, the non-breaking and the soft hyphen.
    bool IsEmulated() const;

    const CGlyphChar* AsChar() const override { return this; }
    bool IsMatch(const CGlyph* other, bool caseless) const override;
    // A character's text is its character, whatever the class: text export takes it so.
    CString AsCString() const final;
    CString GetDescription() const override;
    CString GetValue(const CLogPos& position, const CLayout* layout) const final;
    CString GetValueNoEvaluate(const CLogPos& position, const CLayout* layout) const final;
    Kernel::CValuePtr<CGlyphAtts> GetDisplayAtts(const CGlyphAtts* atts, bool showSpecial) const override;
    // Final: GlyphAnswer::CharGlyphIndex lets substitution read the same record without the call.
    int GetGlyphIndex(const CGlyphAtts* atts) const final;
    int GetAscent(const CGlyphAtts* atts) const override;
    int GetDescent(const CGlyphAtts* atts) const override;
    ABC GetABCWidths(const CGlyphAtts* atts) const override;
    // The record's sum: a shown mark widens the black box at the expense of the right bearing.
    using CGlyph::GetABCWidth;
    int GetABCWidth(const CGlyphAtts* atts) const override;
    // With the next state of the line part that is not substituted, when that shows a character.
    int GetKern(const CLinePart* line, std::vector<CLayGlyphState>::const_iterator state) const override;
    int GetOpticalOutdent(const CGlyphAtts* atts, int extra) const override;
    WCHAR GetUnicode() const override { return m_character; }
    // The code unit: one glyph per character, so equal glyphs hash alike.
    DWORD GetHash() const override { return m_character; }
    DWORD GetGlyphMask() const override { return m_mask; }
    // A character ends nothing, measures with its set, does nothing on expansion or placing and
    // has its set's record for its glyph id.
    DWORD GetCompositionAnswers() const override {
        return m_mask | GlyphAnswer::Inert | GlyphAnswer::CharGlyphIndex |
               (m_character == 0x00AD ? DWORD(GlyphAnswer::SoftHyphen) : DWORD(0));
    }
    void Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) override;
    // The ink of the character, and of its shown mark when it has one.
    void AddBBox(CRect* box, const CLayPos& position) const override;

    // A marker byte 10, the schema 11, the character in two bytes. Reading also takes the older
    // form: a single byte other than 10, the character in the ANSI code page.
    void Serialize(CArchive& ar) override;
    // "c", the character, always.
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    CGlyphChar() = default;
    ~CGlyphChar() override;

    // Sets the character and everything derived from it; readers call it once.
    void SetChar(WCHAR character);
    // The five characters shown by a mark of their own when special characters are shown.
    bool HasOptionalDisplayCh() const { return m_hasShownMark; }
    CGlyph* BaseGetShared() const override;

private:
    ABC WidenedForShownMark(ABC abc, const CGlyphAtts* atts) const;

    WCHAR m_character = 0;
    DWORD m_mask = 0;
    WCHAR m_capital = 0;
    bool m_hasShownMark = false;
};

// U+0009 whatever a file says; it stores no character of its own.
class CGlyphTab : public CGlyphChar {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    CGlyphTab();

    void Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) override;
    void Serialize(CArchive& ar) override;
    bool SetProperties(IClassProperty* node) override;

protected:
    ~CGlyphTab() override;
};

// The older character glyph; the factory never makes one, so it is replaced by the factory's
// character glyph wherever glyphs are shared.
class CGlyphWideChar : public CGlyphChar {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    explicit CGlyphWideChar(WCHAR character);

    // The character as a 16-bit word, without schema or marker.
    void Serialize(CArchive& ar) override;

protected:
    CGlyphWideChar() = default;
    ~CGlyphWideChar() override;
};

} // namespace Vantri
