// The import style table of RTF, driven directly on a real root's style sheet, and the style-sheet
// destinations, read by a real importer into whose vocabulary the test enters the style-sheet
// destination. The root's default styles are "Normal" and "Default Paragraph Font".
#include "attributes/Delta.h"
#include "attributes/GlyphAttsFlat.h"
#include "attributes/ParaAttsFlat.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "base/MemFiles.h"
#include "formats/rtf/ImportFormatRtf.h"
#include "formats/rtf/RtfStyleTable.h"
#include "formats/rtf/StyleDestination.h"
#include "model/EventRouter.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "support/ModelInvariants.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Vantri;
using namespace Vantri::RtfImport;

const CString c_normal(u"Normal");
const CString c_defaultFont(u"Default Paragraph Font");

// A character delta that counts how often it is applied.
class CCountingGlyphDelta : public CGlyphAttsDelta {
public:
    // The delta is applied through a const method, so the counter has to be mutable. The call to
    // the base class still writes the attributes, which lets one test check both the resulting
    // height and the number of applications.
    void ApplyTo(CGlyphAttsFlat* flat) const override {
        ++applied;
        CGlyphAttsDelta::ApplyTo(flat);
    }
    mutable int applied = 0;
};

// A definition as the tests write it: a paragraph style unless said otherwise, with empty deltas.
struct Def {
    int number;
    const char16_t* name;
    // -1 means that the definition names no base. A number that no definition has is a separate
    // case, which the tests also cover, and it ends the base chain in the same way.
    int basedOn = -1;
    int next = -1;
    bool paragraph = true;
};

// Both deltas are set to something other than null, because a null paragraph delta ends the walk
// along a chain of bases. A test that wants a missing delta clears it itself.
CRtfStyle Entry(const Def& def) {
    CRtfStyle style;
    style.number = def.number;
    style.name = def.name;
    style.basedOn = def.basedOn;
    style.next = def.next;
    style.isParagraph = def.paragraph;
    style.glyphDelta = Delta(GlyphInt::Height, 0);
    style.paraDelta = Delta(ParaInt::LeftIndent, 0);
    return style;
}

// Definitions go in by list order and not by number, so a later one replaces an earlier one of the
// same number.
void Fill(CRtfStyleTable& table, const std::vector<Def>& defs) {
    for (const Def& def : defs)
        table.Set(Entry(def));
}

// The result follows the order of defs, not the order in which the table marked the styles.
// Expected lists must therefore be written in definition order.
std::vector<int> UsedNumbers(const CRtfStyleTable& table, const std::vector<Def>& defs) {
    std::vector<int> used;
    for (const Def& def : defs)
        if (const CRtfStyle* style = table.Find(def.number); style != nullptr && style->used)
            used.push_back(def.number);
    return used;
}

// A root in twips, so that RTF lengths arrive unchanged, with one empty flowing-text object.
class RootFixture : public testing::Test {
protected:
    // The initializers run in the order of declaration, so m_root exists when its factory makes
    // m_vantri. The sink is created only after the object is in the root. Being declared last, it
    // is also destroyed first, before the object it writes to.
    RootFixture()
        : m_root(std::make_unique<CRoot>(nullptr, CUnit(1440.0))), m_vantri(m_root->GetFactory()->NewVantri()) {
        m_root->Append(m_vantri.get());
        m_sink.reset(m_vantri->NewSink());
    }
    // This runs after each test of the fixtures built on this class, while the members still
    // exist, so a style operation that damages the model fails the test even if its own
    // expectations hold.
    void TearDown() override { EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri)); }

    CStyleSheet* Sheet() const { return m_root->GetStyleSheet(); }
    CFactory* Factory() const { return m_root->GetFactory(); }

    CRtfStyleTable m_table;
    std::unique_ptr<CRoot> m_root;
    Kernel::CPtr<CVantri> m_vantri;
    std::unique_ptr<CGlyphSink> m_sink;
};

// ---- the definitions ----------------------------------------------------------------------------

using RtfStyleTableTest = RootFixture;

TEST_F(RtfStyleTableTest, NumbersLeaveGapsThatNameNothing) {
    // Numbers 1 and 5 give a count of 2, not 6, since only definitions count. The lookups below
    // try a hole (3), a number below zero (-1) and one past the highest (6).
    Fill(m_table, {{1, u"One"}, {5, u"Five"}});
    EXPECT_EQ(m_table.GetCount(), 2);
    EXPECT_EQ(m_table.Find(3), nullptr);
    EXPECT_EQ(m_table.GetName(3), CString());
    EXPECT_EQ(m_table.GetName(-1), CString());
    EXPECT_EQ(m_table.GetName(6), CString());
    EXPECT_EQ(m_table.FindByName(CString()), nullptr);
    ASSERT_NE(m_table.FindByName(u"Five"), nullptr);
    EXPECT_EQ(m_table.FindByName(u"Five")->number, 5);
    // Lookup by name respects case. That is why MatchNames is needed before a name from the file
    // can meet the sheet's spelling.
    EXPECT_EQ(m_table.FindByName(u"five"), nullptr);

    // Neither a nameless definition nor a negative number is stored.
    m_table.Set(Entry({3, u""}));
    m_table.Set(Entry({-1, u"Negative"}));
    EXPECT_EQ(m_table.GetCount(), 2);
    EXPECT_EQ(m_table.FindByName(u"Negative"), nullptr);
}

