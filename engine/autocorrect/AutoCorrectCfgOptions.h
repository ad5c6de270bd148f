// AutoCorrectCfgOptions: the eight on/off switches of the correction rules, process-wide, kept
// in the per-user options file ("Data\AutoCorrectOptions.zip" unless the registry names
// another under "Directories"). Every switch is on until a file or the host turns it off.
//
// Each switch has a getter and a setter of the same name. The file holds a switch only while it
// is off: a value equal to the default is left out unless the tree asks for every value.
#pragma once

#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "base/PersistentObject.h"
#include "base/UserFiles.h"

namespace Vantri {

class AutoCorrectCfgOptions : public ZKObject, public ZKConfigurableFile {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    static AutoCorrectCfgOptions& Instance();

    bool CorrectTwoInitialCaps() const { return m_correctTwoInitialCaps; }
    void CorrectTwoInitialCaps(bool on) { m_correctTwoInitialCaps = on; }
    bool CapitaliseFirstLetterOfSentence() const { return m_capitaliseFirstLetterOfSentence; }
    void CapitaliseFirstLetterOfSentence(bool on) { m_capitaliseFirstLetterOfSentence = on; }
    bool CapitaliseDayNames() const { return m_capitaliseDayNames; }
    void CapitaliseDayNames(bool on) { m_capitaliseDayNames = on; }
    bool ReplaceTextAsYouType() const { return m_replaceTextAsYouType; }
    void ReplaceTextAsYouType(bool on) { m_replaceTextAsYouType = on; }
    bool ApplySmartQuotes() const { return m_applySmartQuotes; }
    void ApplySmartQuotes(bool on) { m_applySmartQuotes = on; }
    bool ReplaceOrdinalsWithSuperScript() const { return m_replaceOrdinalsWithSuperScript; }
    void ReplaceOrdinalsWithSuperScript(bool on) { m_replaceOrdinalsWithSuperScript = on; }
    bool CorrectCapsLock() const { return m_correctCapsLock; }
    void CorrectCapsLock(bool on) { m_correctCapsLock = on; }
    bool CorrectParaStart() const { return m_correctParaStart; }
    void CorrectParaStart(bool on) { m_correctParaStart = on; }

    // No archive form of its own.
    using ZKObject::Serialize;
    // The eight switches by name; an absent value leaves its switch as it is.
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

    ZKFileName GetDefaultFileName() const override;

protected:
    AutoCorrectCfgOptions() = default;

private:
    struct Switch;
    static const Switch c_switches[];

    bool m_correctTwoInitialCaps = true;
    bool m_capitaliseFirstLetterOfSentence = true;
    bool m_capitaliseDayNames = true;
    bool m_replaceTextAsYouType = true;
    bool m_applySmartQuotes = true;
    bool m_replaceOrdinalsWithSuperScript = true;
    bool m_correctCapsLock = true;
    bool m_correctParaStart = true;
};

} // namespace Vantri
