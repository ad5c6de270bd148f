/*
 * Pins down the names and numbers of the attribute families, which are stored by name, so that a
 * reordered or renamed type is noticed. Make turns each enumeration into a FamilyCase of plain
 * ints, strings and functions, and Families lists them beside names and capacities written out by
 * hand. The first three tests loop over that table, using Split to turn a name list into positions
 * and Numbered to build the names of spare types. The remaining tests cover what the table cannot
 * express: names shared or nearly shared between families, the two pseudo bools, and the
 * alignments.
 */
#include "attributes/AttributeFamilies.h"
#include "attributes/AttributeValues.h"
#include "base/Types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace Vantri;

namespace {

// Names separated by blanks, in type order.
std::vector<CString> Split(std::u16string_view names) {
    std::vector<CString> out;
    std::size_t start = 0;
    while (start < names.size()) {
        // The last name has no blank after it, so find returns npos and min cuts that to the
        // length. For "Style FontFace" the ends are 5 and 14.
        const std::size_t end = std::min(names.find(u' ', start), names.size());
        // Two blanks in a row, or one at the start, give an empty piece that is dropped; otherwise
        // it would shift the position of each later name.
        if (end > start)
            out.emplace_back(names.substr(start, end - start));
        // After the last name this is one past the length, which ends the loop.
        start = end + 1;
    }
    return out;
}

// "GlyphBool" and 32 give "GlyphBool32".
CString Numbered(const WCHAR* typeName, int value) {
    std::u16string text(typeName);
    // Decimal digits and the minus sign are ASCII, so widening each char gives the right UTF-16
    // unit.
    for (const char c : std::to_string(value))
        text += char16_t(c);
    return CString(text);
}

// Holds one family without its enumeration type, so that families of different types fit in one
// vector. The first three members are the expected values, the rest is what the family itself
// reports.
struct FamilyCase {
    const WCHAR* typeName;
    int capacity;
    const WCHAR* names;
    // The family's own answers, through its enumeration type.
    int nameCount;
    int traitsCapacity;
    CString traitsTypeName;
    std::function<CString(int)> nameOf;
    std::function<bool(const CString&, int&)> valueOf;
    std::function<bool(int)> isValid;
};

// E is fixed at compile time, so the lambdas need no captures and convert between int and E at the
// boundary.
template <AttributeFamily E>
FamilyCase Make(const WCHAR* typeName, int capacity, const WCHAR* names) {
    return FamilyCase{typeName,
                      capacity,
                      names,
                      c_familyNameCount<E>,
                      c_familyCapacity<E>,
                      Kernel::EnumTraits<E>::c_typeName,
                      [](int value) { return Kernel::GetEnumName(E(value)); },
                      [](const CString& text, int& value) {
                          // Starts from a value outside the family. The result is copied to the
                          // caller even when the name is not found, so value means something only
                          // when the function returns true.
                          E type = E(-1);
                          const bool found = Kernel::GetEnumFromName(text, type);
                          value = int(type);
                          return found;
                      },
                      [](int value) { return IsValidType(E(value)); }};
}

// A name's position in its list is the number expected for its type, so the order matters as much
// as the spelling. In GlyphString, Style is 0 and FontFace is 1, and the capacity of 8 leaves 2 to
// 7 as spare types. Adding a named type means changing both the list and the capacity here.
std::vector<FamilyCase> Families() {
    return {
        Make<GlyphBool::Type>(u"GlyphBool", 38,
            u"IsItalic IsStrikeOut IsAllCaps IsSmallCaps IsHidden IsOutline IsShadow IsEmboss IsEngrave "
            u"IsDoubleStrikeOut IsLetterSpaceRelative IsLayoutOnly IsLayList IsLayHyph IsLayDropCap "
            u"IsLayIndexDescription IsLayAnchorDescription HasBackColor IsTabsAsSpaces IsGlyphPlaceHolderForWeb "
            u"IsGlyphPlaceHolderShowWrapAnchor IsGlyphPlaceHolderHideContent IsLayHyphHidden IsShowSpecialChar "
            u"OpticalJustify IsLigatures IsFractions IsAutoOpenTypeFeatures IsLaySubstitution IsLaySubstituted "
            u"IsLayNoteMark IsHyperlinkUnderline"),
        Make<GlyphInt::Type>(u"GlyphInt", 30,
            u"Height WidthType AbsWidth Escapement Orientation CharSet OutPrecision ClipPrecision Quality "
            u"PitchAndFamily Weight UnderlineType SuperSubType AbsLetterSpace Advance MinKerningHeight "
            u"LanguageCode SpellStatus ShearX HyperlinkColour DirectionOverride KeyboardDirection Elongation Digits"),
        Make<GlyphFloat::Type>(u"GlyphFloat", 14,
                               u"RelWidth RelLetterSpace RelOffsetX RelOffsetY TargetPrecision DiacriticXOffset "
                               u"DiacriticYOffset SegmentYOffset"),
        Make<GlyphString::Type>(u"GlyphString", 8, u"Style FontFace"),
        Make<GlyphAtt::Type>(u"GlyphAtt", 16,
                             u"HyperLink ForeColor BackColor Panose OpticalJustify OpenType HyperlinkColor "
                             u"HyperlinkFollowedColor HyperlinkActiveColor HyperlinkRolloverColor"),
        Make<ParaBool::Type>(u"ParaBool", 18,
                             u"IsRestartList IsKeepTogether IsKeepWithNext IsWidowControl IsPageBreakBefore "
                             u"IsAutoHyphenation IsDropCapHangingIndent IsDontSpellCheck DoesHeightUseNonMarkingGlyphs "
                             u"InitialBaselineAtHeight LeadingIncludesAdvances DontStretchRaggedText"),
        Make<ParaInt::Type>(u"ParaInt", 27,
                            u"AlignType LeadingType AbsLeading SpaceBefore SpaceAfter FirstIndent LeftIndent "
                            u"RightIndent MaxConsecutiveHyphens MinAutoHyphenWordLength MinAutoHyphenPrefixLength "
                            u"MinAutoHyphenSuffixLength DropCapType DropCapLineCount DropCapIndent DefaultTabStops "
                            u"PlaceHoldersBreakType IndentLevel Compositor Direction JustificationMethod"),
        Make<ParaFloat::Type>(u"ParaFloat", 15,
                              u"RelLeading RelHyphenationZone RelMinSpaceLastLine RelMinSpace RelOptSpace RelMaxSpace "
                              u"TargetPrecision RelMinLetterSpace RelMaxLetterSpace"),
        Make<ParaString::Type>(u"ParaString", 7, u"Style"),
        Make<ParaAtt::Type>(u"ParaAtt", 12, u"Lists DropCap unused1 LineAbove LineBelow InitialWords"),
    };
}

TEST(AttributeFamiliesTest, CountsCapacitiesAndTypeNames) {
    for (const FamilyCase& c : Families()) {
        SCOPED_TRACE(CString(c.typeName).ToUtf8());
        const std::vector<CString> names = Split(c.names);
        EXPECT_EQ(c.nameCount, int(names.size()));
        EXPECT_EQ(c.traitsCapacity, c.capacity);
        // Each family keeps six spare slots past its named types, for example 38 - 32 for
        // GlyphBool and 8 - 2 for GlyphString.
        EXPECT_EQ(c.capacity - c.nameCount, 6);
        EXPECT_EQ(c.traitsTypeName, CString(c.typeName));
    }
}

TEST(AttributeFamiliesTest, NamedTypesRoundTripByTheirPersistedNames) {
    for (const FamilyCase& c : Families()) {
        SCOPED_TRACE(CString(c.typeName).ToUtf8());
        const std::vector<CString> names = Split(c.names);
        for (int i = 0; i < int(names.size()); ++i) {
            EXPECT_EQ(c.nameOf(i), names[std::size_t(i)]) << i;
            // Reset for each name, so a lookup that returns true without writing its result cannot
            // pass on the previous value.
            int value = -1;
            EXPECT_TRUE(c.valueOf(names[std::size_t(i)], value)) << i;
            EXPECT_EQ(value, i);
        }
    }
}

TEST(AttributeFamiliesTest, SpareTypesAreNamedByFamilyAndNumberUpToTheCapacity) {
    for (const FamilyCase& c : Families()) {
        SCOPED_TRACE(CString(c.typeName).ToUtf8());
        // Runs from the first number without a name of its own to the last slot. For GlyphString
        // that is "GlyphString2" to "GlyphString7", and "GlyphString8" is the name refused below.
        for (int value = c.nameCount; value < c.capacity; ++value) {
            const CString name = Numbered(c.typeName, value);
            EXPECT_EQ(c.nameOf(value), name);
            int read = -1;
            EXPECT_TRUE(c.valueOf(name, read)) << value;
            EXPECT_EQ(read, value);
            EXPECT_TRUE(c.isValid(value)) << value;
        }
        // At the capacity: no slot, and the name is refused.
        int read = -1;
        // Built exactly like a valid spare name, so only the range check can reject it.
        const CString atCapacity = Numbered(c.typeName, c.capacity);
        EXPECT_FALSE(c.valueOf(atCapacity, read));
        EXPECT_FALSE(c.isValid(c.capacity));
        EXPECT_FALSE(c.isValid(-1));
        // A spare value's number does not stand for a named type.
        EXPECT_FALSE(c.valueOf(Numbered(c.typeName, 0), read));
    }
}

TEST(AttributeFamiliesTest, SpellingsThatLookAlikeBelongToTheirOwnFamilies) {
    // The enumeration type of the second argument selects the family to search. It starts at
    // Height, which is 0, so the 19 expected below can only come from the lookup.
    GlyphInt::Type intType = GlyphInt::Height;
    EXPECT_TRUE(GetAttributeFromName(CString(u"HyperlinkColour"), intType));
    EXPECT_EQ(intType, GlyphInt::HyperlinkColour);
    EXPECT_EQ(int(intType), 19);
    // One letter separates the two: the spelling with "our" belongs to the integer family, the one
    // with "or" to the object family. Unifying them would break the reading of stored names.
    EXPECT_FALSE(GetAttributeFromName(CString(u"HyperlinkColor"), intType));

    GlyphAtt::Type attType = GlyphAtt::HyperLink;
    EXPECT_TRUE(GetAttributeFromName(CString(u"HyperlinkColor"), attType));
    EXPECT_EQ(int(attType), 6);
    EXPECT_FALSE(GetAttributeFromName(CString(u"HyperlinkColour"), attType));

    GlyphBool::Type boolType = GlyphBool::IsItalic;
    // The same name exists in two families with different numbers, 24 as a bool and 4 as an
    // object, so a name without its family does not identify an attribute.
    EXPECT_TRUE(GetAttributeFromName(CString(u"OpticalJustify"), boolType));
    EXPECT_EQ(int(boolType), 24);
    EXPECT_TRUE(GetAttributeFromName(CString(u"OpticalJustify"), attType));
    EXPECT_EQ(int(attType), 4);
    // Names are exact.
    EXPECT_FALSE(GetAttributeFromName(CString(u"isitalic"), boolType));
}

TEST(AttributeFamiliesTest, BoolsAcceptTheirSlotsAndTheTwoPseudoBoolsOnly) {
    struct Case {
        int value;
        bool valid;
        bool pseudo;
    };
    // The values sit on the edges: 31 is the last named type, 37 the last spare slot and 38 the
    // capacity. 200 and 203 enclose the two pseudo bools, and 120 and 199 lie in the gap between.
    for (const Case& c : {Case{-1, false, false}, Case{0, true, false}, Case{31, true, false}, Case{37, true, false},
                          Case{38, false, false}, Case{120, false, false}, Case{199, false, false},
                          Case{200, false, false}, Case{201, true, true}, Case{202, true, true},
                          Case{203, false, false}}) {
        const auto type = GlyphBool::Type(c.value);
        EXPECT_EQ(IsValidType(type), c.valid) << c.value;
        EXPECT_EQ(IsPseudoBool(type), c.pseudo) << c.value;
        // Being valid is not enough to index a slot: 201 and 202 are valid but lie far beyond the
        // 38 slots, so code that uses the type as an index has to ask IsSlotType.
        EXPECT_EQ(IsSlotType(type), c.valid && !c.pseudo) << c.value;
    }
    EXPECT_EQ(GlyphBool::IsBold, 201);
    EXPECT_EQ(GlyphBool::IsUnderline, 202);
}

TEST(AttributeFamiliesTest, NoNameIsGivenToATypeWithoutASlot) {
    EXPECT_EQ(GetAttributeName(GlyphBool::IsHyperlinkUnderline), CString(u"IsHyperlinkUnderline"));
    EXPECT_EQ(GetAttributeName(GlyphBool::Type(37)), CString(u"GlyphBool37"));
    EXPECT_TRUE(GetAttributeName(GlyphBool::Type(38)).IsEmpty());
    // A pseudo bool is a valid type, yet its name is empty because it has no slot; an empty name
    // therefore does not prove that a type is invalid.
    EXPECT_TRUE(GetAttributeName(GlyphBool::IsBold).IsEmpty());
    EXPECT_TRUE(GetAttributeName(ParaAtt::Type(12)).IsEmpty());
}

TEST(AttributeValuesTest, AlignmentsHaveTheirTable) {
    const std::vector<CString> names = Split(u"Left Center Right Justify ForceJustify");
    for (int i = 0; i < int(names.size()); ++i) {
        EXPECT_EQ(Kernel::GetEnumName(Align::Type(i)), names[std::size_t(i)]);
        // Begins outside the table so that Left, which is 0, is also seen to be written by the
        // lookup.
        Align::Type align = Align::Type(-1);
        EXPECT_TRUE(Kernel::GetEnumFromName(names[std::size_t(i)], align));
        EXPECT_EQ(int(align), i);
    }
    // One past ForceJustify. Unlike the attribute families, alignments have no spare types that
    // get a numbered name.
    EXPECT_TRUE(Kernel::GetEnumName(Align::Type(5)).IsEmpty());
    EXPECT_EQ(int(Align::ForceJustify), 4);
}

} // namespace
