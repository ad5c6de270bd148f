/*
 * Keeps the forks of one session in memory and gives a counted object that occurs more than once a
 * single identity in them. On writing, the object's first node is remembered, and a later
 * occurrence gets a numeric id that is then also written into that first node. On reading, ids map
 * back to objects, and an id met before its definition has the definition read on the spot.
 * Objects entered in either map are also held by one reference each.
 */
#include "kernel/PropSession.h"

#include "kernel/FactoryMap.h"

#include <algorithm>

namespace Platform {

IVantriRoot::~IVantriRoot() = default;
IPropSession::~IPropSession() = default;

} // namespace Platform

namespace Kernel {

using namespace Platform;

namespace {

// Keeps what is an IPropHandler; disposes of anything else that was made.
IPropHandler* AsHandler(CObject* made) {
    if (made == nullptr)
        return nullptr;
    if (auto* handler = dynamic_cast<IPropHandler*>(made))
        return handler;
    if (const auto* counted = dynamic_cast<const CRefCount*>(made)) {
        counted->AddRef();
        counted->Release();
    } else {
        delete made;
    }
    return nullptr;
}

} // namespace

IPropHandler* CreatePropHandler(const char* className) {
    if (className == nullptr || *className == 0)
        return nullptr;
    // A registered run-time class wins. The factory map is asked when that yields no handler,
    // which includes an object that was made but disposed of as the wrong kind.
    if (IPropHandler* made = AsHandler(CreateObjectByName(className)))
        return made;
    return AsHandler(Dynamic::CFactoryMap::Instance().CreateObject(className));
}

CPropSession::~CPropSession() {
    // From here on ForgetAnchor returns at once, so a call that arrives while the forks are
    // destroyed does not touch maps already cleared.
    m_closing = true;
    m_anchors.clear();
    m_written.clear();
    m_read.clear();
    m_forks.clear();
    // Last: dropping these may destroy objects that nobody kept.
    m_held.clear();
}

IClassProperty* CPropSession::GetFork(const WCHAR* name, bool create) {
    if (name == nullptr || *name == 0)
        return nullptr;
    for (const auto& fork : m_forks) {
        if (fork.first == name)
            return fork.second.get();
    }
    if (!create)
        return nullptr;
    auto root = std::unique_ptr<CClassPropertyNode>(new CClassPropertyNode(name, nullptr, this, false));
    root->m_wantsAllValues = m_wantsAllValues;
    root->m_resetMissing = m_resetMissing;
    m_forks.emplace_back(CString(name), std::move(root));
    return m_forks.back().second.get();
}

void CPropSession::GetForkNames(std::vector<CString>& names) const {
    names.clear();
    for (const auto& fork : m_forks)
        names.push_back(fork.first);
}

ULONG CPropSession::ReferToWritten(const IPropHandler* object, CClassPropertyNode* node) {
    const auto* counted = dynamic_cast<const CRefCount*>(object);
    // An object nobody holds may be a member or live on the stack: its address proves nothing.
    if (counted == nullptr || counted->GetRefCount() <= 0)
        return 0;
    const auto found = m_written.find(object);
    if (found != m_written.end() && found->second.first != node) {
        Written& written = found->second;
        // For example, the first occurrence returned 0 and its node carries no id. The second
        // takes id 1, writes it into that first node and returns 1; a third returns 1 without
        // writing again.
        if (written.id == 0) {
            written.id = m_nextId++;
            written.first->WriteValue(IClassProperty::ID_TAG, CVariant(written.id));
        }
        return written.id;
    }
    if (found != m_written.end())
        return 0;  // the same node again: written in full over itself
    m_written.emplace(object, Written{0, node});
    m_anchors.emplace(node, object);
    node->m_isIdentityAnchor = true;
    m_held.emplace_back(counted);
    return 0;
}

void CPropSession::ForgetAnchor(const CClassPropertyNode* node) {
    if (m_closing)
        return;
    const auto found = m_anchors.find(node);
    if (found == m_anchors.end())
        return;
    // The object's next occurrence is written in full again.
    m_written.erase(found->second);
    m_anchors.erase(found);
}

IPropHandler* CPropSession::FindRead(ULONG id) const {
    const auto found = m_read.find(id);
    return found != m_read.end() ? found->second : nullptr;
}

bool CPropSession::MapRead(ULONG id, IPropHandler* object, bool onlyHeld) {
    const auto* counted = dynamic_cast<const CRefCount*>(object);
    if (counted == nullptr || (onlyHeld && counted->GetRefCount() <= 0))
        return false;
    // The first object under an id stays; a duplicate id is refused and its object is not held.
    if (!m_read.emplace(id, object).second)
        return false;
    m_held.emplace_back(counted);
    return true;
}

bool CPropSession::ResolveRef(ULONG id, IPropHandler*& object, bool& owned) {
    object = FindRead(id);
    owned = false;
    if (object != nullptr)
        return true;
    // A reference met before its definition: read the definition now, once.
    if (std::find(m_resolving.begin(), m_resolving.end(), id) != m_resolving.end())
        return false;
    for (const auto& fork : m_forks) {
        if (CClassPropertyNode* definition = fork.second->FindById(id)) {
            // The id stays listed while its definition is read, so a definition that leads back to
            // itself gets false instead of recursing without end. Done removes it even when
            // ReadObject throws.
            m_resolving.push_back(id);
            struct Done {
                std::vector<ULONG>& resolving;
                ~Done() { resolving.pop_back(); }
            } done{m_resolving};
            return definition->ReadObject(object, owned);
        }
    }
    return false;
}

} // namespace Kernel
