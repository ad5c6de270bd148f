// AutoCorrectReplacementMap: the text replacements of every proofing language, process-wide:
// per language, what the user types (in lower case, CString::MakeLower) to its replacement.
// GetProperties and SetProperties write and read the map of the current language.
//
// The maps are kept in data files, one per language that the registry names one for (see
// AutoCorrectDataFiles.h); while no language has one, the default language's map is kept in
// the general file ("Data\AutoCorrect.zip" unless the registry names another under
// "Directories").
//
// Saving leaves out a language whose file could not be read at the last load, and a map that
// only a lookup or a list fill made and that is still empty. A map with replacements that has
// no file to go to is reported: the host registers a file for every language it edits.
//
// In a property tree: the child "TextReplacementMap" (left out for an empty map unless the tree
// asks for every value) with one item per replacement in key order, each holding the key as
// the value of its "first" child and the replacement in its "second" child.
#pragma once

#include "autocorrect/AtCorrectReplacementText.h"
#include "attributes/AttributeValues.h"
#include "base/ControlsFwd.h"
#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "base/PersistentObject.h"
#include "base/Strings.h"
#include "base/UserFiles.h"

#include <map>
#include <memory>
#include <set>

namespace Vantri {

class AutoCorrectReplacementMap : public ZKObject, public ZKConfigurableFile {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    using TextReplacementMap = std::map<CString, AtCorrectReplacementText>;

    static constexpr LanguageCode::Type c_defaultLanguage = LanguageCode::Type(2057);

    AutoCorrectReplacementMap() = default;
    static AutoCorrectReplacementMap& Instance();

    // With create, an empty map is made when the language has none.
    TextReplacementMap* GetMainTextReplacementMap(LanguageCode::Type language, bool create);
    bool LanguageSupported(LanguageCode::Type language) const;
    // The replacement of the key (put in lower case) into replacement; the language's map is
    // made when it has none.
    bool CheckRepMapSymbol(const CString& key, AtCorrectReplacementText& replacement, LanguageCode::Type language);
    // A copy under the lower-case key, replacing one there.
    void AddReplaceRepMapSymbol(const CString& key, const AtCorrectReplacementText& replacement,
                                LanguageCode::Type language);
    bool RemoveRepMapSymbol(const CString& key, LanguageCode::Type language);

    // The keys of the language's map (made when it has none) in key order, each with a copy of
    // its replacement's plain text as item data, owned by the list box.
    void PopulateReplacementList(LanguageCode::Type language, CListBox& list);
    // The proofing languages that have a map, the default language selected; answers the
    // selected index, or -1.
    int PopulateLanguageList(CComboBox& list) const;

    void SetDefaultLanguage(LanguageCode::Type language) { m_defaultLanguage = language; }
    LanguageCode::Type GetDefaultLanguage() const { return m_defaultLanguage; }
    void SetCurrentLanguage(LanguageCode::Type language) { m_currentLanguage = language; }
    LanguageCode::Type GetCurrentLanguage() const { return m_currentLanguage; }
    void FreeAll();

    // ---- the data files --------------------------------------------------------------------
    ZKFileName GetDefaultFileName() const override;
    // True when every file meant to be written was.
    bool SaveDefaultConfiguration() override;
    // Empties every map, reads each language's file, and, when nothing was read, the general
    // file into the default language; when that fails too, the maps stay empty.
    bool LoadDefaultConfiguration() override;
    void LoadDefaults() override { FreeAll(); }

    // Also "AppAutoCorrectCfgOptions".
    bool IsValidClassName(const char* name) const override;
    using ZKObject::Serialize;
    bool GetProperties(IClassProperty* node) const override;
    // A key read again keeps its first replacement; keys are taken as stored.
    bool SetProperties(IClassProperty* node) override;

private:
    TextReplacementMap& Make(LanguageCode::Type language);
    bool IsEmpty() const;
    // Writes the current language's map; reports a map with replacements that is not written.
    bool Save(const ZKFileName& name);
    void ReportUnsaved(LanguageCode::Type language) const;

    std::map<LanguageCode::Type, std::unique_ptr<TextReplacementMap>> m_languages;
    LanguageCode::Type m_currentLanguage = c_defaultLanguage;
    LanguageCode::Type m_defaultLanguage = c_defaultLanguage;
    // Languages whose file failed to read, and maps made only by a lookup or a list fill.
    std::set<LanguageCode::Type> m_unreadable;
    bool m_generalUnreadable = false;
    std::set<LanguageCode::Type> m_madeByLookup;
};

} // namespace Vantri
