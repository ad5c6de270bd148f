// AtFormattedText: a range of rich text kept as opaque bytes: a complete compressed archive of
// the property-tree format, made by exporting a range and turned back into text by importing
// it. The bytes are owned, from malloc (null when there are none).
//
// In archives: the schema, the size as 32 bits, the bytes. In property trees: the value
// "Buffer", kept by the session's binary marshaller when it has one (small arrays stay in the
// tree), else written inline as hexadecimal text; both forms are read.
#pragma once

#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "base/PersistentObject.h"
#include "base/Types.h"

namespace Vantri {

class CLayout;
class CLogPos;
class CSelection;

class AtFormattedText : public ZKObject {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    static constexpr int c_schema = 0;
    // The step by which the memory file of an export grows.
    static constexpr UINT c_exportGrowBytes = 0x400;

    AtFormattedText() = default;
    // A copy of the bytes, or, with no bytes given, a block of that size left uninitialised.
    AtFormattedText(ULONG size, const BYTE* buffer);
    // The selection's range from its smart begin to its smart end, in its current layout.
    explicit AtFormattedText(const CSelection* selection);
    AtFormattedText(CLayout* layout, const CLogPos& from, const CLogPos& to);
    AtFormattedText(const AtFormattedText& other);
    AtFormattedText& operator=(const AtFormattedText& other);
    ~AtFormattedText() override;

    ULONG GetSize() const { return m_size; }
    const BYTE* GetBuffer() const { return m_buffer; }
    bool IsEmpty() const { return m_buffer == nullptr; }

    // Take a block from malloc without copying it; the block held before is freed.
    void Attach(ULONG size, BYTE* buffer);
    void SetBuffer(BYTE* buffer);
    void Empty();

    // The range exported in the property-tree format, as a compressed archive.
    void SetupFromVantri(CLayout* layout, const CLogPos& from, const CLogPos& to);

    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override;
    // Reads "Buffer"; without one (or with one that cannot be read) there are no bytes.
    bool SetProperties(IClassProperty* node) override;

protected:
    void AssignBuffer(ULONG size, const BYTE* buffer);

private:
    ULONG m_size = 0;
    BYTE* m_buffer = nullptr;
};

} // namespace Vantri
