// The style sheet's defaults, its repairs, and its archive and property forms.
#include "StyleTestUtil.h"

#include "attributes/GlyphAtts.h"
#include "attributes/ParaAtts.h"
#include "attributes/Reports.h"

using namespace StyleTest;

namespace {

using namespace AttTest;
using namespace SetTest;
using namespace Vantri;
using Platform::RecordingAssertHandler;

class StyleSheetDefaultsTest : public StyleFixture {};
class StyleSheetPersistenceTest : public StyleFixture {};

// A null object reference in an archive is a zero word.
const Bytes c_null{0x00, 0x00};

// An empty sheet that has a factory but no styles, for tests that load into it or add their own;
// DefaultSheet is the one that comes with the two default styles.
Kernel::CPtr<CStyleSheet> NewSheet() {
    return Kernel::CPtr<CStyleSheet>(new CStyleSheet(CFactory::GetDefault()));
}

// ---- defaults -------------------------------------------------------------------------------

TEST_F(StyleSheetDefaultsTest, SetToDefaultMakesTheTwoDefaultStylesAndBothNoteSettings) {
    // Built without a factory to show that SetToDefault stores the one it is given.
    const Kernel::CPtr<CStyleSheet> sheet = new CStyleSheet(nullptr);
    sheet->SetToDefault(CFactory::GetDefault(), CUnit());
    EXPECT_EQ(sheet->GetFactory(), CFactory::GetDefault());
    EXPECT_EQ(Names(*sheet), (std::vector<CString>{u"Default Paragraph Font", u"Normal"}));
    const CStyle* normal = sheet->GetDefaultParaStyle();
    ASSERT_TRUE(normal->IsPara());
    EXPECT_EQ(normal->GetParaDelta()->Get(ParaString::Style), CString(u"Normal"));
    EXPECT_TRUE(normal->GetGlyphDelta()->Contains(GlyphInt::Height));
    EXPECT_EQ(normal->GetFollowingName(), CString(u"Normal"));
    const CStyle* plain = sheet->GetDefaultGlyphStyle();
    EXPECT_FALSE(plain->IsPara());
    EXPECT_TRUE(plain->GetGlyphDelta()->empty());
    for (Note::Type type : {Note::Footnote, Note::Endnote}) {
        ASSERT_NE(sheet->GetNoteAtts(type), nullptr);
        EXPECT_EQ(sheet->GetNoteAtts(type)->GetType(), type);
    }
    // SetToDefault makes the styles and note settings but not the default attribute sets; those
    // exist only after CreateDefaultAtts, which has to come second because it builds them from the
    // styles.
    EXPECT_EQ(sheet->GetDefaultGlyphAtts(), nullptr);

    sheet->CreateDefaultAtts(nullptr, nullptr, nullptr);
    EXPECT_EQ(sheet->GetDefaultParaAtts()->Get(ParaString::Style), CString(u"Normal"));
    EXPECT_EQ(sheet->GetDefaultGlyphAtts()->Get(GlyphString::Style), CString(u"Default Paragraph Font"));
    // The default character set also records the paragraph style it stands in, here the default
    // one.
    EXPECT_EQ(sheet->GetDefaultGlyphAtts()->GetParaStyleName(), CString(u"Normal"));
    EXPECT_EQ(sheet->GetDefaultParaAtts()->GetStyleSheet(), sheet.get());
}

TEST_F(StyleSheetDefaultsTest, DefaultSetsTakeGivenDeltas) {
    const auto sheet = DefaultSheet();
    const auto notes = CFactory::GetDefault()->NewNoteAtts(Note::Footnote);
    notes->SetStartAt(9);
    sheet->SetNoteAtts(notes);
    const auto para = NewParaDelta();
    para->Add(ParaString::Style, u"Normal");
    para->Add(ParaInt::LeftIndent, 30);
    const auto glyph = NewGlyphDelta();
    glyph->Add(GlyphString::Style, u"Default Paragraph Font");
    glyph->Add(GlyphInt::Height, 500);
    sheet->SetDefaultAtts(glyph, para);
    EXPECT_EQ(sheet->GetDefaultParaAtts()->Get(ParaInt::LeftIndent), 30);
    EXPECT_EQ(sheet->GetDefaultGlyphAtts()->Get(GlyphInt::Height), 500);
    // Null deltas mean plain defaults, so the indent of 30 given above goes back to 0. Note
    // settings that already exist are left alone, so the footnote start of 9 stays.
    sheet->CreateDefaultAtts(nullptr, nullptr, nullptr);
    EXPECT_EQ(sheet->GetDefaultParaAtts()->Get(ParaInt::LeftIndent), 0);
    EXPECT_EQ(sheet->GetNoteAtts(Note::Footnote)->GetStartAt(), 9);
}

TEST_F(StyleSheetDefaultsTest, NewStyleIsAResetCloneOfTheDefaultOfItsKind) {
    const auto sheet = DefaultSheet();
    const auto heading = sheet->NewStyle(u"Heading", u"Normal", true);
    // NewStyle only makes the style; the caller has to add it, so the sheet still has its two
    // defaults.
    EXPECT_EQ(sheet->size(), 2);
    ASSERT_TRUE(heading->IsPara());
    EXPECT_EQ(heading->GetName(), CString(u"Heading"));
    EXPECT_EQ(heading->GetBaseName(), CString(u"Normal"));
    // A new paragraph style is followed by itself, not by what the default style it was cloned
    // from names.
    EXPECT_EQ(heading->GetFollowingName(), CString(u"Heading"));
    // Both deltas are emptied, although Normal itself carries a height, so the new style inherits
    // through its base instead of holding copies.
    EXPECT_TRUE(heading->GetParaDelta()->empty());
    EXPECT_TRUE(heading->GetGlyphDelta()->empty());
    const auto strong = sheet->NewStyle(u"Strong", u"Default Paragraph Font", false);
    EXPECT_FALSE(strong->IsPara());
    EXPECT_EQ(strong->GetBaseName(), CString(u"Default Paragraph Font"));
}

TEST_F(StyleSheetDefaultsTest, FixMissingStylesRepairsBasesAndDefaults) {
    const auto sheet = NewSheet();
    // A sheet broken in several ways: Normal is a character style, the default character style is
    // absent, and other styles name a base or a following style that does not exist.
    sheet->Add(MakeStyle(u"Normal", u"", false));
    const auto orphan = MakeStyle(u"Orphan", u"", true);
    orphan->SetFollowingName(u"Missing");
    orphan->SetNextLevelName(u"Normal");
    sheet->Add(orphan);
    const auto loose = MakeStyle(u"Loose", u"Gone", false);
    sheet->Add(loose);
    const auto glyph = NewGlyphDelta();
    glyph->Add(GlyphString::Style, u"Gone");
    const auto para = NewParaDelta();
    para->Add(ParaString::Style, u"Gone");
    // The default sets are made before the repair so that they name the missing style Gone, which
    // the repair then has to replace.
    sheet->CreateDefaultAtts(nullptr, glyph, para);

    sheet->FixMissingStyles(CUnit());
    ASSERT_TRUE(sheet->GetDefaultParaStyle()->IsPara());
    ASSERT_NE(sheet->GetDefaultGlyphStyle(), nullptr);
    EXPECT_FALSE(sheet->GetDefaultGlyphStyle()->IsPara());
    EXPECT_TRUE(sheet->GetDefaultParaStyle()->IsBase());
    EXPECT_TRUE(sheet->GetDefaultGlyphStyle()->IsBase());
    // A paragraph style without a base is put on the default paragraph style. A following style
    // that does not exist becomes the style itself, while the next level name stays because a
    // style called Normal exists.
    EXPECT_EQ(orphan->GetBaseName(), CString(u"Normal"));
    EXPECT_EQ(orphan->GetFollowingName(), CString(u"Orphan"));
    EXPECT_EQ(orphan->GetNextLevelName(), CString(u"Normal"));
    // The missing base is replaced by the default of the style's own kind, here the character one.
    EXPECT_EQ(loose->GetBaseName(), CString(u"Default Paragraph Font"));
    EXPECT_EQ(sheet->GetDefaultGlyphAtts()->Get(GlyphString::Style), CString(u"Default Paragraph Font"));
    EXPECT_EQ(sheet->GetDefaultParaAtts()->Get(ParaString::Style), CString(u"Normal"));
}

TEST_F(StyleSheetDefaultsTest, EnsureNoteStyleExistsAddsOnlyWhatIsMissing) {
    const auto sheet = DefaultSheet();
    // The sheet now has three styles. The footnote text style is already there with a height of
    // its own, so only the reference style may be added, which makes four, and the height of 160
    // must survive.
    const auto text = MakeStyle(u"Footnote Text", u"", true, {{GlyphInt::Height, 160}});
    sheet->Add(text);
    sheet->EnsureNoteStyleExists(Note::Footnote);
    EXPECT_EQ(sheet->size(), 4);
    EXPECT_EQ(sheet->Get(u"Footnote Text"), text.get());
    EXPECT_EQ(text->GetGlyphDelta()->Get(GlyphInt::Height), 160);
    const CStyle* reference = sheet->Get(u"Footnote Reference");
    ASSERT_NE(reference, nullptr);
    EXPECT_FALSE(reference->IsPara());
    EXPECT_EQ(reference->GetBaseName(), CString(u"Default Paragraph Font"));
    EXPECT_EQ(reference->GetGlyphDelta()->Get(GlyphInt::SuperSubType), int(SuperSub::Superscript));

    sheet->EnsureNoteStyleExists(Note::Footnote);
    EXPECT_EQ(sheet->size(), 4);
    // Neither endnote style exists yet, so both are added and the count goes from four to six.
    sheet->EnsureNoteStyleExists(Note::Endnote);
    EXPECT_EQ(sheet->size(), 6);
    ASSERT_TRUE(sheet->Get(u"Endnote Text", true) != nullptr);
    EXPECT_EQ(sheet->Get(u"Endnote Text")->GetBaseName(), CString(u"Normal"));
}

TEST_F(StyleSheetDefaultsTest, ThePlaceholderStyleHasNoLanguage) {
    const auto sheet = DefaultSheet();
    sheet->EnsurePlaceholderStyleExists(nullptr);
    const CStyle* placeholder = sheet->Get(u"Placeholder", false);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->GetBaseName(), CString(u"Default Paragraph Font"));
    // No language is a stored value, not an absent one. If the type were left out of the delta,
    // the language of the underlying style would show through.
    ASSERT_TRUE(placeholder->GetGlyphDelta()->Contains(GlyphInt::LanguageCode));
    EXPECT_EQ(placeholder->GetGlyphDelta()->GetLanguageCode(), LanguageCode::None);
    // A second call finds the style and adds nothing: two defaults and the placeholder make three.
    sheet->EnsurePlaceholderStyleExists(nullptr);
    EXPECT_EQ(sheet->size(), 3);
}

