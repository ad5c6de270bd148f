// AbbreviationsDictionary: the abbreviations of every proofing language, process-wide, each
// language's list kept in a data file of its own (see AutoCorrectDataFiles.h); lookups ignore
// case. GetProperties and SetProperties write and read the list of the current language, which
// is set before each file is written or read.
//
// Saving leaves out a language whose file could not be read at the last load, so that the file
// keeps what this process could not see, and a list that only a lookup or a list fill made and
// that is still empty, so that it never overwrites a file it never read.
#pragma once

#include "autocorrect/Abbreviations.h"
#include "base/ControlsFwd.h"
#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "base/PersistentObject.h"
#include "base/Strings.h"
#include "base/UserFiles.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <set>

namespace Vantri {

class AbbreviationsDictionary : public ZKObject, public ZKConfigurableFile {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    static constexpr LanguageCode::Type c_defaultLanguage = LanguageCode::Type(2057);

    AbbreviationsDictionary() = default;
    static AbbreviationsDictionary& Instance();

    // The language's list; with create, an empty one is made when there is none.
    Abbreviations* GetLanguage(LanguageCode::Type language, bool create);
    const Abbreviations* GetLanguage(LanguageCode::Type language) const;

    bool IsAbbreviation(const CString& word, LanguageCode::Type language) const;
    bool IsEndOfAbbreviation(const CString& word, LanguageCode::Type language) const;
    // The list's spelling of the word (the word when it is none), its first character raised
    // when asked; without a list the word as it is.
    CString CorrectCase(const CString& word, LanguageCode::Type language, bool capitaliseFirst) const;
    // False when it is one already; otherwise added, the list made when needed.
    bool AddAbbreviation(const CString& word, LanguageCode::Type language);
    // False when it is none.
    bool RemoveAbbreviation(const CString& word, LanguageCode::Type language);

    // The language's list (made when it has none) fills the list box.
    void PopulateList(CListBox& list, LanguageCode::Type language);
    // The proofing languages that have a list, the default language selected; answers the
    // selected index, or -1.
    int PopulateLanguageList(CComboBox& list) const;

    void SetDefaultLanguage(LanguageCode::Type language) { m_defaultLanguage = language; }
    LanguageCode::Type GetDefaultLanguage() const { return m_defaultLanguage; }
    void SetCurrentLanguage(LanguageCode::Type language) { m_currentLanguage = language; }
    LanguageCode::Type GetCurrentLanguage() const { return m_currentLanguage; }
    void FreeAll();

    // ---- the data files --------------------------------------------------------------------
    // "Data\Abbreviations.zip" unless the registry names another under "Directories".
    ZKFileName GetDefaultFileName() const override;
    // One file per language that has a list and a file named; true when each was written.
    bool SaveDefaultConfiguration() override;
    // Removes every list, then reads the file of each proofing language that has one.
    bool LoadDefaultConfiguration() override;
    void LoadDefaults() override {}

    // Also "AppAbbreviationsDictionary".
    bool IsValidClassName(const char* name) const override;
    using ZKObject::Serialize;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

private:
    Abbreviations* Make(LanguageCode::Type language);

    std::map<LanguageCode::Type, boost::shared_ptr<Abbreviations>> m_languages;
    LanguageCode::Type m_currentLanguage = LanguageCode::None;
    LanguageCode::Type m_defaultLanguage = c_defaultLanguage;
    // Languages whose file failed to read, and lists made only by a lookup.
    std::set<LanguageCode::Type> m_unreadable;
    std::set<LanguageCode::Type> m_madeByLookup;
};

} // namespace Vantri
