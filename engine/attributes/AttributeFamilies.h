// The ten attribute families: every character and paragraph attribute is one type of one family.
// A family fixes the kind of value, the types with their numbers, the names under which property
// trees store them, and its capacity: the named types plus six spare types, which carry no meaning
// but are kept, compared, hashed and stored like named ones. The capacity is also the family's
// "no type" value. Archives store a type by its number, property trees by its name; spare types
// are named by family and number ("GlyphBool32"), and no name reads as a type at or beyond the
// capacity.
#pragma once

#include "base/Strings.h"
#include "kernel/EnumTraits.h"

#include <concepts>

namespace Vantri {

namespace GlyphBool {
enum Type : int {
    IsItalic = 0,
    IsStrikeOut = 1,
    IsAllCaps = 2,
    IsSmallCaps = 3,
    IsHidden = 4,
    IsOutline = 5,
    IsShadow = 6,
    IsEmboss = 7,
    IsEngrave = 8,
    IsDoubleStrikeOut = 9,
    IsLetterSpaceRelative = 10,
    IsLayoutOnly = 11,
    IsLayList = 12,
    IsLayHyph = 13,
    IsLayDropCap = 14,
    IsLayIndexDescription = 15,
    IsLayAnchorDescription = 16,
    HasBackColor = 17,
    IsTabsAsSpaces = 18,
    IsGlyphPlaceHolderForWeb = 19,
    IsGlyphPlaceHolderShowWrapAnchor = 20,
    IsGlyphPlaceHolderHideContent = 21,
    IsLayHyphHidden = 22,
    IsShowSpecialChar = 23,
    OpticalJustify = 24,
    IsLigatures = 25,
    IsFractions = 26,
    IsAutoOpenTypeFeatures = 27,
    IsLaySubstitution = 28,
    IsLaySubstituted = 29,
    IsLayNoteMark = 30,
    IsHyperlinkUnderline = 31,
    // Pseudo bools without a slot of their own: they read and set the ints Weight (600 or more
    // reads as bold; setting gives 700 or 400) and UnderlineType (exactly 1; setting gives 1 or 0).
    IsBold = 201,
    IsUnderline = 202,
};
inline constexpr int c_nameCount = 32;
inline constexpr int c_capacity = 38;
} // namespace GlyphBool

namespace GlyphInt {
enum Type : int {
    Height = 0,
    WidthType = 1,
    AbsWidth = 2,
    Escapement = 3,
    Orientation = 4,
    CharSet = 5,
    OutPrecision = 6,
    ClipPrecision = 7,
    Quality = 8,
    PitchAndFamily = 9,
    Weight = 10,
    UnderlineType = 11,
    SuperSubType = 12,
    AbsLetterSpace = 13,
    Advance = 14,
    MinKerningHeight = 15,
    LanguageCode = 16,
    SpellStatus = 17,
    ShearX = 18,
    HyperlinkColour = 19,
    DirectionOverride = 20,
    KeyboardDirection = 21,
    Elongation = 22,
    Digits = 23,
};
inline constexpr int c_nameCount = 24;
inline constexpr int c_capacity = 30;
} // namespace GlyphInt

namespace GlyphFloat {
enum Type : int {
    RelWidth = 0,
    RelLetterSpace = 1,
    RelOffsetX = 2,
    RelOffsetY = 3,
    TargetPrecision = 4,
    DiacriticXOffset = 5,
    DiacriticYOffset = 6,
    SegmentYOffset = 7,
};
inline constexpr int c_nameCount = 8;
inline constexpr int c_capacity = 14;
} // namespace GlyphFloat

namespace GlyphString {
enum Type : int {
    Style = 0,
    FontFace = 1,
};
inline constexpr int c_nameCount = 2;
inline constexpr int c_capacity = 8;
} // namespace GlyphString

namespace GlyphAtt {
enum Type : int {
    HyperLink = 0,
    ForeColor = 1,
    // Null means no background colour.
    BackColor = 2,
    Panose = 3,
    OpticalJustify = 4,
    OpenType = 5,
    HyperlinkColor = 6,
    HyperlinkFollowedColor = 7,
    HyperlinkActiveColor = 8,
    HyperlinkRolloverColor = 9,
};
inline constexpr int c_nameCount = 10;
inline constexpr int c_capacity = 16;
} // namespace GlyphAtt

namespace ParaBool {
enum Type : int {
    IsRestartList = 0,
    IsKeepTogether = 1,
    IsKeepWithNext = 2,
    IsWidowControl = 3,
    IsPageBreakBefore = 4,
    IsAutoHyphenation = 5,
    IsDropCapHangingIndent = 6,
    IsDontSpellCheck = 7,
    DoesHeightUseNonMarkingGlyphs = 8,
    InitialBaselineAtHeight = 9,
    LeadingIncludesAdvances = 10,
    DontStretchRaggedText = 11,
};
inline constexpr int c_nameCount = 12;
inline constexpr int c_capacity = 18;
} // namespace ParaBool

namespace ParaInt {
enum Type : int {
    AlignType = 0,
    LeadingType = 1,
    AbsLeading = 2,
    SpaceBefore = 3,
    SpaceAfter = 4,
    FirstIndent = 5,
    LeftIndent = 6,
    RightIndent = 7,
    MaxConsecutiveHyphens = 8,
    MinAutoHyphenWordLength = 9,
    MinAutoHyphenPrefixLength = 10,
    MinAutoHyphenSuffixLength = 11,
    DropCapType = 12,
    DropCapLineCount = 13,
    DropCapIndent = 14,
    DefaultTabStops = 15,
    PlaceHoldersBreakType = 16,
    IndentLevel = 17,
    Compositor = 18,
    Direction = 19,
    JustificationMethod = 20,
};
inline constexpr int c_nameCount = 21;
inline constexpr int c_capacity = 27;
} // namespace ParaInt

namespace ParaFloat {
enum Type : int {
    RelLeading = 0,
    RelHyphenationZone = 1,
    RelMinSpaceLastLine = 2,
    RelMinSpace = 3,
    RelOptSpace = 4,
    RelMaxSpace = 5,
    TargetPrecision = 6,
    RelMinLetterSpace = 7,
    RelMaxLetterSpace = 8,
};
inline constexpr int c_nameCount = 9;
inline constexpr int c_capacity = 15;
} // namespace ParaFloat

namespace ParaString {
enum Type : int {
    Style = 0,
};
inline constexpr int c_nameCount = 1;
inline constexpr int c_capacity = 7;
} // namespace ParaString

namespace ParaAtt {
enum Type : int {
    Lists = 0,
    DropCap = 1,
    // Holds nothing.
    unused1 = 2,
    LineAbove = 3,
    LineBelow = 4,
    InitialWords = 5,
};
inline constexpr int c_nameCount = 6;
inline constexpr int c_capacity = 12;
} // namespace ParaAtt

// The families in the order of their tables.
enum class FamilyIndex : int {
    GlyphBool,
    GlyphInt,
    GlyphFloat,
    GlyphString,
    GlyphAtt,
    ParaBool,
    ParaInt,
    ParaFloat,
    ParaString,
    ParaAtt,
};

// The family's persisted names, one per named type in type order (no terminating empty name),
// and its type name, which also names its spare types. Made on first use, kept to the end.
const CString* GetFamilyNames(FamilyIndex family);
const CString& GetFamilyTypeName(FamilyIndex family);

// Indexed by FamilyIndex.
inline constexpr int c_familyNameCounts[] = {
    GlyphBool::c_nameCount, GlyphInt::c_nameCount, GlyphFloat::c_nameCount, GlyphString::c_nameCount,
    GlyphAtt::c_nameCount,  ParaBool::c_nameCount, ParaInt::c_nameCount,    ParaFloat::c_nameCount,
    ParaString::c_nameCount, ParaAtt::c_nameCount,
};
inline constexpr int c_familyCapacities[] = {
    GlyphBool::c_capacity, GlyphInt::c_capacity, GlyphFloat::c_capacity, GlyphString::c_capacity,
    GlyphAtt::c_capacity,  ParaBool::c_capacity, ParaInt::c_capacity,    ParaFloat::c_capacity,
    ParaString::c_capacity, ParaAtt::c_capacity,
};

// The name-table traits of a family, for Kernel::GetEnumName and Kernel::GetEnumFromName.
template <FamilyIndex F>
struct CFamilyTraits {
    static constexpr int c_count = c_familyNameCounts[int(F)];
    static constexpr int c_capacity = c_familyCapacities[int(F)];
    static_assert(c_capacity == c_count + 6, "every family holds six spare types");
    static inline const CString* const c_names = GetFamilyNames(F);
    static inline const CString& c_typeName = GetFamilyTypeName(F);
};

} // namespace Vantri

