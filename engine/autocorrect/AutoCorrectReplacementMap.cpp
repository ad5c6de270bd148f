/*
 * Lookups, edits and list fills work on one map per language, made on demand, while loading and
 * saving move one map at a time through the property tree. GetProperties and SetProperties take
 * the map of m_currentLanguage, so it has to be set before each LoadObject or SaveObject. A load
 * also records which files failed, and the next save passes over them instead of overwriting them.
 * The marks in m_madeByLookup keep an empty map that was only looked up from being written,
 * whereas one emptied by removal still is.
 */
#include "autocorrect/AutoCorrectReplacementMap.h"

#include "autocorrect/AutoCorrectDataFiles.h"
#include "autocorrect/ProofReaderLanguages.h"
#include "autocorrect/Reports.h"
#include "base/Checks.h"
#include "base/Persist.h"
#include "base/UserFiles.h"
#include "win/ComboBox.h"
#include "win/ListBox.h"

#include <memory>

#include <string_view>
#include <vector>

namespace Vantri {

constexpr int c_autoCorrectReplacementMapClassSchema = 10;

constinit const CRuntimeClass AutoCorrectReplacementMap::s_runtimeClass =
    MakeRuntimeClass<AutoCorrectReplacementMap, ZKObject>("AutoCorrectReplacementMap",
                                                          c_autoCorrectReplacementMapClassSchema | VERSIONABLE_SCHEMA);

namespace {

constexpr const WCHAR* c_mapChild = u"TextReplacementMap";
constexpr const WCHAR* c_defaultFile = u"Data\\AutoCorrect.zip";
constexpr std::string_view c_aliasClassName = "AppAutoCorrectCfgOptions";

CString Lower(CString key) { return key.MakeLower(); }

} // namespace

AutoCorrectReplacementMap& AutoCorrectReplacementMap::Instance() {
    static AutoCorrectReplacementMap instance;
    return instance;
}

AutoCorrectReplacementMap::TextReplacementMap& AutoCorrectReplacementMap::Make(LanguageCode::Type language) {
    // The index operator leaves a null pointer for a new language, filled at once below; IsEmpty,
    // Save and the lookups dereference the entries without a test.
    std::unique_ptr<TextReplacementMap>& map = m_languages[language];
    if (!map)
        map = std::make_unique<TextReplacementMap>();
    return *map;
}

AutoCorrectReplacementMap::TextReplacementMap* AutoCorrectReplacementMap::GetMainTextReplacementMap(
    LanguageCode::Type language, bool create) {
    // The map sits behind a unique_ptr, so the pointer handed out stays good while other languages
    // are added, until FreeAll.
    if (const auto found = m_languages.find(language); found != m_languages.end())
        return found->second.get();
    if (!create)
        return nullptr;
    // Marked only when the map is new; adding, removing or loading a replacement takes the mark
    // off again.
    m_madeByLookup.insert(language);
    return &Make(language);
}

bool AutoCorrectReplacementMap::LanguageSupported(LanguageCode::Type language) const {
    // An empty map counts too, so a CheckRepMapSymbol for a language without one makes this true
    // until FreeAll.
    return m_languages.contains(language);
}

bool AutoCorrectReplacementMap::CheckRepMapSymbol(const CString& key, AtCorrectReplacementText& replacement,
                                                  LanguageCode::Type language) {
    // Never null, because create is true. On a miss the caller's replacement is left untouched.
    const TextReplacementMap* map = GetMainTextReplacementMap(language, true);
    const auto found = map->find(Lower(key));
    if (found == map->end())
        return false;
    replacement = found->second;
    return true;
}

void AutoCorrectReplacementMap::AddReplaceRepMapSymbol(const CString& key, const AtCorrectReplacementText& replacement,
                                                       LanguageCode::Type language) {
    Make(language).insert_or_assign(Lower(key), replacement);
    m_madeByLookup.erase(language);
}

bool AutoCorrectReplacementMap::RemoveRepMapSymbol(const CString& key, LanguageCode::Type language) {
    // Without create, so removing from a language that has no map does not make one.
    TextReplacementMap* map = GetMainTextReplacementMap(language, false);
    if (map == nullptr || map->erase(Lower(key)) == 0)
        return false;
    // The map may now be empty, but it was edited: without the mark Save still writes it, and the
    // removed replacement does not come back from the old file.
    m_madeByLookup.erase(language);
    return true;
}

void AutoCorrectReplacementMap::PopulateReplacementList(LanguageCode::Type language, CListBox& list) {
    list.ResetContent();
    for (const auto& [key, replacement] : *GetMainTextReplacementMap(language, true)) {
        // The item data goes to the index AddString answers, since a sorted list box need not
        // append.
        const int index = list.AddString(key);
        list.SetItemObject(index, std::make_unique<CString>(replacement.GetNormalText()));
    }
}

int AutoCorrectReplacementMap::PopulateLanguageList(CComboBox& list) const {
    return ProofReaderLanguages::GetInstance().PopulateLanguageList(
        list, m_defaultLanguage, [this](LanguageCode::Type code) { return LanguageSupported(code); });
}

void AutoCorrectReplacementMap::FreeAll() {
    m_languages.clear();
    m_madeByLookup.clear();
}

bool AutoCorrectReplacementMap::IsEmpty() const {
    for (const auto& [language, map] : m_languages)
        if (!map->empty())
            return false;
    return true;
}

ZKFileName AutoCorrectReplacementMap::GetDefaultFileName() const {
    return ZKAppUserFile::Instance().GetUserRegFile(GetDefaultKey(), AutoCorrectDataFiles::c_replacementsValue,
                                                    c_defaultFile);
}

void AutoCorrectReplacementMap::ReportUnsaved(LanguageCode::Type language) const {
    const auto found = m_languages.find(language);
    if (found != m_languages.end() && !found->second->empty())
        Verify(false, c_replacementMapUnsaved);
}

bool AutoCorrectReplacementMap::Save(const ZKFileName& name) {
    const auto found = m_languages.find(m_currentLanguage);
    // Both conditions count: a caller may fill a looked-up map directly through its pointer, which
    // leaves the mark on, and such a map must still be written.
    const bool onlyLookedUp =
        found == m_languages.end() || (m_madeByLookup.contains(m_currentLanguage) && found->second->empty());
    if (onlyLookedUp)
        return true;
    if (SaveObject(name, *this))
        return true;
    ReportUnsaved(m_currentLanguage);
    return false;
}

bool AutoCorrectReplacementMap::SaveDefaultConfiguration() {
    bool saved = true;
    bool anyNamed = false;
    // Collected for later, because whether these languages lack a file to go to depends on
    // anyNamed, known only after the loop.
    std::vector<LanguageCode::Type> unnamed;
    for (const auto& [language, map] : m_languages) {
        m_currentLanguage = language;
        ZKFileName name;
        if (!AutoCorrectDataFiles::GetLanguageFile(language, AutoCorrectDataFiles::c_replacementsValue, name)) {
            unnamed.push_back(language);
            continue;
        }
        // Set before the unreadable test: a registered file that failed to load still keeps the
        // general file from being written. Save stands before saved in the expression below, so
        // one failure does not stop the remaining languages.
        anyNamed = true;
        if (!m_unreadable.contains(language))
            saved = Save(name) && saved;
    }
    if (!anyNamed) {
        m_currentLanguage = m_defaultLanguage;
        if (!m_generalUnreadable)
            saved = Save(GetDefaultFileName()) && saved;
    }
    // With no file registered, the default language has had its turn with the general file and is
    // passed over here. With maps for 2057, the default, and one other language, only the other is
    // reported; once any language has a file, an unnamed 2057 is reported too. A report does not
    // change the result.
    for (const LanguageCode::Type language : unnamed)
        if (anyNamed || language != m_defaultLanguage)
            ReportUnsaved(language);
    return saved;
}

bool AutoCorrectReplacementMap::LoadDefaultConfiguration() {
    FreeAll();
    // FreeAll leaves the unreadable marks alone, so they are cleared here; that also lets the
    // general file's mark outlive the LoadDefaults at the end.
    m_unreadable.clear();
    m_generalUnreadable = false;
    bool loaded = true;
    AutoCorrectDataFiles::ForEachLanguageFile(AutoCorrectDataFiles::c_replacementsValue,
                                              [&](LanguageCode::Type code, const ZKFileName& name) {
                                                  m_currentLanguage = code;
                                                  if (!LoadObject(name, *this, this)) {
                                                      m_unreadable.insert(code);
                                                      loaded = false;
                                                  }
                                              });
    // Asks for replacements, not for files read: language files that hold none still lead on to
    // the general file.
    if (!IsEmpty())
        return loaded;
    m_currentLanguage = m_defaultLanguage;
    const ZKFileName general = GetDefaultFileName();
    // Answers loaded rather than true, as a language file may have failed before.
    if (general.Exists() && LoadObject(general, *this, this))
        return loaded;
    // Reached with no general file or with one that failed; only the second is a failure and
    // blocks later saving. LoadDefaults then drops whatever a broken read left behind.
    m_generalUnreadable = general.Exists();
    LoadDefaults();
    return loaded && !m_generalUnreadable;
}

bool AutoCorrectReplacementMap::IsValidClassName(const char* name) const {
    // The null test must come first, since comparing a string_view with a null pointer is
    // undefined.
    return (name != nullptr && name == c_aliasClassName) || ZKObject::IsValidClassName(name);
}

bool AutoCorrectReplacementMap::GetProperties(IClassProperty* node) const {
    // Looked up with find: this method is const and runs while SaveDefaultConfiguration iterates
    // over m_languages, so it must not add an entry.
    const auto found = m_languages.find(m_currentLanguage);
    const TextReplacementMap* map = found != m_languages.end() ? found->second.get() : nullptr;
    if ((map == nullptr || map->empty()) && !node->WantsAllValues())
        return true;
    IClassProperty* list = node->AddChild(c_mapChild);
    if (map == nullptr)
        return true;
    for (const auto& [key, replacement] : *map) {
        IClassProperty* item = list->AddChild(IClassProperty::ITEM_TAG);
        item->AddChild(IClassProperty::FIRST_TAG)->WriteValue(IClassProperty::VALUE_TAG, CVariant(key));
        replacement.GetProperties(item->AddChild(IClassProperty::SECOND_TAG));
    }
    return true;
}

bool AutoCorrectReplacementMap::SetProperties(IClassProperty* node) {
    // A language that was read keeps its map and loses the mark even if the list is absent, which
    // is how an empty map is stored.
    m_madeByLookup.erase(m_currentLanguage);
    TextReplacementMap& map = Make(m_currentLanguage);
    IClassProperty* list = node->GetChild(c_mapChild);
    if (list == nullptr)
        return true;
    std::vector<IClassProperty*> items;
    list->GetChildren(items, IClassProperty::ITEM_TAG);
    for (IClassProperty* item : items) {
        IClassProperty* first = item->GetChild(IClassProperty::FIRST_TAG);
        IClassProperty* second = item->GetChild(IClassProperty::SECOND_TAG);
        CString key;
        // The order matters: GetAttribute fills key before contains looks it up. An incomplete
        // item is skipped without failing the load. Lookups use lower case, so a stored key is
        // found only if it is in lower case.
        if (first == nullptr || second == nullptr || !first->GetAttribute(key, IClassProperty::VALUE_TAG) ||
            map.contains(key))
            continue;
        AtCorrectReplacementText replacement;
        replacement.SetProperties(second);
        map.emplace(key, std::move(replacement));
    }
    return true;
}

} // namespace Vantri
