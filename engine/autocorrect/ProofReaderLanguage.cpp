/*
 * Turns a registry key or a numeric language code into a display name. The key constructor reads
 * the code from the registry, then has GetName resolve it, and falls back to the key itself if
 * that yields just the unknown name. GetName tries the special codes, the exact locale and the
 * primary language in that order, and both name lookups go through GetFromLocale, which rejects
 * codes that ICU answers only by a fallback.
 */
#include "autocorrect/ProofReaderLanguage.h"

#include "base/Locale.h"
#include "base/Registry.h"
#include "resources/ResourceModule.h"

#include <unicode/uloc.h>

#include <string>

namespace Vantri {

namespace {

constexpr UINT c_strUnknown = 141;
constexpr UINT c_strNone = 142;
constexpr UINT c_strGermanPreReform = 143;

constexpr const WCHAR* c_baseKey = u"Languages";
constexpr const WCHAR* c_noneKey = u"None";
constexpr const WCHAR* c_idValue = u"Id";
constexpr const WCHAR* c_unknownSuffix = u" (Unknown)";

// The sublanguage bits above the default sublanguage's.
constexpr int c_sublanguageMask = 0xF800;
constexpr int c_defaultSublanguage = 0x400;

// The name of a special code, or empty for the others.
CString SpecialName(int code) {
    switch (code) {
    case LanguageCode::Unknown:
        return LoadResourceString(c_strUnknown);
    case LanguageCode::None:
        return LoadResourceString(c_strNone);
    case LanguageCode::GermanPreReform:
        return LoadResourceString(c_strGermanPreReform);
    default:
        return {};
    }
}

bool IsSpecial(int code) {
    return code == LanguageCode::Unknown || code == LanguageCode::None || code == LanguageCode::GermanPreReform;
}

// ICU maps an LCID it does not know to its language's locale ("en" for 0x7C09); such an
// answer is not the LCID's own.
bool IsKnownExactly(ULONG locale) {
    const std::string name = IcuLocaleName(LCID(locale));
    return !name.empty() && uloc_getLCID(name.c_str()) == locale;
}

} // namespace

ProofReaderLanguage::ProofReaderLanguage() : m_key(c_noneKey), m_code(LanguageCode::None), m_name(GetName(0)) {}

ProofReaderLanguage::ProofReaderLanguage(const CString& key) : m_key(key) {
    // Preset, so that a key without an "Id" value keeps the unknown code. GetRegKey below needs
    // m_key, which the initialiser has already set.
    int id = LanguageCode::Unknown;
    ZKAppRegistry::GetAppUser().Get(GetRegKey(), c_idValue, &id);
    m_code = LanguageCode::Type(id);
    m_name = GetName(id);
    // Compares the names, not the codes, so a code that the locale data cannot place also shows
    // its key.
    if (m_name == LoadResourceString(c_strUnknown))
        m_name = key;
}

CString ProofReaderLanguage::GetBaseRegKey() { return c_baseKey; }

CString ProofReaderLanguage::GetRegKey() const { return GetBaseRegKey() + u"\\" + m_key; }

CString ProofReaderLanguage::GetName(int code) {
    if (IsSpecial(code))
        return SpecialName(code);
    CString name;
    if (GetFromLocale(&name, ULONG(code), LOCALE_SLANGUAGE))
        return name;
    // Keeps the low 11 bits and sets the default sublanguage: 0x7C09 becomes 0x0409. A name such
    // as "English (United States)" is then cut at the bracket and ends as "English (Unknown)".
    const int primary = (code & ~c_sublanguageMask) | c_defaultSublanguage;
    if (GetFromLocale(&name, ULONG(primary), LOCALE_SLANGUAGE)) {
        const int region = name.Find(u" (");
        if (region > 0)
            name.Truncate(region);
        return name + c_unknownSuffix;
    }
    return LoadResourceString(c_strUnknown);
}

CString ProofReaderLanguage::GetIsoLangName(int code) {
    if (IsSpecial(code))
        return SpecialName(code);
    CString name;
    // The answer can be ignored because a failed lookup leaves the name empty.
    GetFromLocale(&name, ULONG(code), LOCALE_SISO639LANGNAME);
    return name;
}

bool ProofReaderLanguage::GetFromLocale(CString* value, ULONG locale, ULONG type) {
    if (!IsKnownExactly(locale))
        return false;
    *value = CString(GetLocaleString(LCID(locale), LCTYPE(type)));
    return !value->IsEmpty();
}

} // namespace Vantri
