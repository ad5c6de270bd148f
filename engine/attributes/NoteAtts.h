// CNoteAtts: how footnotes or endnotes are numbered and placed. The style sheet keeps one for
// each note type and every note reference glyph points to the settings of its kind. A counted,
// mutable object, not an attribute value: it is changed in place.
#pragma once

#include "attributes/BreakNames.h"
#include "attributes/LineAtt.h"
#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "base/PersistentObject.h"
#include "base/Strings.h"
#include "kernel/EnumTraits.h"

namespace Vantri {

namespace Note {
enum Type : int {
    Footnote = 0,
    Endnote = 1,
};
inline constexpr int c_count = 2;
} // namespace Note

namespace NotePosition {
enum Type : int {
    Nowhere = 0,
    ColumnBottom = 1,
    // At the end of the flowing-text object.
    VantriEnd = 2,
};
}

// The number styles of note numbers and list levels.
namespace NumberFormat {
enum Type : int {
    Decimal = 0,
    RomanUpper = 1,
    RomanLower = 2,
    AlphaUpper = 3,
    AlphaLower = 4,
    Footnote = 5,
    CustomSequence = 6,
    Decimal0 = 7,
    Decimal00 = 8,
};
inline constexpr int c_count = 9;
} // namespace NumberFormat

class CNoteAtts : public ZKObject, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    // The defaults of the type; any other type is reported and gets the footnote defaults.
    explicit CNoteAtts(Note::Type type);
    ~CNoteAtts() override;

    // Every field but the type.
    CNoteAtts& operator=(const CNoteAtts& other);
    // Every field but the type; initial lines compare by value.
    bool operator==(const CNoteAtts& other) const;
    bool operator!=(const CNoteAtts& other) const { return !(*this == other); }

    // A new copy, type included, count 0.
    virtual CNoteAtts* Clone() const;

    Note::Type GetType() const { return m_type; }
    NumberFormat::Type GetNumberFormatW() const { return m_numberFormat; }
    CString GetCustomNumberFormat() const { return m_customNumberFormat; }
    int GetStartAt() const { return m_startAt; }
    NoteRestart::Type GetRestart() const { return m_restart; }
    NotePosition::Type GetPosition() const { return m_position; }
    int GetInitialGap() const { return m_initialGap; }
    const CLineAtt* GetInitialLine() const { return m_initialLine.get(); }
    int GetInterNoteGap() const { return m_interNoteGap; }
    const CString& GetReferenceStyleName() const { return m_referenceStyleName; }
    const CString& GetBodyStyleName() const { return m_bodyStyleName; }
    // The reference style's name when asked for the reference, else the body style's.
    const CString& GetStyleName(bool reference) const { return reference ? m_referenceStyleName : m_bodyStyleName; }
    // The gap before the first note, with the space of the separator rule.
    int GetTotalInitialGap() const;

    void SetNumberFormat(NumberFormat::Type format) { m_numberFormat = format; }
    void SetCustomNumberFormat(const CString& format) { m_customNumberFormat = format; }
    void SetStartAt(int startAt) { m_startAt = startAt; }
    void SetRestart(NoteRestart::Type restart) { m_restart = restart; }
    void SetPosition(NotePosition::Type position) { m_position = position; }
    void SetInitialGap(int gap) { m_initialGap = gap; }
    // Keeps the rule's shared immutable form; null removes the rule.
    void SetInitialLine(const CLineAtt* line);
    void SetInterNoteGap(int gap) { m_interNoteGap = gap; }
    void SetReferenceStyleName(const CString& name) { m_referenceStyleName = name; }
    void SetBodyStyleName(const CString& name) { m_bodyStyleName = name; }

    // Schema 12; reads 11 and 12.
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    // Footnote defaults; for creation by class name.
    CNoteAtts();
    CNoteAtts(const CNoteAtts& other);

private:
    void Init();

    Note::Type m_type = Note::Footnote;
    NumberFormat::Type m_numberFormat = NumberFormat::Decimal;
    CString m_customNumberFormat;
    int m_startAt = 1;
    NoteRestart::Type m_restart = NoteRestart::Page;
    NotePosition::Type m_position = NotePosition::ColumnBottom;
    int m_initialGap = 0;
    Kernel::CValuePtr<CLineAtt> m_initialLine;
    int m_interNoteGap = 0;
    CString m_referenceStyleName;
    CString m_bodyStyleName;
};

} // namespace Vantri

// "Footnote", "Endnote", ended by an empty name.
template <>
struct Kernel::EnumTraits<Vantri::Note::Type> {
    static const Platform::CString c_names[];
};
// "Nowhere", "ColumnBottom", "VantriEnd", ended by an empty name.
template <>
struct Kernel::EnumTraits<Vantri::NotePosition::Type> {
    static const Platform::CString c_names[];
};
// "Decimal" to "Decimal00" in value order, ended by an empty name.
template <>
struct Kernel::EnumTraits<Vantri::NumberFormat::Type> {
    static const Platform::CString c_names[];
};
