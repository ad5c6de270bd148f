/*
 * Holds a sparse set of character formatting values in five lists, for bools, ints, floats,
 * strings and attribute objects, together with one flag for clearing old formatting. Edits write
 * the lists and then drop the cached hash, which equality uses as its first test, so a new mutator
 * must do the same. Make and Free draw on a pool of recycled deltas, and GetShared asks that pool
 * for a shared instance. ApplyTo writes the values over a resolved flat set, while AddTo merges
 * them into another delta. Loading reads the lists in stored order and then converts what older
 * layouts stored differently.
 */
#include "attributes/GlyphAttsDelta.h"
#include "attributes/SharedPool.h"
#include "base/Fonts.h"

#include "attributes/ColorAtt.h"
#include "attributes/GlyphAttsFlat.h"
#include "attributes/HyperLinkAtt.h"
#include "attributes/OpenTypeAttDelta.h"
#include "attributes/OpticalJustifyAtt.h"
#include "attributes/OsFontMetrics.h"
#include "attributes/OsFontMetricsManager.h"
#include "attributes/PairListStorage.h"
#include "attributes/PanoseAtt.h"
#include "attributes/Persistence.h"
#include "attributes/Reports.h"
#include "attributes/RtfFont.h"
#include "base/Translate.h"
#include "model/Factory.h"
#include "model/Unit.h"
#include "win/Arithmetic.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantri {

// Goes into the runtime class record only. The layout of the stored body is governed by the
// separate byte c_schema, so a change to the body raises that one.
constexpr int c_glyphAttsDeltaClassSchema = 10;

// The record is initialised before any dynamic initialiser runs, because constinit demands it, so
// other static objects can refer to it while they are being constructed.
constinit const CRuntimeClass CGlyphAttsDelta::s_runtimeClass = MakeRuntimeClass<CGlyphAttsDelta, ZKObject>(
    "Vantri::CGlyphAttsDelta", c_glyphAttsDeltaClassSchema | VERSIONABLE_SCHEMA, &CGlyphAttsDelta::CreateObject);

namespace {

// Serialize writes this number and accepts 10 to 13 when reading. A new layout needs a higher
// number here and its own branch in the loading code.
constexpr int c_schema = 13;
// What each schema brought: headed lists, the clear-old-formatting byte, a kept back colour.
constexpr int c_schemaHeaderless = 10;
constexpr int c_schemaListHeaders = 11;
constexpr int c_schemaClearOldFormatting = 12;
constexpr int c_schemaKeptBackColor = 13;
// Bool capacity that marks a list stored under the earlier numbering. LoadLists recognises that
// numbering by this capacity and not by the schema.
constexpr int c_oldBoolCapacity = 29;
constexpr const WCHAR* c_resetGlyphName = u"ResetGlyph";

// Spare types of schema 10, which followed fewer named types: the stored window and its shift.
struct SpareWindow {
    int first;
    int last;
    int shift;
};
constexpr SpareWindow c_schema10Bools{16, 21, 16};
constexpr SpareWindow c_schema10Ints{18, 25, 6};
constexpr SpareWindow c_schema10Floats{2, 7, 6};
// The first index lies above the last, so the window is empty and the strings have no spare types
// to move.
constexpr SpareWindow c_schema10Strings{1, 0, 0};
constexpr SpareWindow c_schema10Atts{3, 8, 7};

// The bools 15 to 22 of the layout with capacity 29 sit one below today's, and 14 moved to 22.
int RenumberOldBool(int type) {
    // The mapping is one to one within 14 to 22: 15 becomes 14, 22 becomes 21, and 14 takes the
    // freed 22. Types outside that range keep their number, so no two stored types end up in one
    // slot.
    if (type == 14)
        return 22;
    return type >= 15 && type <= 22 ? type - 1 : type;
}
// That layout's "has background colour" bool, once renumbered.
constexpr auto c_oldHasBackColor = GlyphBool::Type(16);

// The text metrics of the font a description selects, from the engine's metrics cache.
bool MeasureFont(const LOGFONTW& lf, TEXTMETRICW& tm) {
    const Kernel::CValuePtr<COsFontMetrics> metrics = COsFontMetricsManager::Instance().Get(lf);
    // On failure tm is left untouched, so callers must test the result before they use it.
    if (!metrics)
        return false;
    tm = metrics->GetTextMetricsW();
    return true;
}

// The average character width of the description at lfWidth 0; 0 when it cannot be measured.
LONG AverageWidth(LOGFONTW lf) {
    // The description is taken by value, so zeroing the width here does not disturb the caller's
    // copy. Width 0 asks GDI for the face's natural proportions.
    lf.lfWidth = 0;
    TEXTMETRICW tm{};
    return MeasureFont(lf, tm) ? tm.tmAveCharWidth : 0;
}

// Turns a positive character height into the negative lfHeight that GDI expects, and back: 240
// gives -240. The smallest int has no positive counterpart, so it becomes the largest LONG instead
// of overflowing.
LONG Negate(int value) {
    return value == std::numeric_limits<int>::min() ? std::numeric_limits<LONG>::max() : -value;
}

} // namespace

CObject* CGlyphAttsDelta::CreateObject() {
    // Creation through the runtime class makes a new object and does not take one from the pool.
    return new CGlyphAttsDelta();
}

