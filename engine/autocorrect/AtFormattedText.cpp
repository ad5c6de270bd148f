/*
 * Owns a block of exported rich text and copies, stores and reloads it without interpreting it.
 * New content ends in Attach, which frees the old block and takes the new one, while AssignBuffer
 * puts a copy in front of that step for bytes owned elsewhere. Since blocks are released with
 * free, they must come from malloc. A null pointer stands for no content.
 */
#include "autocorrect/AtFormattedText.h"

#include "base/MemFiles.h"
#include "base/Persist.h"
#include "base/PropSession.h"
#include "common/BinaryMarshall.h"
#include "formats/ExportFormatIClassProperty.h"
#include "model/LogPos.h"
#include "model/Selection.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Vantri {

constexpr int c_atFormattedTextClassSchema = 10;

constinit const CRuntimeClass AtFormattedText::s_runtimeClass =
    MakeRuntimeClass<AtFormattedText, ZKObject>("AtFormattedText", c_atFormattedTextClassSchema | VERSIONABLE_SCHEMA);

namespace {

constexpr const WCHAR* c_bufferKey = u"Buffer";
// Stored bytes are read in pieces, so that a stored size never decides an allocation.
constexpr UINT c_readChunk = 64 * 1024;

// Size zero gives null and not an empty block, which is what IsEmpty tests for. A failed
// allocation throws, so callers need not check the result.
BYTE* CopyOf(ULONG size, const BYTE* bytes) {
    if (size == 0)
        return nullptr;
    auto* copy = static_cast<BYTE*>(std::malloc(size));
    if (copy == nullptr)
        throw std::bad_alloc();
    if (bytes != nullptr)
        std::memcpy(copy, bytes, size);
    return copy;
}

// Null means that the bytes go inline in the tree, either for want of a session or because the
// session has no marshaller.
ZKBinaryMarshall* MarshallOf(const IClassProperty* node) {
    const IPropSession* session = node->GetSession();
    return session != nullptr ? session->GetBinaryMarshall() : nullptr;
}

std::vector<BYTE> ReadBytes(CArchive& ar, ULONG size) {
    std::vector<BYTE> bytes;
    while (bytes.size() < size) {
        // A size of 150000 is read as 65536, 65536 and 18928 bytes. The loop condition keeps the
        // subtraction from going below zero.
        const UINT piece = UINT(std::min<ULONG>(c_readChunk, size - ULONG(bytes.size())));
        const std::size_t at = bytes.size();
        bytes.resize(at + piece);
        // A short read throws, so a stored size larger than the archive ends here after at most
        // one unfilled piece.
        if (ar.Read(bytes.data() + at, piece) != piece)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.GetFile() != nullptr ? ar.GetFile()->GetFilePath() : CString());
    }
    return bytes;
}

} // namespace

AtFormattedText::AtFormattedText(ULONG size, const BYTE* buffer) : m_size(size), m_buffer(CopyOf(size, buffer)) {}

// Without a usable selection the member defaults stand: size zero and no buffer.
AtFormattedText::AtFormattedText(const CSelection* selection) {
    if (selection != nullptr && selection->HasPosition())
        SetupFromVantri(selection->GetLayout(), selection->gbegin(), selection->gend_smart());
}

AtFormattedText::AtFormattedText(CLayout* layout, const CLogPos& from, const CLogPos& to) {
    SetupFromVantri(layout, from, to);
}

// Each object gets its own block, since both destructors free theirs.
AtFormattedText::AtFormattedText(const AtFormattedText& other)
    : ZKObject(other), m_size(other.m_size), m_buffer(CopyOf(other.m_size, other.m_buffer)) {}

AtFormattedText& AtFormattedText::operator=(const AtFormattedText& other) {
    if (this != &other)
        AssignBuffer(other.m_size, other.m_buffer);
    return *this;
}

AtFormattedText::~AtFormattedText() { std::free(m_buffer); }

void AtFormattedText::Attach(ULONG size, BYTE* buffer) {
    // Attaching the block already held must not free it; such a call only updates the size.
    if (buffer != m_buffer)
        std::free(m_buffer);
    m_size = buffer != nullptr ? size : 0;
    m_buffer = buffer;
}

// m_size is left alone, so the new block has to be at least as long as the current size says.
void AtFormattedText::SetBuffer(BYTE* buffer) {
    if (buffer != m_buffer)
        std::free(m_buffer);
    m_buffer = buffer;
}

void AtFormattedText::Empty() { Attach(0, nullptr); }

void AtFormattedText::AssignBuffer(ULONG size, const BYTE* buffer) {
    // Null means no bytes here, so the size is forced to zero; the constructor would allocate an
    // uninitialised block instead. Copying comes before Attach frees the old block, so the source
    // may lie inside that block, and a failed allocation leaves the old content in place.
    BYTE* copy = CopyOf(buffer != nullptr ? size : 0, buffer);
    Attach(buffer != nullptr ? size : 0, copy);
}

void AtFormattedText::SetupFromVantri(CLayout* layout, const CLogPos& from, const CLogPos& to) {
    ZKExpMemFile file(c_exportGrowBytes);
    CExportFormatIClassProperty exporter;
    // The exporter needs its file before the archive is prepared, and the prepared archive before
    // the range is written.
    exporter.SetFile(&file, false);
    exporter.PrepareArchive(from.GetRoot());
    exporter.ExportRange(layout, from, to);
    // Unbinding completes the archive in the file.
    exporter.SetFile(nullptr, false);
    // The length is read before Detach takes the memory away from the file. Attach then owns that
    // block without another copy.
    const ULONG size = ULONG(file.GetLength());
    Attach(size, file.Detach());
}

void AtFormattedText::Serialize(CArchive& ar) {
    ZKFF::SerializeSchema(ar, c_schema, c_schema);
    if (ar.IsStoring()) {
        ar << DWORD(m_size);
        if (m_size > 0)
            ar.Write(m_buffer, UINT(m_size));
        return;
    }
    DWORD size = 0;
    ar >> size;
    // Emptied before the bytes are read, so an exception on the way leaves no content instead of
    // the old bytes under a new record.
    Empty();
    const std::vector<BYTE> bytes = ReadBytes(ar, size);
    // For a size of zero the vector is empty and AssignBuffer stores null, whatever data()
    // returns.
    AssignBuffer(size, bytes.data());
}

bool AtFormattedText::GetProperties(IClassProperty* node) const {
    // Without a buffer the size is ignored and the vector is empty, so nothing is read through a
    // null pointer.
    const std::vector<BYTE> bytes(m_buffer, m_buffer + (m_buffer != nullptr ? m_size : 0));
    if (ZKBinaryMarshall* marshall = MarshallOf(node))
        marshall->WriteBytes(node, c_bufferKey, bytes);
    else
        node->WriteValue(c_bufferKey, CVariant(bytes));
    return true;
}

bool AtFormattedText::SetProperties(IClassProperty* node) {
    // Cleared first, so a value that is missing, unreadable or empty leaves the object without
    // bytes; the call still returns true.
    Empty();
    std::vector<BYTE> bytes;
    bool read = false;
    // The choice between marshaller and inline value follows the same test as in GetProperties.
    if (ZKBinaryMarshall* marshall = MarshallOf(node)) {
        read = marshall->ReadBytes(node, c_bufferKey, bytes);
    } else {
        CVariant value;
        read = node->ReadValue(c_bufferKey, value) && value.GetArray(bytes);
    }
    if (read && !bytes.empty())
        AssignBuffer(ULONG(bytes.size()), bytes.data());
    return true;
}

} // namespace Vantri
