/*
 * Resolves a paragraph's formatting by laying its own differences, the delta, over a named style
 * from a style sheet, and keeps the result in a flat cache. Edits to the delta go through
 * OwnDelta, which copies an immutable one first; the hash covers the delta and the sheet's
 * address, so a change to either resets it. MakeImmutable swaps the delta for the pool's shared
 * one and, given a sheet, fills the cache, so the sheet has to be set before it. Tab stops,
 * leading and scaling are worked out from the resolved values.
 */
#include "attributes/ParaAtts.h"

#include "attributes/AttsVisitor.h"
#include "attributes/DropCapAtts.h"
#include "attributes/GlyphAtts.h"
#include "attributes/ListAtts.h"
#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "attributes/Reports.h"
#include "attributes/SharedPool.h"
#include "attributes/StyleResolution.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "attributes/TabStops.h"
#include "composition/FieldExpander.h"
#include "win/Arithmetic.h"

#include <algorithm>
#include <cstdint>

namespace Vantri {

constexpr int c_paraAttsSchema = 10;

// constinit forces initialisation at compile time, so static initialisers in other files can use
// the class record whatever order they run in.
constinit const CRuntimeClass CParaAtts::s_runtimeClass = MakeRuntimeClass<CParaAtts, ZKObject>(
    "Vantri::CParaAtts", c_paraAttsSchema | VERSIONABLE_SCHEMA, &CParaAtts::CreateObject);

namespace {
} // namespace

CObject* CParaAtts::CreateObject() { return new CParaAtts(); }

CParaAtts::CParaAtts(CParaAttsDelta* delta) : m_delta(delta) {}

// The bases are default-constructed on purpose: the copy must not take over the source's reference
// count, immutable state or cached hash. The delta is copied as a mutable one, so edits to the
// copy do not reach the source.
CParaAtts::CParaAtts(const CParaAtts& other)
    : ZKObject(),
      Kernel::CIsImmutable(),
      CClientData(),
      Kernel::CCachedHash(),
      m_cache(other.m_cache),
      m_styleSheet(other.m_styleSheet),
      m_delta(other.m_delta ? static_cast<CParaAttsDelta*>(other.m_delta->BaseGetMutable()) : nullptr) {}

CParaAtts::~CParaAtts() {
    CParaAttsDelta::Free(&m_delta);
}

// A recycled object is filled by assignment, which also overwrites or clears whatever its old
// delta held; only when the pool has none free is a new one allocated.
CParaAtts* CParaAtts::Make(const CParaAtts& source) {
    if (CParaAtts* recycled = ParaAttsPool().TakeFree()) {
        *recycled = source;
        return recycled;
    }
    return new CParaAtts(source);
}

void CParaAtts::Free(Kernel::CPtr<CParaAtts>* atts) {
    FreeToPool(&ParaAttsPool, &IsParaAttsPoolShuttingDown, atts);
}

void CParaAtts::FlushCacheAll(const CStyleSheet* sheet) { ParaAttsPool().FlushCacheAll(sheet); }
void CParaAtts::OnDeleteStyleSheet(const CStyleSheet* sheet) { ParaAttsPool().OnDeleteStyleSheet(sheet); }

Kernel::CValuePtr<CParaAtts> CParaAtts::BaseGetShared() const { return ParaAttsPool().GetShared(this); }

Kernel::CIsImmutable* CParaAtts::BaseGetMutable() const { return Make(*this); }

// The delta is frozen before it goes to its pool, and the cache is filled while this object may
// still change. The base call comes last because it ends the mutable phase.
void CParaAtts::MakeImmutable() {
    if (m_delta) {
        if (!m_delta->IsImmutable())
            m_delta->MakeImmutable();
        const Kernel::CValuePtr<CParaAttsDelta> shared = m_delta->BaseGetShared();
        // The cast only lets the member hold the shared delta; it stays unwritten because OwnDelta
        // copies an immutable delta before handing it out. The previous one goes back through
        // Free.
        Kernel::CPtr<CParaAttsDelta> previous = std::exchange(m_delta, const_cast<CParaAttsDelta*>(shared.get()));
        CParaAttsDelta::Free(&previous);
    }
    if (m_styleSheet != nullptr) {
        UpdateCache(&m_cache);
        m_gotCache = true;
    }
    CIsImmutable::MakeImmutable();
}

void CParaAtts::RecycleToMutable() {
    CIsImmutable::RecycleToMutable();
    if (m_delta) {
        // With a count of 2 somebody else still reads this delta, so it is replaced by a mutable
        // copy, which is then emptied. With a count of 1 it belongs to this object alone and is
        // reused in place.
        if (m_delta->GetRefCount() > 1) {
            m_delta = static_cast<CParaAttsDelta*>(m_delta->BaseGetMutable());
            m_delta->clear();
        } else {
            m_delta->RecycleToMutable();
        }
    }
    m_gotCache = false;
    m_styleSheet = nullptr;
    ResetHash();
}

// Copies the contents into this object's own delta instead of sharing the source's. The cache is
// not copied, only marked out of date, so it has to be resolved again.
CParaAtts& CParaAtts::operator=(const CParaAtts& source) {
    if (this == &source)
        return *this;
    if (source.m_delta)
        *OwnDelta() = *source.m_delta;
    else if (m_delta)
        m_delta->clear();
    m_styleSheet = source.m_styleSheet;
    m_gotCache = false;
    ResetHash();
    return *this;
}

// Gives a delta that may be written to: a new one if there is none, a mutable copy if the present
// one is immutable and so perhaps shared with other paragraphs. Callers that change it must call
// ResetHash afterwards.
CParaAttsDelta* CParaAtts::OwnDelta() {
    if (!m_delta)
        m_delta = CParaAttsDelta::Make();
    else if (m_delta->IsImmutable())
        m_delta = static_cast<CParaAttsDelta*>(m_delta->BaseGetMutable());
    return m_delta.get();
}

// ---- changes ------------------------------------------------------------------------------

void CParaAtts::SetStyleSheet(const CStyleSheet* sheet) {
    if (sheet == m_styleSheet)
        return;
    // The sheet's address is part of the hash, so a hash cached under the old sheet would no
    // longer match this value.
    m_styleSheet = sheet;
    ResetHash();
}

void CParaAtts::SetDelta(const CParaAttsDelta* delta) {
    // Takes a mutable copy, so later edits here leave the caller's delta alone; null leaves the
    // paragraph with no delta.
    m_delta = delta != nullptr ? static_cast<CParaAttsDelta*>(delta->BaseGetMutable()) : nullptr;
    ResetHash();
}

void CParaAtts::ApplyDelta(const CParaAttsDelta* delta) {
    if (delta == nullptr)
        return;
    CParaAttsDelta* own = OwnDelta();
    // A delta so marked replaces the formatting instead of adding to it: the paragraph's own
    // values are emptied first, and only then are the new ones merged in.
    if (delta->IsClearOldFormatting())
        own->clear();
    delta->AddTo(own);
    ResetHash();
}

void CParaAtts::RemoveRedundantDeltas(const CParaAttsFlat* flat) {
    OwnDelta()->RemoveRedundant(flat);
    ResetHash();
}

// Builds the baseline from the style alone, leaving out the paragraph's own values; otherwise each
// of them would be compared with itself and look redundant. Without a sheet or a resolver the
// baseline is a default flat set.
void CParaAtts::RemoveRedundantDeltas() {
    CParaAttsFlat flat;
    const IStyleResolution* resolution = GetStyleResolution();
    if (resolution != nullptr && m_styleSheet != nullptr)
        resolution->ApplyTo(m_styleSheet, &flat, OwnDelta()->Get(ParaString::Style));
    RemoveRedundantDeltas(&flat);
}

void CParaAtts::ScaleBy(double horizontal, double vertical) {
    // MakeScaleDelta reads m_cache directly, so the cache must be brought up to date first. The
    // scaled results are then applied as the paragraph's own values, including those that came
    // from the style.
    UpdateCache(&m_cache);
    m_gotCache = true;
    const Kernel::CPtr<CParaAttsDelta> scale = MakeScaleDelta(horizontal, vertical);
    ApplyDelta(scale.get());
}

// Needs a current m_cache. Leading and paragraph spacing take the vertical factor, indents and tab
// distances the horizontal one: a SpaceBefore of 120 with a vertical factor of 1.5 becomes 180.
// Relative leading is left out, since it is a multiple of a height that scales by itself.
Kernel::CPtr<CParaAttsDelta> CParaAtts::MakeScaleDelta(double horizontal, double vertical) const {
    Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
    static constexpr ParaInt::Type c_vertical[] = {ParaInt::AbsLeading, ParaInt::SpaceBefore, ParaInt::SpaceAfter};
    static constexpr ParaInt::Type c_horizontal[] = {ParaInt::FirstIndent,   ParaInt::LeftIndent,
                                                     ParaInt::RightIndent,   ParaInt::DropCapIndent,
                                                     ParaInt::DefaultTabStops};
    for (ParaInt::Type type : c_vertical)
        delta->Add(type, RoundHalfUpToInt(m_cache.Get(type) * vertical));
    for (ParaInt::Type type : c_horizontal)
        delta->Add(type, RoundHalfUpToInt(m_cache.Get(type) * horizontal));
    CTabStops stops(m_cache.GetTabStops());
    stops.Scale(horizontal);
    delta->SetTabStopsDelta(stops);
    for (int i = 0; i < ParaAtt::c_capacity; ++i) {
        const auto type = ParaAtt::Type(i);
        const CAtt* att = m_cache.Get(type);
        // Attributes that do not scale are not added, so applying the delta leaves them as they
        // are.
        if (att != nullptr && att->IsScalable(horizontal, vertical)) {
            const Kernel::CPtr<CAtt> scaled(att->MakeScaled(horizontal, vertical));
            delta->Add(type, scaled.get());
        }
    }
    return delta;
}

// ---- derivations ----------------------------------------------------------------------------

Kernel::CValuePtr<CParaAtts> CParaAtts::ApplyToCopy(const CParaAttsDelta* delta, bool removeRedundant) const {
    if (delta == nullptr)
        return this;
    // A paragraph without a delta changes as soon as the incoming one is not empty. A delta that
    // names a style goes on even when no value would change, so that redundant values can still be
    // removed under that style.
    const bool changes = m_delta ? delta->WouldChange(*m_delta) : !delta->empty();
    if (!changes && !delta->Contains(ParaString::Style))
        return this;
    Kernel::CPtr<CParaAtts> copy = GetMutable();
    copy->ApplyDelta(delta);
    if (removeRedundant)
        copy->RemoveRedundantDeltas();
    // The pool supplies the lasting value, so equal results are shared; the working copy is then
    // handed back for reuse.
    Kernel::CValuePtr<CParaAtts> shared = copy->BaseGetShared();
    Free(&copy);
    return shared;
}

Kernel::CValuePtr<CParaAtts> CParaAtts::GetWithStyleSheet(const CStyleSheet* sheet) const {
    if (sheet == m_styleSheet)
        return this;
    const Kernel::CPtr<CParaAtts> copy = GetMutable();
    copy->SetStyleSheet(sheet);
    // Made immutable by the pool when it is a new value: the resolution is not paid for one
    // the pool has already.
    return copy->BaseGetShared();
}

void CParaAtts::Accept(CAttsVisitor* visitor) const {
    if (const auto* lists = DynamicDownCast<CListAtts>(Get(ParaAtt::Lists)))
        lists->Accept(visitor);
    // The visitor is called with null when a drop cap is set but has no attributes of its own, so
    // visitors must accept null.
    if (GetDropCapType() != DropCap::None) {
        const auto* dropCap = DynamicDownCast<CDropCapAtts>(Get(ParaAtt::DropCap));
        visitor->VisitGlyphAttsDelta(dropCap != nullptr ? dropCap->Get() : nullptr);
    }
}

Kernel::CValuePtr<CParaAtts> CParaAtts::GetFollowingAtts() const {
    if (m_styleSheet == nullptr)
        return this;
    const CString& current = Get(ParaString::Style);
    const CStyle* style = m_styleSheet->Get(current);
    // A style name the sheet does not know falls back to the sheet's default paragraph style.
    const CString name = style != nullptr ? style->GetFollowingName() : m_styleSheet->GetDefaultParaName();
    const bool restart = Get(ParaBool::IsRestartList);
    // Looks only at the paragraph's own delta, since Remove below can take away only what is
    // stored there; a drop cap that comes from a style is not touched.
    const bool dropCap = m_delta && m_delta->Get(ParaInt::DropCapType) != 0;
    if (name == current && !restart && !dropCap)
        return this;
    const Kernel::CPtr<CParaAtts> copy = GetMutable();
    CParaAttsDelta* delta = copy->OwnDelta();
    delta->Add(ParaString::Style, name);
    // Stored as an explicit false, because the resolved true may come from a style and removing
    // the own value would not switch it off.
    if (restart)
        delta->Add(ParaBool::IsRestartList, false);
    if (dropCap)
        delta->Remove(ParaInt::DropCapType);
    copy->ResetHash();
    // Runs after the style name has changed, so the paragraph's values are measured against the
    // following style and not the old one.
    copy->RemoveRedundantDeltas();
    copy->MakeImmutable();
    return copy.get();
}

// ---- value ----------------------------------------------------------------------------------

DWORD CParaAtts::GetUncachedHash() const {
    // Uses the sheet's address, not its contents, so the hash means nothing outside the running
    // process and must not be relied on in stored data.
    return (m_delta ? m_delta->GetHash() : 0) ^ HashOfAddress(m_styleSheet);
}

bool CParaAtts::operator==(const CParaAtts& other) const {
    if (this == &other)
        return true;
    // Comparing hashes first rejects most unequal values cheaply; equal hashes prove nothing, so
    // the deltas are still compared below.
    if (GetHash() != other.GetHash() || m_styleSheet != other.m_styleSheet)
        return false;
    if (!m_delta || !other.m_delta)
        return !m_delta && !other.m_delta;
    return *m_delta == *other.m_delta;
}

bool CParaAtts::IsStyleOnly() const { return m_delta && m_delta->IsStyleOnly(); }

int CParaAtts::Get(ParaFloat::Type type, double x) const {
    // Rounds the product, not the factor: a relative leading of 1.2 and a height of 100 give 120,
    // which is then fitted to the target precision.
    return Quantise(Get(type) * x, Get(ParaFloat::TargetPrecision));
}

// ---- tab stops and leading ------------------------------------------------------------------

void CParaAtts::ExpandParagraphStart(CFieldExpander* expander) const {
    const CListAtts* list = GetListAtts();
    if (list == nullptr)
        return;
    const int level = Get(ParaInt::IndentLevel);
    // Renumbering comes before expansion on the same expander, so the level's text is expanded
    // with the numbering already updated.
    list->Renumber(expander, level, Get(ParaBool::IsRestartList));
    GetListAtt(level)->Expand(expander);
}

// The list's stop wins outright. After it comes the nearer of the left indent and the ruler stop,
// the ruler winning a tie: from position 100, an indent of 360 beats a ruler stop at 500, but not
// one at 360. Default stops are tried only when neither exists.
CTabStop CParaAtts::GetTabStop(int position, int limit) const {
    CTabStop stop;
    if (GetListTabStop(&stop, position))
        return stop;
    CTabStop ruler;
    const bool hasRuler = GetRulerTabStop(&ruler, position, limit);
    if (GetIndentTabStop(&stop, position) && (!hasRuler || stop.GetPosition() < ruler.GetPosition()))
        return stop;
    if (hasRuler)
        return ruler;
    if (GetDefaultTabStop(&stop, position))
        return stop;
    // Last resort: a stop at the current position, so the tab takes no width.
    return CTabStop(position, Tab::Left);
}

bool CParaAtts::GetListTabStop(CTabStop* out, int position) const {
    const CListAtt* level = GetCurrentListAtt();
    if (level->IsNone())
        return false;
    // The level's stop is measured from the left indent. The sum is made in 64 bits and clamped,
    // so a huge indent cannot wrap round to a negative position.
    const int x = SaturateToInt(std::int64_t(Get(ParaInt::LeftIndent)) + level->GetTabStopPosition());
    if (x <= position)
        return false;
    *out = CTabStop(x, Tab::Left);
    return true;
}

bool CParaAtts::GetIndentTabStop(CTabStop* out, int position) const {
    const int indent = Get(ParaInt::LeftIndent);
    if (indent <= position)
        return false;
    *out = CTabStop(indent, Tab::Left);
    return true;
}

bool CParaAtts::GetRulerTabStop(CTabStop* out, int position, int limit) const {
    // Takes the first stop that fits, so the nearest one is found only if the stops are in
    // ascending order. Bar stops never catch a tab.
    for (const CTabStop& stop : GetTabStops()) {
        if (stop.GetPosition() <= position || stop.GetType() == Tab::Bar)
            continue;
        *out = stop;
        // A right stop beyond the limit is pulled back to it, so one at 9360 with a limit of 9000
        // acts at 9000. Only the copy in out changes.
        if (stop.GetType() == Tab::Right && stop.GetPosition() > limit)
            out->SetPosition(limit);
        return true;
    }
    return false;
}

bool CParaAtts::GetDefaultTabStop(CTabStop* out, int position) const {
    // An interval of zero or less means no default stops, and also keeps the remainder below from
    // dividing by zero. With an interval of 360, position 500 gives 500 + 360 - 140 = 720, and
    // position 720 moves on to 1080.
    const int interval = Get(ParaInt::DefaultTabStops);
    if (interval <= 0)
        return false;
    *out = CTabStop(position + interval - position % interval, Tab::Left);
    return true;
}

// Proportional types multiply the height, AtLeast lets a taller line grow (240 with a height of
// 300 gives 300), and Exactly ignores the height.
int CParaAtts::GetLeading(int height) const {
    switch (m_cache.GetLeadingType()) {
    case Leading::Proportional:
    case Leading::ProportionalHeight:
        return Get(ParaFloat::RelLeading, height);
    case Leading::AtLeast:
        return std::max(Get(ParaInt::AbsLeading), height);
    case Leading::Exactly:
        return Get(ParaInt::AbsLeading);
    default:
        Verify(false, c_paraAttsUnknownLeading);
        return height;
    }
}

int CParaAtts::GetMinimumLeading(int height) const {
    const Leading::Type type = m_cache.GetLeadingType();
    // Proportional leading may make the minimum smaller than the height but never larger: with a
    // height of 200, a factor of 1.5 gives 200 and 0.8 gives 160.
    if (type == Leading::Proportional || type == Leading::ProportionalHeight)
        return std::min(GetLeading(height), height);
    return GetLeading(height);
}

// ---- persistence --------------------------------------------------------------------------

void CParaAtts::Serialize(CArchive& ar) {
    // The style sheet is not part of this record; SerializeWithContext stores it beside the
    // object. The order of the base parts is the archive layout and must stay the same for reading
    // and writing.
    SerializeSchema(ar, 0, c_paraAttsSchema);
    Kernel::CRefCount::Serialize(ar);
    CClientData::Serialize(ar);
    Kernel::CCachedHash::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteObject(m_delta.get());
        return;
    }
    m_delta = static_cast<CParaAttsDelta*>(ar.ReadObject(RuntimeClassOf<CParaAttsDelta>()));
    m_gotCache = false;
    ResetHash();
}

