/*
 * Implements the value side of a link: comparison, hash, the packing of an anchor into one string,
 * and two persisted forms. The forms differ in content: the archive carries two decoration flags,
 * while the property tree holds the decoration number and also the two QWD strings. Both ways of
 * loading pass the address through ZKTranslate before they finish.
 */
#include "attributes/HyperLinkAtt.h"

#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "attributes/Reports.h"
#include "base/Scan.h"
#include "base/Translate.h"
#include "kernel/Hash.h"

namespace Vantri {

const CString* GlyphHyperLink::GetNames() {
    // The position in the array is the enum value, from None at 0 to RssExt at 15, so a new kind
    // has to go to the same place in both. Being a local static, the array is built on the first
    // call, which lets EnumTraits take its pointer during static initialisation.
    static const CString s_names[] = {
        u"None",       u"Url",       u"Page",     u"Mail",    u"File", u"Anchor", u"Image",  u"HtmlPage",
        u"ECommerce",  u"NavElement", u"TitleOnly", u"UserData", u"DbFile", u"Prismel", u"Rss", u"RssExt",
        u"",
    };
    return s_names;
}

// This number goes into the runtime class; the record that Serialize writes has its own,
// c_hyperLinkAttSchema.
constexpr int c_hyperLinkAttClassSchema = 10;
// The decoration flags joined the record at 11, the target at 12.
constexpr int c_hyperLinkAttSchema = 14;
constexpr int c_schemaDecorationFlags = 11;
constexpr int c_schemaTarget = 12;

constinit const CRuntimeClass CHyperLinkAtt::s_runtimeClass =
    MakeRuntimeClass<CHyperLinkAtt, CAtt>("Vantri::CHyperLinkAtt", c_hyperLinkAttClassSchema | VERSIONABLE_SCHEMA,
                                          &CreateAtt<CHyperLinkAtt>);

CHyperLinkAtt::~CHyperLinkAtt() = default;

// The CAtt part is not assigned, so the state held by the base stays that of the target.
CHyperLinkAtt& CHyperLinkAtt::operator=(const CHyperLinkAtt& other) {
    m_type = other.m_type;
    m_textDecoration = other.m_textDecoration;
    m_string = other.m_string;
    m_qwdHash = other.m_qwdHash;
    m_qwdName = other.m_qwdName;
    m_target = other.m_target;
    m_underlined = other.m_underlined;
    return *this;
}

Kernel::CValuePtr<CHyperLinkAtt> CHyperLinkAtt::GetDefault() {
    static const Kernel::CValuePtr<CHyperLinkAtt> s_default = [] {
        Kernel::CPtr<CHyperLinkAtt> made = new CHyperLinkAtt(GlyphHyperLink::None);
        // Frozen before it is handed out, since all callers get the same object.
        made->MakeImmutable();
        return Kernel::CValuePtr<CHyperLinkAtt>(made);
    }();
    return s_default;
}

// The QWD strings are left out. Links that differ in them alone get the same hash and are told
// apart by operator==; equal links still hash alike.
DWORD CHyperLinkAtt::GetHash() const {
    return Kernel::GetHash(m_string) * 33u + Kernel::GetHash(m_target) + DWORD(m_textDecoration) * 2u +
           DWORD(m_type) + (m_underlined ? 1u : 0u);
}

bool CHyperLinkAtt::operator==(const CAtt& other) const {
    const auto* link = DynamicDownCast<CHyperLinkAtt>(&other);
    return link != nullptr && *this == *link;
}

bool CHyperLinkAtt::operator==(const CHyperLinkAtt& other) const {
    return this == &other ||
           (m_type == other.m_type && m_string == other.m_string && m_qwdHash == other.m_qwdHash &&
            m_qwdName == other.m_qwdName && m_textDecoration == other.m_textDecoration &&
            m_underlined == other.m_underlined && m_target == other.m_target);
}

void CHyperLinkAtt::SerializeUrlString(CArchive& ar, int, CString& url) {
    if (ar.IsStoring())
        ar << url;
    else
        ar >> url;
}

void CHyperLinkAtt::SetTextDecorationType(int decoration) {
    // The cast turns a negative number into a very large one, so one comparison covers both ends:
    // -1 and 4 are both ignored.
    if (unsigned(decoration) <= 3u)
        m_textDecoration = decoration;
}

void CHyperLinkAtt::SetAnchor(int index, const CString& name) {
    SetType(GlyphHyperLink::Anchor);
    // Index 3 and the name "top" are kept as "3#top".
    SetString(ZKFormatString(u"%d#%s", index, name));
}

void CHyperLinkAtt::GetAnchor(int& index, CString& name) const {
    index = 0;
    name.Empty();
    if (m_type != GlyphHyperLink::Anchor)
        return;
    if (!Verify(!m_string.IsEmpty(), c_hyperLinkNoAnchor))
        return;
    // The number ends at the first character that is no digit, so "3#top" gives 3 and then "top".
    // The split is at the first #, so a name may contain more of them: "3#a#b" gives "a#b".
    // Without a # the whole string is the name.
    index = _wtoi(m_string);
    const int hash = m_string.Find(u'#');
    name = hash >= 0 ? m_string.Mid(hash + 1) : m_string;
}

int CHyperLinkAtt::DecorationFromFlags(bool useColour, bool underlined) {
    if (useColour && underlined)
        return 2;
    return useColour || underlined ? 3 : 0;
}

void CHyperLinkAtt::Serialize(CArchive& ar) {
    const int schema = SerializeSchema(ar, 0, c_hyperLinkAttSchema);
    CAtt::Serialize(ar);
    SerializeAsByte(ar, m_type);
    SerializeUrlString(ar, schema, m_string);
    // When an older record is loaded, the fields it lacks keep the values the object already had.
    if (schema >= c_schemaDecorationFlags) {
        // Storing writes true here whatever the decoration is, so a link with decoration 0 comes
        // back as 2 if underlined and as 3 if not.
        bool useColour = true;
        bool underlined = m_underlined;
        SerializeAsByte(ar, useColour);
        SerializeAsByte(ar, underlined);
        if (ar.IsLoading()) {
            m_underlined = underlined;
            m_textDecoration = DecorationFromFlags(useColour, underlined);
        }
    }
    if (schema >= c_schemaTarget) {
        if (ar.IsStoring())
            ar << m_target;
        else
            ar >> m_target;
    }
    if (ar.IsLoading())
        ZKTranslate::Translate(ZKTranslate::HyperlinkAddress, m_string, m_string);
}

bool CHyperLinkAtt::GetProperties(IClassProperty* node) const {
    CAtt::GetProperties(node);
    WriteEnumProperty(node, u"Type", m_type);
    // The 2 is also the field's initial value and the fallback in SetProperties; the three have to
    // change together.
    WriteIntProperty(node, u"TextDeco", m_textDecoration, 2);
    WriteBoolProperty(node, u"Underline", m_underlined, GetDefaultUnderlining());
    // The hook may change the text, so it gets a copy and the link itself stays as it is.
    CString url = m_string;
    GetUrlString(url);
    WriteStringProperty(node, u"Target", m_target);
    WriteStringProperty(node, u"UrlString", url);
    WriteStringProperty(node, u"QWDHash", m_qwdHash);
    WriteStringProperty(node, u"QWDName", m_qwdName);
    return true;
}

bool CHyperLinkAtt::SetProperties(IClassProperty* node) {
    CAtt::SetProperties(node);
    if (node == nullptr)
        return true;
    const bool reset = node->WantsResetMissing();
    ReadEnumProperty(node, u"Type", m_type);
    // Read before the decoration, because DecorationFromFlags below needs the underline flag.
    if (!ReadBoolProperty(node, u"Underline", m_underlined) && reset)
        m_underlined = GetDefaultUnderlining();
    ReadStringPropertyOrDefault(node, u"Target", m_target);
    // The URL is not kept from before: a link read without one has none.
    CString url;
    ReadStringProperty(node, u"UrlString", url);
    CVariant useColour;
    // A UseColour value takes precedence, and TextDeco is then not looked at.
    if (node->ReadValue(u"UseColour", useColour)) {
        m_textDecoration = DecorationFromFlags(useColour.AsBool(true), m_underlined);
    } else {
        int decoration = 2;
        // A number outside 0..3 counts as read but is ignored by the setter, so the old decoration
        // stays even when missing values are to be reset.
        if (ReadIntProperty(node, u"TextDeco", decoration))
            SetTextDecorationType(decoration);
        else if (reset)
            m_textDecoration = 2;
    }
    ReadStringPropertyOrDefault(node, u"QWDHash", m_qwdHash);
    ReadStringPropertyOrDefault(node, u"QWDName", m_qwdName);
    // The hook sees the translated address, and what it leaves in url is what the link keeps.
    ZKTranslate::Translate(ZKTranslate::HyperlinkAddress, url, url);
    SetUrlString(url);
    m_string = url;
    return true;
}

} // namespace Vantri
