// The column's stored forms: its archive record, its property form, its pointer records and the
// names under which records carry it.
#include "layout/Column.h"

#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "kernel/ArchiveMaps.h"
#include "kernel/FactoryMap.h"
#include "kernel/PtrRecord.h"

#include <cstdint>
#include <memory>

namespace Vantri {

namespace {

constexpr int c_lowestSchema = 10;
constexpr int c_schema = 12;
// The artistic origin joined the record at 11, the single-line flag at 12.
constexpr int c_schemaArtisticOrigin = 11;
constexpr int c_schemaSingleLineOnly = 12;

constexpr const WCHAR* c_flowBoxKey = u"FlowBox";
constexpr const WCHAR* c_artisticOriginKey = u"ArtisticOrigin";
constexpr const WCHAR* c_isSingleLineOnlyKey = u"IsSingleLineOnly";

[[noreturn]] void Refuse(const CArchive& ar) {
    AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
}

// Storing and loading share this function. The edges pass through 32-bit locals, so the record's
// width does not depend on the integer type inside CRect; when storing, the last line puts the
// same edges back.
void SerializeRect(CArchive& ar, CRect& rect) {
    std::int32_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    SerializeValue(ar, left);
    SerializeValue(ar, top);
    SerializeValue(ar, right);
    SerializeValue(ar, bottom);
    rect = CRect(left, top, right, bottom);
}

void SerializePoint(CArchive& ar, CPoint& point) {
    std::int32_t x = point.x, y = point.y;
    SerializeValue(ar, x);
    SerializeValue(ar, y);
    point = CPoint(x, y);
}

// The shapes as many as the count says, each a wrap shape; the list grows as they are read.
CColumn::WrapShapes LoadWrapShapes(CArchive& ar) {
    std::int32_t count = 0;
    ar >> count;
    // A negative count would otherwise skip the loop and pass for an empty list.
    if (count < 0)
        Refuse(ar);
    CColumn::WrapShapes shapes;
    for (std::int32_t i = 0; i < count; ++i) {
        // ReadObject throws for an object of another class, which is what makes the cast valid. A
        // stored null pointer comes back as null and is refused, so the list holds no empty entry.
        auto* shape = static_cast<CWrapShape*>(ar.ReadObject(RuntimeClassOf<CWrapShape>()));
        if (shape == nullptr)
            Refuse(ar);
        shapes.emplace_back(shape);
    }
    return shapes;
}

void StoreWrapShapes(CArchive& ar, const CColumn::WrapShapes& shapes) {
    ar << std::int32_t(shapes.size());
    for (const auto& shape : shapes)
        ar.WriteObject(shape.get());
}

} // namespace

// Loading reads the whole record before it changes the column, so a damaged one changes nothing
// but the client data.
void CColumn::Serialize(CArchive& ar) {
    // The order of the fields is the format: schema, the two bases, shapes, box, origin, flag.
    // Storing and loading must walk it alike, and a field that joined later is read only behind
    // its own schema test.
    const int schema = SerializeSchema(ar, c_lowestSchema, c_schema);
    CRefCount::Serialize(ar);
    CClientData::Serialize(ar);
    if (ar.IsStoring()) {
        StoreWrapShapes(ar, GetHostShapes());
        SerializeRect(ar, m_flowBox);
        SerializePoint(ar, m_artisticOrigin);
        SerializeAsByte(ar, m_isSingleLineOnly);
        return;
    }
    WrapShapes shapes = LoadWrapShapes(ar);
    CRect box;
    SerializeRect(ar, box);
    // A record of schema 10 has no origin, so the new box's corner stands in: a box of (100, 50,
    // 300, 400) gives the origin (100, 50).
    CPoint origin = box.TopLeft();
    if (schema >= c_schemaArtisticOrigin)
        SerializePoint(ar, origin);
    // Below schema 12 the column keeps the flag it already has.
    bool singleLineOnly = m_isSingleLineOnly;
    if (schema >= c_schemaSingleLineOnly)
        SerializeAsByte(ar, singleLineOnly);
    // No archive read follows from here on. The whole list of shapes is replaced, not just the
    // host's, and the origin is set after the box so that the record's value stands.
    m_wrapShapes = std::move(shapes);
    SetFlowBoxNoUncompose(box);
    m_artisticOrigin = origin;
    m_isSingleLineOnly = singleLineOnly;
}

bool CColumn::GetProperties(IClassProperty* node) const {
    if (node == nullptr)
        return true;
    WriteRectProperty(node, c_flowBoxKey, m_flowBox);
    // Leaving out an origin at the corner loses nothing on a node that resets missing values, as
    // SetProperties then takes it from the box again.
    if (m_artisticOrigin != m_flowBox.TopLeft() || node->WantsAllValues())
        WritePointProperty(node, c_artisticOriginKey, m_artisticOrigin);
    WriteBoolProperty(node, c_isSingleLineOnlyKey, m_isSingleLineOnly, false);
    return true;
}

bool CColumn::SetProperties(IClassProperty* node) {
    CRefCount::SetProperties(node);
    CClientData::SetProperties(node);
    if (node == nullptr)
        return true;
    // The box first: the origin's default is the new box's corner.
    CRect box = m_flowBox;
    ReadRectPropertyOrDefault(node, c_flowBoxKey, box);
    SetFlowBoxNoUncompose(box);
    // A missing key moves the origin to the corner only when the node resets missing values;
    // otherwise this step leaves the origin alone.
    if (!ReadPointProperty(node, c_artisticOriginKey, m_artisticOrigin) && node->WantsResetMissing())
        m_artisticOrigin = m_flowBox.TopLeft();
    if (!ReadBoolProperty(node, c_isSingleLineOnlyKey, m_isSingleLineOnly) && node->WantsResetMissing())
        m_isSingleLineOnly = false;
    return true;
}

CArchive& operator<<(CArchive& ar, const CColumn* column) {
    // Without a pointer map for this archive the operator throws before it writes anything.
    Persist::CPtrMap* map = Persist::CArchiveMaps::Instance().GetMap(ar);
    if (map == nullptr)
        Refuse(ar);
    Persist::WritePtrRecord(*map, ar, column);
    return ar;
}

CArchive& operator>>(CArchive& ar, CColumn*& column) {
    Persist::CPtrMap* map = Persist::CArchiveMaps::Instance().GetMap(ar);
    if (map == nullptr)
        Refuse(ar);
    column = Persist::ReadPtrRecord<CColumn>(ar, *map);
    return ar;
}

void RegisterColumnClasses() {
    RegisterRuntimeClass(CColumn::s_runtimeClass);
    // One factory object serves all three names, so a record creates the same class under
    // whichever of them it carries.
    const auto factory = std::make_shared<Dynamic::CFactory<CColumn>>();
    for (const char* name : {"Vantri::CColumn", CColumn::c_displayName, "CColumn"})
        Dynamic::CFactoryMap::Instance().AddFactory(name, factory);
    Persist::RegisterDisplayName(CColumn::s_runtimeClass, CColumn::c_displayName);
}

} // namespace Vantri