CGlyphAttsDelta::CGlyphAttsDelta(const CGlyphAttsDelta& other)
    : ZKObject(other),
      CCachedHash(other),
      CIsImmutable(other),
      m_bools(other.m_bools),
      m_ints(other.m_ints),
      m_floats(other.m_floats),
      m_strings(other.m_strings),
      m_atts(other.m_atts),
      m_clearOldFormatting(other.m_clearOldFormatting) {}

CGlyphAttsDelta::~CGlyphAttsDelta() = default;

CGlyphAttsDelta* CGlyphAttsDelta::Make() {
    // Takes a recycled delta when the pool has a free one and allocates only otherwise.
    return GlyphAttsDeltaPool().TakeFreeOr([] { return new CGlyphAttsDelta(); });
}

CGlyphAttsDelta* CGlyphAttsDelta::Make(const CGlyphAttsDelta& source) {
    // A recycled object gets the value by assignment, which copies the lists and the flag but none
    // of the base class state. A new one is copy constructed, bases included.
    if (CGlyphAttsDelta* recycled = GlyphAttsDeltaPool().TakeFree()) {
        *recycled = source;
        return recycled;
    }
    return new CGlyphAttsDelta(source);
}

void CGlyphAttsDelta::Free(Kernel::CPtr<CGlyphAttsDelta>* delta) {
    // Hands over the pool accessor and the shutdown test as functions, so the helper can ask about
    // shutdown before it reaches for the pool.
    FreeToPool(&GlyphAttsDeltaPool, &IsGlyphAttsDeltaPoolShuttingDown, delta);
}

CGlyphAttsDelta* CGlyphAttsDelta::GetMutable() const {
    return static_cast<CGlyphAttsDelta*>(BaseGetMutable());
}

const CGlyphAttsDelta* CGlyphAttsDelta::GetImmutable() const {
    return static_cast<const CGlyphAttsDelta*>(BaseGetImmutable());
}

Kernel::CValuePtr<CGlyphAttsDelta> CGlyphAttsDelta::GetShared() const {
    return BaseGetShared();
}

Kernel::CValuePtr<CGlyphAttsDelta> CGlyphAttsDelta::BaseGetShared() const {
    return GlyphAttsDeltaPool().GetShared(this);
}

Kernel::CIsImmutable* CGlyphAttsDelta::BaseGetMutable() const {
    // The mutable version is a separate copy from Make, so changing it leaves this delta and those
    // who share it unaffected.
    return Make(*this);
}

void CGlyphAttsDelta::RecycleToMutable() {
    // Leaves an empty delta: once the base has switched the object back to mutable, lists, flag
    // and cached hash are cleared.
    CIsImmutable::RecycleToMutable();
    clear();
}

// ---- queries ------------------------------------------------------------------------------

bool CGlyphAttsDelta::Contains(GlyphBool::Type type) const {
    // Bold and underline have no slot of their own among the bools. They are views of the Weight
    // and UnderlineType ints, so a weight of 300 also counts as containing IsBold.
    if (type == GlyphBool::IsBold)
        return m_ints.Contains(GlyphInt::Weight);
    if (type == GlyphBool::IsUnderline)
        return m_ints.Contains(GlyphInt::UnderlineType);
    if (!Verify(IsSlotType(type), c_glyphAttsDeltaContainsBadType))
        return false;
    return m_bools.Contains(type);
}

bool CGlyphAttsDelta::Get(GlyphBool::Type type) const {
    // Weights from 600 up read as bold: 700 is bold, 500 is not. For underline only the Single
    // type reads as true, so another underline type is contained and still answers false.
    if (type == GlyphBool::IsBold)
        return m_ints.Get(GlyphInt::Weight) >= 600;
    if (type == GlyphBool::IsUnderline)
        return m_ints.Get(GlyphInt::UnderlineType) == Underline::Single;
    if (!Verify(IsSlotType(type), c_glyphAttsDeltaGetBadType))
        return false;
    return m_bools.Get(type);
}

bool CGlyphAttsDelta::Get(GlyphBool::Type type, bool defaultValue) const {
    // The pseudo bools need Contains first, since their value lives in the int list. A type
    // without a slot answers false, not defaultValue.
    if (IsPseudoBool(type))
        return Contains(type) ? Get(type) : defaultValue;
    if (!Verify(IsSlotType(type), c_glyphAttsDeltaGetBadType))
        return false;
    return m_bools.Get(type, defaultValue);
}

const CAtt* CGlyphAttsDelta::Get(GlyphAtt::Type type, const CAtt* defaultValue) const {
    // A contained value wins even when it is null, so an explicit "none" is not replaced by the
    // default. The default is returned in its immutable form.
    if (m_atts.Contains(type))
        return m_atts.Get(type);
    return defaultValue != nullptr ? defaultValue->GetImmutable() : nullptr;
}

const CHyperLinkAtt* CGlyphAttsDelta::GetHyperLinkAtt(const CHyperLinkAtt* defaultValue) const {
    // The default stands in whenever the cast yields null, so an explicitly stored null cannot be
    // told from a missing attribute here, unlike in Get with a default. The two getters below work
    // the same way.
    const auto* att = DynamicDownCast<CHyperLinkAtt>(m_atts.Get(GlyphAtt::HyperLink));
    return att != nullptr ? att : defaultValue;
}

