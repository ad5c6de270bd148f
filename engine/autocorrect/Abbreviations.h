// Abbreviations: the abbreviations of one language, found whatever their case. Each is kept
// under its lower-case form (the thread locale's mapping) with the spelling it was entered
// with. The endings are the parts after each space of the multi-part abbreviations ("e. g."
// ends in "g."); they are made by GenerateEndingWith, which reading a list runs, and are not
// kept up to date by Add and Remove.
//
// In a property tree: the child "Abbreviations" with one item per abbreviation, its spelling
// as the item's value, in the order of the lower-case forms; then the int value "Language".
#pragma once

#include "attributes/AttributeValues.h"
#include "base/ControlsFwd.h"
#include "base/PersistFwd.h"
#include "base/Strings.h"

#include <map>

namespace Vantri {

class Abbreviations {
public:
    explicit Abbreviations(LanguageCode::Type language = LanguageCode::None) : m_language(language) {}

    // The text, in lower case, is an abbreviation or an ending of one.
    bool Contains(const CString& text) const;
    bool EndingWith(const CString& text) const;
    // The stored spelling when the word is an abbreviation, else the word.
    CString CorrectCase(const CString& word) const;

    // Stores the abbreviation unless its lower-case form is there already.
    void Add(const CString& abbreviation);
    void Remove(const CString& abbreviation);
    void GenerateEndingWith();

    // Empties the list box, then lists every spelling in the order of the lower-case forms.
    void PopulateList(CListBox& list) const;

    bool IsEmpty() const { return m_abbreviations.empty(); }
    LanguageCode::Type GetLanguage() const { return m_language; }
    // Lower-case form to spelling, in the order of the lower-case forms.
    const std::map<CString, CString>& GetAll() const { return m_abbreviations; }

    bool GetProperties(IClassProperty* node) const;
    // Adds the stored abbreviations (a spelling replaces one of the same lower-case form),
    // rebuilds the endings and reads the language. An empty item is no abbreviation.
    bool SetProperties(IClassProperty* node);

    // The thread locale's lower case, which every lookup uses.
    static CString ToLower(const CString& text);

private:
    std::map<CString, CString> m_abbreviations;
    std::map<CString, CString> m_endings;
    LanguageCode::Type m_language = LanguageCode::None;
};

} // namespace Vantri
