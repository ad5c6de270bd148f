/*
 * Keeps a complete paragraph format: five fixed arrays with a slot per bool, int, float, string
 * and object type, and an owned tab-stop list. The list is dereferenced without a null test, so
 * each path that builds or loads a set must leave one in place. Comparison, copying, hashing and
 * storage go through the same six parts, and a new part has to join them all. Data comes in
 * through the setters, through Serialize, which also upgrades older records, or through
 * SetProperties; the last two end by translating the style name as needed.
 */
#include "attributes/ParaAttsFlat.h"

#include "attributes/DropCapAtts.h"
#include "attributes/InitialWordsAtt.h"
#include "attributes/LineAtt.h"
#include "attributes/ListAtts.h"
#include "attributes/PairListStorage.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/Persistence.h"
#include "base/Translate.h"
#include "kernel/FixedArrayUtils.h"
#include "kernel/Hash.h"

#include <algorithm>
#include <map>
#include <set>

namespace Vantri {

// Separate from c_schema: Serialize writes 12 as its own leading value and branches on that, not
// on this number.
constexpr int c_paraAttsFlatClassSchema = 10;

constinit const CRuntimeClass CParaAttsFlat::s_runtimeClass = MakeRuntimeClass<CParaAttsFlat, ZKObject>(
    "Vantri::CParaAttsFlat", c_paraAttsFlatClassSchema | VERSIONABLE_SCHEMA, &CParaAttsFlat::CreateObject);

namespace {

constexpr int c_schema = 12;
// Family records gained their header at 11; Lists held one level before 11; the leading flags
// are stored as they are from 12.
constexpr int c_schemaCountOnly = 10;
// The same number as c_schemaCountOnly, kept apart because it drives a different step: the one
// selects the record layout, the other the conversion of Lists.
constexpr int c_schemaSingleListLevel = 10;
constexpr int c_schemaFamilyHeader = 11;
constexpr int c_schemaLeadingFlags = 12;

// The layout that schema-10 records imply: named types and end of spare types per family.
struct OldLayout {
    int named;
    int end;
};
// These five pairs describe records already written, so they stay as they are when a family gains
// types. In each pair the end lies six past the named types, as in 15 - 9 for the bools.
constexpr OldLayout c_schema10Bools{9, 15};
constexpr OldLayout c_schema10Ints{17, 23};
constexpr OldLayout c_schema10Floats{6, 12};
constexpr OldLayout c_schema10Strings{1, 7};
constexpr OldLayout c_schema10Atts{5, 11};

const WCHAR* const c_tabStopsNode = u"TabStops";

// The tab-stop lists taken from each open archive on this thread. An archive that refers to one
// list twice gives the second set a copy, so that no list has two owners.
void TakeTabStops(CArchive& ar, CTabStops* read, std::unique_ptr<CTabStops>& owned) {
    // Keyed by the archive's address. The entry has to go when the archive closes, or a later
    // archive at the same address would find lists it never read and copy them instead of owning
    // them.
    static thread_local std::map<const CArchive*, std::set<const CTabStops*>> taken;
    const auto [entry, isNew] = taken.try_emplace(&ar);
    if (isNew)
        ar.AtClose([key = &ar] { taken.erase(key); });
    // insert reports true only the first time this archive yields the pointer. If two sets refer
    // to one list, the first takes the object itself and the second a copy; two unique_ptrs on one
    // object would delete it twice.
    if (entry->second.insert(read).second)
        owned.reset(read);
    else
        owned = std::make_unique<CTabStops>(*read);
}

} // namespace

CObject* CParaAttsFlat::CreateObject() {
    return new CParaAttsFlat();
}

// The tab-stop list is created at once because operator==, GetHash and Serialize dereference it
// unchecked.
CParaAttsFlat::CParaAttsFlat() : m_tabStops(std::make_unique<CTabStops>()) {
    Kernel::CFixedArrayUtils::Init(m_bools);
    Kernel::CFixedArrayUtils::Init(m_ints);
    Kernel::CFixedArrayUtils::Init(m_floats);
}

// The empty list must exist before operator= runs, since the assignment writes through m_tabStops
// instead of replacing the pointer.
CParaAttsFlat::CParaAttsFlat(const CParaAttsFlat& other) : ZKObject(other), m_tabStops(std::make_unique<CTabStops>()) {
    Kernel::CFixedArrayUtils::Init(m_bools);
    Kernel::CFixedArrayUtils::Init(m_ints);
    Kernel::CFixedArrayUtils::Init(m_floats);
    operator=(other);
}

// Defined here, where CTabStops is complete, because destroying the unique_ptr deletes the list.
CParaAttsFlat::~CParaAttsFlat() = default;

bool CParaAttsFlat::operator==(const CParaAttsFlat& other) const {
    if (this == &other)
        return true;
    return Kernel::CFixedArrayUtils::Matches(m_bools, other.m_bools) &&
           Kernel::CFixedArrayUtils::Matches(m_ints, other.m_ints) &&
           Kernel::CFixedArrayUtils::Matches(m_floats, other.m_floats) && SlotsEqual(m_strings, other.m_strings) &&
           SlotsEqual(m_atts, other.m_atts) && *m_tabStops == *other.m_tabStops;
}

// Tab stops are assigned by value into the list this set already owns, so the two sets never share
// one.
CParaAttsFlat& CParaAttsFlat::operator=(const CParaAttsFlat& other) {
    if (this == &other)
        return *this;
    std::copy(std::begin(other.m_bools), std::end(other.m_bools), m_bools);
    std::copy(std::begin(other.m_ints), std::end(other.m_ints), m_ints);
    std::copy(std::begin(other.m_floats), std::end(other.m_floats), m_floats);
    std::copy(std::begin(other.m_strings), std::end(other.m_strings), m_strings);
    std::copy(std::begin(other.m_atts), std::end(other.m_atts), m_atts);
    *m_tabStops = *other.m_tabStops;
    return *this;
}

// Returns a reference, so a type outside the slots gets the shared zero string rather than a
// temporary.
const CString& CParaAttsFlat::Get(ParaString::Type type) const {
    return IsSlotType(type) ? m_strings[type] : CPairValue<CString>::Zero();
}

void CParaAttsFlat::Set(const CTabStops& tabStops) {
    *m_tabStops = tabStops;
}

// A type outside the slots is ignored without a report, as in the other typed setters. The object
// is stored as given, not made immutable here, so the callers in this file pass GetImmutable();
// null empties the slot.
void CParaAttsFlat::Set(ParaAtt::Type type, Kernel::CValuePtr<CAtt> value) {
    if (IsSlotType(type))
        m_atts[type] = std::move(value);
}

void CParaAttsFlat::Set(ParaString::Type type, const CString& value) {
    if (IsSlotType(type))
        m_strings[type] = value;
}

// The slot receives StoredDouble's result, not the raw argument; keep this step so that values set
// here compare alike in operator== and ContainsDelta.
void CParaAttsFlat::Set(ParaFloat::Type type, double value) {
    if (IsSlotType(type))
        m_floats[type] = StoredDouble(value);
}

void CParaAttsFlat::Set(ParaInt::Type type, int value) {
    if (IsSlotType(type))
        m_ints[type] = value;
}

void CParaAttsFlat::Set(ParaBool::Type type, bool value) {
    if (IsSlotType(type))
        m_bools[type] = value;
}

// The slot is typed only as CAtt, so the class is checked on each call and callers must be ready
// for null.
const CLineAtt* CParaAttsFlat::GetLineAtt(ParaAtt::Type type) const {
    return DynamicDownCast<CLineAtt>(Get(type));
}

const CListAtts* CParaAttsFlat::GetListAtts() const { return DynamicDownCast<CListAtts>(Get(ParaAtt::Lists)); }

int CParaAttsFlat::GetListAttLevels() const {
    const CListAtts* list = GetListAtts();
    return list != nullptr ? list->GetSize() : 0;
}

// Without a list the default level is returned for whatever level is asked, although
// GetListAttLevels gives 0. A non-null answer therefore does not prove that the paragraph has a
// list.
const CListAtt* CParaAttsFlat::GetListAtt(int level) const {
    const CListAtts* list = GetListAtts();
    return list != nullptr ? list->GetAt(level) : CListAtt::GetDefault().get();
}

const CDropCapAtts* CParaAttsFlat::GetDropCapAtts() const {
    return DynamicDownCast<CDropCapAtts>(Get(ParaAtt::DropCap));
}

const CGlyphAttsDelta* CParaAttsFlat::GetDropCapGlyphDelta() const {
    const CDropCapAtts* dropCap = GetDropCapAtts();
    return dropCap != nullptr ? dropCap->Get() : nullptr;
}

// Builds a new drop-cap object from the delta alone; the object previously in the slot is not
// consulted. Null empties the slot.
void CParaAttsFlat::SetDropCapGlyphDelta(const CGlyphAttsDelta* delta) {
    if (delta == nullptr) {
        Set(ParaAtt::DropCap, nullptr);
        return;
    }
    const Kernel::CPtr<CDropCapAtts> dropCap = new CDropCapAtts(delta);
    Set(ParaAtt::DropCap, dropCap->GetImmutable());
}

const CInitialWordsAtt* CParaAttsFlat::GetInitialWordsAtt() const {
    return DynamicDownCast<CInitialWordsAtt>(Get(ParaAtt::InitialWords));
}

// Computed afresh on each call from the same parts that operator== compares, so equal sets can be
// found by hash. XOR makes the order of the parts irrelevant.
DWORD CParaAttsFlat::GetHash() const {
    return HashSlots(m_bools) ^ HashSlots(m_ints) ^ HashSlots(m_floats) ^ HashSlots(m_strings) ^ HashSlots(m_atts) ^
           m_tabStops->GetHash();
}

// Every slot is compared, with the set's own value where the delta sets none, so a set holding a
// NaN contains no delta. An object the delta sets must equal this set's; a null one is not compared.
bool CParaAttsFlat::ContainsDelta(const CParaAttsDelta& delta) const {
    const auto bools = [&](ParaBool::Type t, bool v, bool) { return v == m_bools[t]; };
    const auto ints = [&](ParaInt::Type t, int v, bool) { return v == m_ints[t]; };
    const auto floats = [&](ParaFloat::Type t, double v, bool) { return v == m_floats[t]; };
    const auto strings = [&](ParaString::Type t, const CString& v, bool) { return v.Compare(m_strings[t]) == 0; };
    const auto atts = [&](ParaAtt::Type t, const CAtt* v, bool held) {
        const CAtt* own = m_atts[t].get();
        return !held || v == nullptr || (own != nullptr && *v == *own);
    };
    // The explicit return type keeps this a reference; a plain lambda would return a CString by
    // value for each slot.
    const auto ownString = [&](ParaString::Type t) -> const CString& { return m_strings[t]; };
    // If the delta sets only LeftIndent to 240, the other slots are compared with themselves and
    // the answer rests on m_ints[LeftIndent] being 240. The first family that differs ends the
    // test.
    return delta.GetBools().ForEachType([&](ParaBool::Type t) { return m_bools[t]; }, bools) &&
           delta.GetInts().ForEachType([&](ParaInt::Type t) { return m_ints[t]; }, ints) &&
           delta.GetFloats().ForEachType([&](ParaFloat::Type t) { return m_floats[t]; }, floats) &&
           delta.GetStrings().ForEachType(ownString, strings) &&
           delta.GetAtts().ForEachType([&](ParaAtt::Type t) { return m_atts[t].get(); }, atts);
}

void CParaAttsFlat::Serialize(CArchive& ar) {
    // Loading below must read in exactly this order: schema, bools, ints, floats, strings,
    // objects, tab stops.
    if (ar.IsStoring()) {
        int schema = c_schema;
        SerializeAsByte(ar, schema);
        StoreFamilyRecord<ParaBool::Type>(ar, m_bools);
        StoreFamilyRecord<ParaInt::Type>(ar, m_ints);
        StoreFamilyRecord<ParaFloat::Type>(ar, m_floats);
        StoreFamilyRecord<ParaString::Type>(ar, m_strings);
        StoreFamilyRecord<ParaAtt::Type>(ar, m_atts);
        ar.WriteObject(m_tabStops.get());
        return;
    }
    const int schema = SerializeSchema(ar, c_schemaCountOnly, c_schema);
    // False only for schema 10, whose records do not describe their own layout; the c_schema10
    // pairs supply it.
    const bool header = schema >= c_schemaFamilyHeader;
    Kernel::CFixedArrayUtils::Init(m_bools);
    LoadFamilyRecord<ParaBool::Type>(ar, m_bools, header, c_schema10Bools.named, c_schema10Bools.end);
    Kernel::CFixedArrayUtils::Init(m_ints);
    LoadFamilyRecord<ParaInt::Type>(ar, m_ints, header, c_schema10Ints.named, c_schema10Ints.end);
    Kernel::CFixedArrayUtils::Init(m_floats);
    LoadFamilyRecord<ParaFloat::Type>(ar, m_floats, header, c_schema10Floats.named, c_schema10Floats.end);
    LoadFamilyRecord<ParaString::Type>(ar, m_strings, header, c_schema10Strings.named, c_schema10Strings.end);
    LoadFamilyRecord<ParaAtt::Type>(ar, m_atts, header, c_schema10Atts.named, c_schema10Atts.end);
    // A null list stands for no tab stops: every reader expects a list.
    if (auto* read = static_cast<CTabStops*>(ar.ReadObject(RuntimeClassOf<CTabStops>())))
        TakeTabStops(ar, read, m_tabStops);
    else
        m_tabStops = std::make_unique<CTabStops>();
    if (schema == c_schemaSingleListLevel)
        ConvertSingleListLevel();
    TranslateStyle();
    // Runs after the ints are loaded, because the flags are derived from the leading type. A
    // schema-11 set with Proportional leading gets both flags true; with a type other than
    // Proportional or AtLeast, only InitialBaselineAtHeight is cleared and LeadingIncludesAdvances
    // keeps its loaded value.
    if (schema < c_schemaLeadingFlags) {
        const int leading = m_ints[ParaInt::LeadingType];
        if (leading == Leading::Proportional || leading == Leading::AtLeast) {
            Set(ParaBool::LeadingIncludesAdvances, true);
            Set(ParaBool::InitialBaselineAtHeight, true);
        } else {
            Set(ParaBool::InitialBaselineAtHeight, false);
        }
    }
}

// Schema 10 held a single level in Lists. It becomes level 0 of a list, with the paragraph's
// indents, so that every reader of the slot finds a list; a level of type None empties the slot.
void CParaAttsFlat::ConvertSingleListLevel() {
    const auto* single = DynamicDownCast<CListAtt>(Get(ParaAtt::Lists));
    if (single == nullptr)
        return;
    if (single->IsNone()) {
        Set(ParaAtt::Lists, nullptr);
        return;
    }
    // The indents go into the mutable form, since the slot's object is reached as const. With a
    // LeftIndent of 720 and a FirstIndent of -360, level 0 ends up with those two values, so the
    // ints must already be loaded.
    const Kernel::CPtr<CListAtt> level = static_cast<CListAtt*>(single->GetMutable());
    level->SetLeftIndent(Get(ParaInt::LeftIndent));
    level->SetFirstIndent(Get(ParaInt::FirstIndent));
    const Kernel::CPtr<CListAtts> list = new CListAtts(level.get());
    // This replaces the object that single points to, so single must not be used afterwards.
    Set(ParaAtt::Lists, list->GetImmutable());
}

void CParaAttsFlat::TranslateStyle() {
    // A separate target leaves the stored name untouched when Translate reports no translation.
    CString translated;
    if (ZKTranslate::Translate(ZKTranslate::StyleName, m_strings[ParaString::Style], translated))
        Set(ParaString::Style, translated);
}

bool CParaAttsFlat::GetProperties(IClassProperty* node) const {
    if (node == nullptr)
        return true;
    WriteFamilyProperties<ParaBool::Type>(node->AddChild(c_boolsNode), m_bools);
    WriteFamilyProperties<ParaInt::Type>(node->AddChild(c_intsNode), m_ints);
    WriteFamilyProperties<ParaString::Type>(node->AddChild(c_stringsNode), m_strings);
    WriteFamilyProperties<ParaFloat::Type>(node->AddChild(c_floatsNode), m_floats);
    WriteFamilyProperties<ParaAtt::Type>(node->AddChild(c_attsNode), m_atts);
    if (IClassProperty* tabStops = node->AddChild(c_tabStopsNode)) {
        // A list that writes nothing loses its node again, so SetProperties finds no child and
        // leaves the target's tab stops alone.
        if (!m_tabStops->GetProperties(tabStops))
            node->RemoveChild(tabStops);
    }
    return true;
}

// A family child that is absent leaves the family as it was.
bool CParaAttsFlat::SetProperties(IClassProperty* node) {
    if (node == nullptr)
        return true;
    // Init sits inside the test: a child that is present resets the whole family first, so types
    // it does not list fall back to their initial values, while an absent child must not reset
    // anything.
    if (IClassProperty* bools = node->GetChild(c_boolsNode)) {
        Kernel::CFixedArrayUtils::Init(m_bools);
        ReadFamilyProperties<ParaBool::Type>(bools, m_bools);
    }
    if (IClassProperty* ints = node->GetChild(c_intsNode)) {
        Kernel::CFixedArrayUtils::Init(m_ints);
        ReadFamilyProperties<ParaInt::Type>(ints, m_ints);
    }
    ReadFamilyProperties<ParaString::Type>(node->GetChild(c_stringsNode), m_strings);
    if (IClassProperty* floats = node->GetChild(c_floatsNode)) {
        Kernel::CFixedArrayUtils::Init(m_floats);
        ReadFamilyProperties<ParaFloat::Type>(floats, m_floats);
    }
    ReadFamilyProperties<ParaAtt::Type>(node->GetChild(c_attsNode), m_atts);
    if (IClassProperty* tabStops = node->GetChild(c_tabStopsNode))
        m_tabStops->SetProperties(tabStops);
    TranslateStyle();
    return true;
}

CArchive& operator>>(CArchive& ar, CParaAttsFlat*& flat) {
    // ReadObject is given the expected class, which is what the unchecked static_cast relies on. A
    // null object passes through as null.
    flat = static_cast<CParaAttsFlat*>(ar.ReadObject(RuntimeClassOf<CParaAttsFlat>()));
    return ar;
}

} // namespace Vantri