TEST_F(StyleSheetDefaultsTest, TheCurrentLanguageLivesInTheDefaultParagraphStyle) {
    const auto sheet = NewSheet();
    sheet->Add(MakeStyle(u"Normal", u"", true));
    sheet->Add(MakeStyle(u"Default Paragraph Font", u"", false));
    sheet->CreateDefaultAtts(nullptr, nullptr, nullptr);
    // Neither hand-made style states a language, so the answer is Unknown until one is set.
    EXPECT_EQ(sheet->GetCurrentLanguage(), LanguageCode::Unknown);
    sheet->SetCurrentLanguage(LanguageCode::Type(1031));
    EXPECT_EQ(sheet->GetCurrentLanguage(), LanguageCode::Type(1031));
    // The change must also reach the default character set that was made earlier, not just the
    // style's delta.
    EXPECT_EQ(sheet->GetDefaultGlyphAtts()->GetLanguageCode(), LanguageCode::Type(1031));
}

TEST_F(StyleSheetDefaultsTest, WithoutADefaultParagraphStyleTheRepairsReport) {
    const auto sheet = NewSheet();
    RecordingAssertHandler asserts;
    // With no default paragraph style to write to, the call reports and returns, and the language
    // reads as Unknown.
    sheet->EnsureNewAttDefaults();
    EXPECT_TRUE(asserts.HasReport(c_styleSheetNoNewAttDefaults));
    EXPECT_EQ(sheet->GetCurrentLanguage(), LanguageCode::Unknown);
}

