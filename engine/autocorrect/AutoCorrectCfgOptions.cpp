/*
 * Saving and loading walk the same table, which pairs a stored name with a pointer to the bool
 * member behind it, so a switch missing from the table is neither written nor read. Instance hands
 * out one shared object, while CreateObject makes separate ones with switches of their own.
 */
#include "autocorrect/AutoCorrectCfgOptions.h"

#include "attributes/PropertyHelpers.h"
#include "base/UserFiles.h"

namespace Vantri {

constexpr int c_autoCorrectCfgOptionsClassSchema = 10;

constinit const CRuntimeClass AutoCorrectCfgOptions::s_runtimeClass = MakeRuntimeClass<AutoCorrectCfgOptions, ZKObject>(
    "AutoCorrectCfgOptions", c_autoCorrectCfgOptionsClassSchema | VERSIONABLE_SCHEMA,
    &AutoCorrectCfgOptions::CreateObject);

// The file's order, which is not the order of the fields.
struct AutoCorrectCfgOptions::Switch {
    const WCHAR* name;
    bool AutoCorrectCfgOptions::*field;
};

// CorrectCapsLock and CorrectParaStart stand before ReplaceOrdinalsWithSuperScript here but after
// it in the class; sorting the rows by field would change the order in which values are written.
const AutoCorrectCfgOptions::Switch AutoCorrectCfgOptions::c_switches[] = {
    {u"CorrectTwoInitialCaps", &AutoCorrectCfgOptions::m_correctTwoInitialCaps},
    {u"CapitaliseFirstLetterOfSentence", &AutoCorrectCfgOptions::m_capitaliseFirstLetterOfSentence},
    {u"CapitaliseDayNames", &AutoCorrectCfgOptions::m_capitaliseDayNames},
    {u"ReplaceTextAsYouType", &AutoCorrectCfgOptions::m_replaceTextAsYouType},
    {u"ApplySmartQuotes", &AutoCorrectCfgOptions::m_applySmartQuotes},
    {u"CorrectCapsLock", &AutoCorrectCfgOptions::m_correctCapsLock},
    {u"CorrectParaStart", &AutoCorrectCfgOptions::m_correctParaStart},
    {u"ReplaceOrdinalsWithSuperScript", &AutoCorrectCfgOptions::m_replaceOrdinalsWithSuperScript},
};

namespace {

// Has to agree with the member initialisers in the class: a switch left out of the file as default
// gets no value on loading and keeps what its member already holds.
constexpr bool c_defaultSwitch = true;
constexpr const WCHAR* c_fileValue = u"AutoCorrectOptions";
constexpr const WCHAR* c_defaultFile = u"Data\\AutoCorrectOptions.zip";

} // namespace

CObject* AutoCorrectCfgOptions::CreateObject() { return new AutoCorrectCfgOptions(); }

AutoCorrectCfgOptions& AutoCorrectCfgOptions::Instance() {
    // Built on the first call, with every switch on; nothing is read from the file here.
    static AutoCorrectCfgOptions instance;
    return instance;
}

bool AutoCorrectCfgOptions::GetProperties(IClassProperty* node) const {
    for (const Switch& option : c_switches)
        WriteBoolProperty(node, option.name, this->*option.field, c_defaultSwitch);
    return true;
}

bool AutoCorrectCfgOptions::SetProperties(IClassProperty* node) {
    for (const Switch& option : c_switches)
        ReadBoolProperty(node, option.name, this->*option.field);
    return true;
}

ZKFileName AutoCorrectCfgOptions::GetDefaultFileName() const {
    return ZKAppUserFile::Instance().GetUserRegFile(GetDefaultKey(), c_fileValue, c_defaultFile);
}

} // namespace Vantri
