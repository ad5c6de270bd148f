/*
 * Keeps the list of proofing languages and answers lookups by code, name or key from it. Load puts
 * the "None" entry first and adds one entry for each key in the machine's registry, each entry
 * reading its own code and name as it is built. The lookups scan from the front, so the first of
 * several equal entries wins. The list box and the combo box share one template, which differs
 * between them only in the messages it sends.
 */
#include "autocorrect/ProofReaderLanguages.h"

#include "base/Registry.h"
#include "win/ComboBox.h"
#include "win/ListBox.h"

#include <algorithm>

namespace Vantri {
using Platform::CB_ADDSTRING;
using Platform::CB_RESETCONTENT;
using Platform::CB_SETCURSEL;
using Platform::CB_SETITEMDATA;
using Platform::LB_ADDSTRING;
using Platform::LB_RESETCONTENT;
using Platform::LB_SETCURSEL;
using Platform::LB_SETITEMDATA;
using Platform::LPARAM;
using Platform::WPARAM;

namespace {

constexpr const WCHAR* c_unknownKey = u"Unknown";

// Both controls: reset, add, set the data, select, each their own message.
template <class Control, UINT reset, UINT add, UINT setData, UINT select>
int Populate(const ProofReaderLanguages& languages, Control& list, LanguageCode::Type current,
             const ProofReaderLanguages::CodeFilter& listed) {
    list.SendMessage(reset);
    std::vector<LanguageCode::Type> codes;
    languages.GetCodes(codes);
    int selected = -1;
    for (const LanguageCode::Type code : codes) {
        if (listed && !listed(code))
            continue;
        const CString name = languages.GetName(code);
        // The index is the control's own answer, not the place in codes, because filtered codes
        // take no item: with codes 1031, 1033 and 1036 and a filter that refuses 1031, 1033 is the
        // first item added.
        const int index = int(list.SendMessage(add, 0, LPARAM(name.GetString())));
        list.SendMessage(setData, WPARAM(index), LPARAM(code));
        if (code == current && selected < 0)
            selected = index;
    }
    // With no match this sends -1, which clears the selection in both kinds of control.
    list.SendMessage(select, WPARAM(selected));
    return selected;
}

} // namespace

ProofReaderLanguages& ProofReaderLanguages::GetInstance() {
    // Built by the first call, which therefore also does the registry reading.
    static ProofReaderLanguages instance;
    return instance;
}

ProofReaderLanguages::ProofReaderLanguages() { Load(); }

void ProofReaderLanguages::Load() {
    // Must come first: the sort below starts at the second element, so it needs this entry to
    // exist and leaves it at index 0.
    m_languages.emplace_back();
    CStringArray keys;
    ZKAppRegistry::GetAppMachine().GetKeyList(ProofReaderLanguage::GetBaseRegKey(), &keys, nullptr, false);
    for (const CString& key : keys)
        m_languages.emplace_back(key);
    std::stable_sort(m_languages.begin() + 1, m_languages.end());
}

// Pointers from Get and references from operator[] point into the vector and do not survive this
// call. The clearing keeps Load from appending a second "None" entry.
void ProofReaderLanguages::Reload() {
    m_languages.clear();
    Load();
}

const ProofReaderLanguage* ProofReaderLanguages::Get(LanguageCode::Type code) const {
    const auto found = std::find_if(begin(), end(), [&](const ProofReaderLanguage& l) { return l.GetCode() == code; });
    return found != end() ? &*found : nullptr;
}

const ProofReaderLanguage* ProofReaderLanguages::Get(const CString& name) const {
    const auto found = std::find_if(begin(), end(), [&](const ProofReaderLanguage& l) { return l.GetName() == name; });
    return found != end() ? &*found : nullptr;
}

CString ProofReaderLanguages::GetName(LanguageCode::Type code) const {
    const ProofReaderLanguage* language = Get(code);
    // A code that is not registered still gets a name, worked out from the locale data.
    return language != nullptr ? language->GetName() : ProofReaderLanguage::GetName(code);
}

CString ProofReaderLanguages::GetShortRegKey(LanguageCode::Type code) const {
    const ProofReaderLanguage* language = Get(code);
    return language != nullptr ? language->GetKey() : CString(c_unknownKey);
}

LanguageCode::Type ProofReaderLanguages::GetCode(const CString& name) const {
    const ProofReaderLanguage* language = Get(name);
    return language != nullptr ? language->GetCode() : LanguageCode::Unknown;
}

LanguageCode::Type ProofReaderLanguages::GetCodeByKey(const CString& key) const {
    const auto found = std::find_if(begin(), end(), [&](const ProofReaderLanguage& l) { return l.GetKey() == key; });
    return found != end() ? found->GetCode() : LanguageCode::Unknown;
}

// Includes the "None" entry, which GetCodes leaves out, so an index into one result does not fit
// the other.
void ProofReaderLanguages::GetNames(CStringArray* names) const {
    for (const ProofReaderLanguage& language : m_languages)
        names->Add(language.GetName());
}

void ProofReaderLanguages::GetCodes(std::vector<LanguageCode::Type>& codes) const {
    for (const ProofReaderLanguage& language : m_languages)
        if (language.GetCode() != LanguageCode::None)
            codes.push_back(language.GetCode());
}

int ProofReaderLanguages::PopulateLanguageList(CListBox& list, LanguageCode::Type current,
                                               const CodeFilter& listed) const {
    return Populate<CListBox, LB_RESETCONTENT, LB_ADDSTRING, LB_SETITEMDATA, LB_SETCURSEL>(*this, list, current, listed);
}

int ProofReaderLanguages::PopulateLanguageList(CComboBox& list, LanguageCode::Type current,
                                               const CodeFilter& listed) const {
    return Populate<CComboBox, CB_RESETCONTENT, CB_ADDSTRING, CB_SETITEMDATA, CB_SETCURSEL>(*this, list, current,
                                                                                          listed);
}

} // namespace Vantri
