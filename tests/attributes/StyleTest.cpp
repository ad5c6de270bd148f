/*
 * Tests a single style: its names and references, its paragraph and character deltas, and its two
 * stored forms, the binary archive and the property tree. Archive tests build their input from the
 * inside out: a delta record is wrapped as an object, placed in a style record and then loaded, or
 * compared with what storing produces. Deltas are shared, immutable objects, so many checks
 * compare pointers where equal contents must lead to the same instance.
 */
#include "StyleTestUtil.h"

#include <optional>

using namespace StyleTest;

namespace {

using namespace AttTest;
using namespace SetTest;
using namespace Vantri;
using Platform::RecordingAssertHandler;

// The test framework names a suite after its fixture class, so this empty class gives these tests
// a suite of their own on top of the common setup.
class StyleTest : public StyleFixture {};

// A character delta record of schema 13: the five lists with their headers, then the flag.
Bytes GlyphDeltaRecord(const Bytes& ints = {0}, const Bytes& strings = {0}, BYTE flag = 0) {
    // The two list arguments must be complete lists. The single byte 0 is an empty one, so a call
    // without arguments gives a delta with no entries.
    return Concat({Bytes{13, 32, 38, 0, 24, 30}, ints, Bytes{8, 14, 0, 2, 8}, strings, Bytes{10, 16, 0, flag}});
}

// A paragraph delta record of schema 15, with the Style entry when given.
Bytes ParaDeltaRecord(std::optional<std::u16string> style = {}) {
    // The last byte of the record depends on whether a Style entry is written, so list and flag
    // always agree.
    const Bytes strings = style ? Concat({Bytes{1, 7, 1, 0}, WideString(*style)}) : Bytes{1, 7, 0};
    return Concat({Bytes{15, 12, 18, 0, 21, 27, 0, 9, 15, 0}, strings, Bytes{6, 12, 0}, EmptyTabStopsDelta(),
                   Bytes{BYTE(style ? 1 : 0)}});
}

Bytes GlyphDeltaObject(const Bytes& record) {
    // The class name goes ahead of the record, so that loading can create an object of the right
    // type before reading its contents.
    return Concat({NewClassRecord("Vantri::CGlyphAttsDelta"), record});
}
Bytes ParaDeltaObject(const Bytes& record) {
    return Concat({NewClassRecord("Vantri::CParaAttsDelta"), record});
}
// Stands where a delta object would be when there is none, as for the paragraph delta of a
// character style.
const Bytes c_null{0x00, 0x00};

Kernel::CPtr<CStyle> LoadStyle(const Bytes& bytes) {
    // Starts with an empty name, so any name seen after loading was read from the bytes.
    Kernel::CPtr<CStyle> style = new CStyle(u"");
    LoadSerialized(bytes, *style);
    return style;
}

TEST_F(StyleTest, ANamedStyleFollowsItselfAndHasNoBase) {
    const Kernel::CPtr<CStyle> style = new CStyle(u"Body");
    // Following and next-level names start out as the style's own name, so a new style refers to
    // itself and not to nothing.
    EXPECT_EQ(style->GetFollowingName(), CString(u"Body"));
    EXPECT_EQ(style->GetNextLevelName(), CString(u"Body"));
    EXPECT_TRUE(style->IsBase());
    EXPECT_FALSE(style->IsPara());
    EXPECT_EQ(style->GetRecommendedLevel(), CStyle::c_defaultRecommendedLevel);
    EXPECT_TRUE(style->GetExternalCss());
    // The hash comes from the name alone, so two styles of the same name hash alike whatever their
    // formatting.
    EXPECT_EQ(style->GetHash(), Kernel::GetHash(CString(u"Body")));
}

TEST_F(StyleTest, TheFactoryMakesParagraphAndCharacterStyles) {
    const auto para = CFactory::GetDefault()->NewStyle(u"P", u"Normal", true);
    EXPECT_TRUE(para->IsPara());
    EXPECT_EQ(para->GetBaseName(), CString(u"Normal"));
    EXPECT_EQ(para->GetFollowingName(), CString(u"P"));
    // A new paragraph style has both deltas, empty but present. A character style has no paragraph
    // delta at all, as checked below, so callers must expect null there.
    EXPECT_TRUE(para->GetParaDelta()->empty());
    EXPECT_TRUE(para->GetGlyphDelta()->empty());
    EXPECT_TRUE(para->GetGlyphDelta()->IsImmutable());

    const auto glyph = CFactory::GetDefault()->NewStyle(u"C", u"Default Paragraph Font", false);
    EXPECT_FALSE(glyph->IsPara());
    EXPECT_EQ(glyph->GetParaDelta(), nullptr);
    ASSERT_NE(glyph->GetGlyphDelta(), nullptr);
}

TEST_F(StyleTest, AssignmentKeepsTheNameAndStampsItIntoTheCopiedDelta) {
    const auto source = MakeStyle(u"Source", u"Base", false, {{GlyphInt::Height, 300}});
    source->SetRecommendedLevel(20);
    source->SetExternalCss(false);
    const auto target = MakeStyle(u"Target", u"", false);
    *target = *source;
    // Assignment takes over everything except the name. The Style entry inside the copied delta is
    // rewritten as well, or the target would carry formatting labelled "Source".
    EXPECT_EQ(target->GetName(), CString(u"Target"));
    EXPECT_EQ(target->GetBaseName(), CString(u"Base"));
    EXPECT_EQ(target->GetRecommendedLevel(), 20);
    EXPECT_FALSE(target->GetExternalCss());
    EXPECT_EQ(target->GetGlyphDelta()->Get(GlyphInt::Height), 300);
    EXPECT_EQ(target->GetGlyphDelta()->Get(GlyphString::Style), CString(u"Target"));

    // The target begins as a character style and becomes a paragraph style, since the kind comes
    // with the copied deltas.
    const auto paraSource = MakeStyle(u"PS", u"", true);
    const auto paraTarget = MakeStyle(u"PT", u"", false);
    *paraTarget = *paraSource;
    ASSERT_TRUE(paraTarget->IsPara());
    EXPECT_EQ(paraTarget->GetParaDelta()->Get(ParaString::Style), CString(u"PT"));
    // A paragraph style puts its name in the paragraph delta only; its character delta gets no
    // Style entry.
    EXPECT_FALSE(paraTarget->GetGlyphDelta()->Contains(GlyphString::Style));

    // Cloning, unlike assigning, keeps the source's name.
    const Kernel::CPtr<CStyle> clone = paraSource->Clone();
    EXPECT_NE(clone.get(), paraSource.get());
    EXPECT_EQ(clone->GetName(), CString(u"PS"));
    EXPECT_EQ(clone->GetParaDelta()->Get(ParaString::Style), CString(u"PS"));
}

TEST_F(StyleTest, ReplaceRenamesReferencesButNeverTheStyle) {
    const Kernel::CPtr<CStyle> own = new CStyle(u"Old");
    // Points the references away from "Old", which leaves the style's own name as the only match.
    // Replace must not touch that one.
    own->SetFollowingName(u"X");
    own->SetNextLevelName(u"X");
    own->Replace(u"Old", u"New");
    EXPECT_EQ(own->GetName(), CString(u"Old"));
    EXPECT_TRUE(own->IsBase());

    const Kernel::CPtr<CStyle> refs = new CStyle(u"S");
    refs->SetBaseName(u"Old");
    refs->SetNextLevelName(u"Old");
    refs->Replace(u"Old", u"New");
    EXPECT_EQ(refs->GetBaseName(), CString(u"New"));
    // The following name was still the style's own, "S", so it did not match and stays.
    EXPECT_EQ(refs->GetFollowingName(), CString(u"S"));
    EXPECT_EQ(refs->GetNextLevelName(), CString(u"New"));
    // The names are compared with case: "new" does not match "New", so the base is left alone.
    refs->Replace(u"new", u"Other");
    EXPECT_EQ(refs->GetBaseName(), CString(u"New"));
}

TEST_F(StyleTest, AddedEntriesOverrideAndTheDeltasStayShared) {
    const auto style = MakeStyle(u"S", u"", true, {{GlyphInt::Height, 100}, {GlyphInt::Weight, 700}});
    // Adding merges entry by entry: the height changes from 100 to 200 while the weight keeps its
    // 700.
    style->Add(GlyphInts({{GlyphInt::Height, 200}}).get());
    style->Add(ParaInts({{ParaInt::LeftIndent, 50}}).get());
    EXPECT_EQ(style->GetGlyphDelta()->Get(GlyphInt::Height), 200);
    EXPECT_EQ(style->GetGlyphDelta()->Get(GlyphInt::Weight), 700);
    EXPECT_EQ(style->GetParaDelta()->Get(ParaInt::LeftIndent), 50);
    // After every change the style again holds the shared instance, so asking that delta for its
    // shared form returns the delta itself.
    EXPECT_EQ(style->GetGlyphDelta()->GetShared().get(), style->GetGlyphDelta());
    EXPECT_EQ(style->GetParaDelta()->GetShared().get(), style->GetParaDelta());

    const auto other = MakeStyle(u"T", u"", true, {{GlyphInt::Height, 100}, {GlyphInt::Weight, 700}});
    other->Add(GlyphInts({{GlyphInt::Height, 200}}).get());
    // Two styles with equal character entries hold the very same object. Changes therefore have to
    // go through the style, which switches to another delta, and never into the delta itself.
    EXPECT_EQ(other->GetGlyphDelta(), style->GetGlyphDelta());
}

TEST_F(StyleTest, AParagraphDeltaCannotBeAddedToACharacterStyle) {
    RecordingAssertHandler asserts;
    const auto style = MakeStyle(u"C", u"", false);
    // The mismatch is reported once and the style stays a character style, with no paragraph delta
    // created on the side.
    style->Add(ParaInts({{ParaInt::LeftIndent, 50}}).get());
    EXPECT_FALSE(style->IsPara());
    EXPECT_EQ(asserts.GetCount(), 1u);
}

TEST_F(StyleTest, ResetKeepsTheKindAndEmptiesTheDeltas) {
    const auto style = MakeStyle(u"P", u"Normal", true, {{GlyphInt::Height, 100}});
    style->Add(ParaInts({{ParaInt::LeftIndent, 50}}).get());
    style->SetRecommendedLevel(3);
    style->SetExternalCss(false);
    // Names, base, level and CSS flag go back to what a newly created style has, the level from 3
    // to 10. The paragraph delta is emptied but not dropped, because its presence is what makes
    // this a paragraph style.
    style->Reset(u"Q");
    EXPECT_EQ(style->GetName(), CString(u"Q"));
    EXPECT_EQ(style->GetFollowingName(), CString(u"Q"));
    EXPECT_EQ(style->GetNextLevelName(), CString(u"Q"));
    EXPECT_TRUE(style->IsBase());
    EXPECT_EQ(style->GetRecommendedLevel(), 10);
    EXPECT_TRUE(style->GetExternalCss());
    ASSERT_TRUE(style->IsPara());
    EXPECT_TRUE(style->GetParaDelta()->empty());
    EXPECT_TRUE(style->GetGlyphDelta()->empty());
}

TEST_F(StyleTest, ScalingAndNewDefaults) {
    const auto style = MakeStyle(u"P", u"", true, {{GlyphInt::Height, 200}});
    style->Add(ParaInts({{ParaInt::LeftIndent, 100}}).get());
    style->ScaleBy(2.0, 2.0);
    EXPECT_EQ(style->GetGlyphDelta()->Get(GlyphInt::Height), 400);
    EXPECT_EQ(style->GetParaDelta()->Get(ParaInt::LeftIndent), 200);

    // Remembers the instance to show later that filling in defaults leaves the character delta
    // untouched.
    const CGlyphAttsDelta* glyph = style->GetGlyphDelta();
    // The expected result is made by running the same step on a copy of the delta, so the test
    // needs no list of the defaults.
    const auto expected = NewParaDelta();
    *expected = *style->GetParaDelta();
    expected->EnsureNewAttDefaults();
    style->EnsureNewAttDefaults();
    EXPECT_EQ(style->GetGlyphDelta(), glyph);
    EXPECT_TRUE(*style->GetParaDelta() == *expected);
    EXPECT_GT(style->GetParaDelta()->size(), 1);
}

// ---- archive --------------------------------------------------------------------------------

// A style record; the names and the level as the schema stores them.
Bytes StyleRecord(BYTE schema, std::u16string_view name, const Bytes& glyphObject, const Bytes& paraObject,
                  std::u16string_view base = u"", std::int32_t level = 10) {
    // The same name fills the style's own, following and next-level fields. The record grows with
    // the schema: the next-level name is there from 11 on and the level from 12 on, so a schema 10
    // record goes straight from its third name to the deltas.
    return Concat({Bytes{schema}, WideString(name), WideString(base), WideString(name),
                   schema >= 11 ? WideString(name) : Bytes{}, schema >= 12 ? Int32(level) : Bytes{}, glyphObject,
                   paraObject});
}

TEST_F(StyleTest, Schema12Bytes) {
    const Kernel::CPtr<CStyle> style = new CStyle(u"S");
    style->SetBaseName(u"B");
    // The two low bytes differ, so a swapped byte order or a read of only one byte would give
    // another level.
    style->SetRecommendedLevel(0x0102);
    style->SetGlyphDelta(GlyphInts({{GlyphInt::Height, 240}}));
    const Bytes expected =
        StyleRecord(12, u"S", GlyphDeltaObject(GlyphDeltaRecord(Concat({Bytes{1, 0}, Int32(240)}))), c_null, u"B",
                    0x0102);
    EXPECT_EQ(StoreSerialized(*style), expected);

    const auto read = LoadStyle(expected);
    EXPECT_EQ(read->GetName(), CString(u"S"));
    EXPECT_EQ(read->GetBaseName(), CString(u"B"));
    EXPECT_EQ(read->GetRecommendedLevel(), 0x0102);
    EXPECT_FALSE(read->IsPara());
    // Loading ends at the shared instance, so the loaded style points to the same delta as the one
    // that was stored.
    EXPECT_EQ(read->GetGlyphDelta(), style->GetGlyphDelta());
}

TEST_F(StyleTest, OlderSchemasGiveTheirDefaultsAndOthersAreRefused) {
    const Bytes glyph = GlyphDeltaObject(GlyphDeltaRecord());
    // Schema 10 stores neither the next-level name nor the level: the first becomes the style's
    // own name, the second 10.
    const auto schema10 = LoadStyle(StyleRecord(10, u"S", glyph, c_null));
    EXPECT_EQ(schema10->GetNextLevelName(), CString(u"S"));
    EXPECT_EQ(schema10->GetRecommendedLevel(), 10);
    const auto schema11 = LoadStyle(StyleRecord(11, u"S", glyph, ParaDeltaObject(ParaDeltaRecord())));
    EXPECT_EQ(schema11->GetRecommendedLevel(), 10);
    EXPECT_TRUE(schema11->IsPara());
    EXPECT_TRUE(schema11->GetParaDelta()->IsImmutable());

    const Kernel::CPtr<CStyle> style = new CStyle(u"kept");
    // The schemas just outside the accepted range of 10 to 12. The record carries the name "S", so
    // the name "kept" afterwards shows that the refusal comes before anything is overwritten.
    for (BYTE schema : {9, 13})
        EXPECT_EQ(LoadFailure(StyleRecord(schema, u"S", glyph, c_null), *style), CArchiveException::badSchema);
    EXPECT_EQ(style->GetName(), CString(u"kept"));
}

TEST_F(StyleTest, LoadingRepairsBrokenStyles) {
    // A list with a single Style entry, once naming another style and once the name that the
    // record below gives its style.
    const Bytes namesOther = Concat({Bytes{1, 0}, WideString(u"Other")});
    const Bytes namesOwn = Concat({Bytes{1, 0}, WideString(u"S")});
    struct Case {
        const char* what;
        Bytes glyphObject;
        Bytes paraObject;
        bool paraStyleKept;
        bool glyphStyleKept;
    };
    // A Style entry that names the style itself is kept and one that names another style is
    // dropped, in the paragraph delta of a paragraph style and in the character delta of a
    // character style. The character delta of a paragraph style may name any character style, so
    // "Other" stays there. A missing character delta is replaced by an empty one.
    const Case cases[] = {
        {"paragraph Style of another", GlyphDeltaObject(GlyphDeltaRecord()), ParaDeltaObject(ParaDeltaRecord(u"Other")),
         false, false},
        {"paragraph Style of its own", GlyphDeltaObject(GlyphDeltaRecord()), ParaDeltaObject(ParaDeltaRecord(u"S")),
         true, false},
        {"character Style of another", GlyphDeltaObject(GlyphDeltaRecord({0}, namesOther, 1)), c_null, false, false},
        {"character Style of its own", GlyphDeltaObject(GlyphDeltaRecord({0}, namesOwn, 1)), c_null, false, true},
        {"a paragraph style names any character Style",
         GlyphDeltaObject(GlyphDeltaRecord({0}, namesOther, 1)), ParaDeltaObject(ParaDeltaRecord()), false, true},
        {"no character delta", c_null, c_null, false, false},
    };
    for (const Case& c : cases) {
        const auto style = LoadStyle(StyleRecord(12, u"S", c.glyphObject, c.paraObject));
        ASSERT_NE(style->GetGlyphDelta(), nullptr) << c.what;
        EXPECT_TRUE(style->GetGlyphDelta()->IsImmutable()) << c.what;
        EXPECT_EQ(style->GetGlyphDelta()->Contains(GlyphString::Style), c.glyphStyleKept) << c.what;
        // A character style has a null paragraph delta, so the check would dereference null
        // without this guard. In those rows the paraStyleKept value is not looked at.
        if (style->IsPara()) {
            EXPECT_EQ(style->GetParaDelta()->Contains(ParaString::Style), c.paraStyleKept) << c.what;
        }
    }
}

// ---- property tree --------------------------------------------------------------------------

TEST_F(StyleTest, PropertiesLeaveOutEmptyNamesAndTheDefaultCssFlag) {
    const Kernel::CPtr<CStyle> style = new CStyle(u"S");
    // With the first argument false, values at their reset state are left out: here the empty base
    // name and the CSS flag, which is true. With true, as further down, they are written too, and
    // so is the empty character delta.
    const auto node = MakeNode(false, true);
    style->GetProperties(node.get());
    // The level is written even at its usual 10, because a missing level reads back as 0 and not
    // as 10.
    EXPECT_EQ(ValueNames(*node), (std::vector<CString>{u"name", u"followingName", u"nextLevelName",
                                                        u"recommendedLevel"}));
    EXPECT_EQ(node->GetChildCount(), 0);

    const auto all = MakeNode(true, true);
    style->GetProperties(all.get());
    EXPECT_TRUE(all->HasValue(u"baseName"));
    EXPECT_TRUE(all->HasValue(u"externalCss"));
    EXPECT_NE(all->GetChild(u"GlyphDelta"), nullptr);
}

TEST_F(StyleTest, MissingPropertiesReadAsTheirResets) {
    const auto node = MakeNode(false, true);
    node->WriteValue(u"name", CVariant(u"S"));
    // Base, CSS flag and deltas all differ from a new style's, so it shows which of them a missing
    // entry resets and which it leaves alone.
    const auto style = MakeStyle(u"X", u"Base", true, {{GlyphInt::Height, 100}});
    style->SetExternalCss(false);
    style->SetProperties(node.get());
    EXPECT_EQ(style->GetName(), CString(u"S"));
    EXPECT_TRUE(style->IsBase());
    EXPECT_EQ(style->GetRecommendedLevel(), 0);
    EXPECT_TRUE(style->GetExternalCss());
    // Absent deltas stay.
    EXPECT_EQ(style->GetGlyphDelta()->Get(GlyphInt::Height), 100);
    EXPECT_TRUE(style->IsPara());

    // With the second argument false, missing entries change nothing: the base stays and the level
    // keeps its 10 instead of dropping to 0.
    const auto keep = MakeNode(false, false);
    const auto kept = MakeStyle(u"X", u"Base", false);
    kept->SetProperties(keep.get());
    EXPECT_EQ(kept->GetBaseName(), CString(u"Base"));
    EXPECT_EQ(kept->GetRecommendedLevel(), 10);
}

TEST_F(StyleTest, PropertiesRoundTripWithSharedDeltas) {
    const auto style = MakeStyle(u"S", u"Base", true, {{GlyphInt::Height, 100}});
    style->Add(ParaInts({{ParaInt::LeftIndent, 50}}).get());
    // Next level, level and CSS flag are all moved off their starting values, so an entry lost on
    // the way would be noticed.
    style->SetNextLevelName(u"Next");
    style->SetRecommendedLevel(12);
    style->SetExternalCss(false);
    const auto node = MakeNode(false, true);
    style->GetProperties(node.get());
    // Begins as a character style without a name; the paragraph delta read from the node turns it
    // into a paragraph style.
    const Kernel::CPtr<CStyle> read = new CStyle(u"");
    read->SetProperties(node.get());
    EXPECT_EQ(read->GetName(), CString(u"S"));
    EXPECT_EQ(read->GetBaseName(), CString(u"Base"));
    EXPECT_EQ(read->GetNextLevelName(), CString(u"Next"));
    EXPECT_EQ(read->GetRecommendedLevel(), 12);
    EXPECT_FALSE(read->GetExternalCss());
    // Same pointers, not just equal contents: reading the properties leads back to the shared
    // deltas that the source style holds.
    EXPECT_EQ(read->GetGlyphDelta(), style->GetGlyphDelta());
    EXPECT_EQ(read->GetParaDelta(), style->GetParaDelta());
}

} // namespace
