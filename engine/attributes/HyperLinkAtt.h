// CHyperLinkAtt: what a run of text links to and how the link is shown, the object of the
// character slot HyperLink. The shared default, of kind None, stands for no link.
#pragma once

#include "attributes/Att.h"
#include "base/Strings.h"
#include "kernel/EnumTraits.h"

namespace Vantri {

namespace GlyphHyperLink {
enum Type : int {
    None = 0,
    Url = 1,
    Page = 2,
    Mail = 3,
    File = 4,
    Anchor = 5,
    Image = 6,
    HtmlPage = 7,
    ECommerce = 8,
    NavElement = 9,
    TitleOnly = 10,
    UserData = 11,
    DbFile = 12,
    Prismel = 13,
    Rss = 14,
    RssExt = 15,
};
// The persisted names, in value order, ended by an empty name.
const CString* GetNames();
} // namespace GlyphHyperLink

class CHyperLinkAtt : public CAtt {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // Every field but the kind takes its default.
    explicit CHyperLinkAtt(GlyphHyperLink::Type type = GlyphHyperLink::None) : m_type(type) {}
    CHyperLinkAtt(const CHyperLinkAtt& other) = default;
    CHyperLinkAtt& operator=(const CHyperLinkAtt& other);

    // The one shared link of kind None with all defaults; made on first use, kept to the end.
    static Kernel::CValuePtr<CHyperLinkAtt> GetDefault();
    static bool GetDefaultUnderlining() { return true; }

    DWORD GetHash() const override;
    bool operator==(const CAtt& other) const override;

    virtual bool operator==(const CHyperLinkAtt& other) const;
    virtual bool IsNone() const { return m_type == GlyphHyperLink::None; }
    virtual bool IsUnderlined() const { return m_underlined; }
    virtual CString GetTargetString() const { return m_target; }
    virtual void SetType(GlyphHyperLink::Type type) { m_type = type; }
    virtual void SetString(const CString& text) { m_string = text; }
    virtual void SetQWDName(const CString& name) { m_qwdName = name; }
    virtual void SetQWDHash(const CString& hash) { m_qwdHash = hash; }
    // The URL in an archive: here the string's archive form, both ways.
    virtual void SerializeUrlString(CArchive& ar, int schema, CString& url);
    // Hooks through which a subclass sees the URL as it is read from or written to a property
    // tree; nothing here.
    virtual void SetUrlString(CString& url) {}
    virtual void GetUrlString(CString& url) const {}

    GlyphHyperLink::Type GetType() const { return m_type; }
    const CString& GetString() const { return m_string; }
    const CString& GetQWDHash() const { return m_qwdHash; }
    const CString& GetQWDName() const { return m_qwdName; }
    // 0 to 3; how the host decorates the link text.
    int GetTextDecorationType() const { return m_textDecoration; }
    int GetTextDecoration() const { return m_textDecoration; }
    // Ignored outside 0..3.
    void SetTextDecorationType(int decoration);
    void SetUnderlined(bool underlined) { m_underlined = underlined; }
    void SetTargetString(const WCHAR* target) { m_target = target; }

    // An anchor link names an index and a bookmark as "index#name".
    void SetAnchor(int index, const CString& name);
    // Index 0 and an empty name unless the link is an anchor with a string.
    void GetAnchor(int& index, CString& name) const;

    CIsImmutable* BaseGetMutable() const override { return new CHyperLinkAtt(*this); }

    // Schema 14. The decoration survives only as "decorated or not": 2 or 3 come back, since the
    // archive holds a use-colour flag and the underline flag in its place.
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    ~CHyperLinkAtt() override;

private:
    static int DecorationFromFlags(bool useColour, bool underlined);

    GlyphHyperLink::Type m_type;
    int m_textDecoration = 2;
    CString m_string;
    CString m_qwdHash;
    CString m_qwdName;
    CString m_target;
    bool m_underlined = true;
};

} // namespace Vantri

template <>
struct Kernel::EnumTraits<Vantri::GlyphHyperLink::Type> {
    static inline const Platform::CString* const c_names = Vantri::GlyphHyperLink::GetNames();
};