// ---- archive --------------------------------------------------------------------------------

// A character delta record of schema 13 with the ints given (count, then type and value pairs).
Bytes GlyphDeltaRecord(const Bytes& ints = {0}) {
    // Only the int section varies, and it must bring its own count, which is why the default is a
    // single 0 and not an empty list.
    return Concat({Bytes{13, 32, 38, 0, 24, 30}, ints, Bytes{8, 14, 0, 2, 8, 0, 10, 16, 0, 0}});
}
// The first byte is the count, then a type byte goes before each value: 300 and 700 become 2, 0,
// 300, 10, 700. Without a weight the record is 1, 0, height.
Bytes HeightAndWeight(int height, std::optional<int> weight = {}) {
    return weight ? Concat({Bytes{2, 0}, Int32(height), Bytes{10}, Int32(*weight)})
                  : Concat({Bytes{1, 0}, Int32(height)});
}
const Bytes c_emptyParaDelta =
    Concat({Bytes{15, 12, 18, 0, 21, 27, 0, 9, 15, 0, 1, 7, 0, 6, 12, 0}, EmptyTabStopsDelta(), Bytes{0}});

// A style record of schema 12: name, base, following and next level (the name), level 10.
Bytes StyleRecord(std::u16string_view name, std::u16string_view base = u"") {
    // The attribute deltas are not part of this record. The caller appends a character delta and
    // then a paragraph delta, or a null reference in its place for a character style.
    return Concat({Bytes{12}, WideString(name), WideString(base), WideString(name), WideString(name), Int32(10)});
}