TEST_F(RtfStyleTableTest, ALaterDefinitionOfANumberReplacesItWhateverItsKind) {
    // Paragraph and character styles share one range of numbers, so the character style 10 pushes
    // out the paragraph style 10. The old name must go with it, or FindByName would return an
    // entry that no longer carries that name.
    Fill(m_table, {{10, u"Para"}, {10, u"Char", -1, -1, false}});
    EXPECT_EQ(m_table.GetCount(), 1);
    ASSERT_NE(m_table.Find(10), nullptr);
    EXPECT_FALSE(m_table.Find(10)->isParagraph);
    EXPECT_EQ(m_table.GetName(10), CString(u"Char"));
    EXPECT_EQ(m_table.FindByName(u"Para"), nullptr);
}

TEST_F(RtfStyleTableTest, ANameFindsTheLowestNumberAndFollowsARename) {
    // Number 7 is stored before 3, so finding 3 shows that the lowest number decides and not the
    // order of storing. Once 3 is renamed, 7 is the only "Dup" left and must be found in its
    // place.
    Fill(m_table, {{7, u"Dup"}, {3, u"Dup"}, {5, u"Other"}});
    ASSERT_NE(m_table.FindByName(u"Dup"), nullptr);
    EXPECT_EQ(m_table.FindByName(u"Dup")->number, 3);
    m_table.Set(Entry({3, u"Renamed"}));
    ASSERT_NE(m_table.FindByName(u"Dup"), nullptr);
    EXPECT_EQ(m_table.FindByName(u"Dup")->number, 7);
}

TEST_F(RtfStyleTableTest, Holds4096NumbersAndNamesOf256Units) {
    // The numbers run from 0 to 12285 in steps of 3, so the limit applies to the count of
    // definitions and not to the highest number. Number 1 is free but would be the 4097th
    // definition, so it is dropped.
    for (int n = 0; n < 4096; ++n)
        m_table.Set(Entry({n * 3, u"S"}));
    m_table.Set(Entry({1, u"Dropped"}));
    EXPECT_EQ(m_table.GetCount(), 4096);
    EXPECT_EQ(m_table.Find(1), nullptr);
    // A number held already is still replaced.
    m_table.Set(Entry({3, u"Replaced"}));
    EXPECT_EQ(m_table.GetName(3), CString(u"Replaced"));

    const std::u16string longName(300, u'n');
    // Number 0 is already held, so this replacement gets through although the table is full. Its
    // name of 300 units is cut to the first 256 rather than refused.
    m_table.Set(Entry({0, longName.c_str()}));
    EXPECT_EQ(m_table.GetName(0), CString(std::u16string(256, u'n')));
}

// ---- marking ------------------------------------------------------------------------------------

struct MarkCase {
    const char* name;
    std::vector<Def> defs;
    int mark;
    std::vector<int> used;
};

// GoogleTest finds this overload through the type of its argument and prints the case name in its
// messages in place of the raw bytes of the struct.
void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class RtfStyleMarkTest : public testing::TestWithParam<MarkCase> {};

TEST_P(RtfStyleMarkTest, MarksTheStyleAndWhatItNeeds) {
    CRtfStyleTable table;
    Fill(table, GetParam().defs);
    table.MarkUsed(GetParam().mark);
    EXPECT_EQ(UsedNumbers(table, GetParam().defs), GetParam().used);
}

