/*
 * Implements a character formatting set made of a style sheet, a paragraph style name and a delta
 * of direct changes. Editing methods work on a private mutable delta and reset the cached hash.
 * MakeImmutable then swaps the delta for its shared form and resolves everything into m_cache:
 * defaults first, then styles, then the delta, then the height grid. The deriving methods take a
 * mutable copy, change it and return the pool's shared instance, so equal sets can be one object.
 * Sets read from an archive or property node must be bound to their sheet and paragraph style
 * before they enter the pool.
 */
#include "attributes/GlyphAtts.h"

#include "attributes/Delta.h"
#include "attributes/Persistence.h"
#include "attributes/Reports.h"
#include "opentype/GsrLookups.h"
#include "attributes/PropertyHelpers.h"
#include "attributes/SharedPool.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "attributes/StyleResolution.h"
#include "win/Arithmetic.h"

#include <algorithm>
#include <cstdint>

namespace Vantri {

constexpr int c_glyphAttsClassSchema = 10;
// The PANOSE bytes joined the record at 11.
constexpr int c_schemaNoPanose = 10;
constexpr int c_schemaPanose = 11;

constinit const CRuntimeClass CGlyphAtts::s_runtimeClass = MakeRuntimeClass<CGlyphAtts, ZKObject>(
    "Vantri::CGlyphAtts", c_glyphAttsClassSchema | VERSIONABLE_SCHEMA, &CGlyphAtts::CreateObject);

namespace {
// GetStyleName returns a reference, so the answer for a set without a delta needs an object that
// outlives the call.
const CString c_emptyName;
} // namespace

// Folds the upper half of the address into the lower: 0x0000000100000010 becomes 0x00000011, and
// null becomes 0. Widening to 64 bits first keeps the shift by 32 defined where pointers have 32
// bits.
DWORD HashOfAddress(const void* address) {
    const auto value = std::uint64_t(reinterpret_cast<std::uintptr_t>(address));
    return DWORD(value ^ (value >> 32));
}

CObject* CGlyphAtts::CreateObject() { return new CGlyphAtts(); }

CGlyphAtts::CGlyphAtts(CGlyphAttsDelta* delta) : m_delta(delta) {}

// The bases are default-constructed instead of copied, so the copy inherits neither the source's
// immutable state nor its cached hash. The delta is duplicated through BaseGetMutable, so editing
// the copy leaves the source alone.
CGlyphAtts::CGlyphAtts(const CGlyphAtts& other)
    : ZKObject(),
      Kernel::CIsImmutable(),
      CClientData(),
      Kernel::CCachedHash(),
      m_styleSheet(other.m_styleSheet),
      m_delta(other.m_delta ? static_cast<CGlyphAttsDelta*>(other.m_delta->BaseGetMutable()) : nullptr),
      m_paraStyleName(other.m_paraStyleName),
      m_cache(other.m_cache) {}

CGlyphAtts::~CGlyphAtts() {
    CGlyphAttsDelta::Free(&m_delta);
}

// A recycled set is filled by assignment, which can write into the delta object it still owns.
// Only when the pool has none free is a new set constructed.
CGlyphAtts* CGlyphAtts::Make(const CGlyphAtts& source) {
    if (CGlyphAtts* recycled = GlyphAttsPool().TakeFree()) {
        *recycled = source;
        return recycled;
    }
    return new CGlyphAtts(source);
}

void CGlyphAtts::Free(Kernel::CPtr<CGlyphAtts>* atts) {
    FreeToPool(&GlyphAttsPool, &IsGlyphAttsPoolShuttingDown, atts);
}

void CGlyphAtts::FlushCacheAll(const CStyleSheet* sheet) { GlyphAttsPool().FlushCacheAll(sheet); }
void CGlyphAtts::OnDeleteStyleSheet(const CStyleSheet* sheet) { GlyphAttsPool().OnDeleteStyleSheet(sheet); }

Kernel::CValuePtr<CGlyphAtts> CGlyphAtts::BaseGetShared() const { return GlyphAttsPool().GetShared(this); }

Kernel::CIsImmutable* CGlyphAtts::BaseGetMutable() const { return Make(*this); }

// Freezes the set in a fixed order: the delta is made shared first, the cache is resolved from it,
// the metrics follow as in FlushCache, and the base class marks the set immutable last.
void CGlyphAtts::MakeImmutable() {
    if (m_delta) {
        if (!m_delta->IsImmutable())
            m_delta->MakeImmutable();
        const Kernel::CValuePtr<CGlyphAttsDelta> shared = m_delta->BaseGetShared();
        // The old pointer is kept in previous so that the private delta can be handed to Free
        // after the swap. The const_cast only satisfies the member's type: the shared delta must
        // not be written to, and OwnDelta copies it before an edit.
        Kernel::CPtr<CGlyphAttsDelta> previous = std::exchange(m_delta, const_cast<CGlyphAttsDelta*>(shared.get()));
        CGlyphAttsDelta::Free(&previous);
    }
    UpdateCache(&m_cache);
    m_gotCache = true;
    UpdateMetrics();
    CIsImmutable::MakeImmutable();
}

void CGlyphAtts::RecycleToMutable() {
    CIsImmutable::RecycleToMutable();
    if (m_delta) {
        // A count above 1 means somebody else still holds this delta, so the set moves to a
        // mutable copy and empties that. With a count of 1 the delta belongs to this set alone and
        // is reused in place.
        if (m_delta->GetRefCount() > 1) {
            m_delta = static_cast<CGlyphAttsDelta*>(m_delta->BaseGetMutable());
            m_delta->clear();
        } else {
            m_delta->RecycleToMutable();
        }
    }
    m_gotCache = false;
    m_styleSheet = nullptr;
    // A recycled set must not keep a metrics object alive in the cache.
    m_fontMetrics = nullptr;
    ResetHash();
}

// Copies the delta by value into this set's own delta, so the two sets share nothing that can be
// edited. The resolved cache is not copied but marked stale.
CGlyphAtts& CGlyphAtts::operator=(const CGlyphAtts& source) {
    if (this == &source)
        return *this;
    if (source.m_delta)
        *OwnDelta() = *source.m_delta;
    else if (m_delta)
        m_delta->clear();
    m_paraStyleName = source.m_paraStyleName;
    m_styleSheet = source.m_styleSheet;
    m_gotCache = false;
    m_panose = PANOSE{};
    ResetHash();
    return *this;
}

// Gives the editing methods a delta they may write to. A missing one is created empty, an
// immutable one is replaced by a mutable copy, and one that is already mutable is used as it is.
// Writing to m_delta without this step could alter a delta that other sets share.
CGlyphAttsDelta* CGlyphAtts::OwnDelta() {
    if (!m_delta)
        m_delta = CGlyphAttsDelta::Make();
    else if (m_delta->IsImmutable())
        m_delta = static_cast<CGlyphAttsDelta*>(m_delta->BaseGetMutable());
    return m_delta.get();
}

const CString& CGlyphAtts::GetStyleName() const {
    return m_delta ? m_delta->Get(GlyphString::Style) : c_emptyName;
}

// ---- changes ------------------------------------------------------------------------------

void CGlyphAtts::SetStyleSheet(const CStyleSheet* sheet) {
    m_styleSheet = sheet;
    ResetHash();
}

void CGlyphAtts::SetParaStyleName(const CString& name) {
    m_paraStyleName = name;
    ResetHash();
}

void CGlyphAtts::SetDelta(const CGlyphAttsDelta* delta) {
    // Takes a mutable copy, so later edits here do not reach the caller's delta. Null leaves the
    // set without a delta, which UpdateCache does not accept.
    m_delta = delta != nullptr ? static_cast<CGlyphAttsDelta*>(delta->BaseGetMutable()) : nullptr;
    ResetHash();
}

void CGlyphAtts::ApplyDelta(const CGlyphAttsDelta* delta, bool keepHeight) {
    if (delta == nullptr)
        return;
    // Old formatting is cleared before the new entries are added; the other way round, the
    // clearing could remove what the delta has just brought. keepHeight matters only when the
    // delta asks for that clearing.
    CGlyphAttsDelta* own = OwnDelta();
    if (delta->IsClearOldFormatting())
        own->ClearFormatting(keepHeight);
    delta->AddTo(own);
    ResetHash();
}

void CGlyphAtts::RemoveDelta(const CGlyphAttsDelta* delta) {
    OwnDelta()->Remove(delta);
    ResetHash();
}

void CGlyphAtts::RemoveRedundantDeltas() {
    // Collects what the styles alone would give, so that direct entries repeating it can be
    // dropped. Without a resolution service or a style sheet the comparison is with a
    // default-constructed set.
    CGlyphAttsFlat flat;
    if (const IStyleResolution* resolution = GetStyleResolution(); resolution != nullptr && m_styleSheet != nullptr)
        resolution->ApplyTo(m_styleSheet, &flat, m_paraStyleName, GetStyleName());
    RemoveRedundantDeltas(&flat);
}

void CGlyphAtts::RemoveRedundantDeltas(const CGlyphAttsFlat* flat) {
    OwnDelta()->RemoveRedundant(flat);
    ResetHash();
}

void CGlyphAtts::ScaleBy(double horizontal, double vertical) {
    // The scale is computed from resolved values, so the cache must be current first. The results
    // become direct entries: a height of 20 that came from a style, scaled vertically by 1.5, is
    // afterwards a direct height of 30. The cache still shows 20 at that point, so it is marked
    // stale.
    UpdateCache();
    const Kernel::CPtr<CGlyphAttsDelta> scale = MakeScaleDelta(horizontal, vertical);
    scale->AddTo(OwnDelta());
    m_gotCache = false;
    ResetHash();
}

Kernel::CPtr<CGlyphAttsDelta> CGlyphAtts::MakeScaleDelta(double horizontal, double vertical) const {
    if (!m_gotCache)
        UpdateCache();
    Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
    struct Scaled {
        GlyphInt::Type type;
        bool horizontal;
    };
    // The flag selects the factor: true takes the horizontal one, false the vertical one. These
    // entries are added even if the factor is 1.
    static constexpr Scaled c_ints[] = {{GlyphInt::Height, false},
                                        {GlyphInt::Advance, false},
                                        {GlyphInt::MinKerningHeight, false},
                                        {GlyphInt::AbsWidth, true},
                                        {GlyphInt::AbsLetterSpace, true}};
    for (const Scaled& s : c_ints)
        delta->Add(s.type, RoundHalfEvenToInt(m_cache.Get(s.type) * (s.horizontal ? horizontal : vertical)));
    // Relative values follow the height, which already grows by the vertical factor, so only the
    // ratio of the factors remains to be applied. With horizontal 2 and vertical 1, a relative
    // width of 1.0 becomes 2.0; with equal factors the ratio is 1 and no entry is needed.
    if (horizontal != vertical)
        for (GlyphFloat::Type type : {GlyphFloat::RelWidth, GlyphFloat::RelLetterSpace, GlyphFloat::RelOffsetX})
            delta->Add(type, m_cache.Get(type) * horizontal / vertical);
    for (int i = 0; i < GlyphAtt::c_capacity; ++i) {
        const auto type = GlyphAtt::Type(i);
        const CAtt* att = m_cache.Get(type);
        // Empty slots and objects that report themselves unaffected by these factors get no entry,
        // so the scale delta does not override them.
        if (att != nullptr && att->IsScalable(horizontal, vertical)) {
            const Kernel::CPtr<CAtt> scaled(att->MakeScaled(horizontal, vertical));
            delta->Add(type, scaled.get());
        }
    }
    return delta;
}

// ---- derivations ----------------------------------------------------------------------------

Kernel::CValuePtr<CGlyphAtts> CGlyphAtts::ApplyToCopy(const CGlyphAttsDelta* delta, bool keepHeight,
                                                      bool removeRedundant) const {
    if (delta == nullptr)
        return this;
    // Without a delta of its own, the set is changed by any entry at all.
    const bool changes = m_delta ? delta->WouldChange(*m_delta) : !delta->empty();
    // A Style entry is applied even if no value would change, because ApplyDelta may also have to
    // clear direct formatting for it.
    if (!changes && !delta->Contains(GlyphString::Style))
        return this;
    Kernel::CPtr<CGlyphAtts> copy = GetMutable();
    copy->ApplyDelta(delta, keepHeight);
    if (removeRedundant)
        copy->RemoveRedundantDeltas();
    // The result gets its own pointer before the working copy is given up, so it stays valid
    // whatever Free does with the copy.
    Kernel::CValuePtr<CGlyphAtts> shared = copy->BaseGetShared();
    Free(&copy);
    return shared;
}

Kernel::CValuePtr<CGlyphAtts> CGlyphAtts::RemoveFromCopy(const CGlyphAttsDelta* delta) const {
    const Kernel::CPtr<CGlyphAtts> copy = GetMutable();
    copy->RemoveDelta(delta);
    return copy->BaseGetShared();
}

Kernel::CValuePtr<CGlyphAtts> CGlyphAtts::GetWithStyleSheet(const CStyleSheet* sheet) const {
    if (sheet == m_styleSheet)
        return this;
    const Kernel::CPtr<CGlyphAtts> copy = GetMutable();
    copy->SetStyleSheet(sheet);
    // Made immutable by the pool when it is a new value: the resolution is not paid for one
    // the pool has already.
    return copy->BaseGetShared();
}

Kernel::CValuePtr<CGlyphAtts> CGlyphAtts::GetWithParaStyle(const CString& name, bool removeRedundant) const {
    // With removeRedundant the copy is made even for an unchanged name, since direct entries may
    // still have to go.
    if (name == m_paraStyleName && !removeRedundant)
        return BaseGetShared();
    const Kernel::CPtr<CGlyphAtts> copy = GetMutable();
    // The name is set before the redundancy pass, because that pass resolves the styles with it.
    copy->SetParaStyleName(name);
    if (removeRedundant)
        copy->RemoveRedundantDeltas();
    return copy->BaseGetShared();
}

bool CGlyphAtts::FollowsItself() const {
    return m_styleSheet == nullptr || Get(GlyphString::Style) != m_styleSheet->GetPlaceholderName();
}

// Replaces the placeholder style by the style it is based on. If the set is not in the placeholder
// style, or no base style can be found, the set itself is returned.
Kernel::CValuePtr<CGlyphAtts> CGlyphAtts::GetFollowingAtts() const {
    if (FollowsItself())
        return this;
    auto glyphStyle = [this](const CString& name) {
        // An unknown name falls back to the sheet's default glyph style, which may itself be null,
        // so both results are tested below.
        const CStyle* style = m_styleSheet->Get(name, false);
        return style != nullptr ? style : m_styleSheet->GetDefaultGlyphStyle();
    };
    const CStyle* placeholder = glyphStyle(Get(GlyphString::Style));
    const CStyle* base = placeholder != nullptr ? glyphStyle(placeholder->GetBaseName()) : nullptr;
    if (base == nullptr)
        return this;
    // The delta's clear flag is false, so direct formatting survives and only the style name
    // changes. The temporary delta lives until the call returns.
    return ApplyToCopy(Delta(GlyphString::Style, base->GetName(), false).get(), true, false);
}

ZKFontMap* CGlyphAtts::GetFontMap() const { return m_styleSheet != nullptr ? m_styleSheet->GetFontMap() : nullptr; }

// ---- value ----------------------------------------------------------------------------------

DWORD CGlyphAtts::GetUncachedHash() const {
    const DWORD deltaHash = m_delta ? m_delta->GetHash() : 0;
    return deltaHash ^ HashOfAddress(m_styleSheet) ^ Kernel::GetHash(m_paraStyleName);
}

bool CGlyphAtts::operator==(const CGlyphAtts& other) const {
    if (this == &other)
        return true;
    // Comparing hashes first rejects most unequal sets without walking their deltas. Equal hashes
    // prove nothing, so the parts are still compared.
    if (GetHash() != other.GetHash() || m_styleSheet != other.m_styleSheet || m_paraStyleName != other.m_paraStyleName)
        return false;
    // A missing delta equals only another missing one, not an empty delta.
    if (!m_delta || !other.m_delta)
        return !m_delta && !other.m_delta;
    return *m_delta == *other.m_delta;
}

bool CGlyphAtts::IsStyleOnly() const { return m_delta && m_delta->IsStyleOnly(); }

// Gives the width relative to the height for either way of stating it: an absolute width of 120 at
// height 240 gives 0.5. An unknown width type is reported and treated as relative.
double CGlyphAtts::GetRelWidth() const {
    switch (GetWidthType()) {
    case 0:
        return Get(GlyphFloat::RelWidth);
    case 1:
        return double(Get(GlyphInt::AbsWidth)) / double(Get(GlyphInt::Height));
    default:
        Verify(false, c_glyphAttsUnknownWidthType);
        return Get(GlyphFloat::RelWidth);
    }
}

// ---- persistence --------------------------------------------------------------------------

void CGlyphAtts::Serialize(CArchive& ar) {
    // The style sheet and paragraph style name are not part of this record. SerializeWithContext
    // stores them beside it, and a loaded set needs BindContext before it can be resolved.
    const int schema = SerializeSchema(ar, c_schemaNoPanose, c_schemaPanose);
    Kernel::CRefCount::Serialize(ar);
    CClientData::Serialize(ar);
    Kernel::CCachedHash::Serialize(ar);
    auto* panose = reinterpret_cast<BYTE*>(&m_panose);
    // The record holds exactly ten bytes, written one at a time, so a structure of another size
    // must not compile.
    static_assert(sizeof(PANOSE) == 10);
    if (ar.IsStoring()) {
        ar.WriteObject(m_delta.get());
        for (int i = 0; i < 10; ++i)
            ar << panose[i];
        return;
    }
    m_delta = static_cast<CGlyphAttsDelta*>(ar.ReadObject(RuntimeClassOf<CGlyphAttsDelta>()));
    // Cleared first, so that a schema 10 record, which has no such bytes, leaves zeros.
    m_panose = PANOSE{};
    if (schema >= c_schemaPanose)
        for (int i = 0; i < 10; ++i)
            ar >> panose[i];
    m_gotCache = false;
    ResetHash();
}

void CGlyphAtts::SerializeWithContext(CArchive& ar, Kernel::CValuePtr<CGlyphAtts>& atts) {
    if (ar.IsStoring()) {
        // No set (a range not given one yet) is stored as no style sheet, no name and no object.
        ar.WriteObject(atts ? atts->GetStyleSheet() : nullptr);
        ar << (atts ? atts->GetParaStyleName() : CString());
        ar.WriteObject(atts.get());
        return;
    }
    // Reads in the order of writing: sheet, name, then the set. The first two must be known by
    // then, because Load binds the set to them.
    const auto* sheet = static_cast<const CStyleSheet*>(ar.ReadObject(RuntimeClassOf<CStyleSheet>()));
    CString name;
    ar >> name;
    atts = Load(ar, sheet, name);
}

Kernel::CValuePtr<CGlyphAtts> CGlyphAtts::Load(CArchive& ar, const CStyleSheet* sheet, const CString& paraStyleName) {
    auto* atts = static_cast<CGlyphAtts*>(ar.ReadObject(RuntimeClassOf<CGlyphAtts>()));
    if (atts == nullptr)
        return nullptr;
    // A repeated reference delivers a set already bound: the pool's instance.
    if (atts->IsImmutable())
        return atts->GetShared();
    // Binding precedes GetShared because the sheet and the name take part in hash and equality; an
    // unbound set would be matched against the wrong instances.
    atts->BindContext(sheet, paraStyleName);
    // The pool measures the set only when it is a new value; an equal one it has takes the set's
    // place in the archive, so that later references find it.
    Kernel::CValuePtr<CGlyphAtts> shared = atts->GetShared();
    if (shared.get() != atts)
        ar.ReplaceLoadedObject(atts, const_cast<CGlyphAtts*>(shared.get()));
    return shared;
}

void CGlyphAtts::BindContext(const CStyleSheet* sheet, const CString& paraStyleName) {
    SetStyleSheet(sheet);
    SetParaStyleName(paraStyleName);
    // A set stored without a style name gets the sheet's default one. The false flag keeps the
    // direct entries just loaded. Without a sheet there is no default name to take.
    if (sheet != nullptr && !OwnDelta()->Contains(GlyphString::Style))
        ApplyDelta(Delta(GlyphString::Style, sheet->GetDefaultGlyphName(), false).get(), false);
}

void CGlyphAtts::BindToContext(const CStyleSheet* sheet, const CString& paraStyleName) {
    BindContext(sheet, paraStyleName);
    MakeImmutable();
}

bool CGlyphAtts::GetProperties(IClassProperty* node) const {
    Kernel::CRefCount::GetProperties(node);
    Kernel::CCachedHash::GetProperties(node);
    Vantri::WriteObject(node, u"Delta", m_delta.get());
    if (node != nullptr)
        node->WriteClass(u"panose", m_panose);
    return true;
}

bool CGlyphAtts::SetProperties(IClassProperty* node) {
    Kernel::CRefCount::SetProperties(node);
    CClientData::SetProperties(node);
    Kernel::CCachedHash::SetProperties(node);
    Kernel::CPtr<CGlyphAttsDelta> delta;
    // The delta is replaced only if one was read; otherwise the set keeps the one it has.
    if (Vantri::ReadObject(node, u"Delta", delta))
        m_delta = delta;
    if (node != nullptr)
        node->ReadClass(u"panose", m_panose);
    m_gotCache = false;
    ResetHash();
    return true;
}

// Requires a non-null set, unlike SerializeWithContext, since its sheet and name are read through
// the pointer.
bool CGlyphAtts::GetPropertiesWithContext(IClassProperty* node, const Kernel::CValuePtr<CGlyphAtts>& atts) {
    Vantri::WriteObject(node, u"atts", atts.get());
    Vantri::WriteObject(node, u"Stylesheet", atts->GetStyleSheet());
    WriteStringProperty(node, u"ParaStyleName", atts->GetParaStyleName());
    return true;
}

bool CGlyphAtts::SetPropertiesWithContext(IClassProperty* node, Kernel::CValuePtr<CGlyphAtts>& atts) {
    Kernel::CPtr<CGlyphAtts> read;
    if (!Vantri::ReadObject(node, u"atts", read))
        return false;
    // Held until the set is in the pool, so that a style sheet read for it alone is cleared from
    // the shared instance rather than left dangling in it.
    Kernel::CPtr<CStyleSheet> sheet;
    // A set the session already delivered comes back bound and immutable.
    if (!read->IsImmutable()) {
        Vantri::ReadObject(node, u"Stylesheet", sheet);
        CString name;
        ReadStringProperty(node, u"ParaStyleName", name);
        read->BindToContext(sheet.get(), name);
    }
    atts = read->GetShared();
    return true;
}

// ---- resolution -----------------------------------------------------------------------------

void CGlyphAtts::FlushCache() const {
    UpdateCache();
    UpdateMetrics();
}

void CGlyphAtts::UpdateCache() const {
    UpdateCache(&m_cache);
    m_gotCache = true;
}

// Resolves in layers, each overwriting the one before: defaults, styles, direct entries, height
// grid. Without a delta it returns before touching the target. Without a style sheet that layer is
// skipped, and the direct entries still apply over the defaults.
void CGlyphAtts::UpdateCache(CGlyphAttsFlat* flat) const {
    if (!Verify(bool(m_delta), c_glyphAttsNoDelta))
        return;
    const CString style = GetStyleName();
    *flat = CGlyphAttsFlat();
    const IStyleResolution* resolution = GetStyleResolution();
    if (Verify(m_styleSheet != nullptr, c_glyphAttsNoStyleSheet) && resolution != nullptr)
        resolution->ApplyTo(m_styleSheet, flat, m_paraStyleName, style);
    m_delta->ApplyTo(flat);
    ApplyTargetPrecision(flat);
}

void CGlyphAtts::ApplyTargetPrecision(CGlyphAttsFlat* flat) const {
    const double precision = flat->Get(GlyphFloat::TargetPrecision);
    // A precision of 1, zero or less means no coarser grid: 1.0 is stored and the height stays as
    // it is. Otherwise the height is quantised, and the lower bound catches small values: if a
    // height of 5 on a grid of 20 came out as 0, it would be raised to 20.
    if (precision <= 0.0 || precision == 1.0) {
        flat->Set(GlyphFloat::TargetPrecision, 1.0);
        return;
    }
    // Never below one step of the grid.
    flat->Set(GlyphInt::Height,
              std::max(Quantise(flat->Get(GlyphInt::Height), precision), RoundHalfEvenToInt(precision)));
}

} // namespace Vantri