// The archive's references: the style class is index 1, the delta class index 3.
const Bytes c_styleClass = NewClassRecord("Vantri::CStyle");
// A class seen before is written as its index with the top bit set, low byte first, so index 1
// gives the word 0x8001. Classes and objects share one numbering: style class 1, first style 2,
// delta class 3, first delta 4.
const Bytes c_knownStyleClass{0x01, 0x80};
const Bytes c_deltaClass = NewClassRecord("Vantri::CGlyphAttsDelta");
const Bytes c_knownDeltaClass{0x03, 0x80};

// What follows the list of styles, by schema. Schema 10 ends after the two default names; 11 adds
// the note count of two with its objects, 12 one more object, and 13 the placeholder name. That
// name stands before the notes although it came in last, so the order of these steps is the order
// of the bytes.
Bytes SheetTail(BYTE schema) {
    Bytes tail = Concat({WideString(u"Normal"), WideString(u"Default Paragraph Font")});
    if (schema >= 13)
        tail = Concat({tail, WideString(u"Placeholder")});
    if (schema >= 11)
        tail = Concat({tail, Int32(2), c_null, c_null});
    if (schema >= 12)
        tail = Concat({tail, c_null});
    return tail;
}

Kernel::CPtr<CStyleSheet> LoadSheet(const Bytes& bytes) {
    auto sheet = NewSheet();
    LoadSerialized(bytes, *sheet);
    return sheet;
}

TEST_F(StyleSheetPersistenceTest, Schema13Bytes) {
    const auto sheet = NewSheet();
    // Added in reverse, so the expected bytes also show that the styles are kept sorted by name.
    for (const WCHAR* name : {u"B", u"A"}) {
        const Kernel::CPtr<CStyle> style = new CStyle(name);
        style->SetGlyphDelta(NewGlyphDelta());
        sheet->Add(style);
    }
    // Both styles hold the one shared empty delta: the second refers to object 4.
    const Bytes expected = Concat({
        Bytes{13}, Int32(2),
        c_styleClass, StyleRecord(u"A"), c_deltaClass, GlyphDeltaRecord(), c_null,
        c_knownStyleClass, StyleRecord(u"B"), Bytes{0x04, 0x00}, c_null,
        SheetTail(13),
    });
    EXPECT_EQ(StoreSerialized(*sheet), expected);

    RecordingAssertHandler asserts;
    const auto read = LoadSheet(expected);
    EXPECT_EQ(Names(*read), (std::vector<CString>{u"A", u"B"}));
    // The reference to object 4 is resolved to the same delta, so the two pointers are equal and
    // not merely the contents.
    EXPECT_EQ(read->Get(u"A")->GetGlyphDelta(), read->Get(u"B")->GetGlyphDelta());
    EXPECT_EQ(read->GetPlaceholderName(), CString(u"Placeholder"));
    EXPECT_EQ(read->GetNoteAtts(Note::Footnote), nullptr);
    // The sheet has no style called Normal, so loading cannot supply the new attribute defaults
    // and reports that.
    EXPECT_TRUE(asserts.HasReport(c_styleSheetNoNewAttDefaults));
}

TEST_F(StyleSheetPersistenceTest, ASchema10ArchiveLoads) {
    // "Normal", a paragraph style of schema 10: no next-level name, no level.
    const Bytes bytes = Concat({
        Bytes{10}, Int32(1),
        c_styleClass, Bytes{10}, WideString(u"Normal"), WideString(u""), WideString(u"Normal"),
        c_deltaClass, GlyphDeltaRecord(HeightAndWeight(200)),
        NewClassRecord("Vantri::CParaAttsDelta"), c_emptyParaDelta,
        SheetTail(10),
    });
    const auto sheet = NewSheet();
    // Schema 10 stores no placeholder name, so the one set here must still be in place after
    // loading.
    sheet->Init(u"Normal", u"Default Paragraph Font", u"Placeholder");
    // Set beforehand to show that loading clears a font map that the archive does not contain.
    sheet->SetFontMap(Make<ZKFontMap>());
    RecordingAssertHandler asserts;
    LoadSerialized(bytes, *sheet);
    EXPECT_EQ(asserts.GetCount(), 0u);
    EXPECT_EQ(Names(*sheet), std::vector<CString>{u"Normal"});
    EXPECT_EQ(sheet->GetPlaceholderName(), CString(u"Placeholder"));
    EXPECT_EQ(sheet->GetFontMap(), nullptr);
    EXPECT_EQ(sheet->GetNoteAtts(Note::Footnote), nullptr);
    const CStyle* normal = sheet->GetDefaultParaStyle();
    // The old style record has no next level name, so the style's own name is filled in.
    EXPECT_EQ(normal->GetNextLevelName(), CString(u"Normal"));
    EXPECT_EQ(normal->GetGlyphDelta()->Get(GlyphInt::Height), 200);
    // The new attribute defaults were given to the paragraph delta.
    EXPECT_FALSE(normal->GetParaDelta()->empty());

    // Loading left both note settings null; making the default sets creates those that are
    // missing.
    sheet->CreateDefaultAtts(nullptr, nullptr, nullptr);
    EXPECT_EQ(sheet->GetNoteAtts(Note::Footnote)->GetType(), Note::Footnote);
    EXPECT_EQ(sheet->GetNoteAtts(Note::Endnote)->GetType(), Note::Endnote);
}

