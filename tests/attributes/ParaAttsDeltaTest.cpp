/*
 * Checks a sparse set of paragraph changes, made up of typed values, tab stop changes and a flag
 * for clearing old formatting. Byte builders put together archive records of a chosen schema,
 * LoadDelta reads them into a fresh delta, and the tests compare single values or the whole
 * object. The in-memory operations come first, then the archive schemas 10 to 15 and the property
 * tree. Adding a style also turns the flag on, so the order in which a test adds a style and sets
 * the flag matters.
 */
#include "AttributeSetTestUtil.h"
#include "attributes/ListAtts.h"
#include "attributes/Reports.h"
#include "attributes/TabStop.h"
#include "model/Unit.h"
#include "support/RecordingAssertHandler.h"

#include <functional>
#include <optional>

using namespace SetTest;

namespace {

using namespace AttTest;
using namespace Vantri;
using Platform::RecordingAssertHandler;

// The slot capacities of bools, ints, floats, strings and objects, 79 in total; they match the
// second byte of each list header in Record. Tab stops are not part of this number, just as size()
// leaves them out.
constexpr int c_allParaTypes = 18 + 27 + 15 + 7 + 12;

// The count is written as given and is not checked against the pairs, which lets ArchiveRefusals
// announce 255 pairs and supply none. Each pair is a type byte followed by its value.
Bytes List(BYTE named, BYTE capacity, BYTE count, const Bytes& pairs = {}) {
    return Concat({Bytes{named, capacity, count}, pairs});
}

// A delta record in the header form of schemas 12 to 15, lists as given (empty otherwise).
struct Record {
    int schema = 15;
    Bytes bools = List(12, 18, 0);
    Bytes ints = List(21, 27, 0);
    Bytes floats = List(9, 15, 0);
    Bytes strings = List(1, 7, 0);
    Bytes atts = List(6, 12, 0);
    // Records below schema 14 end after the tab stops, so tests of those schemas pass an empty
    // optional and ToBytes leaves the byte out.
    std::optional<BYTE> flag = BYTE(0);