// In the second case, marking 1 leads to its following style 5 and from there to 5's base 6, while
// 7 stays unmarked. In the cycle, the walk starts at 2, goes on to 3 and 1, and must end when it
// meets 2 again.
INSTANTIATE_TEST_SUITE_P(
    Walks, RtfStyleMarkTest,
    testing::Values(MarkCase{"TheBaseChain", {{1, u"A", 2}, {2, u"B", 3}, {3, u"C"}, {4, u"D"}}, 1, {1, 2, 3}},
                    MarkCase{"TheFollowingStyleWithItsBase", {{1, u"A", -1, 5}, {5, u"B", 6}, {6, u"C"}, {7, u"D"}}, 1, {1, 5, 6}},
                    MarkCase{"ACycleOfBasesEnds", {{1, u"A", 2}, {2, u"B", 3}, {3, u"C", 1}}, 2, {1, 2, 3}},
                    MarkCase{"ABaseOutsideTheTableEndsTheChain", {{1, u"A", 9}, {2, u"B"}}, 1, {1}},
                    MarkCase{"ANumberWithoutDefinitionMarksNothing", {{1, u"A"}}, 9, {}}),
    [](const testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

// ---- resolving ----------------------------------------------------------------------------------

struct ApplyCase {
    const char* name;
    // Each definition's delta sets Height to 100 times its number.
    std::vector<Def> defs;
    const char16_t* applied;
    // A negative height means that the attributes must keep the value they had before the call, as
    // for a name that the table does not hold.
    int height;
    // How often each definition's delta was applied, in the order of defs.
    std::vector<int> counts;
};

void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

class RtfStyleApplyTest : public testing::TestWithParam<ApplyCase> {};

TEST_P(RtfStyleApplyTest, AppliesTheChainRootFirstEachDeltaOnce) {
    CRtfStyleTable table;
    // The test holds its own references to the deltas, so that it can read their counters after
    // the table has used them.
    std::vector<Kernel::CPtr<CCountingGlyphDelta>> deltas;
    for (const Def& def : GetParam().defs) {
        deltas.emplace_back(new CCountingGlyphDelta());
        // Each style writes the same attribute with its own value, so the final height tells which
        // delta was applied last. For number 3 that is 300.
        deltas.back()->Add(GlyphInt::Height, 100 * def.number);
        CRtfStyle entry = Entry(def);
        entry.glyphDelta = deltas.back().get();
        table.Set(entry);
    }
    CGlyphAttsFlat flat;
    const int before = flat.Get(GlyphInt::Height);
    table.ApplyGlyphStyle(&flat, GetParam().applied);
    EXPECT_EQ(flat.Get(GlyphInt::Height), GetParam().height < 0 ? before : GetParam().height);
    std::vector<int> counts;
    for (const auto& delta : deltas)
        counts.push_back(delta->applied);
    EXPECT_EQ(counts, GetParam().counts);
}

// In AThreeCycle the chain from B is B, C, A, and A's base B is already in it. Applied from the
// far end, the heights are 100, 300 and then 200, so B wins and each counter stands at 1.
INSTANTIATE_TEST_SUITE_P(
    Chains, RtfStyleApplyTest,
    testing::Values(ApplyCase{"TheNamedStyleWinsOverItsBases", {{1, u"Root"}, {2, u"Mid", 1}, {3, u"Leaf", 2}}, u"Leaf", 300, {1, 1, 1}},
                    ApplyCase{"OnlyTheChainIsApplied", {{1, u"Root"}, {2, u"Mid", 1}, {3, u"Leaf", 2}}, u"Mid", 200, {1, 1, 0}},
                    ApplyCase{"ATwoCycle", {{1, u"A", 2}, {2, u"B", 1}}, u"A", 100, {1, 1}},
                    ApplyCase{"AThreeCycle", {{1, u"A", 2}, {2, u"B", 3}, {3, u"C", 1}}, u"B", 200, {1, 1, 1}},
                    ApplyCase{"BasedOnItself", {{4, u"Self", 4}}, u"Self", 400, {1}},
                    ApplyCase{"AnUnknownNameAppliesNothing", {{1, u"A"}}, u"Z", -1, {0}}),
    [](const testing::TestParamInfo<ApplyCase>& info) { return std::string(info.param.name); });

TEST_F(RtfStyleTableTest, AParagraphStyleResolvesThroughItsBaseAndStopsAtAMissingDelta) {
    CRtfStyle base = Entry({1, u"Base"});
    base.paraDelta = Delta(ParaInt::RightIndent, 30);
    CRtfStyle child = Entry({2, u"Child", 1});
    child.paraDelta = Delta(ParaInt::LeftIndent, 200);
    CRtfStyle above = Entry({3, u"Above", 2});
    // Above has no paragraph delta and sits between Top and Child. The walk from Top has to end
    // here, although Above still names a base.
    above.paraDelta = nullptr;
    CRtfStyle top = Entry({4, u"Top", 3});
    top.paraDelta = Delta(ParaInt::FirstIndent, 10);
    for (const CRtfStyle& style : {base, child, above, top})
        m_table.Set(style);

    CParaAttsFlat flat;
    // Child sets only the left indent of 200. The right indent of 30 can come only from Base, so
    // both values together show that the chain was followed.
    m_table.ApplyParaStyle(&flat, u"Child");
    EXPECT_EQ(flat.Get(ParaInt::LeftIndent), 200);
    EXPECT_EQ(flat.Get(ParaInt::RightIndent), 30);

    CParaAttsFlat stopped;
    m_table.ApplyParaStyle(&stopped, u"Top");
    EXPECT_EQ(stopped.Get(ParaInt::FirstIndent), 10);
    // Child's left indent of 200 lies behind the missing delta, so the value must equal that of
    // freshly made attributes. Top's own first indent of 10 is applied all the same.
    EXPECT_EQ(stopped.Get(ParaInt::LeftIndent), CParaAttsFlat().Get(ParaInt::LeftIndent));
}

// ---- the root's style sheet ---------------------------------------------------------------------

TEST_F(RtfStyleTableTest, ANameInAnotherCaseTakesTheSheetsSpellingAndAddsNothing) {
    const CStyle* normal = Sheet()->Get(c_normal);
    ASSERT_NE(normal, nullptr);
    // The style and its delta are remembered as pointers. Comparing them later shows that the
    // sheet still holds the same objects, and not merely a style of equal name.
    const CParaAttsDelta* normalDelta = normal->GetParaDelta();
    const int sheetSize = Sheet()->size();
    CRtfStyle lower = Entry({0, u"normal"});
    lower.paraDelta = Delta(ParaInt::LeftIndent, 999);
    m_table.Set(lower);
    m_table.Set(Entry({1, u"Heading", 0}));

    ASSERT_NE(m_table.FindByName(u"normal"), nullptr);
    // This rewrites the table's own entry to the sheet's spelling, so it has to come before
    // AddNewStyles, which then finds Normal already in the sheet. The old spelling no longer finds
    // the entry.
    m_table.MatchNames(Sheet());
    EXPECT_EQ(m_table.GetName(0), c_normal);
    EXPECT_EQ(m_table.FindByName(u"normal"), nullptr);
    ASSERT_NE(m_table.FindByName(c_normal), nullptr);
    EXPECT_EQ(m_table.FindByName(c_normal)->number, 0);

    m_table.AddNewStyles(Sheet(), Factory());
    // Of the two definitions only Heading is new to the sheet, so its size grows by one.
    EXPECT_EQ(Sheet()->size(), sheetSize + 1);
    EXPECT_EQ(Sheet()->Get(u"normal"), nullptr);
    // An import never changes a style the sheet has.
    EXPECT_EQ(Sheet()->Get(c_normal), normal);
    EXPECT_EQ(normal->GetParaDelta(), normalDelta);
    EXPECT_FALSE(m_table.Find(0)->added);
    EXPECT_TRUE(m_table.Find(1)->added);
    // Heading was added but never marked as used, and the list names only styles that are both.
    EXPECT_EQ(m_table.GetAddedStyles(), std::vector<CString>{});
}

struct MakeCase {
    const char* name;
    std::vector<Def> defs;
    int number;
    const char16_t* base;
    const char16_t* following;
};

void PrintTo(const MakeCase& c, std::ostream* os) { *os << c.name; }

// RootFixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class RtfStyleMakeTest : public RootFixture, public testing::WithParamInterface<MakeCase> {};

TEST_P(RtfStyleMakeTest, NamesBaseAndFollowingStyle) {
    Fill(m_table, GetParam().defs);
    const CRtfStyle* entry = m_table.Find(GetParam().number);
    ASSERT_NE(entry, nullptr);
    // MakeStyle only builds the style and does not put it into the sheet. The sheet is passed
    // because a missing base or following style falls back to the names of its default styles.
    const Kernel::CPtr<CStyle> style = m_table.MakeStyle(*entry, Sheet(), Factory());
    ASSERT_NE(style.get(), nullptr);
    EXPECT_EQ(style->GetName(), entry->name);
    EXPECT_EQ(style->GetBaseName(), CString(GetParam().base));
    EXPECT_EQ(style->GetFollowingName(), CString(GetParam().following));
    EXPECT_EQ(style->IsPara(), entry->isParagraph);
}

// In TwoDefinitionsOfOneName, style 1 refers to number 2, which is also called "Dup". Comparing
// numbers would miss that the style then rests on its own name, so both references fall back to
// Normal. The default style itself gets an empty base, since falling back to Normal would make it
// its own base.
INSTANTIATE_TEST_SUITE_P(
    Names, RtfStyleMakeTest,
    testing::Values(
        MakeCase{"AParagraphStyleBasedOnAMissingNumber", {{1, u"Heading", 3, 4}, {4, u"Body"}}, 1, u"Normal", u"Body"},
        MakeCase{"ACharacterStyleWithoutBase", {{2, u"Emph", -1, 5, false}, {5, u"Strong", -1, 5, false}}, 2,
                 u"Default Paragraph Font", u"Strong"},
        MakeCase{"NextWithoutNumberFollowsTheDefault", {{1, u"Body", 0, -1}, {0, u"Base"}}, 1, u"Base", u"Normal"},
        // Never on its own name, not even as following style.
        MakeCase{"NextOfItselfFollowsTheDefault", {{1, u"Body", -1, 1}}, 1, u"Normal", u"Normal"},
        MakeCase{"ACharacterStyleFollowingItself", {{1, u"Emph", -1, 1, false}}, 1, u"Default Paragraph Font",
                 u"Default Paragraph Font"},
        MakeCase{"TwoDefinitionsOfOneName", {{1, u"Dup", 2, 2}, {2, u"Dup"}}, 1, u"Normal", u"Normal"},
        MakeCase{"TheDefaultStyleItselfIsARoot", {{0, u"Normal", 3, 0}}, 0, u"", u"Normal"}),
    [](const testing::TestParamInfo<MakeCase>& info) { return std::string(info.param.name); });

TEST_F(RtfStyleTableTest, AMadeStyleCarriesTheDefinitionsFormatting) {
    CRtfStyle heading = Entry({1, u"Heading"});
    heading.glyphDelta = Delta(GlyphInt::Weight, 700);
    // Definitions start from RTF's defaults, which name the default paragraph style.
    heading.paraDelta = Delta(ParaString::Style, c_normal);
    CRtfStyle emph = Entry({2, u"Emph", -1, -1, false});
    emph.glyphDelta = Delta(GlyphBool::IsItalic, true);

    // The definitions are handed over directly and never stored in the table, so the formatting
    // must come from the entry passed in.
    const Kernel::CPtr<CStyle> para = m_table.MakeStyle(heading, Sheet(), Factory());
    EXPECT_EQ(para->GetGlyphDelta()->Get(GlyphInt::Weight), 700);
    ASSERT_NE(para->GetParaDelta(), nullptr);
    // The delta went in naming Normal. The made style must name itself there, or paragraphs that
    // take its formatting would carry the wrong style name.
    EXPECT_EQ(para->GetParaDelta()->Get(ParaString::Style), CString(u"Heading"));
    const Kernel::CPtr<CStyle> glyph = m_table.MakeStyle(emph, Sheet(), Factory());
    EXPECT_TRUE(glyph->GetGlyphDelta()->Get(GlyphBool::IsItalic));
    // Entry gave this definition a paragraph delta too, but a character style must not carry one.
    EXPECT_EQ(glyph->GetParaDelta(), nullptr);
}

struct RemoveCase {
    const char* name;
    std::vector<Def> defs;
    std::vector<int> marks;
    // The names of defs that the sheet holds after RemoveUnused.
    std::vector<CString> kept;
};

void PrintTo(const RemoveCase& c, std::ostream* os) { *os << c.name; }

class RtfStyleRemoveTest : public RootFixture, public testing::WithParamInterface<RemoveCase> {};

TEST_P(RtfStyleRemoveTest, KeepsWhatTheTextNeeds) {
    Fill(m_table, GetParam().defs);
    m_table.AddNewStyles(Sheet(), Factory());
    // Marking comes between adding and removing, as in an import: the styles are in the sheet
    // before the text is known to use them.
    for (const int number : GetParam().marks)
        m_table.MarkUsed(number);
    m_table.RemoveUnused(Sheet());
    std::vector<CString> present;
    // Two definitions may share a name while the sheet holds one style for it. The set makes such
    // a name count once, at its first place in defs.
    std::set<CString> seen;
    for (const Def& def : GetParam().defs)
        if (seen.insert(def.name).second && Sheet()->Get(def.name) != nullptr)
            present.push_back(def.name);
    EXPECT_EQ(present, GetParam().kept);
    EXPECT_EQ(m_table.GetAddedStyles(), GetParam().kept);
}

// In AStyleUsedOnlyAsBaseStays, marking 1 also marks its base 2, so only C goes. In
// OneNameTwoDefinitionsTheSecondUsed, the style was added for number 1 and the mark is on number
// 2, so use has to be judged by name across the definitions.
INSTANTIATE_TEST_SUITE_P(
    Removal, RtfStyleRemoveTest,
    testing::Values(RemoveCase{"AnUnusedStyleGoes", {{1, u"A"}, {2, u"B"}}, {2}, {u"B"}},
                    RemoveCase{"NothingUsedNothingKept", {{1, u"A"}, {2, u"B"}}, {}, {}},
                    RemoveCase{"AStyleUsedOnlyAsBaseStays", {{1, u"A", 2}, {2, u"B"}, {3, u"C"}}, {1}, {u"A", u"B"}},
                    RemoveCase{"TheFollowingStyleOfAUsedStyleStays", {{1, u"A", -1, 2}, {2, u"B"}}, {1}, {u"A", u"B"}},
                    RemoveCase{"ACycleOfBasesStaysWhole", {{1, u"A", 2}, {2, u"B", 1}}, {2}, {u"A", u"B"}},
                    // The first definition added the style; the text used the second.
                    RemoveCase{"OneNameTwoDefinitionsTheSecondUsed", {{1, u"Dup"}, {2, u"Dup", -1, -1, false}}, {2}, {u"Dup"}},
                    RemoveCase{"OneNameTwoDefinitionsNeitherUsed", {{1, u"Dup"}, {2, u"Dup", -1, -1, false}}, {}, {}}),
    [](const testing::TestParamInfo<RemoveCase>& info) { return std::string(info.param.name); });

TEST_F(RtfStyleTableTest, RemovingIsSafeAtAnyTimeAndTwice) {
    Fill(m_table, {{0, u"Normal"}, {1, u"A"}, {2, u"B"}});
    const int sheetSize = Sheet()->size();
    // Nothing has been added yet, so there is nothing to take back, although A and B are both
    // unused.
    m_table.RemoveUnused(Sheet());
    EXPECT_EQ(Sheet()->size(), sheetSize);

    m_table.AddNewStyles(Sheet(), Factory());
    EXPECT_EQ(Sheet()->size(), sheetSize + 2);
    m_table.RemoveUnused(Sheet());
    // The sheet's own Normal is never the import's to remove.
    EXPECT_NE(Sheet()->Get(c_normal), nullptr);
    EXPECT_EQ(Sheet()->size(), sheetSize);
    // Removing a style also clears its added flag. The later calls therefore leave alone a new
    // style that happens to have the same name.
    EXPECT_FALSE(m_table.Find(1)->added);

    // A style of the name put in since is not the import's either.
    const Kernel::CPtr<CStyle> other = Factory()->NewStyle(u"A", c_normal, true);
    Sheet()->Add(other.get());
    m_table.RemoveUnused(Sheet());
    // RemoveUnused accepts a sheet or a sink, so a bare nullptr would be ambiguous and the cast
    // picks the overload for the sheet. A null sheet is accepted and nothing is removed.
    m_table.RemoveUnused(static_cast<CStyleSheet*>(nullptr));
    EXPECT_EQ(Sheet()->Get(u"A"), other.get());
}

TEST_F(RtfStyleTableTest, AReplacedAddedStyleIsNotRemoved) {
    Fill(m_table, {{1, u"A"}});
    m_table.AddNewStyles(Sheet(), Factory());
    // The added style leaves the sheet without the table being told, and another of the same name
    // takes its place. The name alone cannot tell them apart, so the table must recognize the very
    // style it added.
    Sheet()->Remove(u"A");
    const Kernel::CPtr<CStyle> other = Factory()->NewStyle(u"A", c_normal, true);
    Sheet()->Add(other.get());
    m_table.RemoveUnused(Sheet());
    EXPECT_EQ(Sheet()->Get(u"A"), other.get());
}

// ---- told as a change of styles -----------------------------------------------------------------

class CCountingRoot : public CRoot {
public:
    CCountingRoot() : CRoot(nullptr, CUnit(1440.0)) {}
    void Uncompose(bool redraw) override {
        ++uncomposes;
        CRoot::Uncompose(redraw);
    }
    int uncomposes = 0;
};

class CCountingRouter : public CEventRouter {
public:
    void OnChangeVantri(const CChangeVantriEvent* event) override {
        // Changes of styles are counted apart from the rest, so that a test can check the kind of
        // an announcement as well as its number. The event is then passed on to the normal
        // routing.
        ++(event->type == Change::Styles ? styleChanges : otherChanges);
        CEventRouter::OnChangeVantri(event);
    }
    int styleChanges = 0;
    int otherChanges = 0;
};

class RtfStyleChangeTest : public testing::Test {
protected:
    // The router is created by its member initializer before this body runs, so it is ready to be
    // set on the root. From then on it counts what the root's objects report.
    RtfStyleChangeTest() : m_vantri(m_root.GetFactory()->NewVantri()) {
        m_root.SetEventRouter(m_router.get());
        m_root.Append(m_vantri.get());
        m_sink.reset(m_vantri->NewSink());
    }
    void TearDown() override { EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri)); }

    CRtfStyleTable m_table;
    CCountingRoot m_root;
    Kernel::CPtr<CCountingRouter> m_router = new CCountingRouter();
    Kernel::CPtr<CVantri> m_vantri;
    std::unique_ptr<CGlyphSink> m_sink;
};