TEST_F(StyleSheetPersistenceTest, ANoteCountOtherThanTwoAndUnknownSchemasAreRefused) {
    for (std::int32_t count : {0, 1, 3}) {
        // The data stops right after the count, so the load has to refuse the count itself;
        // reading further would end in endOfFile instead of badSchema.
        const Bytes bytes = Concat({Bytes{11}, Int32(0), WideString(u"N"), WideString(u"D"), Int32(count)});
        const auto sheet = NewSheet();
        try {
            LoadSerialized(bytes, *sheet);
            ADD_FAILURE() << "count " << count << " loaded";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
            // Both refusals have the same cause, and the text tells them apart: it is empty for a
            // bad note count and filled for an unknown schema.
            EXPECT_TRUE(e.m_strFileName.IsEmpty());
        }
    }
    // These are the values just outside the accepted range of 10 to 13.
    for (BYTE schema : {9, 14}) {
        const auto sheet = NewSheet();
        try {
            LoadSerialized(Concat({Bytes{schema}, Int32(0), SheetTail(13)}), *sheet);
            ADD_FAILURE() << "schema " << int(schema) << " loaded";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
            EXPECT_EQ(e.m_strFileName, CString(u"Unknown schema"));
        }
    }
}

TEST_F(StyleSheetPersistenceTest, ATruncatedStyleListEndsTheLoad) {
    // The count is -1 and the bytes end after one complete style, with no tail. The load must stop
    // with an end of file error rather than loop or return a partial sheet.
    const Bytes bytes = Concat({Bytes{13}, Int32(-1), c_styleClass, StyleRecord(u"A"), c_deltaClass,
                                GlyphDeltaRecord(), c_null});
    const auto sheet = NewSheet();
    EXPECT_EQ(LoadFailure(bytes, *sheet), CArchiveException::endOfFile);
}

TEST_F(StyleSheetPersistenceTest, SelfBasedAndCircularStylesLoadAndResolve) {
    // A is based on itself, while B and C are based on each other. Normal is a sound paragraph
    // style, so the load has a default style to work with and nothing is reported.
    const Bytes bytes = Concat({
        Bytes{13}, Int32(4),
        c_styleClass, StyleRecord(u"A", u"A"), c_deltaClass, GlyphDeltaRecord(HeightAndWeight(100)), c_null,
        c_knownStyleClass, StyleRecord(u"B", u"C"), c_knownDeltaClass, GlyphDeltaRecord(HeightAndWeight(200)), c_null,
        c_knownStyleClass, StyleRecord(u"C", u"B"), c_knownDeltaClass, GlyphDeltaRecord(HeightAndWeight(300, 700)),
        c_null,
        c_knownStyleClass, StyleRecord(u"Normal"), c_knownDeltaClass, GlyphDeltaRecord(),
        NewClassRecord("Vantri::CParaAttsDelta"), c_emptyParaDelta,
        SheetTail(13),
    });
    RecordingAssertHandler asserts;
    const auto sheet = LoadSheet(bytes);
    ASSERT_EQ(Names(*sheet), (std::vector<CString>{u"A", u"B", u"C", u"Normal"}));
    EXPECT_TRUE(sheet->IsCircular(sheet->Get(u"A")));
    EXPECT_TRUE(sheet->IsCircular(sheet->Get(u"B")));
    // The question follows B's chain, which never reaches a root, so it has to notice the loop and
    // answer false.
    EXPECT_FALSE(sheet->IsBasedOn(u"Normal", u"B"));

    const auto resolve = [&](const CString& name) {
        CGlyphAttsFlat flat;
        sheet->ApplyTo(&flat, u"Normal", name);
        return flat;
    };
    EXPECT_EQ(resolve(u"A").Get(GlyphInt::Height), 100);
    // B's own height of 200 wins over the 300 of C, but B has no weight, so 700 comes from C. The
    // walk then stops instead of going round to B again.
    EXPECT_EQ(resolve(u"B").Get(GlyphInt::Height), 200);
    EXPECT_EQ(resolve(u"B").Get(GlyphInt::Weight), 700);
    EXPECT_EQ(resolve(u"C").Get(GlyphInt::Height), 300);
    EXPECT_EQ(asserts.GetCount(), 0u);
}

