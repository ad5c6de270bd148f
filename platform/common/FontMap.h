// ZKFontMap: which installed face stands in for a face that documents ask for and this machine
// lacks. The installed faces are the process font backend's (win/FontBackend.h); a missing face
// takes, in this order, the substitute chosen for it (SetMapping, kept in archives and property
// trees), the installed face nearest to the PANOSE classification that comes with the request,
// and otherwise the face that fontconfig's own rules choose for the description.
//
// Counted and shared by style sheets; every member is safe from any thread. The map's lock is
// taken after the engine's own locks and nothing is taken under it but the font backend's.
//
// Archive form (schema 1):
//   BYTE   schema, 1 (anything else throws "Unknown schema")
//          the counted-object part (no bytes)
//   DWORD  number of mappings n
//   n x    CString face, CString installed face, BYTE[10] PANOSE digits in their order
// Property form: a child "mappings" (left out when empty unless every value is asked for) with
// one ITEM_TAG child per mapping holding "face", "installedFace" and the PANOSE as the class
// child "panose".
#pragma once

#include "common/CriticalSection.h"
#include "common/MappedFont.h"
#include "common/Object.h"
#include "kernel/RefCount.h"
#include "win/Gdi.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace Platform {

class ZKFontMap : public ZKObject, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    ZKFontMap();
    ZKFontMap(const ZKFontMap&) = delete;
    ZKFontMap& operator=(const ZKFontMap&) = delete;
    ~ZKFontMap() override;

    // Whether an installed family has the description's face name (ignoring case).
    bool IsInstalled(const LOGFONTW& lf) const;
    bool IsInstalled(const CString& face) const;
    // out becomes in, with the face name of the installed face that stands in for in's when
    // that one is missing (out may be in). The panose is the classification asked for; all
    // zeros when unknown. True when the face name was replaced.
    bool GetClosestInstalled(LOGFONTW& out, const LOGFONTW& in, const PANOSE& panose) const;
    // Reads the installed faces again and forgets the substitutes worked out so far.
    void UpdateInstallation();

    // The substitute for a face, replacing one for the same face (ignoring case). A mapping
    // whose installed face is missing is kept but not used.
    void SetMapping(const ZKMappedFont& mapping);
    bool RemoveMapping(const CString& face);
    std::vector<ZKMappedFont> GetMappings() const;

    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

private:
    struct Installed;
    using ChoiceKey = std::tuple<std::u16string, LONG, bool, BYTE, BYTE, std::array<BYTE, 10>>;

    // Under the lock.
    const Installed& GetInstalled() const;
    const ZKMappedFont* FindMapping(const CString& face) const;
    CString ChooseSubstitute(const LOGFONTW& in, const PANOSE& panose) const;

    mutable ZKCriticalSection m_lock;
    std::vector<ZKMappedFont> m_mappings;
    mutable std::shared_ptr<Installed> m_installed;
    mutable std::map<ChoiceKey, CString> m_choices;
};

// Makes the font services' persistent classes known by name. Run once at module start, after
// RegisterCommonClasses (again does nothing).
void RegisterFontClasses();

} // namespace Platform
