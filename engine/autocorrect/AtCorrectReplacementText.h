// AtCorrectReplacementText: one replacement of the text-replacement map: a plain text, a
// formatted text (AtFormattedText), or both, and a symbol name that is stored and read back but
// used by no rule.
//
// The type says what the replacement holds. The setters give a replacement its type only while
// it has none; after that they change the content and leave the type alone.
//
// In archives: the schema, the type as 32 bits, the plain text, the symbol name, then the
// formatted text's own record. In property trees: "TextType" (left out for NormalText, and read
// as NormalText when absent), "StringText", "SymbolName", and the child "FormattedText" when
// there are formatted bytes.
#pragma once

#include "autocorrect/AtFormattedText.h"
#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "base/Strings.h"
#include "base/Types.h"
#include "kernel/EnumTraits.h"

namespace Vantri {

class CSelection;

class AtCorrectReplacementText : public CObject {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    static constexpr int c_schema = 0;

    enum TextType : int {
        None = 0,
        NormalText = 1,
        FormattedText = 2,
        FormattedNormalText = 3,
    };

    AtCorrectReplacementText() = default;
    // The plain text; a narrow text through the ANSI code page. The type stays None.
    explicit AtCorrectReplacementText(const char* text);
    explicit AtCorrectReplacementText(const CString& text);
    // FormattedText: the selection's range as formatted text, and its text.
    explicit AtCorrectReplacementText(const CSelection* selection);
    AtCorrectReplacementText(const AtCorrectReplacementText&) = default;
    AtCorrectReplacementText& operator=(const AtCorrectReplacementText&) = default;
    ~AtCorrectReplacementText() override;

    TextType GetType() const { return m_type; }
    bool IsNormalTextType() const { return m_type == NormalText; }
    bool IsFormattedTextType() const { return m_type == FormattedText; }
    bool IsFormattedNormalTextType() const { return m_type == FormattedNormalText; }
    bool ContainsNormalText() const { return !m_text.IsEmpty(); }
    bool ContainsFormattedText() const { return !m_formatted.IsEmpty(); }

    const CString& GetNormalText() const { return m_text; }
    const AtFormattedText& GetFormattedText() const { return m_formatted; }
    const CString& GetSymbolName() const { return m_symbolName; }
    void SetSymbolName(const CString& name) { m_symbolName = name; }

    // A new replacement becomes NormalText (normal) or FormattedNormalText.
    void SetText(const CString& text, bool normal);
    // A new replacement becomes FormattedText; the bytes are copied.
    void SetText(const AtFormattedText& formatted);
    // A new replacement becomes FormattedText; the selection gives the bytes and the text.
    void SetText(const CSelection* selection);
    // Takes a block from malloc; the type becomes FormattedText.
    void AttachToFormatted(ULONG size, BYTE* buffer);
    void ClearFormattedItem() { m_formatted.Empty(); }
    void ClearNormalString() { m_text.Empty(); }

    // A stored type beyond the four is damage (the generic archive exception).
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const;
    // An unknown "TextType" keeps the type; absent texts become empty under the reset-missing
    // query; a missing or unreadable "FormattedText" leaves no bytes.
    bool SetProperties(IClassProperty* node);

private:
    static CString TextOf(const CSelection* selection);

    TextType m_type = None;
    CString m_text;
    AtFormattedText m_formatted;
    CString m_symbolName;
};

} // namespace Vantri

template <>
struct Kernel::EnumTraits<Vantri::AtCorrectReplacementText::TextType> {
    static const Platform::CString* Names();
};