// Styles "B", "A" (based on "X1"), "A" (based on "X2"), all holding one empty delta.
Bytes UnsortedSheet() {
    // The first style brings in the delta as object 4, and the other two refer to it by the plain
    // index, without the top bit that marks a class.
    return Concat({
        Bytes{13}, Int32(3),
        c_styleClass, StyleRecord(u"B"), c_deltaClass, GlyphDeltaRecord(), c_null,
        c_knownStyleClass, StyleRecord(u"A", u"X1"), Bytes{0x04, 0x00}, c_null,
        c_knownStyleClass, StyleRecord(u"A", u"X2"), Bytes{0x04, 0x00}, c_null,
        SheetTail(13),
    });
}

TEST_F(StyleSheetPersistenceTest, TranslatedArchivesAreSortedAndKeepTheFirstOfEachName) {
    RecordingAssertHandler asserts;
    // This load must come before the translate scope, which lasts to the end of the test. Without
    // translation the styles keep their archive order, and the second A is dropped.
    const auto untranslated = LoadSheet(UnsortedSheet());
    EXPECT_EQ(Names(*untranslated), (std::vector<CString>{u"B", u"A"}));

    // The callback translates nothing, so the new order comes from loading within the scope and
    // not from changed names.
    TranslateScope translate([](int, const CString&, CString&) { return false; }, true);
    const auto translated = LoadSheet(UnsortedSheet());
    EXPECT_EQ(Names(*translated), (std::vector<CString>{u"A", u"B"}));
    // Base X1 shows that the first A was kept; the second one was based on X2.
    EXPECT_EQ(translated->Get(u"A")->GetBaseName(), CString(u"X1"));
}

// Fills the parts a plain default sheet leaves at their defaults, so that a part lost in storing
// shows up in the comparison. The note settings can be used directly because the default sheet
// already has both.
Kernel::CPtr<CStyleSheet> RichSheet() {
    auto sheet = DefaultSheet();
    sheet->Add(MakeStyle(u"Heading", u"Normal", true, {{GlyphInt::Height, 320}}));
    sheet->EnsureNoteStyleExists(Note::Footnote);
    sheet->GetNoteAtts(Note::Endnote)->SetStartAt(5);
    sheet->GetNoteAtts(Note::Footnote)->SetInitialLine(Make<CTestRule>(3));
    sheet->SetFontMap(Make<ZKFontMap>());
    return sheet;
}

// Styles are matched by name. A failed ASSERT here leaves only this helper, and the calling test
// goes on.
void ExpectSameContent(const CStyleSheet& read, const CStyleSheet& written) {
    EXPECT_EQ(Names(read), Names(written));
    for (const auto& style : written) {
        const CStyle* other = read.Get(style->GetName());
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->GetBaseName(), style->GetBaseName());
        // Loading drops HasBackColor, which the RTF defaults of "Normal" set.
        if (!style->GetGlyphDelta()->Contains(GlyphBool::HasBackColor)) {
            // Compares pointers: both deltas come from the pool, so equal contents mean the same
            // instance.
            EXPECT_EQ(other->GetGlyphDelta(), style->GetGlyphDelta()) << style->GetName().ToUtf8();
        }
        EXPECT_EQ(other->IsPara(), style->IsPara());
    }
    for (Note::Type type : {Note::Footnote, Note::Endnote}) {
        ASSERT_NE(read.GetNoteAtts(type), nullptr);
        EXPECT_EQ(read.GetNoteAtts(type)->GetType(), type);
        EXPECT_TRUE(*read.GetNoteAtts(type) == *written.GetNoteAtts(type));
    }
    // Only the presence of the font map is checked, not what it holds.
    EXPECT_NE(read.GetFontMap(), nullptr);
}

TEST_F(StyleSheetPersistenceTest, ArchivesRoundTrip) {
    const auto sheet = RichSheet();
    const auto read = LoadSheet(StoreSerialized(*sheet));
    ExpectSameContent(*read, *sheet);
}

