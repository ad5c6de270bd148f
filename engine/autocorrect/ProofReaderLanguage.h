// ProofReaderLanguage: one language the host registers for proofing: the name of its key below
// "Languages" in the registry, its language code and its display name. A value.
//
// The code comes from the per-user value "Id" under the language's key (the machine's hive
// answering when the user's has none). Names come from the locale data; a code that the locale
// data knows only through its language's fallback is an unknown one, so that two codes never
// share the name of a third.
#pragma once

#include "attributes/AttributeValues.h"
#include "base/Strings.h"
#include "base/Types.h"

namespace Vantri {

class ProofReaderLanguage {
public:
    // The entry without a language: key "None", code 0.
    ProofReaderLanguage();
    // The language of that key; code 1024 without an "Id", and the key as its name when the
    // code's name is the unknown language's.
    explicit ProofReaderLanguage(const CString& key);

    // "Languages".
    static CString GetBaseRegKey();
    // "Languages\<key>".
    CString GetRegKey() const;
    const CString& GetKey() const { return m_key; }
    LanguageCode::Type GetCode() const { return m_code; }
    const CString& GetName() const { return m_name; }

    // 1024 "Unknown", 0 "None", 0x1000001 "German (pre-reform)"; otherwise the locale's name of
    // the language, or its primary language's name followed by " (Unknown)", or "Unknown".
    static CString GetName(int code);
    // The three special codes as GetName; otherwise the ISO 639 name, empty when unknown.
    static CString GetIsoLangName(int code);

    // By name, ordinally.
    friend bool operator<(const ProofReaderLanguage& a, const ProofReaderLanguage& b) {
        return a.m_name.Compare(b.m_name) < 0;
    }

private:
    // False when the locale data has nothing, or knows the locale only by a fallback.
    static bool GetFromLocale(CString* value, ULONG locale, ULONG type);

    CString m_key;
    LanguageCode::Type m_code = LanguageCode::None;
    CString m_name;
};

} // namespace Vantri