void CParaAtts::SerializeWithContext(CArchive& ar, Kernel::CValuePtr<CParaAtts>& atts) {
    if (ar.IsStoring()) {
        ar.WriteObject(atts ? atts->GetStyleSheet() : nullptr);
        ar.WriteObject(atts.get());
        return;
    }
    const auto* sheet = static_cast<const CStyleSheet*>(ar.ReadObject(RuntimeClassOf<CStyleSheet>()));
    auto* read = static_cast<CParaAtts*>(ar.ReadObject(RuntimeClassOf<CParaAtts>()));
    // The sheet goes in before MakeImmutable, which resolves the cache from it. An object met
    // earlier in the same archive may come back already immutable; it is shared by then and keeps
    // the sheet it has.
    if (read != nullptr && !read->IsImmutable()) {
        read->SetStyleSheet(sheet);
        read->MakeImmutable();
    }
    atts = read;
}

bool CParaAtts::GetProperties(IClassProperty* node) const {
    Kernel::CRefCount::GetProperties(node);
    Kernel::CCachedHash::GetProperties(node);
    Vantri::WriteObject(node, u"delta", m_delta.get());
    return true;
}

bool CParaAtts::SetProperties(IClassProperty* node) {
    Kernel::CRefCount::SetProperties(node);
    CClientData::SetProperties(node);
    Kernel::CCachedHash::SetProperties(node);
    Kernel::CPtr<CParaAttsDelta> delta;
    // The present delta is kept when the node holds no readable one.
    if (Vantri::ReadObject(node, u"delta", delta))
        m_delta = delta;
    ResetHash();
    return true;
}