// ---- property tree --------------------------------------------------------------------------

TEST_F(StyleSheetPersistenceTest, PropertiesWriteTheDocumentedKeys) {
    const auto sheet = DefaultSheet();
    const auto node = MakeNode(false, true);
    sheet->GetProperties(node.get());
    EXPECT_EQ(sheet->GetFork(), CString(u"stylesheet"));
    // These names and their order are the stored form, so a renamed key would no longer match
    // trees written earlier. The same holds for the child key noteApps below, odd spelling
    // included.
    EXPECT_EQ(ValueNames(*node), (std::vector<CString>{u"defaultParaName", u"defaultGlyphName", u"placeholderName"}));
    std::vector<IClassProperty*> children;
    node->GetChildren(children);
    std::vector<CString> childNames;
    for (IClassProperty* child : children)
        childNames.push_back(child->GetName());
    EXPECT_EQ(childNames, (std::vector<CString>{u"styles", u"noteApps", u"paraAttsDelta", u"glyphAttsDelta"}));
    std::vector<IClassProperty*> items;
    node->GetChild(u"styles")->GetChildren(items, IClassProperty::ITEM_TAG);
    EXPECT_EQ(items.size(), 2u);

    const auto empty = NewSheet();
    const auto bare = MakeNode(false, true);
    empty->GetProperties(bare.get());
    // The first flag of MakeNode is off here, so an empty style list writes no child at all; with
    // the flag on, as in the last part of this test, the child is written even when empty.
    EXPECT_EQ(bare->GetChild(u"styles"), nullptr);
    ASSERT_NE(bare->GetChild(u"noteApps"), nullptr);
    // The vector still holds the two style items from above, so a count of two also shows that
    // GetChildren replaces its contents and does not append.
    bare->GetChild(u"noteApps")->GetChildren(items, IClassProperty::ITEM_TAG);
    // Both note items are written even when there are no settings, because a reader tells footnote
    // from endnote by position. A missing setting is an item without values or children.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->GetValueCount() + items[0]->GetChildCount(), 0);

    const auto all = MakeNode(true, true);
    empty->GetProperties(all.get());
    EXPECT_NE(all->GetChild(u"styles"), nullptr);
    EXPECT_NE(all->GetChild(u"fontMap"), nullptr);
    EXPECT_NE(all->GetChild(u"paraAttsDelta"), nullptr);
}

TEST_F(StyleSheetPersistenceTest, PropertiesRoundTrip) {
    const auto sheet = RichSheet();
    const auto para = NewParaDelta();
    para->Add(ParaString::Style, u"Heading");
    // The null character delta stands for the defaults, while the paragraph set starts on Heading.
    // The character set must follow it, which the paragraph style name checked below shows.
    sheet->SetDefaultAtts(nullptr, para);
    const auto node = MakeNode(false, true);
    sheet->GetProperties(node.get());
    const auto read = NewSheet();
    read->SetProperties(node.get());
    ExpectSameContent(*read, *sheet);
    ASSERT_NE(read->GetDefaultParaAtts(), nullptr);
    EXPECT_EQ(read->GetDefaultParaAtts()->Get(ParaString::Style), CString(u"Heading"));
    EXPECT_EQ(read->GetDefaultGlyphAtts()->GetParaStyleName(), CString(u"Heading"));
    // The rebuilt sets have to point to the sheet that was read, not to the one that was written.
    EXPECT_EQ(read->GetDefaultParaAtts()->GetStyleSheet(), read.get());
}

// A style item of a hand-written tree: its class, names, the character ints of its delta and, for a
// paragraph style, an empty paragraph delta.
void AddStyleItem(IClassProperty* styles, const WCHAR* name, const WCHAR* base,
                  std::initializer_list<std::pair<const WCHAR*, int>> ints, bool para = false) {
    IClassProperty* item = styles->AddChild(IClassProperty::ITEM_TAG);
    item->WriteValue(IClassProperty::CLASS_TAG, CVariant(u"Vantri::CStyle"));
    item->WriteValue(u"name", CVariant(name));
    item->WriteValue(u"baseName", CVariant(base));
    IClassProperty* delta = item->AddChild(u"GlyphDelta");
    delta->WriteValue(IClassProperty::CLASS_TAG, CVariant(u"Vantri::CGlyphAttsDelta"));
    // The ints are keyed by attribute name, unlike the archive, which uses type numbers.
    for (const auto& [type, value] : ints)
        delta->WriteValue(type, CVariant(value));
    // The paragraph delta child is what makes the loaded style a paragraph style, even with
    // nothing in it but its class.
    if (para)
        item->AddChild(u"ParaDelta")->WriteValue(IClassProperty::CLASS_TAG, CVariant(u"Vantri::CParaAttsDelta"));
}

