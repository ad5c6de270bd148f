/*
 * Fills, copies, compares and stores the settings of one kind of note. Init gives each constructor
 * but the copying one its starting values, from a table indexed by note type. The type stands
 * apart from the other settings: assignment and comparison pass over it, and after construction it
 * changes just when a stored form is read. The separator line is held in immutable form, and both
 * readers set it through SetInitialLine. Serialize handles both directions with one sequence of
 * calls, so that sequence is the record's layout.
 */
#include "attributes/NoteAtts.h"

#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "attributes/Reports.h"
#include "resources/ResourceModule.h"

// A name's place is its enum value, so a new value needs its name at the same index, ahead of the
// empty one that ends the table.
const Platform::CString Kernel::EnumTraits<Vantri::Note::Type>::c_names[] = {u"Footnote", u"Endnote", u""};

const Platform::CString Kernel::EnumTraits<Vantri::NotePosition::Type>::c_names[] = {
    u"Nowhere", u"ColumnBottom", u"VantriEnd", u"",
};

const Platform::CString Kernel::EnumTraits<Vantri::NumberFormat::Type>::c_names[] = {
    u"Decimal",    u"RomanUpper",     u"RomanLower", u"AlphaUpper", u"AlphaLower",
    u"Footnote",   u"CustomSequence", u"Decimal0",   u"Decimal00",  u"",
};