TEST_F(RtfStyleChangeTest, AnImportThatAddsStylesTellsOneChangeOfStyles) {
    Fill(m_table, {{1, u"A"}, {2, u"B"}});
    ASSERT_EQ(CRtfStyleTable::GetWritableStyleSheet(m_sink.get()), m_root.GetStyleSheet());
    // The overload that takes a sink reaches the root behind it and uncomposes once for the whole
    // batch, not once for each of the two styles.
    m_table.AddNewStyles(m_sink.get());
    EXPECT_NE(m_root.GetStyleSheet()->Get(u"A"), nullptr);
    EXPECT_EQ(m_root.uncomposes, 1);
    m_table.MarkUsed(2);
    m_table.RemoveUnused(m_sink.get());
    EXPECT_EQ(m_root.GetStyleSheet()->Get(u"A"), nullptr);
    // Adding and removing only leave a change pending. The first Announce sends it as one event,
    // and the second finds nothing left to tell.
    EXPECT_EQ(m_router->styleChanges, 0);
    m_table.Announce();
    m_table.Announce();
    EXPECT_EQ(m_root.uncomposes, 1);
    EXPECT_EQ(m_router->styleChanges, 1);
    EXPECT_EQ(m_router->otherChanges, 0);
}

TEST_F(RtfStyleChangeTest, AFailedImportTellsAGeneralChange) {
    Fill(m_table, {{1, u"A"}});
    m_table.AddNewStyles(m_sink.get());
    m_table.RemoveUnused(m_sink.get());
    // Abandon changes the kind of the pending announcement. Although all added styles are gone
    // again, the sheet was touched in between, so one general change is still told.
    m_table.Abandon();
    m_table.Announce();
    EXPECT_EQ(m_root.GetStyleSheet()->Get(u"A"), nullptr);
    EXPECT_EQ(m_router->styleChanges, 0);
    EXPECT_EQ(m_router->otherChanges, 1);
}

