/*
 * Creates sessions and keeps track of which of their forks hold the tree of a single XML part.
 * Such a tree is an ordinary fork whose name is also listed in m_partTrees, so GetPartTree can
 * refuse a fork that was made for writing.
 */
#include "common/ClassPropertySession.h"

#include <algorithm>

namespace Platform {

ZKClassPropertySession* ZKClassPropertySession::Create(const WCHAR*) {
    auto* session = new ZKClassPropertySession;
    session->AddRef();
    return session;
}

IClassProperty* ZKClassPropertySession::GetPartTree(const CString& entryName) {
    return IsPartTree(entryName) ? GetFork(entryName, false) : nullptr;
}

bool ZKClassPropertySession::IsPartTree(const CString& forkName) const {
    return std::find(m_partTrees.begin(), m_partTrees.end(), forkName) != m_partTrees.end();
}

IClassProperty* ZKClassPropertySession::MakePartTree(const CString& entryName) {
    // Asking again for the same part gives the existing tree, with whatever it already holds.
    if (IsPartTree(entryName))
        return GetFork(entryName, false);
    // A fork of that name made for writing is not taken over.
    if (GetFork(entryName, false) != nullptr)
        return nullptr;
    IClassProperty* tree = GetFork(entryName, true);
    if (tree != nullptr)
        m_partTrees.push_back(entryName);
    return tree;
}

} // namespace Platform
