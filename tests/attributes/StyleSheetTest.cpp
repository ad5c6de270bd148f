/*
 * Tests a style sheet from four sides: finding styles by name, editing the collection, resolving
 * chains of based-on styles into flat values, and keeping shared attribute sets in step with the
 * sheet. Every test gets a fresh sheet holding one default style of each kind, and most add styles
 * of their own and read the sheet back. Resolution writes into a flat set that starts at its
 * default values, so whatever no style sets stays at the default. The shared-set tests at the end
 * work on a separate sheet and hold on to the sets while that sheet is edited, refreshed or
 * released.
 */
#include "StyleTestUtil.h"

#include "attributes/GlyphAtts.h"
#include "attributes/ParaAtts.h"
#include "attributes/Reports.h"

using namespace StyleTest;

namespace {

using namespace Vantri;
using Platform::RecordingAssertHandler;

class StyleSheetTest : public StyleFixture {
protected:
    // "Normal" and "Default Paragraph Font" with their own entries, and nothing else.
    void SetUp() override {
        // The test framework runs this before each test on a new fixture object, so edits to
        // m_sheet in one test cannot reach another.
        StyleFixture::SetUp();
        m_sheet = new CStyleSheet(CFactory::GetDefault());
        // The two defaults carry different heights, 240 here and 100 below, and only the character
        // default sets a weight. A resolved value therefore tells which of them was applied last.
        m_sheet->Add(MakeStyle(u"Normal", u"", true, {{GlyphInt::Height, 240}}));
        m_sheet->Add(
            MakeStyle(u"Default Paragraph Font", u"", false, {{GlyphInt::Height, 100}, {GlyphInt::Weight, 700}}));
    }

    CStyle* Add(const CString& name, const CString& base, bool para,
                std::initializer_list<std::pair<GlyphInt::Type, int>> ints = {}) {
        // The local pointer goes away on return, so the raw pointer handed back is good only while
        // the sheet still holds the style. Removing or replacing the style in a test ends that.
        const auto style = MakeStyle(name, base, para, ints);
        m_sheet->Add(style);
        return style.get();
    }

    CGlyphAttsFlat ResolveGlyph(const CString& paraStyle, const CString& glyphStyle) const {
        // Starts from a default flat set each time, so two calls in one test do not influence each
        // other.
        CGlyphAttsFlat flat;
        m_sheet->ApplyTo(&flat, paraStyle, glyphStyle);
        return flat;
    }

