/*
 * Turns constant tables of names into the CString arrays that the name traits of the attribute
 * families point to. The tables are checked against the header's counts at compile time, and the
 * first call of either accessor builds the strings of all ten families at once. The traits call
 * the accessors while static objects are still being initialized, so the strings are built on
 * demand and stay at fixed addresses.
 */
#include "attributes/AttributeFamilies.h"
#include "base/Types.h"

#include <array>
#include <span>
#include <vector>

namespace Vantri {

namespace {

// The position of a name is the number of its type: HasBackColor stands at index 17, its enum
// value. Property trees store these texts, so changing one makes existing trees unreadable under
// that name. IsBold and IsUnderline have no slot and so no entry.
constexpr const WCHAR* c_glyphBoolNames[] = {
    u"IsItalic", u"IsStrikeOut", u"IsAllCaps", u"IsSmallCaps", u"IsHidden", u"IsOutline", u"IsShadow",
    u"IsEmboss", u"IsEngrave", u"IsDoubleStrikeOut", u"IsLetterSpaceRelative", u"IsLayoutOnly", u"IsLayList",
    u"IsLayHyph", u"IsLayDropCap", u"IsLayIndexDescription", u"IsLayAnchorDescription", u"HasBackColor",
    u"IsTabsAsSpaces", u"IsGlyphPlaceHolderForWeb", u"IsGlyphPlaceHolderShowWrapAnchor",
    u"IsGlyphPlaceHolderHideContent", u"IsLayHyphHidden", u"IsShowSpecialChar", u"OpticalJustify",
    u"IsLigatures", u"IsFractions", u"IsAutoOpenTypeFeatures", u"IsLaySubstitution", u"IsLaySubstituted",
    u"IsLayNoteMark", u"IsHyperlinkUnderline",
};

constexpr const WCHAR* c_glyphIntNames[] = {
    u"Height", u"WidthType", u"AbsWidth", u"Escapement", u"Orientation", u"CharSet", u"OutPrecision",
    u"ClipPrecision", u"Quality", u"PitchAndFamily", u"Weight", u"UnderlineType", u"SuperSubType",
    u"AbsLetterSpace", u"Advance", u"MinKerningHeight", u"LanguageCode", u"SpellStatus", u"ShearX",
    u"HyperlinkColour", u"DirectionOverride", u"KeyboardDirection", u"Elongation", u"Digits",
};

constexpr const WCHAR* c_glyphFloatNames[] = {
    u"RelWidth", u"RelLetterSpace", u"RelOffsetX", u"RelOffsetY", u"TargetPrecision", u"DiacriticXOffset",
    u"DiacriticYOffset", u"SegmentYOffset",
};

constexpr const WCHAR* c_glyphStringNames[] = {
    u"Style", u"FontFace",
};

// Names are unique only within a family: OpticalJustify is also a bool, and Style and
// TargetPrecision occur in both character and paragraph families. A lookup must therefore know its
// family.
constexpr const WCHAR* c_glyphAttNames[] = {
    u"HyperLink", u"ForeColor", u"BackColor", u"Panose", u"OpticalJustify", u"OpenType", u"HyperlinkColor",
    u"HyperlinkFollowedColor", u"HyperlinkActiveColor", u"HyperlinkRolloverColor",
};

constexpr const WCHAR* c_paraBoolNames[] = {
    u"IsRestartList", u"IsKeepTogether", u"IsKeepWithNext", u"IsWidowControl", u"IsPageBreakBefore",
    u"IsAutoHyphenation", u"IsDropCapHangingIndent", u"IsDontSpellCheck", u"DoesHeightUseNonMarkingGlyphs",
    u"InitialBaselineAtHeight", u"LeadingIncludesAdvances", u"DontStretchRaggedText",
};

constexpr const WCHAR* c_paraIntNames[] = {
    u"AlignType", u"LeadingType", u"AbsLeading", u"SpaceBefore", u"SpaceAfter", u"FirstIndent", u"LeftIndent",
    u"RightIndent", u"MaxConsecutiveHyphens", u"MinAutoHyphenWordLength", u"MinAutoHyphenPrefixLength",
    u"MinAutoHyphenSuffixLength", u"DropCapType", u"DropCapLineCount", u"DropCapIndent", u"DefaultTabStops",
    u"PlaceHoldersBreakType", u"IndentLevel", u"Compositor", u"Direction", u"JustificationMethod",
};

constexpr const WCHAR* c_paraFloatNames[] = {
    u"RelLeading", u"RelHyphenationZone", u"RelMinSpaceLastLine", u"RelMinSpace", u"RelOptSpace",
    u"RelMaxSpace", u"TargetPrecision", u"RelMinLetterSpace", u"RelMaxLetterSpace",
};

constexpr const WCHAR* c_paraStringNames[] = {
    u"Style",
};

// The unused entry holds index 2, so that LineAbove stays 3 and the types after it keep their
// numbers.
constexpr const WCHAR* c_paraAttNames[] = {
    u"Lists", u"DropCap", u"unused1", u"LineAbove", u"LineBelow", u"InitialWords",
};

struct FamilyTable {
    const WCHAR* typeName;
    std::span<const WCHAR* const> names;
};

// In the order of FamilyIndex.
constexpr FamilyTable c_families[] = {
    {u"GlyphBool", c_glyphBoolNames},
    {u"GlyphInt", c_glyphIntNames},
    {u"GlyphFloat", c_glyphFloatNames},
    {u"GlyphString", c_glyphStringNames},
    {u"GlyphAtt", c_glyphAttNames},
    {u"ParaBool", c_paraBoolNames},
    {u"ParaInt", c_paraIntNames},
    {u"ParaFloat", c_paraFloatNames},
    {u"ParaString", c_paraStringNames},
    {u"ParaAtt", c_paraAttNames},
};

// Compares sizes only, such as 32 bool names with a count of 32; two names swapped within a table
// pass unnoticed.
constexpr bool TablesMatchCounts() {
    for (std::size_t i = 0; i < std::size(c_families); ++i) {
        if (int(c_families[i].names.size()) != c_familyNameCounts[i])
            return false;
    }
    return std::size(c_families) == std::size(c_familyNameCounts);
}
static_assert(TablesMatchCounts(), "one name per named type");

struct FamilyStrings {
    CString typeName;
    std::vector<CString> names;
};

const std::array<FamilyStrings, std::size(c_families)>& Families() {
    // Never destroyed: destructors that run at exit may still name attributes.
    static const auto* const families = [] {
        // Nothing changes the vectors after this, so pointers to their elements stay valid.
        auto* made = new std::array<FamilyStrings, std::size(c_families)>();
        for (std::size_t i = 0; i < std::size(c_families); ++i) {
            (*made)[i].typeName = c_families[i].typeName;
            (*made)[i].names.assign(c_families[i].names.begin(), c_families[i].names.end());
        }
        return made;
    }();
    return *families;
}

} // namespace

// The pointer carries no length: callers must stay below the family's name count, which is 1 for
// ParaString. A value outside the ten families makes at() throw.
const CString* GetFamilyNames(FamilyIndex family) {
    return Families().at(std::size_t(family)).names.data();
}

const CString& GetFamilyTypeName(FamilyIndex family) {
    return Families().at(std::size_t(family)).typeName;
}

} // namespace Vantri
