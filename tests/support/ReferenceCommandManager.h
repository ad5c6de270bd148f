// A plain command manager for tests, driving commands only through ZKCmd as a host does:
// - Run asks CanBaseDo, then calls BaseDo once; only after the new command ran is the previous
//   one asked CanMerge and, if it agrees, Merge, and the new command is then dropped;
// - a command that can be undone goes on the undo list and clears the redo list; one that cannot
//   is dropped once it ran (and merges with nothing);
// - a command whose BaseDo throws is still put on the undo list (its partial work can be undone)
//   and the exception goes on to the caller; nothing merges into it later;
// - Undo and Redo walk the lists strictly in order; a step that throws leaves its command where
//   it was.
// The manager adopts every command given to it (one counted reference) and releases it when it
// is dropped, which destroys a command that nobody else holds.
#pragma once

#include "common/Cmd.h"
#include "kernel/Ptr.h"

#include <vector>

namespace Platform {

class ReferenceCommandManager {
public:
    ReferenceCommandManager() = default;
    ReferenceCommandManager(const ReferenceCommandManager&) = delete;
    ReferenceCommandManager& operator=(const ReferenceCommandManager&) = delete;
    ~ReferenceCommandManager();

    // False when the command is null or cannot act on the target (it is then released).
    bool Run(ZKCmd* command, CObject* target);
    // False when there is nothing to undo or redo.
    bool Undo();
    bool Redo();
    // Runs a clone of the last command done, when that command can be repeated and cloned.
    bool Repeat(CObject* target);

    int GetUndoCount() const { return int(m_done.size()); }
    int GetRedoCount() const { return int(m_undone.size()); }
    // The command that Undo would undo next, or null.
    ZKCmd* GetNextUndo() const { return m_done.empty() ? nullptr : m_done.back().command.get(); }
    ZKCmd* GetNextRedo() const { return m_undone.empty() ? nullptr : m_undone.back().command.get(); }

private:
    struct Entry {
        Kernel::CPtr<ZKCmd> command;
        bool failed = false;  // its BaseDo threw
    };

    void Keep(Kernel::CPtr<ZKCmd> command, bool failed);

    std::vector<Entry> m_done;    // back: the next to undo
    std::vector<Entry> m_undone;  // back: the next to redo
};

} // namespace Platform
