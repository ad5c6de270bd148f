/*
 * Holds one complete set of character attributes in five arrays, one per family, indexed by type.
 * Bold and underline are not read from bool slots: they are derived from, and written to, the
 * Weight and UnderlineType integers. Other getters combine slots into absolute sizes and a GDI
 * font description, and Contains compares a sparse delta with the slots. Serialize and
 * SetProperties refill the arrays and both finish in FixUpLoaded, which must run after the
 * integers and strings are in place. The archive records carry no family name here, so storing and
 * loading have to keep the same family order.
 */
#include "attributes/GlyphAttsFlat.h"
#include "base/Fonts.h"

#include "attributes/ColorAtt.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/HyperLinkAtt.h"
#include "attributes/OpenTypeAtt.h"
#include "attributes/PairListStorage.h"
#include "attributes/Persistence.h"
#include "attributes/Reports.h"
#include "base/Translate.h"
#include "kernel/FixedArrayUtils.h"
#include "kernel/Hash.h"
#include "model/Unit.h"

#include <algorithm>
#include <limits>

namespace Vantri {

// Belongs to the runtime class and is separate from c_schema, the number Serialize writes itself.
// A change of the record layout is told apart by c_schema.
constexpr int c_glyphAttsFlatClassSchema = 10;

// constinit forces initialization at compile time, so other static objects can use the class
// record whatever the order in which source files are initialized.
constinit const CRuntimeClass CGlyphAttsFlat::s_runtimeClass = MakeRuntimeClass<CGlyphAttsFlat, ZKObject>(
    "Vantri::CGlyphAttsFlat", c_glyphAttsFlatClassSchema | VERSIONABLE_SCHEMA, &CGlyphAttsFlat::CreateObject);

namespace {

// Raise this when the stored layout changes, and keep a reading branch for the older number:
// Serialize picks the branch from the stored value.
constexpr int c_schema = 11;
// Family records gained their header at 11.
constexpr int c_schemaCountOnly = 10;
constexpr int c_schemaFamilyHeader = 11;

// The layout that schema-10 records imply: named types and end of spare types per family.
struct OldLayout {
    // Types from 0 up to, but not including, this number had names in that schema.
    int named;
    int end;
};
// These numbers describe existing data, so they must not follow later growth of the enumerations.
// For bools, types 0 to 23 were named and 24 to 29 were spare, which makes 30 the end.
constexpr OldLayout c_schema10Bools{24, 30};
constexpr OldLayout c_schema10Ints{19, 27};
constexpr OldLayout c_schema10Floats{5, 11};
constexpr OldLayout c_schema10Strings{3, 9};
constexpr OldLayout c_schema10Atts{4, 10};


// Takes an int because Equals calls it with a plain loop index. A type added here stops counting
// in IsEqualIgnoreTrivial but still counts in operator==.
bool IsTrivialBool(int type) {
    return type == GlyphBool::IsLayoutOnly || type == GlyphBool::IsShowSpecialChar ||
           type == GlyphBool::IsLaySubstitution || type == GlyphBool::IsLaySubstituted;
}

bool IsContainedInt(int type) {
    return type == GlyphInt::CharSet || type == GlyphInt::PitchAndFamily || type == GlyphInt::SpellStatus;
}

// The face as a font description holds it: at most 31 units and the terminator.
void CopyFaceName(const CString& face, WCHAR (&target)[LF_FACESIZE]) {
    // Filling the whole array first supplies the terminator, since the copy below adds none, and
    // leaves no stale units behind a short name.
    std::fill(std::begin(target), std::end(target), WCHAR(0));
    // LF_FACESIZE is 32, so a name of 40 units is cut to its first 31 and the last element stays
    // zero.
    const int length = std::min(face.GetLength(), LF_FACESIZE - 1);
    std::copy_n(face.GetString(), length, target);
}

} // namespace

CObject* CGlyphAttsFlat::CreateObject() {
    return new CGlyphAttsFlat();
}

CGlyphAttsFlat::CGlyphAttsFlat() {
    Kernel::CFixedArrayUtils::Init(m_bools);
    Kernel::CFixedArrayUtils::Init(m_ints);
    Kernel::CFixedArrayUtils::Init(m_floats);
    // These defaults come after Init, which would otherwise overwrite them.
    m_bools[GlyphBool::IsHyperlinkUnderline] = true;
    m_ints[GlyphInt::LanguageCode] = LanguageCode::Unknown;
    // HyperLink and ForeColor start with default objects. No object is set here for BackColor or
    // OpenType, so callers of their getters must be ready for null.
    Set(GlyphAtt::HyperLink, Kernel::CValuePtr<CAtt>(CHyperLinkAtt::GetDefault()));
    Set(GlyphAtt::ForeColor, Kernel::CValuePtr<CAtt>(CColorRGBAtt::GetDefault()));
}

CGlyphAttsFlat::CGlyphAttsFlat(const CGlyphAttsFlat& other) : ZKObject(other) {
    Kernel::CFixedArrayUtils::Init(m_bools);
    Kernel::CFixedArrayUtils::Init(m_ints);
    Kernel::CFixedArrayUtils::Init(m_floats);
    operator=(other);
}

CGlyphAttsFlat::~CGlyphAttsFlat() = default;

// The copy constructor relies on this too, so an array added to the class has to be copied here,
// and also taken into Equals, GetHash, Serialize and the property methods.
CGlyphAttsFlat& CGlyphAttsFlat::operator=(const CGlyphAttsFlat& other) {
    if (this == &other)
        return *this;
    std::copy(std::begin(other.m_bools), std::end(other.m_bools), m_bools);
    std::copy(std::begin(other.m_ints), std::end(other.m_ints), m_ints);
    std::copy(std::begin(other.m_floats), std::end(other.m_floats), m_floats);
    std::copy(std::begin(other.m_strings), std::end(other.m_strings), m_strings);
    std::copy(std::begin(other.m_atts), std::end(other.m_atts), m_atts);
    return *this;
}

bool CGlyphAttsFlat::operator==(const CGlyphAttsFlat& other) const {
    return this == &other || Equals(other, false);
}

bool CGlyphAttsFlat::IsEqualIgnoreTrivial(const CGlyphAttsFlat& other) const {
    return this == &other || Equals(other, true);
}

// With ignoreTrivial, four bools and SpellStatus are left out. Floats, strings and objects are
// compared the same way in both modes.
bool CGlyphAttsFlat::Equals(const CGlyphAttsFlat& other, bool ignoreTrivial) const {
    if (!ignoreTrivial) {
        if (!Kernel::CFixedArrayUtils::Matches(m_bools, other.m_bools) ||
            !Kernel::CFixedArrayUtils::Matches(m_ints, other.m_ints))
            return false;
    } else {
        for (int i = 0; i < GlyphBool::c_capacity; ++i) {
            if (!IsTrivialBool(i) && m_bools[i] != other.m_bools[i])
                return false;
        }
        for (int i = 0; i < GlyphInt::c_capacity; ++i) {
            if (i != GlyphInt::SpellStatus && m_ints[i] != other.m_ints[i])
                return false;
        }
    }
    return Kernel::CFixedArrayUtils::Matches(m_floats, other.m_floats) && SlotsEqual(m_strings, other.m_strings) &&
           SlotsEqual(m_atts, other.m_atts);
}

bool CGlyphAttsFlat::GetDerivedOrInvalid(GlyphBool::Type type) const {
    // Reading and writing are not symmetric: weight 600 reads as bold, but setting IsBold to true
    // stores 700. Likewise 300 reads as not bold, and setting false stores 400. Copying the flag
    // can therefore change the weight.
    if (type == GlyphBool::IsBold)
        return m_ints[GlyphInt::Weight] >= 600;
    // Underline types other than Single answer false here, so a false result does not mean that
    // the text has no underline.
    if (type == GlyphBool::IsUnderline)
        return m_ints[GlyphInt::UnderlineType] == Underline::Single;
    if (!Verify(IsSlotType(type), c_glyphAttsFlatGetBadType))
        return false;
    return m_bools[type];
}

const CString& CGlyphAttsFlat::Get(GlyphString::Type type) const {
    // The result is a reference, so an out-of-range type needs a real object to refer to; the
    // shared zero value serves for that.
    return IsSlotType(type) ? m_strings[type] : CPairValue<CString>::Zero();
}

void CGlyphAttsFlat::Set(GlyphAtt::Type type, Kernel::CValuePtr<CAtt> value) {
    // An out-of-range type is dropped without a report, as in the string, float and integer
    // setters. The bool setter reports it.
    if (IsSlotType(type))
        m_atts[type] = std::move(value);
}

void CGlyphAttsFlat::Set(GlyphString::Type type, const CString& value) {
    if (IsSlotType(type))
        m_strings[type] = value;
}

void CGlyphAttsFlat::Set(GlyphFloat::Type type, double value) {
    // Values pass through StoredDouble before they are kept; writing to m_floats directly would
    // bypass that step.
    if (IsSlotType(type))
        m_floats[type] = StoredDouble(value);
}

void CGlyphAttsFlat::Set(GlyphInt::Type type, int value) {
    if (IsSlotType(type))
        m_ints[type] = value;
}

void CGlyphAttsFlat::Set(GlyphBool::Type type, bool value) {
    // Must be tested before the slot check, because the value goes to an integer slot and not to
    // m_bools. Setting false also replaces any lighter weight with 400.
    if (type == GlyphBool::IsBold) {
        Set(GlyphInt::Weight, value ? 700 : 400);
        return;
    }
    if (type == GlyphBool::IsUnderline) {
        Set(GlyphInt::UnderlineType, value ? 1 : 0);
        return;
    }
    if (Verify(IsSlotType(type), c_glyphAttsFlatSetBadType))
        m_bools[type] = value;
}

DWORD CGlyphAttsFlat::GetHash() const {
    // Computed anew on each call, so setters have no cached value to reset. The bool and integer
    // arrays go in whole, trivial types included, so the hash goes with operator== and not with
    // IsEqualIgnoreTrivial.
    return HashSlots(m_bools) ^ HashSlots(m_ints) ^ HashSlots(m_floats) ^ HashSlots(m_strings) ^ HashSlots(m_atts);
}

const CHyperLinkAtt* CGlyphAttsFlat::GetHyperLinkAtt() const {
    return DynamicDownCast<CHyperLinkAtt>(m_atts[GlyphAtt::HyperLink].get());
}

const CColorAtt* CGlyphAttsFlat::GetForeColorAtt() const {
    return DynamicDownCast<CColorAtt>(m_atts[GlyphAtt::ForeColor].get());
}

const CColorAtt* CGlyphAttsFlat::GetBackColorAtt() const {
    return DynamicDownCast<CColorAtt>(m_atts[GlyphAtt::BackColor].get());
}

const COpenTypeAtt* CGlyphAttsFlat::GetOpenTypeAtt() const {
    return DynamicDownCast<COpenTypeAtt>(m_atts[GlyphAtt::OpenType].get());
}

COLORREF CGlyphAttsFlat::GetForeColorValue() const {
    const CColorAtt* color = GetForeColorAtt();
    // A slot without a color object gives c_noColor, so callers must test for that value before
    // painting with the result.
    return color != nullptr ? color->GetRGB() : CColorRGBAtt::c_noColor;
}

COLORREF CGlyphAttsFlat::GetBackColorValue() const {
    const CColorAtt* color = GetBackColorAtt();
    return color != nullptr ? color->GetRGB() : CColorRGBAtt::c_noColor;
}

int CGlyphAttsFlat::GetLetterSpace() const {
    if (!m_bools[GlyphBool::IsLetterSpaceRelative])
        return m_ints[GlyphInt::AbsLetterSpace];
    // The relative space is a fraction of Height: with Height 200 and RelLetterSpace 0.05 the
    // result is 10.
    return RoundHalfUpToInt(m_ints[GlyphInt::Height] * m_floats[GlyphFloat::RelLetterSpace]);
}

double CGlyphAttsFlat::GetRelLetterSpace() const {
    if (m_bools[GlyphBool::IsLetterSpaceRelative])
        return m_floats[GlyphFloat::RelLetterSpace];
    // Both integers are converted before dividing; an integer division would turn 3 over 200 into
    // 0 instead of 0.015.
    return double(m_ints[GlyphInt::AbsLetterSpace]) / double(m_ints[GlyphInt::Height]);
}

int CGlyphAttsFlat::GetAbsWidth() const {
    // Any width type other than Relative returns the stored AbsWidth. For Relative, Height 200 and
    // RelWidth 0.5 give 100.
    if (m_ints[GlyphInt::WidthType] != Width::Relative)
        return m_ints[GlyphInt::AbsWidth];
    return RoundHalfUpToInt(m_ints[GlyphInt::Height] * m_floats[GlyphFloat::RelWidth]);
}

CSize CGlyphAttsFlat::GetAbsOffset() const {
    // The horizontal offset scales with the width and the vertical one with Height. An absolute
    // width of 0 therefore gives no horizontal offset, whatever RelOffsetX holds.
    return CSize(RoundHalfUpToInt(GetAbsWidth() * m_floats[GlyphFloat::RelOffsetX]),
                 RoundHalfUpToInt(m_ints[GlyphInt::Height] * m_floats[GlyphFloat::RelOffsetY]));
}

LOGFONTW CGlyphAttsFlat::GetLogFont() const {
    LOGFONTW lf{};
    // GDI takes a negative lfHeight as the em height, so Height 240 becomes -240. The smallest int
    // has no positive counterpart and negating it would overflow, so it maps to the largest int.
    lf.lfHeight = m_ints[GlyphInt::Height] == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max()
                                                                               : -m_ints[GlyphInt::Height];
    lf.lfWidth = GetAbsWidth();
    lf.lfEscapement = m_ints[GlyphInt::Escapement];
    lf.lfOrientation = m_ints[GlyphInt::Orientation];
    lf.lfWeight = m_ints[GlyphInt::Weight];
    lf.lfItalic = m_bools[GlyphBool::IsItalic] ? 1 : 0;
    lf.lfUnderline = m_ints[GlyphInt::UnderlineType] == Underline::Single ? 1 : 0;
    lf.lfStrikeOut = m_bools[GlyphBool::IsStrikeOut] ? 1 : 0;
    // LOGFONTW holds these fields in one byte each, so only the low eight bits of the integers
    // reach it.
    lf.lfCharSet = BYTE(m_ints[GlyphInt::CharSet]);
    lf.lfOutPrecision = BYTE(m_ints[GlyphInt::OutPrecision]);
    lf.lfClipPrecision = BYTE(m_ints[GlyphInt::ClipPrecision]);
    lf.lfQuality = BYTE(m_ints[GlyphInt::Quality]);
    lf.lfPitchAndFamily = BYTE(m_ints[GlyphInt::PitchAndFamily]);
    CopyFaceName(m_strings[GlyphString::FontFace], lf.lfFaceName);
    return lf;
}

bool CGlyphAttsFlat::ContainsDelta(const CGlyphAttsDelta& delta) const {
    return Contains(delta, false);
}

bool CGlyphAttsFlat::ContainsDeltaNoIgnore(const CGlyphAttsDelta& delta) const {
    return Contains(delta, true);
}

// Every slot is compared, with the set's own value where the delta sets none, so a set holding a
// NaN contains no delta.
bool CGlyphAttsFlat::Contains(const CGlyphAttsDelta& delta, bool allInts) const {
    const auto bools = [&](GlyphBool::Type t, bool v, bool) { return v == m_bools[t]; };
    // Without allInts, only the types named by IsContainedInt can fail here. A delta with Weight
    // 700 passes this test against a set with Weight 400 in ContainsDelta, but fails it in
    // ContainsDeltaNoIgnore.
    const auto ints = [&](GlyphInt::Type t, int v, bool) { return (!allInts && !IsContainedInt(t)) || v == m_ints[t]; };
    const auto floats = [&](GlyphFloat::Type t, double v, bool) { return v == m_floats[t]; };
    const auto strings = [&](GlyphString::Type t, const CString& v, bool) { return v.Compare(m_strings[t]) == 0; };
    // An object must be the very same shared object.
    const auto atts = [&](GlyphAtt::Type t, const CAtt* v, bool) {
        const CAtt* own = m_atts[t].get();
        return v == own && (own == nullptr || *own == *v);
    };
    // The return type is spelled out to hand back a reference; a deduced one would copy the string
    // at each lookup.
    const auto ownString = [&](GlyphString::Type t) -> const CString& { return m_strings[t]; };
    return delta.GetBools().ForEachType([&](GlyphBool::Type t) { return m_bools[t]; }, bools) &&
           delta.GetInts().ForEachType([&](GlyphInt::Type t) { return m_ints[t]; }, ints) &&
           delta.GetFloats().ForEachType([&](GlyphFloat::Type t) { return m_floats[t]; }, floats) &&
           delta.GetStrings().ForEachType(ownString, strings) &&
           delta.GetAtts().ForEachType([&](GlyphAtt::Type t) { return m_atts[t].get(); }, atts);
}

void CGlyphAttsFlat::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        int schema = c_schema;
        SerializeAsByte(ar, schema);
        StoreFamilyRecord<GlyphBool::Type>(ar, m_bools);
        StoreFamilyRecord<GlyphInt::Type>(ar, m_ints);
        StoreFamilyRecord<GlyphFloat::Type>(ar, m_floats);
        StoreFamilyRecord<GlyphString::Type>(ar, m_strings);
        StoreFamilyRecord<GlyphAtt::Type>(ar, m_atts);
        return;
    }
    const int schema = SerializeSchema(ar, c_schemaCountOnly, c_schema);
    // Schema 10 records have no header to describe their extent, so the loader is given the fixed
    // old layout as well.
    const bool header = schema >= c_schemaFamilyHeader;
    // Reset before loading, so that a slot the record does not fill keeps no value from before,
    // the constructor's defaults included.
    Kernel::CFixedArrayUtils::Init(m_bools);
    LoadFamilyRecord<GlyphBool::Type>(ar, m_bools, header, c_schema10Bools.named, c_schema10Bools.end);
    Kernel::CFixedArrayUtils::Init(m_ints);
    LoadFamilyRecord<GlyphInt::Type>(ar, m_ints, header, c_schema10Ints.named, c_schema10Ints.end);
    Kernel::CFixedArrayUtils::Init(m_floats);
    LoadFamilyRecord<GlyphFloat::Type>(ar, m_floats, header, c_schema10Floats.named, c_schema10Floats.end);
    LoadFamilyRecord<GlyphString::Type>(ar, m_strings, header, c_schema10Strings.named, c_schema10Strings.end);
    LoadFamilyRecord<GlyphAtt::Type>(ar, m_atts, header, c_schema10Atts.named, c_schema10Atts.end);
    FixUpLoaded();
}

