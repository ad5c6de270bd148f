/*
 * Keeps a sparse set of paragraph formatting changes: five lists of type and value pairs, a tab
 * stop delta and a flag for replacing the old formatting. Changes enter through the Add, Remove
 * and difference methods or from an archive or property node, and leave through ApplyTo, which
 * writes them onto a complete flat set, or AddTo, which merges them into another delta. Equality
 * compares the cached hash first, so code that changes a value must reset the hash afterwards.
 * Make draws on a pool of freed deltas before it allocates, and a delta held as immutable is
 * changed through the copy GetMutable gives.
 */
#include "attributes/ParaAttsDelta.h"
#include "attributes/SharedPool.h"

#include "attributes/DropCapAtts.h"
#include "attributes/InitialWordsAtt.h"
#include "attributes/ListAtts.h"
#include "attributes/PairListStorage.h"
#include "attributes/ParaAttsFlat.h"
#include "attributes/Persistence.h"
#include "attributes/Reports.h"
#include "base/Translate.h"
#include "model/Unit.h"

namespace Vantri {

// The schema in the runtime class. It is separate from c_schema, which Serialize writes into the
// data as a byte of its own, so the format can move on while this number stays.
constexpr int c_paraAttsDeltaClassSchema = 10;

// constinit has this built at compile time, so code that runs during static initialisation can
// already use it.
constinit const CRuntimeClass CParaAttsDelta::s_runtimeClass = MakeRuntimeClass<CParaAttsDelta, ZKObject>(
    "Vantri::CParaAttsDelta", c_paraAttsDeltaClassSchema | VERSIONABLE_SCHEMA, &CParaAttsDelta::CreateObject);

namespace {

// The schema written when storing, and the upper bound handed to SerializeSchema when loading.
// Raising it needs a matching branch in Serialize, LoadLists or ConvertLoaded, or older data would
// be read with the new layout.
constexpr int c_schema = 15;
// What each schema brought: headed lists (still single precision in 11), multi-level lists, the
// clear-old-formatting byte, stored leading flags.
constexpr int c_schemaHeaderless = 10;
constexpr int c_schemaListHeaders = 11;
constexpr int c_schemaMultiLevelLists = 13;
constexpr int c_schemaClearOldFormatting = 14;
constexpr int c_schemaLeadingFlags = 15;
constexpr const WCHAR* c_tabStopsName = u"TabStops";
constexpr const WCHAR* c_clearOldName = u"IsClearOldFormatting";

// Spare types of schema 10, which followed fewer named types: the stored window and its shift.
struct SpareWindow {
    int first;
    int last;
    int shift;
};
constexpr SpareWindow c_schema10Bools{7, 12, 5};
constexpr SpareWindow c_schema10Ints{16, 21, 5};
constexpr SpareWindow c_schema10Floats{6, 11, 3};
// First lies beyond last, which makes the window empty: no strings fall into it and the shift of 0
// has no effect.
constexpr SpareWindow c_schema10Strings{1, 0, 0};
constexpr SpareWindow c_schema10Atts{5, 10, 1};

// RTF's paragraph defaults, besides the default tab stop and the style.
constexpr ParaBool::Type c_rtfTrueBools[] = {ParaBool::IsWidowControl, ParaBool::IsAutoHyphenation,
                                             ParaBool::InitialBaselineAtHeight, ParaBool::LeadingIncludesAdvances,
                                             ParaBool::DontStretchRaggedText};
struct IntDefault {
    ParaInt::Type type;
    int value;
};
constexpr IntDefault c_rtfInts[] = {
    {ParaInt::MaxConsecutiveHyphens, 2},     {ParaInt::MinAutoHyphenWordLength, 4},
    {ParaInt::MinAutoHyphenPrefixLength, 2}, {ParaInt::MinAutoHyphenSuffixLength, 2},
    {ParaInt::DropCapLineCount, 3},
};
struct FloatDefault {
    ParaFloat::Type type;
    double value;
};
constexpr FloatDefault c_rtfFloats[] = {
    {ParaFloat::RelHyphenationZone, 6.0}, {ParaFloat::RelMinSpaceLastLine, 0.6}, {ParaFloat::RelMinSpace, 0.8},
    {ParaFloat::RelOptSpace, 1.0},        {ParaFloat::RelMaxSpace, 1.8},         {ParaFloat::RelLeading, 1.0},
};

// Web pages justify and space at the natural widths.
constexpr ParaFloat::Type c_webSpacings[] = {ParaFloat::RelMinSpaceLastLine, ParaFloat::RelMinSpace,
                                             ParaFloat::RelOptSpace,         ParaFloat::RelMaxSpace,
                                             ParaFloat::RelMinLetterSpace,   ParaFloat::RelMaxLetterSpace};

} // namespace

CObject* CParaAttsDelta::CreateObject() {
    return new CParaAttsDelta();
}

// Both constructors allocate the tab stop delta, and nothing here releases or replaces the object
// afterwards. The methods therefore dereference m_tabStops without a null test.
CParaAttsDelta::CParaAttsDelta() : m_tabStops(std::make_unique<CTabStopsDelta>()) {}

// The tab stop delta is held by pointer and has to be cloned, so that a change to the copy's tab
// stops does not reach the source.
CParaAttsDelta::CParaAttsDelta(const CParaAttsDelta& other)
    : ZKObject(other),
      CCachedHash(other),
      CIsImmutable(other),
      m_bools(other.m_bools),
      m_ints(other.m_ints),
      m_floats(other.m_floats),
      m_strings(other.m_strings),
      m_atts(other.m_atts),
      m_tabStops(std::make_unique<CTabStopsDelta>(*other.m_tabStops)),
      m_clearOldFormatting(other.m_clearOldFormatting) {}

CParaAttsDelta::~CParaAttsDelta() = default;

CParaAttsDelta* CParaAttsDelta::Make() {
    return ParaAttsDeltaPool().TakeFreeOr([] { return new CParaAttsDelta(); });
}

// A recycled object is overwritten by assignment, a new one is copy constructed; both paths must
// carry the same values. A field added to the class therefore belongs in the copy constructor and
// in operator= alike.
CParaAttsDelta* CParaAttsDelta::Make(const CParaAttsDelta& source) {
    if (CParaAttsDelta* recycled = ParaAttsDeltaPool().TakeFree()) {
        *recycled = source;
        return recycled;
    }
    return new CParaAttsDelta(source);
}

void CParaAttsDelta::Free(Kernel::CPtr<CParaAttsDelta>* delta) {
    FreeToPool(&ParaAttsDeltaPool, &IsParaAttsDeltaPoolShuttingDown, delta);
}

CParaAttsDelta* CParaAttsDelta::GetMutable() const {
    return static_cast<CParaAttsDelta*>(BaseGetMutable());
}

const CParaAttsDelta* CParaAttsDelta::GetImmutable() const {
    return static_cast<const CParaAttsDelta*>(BaseGetImmutable());
}

Kernel::CValuePtr<CParaAttsDelta> CParaAttsDelta::GetShared() const {
    return BaseGetShared();
}

Kernel::CValuePtr<CParaAttsDelta> CParaAttsDelta::BaseGetShared() const {
    return ParaAttsDeltaPool().GetShared(this);
}

// Copies on each call, even if this delta is mutable already, so the caller can change the result
// without affecting other holders of this one.
Kernel::CIsImmutable* CParaAttsDelta::BaseGetMutable() const {
    return Make(*this);
}

// The base class turns the object back to mutable before the values are emptied. clear also resets
// the hash, so nothing of the former value is carried into the next use.
void CParaAttsDelta::RecycleToMutable() {
    CIsImmutable::RecycleToMutable();
    clear();
}

// ---- queries ------------------------------------------------------------------------------

const CAtt* CParaAttsDelta::Get(ParaAtt::Type type, const CAtt* defaultValue) const {
    // Asks for the entry and not for a non-null value, because an entry may hold null. Such an
    // entry means that the attribute is set to nothing, and it wins over the default.
    if (m_atts.Contains(type))
        return m_atts.Get(type);
    return defaultValue != nullptr ? defaultValue->GetImmutable() : nullptr;
}

// Differs from Get: the default list is answered when the entry is absent, when it holds null, and
// when it holds an attribute of another class, such as the single CListAtt of older data before
// ConvertLoaded has run.
const CListAtts* CParaAttsDelta::GetListAtts(const CListAtts* defaultList) const {
    const auto* list = DynamicDownCast<CListAtts>(m_atts.Get(ParaAtt::Lists));
    return list != nullptr ? list : defaultList;
}

const CListAtt* CParaAttsDelta::GetListAtt(int level, const CListAtts* defaultList) const {
    const CListAtts* list = GetListAtts(defaultList);
    return list != nullptr ? list->GetAt(level) : nullptr;
}

const CDropCapAtts* CParaAttsDelta::GetDropCapAtts() const {
    return DynamicDownCast<CDropCapAtts>(m_atts.Get(ParaAtt::DropCap));
}

const CGlyphAttsDelta* CParaAttsDelta::GetDropCapGlyphDelta() const {
    const CDropCapAtts* dropCap = GetDropCapAtts();
    return dropCap != nullptr ? dropCap->Get() : nullptr;
}

const CInitialWordsAtt* CParaAttsDelta::GetInitialWordsAtt() const {
    return DynamicDownCast<CInitialWordsAtt>(m_atts.Get(ParaAtt::InitialWords));
}

bool CParaAttsDelta::empty() const {
    return m_bools.empty() && m_ints.empty() && m_floats.empty() && m_strings.empty() && m_atts.empty() &&
           m_tabStops->empty() && !m_clearOldFormatting;
}

// Counts the entries of the five lists only. A delta that holds just tab stop changes or the flag
// has size 0 and is still not empty().
int CParaAttsDelta::size() const {
    return m_bools.GetCount() + m_ints.GetCount() + m_floats.GetCount() + m_strings.GetCount() + m_atts.GetCount();
}

bool CParaAttsDelta::IsStyleOnly() const {
    return size() == 1 && m_strings.Contains(ParaString::Style);
}

bool CParaAttsDelta::operator==(const CParaAttsDelta& other) const {
    if (this == &other)
        return true;
    // Different hashes prove the values differ and save the long comparison. Equal hashes prove
    // nothing, so the members are still compared one by one.
    if (GetHash() != other.GetHash())
        return false;
    return m_bools.Equal(other.m_bools) && m_ints.Equal(other.m_ints) && m_floats.Equal(other.m_floats) &&
           m_strings.Equal(other.m_strings) && m_atts.Equal(other.m_atts) && *m_tabStops == *other.m_tabStops &&
           m_clearOldFormatting == other.m_clearOldFormatting;
}

// Takes in the same members that operator== compares. A member that takes part in only one of the
// two could let equal deltas get different hashes, and operator== would then answer false for
// them.
DWORD CParaAttsDelta::GetUncachedHash() const {
    return m_floats.Hash() ^ m_ints.Hash() ^ m_bools.Hash() ^ m_strings.Hash() ^ m_atts.Hash() ^
           m_tabStops->GetHash() ^ DWORD(m_clearOldFormatting ? 1 : 0);
}

int CParaAttsDelta::CountSpanDifferences(const CParaAttsDelta& other, int limit) const {
    const int sum = m_bools.CountSpanDifferences(other.m_bools, limit) +
                    m_ints.CountSpanDifferences(other.m_ints, limit) +
                    m_floats.CountSpanDifferences(other.m_floats, limit) +
                    m_strings.CountSpanDifferences(other.m_strings, limit) +
                    m_atts.CountSpanDifferences(other.m_atts, limit) +
                    m_tabStops->CountSpanDifferences(*other.m_tabStops, limit);
    // Works in one direction only: if the other delta clears the old formatting and this one does
    // not, the answer is the limit whatever the sum is. With a sum of 2 and a limit of 10 the
    // answer is 10.
    if (!m_clearOldFormatting && other.m_clearOldFormatting)
        return limit;
    return sum;
}

bool CParaAttsDelta::WouldChange(const CParaAttsDelta& other) const {
    return m_bools.WouldChange(other.m_bools) || m_ints.WouldChange(other.m_ints) ||
           m_floats.WouldChange(other.m_floats) || m_strings.WouldChange(other.m_strings) ||
           m_atts.WouldChange(other.m_atts) || m_tabStops->WouldChange(*other.m_tabStops) ||
           (m_clearOldFormatting && !other.m_clearOldFormatting);
}

bool CParaAttsDelta::WouldChange(const CParaAttsFlat& flat) const {
    return m_bools.WouldChangeSet(flat) || m_ints.WouldChangeSet(flat) || m_floats.WouldChangeSet(flat) ||
           m_strings.WouldChangeSet(flat) || m_atts.WouldChangeSet(flat);
}

// ---- changes ------------------------------------------------------------------------------

void CParaAttsDelta::AddAll(const CParaAttsFlat& flat) {
    m_bools.FillFrom(flat);
    m_ints.FillFrom(flat);
    m_floats.FillFrom(flat);
    m_strings.FillFrom(flat);
    m_atts.FillFrom(flat);
    ResetHash();
}

void CParaAttsDelta::AddAll() {
    m_bools.FillAll();
    m_ints.FillAll();
    m_floats.FillAll();
    m_strings.FillAll();
    m_atts.FillAll();
    m_clearOldFormatting = true;
    ResetHash();
}

void CParaAttsDelta::AddDifferences(const CTabStops& newer, const CTabStops& older) {
    m_tabStops->AddDifferences(newer, older);
    ResetHash();
}

void CParaAttsDelta::AddDifferences(const CParaAttsFlat& newer, const CParaAttsFlat& older) {
    m_bools.SetDifferences(newer, older);
    m_ints.SetDifferences(newer, older);
    m_floats.SetDifferences(newer, older);
    m_strings.SetDifferences(newer, older);
    m_atts.SetDifferences(newer, older);
    // Comes last because this overload also resets the hash, which covers the five lists changed
    // above.
    AddDifferences(newer.GetTabStops(), older.GetTabStops());
}

void CParaAttsDelta::AddSpanDifferences(const CParaAttsDelta& a, const CParaAttsDelta& b) {
    m_bools.AddSpanDifferences(a.m_bools, b.m_bools);
    m_ints.AddSpanDifferences(a.m_ints, b.m_ints);
    m_floats.AddSpanDifferences(a.m_floats, b.m_floats);
    m_strings.AddSpanDifferences(a.m_strings, b.m_strings);
    m_atts.AddSpanDifferences(a.m_atts, b.m_atts);
    m_tabStops->AddSpanDifferences(*a.m_tabStops, *b.m_tabStops);
    // Assigned and not merged, so a flag set earlier in this delta is lost unless a has it and b
    // has not. It must be settled before the style step below, which tests the new value.
    m_clearOldFormatting = a.m_clearOldFormatting && !b.m_clearOldFormatting;
    // A span that replaces the surrounding formatting still names the surrounding style.
    if (m_clearOldFormatting && !m_strings.Contains(ParaString::Style) && b.m_strings.Contains(ParaString::Style))
        m_strings.Set(ParaString::Style, b.m_strings.Get(ParaString::Style));
    ResetHash();
}

// The held list is const and may be shared, so a mutable one is taken, changed and stored again. A
// new list is begun if the entry is absent, null or not a CListAtts. The level has to be set
// before Add, because Add stores the immutable form.
void CParaAttsDelta::Add(const CListAtt* level, int index) {
    const auto* held = DynamicDownCast<CListAtts>(m_atts.Get(ParaAtt::Lists));
    const Kernel::CPtr<CListAtts> list = held != nullptr ? static_cast<CListAtts*>(held->GetMutable()) : new CListAtts();
    list->SetAt(index, level);
    Add(ParaAtt::Lists, list.get());
}

void CParaAttsDelta::Add(const CTabStop& stop) {
    m_tabStops->Add(stop);
    ResetHash();
}

void CParaAttsDelta::Add(ParaAtt::Type type, Kernel::CValuePtr<CAtt>& value) {
    Add(type, value.get());
}

// Stores the immutable form, so later changes to the caller's object cannot alter this delta or
// make its hash stale. A null value is stored as an entry too, which is not the same as Remove:
// Get then answers null and not its default.
void CParaAttsDelta::Add(ParaAtt::Type type, const CAtt* value) {
    m_atts.Set(type, AttPtr(value != nullptr ? value->GetImmutable() : nullptr));
    ResetHash();
}

// Naming a style also turns on the clear-old-formatting flag. Code that writes m_strings directly
// bypasses this and has to settle the flag itself.
void CParaAttsDelta::Add(ParaString::Type type, const CString& value) {
    m_strings.Set(type, value);
    ResetHash();
    if (type == ParaString::Style)
        SetIsClearOldFormatting(true);
}

void CParaAttsDelta::Add(ParaFloat::Type type, double value) {
    m_floats.Set(type, value);
    ResetHash();
}

void CParaAttsDelta::Add(ParaInt::Type type, int value) {
    m_ints.Set(type, value);
    ResetHash();
}

void CParaAttsDelta::Add(ParaBool::Type type, bool value) {
    m_bools.Set(type, value);
    ResetHash();
}

void CParaAttsDelta::Remove(ParaAtt::Type type) {
    m_atts.Remove(type);
    ResetHash();
}

// The counterpart of adding a style: the flag goes off together with it, even if it had been
// turned on by SetIsClearOldFormatting or AddAll.
void CParaAttsDelta::Remove(ParaString::Type type) {
    m_strings.Remove(type);
    ResetHash();
    if (type == ParaString::Style)
        SetIsClearOldFormatting(false);
}

void CParaAttsDelta::Remove(ParaFloat::Type type) {
    m_floats.Remove(type);
    ResetHash();
}

void CParaAttsDelta::Remove(ParaInt::Type type) {
    m_ints.Remove(type);
    ResetHash();
}

void CParaAttsDelta::Remove(ParaBool::Type type) {
    m_bools.Remove(type);
    ResetHash();
}

void CParaAttsDelta::SetTabStopsDelta(const CTabStops& stops) {
    m_tabStops->SetFrom(stops);
    ResetHash();
}

void CParaAttsDelta::SetTabStopsDelta(const CTabStopsDelta& changes) {
    *m_tabStops = changes;
    ResetHash();
}

void CParaAttsDelta::RemoveTabStopsDelta() {
    SetTabStopsDelta(CTabStopsDelta());
}

// Empties the tab stop delta in place and keeps the object, since m_tabStops must not become null.
void CParaAttsDelta::clear() {
    m_bools.clear();
    m_ints.clear();
    m_floats.clear();
    m_strings.clear();
    m_atts.clear();
    m_tabStops->clear();
    m_clearOldFormatting = false;
    ResetHash();
}

void CParaAttsDelta::SetIsClearOldFormatting(bool clearOld) {
    m_clearOldFormatting = clearOld;
    ResetHash();
}

// The default tab stop is 720 twips brought to the given unit: a unit with 1 per twip gives 720,
// one with 0.05 per twip gives 36. Adding the style name turns on the clear-old-formatting flag as
// well.
void CParaAttsDelta::SetToRtfDefault(const CString& defaultParaStyleName, const CUnit& unit) {
    for (const ParaBool::Type type : c_rtfTrueBools)
        Add(type, true);
    for (const IntDefault& d : c_rtfInts)
        Add(d.type, d.value);
    // Half an inch.
    Add(ParaInt::DefaultTabStops, RoundHalfUpToInt(unit.GetPerTwip() * 720.0));
    for (const FloatDefault& d : c_rtfFloats)
        Add(d.type, d.value);
    Add(ParaString::Style, defaultParaStyleName);
    // Has to run before AddAll, because it supplies 1.0 only for letter spacings that have no
    // entry yet.
    EnsureNewAttDefaults();
    AddAll();
}

void CParaAttsDelta::EnsureNewAttDefaults() {
    for (const ParaFloat::Type type : {ParaFloat::RelMinLetterSpace, ParaFloat::RelMaxLetterSpace}) {
        if (!m_floats.Contains(type))
            Add(type, 1.0);
    }
}

// Normal leaves the delta untouched. For Web the values go in through Add, so they replace what
// the delta already held for these types.
void CParaAttsDelta::SetForComposeTarget(ComposeTarget::Type target) {
    if (target == ComposeTarget::Normal)
        return;
    // Any target other than Web ends here with the delta unchanged.
    if (!Verify(target == ComposeTarget::Web, c_paraAttsDeltaNotWeb))
        return;
    Add(ParaBool::IsAutoHyphenation, false);
    Add(ParaBool::DoesHeightUseNonMarkingGlyphs, true);
    Add(ParaBool::DontStretchRaggedText, true);
    Add(ParaInt::PlaceHoldersBreakType, PlaceHoldersBreak::BeforeAndAfter);
    Add(ParaFloat::RelHyphenationZone, 0.0);
    // With minimum, optimum and maximum all at 1.0, justification has no range to work in. After
    // SetToRtfDefault, for example, a space could go from 0.8 to 1.8 of its width; here both ends
    // become 1.0.
    for (const ParaFloat::Type type : c_webSpacings)
        Add(type, 1.0);
}

// Types without an entry keep the value the flat set already has, so deltas can be applied one
// after another and the last one wins. The clear-old-formatting flag plays no part here.
void CParaAttsDelta::ApplyTo(CParaAttsFlat* flat) const {
    if (flat == nullptr)
        return;
    m_bools.ApplyTo(*flat);
    m_ints.ApplyTo(*flat);
    m_floats.ApplyTo(*flat);
    m_strings.ApplyTo(*flat);
    m_atts.ApplyTo(*flat);
    m_tabStops->ApplyTo(flat->GetTabStops());
}

void CParaAttsDelta::AddTo(CParaAttsDelta* target) const {
    if (target == nullptr)
        return;
    m_bools.AddTo(target->m_bools);
    m_ints.AddTo(target->m_ints);
    m_floats.AddTo(target->m_floats);
    m_strings.AddTo(target->m_strings);
    m_atts.AddTo(target->m_atts);
    m_tabStops->AddTo(*target->m_tabStops);
    // The target has changed and not this delta, so it is the target's hash that must be reset.
    target->ResetHash();
}

void CParaAttsDelta::RemoveRedundant(const CParaAttsFlat* flat) {
    if (flat == nullptr)
        return;
    m_bools.RemoveRedundant(*flat);
    m_ints.RemoveRedundant(*flat);
    m_floats.RemoveRedundant(*flat);
    m_strings.RemoveRedundant(*flat, ParaString::Style);
    m_atts.RemoveRedundant(*flat);
    ResetHash();
}

// A type without an entry stays without one; adding it would turn an inherited value into an
// explicit one. A value of 15 with a factor of 0.5 gives 7.5 and is stored as 8.
void CParaAttsDelta::ScaleBy(ParaInt::Type type, double factor) {
    if (m_ints.Contains(type))
        Add(type, RoundHalfUpToInt(m_ints.Get(type) * factor));
}

void CParaAttsDelta::ScaleBy(double horizontal, double vertical) {
    for (const ParaInt::Type type : {ParaInt::AbsLeading, ParaInt::SpaceBefore, ParaInt::SpaceAfter})
        ScaleBy(type, vertical);
    for (const ParaInt::Type type : {ParaInt::FirstIndent, ParaInt::LeftIndent, ParaInt::RightIndent,
                                     ParaInt::DropCapIndent, ParaInt::DefaultTabStops})
        ScaleBy(type, horizontal);
    m_tabStops->Scale(horizontal);
    // Goes through the types by number and passes over those with no attribute or one that does
    // not scale by these factors. The others are replaced by a scaled object, not altered in
    // place, because the stored ones are immutable and may have other holders.
    for (int i = 0; i < ParaAtt::c_capacity; ++i) {
        const auto type = ParaAtt::Type(i);
        const CAtt* att = m_atts.Get(type);
        if (att == nullptr || !att->IsScalable(horizontal, vertical))
            continue;
        const Kernel::CPtr<CAtt> scaled = att->MakeScaled(horizontal, vertical);
        Add(type, scaled.get());
    }
    // The calls to Add reset the hash themselves, but scaling the tab stops does not. If no entry
    // was scaled, this is the only reset.
    ResetHash();
}

// Copies the values only. The base classes are not assigned, so the target keeps its own reference
// count and its own mutable or immutable state, which Make relies on when it fills a recycled
// object. The tab stops are assigned through the pointer, so each delta keeps its own object.
CParaAttsDelta& CParaAttsDelta::operator=(const CParaAttsDelta& other) {
    if (this != &other) {
        m_bools = other.m_bools;
        m_ints = other.m_ints;
        m_floats = other.m_floats;
        m_strings = other.m_strings;
        m_atts = other.m_atts;
        *m_tabStops = *other.m_tabStops;
        m_clearOldFormatting = other.m_clearOldFormatting;
    }
    ResetHash();
    return *this;
}

// ---- persistence --------------------------------------------------------------------------

void CParaAttsDelta::Serialize(CArchive& ar) {
    // Storing and loading must keep the same order: schema byte, reference count, hash, the five
    // lists, tab stops, flag. The data has no names to find a value by, so one step out of place
    // would misread all that follows.
    if (ar.IsStoring()) {
        int schema = c_schema;
        SerializeAsByte(ar, schema);
        CRefCount::Serialize(ar);
        CCachedHash::Serialize(ar);
        m_bools.Store(ar);
        m_ints.Store(ar);
        m_floats.Store(ar);
        m_strings.Store(ar);
        m_atts.Store(ar);
        m_tabStops->Serialize(ar);
        ar << BYTE(m_clearOldFormatting ? 1 : 0);
        return;
    }
    const int schema = SerializeSchema(ar, c_schemaHeaderless, c_schema);
    CRefCount::Serialize(ar);
    CCachedHash::Serialize(ar);
    LoadLists(ar, schema);
    m_tabStops->Serialize(ar);
    if (schema >= c_schemaClearOldFormatting) {
        BYTE flag = 0;
        ar >> flag;
        m_clearOldFormatting = flag != 0;
    } else {
        // Data from before schema 14 has no flag byte. The flag is derived by the rule Add
        // follows: it is on exactly when a style is named.
        m_clearOldFormatting = m_strings.Contains(ParaString::Style);
    }
    ConvertLoaded(schema);
    // Reading and converting may have changed the values, so a hash that came with the data can no
    // longer be relied on and is worked out anew.
    ResetHash();
}

void CParaAttsDelta::LoadLists(CArchive& ar, int schema) {
    // Schemas 10 and 11 stored single precision; what they hold replaces the double list.
    FloatList singles;
    if (schema < c_schemaListHeaders) {
        m_bools.LoadHeaderless(ar, c_schema10Bools.first, c_schema10Bools.last, c_schema10Bools.shift, false);
        m_ints.LoadHeaderless(ar, c_schema10Ints.first, c_schema10Ints.last, c_schema10Ints.shift, false);
        singles.LoadHeaderless(ar, c_schema10Floats.first, c_schema10Floats.last, c_schema10Floats.shift, true);
        m_floats = singles;
        m_strings.LoadHeaderless(ar, c_schema10Strings.first, c_schema10Strings.last, c_schema10Strings.shift, false);
        m_atts.LoadHeaderless(ar, c_schema10Atts.first, c_schema10Atts.last, c_schema10Atts.shift, false);
        return;
    }
    m_bools.Load(ar);
    m_ints.Load(ar);
    // Tests for equality because schema 10 has already returned above and data from schema 12 on
    // holds doubles, which load straight into m_floats.
    if (schema == c_schemaListHeaders) {
        singles.Load(ar, true);
        m_floats = singles;
    } else {
        m_floats.Load(ar);
    }
    m_strings.Load(ar);
    m_atts.Load(ar);
}

// What older files stored differently. Before schema 13 Lists held a single level, which becomes
// level 0 of a list with the delta's indents (none for a level of type None).
void CParaAttsDelta::ConvertLoaded(int schema) {
    // Done for data of any schema, while the conversions below depend on it.
    TranslateStyle();
    if (schema < c_schemaMultiLevelLists) {
        if (const auto* single = DynamicDownCast<CListAtt>(m_atts.Get(ParaAtt::Lists))) {
            Kernel::CPtr<CListAtt> level;
            if (!single->IsNone()) {
                // Works on a mutable form, as the held level is immutable. The indents come from
                // m_ints, so the lists must be loaded before this runs.
                level = static_cast<CListAtt*>(single->GetMutable());
                level->SetLeftIndent(m_ints.Get(ParaInt::LeftIndent));
                level->SetFirstIndent(m_ints.Get(ParaInt::FirstIndent));
            }
            // Replaces the single level, which may be destroyed by this; from here on only level
            // may be used and not single. For a level of type None the null entry stays, so the
            // paragraph still says explicitly that it has no list.
            Add(ParaAtt::Lists, nullptr);
            if (level)
                Add(level.get(), 0);
        }
    }
    if (schema < c_schemaLeadingFlags && m_ints.Contains(ParaInt::LeadingType)) {
        const int leading = m_ints.Get(ParaInt::LeadingType);
        // Proportional and AtLeast set both flags to true, any other leading type sets both to
        // false. Without a stored leading type neither flag gets an entry, and both remain
        // inherited.
        const bool atHeight = leading == Leading::Proportional || leading == Leading::AtLeast;
        Add(ParaBool::InitialBaselineAtHeight, atHeight);
        Add(ParaBool::LeadingIncludesAdvances, atHeight);
    }
}

// Replaces the style name only if a translation was found. The new name goes in through Add, which
// also turns on the clear-old-formatting flag.
void CParaAttsDelta::TranslateStyle() {
    CString translated;
    if (m_strings.Contains(ParaString::Style) &&
        ZKTranslate::Translate(ZKTranslate::StyleName, m_strings.Get(ParaString::Style), translated))
        Add(ParaString::Style, translated);
}

bool CParaAttsDelta::GetProperties(IClassProperty* node) const {
    CRefCount::GetProperties(node);
    CCachedHash::GetProperties(node);
    if (node == nullptr)
        return true;
    m_bools.WriteProperties(node);
    m_ints.WriteProperties(node);
    m_strings.WriteProperties(node);
    m_floats.WriteProperties(node);
    m_atts.WriteProperties(node);
    // The child must exist before the tab stops can write into it, so it is added first and taken
    // out again when they report nothing written.
    if (IClassProperty* tabStops = node->AddChild(c_tabStopsName)) {
        if (!m_tabStops->GetProperties(tabStops))
            node->RemoveChild(tabStops);
    }
    // A false flag is left out unless the node asks for all values, since SetProperties can read a
    // missing flag as false.
    if (m_clearOldFormatting || node->WantsAllValues())
        WriteBoolProperty(node, c_clearOldName, m_clearOldFormatting);
    return true;
}

bool CParaAttsDelta::SetProperties(IClassProperty* node) {
    CRefCount::SetProperties(node);
    CCachedHash::SetProperties(node);
    if (node == nullptr)
        return true;
    m_bools.ReadProperties(node);
    m_ints.ReadProperties(node);
    m_strings.ReadProperties(node);
    m_floats.ReadProperties(node);
    m_atts.ReadProperties(node);
    if (IClassProperty* tabStops = node->GetChild(c_tabStopsName))
        m_tabStops->SetProperties(tabStops);
    // There are three outcomes: a stored flag is taken over, a missing one becomes false if the
    // node wants missing values reset, and otherwise the present flag stays.
    bool flag = false;
    if (ReadBoolProperty(node, c_clearOldName, flag))
        m_clearOldFormatting = flag;
    else if (node->WantsResetMissing())
        m_clearOldFormatting = false;
    TranslateStyle();
    ResetHash();
    return true;
}

CString CParaAttsDelta::GetFork() const {
    return u"stylesheet";
}

CArchive& operator>>(CArchive& ar, CParaAttsDelta*& delta) {
    // The static_cast relies on ReadObject having checked the object against the class passed to
    // it.
    delta = static_cast<CParaAttsDelta*>(ar.ReadObject(RuntimeClassOf<CParaAttsDelta>()));
    return ar;
}

} // namespace Vantri
