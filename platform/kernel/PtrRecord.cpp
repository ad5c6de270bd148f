/*
 * Writes and reads one record per object pointer, so that a shared object is stored once and
 * referred to by number afterwards. WritePtrRecord produces the kernel form: a tag, then 0 for
 * null, a positive id for an object stored before, or -1 followed by a class name, a new id and
 * the object's content. ReadPtrRecord accepts that form and MFC's own, choosing by the tag. On
 * both sides the object is entered in the CPtrMap before its Serialize runs, so records nested
 * inside it can refer back to it.
 */
#include "kernel/PtrRecord.h"

#include "kernel/FactoryMap.h"
#include "kernel/RefCount.h"
#include "win/Exception.h"

#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace Persist {

using Platform::BYTE;
using Platform::CArchive;
using Platform::CArchiveException;
using Platform::CObject;
using Platform::CRuntimeClass;
using Platform::DWORD;
using Platform::LONG;
using Platform::WORD;

namespace {

// In MFC's form this value would be a class reference to entry 0, the null entry, so it is free to
// mark the kernel form.
constexpr WORD c_kernelTag = 0x8000;
// An older kernel's tag, told apart from an MFC reference to entry 0x7FFE by the list's length.
constexpr WORD c_shortListKernelTag = 0x7FFE;
constexpr int c_shortListLimit = 0x7FFE;
constexpr WORD c_bigObjectTag = 0x7FFF;
constexpr WORD c_newClassTag = 0xFFFF;
constexpr DWORD c_classBit = 0x80000000u;

class CDisplayNames {
public:
    static CDisplayNames& Instance() {
        static CDisplayNames instance;
        return instance;
    }
    void Add(const CRuntimeClass* runtimeClass, std::string_view name) {
        std::lock_guard lock(m_lock);
        // The first name registered for a class stays and later ones are ignored, so a view
        // already handed out does not change under its user.
        m_names.try_emplace(runtimeClass, name);
    }
    std::string_view Get(const CRuntimeClass* runtimeClass) const {
        std::lock_guard lock(m_lock);
        const auto found = m_names.find(runtimeClass);
        return found != m_names.end() ? std::string_view(found->second) : std::string_view();
    }

private:
    mutable std::mutex m_lock;
    // Nodes do not move, so the names handed out stay valid.
    std::unordered_map<const CRuntimeClass*, std::string> m_names;
};

[[noreturn]] void Fail(const CArchive& ar, int cause) { Platform::AfxThrowArchiveException(cause, ar.m_strFileName); }

// Records inside records nest no deeper than objects in the archive do.
class CDepthGuard {
public:
    explicit CDepthGuard(const CArchive& ar) {
        if (++s_depth > CArchive::c_maxObjectDepth) {
            // A constructor that throws gets no destructor call, so the level is taken back here.
            --s_depth;
            Fail(ar, CArchiveException::genericException);
        }
    }
    CDepthGuard(const CDepthGuard&) = delete;
    CDepthGuard& operator=(const CDepthGuard&) = delete;
    ~CDepthGuard() { --s_depth; }

private:
    // One count per thread, shared by all archives that the thread is reading at the time.
    static thread_local int s_depth;
};
thread_local int CDepthGuard::s_depth = 0;

bool IsCounted(const CObject* object) { return dynamic_cast<const Kernel::CRefCount*>(object) != nullptr; }

void Discard(CObject* object) {
    if (const auto* counted = dynamic_cast<const Kernel::CRefCount*>(object)) {
        // Taking and dropping a reference destroys the object only when nobody else holds one.
        const Kernel::CPtr<const Kernel::CRefCount> last(counted);
        return;
    }
    delete object;
}

CObject* CheckedKind(const CArchive& ar, CObject* object, const CRuntimeClass* required) {
    if (object != nullptr && required != nullptr && !object->IsKindOf(required))
        Fail(ar, CArchiveException::badClass);
    return object;
}

// A new object of the factory's class; refusedCause when the factory makes none.
CObject* MakeObject(const CArchive& ar, const Dynamic::IFactory& factory, const CRuntimeClass* required,
                    int refusedCause) {
    CObject* object = factory.CreateObject();
    if (object == nullptr)
        Fail(ar, refusedCause);
    if (required != nullptr && !object->IsKindOf(required)) {
        // The object is in no map yet, so nothing else would dispose of it.
        Discard(object);
        Fail(ar, CArchiveException::badClass);
    }
    return object;
}

// An object that fails to read is no longer handed out; a counted one goes with the map that
// holds it, an uncounted one is deleted here.
template <class Forget>
void LoadObject(CArchive& ar, CObject* object, Forget forget) {
    try {
        object->Serialize(ar);
    } catch (...) {
        // The entry goes before the object does, so the map is not left pointing at freed memory.
        forget();
        if (!IsCounted(object))
            delete object;
        throw;
    }
}

// length characters of charSize bytes each; a unit beyond ASCII names no class.
std::string ReadNameCharacters(CArchive& ar, std::size_t length, int charSize) {
    // Tested before the loop, so a damaged length is refused before any character is read.
    if (length >= Platform::MAX_CLASS_NAME_LENGTH)
        Fail(ar, CArchiveException::badClass);
    std::string name;
    for (std::size_t i = 0; i < length; ++i) {
        unsigned unit = 0;
        if (charSize == 2) {
            char16_t wide = 0;
            ar >> wide;
            unit = wide;
        } else {
            BYTE narrow = 0;
            ar >> narrow;
            unit = narrow;
        }
        name.push_back(unit < 0x80 ? char(unit) : '?');
    }
    return name;
}

CObject* ReadKernelForm(CArchive& ar, CPtrMap& map, const CRuntimeClass* required) {
    LONG id = 0;
    ar >> id;
    if (id == 0)
        return nullptr;
    if (id > 0) {
        CObject* object = map.GetPtr(id);
        if (object == nullptr)
            Fail(ar, CArchiveException::genericException);
        return CheckedKind(ar, object, required);
    }
    // Any negative id leads here, though the writer uses only -1. A name, a new id and the content
    // follow.
    int charSize = 1;
    const std::size_t length = std::size_t(Platform::AfxReadStringLength(ar, charSize));
    const std::string name = ReadNameCharacters(ar, length, charSize);
    const Dynamic::IFactory* factory = Dynamic::CFactoryMap::Instance().GetFactory(name);
    if (factory == nullptr)
        Fail(ar, CArchiveException::genericException);
    LONG newId = 0;
    ar >> newId;
    // Ids are positive, and accepting one already in use would replace another object's entry.
    if (newId <= 0 || map.GetPtr(newId) != nullptr)
        Fail(ar, CArchiveException::genericException);
    // Made only after the id has passed its checks, because a failure between creation and
    // LoadObject would leave an uncounted object without an owner.
    CObject* object = MakeObject(ar, *factory, required, CArchiveException::genericException);
    map.AddPtr(newId, object);
    LoadObject(ar, object, [&] { map.ForgetPtr(newId); });
    return object;
}

// A new class: the schema (not used), the name's length and the name. The factory map's factory
// for that name, or one through the run-time class of that name that only this archive uses.
Dynamic::IFactory* ReadNewClass(CArchive& ar, CPtrMap& map) {
    WORD schema = 0;
    WORD length = 0;
    ar >> schema >> length;
    const std::string name = ReadNameCharacters(ar, length, 1);
    if (Dynamic::IFactory* known = Dynamic::CFactoryMap::Instance().GetFactory(name)) {
        map.AppendLoadMapPtr(known);
        return known;
    }
    map.AppendLoadMapPtr(std::make_unique<Dynamic::CMFCFactory>(name));
    return map.GetLoadMapFactory(map.GetLoadMapPtrCount() - 1);
}

Dynamic::IFactory* LoadListFactory(const CArchive& ar, const CPtrMap& map, DWORD index) {
    if (index >= DWORD(map.GetLoadMapPtrCount()))
        Fail(ar, CArchiveException::badIndex);
    Dynamic::IFactory* factory = map.GetLoadMapFactory(int(index));
    if (factory == nullptr)
        Fail(ar, CArchiveException::badClass);
    return factory;
}

CObject* LoadListObject(const CArchive& ar, const CPtrMap& map, DWORD index, const CRuntimeClass* required) {
    if (index == 0)
        return nullptr;
    if (index >= DWORD(map.GetLoadMapPtrCount()))
        Fail(ar, CArchiveException::badIndex);
    if (map.GetLoadMapFactory(int(index)) != nullptr)
        Fail(ar, CArchiveException::badClass);
    CObject* object = map.GetLoadMapPtr(int(index));
    // Beyond entry 0, an object entry is null when, for instance, ForgetLoadMapPtr blanked it
    // after a failed read.
    if (object == nullptr)
        Fail(ar, CArchiveException::badIndex);
    return CheckedKind(ar, object, required);
}

CObject* ReadMfcForm(CArchive& ar, CPtrMap& map, WORD tag, const CRuntimeClass* required) {
    DWORD value = 0;
    // Bit 15 of a short tag moves up to bit 31, where the wide value has its class bit, so one
    // test serves both. For example, 0x8003 becomes 0x80000003, class entry 3, while 0x0003 stays
    // object entry 3.
    if (tag == c_bigObjectTag)
        ar >> value;
    else
        value = (DWORD(tag & 0x8000u) << 16) | DWORD(tag & 0x7FFFu);
    if ((value & c_classBit) == 0)
        return LoadListObject(ar, map, value, required);
    // The new-class case is decided by the tag itself, since 0xFFFF has been widened to 0x80007FFF
    // and would pass for a reference to class entry 0x7FFF.
    Dynamic::IFactory* factory =
        tag == c_newClassTag ? ReadNewClass(ar, map) : LoadListFactory(ar, map, value & ~c_classBit);
    CObject* object = MakeObject(ar, *factory, required, CArchiveException::badClass);
    // Classes and objects share one numbering. In a fresh list the first new class takes entry 1
    // and its object entry 2; a second object of that class has the tag 0x8001 and takes entry 3.
    map.AppendLoadMapPtr(object);
    // Noted before loading, because records nested in the object lengthen the list.
    const int index = map.GetLoadMapPtrCount() - 1;
    LoadObject(ar, object, [&] { map.ForgetLoadMapPtr(index); });
    return object;
}

} // namespace