// What a stored set cannot carry over: a spelling status other than skipped is checked again,
// and face and style names may be renamed by the host.
void CGlyphAttsFlat::FixUpLoaded() {
    // SetProperties gets here even when the integer child is absent, so a status already in the
    // set is reset too unless it is Skipped.
    if (m_ints[GlyphInt::SpellStatus] != SpellStatus::Skipped)
        m_ints[GlyphInt::SpellStatus] = SpellStatus::NotChecked;
    CString translated;
    // When Translate answers false the stored name stays as it is.
    if (ZKTranslate::Translate(ZKTranslate::FontFaceName, m_strings[GlyphString::FontFace], translated))
        Set(GlyphString::FontFace, translated);
    if (ZKTranslate::Translate(ZKTranslate::StyleName, m_strings[GlyphString::Style], translated))
        Set(GlyphString::Style, translated);
}

bool CGlyphAttsFlat::GetProperties(IClassProperty* node) const {
    if (node == nullptr)
        return true;
    // The families are looked up by their node keys when read, so their order here need not match
    // the archive's.
    WriteFamilyProperties<GlyphBool::Type>(node->AddChild(c_boolsNode), m_bools);
    WriteFamilyProperties<GlyphInt::Type>(node->AddChild(c_intsNode), m_ints);
    WriteFamilyProperties<GlyphString::Type>(node->AddChild(c_stringsNode), m_strings);
    WriteFamilyProperties<GlyphFloat::Type>(node->AddChild(c_floatsNode), m_floats);
    WriteFamilyProperties<GlyphAtt::Type>(node->AddChild(c_attsNode), m_atts);
    return true;
}

