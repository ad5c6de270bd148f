// AtCorrectQuote: turns a straight quotation mark or apostrophe just typed into the typographic
// opening or closing quote of the text's language. The quote opens at a paragraph start, after a
// paragraph end or a break, after a space-class character, or after one of the language's
// pre-open characters; anywhere else it closes. The four quotes and the pre-open characters come
// from the per-user registry under the proofing language's key, defaults from the string table;
// they are read again only when the language changes. An empty quote leaves the typed one
// straight.
#pragma once

#include "autocorrect/AutoCorrectRule.h"
#include "model/glyphs/VisitorGlyph.h"

namespace Vantri {

class AtCorrectQuote : public AutoCorrectRule, public CVisitorGlyph {
public:
    explicit AtCorrectQuote(AutoCorrectEngine* engine) : AutoCorrectRule(engine) {}

    bool ApplyCorrection(WCHAR typed) override;
    bool IsApplicable() const override;
    void SetApplicable(bool applicable) override;
    CString GetDescription() const override;

    // The glyph before the quote decides whether it opens.
    void VisitChar(CGlyphChar* glyph, const CLogGlyphState* state) override;
    void VisitEop(CGlyphEop* glyph, const CLogGlyphState* state) override;
    void VisitBreak(CGlyphBreak* glyph, const CLogGlyphState* state) override;
    void VisitGlyph(CGlyph* glyph, const CLogGlyphState* state) override;

    // Loads the quotes of the language unless they are loaded already.
    void SetLanguage(LanguageCode::Type language);

    const CString& GetSingleOpen() const { return m_singleOpen; }
    const CString& GetSingleClose() const { return m_singleClose; }
    const CString& GetDoubleOpen() const { return m_doubleOpen; }
    const CString& GetDoubleClose() const { return m_doubleClose; }
    const CString& GetPreOpen() const { return m_preOpen; }

private:
    bool OpensAfter(const CLogPos& quote);

    bool m_opens = false;
    // Nothing is loaded at first, so that the unknown language too loads its quotes.
    bool m_loaded = false;
    LanguageCode::Type m_language = LanguageCode::Unknown;
    CString m_singleOpen;
    CString m_singleClose;
    CString m_doubleOpen;
    CString m_doubleClose;
    CString m_preOpen;
};

} // namespace Vantri
