// CCmdSelect: a caret move or a selection change run as a command, so that the host's command
// manager runs the keyboard's moves as it runs every edit. It runs one selecter on the target and
// keeps no undo record: the change is the selecter's. CCmdSelectAll runs the shared select-all
// selecter.
#pragma once

#include "base/Report.h"
#include "editing/Cmd.h"
#include "editing/Selecter.h"

namespace Vantri {

// The reports of a select command that cannot run.
inline constexpr CReport c_selectNoRoot{"CmdSelect", 73};
inline constexpr CReport c_selectNoSelecter{"CmdSelect", 0};

class CCmdSelect : public CCmd {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // One reference on the selecter.
    CCmdSelect(CSelecter* selecter, bool extend, unsigned count);

    // "Selection" when extending, else "Cursoring".
    CString GetDescription(int maxLen) const override;
    bool IsEdit() const override { return false; }
    bool IsSelectOnly() const override { return true; }
    CCmdSelect* BaseClone() const override { return new CCmdSelect(*this); }

    void Do(CSelection* selection) override;

    CSelecter* GetSelecter() const { return m_selecter.get(); }
    bool IsExtend() const { return m_extend; }
    unsigned GetCount() const { return m_count; }

protected:
    CCmdSelect(const CCmdSelect& other) = default;
    ~CCmdSelect() override;

private:
    Kernel::CPtr<CSelecter> m_selecter;
    unsigned m_count;
    bool m_extend;
};

class CCmdSelectAll : public CCmdSelect {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // Extending once with the shared select-all selecter.
    CCmdSelectAll();

    CCmdSelectAll* BaseClone() const override { return new CCmdSelectAll(*this); }

protected:
    CCmdSelectAll(const CCmdSelectAll& other) = default;
};

} // namespace Vantri