TEST_F(StyleSheetPersistenceTest, AHandWrittenTreeWithLoopsDuplicatesAndStrangersLoads) {
    const auto node = MakeNode(false, true);
    node->WriteValue(u"defaultParaName", CVariant(u"Normal"));
    node->WriteValue(u"defaultGlyphName", CVariant(u"Default Paragraph Font"));
    IClassProperty* styles = node->AddChild(u"styles");
    // The styles are out of order and contain the same loops as the archive test: A on itself, B
    // and C on each other. They come out sorted by name.
    AddStyleItem(styles, u"C", u"B", {{u"Height", 300}, {u"Weight", 700}});
    AddStyleItem(styles, u"A", u"A", {{u"Height", 100}});
    AddStyleItem(styles, u"B", u"C", {{u"Height", 200}});
    // A second A, which must be dropped; the base name checked below is that of the first one.
    AddStyleItem(styles, u"A", u"", {{u"Height", 999}});
    AddStyleItem(styles, u"Normal", u"", {}, true);
    AddStyleItem(styles, u"Default Paragraph Font", u"", {});
    // An item of another class among the styles is skipped without failing the load or raising a
    // report.
    styles->AddChild(IClassProperty::ITEM_TAG)->WriteValue(IClassProperty::CLASS_TAG, CVariant(u"Vantri::CNoteAtts"));
    IClassProperty* notes = node->AddChild(u"noteApps");
    IClassProperty* first = notes->AddChild(IClassProperty::ITEM_TAG);
    first->WriteValue(IClassProperty::CLASS_TAG, CVariant(u"Vantri::CNoteAtts"));
    // The first item fills the footnote place whatever type it states, so the footnote settings
    // below start at 4 and still call themselves Endnote.
    first->WriteValue(u"type", CVariant(u"Endnote"));
    first->WriteValue(u"startAt", CVariant(4));
    // This is not a note setting, so the endnote place gets default settings, which start at 1.
    notes->AddChild(IClassProperty::ITEM_TAG)->WriteValue(IClassProperty::CLASS_TAG, CVariant(u"Vantri::CStyle"));

    RecordingAssertHandler asserts;
    const auto sheet = NewSheet();
    EXPECT_TRUE(sheet->SetProperties(node.get()));
    ASSERT_EQ(Names(*sheet), (std::vector<CString>{u"A", u"B", u"C", u"Default Paragraph Font", u"Normal"}));
    EXPECT_TRUE(sheet->GetDefaultParaStyle()->IsPara());
    EXPECT_EQ(sheet->Get(u"A")->GetBaseName(), CString(u"A"));
    // The tree has no placeholder name, and with missing values being reset that leaves an empty
    // one.
    EXPECT_EQ(sheet->GetPlaceholderName(), CString(u""));
    ASSERT_NE(sheet->GetNoteAtts(Note::Footnote), nullptr);
    EXPECT_EQ(sheet->GetNoteAtts(Note::Footnote)->GetStartAt(), 4);
    EXPECT_EQ(sheet->GetNoteAtts(Note::Footnote)->GetType(), Note::Endnote);
    EXPECT_EQ(sheet->GetNoteAtts(Note::Endnote)->GetStartAt(), 1);
    CGlyphAttsFlat flat;
    sheet->ApplyTo(&flat, CString(u"Normal"), CString(u"B"));
    EXPECT_EQ(flat.Get(GlyphInt::Height), 200);
    EXPECT_EQ(flat.Get(GlyphInt::Weight), 700);
    EXPECT_EQ(asserts.GetCount(), 0u);
}

TEST_F(StyleSheetPersistenceTest, ATreeWithoutStylesKeepsThemUnlessMissingValuesAreReset) {
    const auto sheet = DefaultSheet();
    // With the second flag off, values missing from the tree leave the sheet as it was, so both
    // styles and the default names stay.
    const auto keep = MakeNode(false, false);
    sheet->SetProperties(keep.get());
    EXPECT_EQ(sheet->size(), 2);
    EXPECT_EQ(sheet->GetDefaultParaName(), CString(u"Normal"));
    const auto reset = MakeNode(false, true);
    // The reset takes away the default paragraph style, a state that loading an archive reports,
    // so a handler is in place to record what comes.
    RecordingAssertHandler asserts;
    sheet->SetProperties(reset.get());
    EXPECT_EQ(sheet->size(), 0);
    EXPECT_TRUE(sheet->GetDefaultParaName().IsEmpty());
}

} // namespace