void RegisterDisplayName(const CRuntimeClass& runtimeClass, std::string_view name) {
    // Refused at registration, so that an unsuitable name does not surface only when an archive is
    // being written.
    if (!Platform::IsStorableClassName(name))
        throw std::logic_error("display name cannot be stored: \"" + std::string(name) + "\"");
    CDisplayNames::Instance().Add(&runtimeClass, name);
}

std::string_view GetDisplayName(const CRuntimeClass* runtimeClass) { return CDisplayNames::Instance().Get(runtimeClass); }

void WritePtrRecord(CPtrMap& map, CArchive& ar, const CObject* object) {
    if (ar.IsLoading())
        Fail(ar, CArchiveException::readOnly);
    if (object == nullptr) {
        ar << c_kernelTag << LONG(0);
        return;
    }
    const LONG stored = map.GetStoreID(object);
    if (stored >= 0) {
        ar << c_kernelTag << stored;
        return;
    }
    const std::string_view name = GetDisplayName(object->GetRuntimeClass());
    // Tested before the first byte goes out, so a class without a registered name leaves no
    // partial record.
    if (name.empty())
        Fail(ar, CArchiveException::badClass);
    ar << c_kernelTag << stored;
    Platform::AfxWriteStringLength(ar, name.size(), false);
    ar.Write(name.data(), Platform::UINT(name.size()));
    // Without the entry made here, an object that its own content points back to would be stored
    // again and again without end.
    ar << map.AddStoreID(object);
    // Storing leaves the object as it is.
    const_cast<CObject*>(object)->Serialize(ar);
}

CObject* ReadPtrRecord(CArchive& ar, CPtrMap& map, const CRuntimeClass* required) {
    if (ar.IsStoring())
        Fail(ar, CArchiveException::writeOnly);
    // Lives until the record is finished, the object's Serialize included, so each nested call
    // adds one level and too deep a nesting ends in an exception.
    const CDepthGuard depth(ar);
    WORD tag = 0;
    ar >> tag;
    // A reference to entry 0x7FFE needs a list of at least 0x7FFF entries, the null entry
    // included. Up to 0x7FFE entries the tag can therefore only mean the kernel form; with more it
    // is read as MFC's.
    if (tag == c_kernelTag || (tag == c_shortListKernelTag && map.GetLoadMapPtrCount() <= c_shortListLimit))
        return ReadKernelForm(ar, map, required);
    return ReadMfcForm(ar, map, tag, required);
}

} // namespace Persist
