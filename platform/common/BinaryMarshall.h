// ZKBinaryMarshall: binary parts of a property session, such as the bytes of a picture, kept as
// parts of their own in the session's compressed archive rather than as hexadecimal text in the
// XML. A value names its part ("binary/1.bin"); parts are numbered from 1 in the order stored.
//
// Writing keeps the bytes until the forks are saved (XMLSaveAllUsedForksToArchive puts them into
// the archive after the XML parts, so that the first part stays the fork's). Reading loads a
// part when a value names one.
#pragma once

#include "kernel/ClassProperty.h"
#include "win/String.h"
#include "win/WinTypes.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Platform {

class ZKCompressionArchive;

class ZKBinaryMarshall {
public:
    // The folder that holds the parts; only names under it are ever loaded.
    static constexpr const WCHAR* c_folder = u"binary/";
    // Arrays up to this many bytes stay in the XML as text.
    static constexpr std::size_t c_inlineBytes = 64;

    // The archive is not owned and must outlive the marshaller's use of it.
    explicit ZKBinaryMarshall(ZKCompressionArchive* archive);
    ZKBinaryMarshall(const ZKBinaryMarshall&) = delete;
    ZKBinaryMarshall& operator=(const ZKBinaryMarshall&) = delete;

    ZKCompressionArchive* GetArchive() const { return m_archive; }

    // Keeps a copy of the bytes for a part of their own and answers its name; empty when the
    // bytes exceed what an archive part may hold.
    CString Store(const BYTE* bytes, std::size_t size);
    std::size_t GetPendingCount() const { return m_pending.size(); }
    // Adds the kept parts to the archive and forgets them; the number added, or -1 when the
    // archive refused one (its GetError says why).
    int SaveParts();

    // The bytes of a part under c_folder; false for other names and absent or damaged parts.
    bool Load(const CString& partName, std::vector<BYTE>& bytes);

    // A byte array as the value `name` of a node: a small one as text, a larger one as a part
    // that the value names.
    bool WriteBytes(IClassProperty* node, const WCHAR* name, const std::vector<BYTE>& bytes);
    // Reads such a value back; a value that holds the bytes as text (written without a
    // marshaller, or small) reads as it stands. False when absent or unreadable.
    bool ReadBytes(IClassProperty* node, const WCHAR* name, std::vector<BYTE>& bytes);

private:
    struct Pending {
        CString name;
        std::string bytes;
    };

    ZKCompressionArchive* m_archive;
    std::vector<Pending> m_pending;
    ULONG m_nextNumber = 1;
};

} // namespace Platform
