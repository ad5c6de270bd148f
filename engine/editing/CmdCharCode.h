// CCmdCharCode: converts between characters and their code texts. At a caret it takes the code
// text that ends there ("U+00E9", "00E9", "E9") and makes it the character, or takes the character
// before the caret and writes its code text. A selection made of six-character code texts becomes
// their characters; any other selection becomes the code texts of its characters. The converted
// text is what the deletion took, imported again through a character-code filter.
#pragma once

#include "editing/CmdReplaceText.h"

namespace Vantri {

class CCmdCharCode : public CCmdReplaceText {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // With glyph codes, G or g begins a code text that names a glyph index of the font.
    explicit CCmdCharCode(bool glyphCodes = false);

    // "Toggle Character Code".
    CString GetDescription(int maxLen) const override;
    CCmdCharCode* BaseClone() const override { return new CCmdCharCode(*this); }
    void Apply(CSelection* selection) override;
    void Unapply(CSelection* selection) override;

    // Set by Apply: the text converted was code text.
    bool IsMulti() const { return m_multi; }

protected:
    // The replace-text part and the three flags.
    CCmdCharCode(const CCmdCharCode& other)
        : CCmdReplaceText(other),
          m_glyphCodes(other.m_glyphCodes),
          m_multi(other.m_multi),
          m_wasEmpty(other.m_wasEmpty) {}

    void ImportAt(CGlyphSink* sink) override;

private:
    // Converts what ends at the caret, on a selection of its own: the host's stays a caret.
    void ApplyToEmpty(CSelection* selection);
    // The range the deletion takes is six-character code texts one after the other, other glyphs
    // than characters aside.
    bool IsMultiUnicode(const CSelection* selection) const;
    // The glyphs from `from` to `to`, at most six characters, are one code text.
    bool IsUnicode(CLogPos from, const CLogPos& to) const;

    bool m_glyphCodes;
    bool m_multi = false;
    bool m_wasEmpty = false;
};

} // namespace Vantri
