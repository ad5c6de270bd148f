// CCommandManager: the undo list that a host and the tests share, driving commands only through
// the common library's command interface:
// - Run asks CanBaseDo, then calls BaseDo once; only after the new command ran is the previous
//   one asked CanMerge and, when it agrees, Merge; the merged command is then let go;
// - an engine command that may merge is told, for the length of its BaseDo, the command it would
//   merge into, so that a run that will merge need not record what the merge drops; a run that
//   asked that command's CanMerge itself and was accepted is not asked again;
// - a command that can be undone goes on the undo list and clears the redo list; one that cannot
//   is let go once it ran, and nothing merges into it;
// - a command whose BaseDo throws stays on the undo list (its partial work can be undone), the
//   exception goes on to the caller, and nothing merges into it later;
// - Undo and Redo walk the lists strictly in order; a step that throws leaves its command where
//   it was.
// The manager adopts every command given to it (one counted reference) and releases it when it
// lets it go; a command that nobody else holds is destroyed then.
#pragma once

#include "base/Commands.h"
#include "base/Objects.h"
#include "kernel/Ptr.h"

#include <vector>

namespace Vantri {

class CCmd;

class CCommandManager {
public:
    CCommandManager() = default;
    CCommandManager(const CCommandManager&) = delete;
    CCommandManager& operator=(const CCommandManager&) = delete;
    ~CCommandManager();

    // False when the command is null or cannot act on the target (it is then released).
    bool Run(ZKCmd* command, CObject* target);
    // False when there is nothing to undo or redo.
    bool Undo();
    bool Redo();
    // Runs a clone of the last command done, when that command can be repeated and cloned.
    bool Repeat(CObject* target);
    // Lets every command go, the newest first.
    void Clear();

    int GetUndoCount() const { return int(m_done.size()); }
    int GetRedoCount() const { return int(m_undone.size()); }
    ZKCmd* GetNextUndo() const { return m_done.empty() ? nullptr : m_done.back().command.get(); }
    ZKCmd* GetNextRedo() const { return m_undone.empty() ? nullptr : m_undone.back().command.get(); }

private:
    bool CanMergeIntoLast() const { return !m_done.empty() && !m_done.back().failed; }
    // The command as an engine command, or null.
    CCmd* AsEngineCommand(ZKCmd* command);

    struct CEntry {
        Kernel::CPtr<ZKCmd> command;
        bool failed = false;  // its BaseDo threw
    };

    std::vector<CEntry> m_done;    // back: the next to undo
    std::vector<CEntry> m_undone;  // back: the next to redo
    const CRuntimeClass* m_engineClass = nullptr;  // the last class found to be an engine command's
};

} // namespace Vantri
