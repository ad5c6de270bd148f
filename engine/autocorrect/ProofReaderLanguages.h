// ProofReaderLanguages: the proofing languages, process-wide: the entry "None" (code 0) first,
// then one entry per subkey of "Languages" in the machine's registry hive, sorted by name
// (entries of equal names keep the registry's order). Built on first use; Reload reads the
// registry again.
//
// Lookups walk the list: it holds a handful of languages.
#pragma once

#include "autocorrect/ProofReaderLanguage.h"
#include "base/ControlsFwd.h"

#include <functional>
#include <vector>

namespace Vantri {

class ProofReaderLanguages {
public:
    static ProofReaderLanguages& GetInstance();

    ProofReaderLanguages(const ProofReaderLanguages&) = default;
    ProofReaderLanguages& operator=(const ProofReaderLanguages&) = default;
    virtual ~ProofReaderLanguages() = default;

    // Appends the entry "None" and the registry's languages, then sorts all but the first.
    void Load();
    // Empties the list and loads it again.
    void Reload();

    // The first entry with the code, or the name; null when there is none.
    const ProofReaderLanguage* Get(LanguageCode::Type code) const;
    const ProofReaderLanguage* Get(const CString& name) const;
    // The entry's name, else ProofReaderLanguage::GetName(code).
    CString GetName(LanguageCode::Type code) const;
    // The entry's key, else "Unknown".
    CString GetShortRegKey(LanguageCode::Type code) const;
    // The entry's code, else 1024.
    LanguageCode::Type GetCode(const CString& name) const;
    LanguageCode::Type GetCodeByKey(const CString& key) const;
    // Appended in list order; the codes leave out the entry without a code (0).
    void GetNames(CStringArray* names) const;
    void GetCodes(std::vector<LanguageCode::Type>& codes) const;

    // Which codes a list shows.
    using CodeFilter = std::function<bool(LanguageCode::Type)>;
    // Empties the list, then lists the name of every code of GetCodes (that the filter lets
    // through) with the code as its data, and selects the first item of the current code (none
    // when it is not listed). Answers the selected index, or -1.
    int PopulateLanguageList(CListBox& list, LanguageCode::Type current, const CodeFilter& listed = {}) const;
    int PopulateLanguageList(CComboBox& list, LanguageCode::Type current, const CodeFilter& listed = {}) const;

    int GetSize() const { return int(m_languages.size()); }
    const ProofReaderLanguage& operator[](int index) const { return m_languages.at(std::size_t(index)); }
    auto begin() const { return m_languages.begin(); }
    auto end() const { return m_languages.end(); }

protected:
    // Loads the list.
    ProofReaderLanguages();

private:
    std::vector<ProofReaderLanguage> m_languages;
};

} // namespace Vantri
