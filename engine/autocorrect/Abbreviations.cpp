/*
 * Answers lookups from two maps whose keys come from ToLower, so text has to be folded the same
 * way to be found. Reading a list fills the abbreviations first and then derives the endings from
 * their keys. The folding follows the calling thread's locale, so keys made under one locale may
 * miss text folded under another.
 */
#include "autocorrect/Abbreviations.h"

#include "attributes/PropertyHelpers.h"
#include "base/Locale.h"
#include "win/ListBox.h"

#include <vector>

namespace Vantri {

namespace {

constexpr const WCHAR* c_listChild = u"Abbreviations";
constexpr const WCHAR* c_languageKey = u"Language";

} // namespace

CString Abbreviations::ToLower(const CString& text) {
    CString lower = text;
    // LCMapStringW fails on a source length of 0, so empty text is answered as it is.
    if (!text.IsEmpty())
        LCMapStringW(GetThreadLocale(), LCMAP_LOWERCASE, text.GetString(), text.GetLength(),
                     lower.GetBufferSetLength(text.GetLength()), text.GetLength());
    return lower;
}

bool Abbreviations::Contains(const CString& text) const { return m_abbreviations.contains(ToLower(text)); }

bool Abbreviations::EndingWith(const CString& text) const { return m_endings.contains(ToLower(text)); }

CString Abbreviations::CorrectCase(const CString& word) const {
    const auto found = m_abbreviations.find(ToLower(word));
    return found != m_abbreviations.end() ? found->second : word;
}

// try_emplace keeps the first spelling: after "Dr.", adding "DR." changes nothing.
void Abbreviations::Add(const CString& abbreviation) { m_abbreviations.try_emplace(ToLower(abbreviation), abbreviation); }

void Abbreviations::Remove(const CString& abbreviation) { m_abbreviations.erase(ToLower(abbreviation)); }

void Abbreviations::GenerateEndingWith() {
    for (const auto& [key, spelling] : m_abbreviations) {
        // The key "a. b. c." gives the endings "b. c." and "c."; a key without a space gives none.
        for (int space = key.Find(u' '); space >= 0; space = key.Find(u' ', space + 1)) {
            const CString ending = key.Mid(space + 1);
            m_endings[ending] = ending;
        }
    }
}

void Abbreviations::PopulateList(CListBox& list) const {
    list.ResetContent();
    for (const auto& [key, spelling] : m_abbreviations)
        list.AddString(spelling);
}

bool Abbreviations::GetProperties(IClassProperty* node) const {
    IClassProperty* list = node->AddChild(c_listChild);
    for (const auto& [key, spelling] : m_abbreviations)
        WriteListProperty(list, IClassProperty::ITEM_TAG, spelling);
    WriteIntProperty(node, c_languageKey, int(m_language));
    return true;
}

bool Abbreviations::SetProperties(IClassProperty* node) {
    std::vector<CString> spellings;
    ReadListProperty(node->GetChild(c_listChild), IClassProperty::ITEM_TAG, spellings);
    for (const CString& spelling : spellings)
        if (!spelling.IsEmpty())
            m_abbreviations[ToLower(spelling)] = spelling;
    GenerateEndingWith();
    // Starts from the present language, which stays when the node has no value for it.
    int language = m_language;
    if (ReadIntProperty(node, c_languageKey, language))
        m_language = LanguageCode::Type(language);
    return true;
}

} // namespace Vantri