const COpticalJustifyAtt* CGlyphAttsDelta::GetOpticalJustifyAtt(const COpticalJustifyAtt* defaultValue) const {
    const auto* att = DynamicDownCast<COpticalJustifyAtt>(m_atts.Get(GlyphAtt::OpticalJustify));
    return att != nullptr ? att : defaultValue;
}

const COpenTypeAttDelta* CGlyphAttsDelta::GetOpenTypeAtt(const COpenTypeAttDelta* defaultValue) const {
    const auto* att = DynamicDownCast<COpenTypeAttDelta>(m_atts.Get(GlyphAtt::OpenType));
    return att != nullptr ? att : defaultValue;
}

bool CGlyphAttsDelta::empty() const {
    // The flag counts here but not in size, so a delta that only clears old formatting has size 0
    // and yet is not empty.
    return m_bools.empty() && m_ints.empty() && m_floats.empty() && m_strings.empty() && m_atts.empty() &&
           !m_clearOldFormatting;
}

int CGlyphAttsDelta::size() const {
    return m_bools.GetCount() + m_ints.GetCount() + m_floats.GetCount() + m_strings.GetCount() + m_atts.GetCount();
}

bool CGlyphAttsDelta::IsStyleOnly() const {
    // The clear-old flag is not consulted. Adding a style sets that flag, so a delta given just a
    // style name still passes.
    return size() == 1 && m_strings.Contains(GlyphString::Style);
}

void CGlyphAttsDelta::FillLogFont(LOGFONTW* lf) const {
    if (lf == nullptr)
        return;
    // Missing values fall back to fixed defaults, so each field set below is overwritten whatever
    // the caller had in it. The negative height asks GDI for the character height without internal
    // leading.
    const int height = m_ints.Get(GlyphInt::Height, 0);
    lf->lfHeight = Negate(height);
    lf->lfEscapement = m_ints.Get(GlyphInt::Escapement, 0);
    lf->lfOrientation = m_ints.Get(GlyphInt::Orientation, 0);
    lf->lfWeight = m_ints.Get(GlyphInt::Weight, 0);
    lf->lfItalic = m_bools.Get(GlyphBool::IsItalic, false) ? 1 : 0;
    lf->lfUnderline = m_ints.Get(GlyphInt::UnderlineType, Underline::None) == Underline::Single ? 1 : 0;
    lf->lfStrikeOut = m_bools.Get(GlyphBool::IsStrikeOut, false) ? 1 : 0;
    lf->lfCharSet = BYTE(m_ints.Get(GlyphInt::CharSet, DEFAULT_CHARSET));
    lf->lfOutPrecision = BYTE(m_ints.Get(GlyphInt::OutPrecision, OUT_TT_PRECIS));
    lf->lfClipPrecision = BYTE(m_ints.Get(GlyphInt::ClipPrecision, 0));
    lf->lfQuality = BYTE(m_ints.Get(GlyphInt::Quality, 0));
    lf->lfPitchAndFamily = BYTE(m_ints.Get(GlyphInt::PitchAndFamily, 0));
    // At most 31 units and the terminator, all 32 cleared first.
    std::fill(std::begin(lf->lfFaceName), std::end(lf->lfFaceName), WCHAR(0));
    const CString& face = m_strings.Get(GlyphString::FontFace);
    std::copy_n(face.GetString(), std::min(face.GetLength(), LF_FACESIZE - 1), lf->lfFaceName);

    const double relWidth = m_floats.Get(GlyphFloat::RelWidth, 1.0);
    // RelWidth is a factor on the natural width. At 1.0, or at height 0, the two sides are equal
    // and lfWidth stays 0, which lets GDI choose the natural width without any measuring.
    const double width = relWidth * height;
    lf->lfWidth = 0;
    if (width != double(height)) {
        // Copied only now because the measurement depends on the face, weight and other fields set
        // above. The natural average width at height 100 is scaled by width / 100: with height
        // 240, RelWidth 0.8 and an average of 45, width is 192 and lfWidth becomes 86.4, rounded
        // to 86. A font that cannot be measured gives 0, the natural width.
        LOGFONTW probe = *lf;
        probe.lfHeight = -100;
        lf->lfWidth = RoundHalfEvenToInt(double(AverageWidth(probe)) * width / 100.0);
    }
}

bool CGlyphAttsDelta::operator==(const CGlyphAttsDelta& other) const {
    if (this == &other)
        return true;
    // Differing hashes settle inequality cheaply. Equal hashes prove nothing, so the lists and the
    // flag are still compared in full.
    if (GetHash() != other.GetHash())
        return false;
    return m_bools.Equal(other.m_bools) && m_ints.Equal(other.m_ints) && m_floats.Equal(other.m_floats) &&
           m_strings.Equal(other.m_strings) && m_atts.Equal(other.m_atts) &&
           m_clearOldFormatting == other.m_clearOldFormatting;
}

DWORD CGlyphAttsDelta::GetUncachedHash() const {
    // Covers the same members as operator==, so equal deltas hash alike. A member added to one
    // must be added to the other.
    return m_floats.Hash() ^ m_ints.Hash() ^ m_bools.Hash() ^ m_strings.Hash() ^ m_atts.Hash() ^
           DWORD(m_clearOldFormatting ? 1 : 0);
}

