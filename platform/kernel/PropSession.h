// IPropSession: what owns a set of property trees (forks) while they are written or read, and
// Kernel::CPropSession, the session in memory. The carriage that stores forks as XML parts of a
// compressed archive builds on it.
#pragma once

#include "kernel/ClassProperty.h"
#include "kernel/PropHandler.h"
#include "kernel/Ptr.h"
#include "kernel/RefCount.h"
#include "win/String.h"
#include "win/WinTypes.h"

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Platform {

class ZKBinaryMarshall;

// The document that owns the objects a session reads or writes.
class IVantriRoot {
public:
    virtual ~IVantriRoot();
};

class IPropSession {
public:
    virtual ~IPropSession();

    // The root node of the fork of that name; made when create is true, else null when absent.
    virtual IClassProperty* GetFork(const WCHAR* name, bool create) = 0;
    // The forks in the order they were made.
    virtual void GetForkNames(std::vector<CString>& names) const = 0;

    virtual void SetRoot(IVantriRoot* root) = 0;
    virtual IVantriRoot* GetRoot() const = 0;
    virtual void SetRootHandler(IPropHandler* handler) = 0;
    virtual IPropHandler* GetRootHandler() const = 0;
    // Collects a message for the user.
    virtual void ReportMessage(const CString& message) = 0;
    virtual const std::vector<CString>& GetMessages() const = 0;

    // For the carriage: the marshaller of binary parts (not owned), the phase (1 before forks are
    // loaded or written, 2 after they are loaded or before they are saved), the end of loading.
    virtual void SetBinaryMarshall(ZKBinaryMarshall* marshall) = 0;
    virtual ZKBinaryMarshall* GetBinaryMarshall() const = 0;
    virtual void SetPhase(int phase) = 0;
    virtual int GetPhase() const = 0;
    virtual void FinishLoad() = 0;

    // The object a node names by its class; null when the class is unknown.
    virtual IPropHandler* CreateObject(const char* className) = 0;
};

} // namespace Platform

namespace Kernel {

// Made by class name: a registered run-time class that is an IPropHandler, else an entry of the
// factory map that is one; null when neither makes one.
Platform::IPropHandler* CreatePropHandler(const char* className);

// A counted session. Forks take the session's write-all and reset-missing settings when made
// (false and true by default: writers leave defaults out, readers restore them).
class CPropSession : public Platform::IPropSession, public CRefCount {
public:
    CPropSession() = default;
    CPropSession(const CPropSession&) = delete;
    CPropSession& operator=(const CPropSession&) = delete;
    // Destroys the forks, then drops the references that kept shared objects alive.
    ~CPropSession() override;

    Platform::IClassProperty* GetFork(const Platform::WCHAR* name, bool create) override;
    void GetForkNames(std::vector<Platform::CString>& names) const override;

    void SetRoot(Platform::IVantriRoot* root) override { m_root = root; }
    Platform::IVantriRoot* GetRoot() const override { return m_root; }
    void SetRootHandler(Platform::IPropHandler* handler) override { m_rootHandler = handler; }
    Platform::IPropHandler* GetRootHandler() const override { return m_rootHandler; }
    void ReportMessage(const Platform::CString& message) override { m_messages.push_back(message); }
    const std::vector<Platform::CString>& GetMessages() const override { return m_messages; }

    void SetBinaryMarshall(Platform::ZKBinaryMarshall* marshall) override { m_marshall = marshall; }
    Platform::ZKBinaryMarshall* GetBinaryMarshall() const override { return m_marshall; }
    void SetPhase(int phase) override { m_phase = phase; }
    int GetPhase() const override { return m_phase; }
    void FinishLoad() override {}

    Platform::IPropHandler* CreateObject(const char* className) override { return CreatePropHandler(className); }

    void SetWantsAllValues(bool wantsAll) { m_wantsAllValues = wantsAll; }
    void SetResetMissing(bool resetMissing) { m_resetMissing = resetMissing; }

private:
    friend class CClassPropertyNode;

    struct Written {
        Platform::ULONG id = 0;  // 0 until a second occurrence asks for one
        CClassPropertyNode* first = nullptr;
    };

    // Writing: the id to refer to an object written before (assigning one on first need), or 0
    // when this is its first occurrence, which `node` then becomes.
    Platform::ULONG ReferToWritten(const Platform::IPropHandler* object, CClassPropertyNode* node);
    void ForgetAnchor(const CClassPropertyNode* node);
    // Reading.
    Platform::IPropHandler* FindRead(Platform::ULONG id) const;
    // Maps a counted object under id and keeps it alive for the session; false for others, and,
    // when onlyHeld, for objects that nobody holds yet (they may live on the stack).
    bool MapRead(Platform::ULONG id, Platform::IPropHandler* object, bool onlyHeld);
    // The object that id names: read before, or read now from the node that carries the id.
    bool ResolveRef(Platform::ULONG id, Platform::IPropHandler*& object, bool& owned);

    std::vector<std::pair<Platform::CString, std::unique_ptr<CClassPropertyNode>>> m_forks;
    Platform::IVantriRoot* m_root = nullptr;
    Platform::IPropHandler* m_rootHandler = nullptr;
    std::vector<Platform::CString> m_messages;
    Platform::ZKBinaryMarshall* m_marshall = nullptr;
    int m_phase = 0;
    bool m_wantsAllValues = false;
    bool m_resetMissing = true;

    Platform::ULONG m_nextId = 1;
    std::unordered_map<const Platform::IPropHandler*, Written> m_written;
    std::unordered_map<const CClassPropertyNode*, const Platform::IPropHandler*> m_anchors;
    std::unordered_map<Platform::ULONG, Platform::IPropHandler*> m_read;
    std::vector<Platform::ULONG> m_resolving;
    // One reference on every shared object written or read, so none dies (and none is mistaken
    // for a later object at the same address) while the session lives.
    std::vector<CPtr<const CRefCount>> m_held;
    bool m_closing = false;
};

} // namespace Kernel
