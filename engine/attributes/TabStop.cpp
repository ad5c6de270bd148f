/*
 * Holds the value behaviour of a tab stop: scaling, comparison, hashing and storage. Equality and
 * hash follow one rule, that the leader character matters only with the Character leader, and have
 * to change together. The archive and the property tree both store the character regardless, so a
 * stop comes back complete.
 */
#include "attributes/TabStop.h"

#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "win/Arithmetic.h"

namespace Vantri {

const CString* Tab::GetNames() {
    static const CString s_names[] = {u"Left", u"Center", u"Right", u"Decimal", u"Bar", u""};
    return s_names;
}

const CString* TabLeader::GetNames() {
    static const CString s_names[] = {u"None", u"Character", u"Underline", u"ThickLine", u"StrikeoutLine", u""};
    return s_names;
}

constexpr int c_tabStopSchema = 10;

constinit const CRuntimeClass CTabStop::s_runtimeClass =
    MakeRuntimeClass<CTabStop, ZKObject>("Vantri::CTabStop", c_tabStopSchema | VERSIONABLE_SCHEMA);

CTabStop& CTabStop::operator=(const CTabStop& other) {
    // Copies the four values only; the base object's own state is not assigned.
    m_position = other.m_position;
    m_type = other.m_type;
    m_leader = other.m_leader;
    m_leaderChar = other.m_leaderChar;
    return *this;
}

void CTabStop::SetLeader(TabLeader::Type leader, WCHAR leaderChar) {
    m_leader = leader;
    m_leaderChar = leaderChar;
}

int CTabStop::ScalePosition(int position, double factor) {
    return RoundHalfUpToInt(double(position) * factor);
}

void CTabStop::Scale(double factor) {
    m_position = ScalePosition(m_position, factor);
}

bool CTabStop::operator==(const CTabStop& other) const {
    return m_position == other.m_position && m_type == other.m_type && m_leader == other.m_leader &&
           (m_leader != TabLeader::Character || m_leaderChar == other.m_leaderChar);
}

// Equal stops have to give equal hashes, so the character is mixed in only where equality looks at
// it. Position 720 with type Right and a Character leader of "." gives 0x10 ^ 2 ^ 0x2D0 = 0x2C2,
// then ^ 0x2E00 = 0x2CC2.
DWORD CTabStop::GetHash() const {
    DWORD hash = (DWORD(m_leader) << 4) ^ DWORD(m_type) ^ DWORD(m_position);
    if (m_leader == TabLeader::Character)
        hash ^= DWORD(m_leaderChar) << 8;
    return hash;
}

void CTabStop::Serialize(CArchive& ar) {
    // Schemas from 0 up to the current one are accepted, and all are read with the same layout.
    SerializeSchema(ar, 0, c_tabStopSchema);
    SerializeInt(ar, m_position);
    SerializeAsByte(ar, m_type);
    SerializeAsByte(ar, m_leader);
    if (ar.IsStoring())
        ar << m_leaderChar;
    else
        ar >> m_leaderChar;
}

bool CTabStop::GetProperties(IClassProperty* node) const {
    WriteIntProperty(node, u"position", m_position);
    WriteEnumProperty(node, u"type", m_type);
    WriteEnumProperty(node, u"leader", m_leader);
    WriteCharProperty(node, u"leaderChar", m_leaderChar, c_defaultLeaderChar);
    return true;
}

bool CTabStop::SetProperties(IClassProperty* node) {
    if (node == nullptr)
        return true;
    const bool reset = node->WantsResetMissing();
    // A reset gives position 0, not the -1 of a default-constructed stop.
    if (!ReadIntProperty(node, u"position", m_position) && reset)
        m_position = 0;
    ReadEnumProperty(node, u"type", m_type);
    ReadEnumProperty(node, u"leader", m_leader);
    if (!ReadCharProperty(node, u"leaderChar", m_leaderChar) && reset)
        m_leaderChar = c_defaultLeaderChar;
    return true;
}

} // namespace Vantri