int CGlyphAttsDelta::CountDifferences(const CGlyphAttsDelta& other) const {
    if (this == &other)
        return 0;
    return m_atts.CountDifferences(other.m_atts) + m_strings.CountDifferences(other.m_strings) +
           m_floats.CountDifferences(other.m_floats) + m_ints.CountDifferences(other.m_ints) +
           m_bools.CountDifferences(other.m_bools) + (m_clearOldFormatting != other.m_clearOldFormatting ? 1 : 0);
}

int CGlyphAttsDelta::CountSpanDifferences(const CGlyphAttsDelta& other, int limit) const {
    // Differing flags answer the full limit at once, which CanSpan takes as a refusal. Otherwise
    // the sum of the five lists may exceed the limit, so callers compare with >= and not with ==.
    if (m_clearOldFormatting != other.m_clearOldFormatting)
        return limit;
    return m_floats.CountSpanDifferences(other.m_floats, limit) +
           m_ints.CountSpanDifferences(other.m_ints, limit, GlyphInt::SpellStatus) +
           m_bools.CountSpanDifferences(other.m_bools, limit) + m_strings.CountSpanDifferences(other.m_strings, limit) +
           m_atts.CountSpanDifferences(other.m_atts, limit);
}

bool CGlyphAttsDelta::CanSpan(const CGlyphAttsDelta& run, int limit) const {
    // The count alone is not enough. If this delta names a style or a font face, the run must name
    // the same one; a run that names none is compared as an empty string. Names this delta lacks
    // are not checked.
    if (run.CountSpanDifferences(*this, limit) >= limit)
        return false;
    const CString none;
    if (m_strings.Contains(GlyphString::Style) &&
        run.m_strings.Get(GlyphString::Style, none).Compare(m_strings.Get(GlyphString::Style)) != 0)
        return false;
    if (!m_strings.Contains(GlyphString::FontFace))
        return true;
    return run.m_strings.Get(GlyphString::FontFace, none).Compare(m_strings.Get(GlyphString::FontFace)) == 0;
}

bool CGlyphAttsDelta::WouldChange(const CGlyphAttsDelta& other) const {
    // The flag matters only when it is set here and missing in other. This mirrors AddTo, which
    // can switch the target's flag on but not off.
    return m_bools.WouldChange(other.m_bools) || m_ints.WouldChange(other.m_ints) ||
           m_floats.WouldChange(other.m_floats) || m_strings.WouldChange(other.m_strings) ||
           m_atts.WouldChange(other.m_atts) || (m_clearOldFormatting && !other.m_clearOldFormatting);
}

bool CGlyphAttsDelta::WouldChange(const CGlyphAttsFlat& flat) const {
    // A flat set is compared on the five lists alone. The flag plays no part, just as ApplyTo does
    // not pass it on.
    return m_bools.WouldChangeSet(flat) || m_ints.WouldChangeSet(flat) || m_floats.WouldChangeSet(flat) ||
           m_strings.WouldChangeSet(flat) || m_atts.WouldChangeSet(flat);
}

// ---- changes ------------------------------------------------------------------------------

void CGlyphAttsDelta::AddAll() {
    m_bools.FillAll();
    m_ints.FillAll();
    m_floats.FillAll();
    m_strings.FillAll();
    m_atts.FillAll();
    // The complete delta also clears old formatting. The overload taking a flat set leaves the
    // flag as it was.
    m_clearOldFormatting = true;
    ResetHash();
}

void CGlyphAttsDelta::AddAll(const CGlyphAttsFlat& flat) {
    m_bools.FillFrom(flat);
    m_ints.FillFrom(flat);
    m_floats.FillFrom(flat);
    m_strings.FillFrom(flat);
    m_atts.FillFrom(flat);
    ResetHash();
}

void CGlyphAttsDelta::AddDifferences(const CGlyphAttsFlat& newer, const CGlyphAttsFlat& older) {
    m_bools.SetDifferences(newer, older);
    m_ints.SetDifferences(newer, older);
    m_floats.SetDifferences(newer, older);
    m_strings.SetDifferences(newer, older);
    m_atts.SetDifferences(newer, older);
    ResetHash();
}

void CGlyphAttsDelta::Add(GlyphAtt::Type type, const CAtt* value) {
    // Attributes are stored in their immutable form, so a later change to the caller's object
    // cannot alter this value or its hash. Null is handed to the list as a value and is not
    // treated as a removal; BackColor uses it for "no colour".
    m_atts.Set(type, AttPtr(value != nullptr ? value->GetImmutable() : nullptr));
    ResetHash();
}

void CGlyphAttsDelta::Add(GlyphString::Type type, const CString& value) {
    m_strings.Set(type, value);
    ResetHash();
    // Naming a character style implies that earlier formatting is to be cleared. To add a style
    // without that effect, call SetIsClearOldFormatting(false) afterwards.
    if (type == GlyphString::Style)
        SetIsClearOldFormatting(true);
}

void CGlyphAttsDelta::Add(GlyphFloat::Type type, double value) {
    m_floats.Set(type, value);
    ResetHash();
}

void CGlyphAttsDelta::Add(GlyphInt::Type type, int value) {
    m_ints.Set(type, value);
    ResetHash();
}

