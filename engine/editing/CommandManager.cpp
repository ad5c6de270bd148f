/*
 * Runs commands and keeps those that can be undone on two stacks. Run places a new command on
 * m_done or merges it into the last one there; Undo and Redo move whole entries between the
 * stacks, and Repeat sends a clone of the last command back through Run.
 */
#include "editing/CommandManager.h"

#include "editing/Cmd.h"

#include <utility>

namespace Vantri {

CCommandManager::~CCommandManager() { Clear(); }

void CCommandManager::Clear() {
    while (!m_undone.empty())
        m_undone.pop_back();
    while (!m_done.empty())
        m_done.pop_back();
}

bool CCommandManager::Run(ZKCmd* raw, CObject* target) {
    // Adopted before any test, so that each early return releases the command.
    Kernel::CPtr<ZKCmd> command(raw);
    if (command == nullptr || !command->CanBaseDo(target))
        return false;
    const bool undoable = command->CanUndo();
    // The redo list goes before the run, so it stays empty even if BaseDo throws.
    if (undoable)
        m_undone.clear();
    // Told only for the run itself: the candidate may be let go later.
    CCmd* engineCommand = undoable && CanMergeIntoLast() ? AsEngineCommand(command.get()) : nullptr;
    if (engineCommand != nullptr)
        engineCommand->SetMergeCandidate(m_done.back().command.get());
    try {
        command->BaseDo(target);
    } catch (...) {
        if (engineCommand != nullptr)
            engineCommand->SetMergeCandidate(nullptr);
        if (undoable)
            m_done.push_back(CEntry{std::move(command), true});
        throw;
    }
    // Read while the candidate is still set, since the answer concerns that candidate.
    const bool accepted = engineCommand != nullptr && engineCommand->IsMergeAccepted();
    if (engineCommand != nullptr)
        engineCommand->SetMergeCandidate(nullptr);
    if (!undoable)
        return true;
    // An accepted merge skips CanMerge. On return the merged command is released, so three typed
    // letters that merge in turn leave an undo count of 1.
    if (CanMergeIntoLast() && (accepted || m_done.back().command->CanMerge(command.get()))) {
        m_done.back().command->Merge(command.get());
        return true;
    }
    m_done.push_back(CEntry{std::move(command), false});
    return true;
}

CCmd* CCommandManager::AsEngineCommand(ZKCmd* command) {
    // Typing runs one class over and over: its kind is looked up once.
    if (command->GetRuntimeClass() != m_engineClass) {
        if (DynamicDownCast<CCmd>(command) == nullptr)
            return nullptr;
        m_engineClass = command->GetRuntimeClass();
    }
    // The cast relies on the class being the very one that passed DynamicDownCast. Only successes
    // are remembered, so a foreign command in between does not displace the known class.
    return static_cast<CCmd*>(command);
}

bool CCommandManager::Undo() {
    if (m_done.empty())
        return false;
    m_done.back().command->Undo();
    // The entry moves with its failed mark, so a command that threw still refuses merges after an
    // undo and a redo.
    m_undone.push_back(std::move(m_done.back()));
    m_done.pop_back();
    return true;
}

bool CCommandManager::Redo() {
    if (m_undone.empty())
        return false;
    m_undone.back().command->Redo();
    m_done.push_back(std::move(m_undone.back()));
    m_undone.pop_back();
    return true;
}

bool CCommandManager::Repeat(CObject* target) {
    const ZKCmd* last = GetNextUndo();
    if (last == nullptr || !last->CanRepeat(target) || !last->CanClone())
        return false;
    return Run(last->Clone(), target);
}

} // namespace Vantri
