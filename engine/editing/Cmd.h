// CCmd: binds the common library's command base to the engine. A command acts on a selection:
// the host asks CanBaseDo, then BaseDo runs Do on the selection. Commands are counted; a new one
// travels as a plain pointer until the host's counted pointer adopts it.
#pragma once

#include "base/Commands.h"
#include "base/Objects.h"
#include "base/Report.h"

namespace Vantri {

class CSelection;

// The report of a command run on no selection, or on one without a root.
inline constexpr CReport c_cmdNoSelection{"CmdWithSelection", 78};

class CCmd : public ZKCmd {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // True exactly for a selection (any kind, with or without a root).
    bool CanBaseDo(CObject* target) const override;
    // A target that is no selection is reported and nothing runs.
    void BaseDo(CObject* target) override;
    CCmd* BaseClone() const override = 0;

    // The command's work on the selection.
    virtual void Do(CSelection* selection) = 0;

    CCmd* Clone() const { return BaseClone(); }

    // The command this one would merge into, told by the command manager for the length of one
    // BaseDo so that a run that will merge can leave out what the merge drops; null otherwise.
    void SetMergeCandidate(const ZKCmd* previous) {
        m_mergeCandidate = previous;
        m_mergeAccepted = false;
    }
    const ZKCmd* GetMergeCandidate() const { return m_mergeCandidate; }
    // The run already asked the candidate's CanMerge, which agreed.
    bool IsMergeAccepted() const { return m_mergeAccepted; }

protected:
    CCmd() = default;
    CCmd(const CCmd& other) : ZKCmd(other) {}
    ~CCmd() override = default;

    void AcceptMerge() { m_mergeAccepted = true; }

private:
    const ZKCmd* m_mergeCandidate = nullptr;
    bool m_mergeAccepted = false;
};

} // namespace Vantri
