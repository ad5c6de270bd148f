/*
 * Moves commands between a done and an undone list whose backs are the next to undo and to redo.
 * Run fills the first list, Undo and Redo shift one entry across, and Repeat feeds a clone back
 * through Run.
 */
#include "ReferenceCommandManager.h"

namespace Platform {

// Newest first, as a host's list would let them go.
ReferenceCommandManager::~ReferenceCommandManager() {
    while (!m_undone.empty())
        m_undone.pop_back();
    while (!m_done.empty())
        m_done.pop_back();
}

void ReferenceCommandManager::Keep(Kernel::CPtr<ZKCmd> command, bool failed) {
    m_done.push_back(Entry{std::move(command), failed});
}

bool ReferenceCommandManager::Run(ZKCmd* raw, CObject* target) {
    // Adopted before the checks, so that early returns and exceptions release the command too.
    Kernel::CPtr<ZKCmd> command(raw);
    if (!command || !command->CanBaseDo(target))
        return false;
    // Decided before BaseDo runs: the redo list is cleared even if the command then throws.
    const bool undoable = command->CanUndo();
    if (undoable)
        m_undone.clear();
    try {
        command->BaseDo(target);
    } catch (...) {
        if (undoable)
            Keep(std::move(command), true);
        throw;
    }
    if (!undoable)
        return true;
    if (!m_done.empty() && !m_done.back().failed && m_done.back().command->CanMerge(command)) {
        m_done.back().command->Merge(command);
        return true;
    }
    Keep(std::move(command), false);
    return true;
}

bool ReferenceCommandManager::Undo() {
    if (m_done.empty())
        return false;
    m_done.back().command->Undo();
    m_undone.push_back(std::move(m_done.back()));
    m_done.pop_back();
    return true;
}

bool ReferenceCommandManager::Redo() {
    if (m_undone.empty())
        return false;
    m_undone.back().command->Redo();
    m_done.push_back(std::move(m_undone.back()));
    m_undone.pop_back();
    return true;
}

bool ReferenceCommandManager::Repeat(CObject* target) {
    const ZKCmd* last = GetNextUndo();
    if (!last || !last->CanRepeat(target) || !last->CanClone())
        return false;
    // Going through Run, the clone must pass CanBaseDo and may merge into the very command it was
    // cloned from.
    return Run(last->Clone(), target);
}

} // namespace Platform