template <>
struct Kernel::EnumTraits<Vantri::GlyphBool::Type> : Vantri::CFamilyTraits<Vantri::FamilyIndex::GlyphBool> {};
template <>
struct Kernel::EnumTraits<Vantri::GlyphInt::Type> : Vantri::CFamilyTraits<Vantri::FamilyIndex::GlyphInt> {};
template <>
struct Kernel::EnumTraits<Vantri::GlyphFloat::Type> : Vantri::CFamilyTraits<Vantri::FamilyIndex::GlyphFloat> {};
template <>
struct Kernel::EnumTraits<Vantri::GlyphString::Type> : Vantri::CFamilyTraits<Vantri::FamilyIndex::GlyphString> {};
template <>
struct Kernel::EnumTraits<Vantri::GlyphAtt::Type> : Vantri::CFamilyTraits<Vantri::FamilyIndex::GlyphAtt> {};
template <>
struct Kernel::EnumTraits<Vantri::ParaBool::Type> : Vantri::CFamilyTraits<Vantri::FamilyIndex::ParaBool> {};
template <>
struct Kernel::EnumTraits<Vantri::ParaInt::Type> : Vantri::CFamilyTraits<Vantri::FamilyIndex::ParaInt> {};
template <>
struct Kernel::EnumTraits<Vantri::ParaFloat::Type> : Vantri::CFamilyTraits<Vantri::FamilyIndex::ParaFloat> {};
template <>
struct Kernel::EnumTraits<Vantri::ParaString::Type> : Vantri::CFamilyTraits<Vantri::FamilyIndex::ParaString> {};
template <>
struct Kernel::EnumTraits<Vantri::ParaAtt::Type> : Vantri::CFamilyTraits<Vantri::FamilyIndex::ParaAtt> {};