void CGlyphAttsDelta::Add(GlyphBool::Type type, bool value) {
    ResetHash();
    // The pseudo bools are written as ints: bold stores weight 700 and not bold stores 400, so a
    // finer weight such as 300 is lost when bold is switched off.
    if (type == GlyphBool::IsBold) {
        Add(GlyphInt::Weight, value ? 700 : 400);
        return;
    }
    if (type == GlyphBool::IsUnderline) {
        Add(GlyphInt::UnderlineType, value ? 1 : 0);
        return;
    }
    if (Verify(IsSlotType(type), c_glyphAttsDeltaAddBadType))
        m_bools.Set(type, value);
}

void CGlyphAttsDelta::Remove(const CGlyphAttsDelta* other) {
    // Removes by type and not by value: what other contains goes, even where the two values
    // differ. The flag is left alone.
    if (other == nullptr)
        return;
    m_bools.RemoveTypesOf(other->m_bools);
    m_ints.RemoveTypesOf(other->m_ints);
    m_floats.RemoveTypesOf(other->m_floats);
    m_strings.RemoveTypesOf(other->m_strings);
    m_atts.RemoveTypesOf(other->m_atts);
    ResetHash();
}

void CGlyphAttsDelta::Remove(GlyphAtt::Type type) {
    m_atts.Remove(type);
    ResetHash();
}

void CGlyphAttsDelta::Remove(GlyphString::Type type) {
    m_strings.Remove(type);
    ResetHash();
    // Undoes what adding a style did to the flag. The bulk removals work on the lists directly and
    // do not come through here.
    if (type == GlyphString::Style)
        SetIsClearOldFormatting(false);
}

void CGlyphAttsDelta::Remove(GlyphFloat::Type type) {
    m_floats.Remove(type);
    ResetHash();
}

void CGlyphAttsDelta::Remove(GlyphInt::Type type) {
    m_ints.Remove(type);
    ResetHash();
}

void CGlyphAttsDelta::Remove(GlyphBool::Type type) {
    ResetHash();
    // Removing bold or underline removes the whole underlying int, whatever weight or underline
    // type it held.
    if (type == GlyphBool::IsBold) {
        Remove(GlyphInt::Weight);
        return;
    }
    if (type == GlyphBool::IsUnderline) {
        Remove(GlyphInt::UnderlineType);
        return;
    }
    if (Verify(IsSlotType(type), c_glyphAttsDeltaRemoveBadType))
        m_bools.Remove(type);
}

void CGlyphAttsDelta::clear() {
    m_bools.clear();
    m_ints.clear();
    m_floats.clear();
    m_strings.clear();
    m_atts.clear();
    m_clearOldFormatting = false;
    ResetHash();
}

void CGlyphAttsDelta::ClearFormatting(bool keepHeight) {
    // Everything to be kept is read before clear empties the lists. A negative height is not kept
    // even when keepHeight asks for it, and heightValue is used only when the height was really
    // contained.
    const bool height = keepHeight && m_ints.Contains(GlyphInt::Height) && m_ints.Get(GlyphInt::Height) >= 0;
    const int heightValue = m_ints.Get(GlyphInt::Height);
    // Only the Skipped status survives clearing; other spelling results are dropped.
    const bool skipped =
        m_ints.Contains(GlyphInt::SpellStatus) && m_ints.Get(GlyphInt::SpellStatus) == SpellStatus::Skipped;
    // Held in an owning pointer, because clear releases the list's reference before the link is
    // added again.
    const AttPtr hyperLink = m_atts.Get(GlyphAtt::HyperLink);
    clear();
    if (height)
        Add(GlyphInt::Height, heightValue);
    if (skipped)
        Add(GlyphInt::SpellStatus, SpellStatus::Skipped);
    if (hyperLink != nullptr)
        Add(GlyphAtt::HyperLink, hyperLink.get());
}

void CGlyphAttsDelta::SetIsClearOldFormatting(bool clearOld) {
    // The flag is part of the value and of the hash, so writing the member directly would leave a
    // stale hash behind.
    m_clearOldFormatting = clearOld;
    ResetHash();
}

void CGlyphAttsDelta::SetToRtfDefault(const CString& defaultGlyphStyleName, const CUnit& unit, CFactory* factory) {
    if (factory == nullptr)
        factory = CFactory::GetDefault();
    Add(CRtfFont());
    // 240 twips are 12 points and 320 twips are 16 points, converted to the unit given: at 0.05
    // units per twip the heights are 12 and 16.
    Add(GlyphInt::Height, RoundHalfUpToInt(unit.GetPerTwip() * 240.0));
    Add(GlyphInt::MinKerningHeight, RoundHalfUpToInt(unit.GetPerTwip() * 320.0));
    Add(GlyphFloat::RelWidth, 1.0);
    Add(GlyphInt::Weight, 400);
    Add(GlyphInt::OutPrecision, OUT_TT_PRECIS);
    Add(GlyphInt::LanguageCode, LanguageCode::Unknown);
    Add(GlyphString::Style, defaultGlyphStyleName);
    Add(GlyphAtt::HyperLink, CHyperLinkAtt::GetDefault().get());
    const Kernel::CPtr<CColorAtt> foreColor = factory->NewColorAtt();
    Add(GlyphAtt::ForeColor, foreColor.get());
    Add(GlyphAtt::BackColor, nullptr);
    // The factory comes after the built-in values, so what it adds can replace them.
    factory->AddUserRtfDefaults(this);
    EnsureNewAttDefaults();
    AddAll();
}