bool CParaAtts::GetPropertiesWithContext(IClassProperty* node, const Kernel::CValuePtr<CParaAtts>& atts) {
    if (node != nullptr)
        node->WriteObject(atts->GetRuntimeClassName(), atts.get());
    Vantri::WriteObject(node, u"Stylesheet", atts->GetStyleSheet());
    return true;
}

bool CParaAtts::SetPropertiesWithContext(IClassProperty* node, Kernel::CValuePtr<CParaAtts>& atts) {
    Kernel::CPtr<CParaAtts> read;
    // Without a readable object the caller's atts stay unchanged and the result is false.
    if (!Vantri::ReadObject(node, nullptr, read))
        return false;
    if (!read->IsImmutable()) {
        Kernel::CPtr<CStyleSheet> sheet;
        Vantri::ReadObject(node, u"Stylesheet", sheet);
        read->SetStyleSheet(sheet.get());
        read->MakeImmutable();
    }
    atts = read.get();
    return true;
}

// ---- resolution -----------------------------------------------------------------------------

void CParaAtts::FlushCache() const {
    // Recomputes the cache at once instead of merely marking it out of date.
    UpdateCache(&m_cache);
    m_gotCache = true;
}

// Layers defaults, then the style, then the paragraph's own values, so later layers win. Precision
// comes last because the style or the delta may set it. Without a delta the result is the plain
// defaults.
void CParaAtts::UpdateCache(CParaAttsFlat* flat) const {
    *flat = CParaAttsFlat();
    if (!m_delta)
        return;
    const IStyleResolution* resolution = GetStyleResolution();
    if (resolution != nullptr && m_styleSheet != nullptr)
        resolution->ApplyTo(m_styleSheet, flat, m_delta->Get(ParaString::Style));
    m_delta->ApplyTo(flat);
    ApplyTargetPrecision(flat);
}

void CParaAtts::ApplyTargetPrecision(CParaAttsFlat* flat) const {
    const double precision = flat->Get(ParaFloat::TargetPrecision);
    // Zero, negative and 1 all mean whole units, which the integers already are. Storing 1.0 gives
    // later Quantise calls a positive precision to work with.
    if (precision <= 0.0 || precision == 1.0) {
        flat->Set(ParaFloat::TargetPrecision, 1.0);
        return;
    }
    static constexpr ParaInt::Type c_rounded[] = {ParaInt::AbsLeading,    ParaInt::SpaceBefore, ParaInt::SpaceAfter,
                                                  ParaInt::FirstIndent,   ParaInt::LeftIndent,  ParaInt::RightIndent,
                                                  ParaInt::DropCapIndent, ParaInt::DefaultTabStops};
    for (ParaInt::Type type : c_rounded)
        flat->Set(type, Quantise(flat->Get(type), precision));
}

} // namespace Vantri