    Kernel::CPtr<CStyleSheet> m_sheet;
};

// ---- names and lookups ----------------------------------------------------------------------

TEST_F(StyleSheetTest, NamesDifferingInCaseAreDistinctAndUpperCaseSortsFirst) {
    // Inserted out of order, so the order checked below can only come from the sheet itself.
    for (const WCHAR* name : {u"b", u"A", u"a", u"B"})
        Add(name, u"", true);
    EXPECT_EQ(Names(*m_sheet), (std::vector<CString>{u"A", u"B", u"Default Paragraph Font", u"Normal", u"a", u"b"}));
    EXPECT_EQ(m_sheet->Get(u"a")->GetName(), CString(u"a"));
    EXPECT_EQ(m_sheet->Get(u"NORMAL"), nullptr);
    // Both "B" and "b" match here, and the one that sorts first wins, even though "b" is the exact
    // spelling. Code that needs the exact style has to use Get.
    EXPECT_EQ(m_sheet->GetIgnoreCase(u"b")->GetName(), CString(u"B"));
    EXPECT_EQ(m_sheet->GetIgnoreCase(u"NORMAL")->GetName(), CString(u"Normal"));
    EXPECT_EQ(m_sheet->GetIgnoreCase(u"c"), nullptr);
    EXPECT_EQ(m_sheet->Find(u"c"), m_sheet->end());
    // Positions are A 0, B 1, Default Paragraph Font 2, Normal 3, a 4.
    EXPECT_EQ(m_sheet->Find(m_sheet->Get(u"a")) - m_sheet->begin(), 4);
}

TEST_F(StyleSheetTest, KindedLookupsFallBackToTheDefaultOfTheKind) {
    Add(u"Body", u"", true);
    // "Body" exists, but as a paragraph style; asking for a character style of that name is the
    // same as asking for a missing one.
    EXPECT_EQ(m_sheet->Get(u"Body", false), nullptr);
    EXPECT_EQ(m_sheet->Get(u"Body", true)->GetName(), CString(u"Body"));
    EXPECT_EQ(m_sheet->SafeGet(u"Body", false), m_sheet->GetDefaultGlyphStyle());
    EXPECT_EQ(m_sheet->SafeGet(u"Missing", true), m_sheet->GetDefaultParaStyle());
    // With the default of the kind gone there is nothing left to fall back on, so SafeGet can
    // still return null.
    m_sheet->Remove(u"Default Paragraph Font");
    EXPECT_EQ(m_sheet->SafeGet(u"Body", false), nullptr);
}

TEST_F(StyleSheetTest, CanRemoveAndCanReplace) {
    Add(u"X", u"", true);
    Add(u"Y", u"", true);
    EXPECT_FALSE(m_sheet->CanRemove(u"Normal"));
    // No style called "Placeholder" was added, yet removal is refused: the answer depends on the
    // name, not on whether the style is present. The next check shows that the protected names are
    // compared with case.
    EXPECT_FALSE(m_sheet->CanRemove(u"Placeholder"));
    EXPECT_TRUE(m_sheet->CanRemove(u"normal"));
    struct Case {
        const WCHAR* oldName;
        const WCHAR* newName;
        bool flag;
        bool expected;
    };
    // The flag admits a new name that is already taken: X to Y is refused without it and allowed
    // with it. For "Normal" to itself it works the other way round, allowed without the flag and
    // refused with it. "Z" is not in the sheet, and then even the taken name X is accepted without
    // the flag. A default may move to a free name, as in Normal to Z.
    const Case cases[] = {
        {u"X", u"X", false, true},
        {u"X", u"X", true, true},
        {u"Normal", u"Normal", true, false},
        {u"Normal", u"Normal", false, true},
        {u"Normal", u"Placeholder", false, false},
        {u"Normal", u"Default Paragraph Font", true, false},
        {u"X", u"Y", false, false},
        {u"X", u"Y", true, true},
        {u"X", u"Z", false, true},
        {u"Z", u"X", false, true},
        {u"Normal", u"Z", false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_sheet->CanReplace(c.oldName, c.newName, c.flag), c.expected)
            << CString(c.oldName).ToUtf8() << " -> " << CString(c.newName).ToUtf8() << " flag " << c.flag;
}

TEST_F(StyleSheetTest, NextLevelsDownAndUp) {
    CStyle* one = Add(u"One", u"", true);
    CStyle* two = Add(u"Two", u"", true);
    CStyle* chars = Add(u"Chars", u"", false);
    one->SetNextLevelName(u"Two");
    two->SetNextLevelName(u"Missing");
    EXPECT_EQ(m_sheet->GetNextLevel(one, false), two);
    // The next level of "Two" is a name the sheet does not have, and the style itself comes back
    // instead of null.
    EXPECT_EQ(m_sheet->GetNextLevel(two, false), two);
    // Going up searches for the style that names this one as its next level. "One" names "Two", so
    // it is found; no other style names "One", so the check after this one gets "One" back.
    EXPECT_EQ(m_sheet->GetNextLevel(two, true), one);
    EXPECT_EQ(m_sheet->GetNextLevel(one, true), one);
    chars->SetNextLevelName(u"Two");
    // The named style exists but is of the other kind, so the link is not followed.
    EXPECT_EQ(m_sheet->GetNextLevel(chars, false), chars);
}

TEST_F(StyleSheetTest, CircularAndBasedOn) {
    // Three shapes of chain: "Self" loops at once, A and B loop through each other, while C ends
    // at "Normal" and D ends at a base that is not in the sheet. A chain that breaks off counts as
    // finished, not as circular.
    CStyle* self = Add(u"Self", u"Self", true);
    CStyle* a = Add(u"A", u"B", true);
    Add(u"B", u"A", true);
    CStyle* c = Add(u"C", u"Normal", true);
    CStyle* d = Add(u"D", u"Missing", true);
    EXPECT_TRUE(m_sheet->IsCircular(self));
    EXPECT_TRUE(m_sheet->IsCircular(a));
    EXPECT_FALSE(m_sheet->IsCircular(c));
    EXPECT_FALSE(m_sheet->IsCircular(d));
    EXPECT_FALSE(m_sheet->IsCircular(m_sheet->GetDefaultParaStyle()));

    Add(u"E", u"C", true);
    // The first argument is the ancestor, the second the style whose chain is walked. E leads to C
    // and C to Normal, so indirect bases count as well.
    EXPECT_TRUE(m_sheet->IsBasedOn(u"Normal", u"E"));
    EXPECT_TRUE(m_sheet->IsBasedOn(u"C", u"E"));
    EXPECT_FALSE(m_sheet->IsBasedOn(u"D", u"E"));
    // A and B only lead to each other, so the walk has to notice the loop and give up rather than
    // search for "Normal" forever.
    EXPECT_FALSE(m_sheet->IsBasedOn(u"Normal", u"A"));
    EXPECT_FALSE(m_sheet->IsBasedOn(u"Normal", u"Self"));
    EXPECT_FALSE(m_sheet->IsBasedOn(u"Normal", u"Missing"));
}

// ---- edits ----------------------------------------------------------------------------------

TEST_F(StyleSheetTest, SetKeepsTheExistingStyleAndAddPutsASecondAheadOfIt) {
    CStyle* body = Add(u"Body", u"", false, {{GlyphInt::Height, 100}});
    // Set copies the new contents into the object already stored under that name. The pointer
    // taken above stays valid and shows the new base and height, and the size stays at the two
    // defaults plus "Body".
    m_sheet->Set(MakeStyle(u"Body", u"Normal", false, {{GlyphInt::Height, 300}}));
    EXPECT_EQ(m_sheet->size(), 3);
    EXPECT_EQ(m_sheet->Get(u"Body"), body);
    EXPECT_EQ(body->GetBaseName(), CString(u"Normal"));
    EXPECT_EQ(body->GetGlyphDelta()->Get(GlyphInt::Height), 300);

    const auto second = MakeStyle(u"Body", u"", false);
    // Add does not look for an equal name. The newcomer goes ahead of the old style and hides it
    // from lookups by name, while the old one stays in the sheet.
    m_sheet->Add(second);
    EXPECT_EQ(m_sheet->size(), 4);
    EXPECT_EQ(m_sheet->Get(u"Body"), second.get());
    // Searching by pointer tells the two equal names apart: the second style is at 0 and the first
    // one at 1.
    EXPECT_EQ(m_sheet->Find(body) - m_sheet->begin(), 1);

    // Without a style of that name, Set inserts, and at the sorted place: "Zed" comes after
    // "Normal".
    m_sheet->Set(MakeStyle(u"Zed", u"", false));
    EXPECT_EQ(Names(*m_sheet).back(), CString(u"Zed"));
}

TEST_F(StyleSheetTest, RemovingAnAbsentNameChangesNothingAndRemoveNonDefaultKeepsTheOrder) {
    Add(u"Placeholder", u"", false);
    Add(u"A", u"", true);
    Add(u"Z", u"", true);
    m_sheet->Remove(u"Missing");
    EXPECT_EQ(m_sheet->size(), 5);
    // "Placeholder" survives along with the two defaults, which fits CanRemove refusing that name.
    // Only "A" and "Z" go.
    m_sheet->RemoveNonDefault();
    EXPECT_EQ(Names(*m_sheet), (std::vector<CString>{u"Default Paragraph Font", u"Normal", u"Placeholder"}));
}

TEST_F(StyleSheetTest, ReplacingADefaultNameMovesTheDefault) {
    // The child refers to "Normal" both as base and as following style, so the replacement has two
    // references to update.
    CStyle* child = Add(u"Child", u"Normal", true);
    child->SetFollowingName(u"Normal");
    CStyle* normal = m_sheet->GetDefaultParaStyle();
    m_sheet->Replace(u"Normal", u"Body", u"");
    EXPECT_EQ(m_sheet->GetDefaultParaName(), CString(u"Body"));
    // Replacing puts a new object in place of the old one, so the default has to be fetched again;
    // a pointer taken before the call no longer stands for the default style.
    CStyle* body = m_sheet->GetDefaultParaStyle();
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body, normal);
    EXPECT_EQ(body->GetName(), CString(u"Body"));
    EXPECT_EQ(body->GetFollowingName(), CString(u"Body"));
    // The paragraph delta carries the style's name as an entry of its own, which has to change
    // together with the name. The formatting is carried over, as the height of 240 shows.
    EXPECT_EQ(body->GetParaDelta()->Get(ParaString::Style), CString(u"Body"));
    EXPECT_EQ(body->GetGlyphDelta()->Get(GlyphInt::Height), 240);
    EXPECT_EQ(m_sheet->Get(u"Normal"), nullptr);
    EXPECT_EQ(child->GetBaseName(), CString(u"Body"));
    EXPECT_EQ(child->GetFollowingName(), CString(u"Body"));
    // Protection from removal follows the default name: "Body" now has it and "Normal" has lost
    // it.
    EXPECT_FALSE(m_sheet->CanRemove(u"Body"));
    EXPECT_TRUE(m_sheet->CanRemove(u"Normal"));

    // The third argument gives the renamed style a new base. When old and new name are equal, as
    // in the call after this, nothing happens and the base "Other" is not taken over.
    m_sheet->Replace(u"Child", u"Renamed", u"Default Paragraph Font");
    EXPECT_EQ(m_sheet->Get(u"Renamed")->GetBaseName(), CString(u"Default Paragraph Font"));
    m_sheet->Replace(u"Renamed", u"Renamed", u"Other");
    EXPECT_EQ(m_sheet->Get(u"Renamed")->GetBaseName(), CString(u"Default Paragraph Font"));
}

TEST_F(StyleSheetTest, SynchronizeTakesStylesByName) {
    CStyle* mine = Add(u"Shared", u"", false, {{GlyphInt::Height, 100}});
    Add(u"Mine", u"", false);
    Kernel::CPtr<CStyleSheet> other = new CStyleSheet(CFactory::GetDefault());
    other->Add(MakeStyle(u"Shared", u"", false, {{GlyphInt::Height, 300}}));
    other->Add(MakeStyle(u"Theirs", u"", false));
    const auto theirs = other->Get(u"Theirs");
    // A style known to both sheets is overwritten in place, so "Shared" keeps its object and takes
    // the height 300. One known only to the other sheet arrives as a copy, and one known only here
    // stays. That makes five: two defaults, Shared, Mine and Theirs.
    m_sheet->Synchronize(*other);
    EXPECT_EQ(m_sheet->Get(u"Shared"), mine);
    EXPECT_EQ(mine->GetGlyphDelta()->Get(GlyphInt::Height), 300);
    ASSERT_NE(m_sheet->Get(u"Theirs"), nullptr);
    EXPECT_NE(m_sheet->Get(u"Theirs"), theirs);
    EXPECT_NE(m_sheet->Get(u"Mine"), nullptr);
    EXPECT_EQ(m_sheet->size(), 5);
}

TEST_F(StyleSheetTest, ClonesCopyStylesAndNoteSettings) {
    const auto notes = CFactory::GetDefault()->NewNoteAtts(Note::Endnote);
    notes->SetStartAt(7);
    m_sheet->SetNoteAtts(notes);
    // The sheet keeps a copy of the note settings, so later changes to the caller's object do not
    // reach it.
    EXPECT_NE(m_sheet->GetNoteAtts(Note::Endnote), notes.get());
    EXPECT_EQ(m_sheet->GetNoteAtts(Note::Endnote)->GetStartAt(), 7);
    EXPECT_EQ(m_sheet->GetNoteAtts(Note::Footnote), nullptr);

    const Kernel::CPtr<CStyleSheet> clone = m_sheet->Clone();
    EXPECT_EQ(Names(*clone), Names(*m_sheet));
    // Equal names but different objects: styles and note settings are copied, so editing the clone
    // leaves the source alone.
    EXPECT_NE(clone->Get(u"Normal"), m_sheet->Get(u"Normal"));
    EXPECT_NE(clone->GetNoteAtts(Note::Endnote), m_sheet->GetNoteAtts(Note::Endnote));
    EXPECT_EQ(clone->GetNoteAtts(Note::Endnote)->GetStartAt(), 7);

    // The target starts without a factory and with default names of its own, so the checks below
    // show that assignment replaces both along with the styles.
    Kernel::CPtr<CStyleSheet> assigned = new CStyleSheet(nullptr);
    assigned->Init(u"P", u"G", u"H");
    *assigned = *m_sheet;
    EXPECT_EQ(Names(*assigned), Names(*m_sheet));
    EXPECT_EQ(assigned->GetDefaultParaName(), CString(u"Normal"));
    EXPECT_EQ(assigned->GetFactory(), CFactory::GetDefault());
}

TEST_F(StyleSheetTest, NoteSettingsOfAnUnknownTypeAreReportedAndIgnored) {
    RecordingAssertHandler asserts;
    const Kernel::CPtr<CNoteAtts> odd = new CNoteAtts(Note::Type(2));
    // Drops whatever creating the odd settings may have reported, so the counts below belong to
    // the sheet alone. They add up: one report for the setter, a second for the getter.
    asserts.Clear();
    m_sheet->SetNoteAtts(odd);
    EXPECT_EQ(asserts.GetCount(), 1u);
    EXPECT_EQ(m_sheet->GetNoteAtts(Note::Type(2)), nullptr);
    EXPECT_EQ(asserts.GetCount(), 2u);
}

// ---- resolution -----------------------------------------------------------------------------

TEST_F(StyleSheetTest, ACharacterStyleBasedOnAParagraphStyleAppliesTheDefaultCharacterStyleFirst) {
    // "Chars" is a character style whose base is a paragraph style. "Para" is not applied as part
    // of its chain, and the default character style takes its place: height goes 240, 100, 360,
    // the weight 700 comes from the default, and the SuperSubType 2 of "Para" never shows up.
    Add(u"Para", u"Normal", true, {{GlyphInt::Height, 300}, {GlyphInt::SuperSubType, 2}});
    Add(u"Chars", u"Para", false, {{GlyphInt::Height, 360}});
    RecordingAssertHandler asserts;
    const CGlyphAttsFlat flat = ResolveGlyph(u"Normal", u"Chars");
    EXPECT_EQ(flat.Get(GlyphInt::Height), 360);
    EXPECT_EQ(flat.Get(GlyphInt::Weight), 700);
    EXPECT_EQ(flat.Get(GlyphInt::SuperSubType), 0);
    EXPECT_EQ(asserts.GetCount(), 0u);
}

TEST_F(StyleSheetTest, ChainsApplyBaseFirstAndUnknownNamesTakeTheDefaultOfTheKind) {
    Add(u"Base", u"Normal", true, {{GlyphInt::Height, 300}, {GlyphInt::Weight, 400}});
    Add(u"Derived", u"Base", true, {{GlyphInt::Height, 320}});
    Add(u"Emphasis", u"", false, {{GlyphInt::SuperSubType, 1}});
    // The paragraph chain runs Normal, Base, Derived, giving heights 240, 300, 320 and the weight
    // 400 from "Base". "Emphasis" has no base, so the default character style with its weight of
    // 700 stays out.
    const CGlyphAttsFlat derived = ResolveGlyph(u"Derived", u"Emphasis");
    EXPECT_EQ(derived.Get(GlyphInt::Height), 320);
    EXPECT_EQ(derived.Get(GlyphInt::Weight), 400);
    EXPECT_EQ(derived.Get(GlyphInt::SuperSubType), 1);
    // A missing paragraph style is "Normal", a missing character style the default one.
    const CGlyphAttsFlat unknown = ResolveGlyph(u"Missing", u"Missing");
    // "Normal" gives 240 first, then the default character style overrides it with 100.
    EXPECT_EQ(unknown.Get(GlyphInt::Height), 100);
    EXPECT_EQ(unknown.Get(GlyphInt::Weight), 700);
}

TEST_F(StyleSheetTest, ParagraphChains) {
    m_sheet->GetDefaultParaStyle()->Add(ParaInts({{ParaInt::LeftIndent, 10}, {ParaInt::RightIndent, 20}}).get());
    m_sheet->Add(MakeStyle(u"Base", u"Normal", true));
    m_sheet->Get(u"Base")->Add(ParaInts({{ParaInt::RightIndent, 30}}).get());
    m_sheet->Add(MakeStyle(u"Derived", u"Base", true));
    m_sheet->Get(u"Derived")->Add(ParaInts({{ParaInt::LeftIndent, 40}}).get());
    Add(u"Chars", u"", false);
    CParaAttsFlat flat;
    // Left indent goes from 10 to 40 in "Derived", right indent from 20 to 30 in "Base". Each
    // style overrides only what it sets itself.
    m_sheet->ApplyTo(&flat, u"Derived");
    EXPECT_EQ(flat.Get(ParaInt::LeftIndent), 40);
    EXPECT_EQ(flat.Get(ParaInt::RightIndent), 30);
    CParaAttsFlat chars;
    // A character style's name is of the wrong kind here, so the default paragraph style is
    // applied in its place.
    m_sheet->ApplyTo(&chars, u"Chars");
    EXPECT_EQ(chars.Get(ParaInt::LeftIndent), 10);
}

TEST_F(StyleSheetTest, LoopingChainsApplyEachStyleOnce) {
    Add(u"Self", u"Self", false, {{GlyphInt::Height, 111}});
    Add(u"A", u"B", false, {{GlyphInt::Height, 200}});
    Add(u"B", u"A", false, {{GlyphInt::Height, 300}, {GlyphInt::Weight, 500}});
    RecordingAssertHandler asserts;
    EXPECT_EQ(ResolveGlyph(u"Normal", u"Self").Get(GlyphInt::Height), 111);
    // From A the chain is A, B and back to A, where it stops. Applied base first, B gives 300 and
    // 500, then A overrides the height with 200. Starting from B the order is reversed, so the
    // height ends at 300.
    const CGlyphAttsFlat a = ResolveGlyph(u"Normal", u"A");
    EXPECT_EQ(a.Get(GlyphInt::Height), 200);
    EXPECT_EQ(a.Get(GlyphInt::Weight), 500);
    EXPECT_EQ(ResolveGlyph(u"Normal", u"B").Get(GlyphInt::Height), 300);
    // Even the default style may loop onto itself; resolving it still has to end, and without a
    // report.
    m_sheet->GetDefaultParaStyle()->SetBaseName(u"Normal");
    CParaAttsFlat para;
    m_sheet->ApplyTo(&para, u"Normal");
    EXPECT_EQ(asserts.GetCount(), 0u);
}

TEST_F(StyleSheetTest, ResolutionWithoutAnyDefaultStyleReportsAndLeavesTheValues) {
    // An empty sheet has neither the named styles nor a default to fall back on. Each kind of
    // chain has its own report, and the character values are still equal to a default set
    // afterwards.
    const Kernel::CPtr<CStyleSheet> bare = new CStyleSheet(CFactory::GetDefault());
    RecordingAssertHandler asserts;
    CGlyphAttsFlat glyph;
    bare->ApplyTo(&glyph, CString(u"X"), CString(u"Y"));
    EXPECT_TRUE(asserts.HasReport(c_styleSheetGlyphChain));
    EXPECT_TRUE(glyph == CGlyphAttsFlat());
    CParaAttsFlat para;
    bare->ApplyTo(&para, u"X");
    EXPECT_TRUE(asserts.HasReport(c_styleSheetParaChain));
}

TEST_F(StyleSheetTest, ScalingScalesEveryStyle) {
    // Both kinds of style are reached: 240 becomes 480 and 100 becomes 200.
    m_sheet->ScaleBy(2.0, 2.0);
    EXPECT_EQ(m_sheet->GetDefaultParaStyle()->GetGlyphDelta()->Get(GlyphInt::Height), 480);
    EXPECT_EQ(m_sheet->GetDefaultGlyphStyle()->GetGlyphDelta()->Get(GlyphInt::Height), 200);
}

// ---- shared sets ----------------------------------------------------------------------------

Kernel::CValuePtr<CGlyphAtts> GlyphSet(const CStyleSheet* sheet, const CString& paraStyle, const CString& glyphStyle) {
    // A character set needs two names: the paragraph style has its own setter, while the character
    // style travels as the Style entry of the delta. The shared set returned is the object that
    // the tests keep while the sheet changes.
    const Kernel::CPtr<CGlyphAtts> atts = CFactory::GetDefault()->NewGlyphAtts();
    atts->SetStyleSheet(sheet);
    atts->SetParaStyleName(paraStyle);
    atts->SetDelta(Delta(GlyphString::Style, glyphStyle));
    return atts->GetShared();
}

Kernel::CValuePtr<CParaAtts> ParaSet(const CStyleSheet* sheet, const CString& paraStyle) {
    // A paragraph set needs just one name, again passed as the Style entry of its delta.
    const Kernel::CPtr<CParaAtts> atts = CFactory::GetDefault()->NewParaAtts();
    atts->SetStyleSheet(sheet);
    atts->SetDelta(Delta(ParaString::Style, paraStyle));
    return atts->GetShared();
}

TEST_F(StyleSheetTest, SharedSetsResolveTheWholeChainAndRefreshInPlace) {
    const auto sheet = DefaultSheet();
    sheet->Add(MakeStyle(u"Heading", u"Normal", true, {{GlyphInt::Height, 320}, {GlyphInt::Weight, 700}}));
    sheet->Add(MakeStyle(u"Heading 2", u"Heading", true, {{GlyphInt::Height, 280}}));
    sheet->Get(u"Heading")->Add(ParaInts({{ParaInt::LeftIndent, 50}}).get());
    sheet->Add(MakeStyle(u"Strong", u"Default Paragraph Font", false, {{GlyphInt::SuperSubType, 2}}));

    const auto glyph = GlyphSet(sheet, u"Heading 2", u"Strong");
    // "Heading 2" sets the height itself, inherits the weight from "Heading", and "Strong" adds
    // the SuperSubType.
    EXPECT_EQ(glyph->Get(GlyphInt::Height), 280);
    EXPECT_EQ(glyph->Get(GlyphInt::Weight), 700);
    EXPECT_EQ(glyph->Get(GlyphInt::SuperSubType), 2);
    EXPECT_EQ(glyph->Get(GlyphString::Style), CString(u"Strong"));
    const auto para = ParaSet(sheet, u"Heading 2");
    EXPECT_EQ(para->Get(ParaInt::LeftIndent), 50);
    EXPECT_EQ(para->Get(ParaString::Style), CString(u"Heading 2"));

    sheet->Get(u"Heading")->Add(GlyphInts({{GlyphInt::Weight, 600}}).get());
    sheet->Get(u"Heading")->Add(ParaInts({{ParaInt::LeftIndent, 70}}).get());
    // The sets held since before the edit show the new values through the same pointers, so their
    // holders need not ask for them again.
    sheet->RefreshAllAtts();
    EXPECT_EQ(glyph->Get(GlyphInt::Weight), 600);
    EXPECT_EQ(para->Get(ParaInt::LeftIndent), 70);
}

TEST_F(StyleSheetTest, ADestroyedSheetLeavesItsSetsWithoutASheet) {
    auto sheet = DefaultSheet();
    const auto glyph = GlyphSet(sheet, u"Normal", u"Default Paragraph Font");
    const auto para = ParaSet(sheet, u"Normal");
    // Drops the test's reference while both sets are still held. The sets do not keep the sheet
    // alive, and its end resets their link to null instead of leaving it dangling.
    sheet = nullptr;
    EXPECT_EQ(glyph->GetStyleSheet(), nullptr);
    EXPECT_EQ(para->GetStyleSheet(), nullptr);
}

TEST_F(StyleSheetTest, ReplaceMovesTheDefaultSetsAlong) {
    const auto sheet = DefaultSheet();
    sheet->Replace(u"Normal", u"Body", u"");
    EXPECT_EQ(sheet->GetDefaultParaAtts()->Get(ParaString::Style), CString(u"Body"));
    // The default character set also stores a paragraph style name, so renaming the paragraph
    // default has to reach both default sets.
    EXPECT_EQ(sheet->GetDefaultGlyphAtts()->GetParaStyleName(), CString(u"Body"));
    sheet->Replace(u"Default Paragraph Font", u"Plain", u"");
    EXPECT_EQ(sheet->GetDefaultGlyphAtts()->Get(GlyphString::Style), CString(u"Plain"));
    EXPECT_EQ(sheet->GetDefaultGlyphName(), CString(u"Plain"));
}

} // namespace
