/*
 * Keeps one named style's formatting as pooled deltas and applies, changes and stores it. Pooled
 * instances are shared, so an edit to their contents goes through ChangedCopy, which works on a
 * private copy, and ends in SetGlyphDelta or SetParaDelta. The presence of a paragraph delta
 * decides the style's kind, and with it which delta carries the Style entry holding the style's
 * own name. Loading through Serialize or SetProperties finishes with FixBrokenStyles, which
 * restores the rules about that entry.
 */
#include "attributes/Style.h"

#include "attributes/Delta.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/GlyphAttsFlat.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/ParaAttsFlat.h"
#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "attributes/Reports.h"
#include "kernel/Hash.h"

namespace Vantri {

namespace {

// The pool's shared instance of the value. The delta may still be uncounted, so it is held while
// the pool looks for its equal.
template <class Delta>
Kernel::CValuePtr<Delta> Share(const Delta* delta) {
    if (delta == nullptr)
        return nullptr;
    const Kernel::CPtr<const Delta> held(delta);
    return delta->BaseGetShared();
}

// The shared instance of a changed copy of the delta (of an empty delta when there is none).
template <class Delta, class Change>
Kernel::CValuePtr<Delta> ChangedCopy(const Delta* delta, Change change) {
    Kernel::CPtr<Delta> copy = delta != nullptr ? delta->GetMutable() : Delta::Make();
    change(*copy);
    // The pool has to see the copy's contents before Free gives the copy back; only the pooled
    // equal leaves this function.
    Kernel::CValuePtr<Delta> shared = copy->BaseGetShared();
    Delta::Free(&copy);
    return shared;
}

// Follows the archive's direction, so one call in Serialize serves both saving and loading and the
// field order cannot drift apart.
void SerializeString(CArchive& ar, CString& value) {
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

} // namespace

constexpr int c_styleClassSchema = 10;
// The next-level name joined the record at 11, the recommended level at 12.
constexpr int c_lowestStyleSchema = 10;
constexpr int c_schemaNextLevelName = 11;
constexpr int c_schemaRecommendedLevel = 12;

// constinit makes the compiler insist on constant initialization, so the class record is usable
// before any dynamic initializer runs.
constinit const CRuntimeClass CStyle::s_runtimeClass =
    MakeRuntimeClass<CStyle, ZKObject>("Vantri::CStyle", c_styleClassSchema | VERSIONABLE_SCHEMA,
                                       &CStyle::CreateObject);

CObject* CStyle::CreateObject() {
    return new CStyle();
}

CStyle::CStyle() = default;

CStyle::CStyle(const CString& name) : m_name(name), m_followingName(name), m_nextLevelName(name) {}

// The name has to be in place before SetFrom, which leaves it alone but stamps it into the delta.
// Inside a constructor the virtual call reaches CStyle::SetFrom, even when a derived object is
// being built.
CStyle::CStyle(const CStyle& other) : ZKObject(other), CRefCount(other), m_name(other.m_name) {
    SetFrom(other);
}

CStyle::~CStyle() = default;

CStyle& CStyle::operator=(const CStyle& other) {
    SetFrom(other);
    return *this;
}

DWORD CStyle::GetHash() const {
    return Kernel::GetHash(m_name);
}

CStyle* CStyle::BaseClone() const {
    return new CStyle(*this);
}

void CStyle::SetFrom(const CStyle& source) {
    if (this != &source) {
        m_baseName = source.m_baseName;
        m_followingName = source.m_followingName;
        m_nextLevelName = source.m_nextLevelName;
        m_glyphDelta = source.m_glyphDelta;
        m_paraDelta = source.m_paraDelta;
        m_recommendedLevel = source.m_recommendedLevel;
        m_externalCss = source.m_externalCss;
    }
    // Tested after the copy, so the source's kind counts: a character style set from a paragraph
    // style becomes a paragraph style. Self-assignment skips the copying but is stamped as well.
    // The temporary delta lives until the end of the statement, long enough for Add.
    if (IsPara())
        Add(Delta(ParaString::Style, m_name).get());
    else
        Add(Delta(GlyphString::Style, m_name).get());
}

void CStyle::SetGlyphDelta(const CGlyphAttsDelta* delta) {
    m_glyphDelta = Share(delta);
}

void CStyle::SetParaDelta(const CParaAttsDelta* delta) {
    m_paraDelta = Share(delta);
}

void CStyle::Add(const CGlyphAttsDelta* delta) {
    if (delta == nullptr)
        return;
    // A style that has not been set up yet starts from an empty delta.
    SetGlyphDelta(ChangedCopy(m_glyphDelta.get(), [&](CGlyphAttsDelta& copy) { delta->AddTo(&copy); }));
}

// Cannot turn a character style into a paragraph style: without a paragraph delta the call is
// reported and changes nothing. SetParaDelta has to come first.
void CStyle::Add(const CParaAttsDelta* delta) {
    if (delta == nullptr || !Verify(IsPara(), c_styleNotPara))
        return;
    SetParaDelta(ChangedCopy(m_paraDelta.get(), [&](CParaAttsDelta& copy) { delta->AddTo(&copy); }));
}

// Leaves m_name alone; CStyleSheet::Replace renames by building a new style.
void CStyle::Replace(const CString& oldName, const CString& newName) {
    if (m_baseName == oldName)
        SetBaseName(newName);
    if (m_followingName == oldName)
        SetFollowingName(newName);
    if (m_nextLevelName == oldName)
        SetNextLevelName(newName);
}

void CStyle::ApplyTo(CGlyphAttsFlat* flat) const {
    if (flat != nullptr && m_glyphDelta)
        m_glyphDelta->ApplyTo(flat);
}

// The IsPara check also guards the dereference, since a character style has no paragraph delta.
void CStyle::ApplyTo(CParaAttsFlat* flat) const {
    if (flat != nullptr && Verify(IsPara(), c_styleNotPara))
        m_paraDelta->ApplyTo(flat);
}

void CStyle::Reset(const CString& name) {
    m_name = name;
    m_followingName = name;
    m_nextLevelName = name;
    m_baseName.Empty();
    m_recommendedLevel = c_defaultRecommendedLevel;
    m_externalCss = true;
    // Clearing drops the Style entry too, and it is not stamped again here. A missing character
    // delta becomes an empty one, while the paragraph delta is touched only if present, because
    // creating one would change the style's kind.
    SetGlyphDelta(ChangedCopy(m_glyphDelta.get(), [](CGlyphAttsDelta& copy) { copy.clear(); }));
    if (IsPara())
        SetParaDelta(ChangedCopy(m_paraDelta.get(), [](CParaAttsDelta& copy) { copy.clear(); }));
}

void CStyle::ScaleBy(double first, double second) {
    // Without this test ChangedCopy would give a style that has no character delta an empty one.
    if (m_glyphDelta)
        SetGlyphDelta(ChangedCopy(m_glyphDelta.get(), [&](CGlyphAttsDelta& copy) { copy.ScaleBy(first, second); }));
    if (IsPara())
        SetParaDelta(ChangedCopy(m_paraDelta.get(), [&](CParaAttsDelta& copy) { copy.ScaleBy(first, second); }));
}

void CStyle::EnsureNewAttDefaults() {
    if (IsPara())
        SetParaDelta(ChangedCopy(m_paraDelta.get(), [](CParaAttsDelta& copy) { copy.EnsureNewAttDefaults(); }));
}

void CStyle::FixBrokenStyles() {
    // Contains is asked before Get, so a missing entry is no mismatch. In a paragraph style
    // "Body", an entry "Normal" is removed, not rewritten, and an entry "Body" stays.
    if (IsPara() && m_paraDelta->Contains(ParaString::Style) && m_paraDelta->Get(ParaString::Style) != m_name)
        SetParaDelta(ChangedCopy(m_paraDelta.get(), [](CParaAttsDelta& copy) { copy.Remove(ParaString::Style); }));
    // Has to precede the check below, which dereferences the character delta.
    if (!m_glyphDelta)
        SetGlyphDelta(Kernel::CPtr<CGlyphAttsDelta>(CGlyphAttsDelta::Make()));
    if (!IsPara() && m_glyphDelta->Contains(GlyphString::Style) && m_glyphDelta->Get(GlyphString::Style) != m_name)
        SetGlyphDelta(
            ChangedCopy(m_glyphDelta.get(), [](CGlyphAttsDelta& copy) { copy.Remove(GlyphString::Style); }));
}

void CStyle::Serialize(CArchive& ar) {
    const int schema = SerializeSchema(ar, c_lowestStyleSchema, c_schemaRecommendedLevel);
    CRefCount::Serialize(ar);
    SerializeString(ar, m_name);
    SerializeString(ar, m_baseName);
    SerializeString(ar, m_followingName);
    if (ar.IsStoring()) {
        ar << m_nextLevelName << std::int32_t(m_recommendedLevel);
        ar.WriteObject(m_glyphDelta.get());
        ar.WriteObject(m_paraDelta.get());
        return;
    }
    // Schema 10 has neither field, so the name stands in and the level is 10; schema 11 supplies
    // the name only; schema 12 supplies both.
    if (schema >= c_schemaNextLevelName)
        ar >> m_nextLevelName;
    else
        m_nextLevelName = m_name;
    m_recommendedLevel = c_defaultRecommendedLevel;
    if (schema >= c_schemaRecommendedLevel)
        ar >> m_recommendedLevel;
    CGlyphAttsDelta* glyphDelta = nullptr;
    ar >> glyphDelta;
    // The holders keep the loaded deltas alive while the setters trade them for the pool's
    // instances.
    const Kernel::CPtr<CGlyphAttsDelta> heldGlyph(glyphDelta);
    CParaAttsDelta* paraDelta = nullptr;
    ar >> paraDelta;
    const Kernel::CPtr<CParaAttsDelta> heldPara(paraDelta);
    SetGlyphDelta(glyphDelta);
    SetParaDelta(paraDelta);
    // Comes last because it needs the name, both deltas and therefore the kind.
    FixBrokenStyles();
}

bool CStyle::GetProperties(IClassProperty* node) const {
    CRefCount::GetProperties(node);
    WriteStringProperty(node, u"name", m_name);
    WriteStringProperty(node, u"baseName", m_baseName);
    WriteStringProperty(node, u"followingName", m_followingName);
    WriteStringProperty(node, u"nextLevelName", m_nextLevelName);
    WriteIntProperty(node, u"recommendedLevel", m_recommendedLevel);
    WriteBoolProperty(node, u"externalCss", m_externalCss, true);
    WriteObject(node, u"GlyphDelta", m_glyphDelta.get());
    WriteObject(node, u"ParaDelta", m_paraDelta.get());
    return true;
}

bool CStyle::SetProperties(IClassProperty* node) {
    CRefCount::SetProperties(node);
    if (node == nullptr)
        return true;
    const bool reset = node->WantsResetMissing();
    ReadStringPropertyOrDefault(node, u"name", m_name);
    ReadStringPropertyOrDefault(node, u"baseName", m_baseName);
    ReadStringPropertyOrDefault(node, u"followingName", m_followingName);
    ReadStringPropertyOrDefault(node, u"nextLevelName", m_nextLevelName);
    // A missing level becomes 0 on request, not the 10 of a fresh style; without the request the
    // present value stays.
    if (!ReadIntProperty(node, u"recommendedLevel", m_recommendedLevel) && reset)
        m_recommendedLevel = 0;
    if (!ReadBoolProperty(node, u"externalCss", m_externalCss) && reset)
        m_externalCss = true;
    // A delta that is not read leaves the present one in place, whether or not missing values are
    // to be reset.
    Kernel::CPtr<CGlyphAttsDelta> glyphDelta;
    if (Vantri::ReadObject(node, u"GlyphDelta", glyphDelta))
        SetGlyphDelta(glyphDelta);
    Kernel::CPtr<CParaAttsDelta> paraDelta;
    if (Vantri::ReadObject(node, u"ParaDelta", paraDelta))
        SetParaDelta(paraDelta);
    FixBrokenStyles();
    return true;
}

} // namespace Vantri
