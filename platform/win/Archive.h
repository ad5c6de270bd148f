// CArchive: MFC's binary archive over any CFile, little-endian, with MFC's persistent-object
// format (class records, object indexes, schemas) and string forms.
#pragma once

#include "win/File.h"
#include "win/Object.h"
#include "win/String.h"
#include "win/WinTypes.h"

#include <bit>
#include <concepts>
#include <functional>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Platform {

// The types an archive writes, each in its own fixed width. bool is one byte (1 or 0; any
// non-zero byte reads as true); WCHAR two.
template <class T>
concept ArchiveScalar =
    std::same_as<T, bool> || std::same_as<T, char> || std::same_as<T, signed char> || std::same_as<T, unsigned char> ||
    std::same_as<T, std::int16_t> || std::same_as<T, std::uint16_t> || std::same_as<T, std::int32_t> ||
    std::same_as<T, std::uint32_t> || std::same_as<T, std::int64_t> || std::same_as<T, std::uint64_t> ||
    std::same_as<T, long long> || std::same_as<T, unsigned long long> || std::same_as<T, float> ||
    std::same_as<T, double> || std::same_as<T, char16_t>;

namespace ArchiveBytes {

template <class T>
using Bits = std::conditional_t<sizeof(T) == 1, std::uint8_t,
             std::conditional_t<sizeof(T) == 2, std::uint16_t,
             std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;

template <ArchiveScalar T>
void Encode(T value, BYTE* out) {
    Bits<T> bits;
    if constexpr (std::is_same_v<T, bool>)
        bits = value ? 1 : 0;
    else
        bits = std::bit_cast<Bits<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out[i] = BYTE(bits >> (8 * i));
}

template <ArchiveScalar T>
T Decode(const BYTE* in) {
    Bits<T> bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits = Bits<T>(bits | (Bits<T>(in[i]) << (8 * i)));
    if constexpr (std::is_same_v<T, bool>)
        return bits != 0;
    else
        return std::bit_cast<T>(bits);
}

} // namespace ArchiveBytes

class CArchive {
public:
    enum Mode : UINT {
        store = 0,
        load = 1,
        // The destructor then leaves buffered bytes unwritten.
        bNoFlushOnDelete = 2,
    };

    // The file must outlive the archive (or its Close). The buffer holds at least 128 bytes.
    CArchive(CFile* file, UINT mode, int bufferSize = 4096);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    // As Close, but errors of the flush and of close actions are dropped.
    ~CArchive();

    bool IsLoading() const { return (m_mode & load) != 0; }
    bool IsStoring() const { return (m_mode & load) == 0; }
    // True when a loading archive holds no bytes that it has read ahead.
    bool IsBufferEmpty() const { return m_cur == m_max; }
    CFile* GetFile() const { return m_file; }

    // Storing: writes the buffered bytes to the file. Loading: gives back to the file the bytes
    // read ahead, so the file stands where the archive does.
    void Flush();
    // Flushes, lets go of the file and runs the close actions; every later use throws.
    void Close();
    // Lets go of the file without flushing and runs the close actions; never throws.
    void Abort();

    // Runs when the archive closes, is aborted or is destroyed, once, latest first. Added to a
    // closed archive, it runs at once.
    void AtClose(std::function<void()> action);

    // The bytes read; fewer only at the end of the data.
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);

    // A value goes straight into the buffer, and comes straight out of it, when it fits there,
    // as most do: records are read and written a few bytes at a time.
    template <ArchiveScalar T>
    CArchive& operator<<(T value) {
        if (IsStoring() && !m_closed && m_cur + sizeof(T) <= m_buffer.size()) {
            ArchiveBytes::Encode(value, m_buffer.data() + m_cur);
            m_cur += sizeof(T);
            return *this;
        }
        BYTE bytes[sizeof(T)];
        ArchiveBytes::Encode(value, bytes);
        Write(bytes, sizeof(T));
        return *this;
    }
    // A short read throws endOfFile.
    template <ArchiveScalar T>
    CArchive& operator>>(T& value) {
        if (IsLoading() && !m_closed && m_cur + sizeof(T) <= m_max) {
            value = ArchiveBytes::Decode<T>(m_buffer.data() + m_cur);
            m_cur += sizeof(T);
            return *this;
        }
        BYTE bytes[sizeof(T)];
        ReadExact(bytes, sizeof(T));
        value = ArchiveBytes::Decode<T>(bytes);
        return *this;
    }

    // The wide form: FF FE FF, the length (see AfxWriteStringLength), UTF-16LE units.
    CArchive& operator<<(const CString& s);
    // The wide form, or the narrow one (one byte a character, through the ANSI code page).
    CArchive& operator>>(CString& s);

    // Objects: null 00 00; a known object its index; otherwise the class (WriteClass), then the
    // object's Serialize. The object takes its index before Serialize runs.
    void WriteObject(const CObject* object);
    // The object the stream holds (null for a null record), a kind of `required` unless that is
    // null. A new object is mapped before its Serialize runs, after the load hook has seen it;
    // when Serialize throws, it is deleted unless the hook took charge of it. Damage throws
    // CArchiveException: badClass (unknown, uncreatable or over-long class name; a class not
    // derived from `required`), badIndex (an unmapped index; an object index naming a class or
    // a class index naming an object), badSchema "Unknown schema", endOfFile.
    // Objects read while reading an object nest at most c_maxObjectDepth deep; deeper throws
    // genericException, so that a crafted stream cannot exhaust the stack.
    CObject* ReadObject(const CRuntimeClass* required);
    // As ReadObject, for a holder that must own what it reads: a reference to an object read
    // before throws badClass.
    CObject* ReadNewObject(const CRuntimeClass* required);
    static constexpr int c_maxObjectDepth = 128;

    // New class: FF FF, the schema WORD, the name's length WORD, the name; a known class
    // 0x8000 | its index.
    void WriteClass(const CRuntimeClass* runtimeClass);
    // The class record that follows. With objectTag null an object record throws badIndex;
    // otherwise it answers null and stores the object's index there. The class's schema as
    // stored goes to *schema, or, when schema is null, to GetObjectSchema.
    const CRuntimeClass* ReadClass(const CRuntimeClass* required = nullptr, UINT* schema = nullptr,
                                   DWORD* objectTag = nullptr);

    // Gives the object the next index without writing anything, on both sides. Null takes no
    // index.
    void MapObject(const CObject* object);
    // Takes the next index, on both sides, for an object that is not there: a reference to it
    // reads as damage (badIndex).
    void MapNothing();
    // Loading: later references to an object read from this archive deliver the replacement, an
    // equal object the reader took in its place; the load hook holds the replacement as it held
    // the object. Nothing when the object was not read here.
    void ReplaceLoadedObject(const CObject* loaded, CObject* replacement);

    // The schema stored for the object being loaded; once, then UINT(-1).
    UINT GetObjectSchema();
    void SetObjectSchema(UINT schema) { m_objectSchema = schema; }

    // The file's path, named by the exceptions that the archive throws.
    CString m_strFileName;