TEST_F(RtfStyleChangeTest, AnImportThatAddsNothingTellsNothing) {
    // The sheet already has Normal, so nothing is added, and neither an uncompose nor an event may
    // follow.
    Fill(m_table, {{0, u"Normal"}});
    m_table.AddNewStyles(m_sink.get());
    m_table.RemoveUnused(m_sink.get());
    m_table.Announce();
    EXPECT_EQ(m_root.uncomposes, 0);
    EXPECT_EQ(m_router->styleChanges + m_router->otherChanges, 0);
}

// ---- the destinations ---------------------------------------------------------------------------

class CCountingImporter : public CImportFormatRtf {
public:
    // The count is taken before the importer's own handling, which must still run because the
    // importer keeps track of whether it is inside a style sheet.
    void OnStyleSheetOpen() override {
        ++opens;
        CImportFormatRtf::OnStyleSheetOpen();
    }
    void OnStyleSheetClose() override {
        ++closes;
        CImportFormatRtf::OnStyleSheetClose();
    }
    int opens = 0;
    int closes = 0;
};

// Reads one group, the style sheet, through the importer with the style-sheet destination
// entered under its control word.
class StyleDestinationTest : public RootFixture {
protected:
    void Read(const std::string& rtf) {
        // The bytes, the file and the importer are members because each refers to the one before
        // it. They are destroyed in the reverse order, and all of them before the table in the
        // base class, which the destination fills.
        m_bytes.assign(rtf.begin(), rtf.end());
        m_file = std::make_unique<CMemFile>(m_bytes.data(), UINT(m_bytes.size()));
        m_format = std::make_unique<CCountingImporter>();
        // A failed ASSERT leaves only this helper and not the test that called it, so the test
        // goes on with whatever the table holds by then.
        ASSERT_TRUE(m_format->SetFile(m_file.get()));
        m_format->Init(m_sink.get());
        m_format->AddDestination(u"stylesheet", new CStyleSheetDestination(&m_table));
        m_format->Parse();
    }