void CGlyphAttsDelta::EnsureNewAttDefaults() {}

void CGlyphAttsDelta::SetForComposeTarget(ComposeTarget::Type target) {
    // Normal needs no adjustment. A target other than Normal or Web is reported and leaves the
    // delta unchanged.
    if (target == ComposeTarget::Normal)
        return;
    if (!Verify(target == ComposeTarget::Web, c_glyphAttsDeltaNotWeb))
        return;
    Add(GlyphInt::MinKerningHeight, 0);
    Add(GlyphBool::IsTabsAsSpaces, true);
    Add(GlyphBool::IsGlyphPlaceHolderForWeb, true);
}

void CGlyphAttsDelta::ApplyTo(CGlyphAttsFlat* flat) const {
    if (flat == nullptr)
        return;
    // Only the five lists are applied. The flat set does not receive the clear-old flag, so a
    // caller who needs its effect must look at it separately.
    m_bools.ApplyTo(*flat);
    m_ints.ApplyTo(*flat);
    m_floats.ApplyTo(*flat);
    m_strings.ApplyTo(*flat);
    m_atts.ApplyTo(*flat);
}

void CGlyphAttsDelta::AddTo(CGlyphAttsDelta* target) const {
    if (target == nullptr)
        return;
    m_bools.AddTo(target->m_bools);
    m_ints.AddTo(target->m_ints);
    m_floats.AddTo(target->m_floats);
    m_strings.AddTo(target->m_strings);
    m_atts.AddTo(target->m_atts);
    // The flags are combined with or, so merging a delta without the flag does not cancel a
    // clearing the target already asks for.
    target->m_clearOldFormatting = target->m_clearOldFormatting || m_clearOldFormatting;
    // The lists write into the target directly, bypassing its Add methods, so its cached hash has
    // to be dropped here.
    target->ResetHash();
}

void CGlyphAttsDelta::RemoveDifferences(const CGlyphAttsDelta* other) {
    if (other == nullptr)
        return;
    m_bools.KeepEqual(other->m_bools);
    m_ints.KeepEqual(other->m_ints);
    m_floats.KeepEqual(other->m_floats);
    m_strings.KeepEqual(other->m_strings);
    m_atts.KeepEqual(other->m_atts);
    ResetHash();
}

void CGlyphAttsDelta::RemoveRedundant(const CGlyphAttsFlat* flat) {
    if (flat == nullptr)
        return;
    m_bools.RemoveRedundant(*flat);
    m_ints.RemoveRedundant(*flat);
    m_floats.RemoveRedundant(*flat);
    // Style is passed along so that the string list can treat it apart from the other strings.
    m_strings.RemoveRedundant(*flat, GlyphString::Style);
    m_atts.RemoveRedundant(*flat);
    ResetHash();
}

void CGlyphAttsDelta::AddSpanDifferences(const CGlyphAttsDelta& a, const CGlyphAttsDelta& b) {
    m_bools.AddSpanDifferences(a.m_bools, b.m_bools);
    m_ints.AddSpanDifferences(a.m_ints, b.m_ints);
    m_floats.AddSpanDifferences(a.m_floats, b.m_floats);
    m_strings.AddSpanDifferences(a.m_strings, b.m_strings);
    m_atts.AddSpanDifferences(a.m_atts, b.m_atts);
    // The result describes differences between two deltas, so an earlier request to clear old
    // formatting does not carry over.
    m_clearOldFormatting = false;
    ResetHash();
}

void CGlyphAttsDelta::ScaleInt(GlyphInt::Type type, double factor) {
    // Scales only a value that is present, so an inherited one does not become explicit. Halves
    // round up: 25 scaled by 0.5 is 12.5 and becomes 13.
    if (m_ints.Contains(type))
        Add(type, RoundHalfUpToInt(m_ints.Get(type) * factor));
}

void CGlyphAttsDelta::ScaleFloat(GlyphFloat::Type type, double factor) {
    if (m_floats.Contains(type))
        Add(type, m_floats.Get(type) * factor);
}

void CGlyphAttsDelta::ScaleBy(double horizontal, double vertical) {
    for (const GlyphInt::Type type : {GlyphInt::Height, GlyphInt::Advance, GlyphInt::MinKerningHeight})
        ScaleInt(type, vertical);
    for (const GlyphInt::Type type : {GlyphInt::AbsWidth, GlyphInt::AbsLetterSpace})
        ScaleInt(type, horizontal);
    // Relative widths and offsets follow the height, so only the ratio of the factors is applied.
    // With horizontal 1.5 and vertical 3, height 240 becomes 720 and RelWidth 0.8 becomes 0.4: the
    // product goes from 192 to 288, which is 1.5 times as much. Equal factors need no change. When
    // they differ, vertical must not be 0.
    if (vertical != horizontal) {
        for (const GlyphFloat::Type type : {GlyphFloat::RelWidth, GlyphFloat::RelLetterSpace, GlyphFloat::RelOffsetX})
            ScaleFloat(type, horizontal / vertical);
    }
    for (int i = 0; i < GlyphAtt::c_capacity; ++i) {
        const auto type = GlyphAtt::Type(i);
        const CAtt* att = m_atts.Get(type);
        if (att == nullptr || !att->IsScalable(horizontal, vertical))
            continue;
        // The owning pointer keeps the scaled object alive until Add has stored its immutable
        // form.
        const Kernel::CPtr<CAtt> scaled = att->MakeScaled(horizontal, vertical);
        Add(type, scaled.get());
    }
    ResetHash();
}