private:
    struct LoadEntry {
        const CRuntimeClass* runtimeClass = nullptr;  // a class entry when set
        UINT schema = 0;
        CObject* object = nullptr;  // an object entry when set; neither for null and dead entries
    };

    [[noreturn]] void Fail(int cause) const;
    void RequireOpen() const;
    void RequireLoading() const;
    void RequireStoring() const;
    void ReadExact(void* buffer, UINT count);
    bool FillBuffer();
    void WriteBuffer();
    DWORD NextIndex();
    DWORD MapLoaded(const LoadEntry& entry);
    void WriteTag(DWORD index, bool isClass);
    DWORD ReadTag(bool& isNewClass);
    const CRuntimeClass* ReadNewClass(UINT& schema);
    const LoadEntry& LoadEntryAt(DWORD index) const;
    CObject* LoadNewObject(const CRuntimeClass& runtimeClass, UINT schema);
    CObject* ReadObjectRecord(const CRuntimeClass* required, bool allowReference);
    void RunCloseActions(bool dropErrors);

    CFile* m_file;
    UINT m_mode;
    std::vector<BYTE> m_buffer;
    std::size_t m_cur = 0;  // storing: bytes buffered; loading: the next byte
    std::size_t m_max = 0;  // loading: the end of the bytes read ahead
    bool m_closed = false;

    DWORD m_mapCount = 1;  // the next index; 0 is the null object
    std::unordered_map<const CObject*, DWORD> m_storedObjects;
    std::unordered_map<const CRuntimeClass*, DWORD> m_storedClasses;
    std::vector<LoadEntry> m_loaded{LoadEntry{}};
    UINT m_objectSchema = UINT(-1);
    int m_objectDepth = 0;  // objects being read inside one another

    std::vector<std::function<void()>> m_closeActions;
};

CArchive& operator<<(CArchive& ar, const CObject* object);
CArchive& operator>>(CArchive& ar, CObject*& object);
CArchive& operator>>(CArchive& ar, const CObject*& object);

// Reads an object that must be a kind of T (MFC's extraction operator of a serial class).
template <class T>
    requires std::derived_from<T, CObject> && (!std::same_as<T, CObject>)
CArchive& operator>>(CArchive& ar, T*& object) {
    object = static_cast<T*>(ar.ReadObject(RuntimeClassOf<T>()));
    return ar;
}

// Called for every object that ReadObject creates, before its Serialize. Answering true, the
// hook takes charge of the object: the archive keeps nothing of it and never deletes it. The
// hook must not throw once it has taken charge. Null removes the hook.
using ArchiveLoadHook = bool (*)(CArchive& ar, CObject* object);
void SetArchiveLoadHook(ArchiveLoadHook hook);
ArchiveLoadHook GetArchiveLoadHook();

// MFC's string length: the Unicode marker FF FE FF when asked for, then the length as a BYTE
// below 0xFF, else FF and a WORD below 0xFFFE, else FF FF FF and a DWORD below 0xFFFFFFFF, else
// FF FF FF FF FF FF FF and a ULONGLONG.
void AfxWriteStringLength(CArchive& ar, UINT_PTR length, bool unicode);
// The length, and the size of a character: 2 after the Unicode marker, else 1.
UINT_PTR AfxReadStringLength(CArchive& ar, int& charSize);

} // namespace Platform
