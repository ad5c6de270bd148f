// ZKCmd: the command base through which a host runs, undoes, redoes, repeats, merges, clones and
// describes commands. The virtual operations keep their slot order. On its own the base answers
// as an edit that cannot be undone, repeated or merged.
//
// Commands are counted: a new one travels as a plain pointer until a Kernel::CPtr adopts it, and
// the last Release destroys it; nobody deletes a command by name.
#pragma once

#include "common/RecordTarget.h"
#include "kernel/RefCount.h"
#include "win/Object.h"
#include "win/String.h"
#include "win/WinTypes.h"

#include <string>

namespace Platform {

class ZKCmd : public CObject, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static const CRuntimeClass* GetThisClass() { return &s_runtimeClass; }

    ZKCmd() = default;
    ZKCmd& operator=(const ZKCmd&) = delete;

    // 1. The text of the undo and redo menus; maxLen is the room the host has, in characters.
    virtual CString GetDescription(int maxLen) const;
    // 2.
    virtual bool IsEdit() const;
    // 3.
    virtual bool IsSelectOnly() const;
    // 4. Whether the command can act on the target.
    virtual bool CanBaseDo(CObject* target) const = 0;
    // 5.
    virtual bool CanUndo() const;
    // 6.
    virtual bool CanRepeat(CObject* target) const;
    // 7. Whether next, which ran just after this command, can be folded into it.
    virtual bool CanMerge(const ZKCmd* next) const;
    // 8.
    virtual bool CanClone() const;
    // 9.
    virtual LONG GetOldEditVersion() const;
    // 10.
    virtual int GetSize() const;
    // 11.
    virtual bool IsTemporary() const;
    // 12.
    virtual void SetOldEditVersion(LONG version);
    // 13.
    virtual void SetTemporary(bool temporary);
    // 14. Runs the command once on a target that CanBaseDo accepted.
    virtual void BaseDo(CObject* target) = 0;
    // 15.
    virtual void Undo();
    // 16.
    virtual void Redo();
    // 17. Takes next's work into this command.
    virtual void Merge(ZKCmd* next);
    // 18. Script recording for regression runs; no command records one.
    virtual bool GenerateScript(MorvekRegression::RecordTarget& target, const CObject* object, std::string& script) const;
    // 19. A new command like this one, not yet run.
    virtual ZKCmd* BaseClone() const = 0;

    ZKCmd* Clone() const { return BaseClone(); }

protected:
    // A copy is a new command: it has not run, so it starts with the base's own state.
    ZKCmd(const ZKCmd&) : CObject(), Kernel::CRefCount() {}
    ~ZKCmd() override = default;

private:
    LONG m_oldEditVersion = 0;
    bool m_temporary = false;
};

} // namespace Platform