// A family child that is absent leaves the family as it was.
bool CGlyphAttsFlat::SetProperties(IClassProperty* node) {
    if (node == nullptr)
        return true;
    // The test guards the Init as well: without it, an absent child would wipe the family.
    if (IClassProperty* bools = node->GetChild(c_boolsNode)) {
        Kernel::CFixedArrayUtils::Init(m_bools);
        ReadFamilyProperties<GlyphBool::Type>(bools, m_bools);
    }
    if (IClassProperty* ints = node->GetChild(c_intsNode)) {
        Kernel::CFixedArrayUtils::Init(m_ints);
        ReadFamilyProperties<GlyphInt::Type>(ints, m_ints);
    }
    // The child is passed on untested, so ReadFamilyProperties has to accept null for strings and
    // objects.
    ReadFamilyProperties<GlyphString::Type>(node->GetChild(c_stringsNode), m_strings);
    if (IClassProperty* floats = node->GetChild(c_floatsNode)) {
        Kernel::CFixedArrayUtils::Init(m_floats);
        ReadFamilyProperties<GlyphFloat::Type>(floats, m_floats);
    }
    ReadFamilyProperties<GlyphAtt::Type>(node->GetChild(c_attsNode), m_atts);
    FixUpLoaded();
    return true;
}

CArchive& operator>>(CArchive& ar, CGlyphAttsFlat*& flat) {
    // Passing the runtime class lets ReadObject reject an object of another class, which the
    // static_cast depends on. The caller's previous pointer is overwritten, not freed.
    flat = static_cast<CGlyphAttsFlat*>(ar.ReadObject(RuntimeClassOf<CGlyphAttsFlat>()));
    return ar;
}

} // namespace Vantri
