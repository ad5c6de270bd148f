#include "editing/CommandManager.h"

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
    Kernel::CPtr<ZKCmd> command(raw);
    if (command == nullptr || !command->CanBaseDo(target))
        return false;
    const bool undoable = command->CanUndo();
    if (undoable)
        m_undone.clear();
    try {
        command->BaseDo(target);
    } catch (...) {
        if (undoable)
            m_done.push_back(CEntry{std::move(command), true});
        throw;
    }
    if (!undoable)
        return true;
    if (!m_done.empty() && !m_done.back().failed && m_done.back().command->CanMerge(command.get())) {
        m_done.back().command->Merge(command.get());
        return true;
    }
    m_done.push_back(CEntry{std::move(command), false});
    return true;
}

bool CCommandManager::Undo() {
    if (m_done.empty())
        return false;
    m_done.back().command->Undo();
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