CGlyphAttsDelta& CGlyphAttsDelta::operator=(const CGlyphAttsDelta& other) {
    // Copies the value only; reference count and immutability remain the target's own. This is
    // what lets Make assign into a recycled object.
    if (this != &other) {
        m_bools = other.m_bools;
        m_ints = other.m_ints;
        m_floats = other.m_floats;
        m_strings = other.m_strings;
        m_atts = other.m_atts;
        m_clearOldFormatting = other.m_clearOldFormatting;
    }
    ResetHash();
    return *this;
}

void CGlyphAttsDelta::Add(const CRtfFont& font) {
    Add(GlyphString::FontFace, font.m_face);
    Add(GlyphInt::CharSet, int(font.m_charSet));
    Add(GlyphInt::PitchAndFamily, int(font.m_pitchAndFamily));
    // Family type 0 is PANOSE's "any" and says nothing about the face, so no attribute is added.
    // One already in the delta stays.
    if (font.m_panose.bFamilyType != 0) {
        const Kernel::CPtr<CPanoseAtt> panose = new CPanoseAtt(font.m_panose);
        Add(GlyphAtt::Panose, panose.get());
    }
}

void CGlyphAttsDelta::Add(const LOGFONTW& lf) {
    Add(GlyphInt::Escapement, int(lf.lfEscapement));
    Add(GlyphInt::Orientation, int(lf.lfOrientation));
    Add(GlyphInt::Weight, int(lf.lfWeight));
    Add(GlyphBool::IsItalic, lf.lfItalic != 0);
    Add(GlyphBool::IsUnderline, lf.lfUnderline != 0);
    Add(GlyphBool::IsStrikeOut, lf.lfStrikeOut != 0);
    Add(GlyphInt::CharSet, int(lf.lfCharSet));
    Add(GlyphInt::ClipPrecision, int(lf.lfClipPrecision));
    Add(GlyphInt::Quality, int(lf.lfQuality));
    Add(GlyphInt::PitchAndFamily, int(lf.lfPitchAndFamily));
    // The precision in the description is ignored and TrueType is always preferred, matching the
    // default in FillLogFont.
    Add(GlyphInt::OutPrecision, OUT_TT_PRECIS);
    Add(GlyphString::FontFace, CRtfFont::FaceOf(lf));
    // A negative lfHeight is already the character height. Zero or a positive value concerns the
    // cell height, so the font is measured and the internal leading taken off: a cell of 20 with a
    // leading of 4 gives 16. If measuring fails the height becomes 0.
    if (lf.lfHeight < 0) {
        Add(GlyphInt::Height, int(Negate(lf.lfHeight)));
    } else {
        TEXTMETRICW tm{};
        Add(GlyphInt::Height, MeasureFont(lf, tm) ? int(tm.tmHeight - tm.tmInternalLeading) : 0);
    }
    Add(GlyphInt::WidthType, Width::Relative);
    double relWidth = 1.0;
    if (lf.lfWidth != 0) {
        // A face that cannot be measured keeps its natural width.
        const LONG average = AverageWidth(lf);
        // The explicit width is stored relative to the natural average: lfWidth 12 over an average
        // of 10 gives 1.2. The test also prevents a division by zero.
        if (average > 0)
            relWidth = double(lf.lfWidth) / double(average);
    }
    Add(GlyphFloat::RelWidth, relWidth);
}

// ---- persistence --------------------------------------------------------------------------

void CGlyphAttsDelta::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        int schema = c_schema;
        SerializeAsByte(ar, schema);
        CRefCount::Serialize(ar);
        CCachedHash::Serialize(ar);
        // The order of the lists is part of the format and must match LoadLists, with the flag
        // byte last.
        m_bools.Store(ar);
        m_ints.Store(ar);
        m_floats.Store(ar);
        m_strings.Store(ar);
        m_atts.Store(ar);
        ar << BYTE(m_clearOldFormatting ? 1 : 0);
        return;
    }
    const int schema = SerializeSchema(ar, c_schemaHeaderless, c_schema);
    CRefCount::Serialize(ar);
    CCachedHash::Serialize(ar);
    LoadLists(ar, schema);
    if (schema >= c_schemaClearOldFormatting) {
        BYTE flag = 0;
        ar >> flag;
        m_clearOldFormatting = flag != 0;
    } else {
        // Files before schema 12 have no flag byte, so the flag is derived from the presence of a
        // style, the same rule that Add follows.
        m_clearOldFormatting = m_strings.Contains(GlyphString::Style);
    }
    ConvertLoaded(schema);
    // The lists were filled directly and possibly converted, so a hash from before that point
    // would not match the contents.
    ResetHash();
}