namespace Vantri {

template <class E>
concept AttributeFamily =
    std::same_as<E, GlyphBool::Type> || std::same_as<E, GlyphInt::Type> || std::same_as<E, GlyphFloat::Type> ||
    std::same_as<E, GlyphString::Type> || std::same_as<E, GlyphAtt::Type> || std::same_as<E, ParaBool::Type> ||
    std::same_as<E, ParaInt::Type> || std::same_as<E, ParaFloat::Type> || std::same_as<E, ParaString::Type> ||
    std::same_as<E, ParaAtt::Type>;

template <AttributeFamily E>
inline constexpr int c_familyNameCount = Kernel::EnumTraits<E>::c_count;
template <AttributeFamily E>
inline constexpr int c_familyCapacity = Kernel::EnumTraits<E>::c_capacity;

// A type with a slot of its own: named or spare, below the capacity.
template <AttributeFamily E>
constexpr bool IsSlotType(E type) {
    return int(type) >= 0 && int(type) < c_familyCapacity<E>;
}

constexpr bool IsPseudoBool(GlyphBool::Type type) {
    return type == GlyphBool::IsBold || type == GlyphBool::IsUnderline;
}

// What the operations of a family accept. Bools also accept the two pseudo bools; every other
// bool value (the capacity up to 199, 200, 203 and above, negative ones) is refused like an
// unknown type: the operation reports, reads false and changes nothing.
template <AttributeFamily E>
constexpr bool IsValidType(E type) {
    if constexpr (std::same_as<E, GlyphBool::Type>)
        return IsSlotType(type) || IsPseudoBool(type);
    else
        return IsSlotType(type);
}

// The persisted name of a type with a slot; empty for any other value, so that no name of a
// type beyond the capacity is ever stored.
template <AttributeFamily E>
CString GetAttributeName(E type) {
    return IsSlotType(type) ? Kernel::GetEnumName(type) : CString();
}

// The type a persisted name stands for, named or spare; false, type unchanged, otherwise.
template <AttributeFamily E>
bool GetAttributeFromName(const CString& text, E& type) {
    return Kernel::GetEnumFromName(text, type);
}

} // namespace Vantri
