#include "attributes/Persistence.h"

#include "resources/ResourceModule.h"

namespace Vantri {

namespace {

constexpr UINT c_unknownSchemaId = 38;

} // namespace

void SerializeAsByte(CArchive& ar, int& value) {
    if (ar.IsStoring()) {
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

int SerializeSchema(CArchive& ar, int lowest, int current) {
    return SerializeSchema(ar, lowest, current, current);
}

void SerializeSchema(CArchive& ar, int& schema) {
    schema = SerializeSchema(ar, 0, schema, schema);
}

int SerializeSchema(CArchive& ar, int lowest, int current, int highest) {
    int schema = current;
    SerializeAsByte(ar, schema);
    if (ar.IsLoading() && (schema < lowest || schema > highest))
        ThrowUnknownSchema();
    return schema;
}

void ThrowUnknownSchema() {
    AfxThrowArchiveException(CArchiveException::badSchema, LoadResourceString(c_unknownSchemaId));
}

} // namespace Vantri