    std::vector<BYTE> m_bytes;
    std::unique_ptr<CMemFile> m_file;
    std::unique_ptr<CCountingImporter> m_format;
};

struct Stored {
    int number;
    bool paragraph;
    std::u16string name;
    int basedOn;
    int next;
    int additive;

    // The defaulted comparison covers every field, so a wrong base, following number or additive
    // flag fails a case just as a wrong name does.
    bool operator==(const Stored&) const = default;
};

void PrintTo(const Stored& s, std::ostream* os) {
    *os << "{" << s.number << (s.paragraph ? " para \"" : " char \"") << CString(s.name).ToUtf8() << "\" based "
        << s.basedOn << " next " << s.next << " additive " << s.additive << "}";
}

struct DefinitionCase {
    const char* name;
    std::string rtf;
    std::vector<Stored> stored;
};

void PrintTo(const DefinitionCase& c, std::ostream* os) { *os << c.name; }

class StyleDefinitionTest : public StyleDestinationTest, public testing::WithParamInterface<DefinitionCase> {};

TEST_P(StyleDefinitionTest, StoresTheDefinitions) {
    Read(GetParam().rtf);
    std::vector<Stored> stored;
    // The table is probed number by number, so the result comes in ascending order whatever the
    // order in the RTF. Starting at -2 also shows that no negative number was stored.
    for (int n = -2; n < 300; ++n)
        if (const CRtfStyle* s = m_table.Find(n))
            stored.push_back({s->number, s->isParagraph, s->name.str(), s->basedOn, s->next, s->additive});
    EXPECT_EQ(stored, GetParam().stored);
    EXPECT_EQ(m_format->opens, 1);
    EXPECT_EQ(m_format->closes, 1);
    EXPECT_FALSE(m_format->InStyleSheet());
}