namespace Vantri {

namespace {

struct NoteDefaults {
    NoteRestart::Type restart;
    NotePosition::Type position;
    UINT referenceStyleId;
    UINT bodyStyleId;
};

// Rows follow Note::Type, so Endnote, 1, restarts by NoteRestart::Vantri and takes its style names
// from string resources 66 and 67.
constexpr NoteDefaults c_defaults[Note::c_count] = {
    {NoteRestart::Page, NotePosition::ColumnBottom, 64, 65},
    {NoteRestart::Vantri, NotePosition::VantriEnd, 66, 67},
};

// Takes a plain int so that values outside the enum can be tested, both before c_defaults is
// indexed and after a type is loaded.
bool IsNoteType(int type) { return type >= 0 && type < Note::c_count; }

} // namespace

constexpr int c_noteAttsClassSchema = 10;
// The custom number format joined the record at 12.
constexpr int c_lowestNoteAttsSchema = 11;
constexpr int c_schemaCustomNumberFormat = 12;

constinit const CRuntimeClass CNoteAtts::s_runtimeClass =
    MakeRuntimeClass<CNoteAtts, ZKObject>("Vantri::CNoteAtts", c_noteAttsClassSchema | VERSIONABLE_SCHEMA,
                                          &CNoteAtts::CreateObject);

CObject* CNoteAtts::CreateObject() {
    return new CNoteAtts();
}

CNoteAtts::CNoteAtts() {
    Init();
}

CNoteAtts::CNoteAtts(Note::Type type) : m_type(type) {
    Init();
}

// Unlike assignment, takes the type too. The initial line is shared, not cloned, which works
// because it is immutable.
CNoteAtts::CNoteAtts(const CNoteAtts& other)
    : ZKObject(other), CRefCount(other), m_type(other.m_type), m_numberFormat(other.m_numberFormat),
      m_customNumberFormat(other.m_customNumberFormat), m_startAt(other.m_startAt), m_restart(other.m_restart),
      m_position(other.m_position), m_initialGap(other.m_initialGap), m_initialLine(other.m_initialLine),
      m_interNoteGap(other.m_interNoteGap), m_referenceStyleName(other.m_referenceStyleName),
      m_bodyStyleName(other.m_bodyStyleName) {}

CNoteAtts::~CNoteAtts() = default;

// Leaves m_customNumberFormat and m_initialLine alone: it runs from constructors only, where both
// are still empty.
void CNoteAtts::Init() {
    int index = int(m_type);
    if (!Verify(IsNoteType(index), c_noteAttsInitType))
        index = Note::Footnote;
    const NoteDefaults& defaults = c_defaults[index];
    m_numberFormat = NumberFormat::Decimal;
    m_startAt = 1;
    m_restart = defaults.restart;
    m_position = defaults.position;
    m_initialGap = 0;
    m_interNoteGap = 0;
    m_referenceStyleName = LoadResourceString(defaults.referenceStyleId);
    m_bodyStyleName = LoadResourceString(defaults.bodyStyleId);
}

// The base classes are not assigned, so the object keeps its own reference count and its holders
// are unaffected.
CNoteAtts& CNoteAtts::operator=(const CNoteAtts& other) {
    if (this == &other)
        return *this;
    m_numberFormat = other.m_numberFormat;
    m_customNumberFormat = other.m_customNumberFormat;
    m_startAt = other.m_startAt;
    m_restart = other.m_restart;
    m_position = other.m_position;
    m_initialGap = other.m_initialGap;
    m_initialLine = other.m_initialLine;
    m_interNoteGap = other.m_interNoteGap;
    m_referenceStyleName = other.m_referenceStyleName;
    m_bodyStyleName = other.m_bodyStyleName;
    return *this;
}

bool CNoteAtts::operator==(const CNoteAtts& other) const {
    // Tests for null before comparing by value: one missing line means unequal, two missing lines
    // mean equal.
    const bool linesEqual = m_initialLine == nullptr || other.m_initialLine == nullptr
                                ? m_initialLine == nullptr && other.m_initialLine == nullptr
                                : *m_initialLine == *other.m_initialLine;
    return m_numberFormat == other.m_numberFormat && m_customNumberFormat == other.m_customNumberFormat &&
           m_startAt == other.m_startAt && m_restart == other.m_restart && m_position == other.m_position &&
           m_initialGap == other.m_initialGap && m_interNoteGap == other.m_interNoteGap &&
           m_referenceStyleName == other.m_referenceStyleName && m_bodyStyleName == other.m_bodyStyleName &&
           linesEqual;
}

CNoteAtts* CNoteAtts::Clone() const {
    return new CNoteAtts(*this);
}

int CNoteAtts::GetTotalInitialGap() const {
    // A gap of 120 with a line that needs 30 gives 150; without a line it stays 120.
    return m_initialLine ? m_initialGap + m_initialLine->GetSpaceNeeded() : m_initialGap;
}

void CNoteAtts::SetInitialLine(const CLineAtt* line) {
    if (line == nullptr) {
        m_initialLine = nullptr;
        return;
    }
    // The caller's object may be uncounted; hold it while its immutable form is taken.
    const Kernel::CValuePtr<CLineAtt> held(line);
    // The holder lasts to the end of the method, so the line already stored here may be passed in:
    // assigning cannot free it midway.
    m_initialLine = static_cast<const CLineAtt*>(line->GetImmutable());
}

void CNoteAtts::Serialize(CArchive& ar) {
    const int schema = SerializeSchema(ar, c_lowestNoteAttsSchema, c_schemaCustomNumberFormat);
    CRefCount::Serialize(ar);
    // Loaded into a local first, so m_type is not set from the archive unchecked.
    Note::Type type = m_type;
    SerializeAsWord(ar, type);
    // A reference glyph indexes the style sheet's settings by this type.
    if (ar.IsLoading())
        m_type = Verify(IsNoteType(type), c_noteAttsStoredType) ? type : Note::Footnote;
    SerializeValue(ar, m_startAt);
    Vantri::Serialize(ar, m_restart);
    SerializeAsByte(ar, m_numberFormat);
    // An unknown format, say 9, becomes Decimal without a report.
    if (ar.IsLoading() && (m_numberFormat < 0 || m_numberFormat >= NumberFormat::c_count))
        m_numberFormat = NumberFormat::Decimal;
    // A record of schema 11 has no such text; the member then keeps its value, empty in a fresh
    // object.
    if (schema >= c_schemaCustomNumberFormat)
        SerializeValue(ar, m_customNumberFormat);
    SerializeAsWord(ar, m_position);
    SerializeValue(ar, m_initialGap);
    if (ar.IsStoring()) {
        ar.WriteObject(m_initialLine.get());
    } else {
        const Kernel::CPtr<CLineAtt> line = static_cast<CLineAtt*>(ar.ReadObject(RuntimeClassOf<CLineAtt>()));
        SetInitialLine(line);
    }
    SerializeValue(ar, m_interNoteGap);
    SerializeValue(ar, m_referenceStyleName);
    SerializeValue(ar, m_bodyStyleName);
}

bool CNoteAtts::GetProperties(IClassProperty* node) const {
    CRefCount::GetProperties(node);
    if (node == nullptr)
        return true;
    WriteEnumProperty(node, u"type", m_type);
    WriteIntProperty(node, u"startAt", m_startAt);
    // Page is left out unless the node wants all values, so Page must also be what SetProperties
    // falls back to.
    if (m_restart != NoteRestart::Page || node->WantsAllValues())
        WriteStringProperty(node, u"restart", GetNoteRestartName(m_restart));
    WriteEnumProperty(node, u"numberFormat", m_numberFormat);
    WriteStringProperty(node, u"customNumberFormat", m_customNumberFormat);
    WriteEnumProperty(node, u"position", m_position, NotePosition::ColumnBottom);
    WriteIntProperty(node, u"initialGap", m_initialGap);
    WriteObject(node, u"InitialLine", m_initialLine.get());
    WriteIntProperty(node, u"interNoteGap", m_interNoteGap);
    WriteStringProperty(node, u"referenceStyleName", m_referenceStyleName);
    WriteStringProperty(node, u"bodyStyleName", m_bodyStyleName);
    return true;
}

bool CNoteAtts::SetProperties(IClassProperty* node) {
    CRefCount::SetProperties(node);
    if (node == nullptr)
        return true;
    const bool reset = node->WantsResetMissing();
    // With reset a missing number becomes 0, startAt included, though Init sets that to 1; without
    // reset the old value stays.
    const auto readInt = [&](const WCHAR* name, int& value) {
        if (!ReadIntProperty(node, name, value) && reset)
            value = 0;
    };
    ReadEnumProperty(node, u"type", m_type);
    readInt(u"startAt", m_startAt);
    CString restart;
    if (!(ReadStringProperty(node, u"restart", restart) && GetNoteRestartFromName(restart, m_restart)) && reset)
        m_restart = NoteRestart::Page;
    ReadEnumProperty(node, u"numberFormat", m_numberFormat);
    ReadStringPropertyOrDefault(node, u"customNumberFormat", m_customNumberFormat);
    // The default must be the one GetProperties passes, since a value equal to it may be absent
    // from the node.
    ReadEnumProperty(node, u"position", m_position, NotePosition::ColumnBottom);
    readInt(u"initialGap", m_initialGap);
    // Starts null, so when nothing is read the present line is removed, reset or not.
    Kernel::CValuePtr<CLineAtt> line;
    Vantri::ReadObject(node, u"InitialLine", line);
    SetInitialLine(line);
    readInt(u"interNoteGap", m_interNoteGap);
    ReadStringPropertyOrDefault(node, u"referenceStyleName", m_referenceStyleName);
    ReadStringPropertyOrDefault(node, u"bodyStyleName", m_bodyStyleName);
    return true;
}

} // namespace Vantri
