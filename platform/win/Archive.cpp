/*
 * Turns values, strings and object graphs into bytes on a CFile and back, through one buffer whose
 * role follows the archive's mode. Object records pass through WriteObject or ReadObjectRecord,
 * which deal with the class record first and then call the object's Serialize, which may come back
 * here for nested objects. Classes and objects are numbered from one counter in stream order, so
 * writer and reader must map entries in the same sequence.
 */
#include "win/Archive.h"

#include "win/CodePage.h"
#include "win/Exception.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

namespace Platform {

namespace {

// The top bit of a WORD tag marks a class: 0x8005 is class 5, 0x0005 object 5. 0x7FFF announces a
// DWORD tag and so cannot be a short index, which also keeps a class tag from colliding with
// 0xFFFF.
constexpr WORD c_nullTag = 0x0000;
constexpr WORD c_newClassTag = 0xFFFF;
constexpr WORD c_classTag = 0x8000;
constexpr WORD c_bigObjectTag = 0x7FFF;
constexpr DWORD c_bigClassTag = 0x80000000u;
constexpr DWORD c_maxMapCount = 0x3FFFFFFEu;
constexpr const WCHAR* c_unknownSchema = u"Unknown schema";

constexpr int c_minBuffer = 128;
constexpr int c_maxBuffer = 1 << 24;
// Strings are read in chunks of this many bytes, never sized from their stored length.
constexpr std::size_t c_chunkBytes = 4096;

// Shared by all archives; LoadNewObject reads it anew for each object.
std::atomic<ArchiveLoadHook> g_loadHook{nullptr};

// The object schema of the archive for the duration of one object's Serialize.
class DepthScope {
public:
    // Paired with the destructor, so an exception out of a nested load leaves the depth balanced.
    explicit DepthScope(int& depth) : m_depth(depth) { ++m_depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
    ~DepthScope() { --m_depth; }

private:
    int& m_depth;
};

// Puts the enclosing object's schema back when a nested load ends, even by exception. If the outer
// schema is 2 and the nested one 1, the outer Serialize can still fetch 2 afterwards.
class SchemaScope {
public:
    SchemaScope(UINT& slot, UINT schema) : m_slot(slot), m_saved(slot) { slot = schema; }
    SchemaScope(const SchemaScope&) = delete;
    SchemaScope& operator=(const SchemaScope&) = delete;
    ~SchemaScope() { m_slot = m_saved; }

private:
    UINT& m_slot;
    UINT m_saved;
};

// Converts in two calls, the first only to learn the size. The explicit byte count lets embedded
// zero bytes through and counts no terminator.
std::u16string FromAnsi(const std::string& bytes) {
    if (bytes.empty() || bytes.size() > std::size_t(INT_MAX))
        return {};
    const int size = int(bytes.size());
    const int needed = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    std::u16string text;
    if (needed > 0) {
        text.resize(std::size_t(needed));
        text.resize(std::size_t(std::max(0, MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, text.data(), needed))));
    }
    if (text.empty())  // a converter that refuses the bytes: keep them as Latin-1
        text.assign(bytes.begin(), bytes.end());
    return text;
}

} // namespace

// A zero or negative size still gives 128 bytes, more than the widest scalar needs.
CArchive::CArchive(CFile* file, UINT mode, int bufferSize)
    : m_file(file), m_mode(mode), m_buffer(std::size_t(std::clamp(bufferSize, c_minBuffer, c_maxBuffer))) {
    if (file == nullptr)
        throw std::invalid_argument("CArchive needs a file");
    m_strFileName = file->GetFilePath();
}

CArchive::~CArchive() {
    if (m_closed)
        return;
    if (!(m_mode & bNoFlushOnDelete)) {
        try {
            Flush();
        } catch (...) {
        }
    }
    // Set before the actions run, so an action that calls Close or Abort finds nothing to do.
    m_closed = true;
    m_file = nullptr;
    RunCloseActions(true);
}

void CArchive::Flush() {
    RequireOpen();
    if (IsStoring()) {
        WriteBuffer();
        m_file->Flush();
        return;
    }
    // With 4096 bytes read ahead and 100 consumed, the file moves back 3996. The positions are
    // reset first, so a seek that throws leaves no stale bytes to deliver.
    const std::size_t readAhead = m_max - m_cur;
    m_cur = m_max = 0;
    if (readAhead > 0)
        m_file->Seek(-LONGLONG(readAhead), CFile::current);
}

void CArchive::Close() {
    if (m_closed)
        return;
    // A flush error is held until the close actions have run. It takes precedence over theirs,
    // which RunCloseActions is then told to drop.
    std::exception_ptr failure;
    try {
        Flush();
    } catch (...) {
        failure = std::current_exception();
    }
    m_closed = true;
    m_file = nullptr;
    RunCloseActions(failure != nullptr);
    if (failure)
        std::rethrow_exception(failure);
}

void CArchive::Abort() {
    if (m_closed)
        return;
    m_closed = true;
    m_file = nullptr;
    RunCloseActions(true);
}

void CArchive::AtClose(std::function<void()> action) {
    if (!action)
        return;
    if (m_closed) {
        action();
        return;
    }
    m_closeActions.push_back(std::move(action));
}

void CArchive::RunCloseActions(bool dropErrors) {
    // The maps hold pointers that the archive does not own, so they go before an action can delete
    // the objects.
    m_storedObjects.clear();
    m_storedClasses.clear();
    m_loaded.clear();
    std::exception_ptr failure;
    while (!m_closeActions.empty()) {
        // Taken off the list before the call, so an action cannot run twice. One that throws does
        // not stop the rest, and the first error is the one kept.
        std::function<void()> action = std::move(m_closeActions.back());
        m_closeActions.pop_back();
        try {
            action();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure && !dropErrors)
        std::rethrow_exception(failure);
}

UINT CArchive::Read(void* buffer, UINT count) {
    RequireLoading();
    auto* out = static_cast<BYTE*>(buffer);
    UINT done = 0;
    // The buffer is refilled only when used up: with 10 bytes left and 50 wanted, the first pass
    // copies 10 and later ones take the rest from fresh data. A file read of zero bytes ends the
    // loop.
    while (done < count && (m_cur < m_max || FillBuffer())) {
        const std::size_t n = std::min<std::size_t>(count - done, m_max - m_cur);
        std::memcpy(out + done, m_buffer.data() + m_cur, n);
        m_cur += n;
        done += UINT(n);
    }
    return done;
}

void CArchive::Write(const void* buffer, UINT count) {
    RequireStoring();
    const auto* in = static_cast<const BYTE*>(buffer);
    while (count > 0) {
        if (m_cur == m_buffer.size())
            WriteBuffer();
        const std::size_t n = std::min<std::size_t>(count, m_buffer.size() - m_cur);
        std::memcpy(m_buffer.data() + m_cur, in, n);
        m_cur += n;
        in += n;
        count -= UINT(n);
    }
}

void CArchive::ReadExact(void* buffer, UINT count) {
    if (Read(buffer, count) != count)
        Fail(CArchiveException::endOfFile);
}

bool CArchive::FillBuffer() {
    m_cur = 0;
    m_max = m_file->Read(m_buffer.data(), UINT(m_buffer.size()));
    return m_max > 0;
}

void CArchive::WriteBuffer() {
    const std::size_t pending = m_cur;
    // Emptied before the write, so bytes whose write throws are not sent again by a later flush,
    // such as the destructor's.
    m_cur = 0;
    if (pending > 0)
        m_file->Write(m_buffer.data(), UINT(pending));
}

CArchive& CArchive::operator<<(const CString& s) {
    const std::u16string_view text = s.view();
    AfxWriteStringLength(*this, text.size(), true);
    BYTE chunk[c_chunkBytes];
    for (std::size_t i = 0; i < text.size();) {
        // Each unit takes two bytes, so 5000 units go out as 2048, 2048 and 904.
        const std::size_t n = std::min(text.size() - i, c_chunkBytes / 2);
        for (std::size_t k = 0; k < n; ++k)
            ArchiveBytes::Encode(text[i + k], chunk + 2 * k);
        Write(chunk, UINT(2 * n));
        i += n;
    }
    return *this;
}

CArchive& CArchive::operator>>(CString& s) {
    int charSize = 1;
    const UINT_PTR length = AfxReadStringLength(*this, charSize);
    // This cap keeps the product below at 4294967294 or less, which fits even a 32-bit UINT_PTR.
    if (length > UINT_PTR(INT_MAX))
        Fail(CArchiveException::genericException);
    const UINT_PTR bytes = length * UINT_PTR(charSize);
    std::string data;
    BYTE chunk[c_chunkBytes];
    // Memory grows only as bytes arrive, so a damaged, huge length in a short file ends in
    // endOfFile without a huge allocation. The target string is assigned only after the whole text
    // has been read.
    for (UINT_PTR done = 0; done < bytes;) {
        const std::size_t n = std::size_t(std::min<UINT_PTR>(bytes - done, c_chunkBytes));
        ReadExact(chunk, UINT(n));
        data.append(reinterpret_cast<const char*>(chunk), n);
        done += n;
    }
    if (charSize == 1) {
        s = CString(FromAnsi(data));
        return *this;
    }
    std::u16string text(data.size() / 2, u'\0');
    for (std::size_t k = 0; k < text.size(); ++k)
        text[k] = ArchiveBytes::Decode<char16_t>(reinterpret_cast<const BYTE*>(data.data()) + 2 * k);
    s = CString(std::move(text));
    return *this;
}

void CArchive::WriteObject(const CObject* object) {
    RequireStoring();
    if (object == nullptr) {
        *this << c_nullTag;
        return;
    }
    // Objects are known by address, so a stored object must stay alive until the archive closes;
    // another one at the same address would be written as a reference to it.
    if (auto it = m_storedObjects.find(object); it != m_storedObjects.end()) {
        WriteTag(it->second, false);
        return;
    }
    WriteClass(object->GetRuntimeClass());
    // In a fresh stream the class takes index 1 and its object 2; if nothing is nested, a second
    // object of that class writes 0x8001 and takes 3. Mapping before Serialize lets a cycle end as
    // a plain reference.
    m_storedObjects[object] = NextIndex();
    const_cast<CObject*>(object)->Serialize(*this);
}

CObject* CArchive::ReadObject(const CRuntimeClass* required) { return ReadObjectRecord(required, true); }

CObject* CArchive::ReadNewObject(const CRuntimeClass* required) { return ReadObjectRecord(required, false); }

CObject* CArchive::ReadObjectRecord(const CRuntimeClass* required, bool allowReference) {
    RequireLoading();
    UINT schema = 0;
    DWORD tag = 0;
    // Passing &schema keeps ReadClass from overwriting m_objectSchema, which still belongs to the
    // enclosing object.
    const CRuntimeClass* runtimeClass = ReadClass(required, &schema, &tag);
    if (runtimeClass != nullptr)
        return LoadNewObject(*runtimeClass, schema);
    if (tag == 0)
        return nullptr;
    if (!allowReference)
        Fail(CArchiveException::badClass);
    // Class entries, MapNothing entries and objects whose load failed hold a null object here.
    CObject* object = LoadEntryAt(tag).object;
    if (object == nullptr)
        Fail(CArchiveException::badIndex);
    if (required != nullptr && !object->IsKindOf(required))
        Fail(CArchiveException::badClass);
    return object;
}

void CArchive::WriteClass(const CRuntimeClass* runtimeClass) {
    RequireStoring();
    // Checked before anything is written, so a refused class leaves no partial record.
    if (runtimeClass == nullptr || !runtimeClass->IsSerializable() || runtimeClass->GetStoredSchema() >= 0xFFFF ||
        runtimeClass->m_lpszClassName == nullptr || !IsStorableClassName(runtimeClass->m_lpszClassName))
        Fail(CArchiveException::badClass);
    if (auto it = m_storedClasses.find(runtimeClass); it != m_storedClasses.end()) {
        WriteTag(it->second, true);
        return;
    }
    const std::string_view name = runtimeClass->m_lpszClassName;
    *this << c_newClassTag << WORD(runtimeClass->GetStoredSchema()) << WORD(name.size());
    Write(name.data(), UINT(name.size()));
    m_storedClasses[runtimeClass] = NextIndex();
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* required, UINT* schema, DWORD* objectTag) {
    RequireLoading();
    bool isNewClass = false;
    const DWORD tag = ReadTag(isNewClass);
    // ReadTag puts the class flag in bit 31 for short and long tags alike. A null record counts as
    // an object record with tag 0.
    if (!(tag & c_bigClassTag)) {
        if (objectTag == nullptr)
            Fail(CArchiveException::badIndex);
        *objectTag = tag;
        return nullptr;
    }
    const CRuntimeClass* runtimeClass;
    UINT storedSchema;
    // The new-class tag 0xFFFF comes out of ReadTag as 0x80007FFF, which only isNewClass tells
    // apart from a reference to class 0x7FFF.
    if (isNewClass) {
        runtimeClass = ReadNewClass(storedSchema);
    } else {
        const LoadEntry& entry = LoadEntryAt(tag & ~c_bigClassTag);
        if (entry.runtimeClass == nullptr)
            Fail(CArchiveException::badIndex);
        runtimeClass = entry.runtimeClass;
        storedSchema = entry.schema;
    }
    if (required != nullptr && !runtimeClass->IsDerivedFrom(required))
        Fail(CArchiveException::badClass);
    if (schema != nullptr)
        *schema = storedSchema;
    else
        m_objectSchema = storedSchema;
    if (objectTag != nullptr)
        *objectTag = tag;
    return runtimeClass;
}

void CArchive::MapObject(const CObject* object) {
    RequireOpen();
    if (object == nullptr)
        return;
    if (IsStoring())
        m_storedObjects[object] = NextIndex();
    else
        MapLoaded(LoadEntry{nullptr, 0, const_cast<CObject*>(object)});
}

void CArchive::MapNothing() {
    RequireOpen();
    if (IsStoring())
        NextIndex();
    else
        MapLoaded(LoadEntry{});
}

UINT CArchive::GetObjectSchema() {
    const UINT schema = m_objectSchema;
    m_objectSchema = UINT(-1);
    return schema;
}

void CArchive::Fail(int cause) const {
    AfxThrowArchiveException(cause, m_strFileName);
}

void CArchive::RequireOpen() const {
    if (m_closed)
        Fail(CArchiveException::genericException);
}

void CArchive::RequireLoading() const {
    RequireOpen();
    if (!IsLoading())
        Fail(CArchiveException::writeOnly);
}

void CArchive::RequireStoring() const {
    RequireOpen();
    if (!IsStoring())
        Fail(CArchiveException::readOnly);
}

DWORD CArchive::NextIndex() {
    if (m_mapCount >= c_maxMapCount)
        Fail(CArchiveException::badIndex);
    return m_mapCount++;
}

DWORD CArchive::MapLoaded(const LoadEntry& entry) {
    if (m_mapCount >= c_maxMapCount)
        Fail(CArchiveException::badIndex);
    // While loading, m_mapCount equals m_loaded.size(); both start at 1 for the null entry. Adding
    // the entry first keeps them equal if the allocation fails.
    m_loaded.push_back(entry);
    return m_mapCount++;
}

void CArchive::WriteTag(DWORD index, bool isClass) {
    // Class 5 goes out as 0x8005, while class 0x8000 needs the escape word 0x7FFF and then the
    // DWORD 0x80008000.
    if (index < c_bigObjectTag)
        *this << WORD(index | (isClass ? c_classTag : 0));
    else
        *this << c_bigObjectTag << DWORD(index | (isClass ? c_bigClassTag : 0));
}

DWORD CArchive::ReadTag(bool& isNewClass) {
    WORD tag = 0;
    *this >> tag;
    isNewClass = tag == c_newClassTag;
    if (tag != c_bigObjectTag)
        return (DWORD(tag & c_classTag) << 16) | DWORD(tag & ~c_classTag);
    DWORD bigTag = 0;
    *this >> bigTag;
    return bigTag;
}

const CRuntimeClass* CArchive::ReadNewClass(UINT& schema) {
    WORD storedSchema = 0;
    WORD nameLength = 0;
    *this >> storedSchema >> nameLength;
    // The length comes from the stream and must fit the fixed array. The bytes get no terminator,
    // so the name is looked up with its length.
    if (nameLength >= MAX_CLASS_NAME_LENGTH)
        Fail(CArchiveException::badClass);
    char name[MAX_CLASS_NAME_LENGTH];
    ReadExact(name, nameLength);
    const CRuntimeClass* runtimeClass = CRuntimeClass::FromName(std::string_view(name, nameLength));
    if (runtimeClass == nullptr || !runtimeClass->IsSerializable())
        Fail(CArchiveException::badClass);
    if (storedSchema != runtimeClass->GetStoredSchema() && !runtimeClass->IsVersionable())
        AfxThrowArchiveException(CArchiveException::badSchema, c_unknownSchema);
    // The class takes its index after its name and before its object, matching WriteClass.
    MapLoaded(LoadEntry{runtimeClass, storedSchema, nullptr});
    schema = storedSchema;
    return runtimeClass;
}

// The returned reference holds only until the next MapLoaded, which may move the vector.
const CArchive::LoadEntry& CArchive::LoadEntryAt(DWORD index) const {
    if (index >= m_loaded.size())
        Fail(CArchiveException::badIndex);
    return m_loaded[index];
}

CObject* CArchive::LoadNewObject(const CRuntimeClass& runtimeClass, UINT schema) {
    // Depths 0 to 127 pass, so a 129th level is refused before its object is created.
    if (m_objectDepth >= c_maxObjectDepth)
        Fail(CArchiveException::genericException);
    DepthScope depth(m_objectDepth);
    CObject* object = runtimeClass.CreateObject();
    if (object == nullptr)
        Fail(CArchiveException::badClass);
    const std::size_t first = m_loaded.size();
    bool hookOwns = false;
    try {
        // Mapped before Serialize, so references back to the object from inside it resolve and the
        // index matches the one WriteObject gave.
        MapLoaded(LoadEntry{nullptr, 0, object});
        if (ArchiveLoadHook hook = g_loadHook.load())
            hookOwns = hook(*this, object);
        SchemaScope scope(m_objectSchema, schema);
        object->Serialize(*this);
    } catch (...) {
        // Later references to this object, or to those read inside it, must not reach them.
        for (std::size_t i = first; i < m_loaded.size(); ++i)
            m_loaded[i].object = nullptr;
        // Also reached with hookOwns false when the hook itself threw. The entries keep their
        // slots and lose only their object pointers, so the numbering stays intact.
        if (!hookOwns)
            delete object;
        throw;
    }
    return object;
}

void CArchive::ReplaceLoadedObject(const CObject* loaded, CObject* replacement) {
    RequireLoading();
    // The object read last is found first: only the objects read inside it stand behind it.
    const auto entry = std::find_if(m_loaded.rbegin(), m_loaded.rend(),
                                    [loaded](const LoadEntry& e) { return e.object == loaded; });
    if (entry == m_loaded.rend() || replacement == nullptr)
        return;
    // The hook's answer is not needed, as the archive does not delete the replacement in either
    // case.
    if (ArchiveLoadHook hook = g_loadHook.load())
        hook(*this, replacement);
    entry->object = replacement;
}

CArchive& operator<<(CArchive& ar, const CObject* object) {
    ar.WriteObject(object);
    return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& object) {
    object = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& object) {
    object = ar.ReadObject(nullptr);
    return ar;
}

void SetArchiveLoadHook(ArchiveLoadHook hook) {
    g_loadHook.store(hook);
}

ArchiveLoadHook GetArchiveLoadHook() {
    return g_loadHook.load();
}

void AfxWriteStringLength(CArchive& ar, UINT_PTR length, bool unicode) {
    // With the marker, a length of 300 becomes FF FE FF, then FF 2C 01.
    if (unicode)
        ar << BYTE(0xFF) << WORD(0xFFFE);
    if (length < 0xFF) {
        ar << BYTE(length);
        return;
    }
    ar << BYTE(0xFF);
    // A WORD of 0xFFFE would read back as the Unicode marker, so that length already takes the
    // DWORD form.
    if (length < 0xFFFE) {
        ar << WORD(length);
        return;
    }
    ar << WORD(0xFFFF);
    if (length < 0xFFFFFFFFu) {
        ar << DWORD(length);
        return;
    }
    ar << DWORD(0xFFFFFFFFu) << ULONGLONG(length);
}

UINT_PTR AfxReadStringLength(CArchive& ar, int& charSize) {
    charSize = 1;
    BYTE byteLength = 0;
    ar >> byteLength;
    if (byteLength < 0xFF)
        return byteLength;
    WORD wordLength = 0;
    ar >> wordLength;
    // Only the first word can be the marker. The length then starts over with a byte, and if that
    // is 0xFF, the next word goes through the same tests as in the narrow form.
    if (wordLength == 0xFFFE) {
        charSize = 2;
        ar >> byteLength;
        if (byteLength < 0xFF)
            return byteLength;
        ar >> wordLength;
    }
    if (wordLength < 0xFFFF)
        return wordLength;
    DWORD dwordLength = 0;
    ar >> dwordLength;
    if (dwordLength < 0xFFFFFFFFu)
        return dwordLength;
    ULONGLONG longLength = 0;
    ar >> longLength;
    return UINT_PTR(longLength);
}

} // namespace Platform