// Leaving out \snext gives the style's own number, while \snext without a number gives -1.
// \sbasedon without a number gives 0. In "A;B;" the first semicolon stores "A" and the name goes
// on collecting, so the second stores "AB" under the same number 7.
INSTANTIATE_TEST_SUITE_P(
    Definitions, StyleDefinitionTest,
    testing::Values(
        DefinitionCase{"AFirstDefinitionWithoutNumberIsParagraphStyleZero", R"({\stylesheet Normal;})", {{0, true, u"Normal", -1, 0, 0}}},
        DefinitionCase{"EachDefinitionInItsGroup",
                       R"({\stylesheet{\s0 Normal;}{\s1\sbasedon0\snext0 heading 1;}{\*\cs10\additive Default Font;}})",
                       {{0, true, u"Normal", -1, 0, 0}, {1, true, u"heading 1", 0, 0, 0}, {10, false, u"Default Font", -1, 10, 1}}},
        DefinitionCase{"ACharacterStyleReplacesAParagraphStyleOfItsNumber", R"({\stylesheet{\s10 Para;}{\*\cs10 Char;}})",
                       {{10, false, u"Char", -1, 10, 0}}},
        DefinitionCase{"NextIsItselfUnlessSaid", R"({\stylesheet{\s2 Body;}{\s3\snext Other;}})",
                       {{2, true, u"Body", -1, 2, 0}, {3, true, u"Other", -1, -1, 0}}},
        DefinitionCase{"BasedOnWithoutNumberIsZeroAndOnItselfIsNone", R"({\stylesheet{\s3\sbasedon Sub;}{\s4\sbasedon4 Self;}})",
                       {{3, true, u"Sub", 0, 3, 0}, {4, true, u"Self", -1, 4, 0}}},
        DefinitionCase{"NamelessNegativeAndUnendedDefinitionsAreNotStored", R"({\stylesheet{\s6;}{\s-1 Neg;}{\s8 Lost}})", {}},
        DefinitionCase{"ASecondSemicolonStoresTheLongerName", R"({\stylesheet{\s7 A;B;}})", {{7, true, u"AB", -1, 7, 0}}},
        DefinitionCase{"TheEntryStartsAfreshAtEachDefinition", R"({\stylesheet{\s1\sbasedon5\snext5\additive A;}{\s2 B;}})",
                       {{1, true, u"A", 5, 5, 1}, {2, true, u"B", -1, 2, 0}}},
        DefinitionCase{"ANameKeeps256Units", "{\\stylesheet{\\s1 " + std::string(300, 'n') + ";}}",
                       {{1, true, std::u16string(256, u'n'), -1, 1, 0}}}),
    [](const testing::TestParamInfo<DefinitionCase>& info) { return std::string(info.param.name); });

