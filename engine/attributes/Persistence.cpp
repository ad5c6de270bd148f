/*
 * Stores small numbers, bools and schema numbers as single archive bytes. Each function handles
 * both directions and asks the archive which one applies. The schema overloads all end in the
 * four-argument one, which does the range check.
 */
#include "attributes/Persistence.h"

#include "kernel/FixedArrayUtils.h"
#include "resources/ResourceModule.h"

namespace Vantri {

namespace {

constexpr UINT c_unknownSchemaId = 38;

} // namespace

void SerializeAsByte(CArchive& ar, int& value) {
    if (ar.IsStoring()) {
        // Only 0 to 255 survive the round trip: -1 comes back as 255, and 300 as 44.
        ar << BYTE(unsigned(value) & 0xFFu);
        return;
    }
    BYTE stored = 0;
    ar >> stored;
    value = stored;
}

void SerializeAsByte(CArchive& ar, bool& value) {
    if (ar.IsStoring()) {
        ar << BYTE(value ? 1 : 0);
        return;
    }
    BYTE stored = 0;
    ar >> stored;
    value = stored != 0;
}

int SerializeFixedArray(CArchive& ar, bool* values, int count, int named, int total) {
    if (ar.IsStoring()) {
        // count must stay below 255, because loading refuses 0xFF as the number of values.
        ar << BYTE(named) << BYTE(total) << BYTE(count);
        for (int i = 0; i < count; ++i)
            ar << BYTE(values[i] ? 1 : 0);
        return total;
    }
    Kernel::CFixedArrayUtils::Init(values, count);
    BYTE storedNamed = 0, storedTotal = 0, stored = 0;
    ar >> storedNamed >> storedTotal >> stored;
    if (stored == 0xFF || storedNamed > storedTotal || storedTotal > stored)
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    for (int i = 0; i < stored; ++i) {
        bool value = false;
        SerializeAsByte(ar, value);
        // With a stored header of 5, 8, 8 and named now 7, values 5, 6 and 7 go to slots 7, 8 and
        // 9.
        const int slot = i >= storedNamed && i < storedTotal ? i + (named - storedNamed) : i;
        // A value without a slot has still been read, which leaves the archive at the next field.
        if (slot >= 0 && slot < count)
            values[slot] = value;
    }
    return storedTotal;
}

int SerializeSchema(CArchive& ar, int lowest, int current) {
    return SerializeSchema(ar, lowest, current, current);
}

void SerializeSchema(CArchive& ar, int& schema) {
    schema = SerializeSchema(ar, 0, schema, schema);
}

int SerializeSchema(CArchive& ar, int lowest, int current, int highest) {
    int schema = current;
    SerializeAsByte(ar, schema);
    // Only loading is checked; highest plays no part in storing.
    if (ar.IsLoading() && (schema < lowest || schema > highest))
        ThrowUnknownSchema();
    return schema;
}

void ThrowUnknownSchema() {
    AfxThrowArchiveException(CArchiveException::badSchema, LoadResourceString(c_unknownSchemaId));
}

void ThrowDamaged(const CArchive& ar) {
    AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
}

} // namespace Vantri