void CGlyphAttsDelta::LoadLists(CArchive& ar, int schema) {
    if (schema < c_schemaListHeaders) {
        m_bools.LoadHeaderless(ar, c_schema10Bools.first, c_schema10Bools.last, c_schema10Bools.shift, false);
        m_ints.LoadHeaderless(ar, c_schema10Ints.first, c_schema10Ints.last, c_schema10Ints.shift, false);
        // Loaded into a fresh list and then assigned, so the result replaces whatever m_floats
        // held.
        FloatList floats;
        floats.LoadHeaderless(ar, c_schema10Floats.first, c_schema10Floats.last, c_schema10Floats.shift, true);
        m_floats = floats;
        m_strings.LoadHeaderless(ar, c_schema10Strings.first, c_schema10Strings.last, c_schema10Strings.shift, false);
        m_atts.LoadHeaderless(ar, c_schema10Atts.first, c_schema10Atts.last, c_schema10Atts.shift, false);
        return;
    }
    const int boolCapacity = m_bools.Load(ar);
    m_ints.Load(ar);
    m_floats.Load(ar);
    m_strings.Load(ar);
    m_atts.Load(ar);
    // Renumbering comes first because c_oldHasBackColor is the slot after it: old type 17 arrives
    // at 16. A true flag is carried over to HasBackColor, and the old slot is emptied either way.
    if (boolCapacity == c_oldBoolCapacity) {
        m_bools.Renumber(RenumberOldBool);
        if (m_bools.Contains(c_oldHasBackColor) && m_bools.Get(c_oldHasBackColor))
            m_bools.Set(GlyphBool::HasBackColor, true);
        m_bools.Remove(c_oldHasBackColor);
    }
}

// What older files stored differently, and what a stored delta cannot carry over.
void CGlyphAttsDelta::ConvertLoaded(int schema) {
    // A stored spelling result is not relied on after loading and goes back to NotChecked. Skipped
    // is kept.
    if (m_ints.Contains(GlyphInt::SpellStatus) && m_ints.Get(GlyphInt::SpellStatus) != SpellStatus::Skipped)
        Add(GlyphInt::SpellStatus, SpellStatus::NotChecked);
    if (m_ints.Contains(GlyphInt::LanguageCode) && ZKTranslate::m_bTranslate.load())
        Remove(GlyphInt::LanguageCode);
    CString translated;
    if (m_strings.Contains(GlyphString::FontFace) &&
        ZKTranslate::Translate(ZKTranslate::FontFaceName, m_strings.Get(GlyphString::FontFace), translated))
        Add(GlyphString::FontFace, translated);
    if (m_strings.Contains(GlyphString::Style) &&
        ZKTranslate::Translate(ZKTranslate::StyleName, m_strings.Get(GlyphString::Style), translated))
        Add(GlyphString::Style, translated);
    // HasBackColor is turned into the BackColor attribute and does not remain in the delta. False
    // becomes an explicit null colour, while true keeps the colour as loaded. Without the bool, a
    // colour from a file before schema 13 is replaced by null.
    if (m_bools.Contains(GlyphBool::HasBackColor)) {
        if (!m_bools.Get(GlyphBool::HasBackColor))
            Add(GlyphAtt::BackColor, nullptr);
        Remove(GlyphBool::HasBackColor);
    } else if (m_atts.Contains(GlyphAtt::BackColor) && schema < c_schemaKeptBackColor) {
        Add(GlyphAtt::BackColor, nullptr);
    }
    if (m_ints.Contains(GlyphInt::OutPrecision) && m_ints.Get(GlyphInt::OutPrecision) == OUT_DEFAULT_PRECIS)
        Add(GlyphInt::OutPrecision, OUT_TT_PRECIS);
}

bool CGlyphAttsDelta::GetProperties(IClassProperty* node) const {
    CRefCount::GetProperties(node);
    if (node == nullptr)
        return true;
    m_bools.WriteProperties(node);
    m_ints.WriteProperties(node);
    m_strings.WriteProperties(node);
    m_floats.WriteProperties(node);
    m_atts.WriteProperties(node);
    // The flag is written when it is set, or when the node wants all values, so its absence
    // normally means false.
    if (m_clearOldFormatting || node->WantsAllValues())
        WriteBoolProperty(node, c_resetGlyphName, m_clearOldFormatting);
    return true;
}

bool CGlyphAttsDelta::SetProperties(IClassProperty* node) {
    CRefCount::SetProperties(node);
    if (node == nullptr)
        return true;
    bool flag = false;
    // A missing flag resets the member only if the node asks for that; otherwise the present value
    // stays. The string list is read directly below, so a style read there does not set the flag
    // as Add would.
    if (ReadBoolProperty(node, c_resetGlyphName, flag))
        m_clearOldFormatting = flag;
    else if (node->WantsResetMissing())
        m_clearOldFormatting = false;
    m_bools.ReadProperties(node);
    m_ints.ReadProperties(node);
    m_strings.ReadProperties(node);
    m_floats.ReadProperties(node);
    m_atts.ReadProperties(node);
    ResetHash();
    return true;
}

CString CGlyphAttsDelta::GetFork() const {
    return u"stylesheet";
}

CArchive& operator>>(CArchive& ar, CGlyphAttsDelta*& delta) {
    // The expected class is passed to ReadObject, and the static cast relies on it.
    delta = static_cast<CGlyphAttsDelta*>(ar.ReadObject(RuntimeClassOf<CGlyphAttsDelta>()));
    return ar;
}

} // namespace Vantri
