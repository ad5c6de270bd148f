// One tab stop of a paragraph: a position, a kind, a leader and the leader's character.
#pragma once

#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "base/PersistentObject.h"
#include "base/Strings.h"
#include "base/Types.h"
#include "kernel/EnumTraits.h"

#include <boost/operators.hpp>

namespace Vantri {

namespace Tab {
enum Type : int {
    Left = 0,
    Center = 1,
    Right = 2,
    Decimal = 3,
    // Passed over by the searches for the next stop for text.
    Bar = 4,
};
// The persisted names, in value order, ended by an empty name.
const CString* GetNames();
} // namespace Tab

namespace TabLeader {
enum Type : int {
    None = 0,
    // The one leader drawn with the leader character.
    Character = 1,
    // The line leaders.
    Underline = 2,
    ThickLine = 3,
    StrikeoutLine = 4,
};
const CString* GetNames();
} // namespace TabLeader

} // namespace Vantri

template <>
struct Kernel::EnumTraits<Vantri::Tab::Type> {
    static inline const Platform::CString* const c_names = Vantri::Tab::GetNames();
};
template <>
struct Kernel::EnumTraits<Vantri::TabLeader::Type> {
    static inline const Platform::CString* const c_names = Vantri::TabLeader::GetNames();
};

namespace Vantri {

class CTabStop : public ZKObject, private boost::equality_comparable<CTabStop> {
public:
    static constexpr WCHAR c_defaultLeaderChar = u'.';

    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // The stop that loading starts from and lists fill with: -1, Left.
    CTabStop() : CTabStop(-1, Tab::Left) {}
    // No leader, leader character ".".
    CTabStop(int position, Tab::Type type) : m_position(position), m_type(type) {}
    CTabStop(const CTabStop& other) = default;
    CTabStop& operator=(const CTabStop& other);
    ~CTabStop() override = default;

    virtual void SetType(Tab::Type type) { m_type = type; }
    virtual void SetPosition(int position) { m_position = position; }
    virtual void SetLeader(TabLeader::Type leader, WCHAR leaderChar);
    // The position times the factor, halves rounded up (2.5 gives 3, -2.5 gives -2).
    virtual void Scale(double factor);

    int GetPosition() const { return m_position; }
    Tab::Type GetType() const { return m_type; }
    TabLeader::Type GetLeader() const { return m_leader; }
    WCHAR GetLeaderChar() const { return m_leaderChar; }
    bool IsBar() const { return m_type == Tab::Bar; }
    bool IsLeader() const { return m_leader != TabLeader::None; }
    bool IsLeaderChar() const { return m_leader == TabLeader::Character; }
    bool IsLeaderLine() const { return int(m_leader) > int(TabLeader::Character); }
    bool operator<(int position) const { return m_position < position; }

    // The leader character counts only for the Character leader.
    bool operator==(const CTabStop& other) const;
    DWORD GetHash() const;

    // Schema 10: position, type, leader, leader character.
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

    // A position scaled as Scale does it.
    static int ScalePosition(int position, double factor);

private:
    int m_position;
    Tab::Type m_type;
    TabLeader::Type m_leader = TabLeader::None;
    WCHAR m_leaderChar = c_defaultLeaderChar;
};

} // namespace Vantri
