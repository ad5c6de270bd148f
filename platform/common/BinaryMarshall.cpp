/*
 * Moves byte arrays between property nodes and the parts of an archive. WriteBytes puts a small
 * array into the node itself and hands a larger one to Store, which keeps it pending under a new
 * name until SaveParts adds it to the archive. ReadBytes goes the other way, calling Load when the
 * value is a part name. A stored part cannot be loaded before it has been saved and the archive is
 * open for reading.
 */
#include "common/BinaryMarshall.h"

#include "common/CompressionArchive.h"
#include "kernel/Variant.h"

namespace Platform {

namespace {

bool IsPartName(const CString& text) {
    return text.view().starts_with(ZKBinaryMarshall::c_folder);
}

} // namespace

ZKBinaryMarshall::ZKBinaryMarshall(ZKCompressionArchive* archive) : m_archive(archive) {}

CString ZKBinaryMarshall::Store(const BYTE* bytes, std::size_t size) {
    // The archive's own limit applies when there is one, so an array that AddPart would refuse for
    // its size is turned away here, before a node names it.
    const ULONG limit = m_archive != nullptr ? m_archive->GetLimits().maxEntryBytes : ZKCompressionArchive::c_maxEntryBytes;
    if (size > limit || (bytes == nullptr && size != 0))
        return {};
    CString name;
    name.Format(u"%s%u.bin", c_folder, m_nextNumber++);
    m_pending.push_back(Pending{name, std::string(reinterpret_cast<const char*>(bytes), size)});
    return name;
}

int ZKBinaryMarshall::SaveParts() {
    // Having no archive is an error only when bytes are waiting for one.
    if (m_archive == nullptr)
        return m_pending.empty() ? 0 : -1;
    int saved = 0;
    for (Pending& part : m_pending) {
        // Pictures and the like are compressed already, or nearly so.
        if (!m_archive->AddPart(part.name, std::move(part.bytes), true))
            return -1;
        ++saved;
    }
    m_pending.clear();
    return saved;
}

bool ZKBinaryMarshall::Load(const CString& partName, std::vector<BYTE>& bytes) {
    bytes.clear();
    std::string data;
    if (m_archive == nullptr || !IsPartName(partName) || !m_archive->Extract(data, partName))
        return false;
    bytes.assign(data.begin(), data.end());
    return true;
}

bool ZKBinaryMarshall::WriteBytes(IClassProperty* node, const WCHAR* name, const std::vector<BYTE>& bytes) {
    if (node == nullptr || name == nullptr || *name == 0)
        return false;
    // The bound is inclusive: 64 bytes stay in the node, 65 become a part.
    if (bytes.size() <= c_inlineBytes) {
        node->WriteValue(name, CVariant(bytes));
        return true;
    }
    const CString part = Store(bytes.data(), bytes.size());
    if (part.IsEmpty())
        return false;
    node->WriteValue(name, CVariant(part));
    return true;
}

bool ZKBinaryMarshall::ReadBytes(IClassProperty* node, const WCHAR* name, std::vector<BYTE>& bytes) {
    CVariant value;
    if (node == nullptr || !node->ReadValue(name, value))
        return false;
    // A string is either a part name or the bytes as text; only the folder prefix tells them
    // apart, and text without it falls through to GetArray.
    if (value.GetKind() == CVariant::Kind::String) {
        CString text;
        value.GetString(text);
        if (IsPartName(text))
            return Load(text, bytes);
    }
    return value.GetArray(bytes);
}

} // namespace Platform