TEST_F(StyleDestinationTest, ADefinitionKeepsItsOwnFormattingFromRtfDefaults) {
    // A start that the RTF defaults must replace: the default paragraph formatting indented.
    const Kernel::CPtr<CParaAttsDelta> indented(CParaAttsDelta::Make());
    indented->Add(ParaString::Style, c_normal);
    indented->Add(ParaInt::LeftIndent, 720);
    // The sheet's default left indent becomes 720 where RTF's is 0, so a definition that says
    // nothing about indents differs from the sheet and has to state its value.
    Sheet()->SetDefaultAtts(nullptr, indented->GetShared().get());
    Read(R"({\stylesheet{\s1\qc\li360\b Heading;}{\*\cs2\i Emph;}{\s3 Plain;}})");
    const CRtfStyle* heading = m_table.Find(1);
    const CRtfStyle* emph = m_table.Find(2);
    const CRtfStyle* plain = m_table.Find(3);
    ASSERT_TRUE(heading != nullptr && emph != nullptr && plain != nullptr);
    ASSERT_TRUE(heading->paraDelta && heading->glyphDelta && emph->glyphDelta && plain->paraDelta);

    EXPECT_EQ(heading->paraDelta->Get(ParaInt::AlignType), int(Align::Center));
    EXPECT_EQ(heading->paraDelta->Get(ParaInt::LeftIndent), 360);
    EXPECT_EQ(heading->glyphDelta->Get(GlyphInt::Weight), 700);
    EXPECT_TRUE(emph->glyphDelta->Get(GlyphBool::IsItalic));
    // Heading's \b ended with its group, so it must not carry over into the next definition.
    EXPECT_NE(emph->glyphDelta->Get(GlyphInt::Weight), 700);
    // Plain has no indent word, yet its delta must hold an explicit 0. Without it, the sheet's 720
    // would show through.
    ASSERT_TRUE(plain->paraDelta->Contains(ParaInt::LeftIndent));
    EXPECT_EQ(plain->paraDelta->Get(ParaInt::LeftIndent), 0);
    EXPECT_EQ(plain->paraDelta->Get(ParaInt::AlignType), int(Align::Left));
    for (const CRtfStyle* style : {heading, emph, plain}) {
        // The formatting of a definition must not name a character style of its own.
        EXPECT_FALSE(style->glyphDelta->Contains(GlyphString::Style)) << style->name.ToUtf8();
        EXPECT_TRUE(style->glyphDelta->IsImmutable());
        EXPECT_TRUE(style->paraDelta->IsImmutable());
    }
}

// What the importer does with the table around the text, the text's style words stood in for by
// MarkUsed.
TEST_F(StyleDestinationTest, AStyleSheetMeetsTheRootsSheet) {
    const int sheetSize = Sheet()->size();
    Read(R"({\stylesheet{\s0 normal;}{\s1\sbasedon0\snext0 Heading;}{\s2\sbasedon1 Unused;}})");
    m_table.MatchNames(Sheet());
    m_table.AddNewStyles(m_sink.get());
    // "normal" was matched to the sheet's Normal, so only Heading and Unused are added.
    EXPECT_EQ(Sheet()->size(), sheetSize + 2);
    // This marks Heading and, through its base and following number, the entry for Normal. Unused
    // is based on Heading, but need runs only from a style to its base and not back, so Unused is
    // removed.
    m_table.MarkUsed(1);
    m_table.RemoveUnused(m_sink.get());
    m_table.Announce();

    EXPECT_EQ(Sheet()->size(), sheetSize + 1);
    const CStyle* heading = Sheet()->Get(u"Heading");
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->IsPara());
    EXPECT_EQ(heading->GetBaseName(), c_normal);
    EXPECT_EQ(heading->GetFollowingName(), c_normal);
    EXPECT_EQ(Sheet()->Get(u"Unused"), nullptr);
    EXPECT_EQ(Sheet()->Get(u"normal"), nullptr);
    // Normal is in use too, but it belonged to the sheet before the import, so the list leaves it
    // out.
    EXPECT_EQ(m_table.GetAddedStyles(), std::vector<CString>{u"Heading"});
}

} // namespace
