/*
 * Holds one abbreviation list per language and moves each to and from its own file through this
 * single object. GetProperties and SetProperties work on the list of m_currentLanguage, so loading
 * and saving must set it before each file. Two sets steer saving: m_madeByLookup marks lists that
 * exist only because someone asked for them, and m_unreadable marks languages whose file failed to
 * load.
 */
#include "autocorrect/AbbreviationsDictionary.h"

#include "autocorrect/AutoCorrectDataFiles.h"
#include "autocorrect/ProofReaderLanguages.h"
#include "base/Locale.h"
#include "base/Persist.h"
#include "base/UserFiles.h"
#include "win/ComboBox.h"
#include "win/ListBox.h"

#include <string_view>
#include <vector>

namespace Vantri {

constexpr int c_abbreviationsDictionaryClassSchema = 10;

constinit const CRuntimeClass AbbreviationsDictionary::s_runtimeClass =
    MakeRuntimeClass<AbbreviationsDictionary, ZKObject>("AbbreviationsDictionary",
                                                        c_abbreviationsDictionaryClassSchema | VERSIONABLE_SCHEMA);

namespace {

constexpr const WCHAR* c_defaultFile = u"Data\\Abbreviations.zip";
constexpr std::string_view c_aliasClassName = "AppAbbreviationsDictionary";

CString WithFirstRaised(CString word) {
    if (word.IsEmpty())
        return word;
    WCHAR first = word[0];
    // Source and target may be the same buffer for a plain case change. Only the first unit is
    // raised: "e.g." becomes "E.g.".
    LCMapStringW(GetThreadLocale(), LCMAP_UPPERCASE, &first, 1, &first, 1);
    word.SetAt(0, first);
    return word;
}

} // namespace

AbbreviationsDictionary& AbbreviationsDictionary::Instance() {
    // Built on the first call, and only once even when several threads make that call together.
    static AbbreviationsDictionary instance;
    return instance;
}

Abbreviations* AbbreviationsDictionary::Make(LanguageCode::Type language) {
    // The index operator leaves an empty pointer for a new language, which the test below fills.
    // The dictionary keeps ownership, so the answered pointer ends with FreeAll unless the list is
    // shared elsewhere.
    boost::shared_ptr<Abbreviations>& list = m_languages[language];
    if (!list)
        list.reset(new Abbreviations(language));
    return list.get();
}

Abbreviations* AbbreviationsDictionary::GetLanguage(LanguageCode::Type language, bool create) {
    if (const auto found = m_languages.find(language); found != m_languages.end())
        return found->second.get();
    if (!create)
        return nullptr;
    // Marked so that saving can pass over the list while it stays empty.
    m_madeByLookup.insert(language);
    return Make(language);
}

const Abbreviations* AbbreviationsDictionary::GetLanguage(LanguageCode::Type language) const {
    const auto found = m_languages.find(language);
    return found != m_languages.end() ? found->second.get() : nullptr;
}

bool AbbreviationsDictionary::IsAbbreviation(const CString& word, LanguageCode::Type language) const {
    const Abbreviations* list = GetLanguage(language);
    // The const lookup creates nothing, so asking about a language without a list adds none.
    return list != nullptr && list->Contains(word);
}

bool AbbreviationsDictionary::IsEndOfAbbreviation(const CString& word, LanguageCode::Type language) const {
    const Abbreviations* list = GetLanguage(language);
    return list != nullptr && list->EndingWith(word);
}

CString AbbreviationsDictionary::CorrectCase(const CString& word, LanguageCode::Type language,
                                             bool capitaliseFirst) const {
    const Abbreviations* list = GetLanguage(language);
    if (list == nullptr)
        return word;
    // With "e.g." stored, "E.G." gives "e.g.", or "E.g." when the first letter is to be raised. A
    // word that is no abbreviation is raised as well, but only if its language has a list.
    const CString spelling = list->CorrectCase(word);
    return capitaliseFirst ? WithFirstRaised(spelling) : spelling;
}

bool AbbreviationsDictionary::AddAbbreviation(const CString& word, LanguageCode::Type language) {
    if (IsAbbreviation(word, language))
        return false;
    Make(language)->Add(word);
    // The list now holds a deliberate entry, so it no longer counts as made by lookup.
    m_madeByLookup.erase(language);
    return true;
}

bool AbbreviationsDictionary::RemoveAbbreviation(const CString& word, LanguageCode::Type language) {
    if (!IsAbbreviation(word, language))
        return false;
    Make(language)->Remove(word);
    // Without this, a list emptied by the removal could still carry the mark and be skipped on
    // saving, and the removed word would come back from the old file.
    m_madeByLookup.erase(language);
    return true;
}

void AbbreviationsDictionary::PopulateList(CListBox& list, LanguageCode::Type language) {
    // Asking for creation means the pointer is never null here.
    GetLanguage(language, true)->PopulateList(list);
}

int AbbreviationsDictionary::PopulateLanguageList(CComboBox& list) const {
    return ProofReaderLanguages::GetInstance().PopulateLanguageList(
        list, m_defaultLanguage, [this](LanguageCode::Type code) { return GetLanguage(code) != nullptr; });
}

void AbbreviationsDictionary::FreeAll() {
    // m_unreadable stays as it is; only LoadDefaultConfiguration clears it, so freeing the lists
    // does not lift the bar on saving.
    m_languages.clear();
    m_madeByLookup.clear();
}

ZKFileName AbbreviationsDictionary::GetDefaultFileName() const {
    return ZKAppUserFile::Instance().GetUserRegFile(GetDefaultKey(), AutoCorrectDataFiles::c_abbreviationsValue,
                                                    c_defaultFile);
}

bool AbbreviationsDictionary::SaveDefaultConfiguration() {
    bool saved = true;
    for (const auto& [language, list] : m_languages) {
        // Saving an unreadable language would replace its file with a list that lacks the file's
        // contents. An empty list made by lookup is passed over so that merely showing a language
        // writes no file.
        if (m_unreadable.contains(language) || (m_madeByLookup.contains(language) && list->IsEmpty()))
            continue;
        ZKFileName name;
        if (!AutoCorrectDataFiles::GetLanguageFile(language, AutoCorrectDataFiles::c_abbreviationsValue, name))
            continue;
        m_currentLanguage = language;
        // SaveObject stands on the left so that it still runs after an earlier failure; the other
        // way round, one failed file would stop all later ones from being saved.
        saved = SaveObject(name, *this) && saved;
    }
    return saved;
}

bool AbbreviationsDictionary::LoadDefaultConfiguration() {
    // SetProperties adds to a list that is already there, so the old lists have to go before the
    // files are read.
    FreeAll();
    m_unreadable.clear();
    bool loaded = true;
    AutoCorrectDataFiles::ForEachLanguageFile(AutoCorrectDataFiles::c_abbreviationsValue,
                                              [&](LanguageCode::Type code, const ZKFileName& name) {
                                                  m_currentLanguage = code;
                                                  if (!LoadObject(name, *this, this)) {
                                                      // One failed file does not end the loop: its
                                                      // language is noted for saving to skip, and the
                                                      // others are still read.
                                                      m_unreadable.insert(code);
                                                      loaded = false;
                                                  }
                                              });
    return loaded;
}

bool AbbreviationsDictionary::IsValidClassName(const char* name) const {
    // The null test comes first because a string_view cannot be compared with a null pointer.
    return (name != nullptr && name == c_aliasClassName) || ZKObject::IsValidClassName(name);
}

bool AbbreviationsDictionary::GetProperties(IClassProperty* node) const {
    if (const Abbreviations* list = GetLanguage(m_currentLanguage))
        list->GetProperties(node);
    return true;
}

bool AbbreviationsDictionary::SetProperties(IClassProperty* node) {
    // A list read from a file is a real one even when empty, so it will be saved again.
    m_madeByLookup.erase(m_currentLanguage);
    Make(m_currentLanguage)->SetProperties(node);
    return true;
}

} // namespace Vantri
