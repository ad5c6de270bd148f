// CLayoutAtts: a layout's sixteen view settings (show paragraph ends, tabs, fields, hidden text,
// …), indexed by LayoutBool::Type, all false when made. A layout embeds one as a value.
#pragma once

#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "layout/LayoutSettings.h"

namespace Vantri {

class CLayoutAtts : public CObject {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    CLayoutAtts();

    // False for an index outside the settings.
    bool Get(LayoutBool::Type type) const { return LayoutBool::IsValid(type) && m_values[type]; }

    bool operator==(const CLayoutAtts& other) const;
    bool operator!=(const CLayoutAtts& other) const { return !(*this == other); }

    // Schema 10; reads 0 to 10.
    void Serialize(CArchive& ar) override;

    // ---- virtual operations, in slot order ---------------------------------------------------
    // Stores the value and answers it; an index outside the settings is reported and ignored.
    virtual bool Set(LayoutBool::Type type, bool value);
    // The four settings that show fields, index entries, optional hyphens and hidden text.
    virtual void SetShowSpecialAll(bool show);
    // The true settings, by name.
    virtual bool GetProperties(IClassProperty* node) const;
    // Clears every setting, then takes each value whose name is a setting's.
    virtual bool SetProperties(IClassProperty* node);

private:
    bool m_values[LayoutBool::c_capacity];
};

} // namespace Vantri