    Bytes ToBytes() const {
        // The reader expects this order: schema byte, the five lists, tab stops, then the flag. A
        // list moved elsewhere would be read with the value width of another family.
        Bytes bytes = Concat({Bytes{BYTE(schema)}, bools, ints, floats, strings, atts, EmptyTabStopsDelta()});
        if (flag)
            bytes.push_back(*flag);
        return bytes;
    }
};

// Each load starts from a new delta, so what a test finds in it came from the bytes or from the
// conversions done while loading.
Kernel::CPtr<CParaAttsDelta> LoadDelta(const Bytes& bytes) {
    auto delta = NewParaDelta();
    LoadSerialized(bytes, *delta);
    return delta;
}

Bytes IntPair(int type, int value) {
    return Concat({Bytes{BYTE(type)}, Int32(value)});
}

class ParaAttsDeltaTest : public SetFixture {};

// The flag alone makes a delta non-empty while size() stays 0, because size() counts typed values
// only. Adding Style turns the flag on and removing Style turns it off again, whereas the tab stop
// neither blocks IsStyleOnly nor keeps the flag alive. The maker with a third argument of false
// yields a style without the flag.
TEST_F(ParaAttsDeltaTest, TheFlagFollowsTheStyleButNotTheTabStops) {
    const auto delta = NewParaDelta();
    EXPECT_TRUE(delta->empty());
    delta->SetIsClearOldFormatting(true);
    EXPECT_FALSE(delta->empty());
    EXPECT_EQ(delta->size(), 0);
    delta->clear();
    delta->Add(CTabStop(720, Tab::Left));
    EXPECT_FALSE(delta->empty());
    delta->Add(ParaString::Style, u"Body");
    EXPECT_TRUE(delta->IsClearOldFormatting());
    EXPECT_TRUE(delta->IsStyleOnly());
    delta->Remove(ParaString::Style);
    EXPECT_FALSE(delta->IsClearOldFormatting());
    EXPECT_FALSE(Delta(ParaString::Style, u"Body", false)->IsClearOldFormatting());
}

TEST_F(ParaAttsDeltaTest, ScaleByScalesPresentMeasuresAndTabStops) {
    const auto delta = NewParaDelta();
    delta->Add(ParaInt::LeftIndent, 5);
    delta->Add(ParaInt::SpaceBefore, 5);
    delta->Add(ParaInt::AlignType, 3);
    delta->Add(CTabStop(100, Tab::Left));
    // The first factor is horizontal and the second vertical: LeftIndent goes from 5 to 10 and the
    // tab stop from 100 to 200, while SpaceBefore becomes 2.5 and is rounded up to 3. AlignType is
    // an enumeration stored as an int, so scaling must leave its 3 alone.
    delta->ScaleBy(2.0, 0.5);
    EXPECT_EQ(delta->Get(ParaInt::LeftIndent), 10);
    EXPECT_EQ(delta->Get(ParaInt::SpaceBefore), 3);
    EXPECT_EQ(delta->Get(ParaInt::AlignType), 3);
    EXPECT_EQ(delta->size(), 3);
    ASSERT_EQ(delta->GetTabStopsDelta().added_size(), 1);
    EXPECT_EQ(delta->GetTabStopsDelta().added_at(0).GetPosition(), 200);
}

TEST_F(ParaAttsDeltaTest, SetToRtfDefaultSetsEveryTypeInDocumentUnits) {
    const auto delta = NewParaDelta();
    delta->SetToRtfDefault(u"Normal", CUnit(1440.0));
    EXPECT_EQ(delta->size(), c_allParaTypes);
    EXPECT_TRUE(delta->IsClearOldFormatting());
    // The default tab distance is half of the unit passed in: 1440 gives 720 here, and 720 gives
    // 360 further down.
    EXPECT_EQ(delta->Get(ParaInt::DefaultTabStops), 720);
    EXPECT_EQ(delta->Get(ParaInt::MinAutoHyphenWordLength), 4);
    EXPECT_EQ(delta->Get(ParaInt::DropCapLineCount), 3);
    EXPECT_TRUE(delta->Get(ParaBool::DontStretchRaggedText));
    EXPECT_FALSE(delta->Get(ParaBool::IsKeepTogether));
    EXPECT_EQ(delta->Get(ParaFloat::RelMaxSpace), 1.8);
    EXPECT_EQ(delta->Get(ParaFloat::RelMaxLetterSpace), 1.0);
    EXPECT_EQ(delta->Get(ParaString::Style), CString(u"Normal"));
    // Type 11 is the last of the twelve object slots, so finding it present shows that the filling
    // also reaches the end of that family.
    EXPECT_TRUE(delta->Contains(ParaAtt::Type(11)));

    const auto half = NewParaDelta();
    // RelMinLetterSpace is put in before the call and still reads 0.9 afterwards, although the
    // call fills the rest of the set.
    half->Add(ParaFloat::RelMinLetterSpace, 0.9);
    half->SetToRtfDefault(u"Normal", CUnit(720.0));
    EXPECT_EQ(half->Get(ParaInt::DefaultTabStops), 360);
    EXPECT_EQ(half->Get(ParaFloat::RelMinLetterSpace), 0.9);
}

// Shares no base class with a real style sheet; SetToRtfDefault accepts it because it offers a
// const GetDefaultParaName, the one member needed here.
struct FakeStyleSheet {
    CString GetDefaultParaName() const { return u"Standard"; }
};

TEST_F(ParaAttsDeltaTest, SetToRtfDefaultTakesTheStyleSheetsDefaultParagraphStyle) {
    const FakeStyleSheet sheet;
    const auto delta = NewParaDelta();
    delta->SetToRtfDefault(&sheet, CUnit());
    EXPECT_EQ(delta->Get(ParaString::Style), CString(u"Standard"));
}

TEST_F(ParaAttsDeltaTest, SetForComposeTarget) {
    const auto delta = NewParaDelta();
    delta->Add(ParaInt::LeftIndent, 1);
    const DWORD hash = delta->GetHash();
    // Target 0 must be a complete no-op, which the unchanged size and the hash taken beforehand
    // show together.
    delta->SetForComposeTarget(ComposeTarget::Type(0));
    EXPECT_EQ(delta->size(), 1);
    EXPECT_EQ(delta->GetHash(), hash);
    delta->SetForComposeTarget(ComposeTarget::Type(1));
    // The second argument is the fallback for an absent type. Passing true here, and 9.0 for the
    // zone below, makes the check fail if the value was merely missing instead of stored as false
    // or 0.0.
    EXPECT_FALSE(delta->Get(ParaBool::IsAutoHyphenation, true));
    EXPECT_TRUE(delta->Get(ParaBool::DoesHeightUseNonMarkingGlyphs));
    EXPECT_EQ(delta->Get(ParaInt::PlaceHoldersBreakType), 3);
    EXPECT_EQ(delta->Get(ParaFloat::RelHyphenationZone, 9.0), 0.0);
    EXPECT_EQ(delta->Get(ParaFloat::RelMaxLetterSpace), 1.0);
    // One indent from before, then three bools, one int and seven floats from the call, which
    // makes 12 values.
    EXPECT_EQ(delta->size(), 1 + 3 + 1 + 7);

    // The handler has to exist before the call with the out-of-range target -1, since it is what
    // records the assertion report.
    RecordingAssertHandler reports;
    delta->SetForComposeTarget(ComposeTarget::Type(-1));
    EXPECT_TRUE(reports.HasReport(c_paraAttsDeltaNotWeb));
}

TEST_F(ParaAttsDeltaTest, CountSpanDifferencesAndTheFlags) {
    const auto own = NewParaDelta();
    own->Add(ParaInt::LeftIndent, 10);
    own->Add(ParaInt::RightIndent, 10);
    const auto other = NewParaDelta();
    other->Add(ParaInt::LeftIndent, 10);
    // RightIndent is the one value that own has beyond other, hence 1. In the opposite direction
    // the argument holds a value the receiver lacks, and the result is the full limit of 5.
    EXPECT_EQ(own->CountSpanDifferences(*other, 5), 1);
    EXPECT_EQ(other->CountSpanDifferences(*own, 5), 5);

    // A flag set only on the argument also gives the limit, while a flag set only on the receiver
    // leaves the count at 1. The comparison is therefore not symmetric in the flag either.
    other->SetIsClearOldFormatting(true);
    EXPECT_EQ(own->CountSpanDifferences(*other, 5), 5);
    own->SetIsClearOldFormatting(true);
    other->SetIsClearOldFormatting(false);
    EXPECT_EQ(own->CountSpanDifferences(*other, 5), 1);
}

TEST_F(ParaAttsDeltaTest, AddSpanDifferencesNamesTheSurroundingStyleOfAReplacingSpan) {
    const auto a = NewParaDelta();
    a->Add(ParaInt::LeftIndent, 360);
    a->SetIsClearOldFormatting(true);
    const auto b = NewParaDelta();
    b->Add(ParaString::Style, u"Body");
    // Adding the style has just turned the flag on, so it must be switched off afterwards for b to
    // act as a plain surrounding style.
    b->SetIsClearOldFormatting(false);
    const auto span = NewParaDelta();
    // A span that clears old formatting would lose the style around it, so the result takes Body
    // from b in addition to the indent and flag from a. When the second delta has no style, as
    // below, none is added.
    span->AddSpanDifferences(*a, *b);
    EXPECT_TRUE(span->IsClearOldFormatting());
    EXPECT_EQ(span->Get(ParaString::Style), CString(u"Body"));
    EXPECT_EQ(span->Get(ParaInt::LeftIndent), 360);

    const auto plain = NewParaDelta();
    plain->AddSpanDifferences(*a, *NewParaDelta());
    EXPECT_TRUE(plain->IsClearOldFormatting());
    EXPECT_FALSE(plain->Contains(ParaString::Style));
}

TEST_F(ParaAttsDeltaTest, AddToLeavesTheTargetsFlag) {
    const auto source = NewParaDelta();
    source->Add(ParaString::Style, u"Heading");
    source->Add(CTabStop(360, Tab::Left));
    const auto target = NewParaDelta();
    // The source carries the flag because a style was added to it, yet AddTo passes on the style
    // and the tab stop without the flag. This differs from adding the style to the target
    // directly, which would turn the flag on.
    source->AddTo(target);
    EXPECT_FALSE(target->IsClearOldFormatting());
    EXPECT_EQ(target->Get(ParaString::Style), CString(u"Heading"));
    EXPECT_EQ(target->GetTabStopsDelta().added_size(), 1);
}

TEST_F(ParaAttsDeltaTest, DifferencesOfTwoSetsTurnTheOlderIntoTheNewer) {
    CParaAttsFlat older;
    older.Set(ParaInt::LeftIndent, 100);
    CParaAttsFlat newer;
    newer.Set(ParaInt::LeftIndent, 200);
    newer.Set(ParaString::Style, u"Quote");
    newer.Set(ParaAtt::LineAbove, Color(1));
    CTabStops stops;
    stops.Set(CTabStop(720, Tab::Right));
    newer.Set(stops);
    const auto delta = Delta(newer, older);
    // LeftIndent, Style and LineAbove differ, which makes 3; the new tab stop travels in the delta
    // as well but is not counted.
    EXPECT_EQ(delta->size(), 3);
    EXPECT_TRUE(delta->WouldChange(older));
    CParaAttsFlat applied = older;
    delta->ApplyTo(&applied);
    EXPECT_TRUE(applied == newer);
    EXPECT_TRUE(applied.ContainsDelta(*delta));
    EXPECT_FALSE(older.ContainsDelta(*delta));

    // The maker returned an immutable delta, so RemoveRedundant has to work on a mutable copy.
    const Kernel::CPtr<CParaAttsDelta> redundant = delta->GetMutable();
    // Measured against the set the delta leads to, the indent and the line attribute are redundant
    // and go. The style stays although it is equal too, and so do the tab stop changes.
    redundant->RemoveRedundant(&newer);
    EXPECT_TRUE(redundant->IsStyleOnly());
    EXPECT_FALSE(redundant->GetTabStopsDelta().empty());

    // With no older set to compare against, the maker takes over all 79 slots, including those
    // that are still empty.
    EXPECT_EQ(Delta(newer)->size(), c_allParaTypes);
    EXPECT_FALSE(Delta(stops, CTabStops())->GetTabStopsDelta().empty());
}

TEST_F(ParaAttsDeltaTest, DeltaMakers) {
    EXPECT_EQ(Delta(Align::Justify)->Get(ParaInt::AlignType), 3);
    EXPECT_EQ(Delta(DropCap::Dropped)->Get(ParaInt::DropCapType), 1);
    EXPECT_EQ(Delta(CTabStop(90, Tab::Left))->GetTabStopsDelta().added_size(), 1);
    EXPECT_EQ(Delta(ParaFloat::RelLeading, 1.5)->Get(ParaFloat::RelLeading), 1.5);
    // Makers hand out immutable deltas; a caller who wants to change one goes through GetMutable,
    // as the previous test does.
    EXPECT_TRUE(Delta(ParaBool::IsKeepWithNext, true)->IsImmutable());
}

TEST_F(ParaAttsDeltaTest, EqualityAndHashIgnoreBuildOrder) {
    const auto a = NewParaDelta();
    a->Add(ParaInt::LeftIndent, 1);
    a->Add(ParaBool::IsKeepTogether, true);
    a->Add(CTabStop(10, Tab::Left));
    const auto b = NewParaDelta();
    b->Add(CTabStop(10, Tab::Left));
    b->Add(ParaBool::IsKeepTogether, true);
    b->Add(ParaInt::LeftIndent, 1);
    EXPECT_EQ(a->GetHash(), b->GetHash());
    EXPECT_TRUE(*a == *b);
    // With the extra stop at 20, b would still change a, but a has nothing that b lacks.
    // WouldChange thus looks at tab stops and is not symmetric.
    b->Add(CTabStop(20, Tab::Left));
    EXPECT_FALSE(*a == *b);
    EXPECT_TRUE(b->WouldChange(*a));
    EXPECT_FALSE(a->WouldChange(*b));
}

// ---- persistence ------------------------------------------------------------------------------

TEST_F(ParaAttsDeltaTest, Schema15Bytes) {
    const auto delta = NewParaDelta();
    delta->Add(ParaBool::IsWidowControl, true);
    delta->Add(ParaInt::LeftIndent, 720);
    delta->Add(ParaFloat::RelLeading, 1.5);
    delta->Add(ParaString::Style, u"Body");
    // After each three-byte header come type and value: bool 3 is 1, int 6 is 720, float 0 is 1.5
    // and string 0 is Body. The empty object list still writes its header. The closing 1 is the
    // flag, which no line here sets explicitly; adding the style did.
    const Bytes expected = Concat({
        Bytes{15},
        Bytes{12, 18, 1, 3, 1},
        Bytes{21, 27, 1}, IntPair(6, 720),
        Bytes{9, 15, 1, 0}, Double(1.5),
        Bytes{1, 7, 1, 0}, WideString(u"Body"),
        Bytes{6, 12, 0},
        EmptyTabStopsDelta(),
        Bytes{1},
    });
    EXPECT_EQ(StoreSerialized(*delta), expected);
    EXPECT_TRUE(*LoadDelta(expected) == *delta);

    // Covers what the byte comparison leaves out: a tab stop, an object, and a negative value in
    // int 26, the last of the 27 slots.
    delta->Add(CTabStop(1440, Tab::Left));
    delta->Add(ParaAtt::LineBelow, Color(2).get());
    delta->Add(ParaInt::Type(26), -1);
    EXPECT_TRUE(*LoadDelta(StoreSerialized(*delta)) == *delta);
}

TEST_F(ParaAttsDeltaTest, Schema10ListsAreHeaderlessWithOldTypeNumbers) {
    // Each list starts directly with its count, and floats are single precision. Type numbers are
    // mapped on loading: bool 7 becomes 12, int 16 becomes 21 and float 6 becomes 9, while string
    // 3 keeps its number. The record ends after the tab stops, and with no style in it the flag
    // stays off.
    const Bytes bytes = Concat({
        Bytes{10},
        Bytes{1, 7, 1},
        Bytes{1}, IntPair(16, 3),
        Bytes{1, 6}, Single(0.1f),
        Bytes{1, 3}, WideString(u"spare"),
        Bytes{0},
        EmptyTabStopsDelta(),
    });
    const auto delta = LoadDelta(bytes);
    EXPECT_TRUE(delta->Get(ParaBool::Type(12)));
    EXPECT_EQ(delta->Get(ParaInt::Type(21)), 3);
    EXPECT_EQ(delta->Get(ParaFloat::Type(9)), double(0.1f));
    EXPECT_EQ(delta->Get(ParaString::Type(3)), CString(u"spare"));
    EXPECT_EQ(delta->size(), 4);
    EXPECT_FALSE(delta->IsClearOldFormatting());
}

TEST_F(ParaAttsDeltaTest, Schema11DoublesAreSinglePrecision) {
    // Schema 11 already has list headers, but its floats are four bytes wide. The value read is
    // 0.1f widened to double, which is not the double 0.1, so the two checks tell the widths
    // apart.
    const Record record{.schema = 11, .floats = Concat({List(9, 15, 1, {0}), Single(0.1f)}), .flag = {}};
    const auto delta = LoadDelta(record.ToBytes());
    EXPECT_EQ(delta->Get(ParaFloat::RelLeading), double(0.1f));
    EXPECT_NE(delta->Get(ParaFloat::RelLeading), 0.1);
}

TEST_F(ParaAttsDeltaTest, LoadConversions) {
    // Returning false means no translation, in which case the name is to stay as it was stored;
    // only the style name Normal is replaced.
    auto translate = [](int kind, const CString& in, CString& out) {
        if (kind != ZKTranslate::StyleName || in != u"Normal")
            return false;
        out = u"Standard";
        return true;
    };
    const Bytes style = Concat({Bytes{ParaString::Style}, WideString(u"Normal")});
    const Bytes otherStyle = Concat({Bytes{ParaString::Style}, WideString(u"Body")});
    auto bothBools = [](bool expected) {
        return [expected](const CParaAttsDelta& d) {
            // Contains is checked as well, because a false from Get alone would not tell a stored
            // false from an absent value.
            EXPECT_EQ(d.Contains(ParaBool::InitialBaselineAtHeight), true);
            EXPECT_EQ(d.Get(ParaBool::InitialBaselineAtHeight), expected);
            EXPECT_EQ(d.Get(ParaBool::LeadingIncludesAdvances), expected);
        };
    };
    struct Case {
        const char* name;
        Record record;
        std::function<void(const CParaAttsDelta&)> check;
    };
    // Int 1 is LeadingType, with 1 for at least and 2 for exactly. In schema 14 that single value
    // brings in both baseline bools, whereas schema 15 leaves the delta at one value. In the first
    // case the stored flag byte is 0, and the flag is nevertheless on after the style has been
    // translated.
    const Case cases[] = {
        {"the style is translated and sets the flag", {.strings = List(1, 7, 1, style)},
         [](const CParaAttsDelta& d) {
             EXPECT_EQ(d.Get(ParaString::Style), CString(u"Standard"));
             EXPECT_TRUE(d.IsClearOldFormatting());
         }},
        {"before schema 14 a style without a flag byte is flagged",
         {.schema = 13, .strings = List(1, 7, 1, otherStyle), .flag = {}},
         [](const CParaAttsDelta& d) { EXPECT_TRUE(d.IsClearOldFormatting()); }},
        {"before schema 14 no style, no flag", {.schema = 13, .flag = {}},
         [](const CParaAttsDelta& d) { EXPECT_FALSE(d.IsClearOldFormatting()); }},
        {"schema 14 leading exactly: both false", {.schema = 14, .ints = List(21, 27, 1, IntPair(1, 2))},
         bothBools(false)},
        {"schema 14 leading at least: both true", {.schema = 14, .ints = List(21, 27, 1, IntPair(1, 1))},
         bothBools(true)},
        {"schema 15 is not changed", {.ints = List(21, 27, 1, IntPair(1, 2))},
         [](const CParaAttsDelta& d) { EXPECT_EQ(d.size(), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that the translator is in place only while its own case is
        // loading and being checked.
        const TranslateScope scope(translate);
        c.check(*LoadDelta(c.record.ToBytes()));
    }
}

TEST_F(ParaAttsDeltaTest, BeforeSchema13ASingleListLevelBecomesLevelZeroWithTheIndents) {
    const Bytes indents = Concat({IntPair(ParaInt::FirstIndent, -360), IntPair(ParaInt::LeftIndent, 720)});
    // The schemas used below are 11, 12 and 13, so none of these records gets a flag byte.
    const auto single = [&](int schema, BYTE type, bool withIndents) {
        return Record{.schema = schema,
                      .ints = withIndents ? List(21, 27, 2, indents) : List(21, 27, 0),
                      .atts = List(6, 12, 1, Concat({Bytes{ParaAtt::Lists}, ListLevelObject(type)})),
                      .flag = schema >= 14 ? std::optional<BYTE>(0) : std::nullopt}
            .ToBytes();
    };
    // The lone level is wrapped in a list of size one and takes over the paragraph's indents, 720
    // and -360. Without indents in the record, as in the next load, its left indent is 0.
    const auto bullet = LoadDelta(single(12, ParaList::Bullet, true));
    ASSERT_NE(bullet->GetListAtts(nullptr), nullptr);
    EXPECT_EQ(bullet->GetListAtts(nullptr)->GetSize(), 1);
    const CListAtt* level = bullet->GetListAtt(0, nullptr);
    EXPECT_TRUE(level->IsBullet());
    EXPECT_EQ(level->GetLeftIndent(), 720);
    EXPECT_EQ(level->GetFirstIndent(), -360);
    EXPECT_TRUE(level->IsImmutable());

    const auto noIndents = LoadDelta(single(11, ParaList::Number, false));
    EXPECT_EQ(noIndents->GetListAtt(0, nullptr)->GetLeftIndent(), 0);

    // A level of type None turns into a present but null object: the delta still says that lists
    // are to be removed, which an absent entry would not.
    const auto none = LoadDelta(single(12, ParaList::None, true));
    EXPECT_TRUE(none->Contains(ParaAtt::Lists));
    EXPECT_EQ(none->Get(ParaAtt::Lists), nullptr);

    // From schema 13 on Lists holds a list; a stray level is left as it is.
    const auto current = LoadDelta(single(13, ParaList::Bullet, true));
    EXPECT_EQ(current->GetListAtts(nullptr), nullptr);
    EXPECT_NE(DynamicDownCast<CListAtt>(current->Get(ParaAtt::Lists)), nullptr);
}

TEST_F(ParaAttsDeltaTest, ArchiveRefusals) {
    // 9 and 16 lie directly outside the accepted range of 10 to 15.
    for (const BYTE schema : {BYTE(9), BYTE(16)}) {
        const auto delta = NewParaDelta();
        EXPECT_EQ(LoadFailure(Bytes{schema}, *delta), CArchiveException::badSchema);
    }
    // A count of 255 ends the read although no pairs follow.
    const Record record{.ints = List(21, 27, 255)};
    const auto delta = NewParaDelta();
    EXPECT_EQ(LoadFailure(record.ToBytes(), *delta), CArchiveException::genericException);
}

TEST_F(ParaAttsDeltaTest, PropertyForm) {
    const auto delta = NewParaDelta();
    delta->Add(ParaFloat::RelLeading, 1.25);
    delta->Add(ParaInt::LeftIndent, 360);
    delta->Add(ParaBool::IsKeepWithNext, true);
    delta->Add(ParaAtt::LineAbove, Color(3).get());
    delta->SetIsClearOldFormatting(false);
    const auto node = MakeNode(false, false);
    delta->GetProperties(node.get());
    // Names come out by family, bools before ints before floats, and not in the order they were
    // added. The line attribute is not among the plain values, and neither is the flag, which is
    // off.
    EXPECT_EQ(ValueNames(*node), (std::vector<CString>{u"IsKeepWithNext", u"LeftIndent", u"RelLeading"}));
    EXPECT_EQ(node->GetChild(u"TabStops"), nullptr);

    const auto read = NewParaDelta();
    read->SetIsClearOldFormatting(true);
    read->SetProperties(node.get());
    // The node holds no flag value, so reading it leaves the flag that was already set. It is
    // switched off by hand before the comparison, which includes it.
    EXPECT_TRUE(read->IsClearOldFormatting());
    read->SetIsClearOldFormatting(false);
    EXPECT_TRUE(*read == *delta);

    delta->Add(CTabStop(720, Tab::Left));
    const auto withTabs = MakeNode(false, true);
    delta->GetProperties(withTabs.get());
    ASSERT_NE(withTabs->GetChild(u"TabStops"), nullptr);
    const auto reset = NewParaDelta();
    reset->SetIsClearOldFormatting(true);
    reset->SetProperties(withTabs.get());
    // Unlike the read above, this one, from a node that has a TabStops child, switches off a flag
    // that was on before.
    EXPECT_FALSE(reset->IsClearOldFormatting());
    EXPECT_TRUE(reset->GetTabStopsDelta() == delta->GetTabStopsDelta());
}

// Every slot comes back, the empty ones included, whether or not the node asks for every value.
TEST_F(ParaAttsDeltaTest, AFullDeltaWithEmptyTextsRoundTripsThroughTheTree) {
    const auto delta = NewParaDelta();
    // Adding even an empty style name turns the flag on, which is why both values are expected in
    // the node.
    delta->Add(ParaString::Style, CString());
    const auto node = MakeNode(false, false);
    delta->GetProperties(node.get());
    EXPECT_TRUE(node->HasValue(u"Style"));
    EXPECT_TRUE(node->HasValue(u"IsClearOldFormatting"));
    const auto read = NewParaDelta();
    read->SetProperties(node.get());
    EXPECT_TRUE(read->Contains(ParaString::Style));

    const auto full = NewParaDelta();
    full->AddAll();
    for (const bool all : {false, true}) {
        const auto tree = MakeNode(all, false);
        full->GetProperties(tree.get());
        const auto back = NewParaDelta();
        back->SetProperties(tree.get());
        // Equal sizes rule out slots dropped for being empty; the comparison below then covers
        // their contents.
        EXPECT_EQ(back->size(), full->size()) << all;
        EXPECT_TRUE(*back == *full) << all;
    }
}

} // namespace
