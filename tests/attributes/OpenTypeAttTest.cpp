/*
 * Tests a value that holds OpenType features with their settings, and the delta that changes such
 * a value. A value keeps only settings above zero, while a delta also keeps zeros, because there a
 * zero means switching the feature off. GetDifferences turns two values into a delta,
 * ApplyDifferences turns a delta and an old value back into a new one, and AddTo merges one delta
 * into another. Value and Delta build the inputs, and Adopt takes hold of the results. The later
 * tests store both classes as archive bytes and as properties and expect the same ordering and
 * zero rules after reading.
 */
#include "AttTestUtil.h"

#include "attributes/ColorAtt.h"
#include "attributes/OpenTypeAtt.h"
#include "attributes/OpenTypeAttDelta.h"
#include "base/Persist.h"

using namespace AttTest;
using Vantri::OpenTypeFeature::MakeTag;

namespace {

using namespace Vantri;

// A tag's last letter is the highest byte of its number: liga is 0x6167696C, as the archive bytes
// and the escaped tag text further down show. Sorting therefore looks at the last letter first,
// and a, m, p give the order liga, onum, smcp.
const OpenTypeFeature::Type c_liga = MakeTag("liga");
const OpenTypeFeature::Type c_smcp = MakeTag("smcp");
const OpenTypeFeature::Type c_onum = MakeTag("onum");
// Its last byte has the high bit set: as a signed value it sorts before every letter tag.
const OpenTypeFeature::Type c_high = OpenTypeFeature::Type(int(0x80333231u));

using Settings = COpenTypeFeatureSettings;

// Entries go in one at a time through SetValue, so the list may come in any order and zeros drop
// out.
Kernel::CPtr<COpenTypeAtt> Value(const Settings& settings) {
    auto value = Make<COpenTypeAtt>();
    for (const auto& s : settings)
        value->SetValue(s.feature, s.value);
    return value;
}

// Unlike Value, this keeps additions of 0, which carry the instruction to switch a feature off.
Kernel::CPtr<COpenTypeAttDelta> Delta(const Settings& additions, bool unsetAll = false) {
    auto delta = Make<COpenTypeAttDelta>();
    if (unsetAll)
        delta->UnsetAll();
    for (const auto& s : additions)
        delta->AddValue(s.feature, s.value);
    return delta;
}

// The protocol's results arrive uncounted; the test adopts them.
template <class T>
Kernel::CValuePtr<T> Adopt(const CAtt* result) {
    // A result must have the expected class and must already be immutable, since it may be shared.
    // The null check on the next line keeps a missing result from being dereferenced there.
    EXPECT_NE(DynamicDownCast<T>(result), nullptr);
    EXPECT_TRUE(result == nullptr || result->IsImmutable());
    return Kernel::CValuePtr<T>(DynamicDownCast<T>(result));
}

class OpenTypeAttTest : public AttFixture {};

TEST_F(OpenTypeAttTest, SetValueKeepsOnlyFeaturesAboveZero) {
    const auto value = Make<COpenTypeAtt>();
    value->SetValue(c_smcp, 3);
    EXPECT_TRUE(value->IsEnabled(c_smcp));
    // The second argument is the fallback for a feature that is not set: smcp has 3, so the 1 is
    // ignored, while liga is absent and yields the 1.
    EXPECT_EQ(value->GetValue(c_smcp, 1), 3);
    EXPECT_EQ(value->GetValue(c_liga, 1), 1);
    EXPECT_TRUE(value->IsAnyEnabled());
    value->SetValue(c_liga, -2);  // nothing to remove: nothing happens
    EXPECT_EQ(value->size(), 1);
    // Setting 0 removes the entry instead of storing a zero, so nothing counts as enabled
    // afterwards.
    value->SetValue(c_smcp, 0);
    EXPECT_FALSE(value->IsEnabled(c_smcp));
    EXPECT_FALSE(value->IsAnyEnabled());
}

TEST_F(OpenTypeAttTest, SettingsAreKeptInSignedFeatureOrder) {
    const auto value = Value({{c_smcp, 1}, {c_liga, 2}, {c_high, 3}, {c_onum, 4}});
    EXPECT_EQ(value->GetSettings(), (Settings{{c_high, 3}, {c_liga, 2}, {c_onum, 4}, {c_smcp, 1}}));

    const auto appended = Make<COpenTypeAtt>();
    // This list is already in signed order, with the negative c_high first; its zero for liga must
    // not be stored.
    const Settings range{{c_high, 1}, {c_liga, 0}, {c_smcp, 2}};
    appended->SetValues(range);
    EXPECT_EQ(appended->GetSettings(), (Settings{{c_high, 1}, {c_smcp, 2}}));
    // A second call merges into what is there: smcp 0 removes smcp, onum 5 is added, and c_high,
    // which is not mentioned, stays.
    appended->SetValues(Settings{{c_smcp, 0}, {c_onum, 5}});
    EXPECT_EQ(appended->GetSettings(), (Settings{{c_high, 1}, {c_onum, 5}}));
    const auto unordered = Make<COpenTypeAtt>();
    // Out of order and with smcp twice: the list is sorted and the later value, 2, wins.
    unordered->SetValues(Settings{{c_smcp, 1}, {c_liga, 1}, {c_smcp, 2}});
    EXPECT_EQ(unordered->GetSettings(), (Settings{{c_liga, 1}, {c_smcp, 2}}));
}

TEST_F(OpenTypeAttTest, TheDifferencesFromNothingSetEverything) {
    const auto value = Value({{c_liga, 1}, {c_smcp, 2}});
    // With no old value to compare against, the delta first unsets everything and then adds each
    // setting. That is why it gives the same result on any current value.
    const auto delta = Adopt<COpenTypeAttDelta>(value->GetDifferences(nullptr));
    EXPECT_TRUE(delta->IsDelta());
    EXPECT_TRUE(delta->IsUnsetAll());
    EXPECT_EQ(delta->GetAdditions(), value->GetSettings());
    EXPECT_TRUE(*delta == *Adopt<COpenTypeAttDelta>(value->GetAllDelta()));
    // The current values cover an empty one, one that shares liga with another setting, and one
    // with no feature in common.
    for (const auto& current : {Value({}), Value({{c_onum, 1}, {c_liga, 7}}), Value({{c_high, 2}})}) {
        const auto applied = Adopt<COpenTypeAtt>(delta->ApplyDifferences(current));
        EXPECT_TRUE(*applied == *value);
    }
}

TEST_F(OpenTypeAttTest, ApplyingTheDifferencesToTheOldValueGivesTheNewOne) {
    // Each list is paired with each, itself included, so the loops also cover clearing everything,
    // setting from nothing and no change at all.
    const Settings lists[] = {{}, {{c_liga, 1}}, {{c_liga, 2}}, {{c_liga, 1}, {c_smcp, 1}}, {{c_high, 4}, {c_onum, 1}}};
    for (const Settings& wanted : lists) {
        for (const Settings& old : lists) {
            const auto newValue = Value(wanted);
            const auto oldValue = Value(old);
            const auto delta = Adopt<COpenTypeAttDelta>(newValue->GetDifferences(oldValue));
            // With a known old value the delta names single features instead of unsetting all.
            // Going from liga 1 to an empty value, for example, takes an addition of liga 0.
            EXPECT_FALSE(delta->IsUnsetAll());
            const auto applied = Adopt<COpenTypeAtt>(delta->ApplyDifferences(oldValue));
            EXPECT_TRUE(*applied == *newValue);
            EXPECT_EQ(delta->WouldChange(oldValue), wanted != old);
        }
    }
    const auto oldValue = Value({{c_liga, 1}, {c_smcp, 1}});
    // liga changes from 1 to 3 and is added with its new value; smcp exists only in the old value
    // and so is added as 0.
    const auto delta = Adopt<COpenTypeAttDelta>(Value({{c_liga, 3}})->GetDifferences(oldValue));
    EXPECT_EQ(delta->GetAdditions(), (Settings{{c_liga, 3}, {c_smcp, 0}}));
}

TEST_F(OpenTypeAttTest, AnAdditionOfZeroSwitchesAFeatureOff) {
    const auto off = Make<COpenTypeAttDelta>(c_liga, 0);
    const auto on = Value({{c_liga, 2}, {c_smcp, 1}});
    EXPECT_TRUE(off->WouldChange(on));
    EXPECT_TRUE(*Adopt<COpenTypeAtt>(off->ApplyDifferences(on)) == *Value({{c_smcp, 1}}));
    const auto without = Value({{c_smcp, 1}});
    // Switching off a feature that is not set is no change, and applying the delta still yields an
    // equal value.
    EXPECT_FALSE(off->WouldChange(without));
    EXPECT_TRUE(*Adopt<COpenTypeAtt>(off->ApplyDifferences(without)) == *without);
    // A current value of another class counts as none.
    EXPECT_TRUE(*Adopt<COpenTypeAtt>(Make<COpenTypeAttDelta>(c_smcp, 1)->ApplyDifferences(Make<CColorRGBAtt>(0u))) ==
                *without);
}

TEST_F(OpenTypeAttTest, MergingDeltas) {
    // The delta on which AddTo is called is the later one and wins over the target f.
    const auto f = Delta({{c_liga, 1}});
    EXPECT_TRUE(*Adopt<COpenTypeAttDelta>(Delta({{c_smcp, 1}})->AddTo(f)) == *Delta({{c_liga, 1}, {c_smcp, 1}}));
    // Unsetting all wipes out the target's liga 1, and the merged delta keeps the flag so that it
    // also clears whatever value it is applied to.
    EXPECT_TRUE(*Adopt<COpenTypeAttDelta>(Delta({{c_smcp, 1}}, true)->AddTo(f)) == *Delta({{c_smcp, 1}}, true));
    // The zero replaces the target's 1 and stays in the result. If it were dropped, the merged
    // delta would no longer switch liga off.
    EXPECT_TRUE(*Adopt<COpenTypeAttDelta>(Delta({{c_liga, 0}})->AddTo(f)) == *Delta({{c_liga, 0}}));
    EXPECT_TRUE(*f == *Delta({{c_liga, 1}})) << "the target is not changed";
    const auto g = Delta({{c_smcp, 1}});
    // Without a target delta there is nothing to merge, so the same object comes back, not a copy.
    // A value of the feature class is not a delta and is treated alike.
    EXPECT_EQ(g->AddTo(nullptr), g.get());
    EXPECT_EQ(g->AddTo(Value({{c_liga, 1}})), g.get());
}

TEST_F(OpenTypeAttTest, WouldChange) {
    struct Case {
        const char* name;
        Kernel::CPtr<COpenTypeAttDelta> delta;
        Kernel::CPtr<CAtt> current;
        bool changes;
    };
    // The current side can be nothing, another class, a value or a delta. With no usable current
    // value even an addition of 0 counts as a change, and so does unsetting all, though on an
    // empty value unsetting all changes nothing. Against another delta a zero matches a missing
    // addition, so onum 0 against liga 1 is no change.
    const Case cases[] = {
        {"empty delta, none", Delta({}), nullptr, false},
        {"unset all, none", Delta({}, true), nullptr, true},
        {"addition, another class", Delta({{c_liga, 0}}), Make<CColorRGBAtt>(0u), true},
        {"unset all, empty value", Delta({}, true), Value({}), false},
        {"unset all, a feature", Delta({}, true), Value({{c_liga, 1}}), true},
        {"same value", Delta({{c_liga, 2}}), Value({{c_liga, 2}}), false},
        {"other value", Delta({{c_liga, 2}}), Value({{c_liga, 1}}), true},
        {"unset all, delta without", Delta({}, true), Delta({}), true},
        {"unset all, unset-all delta", Delta({}, true), Delta({}, true), false},
        {"unset all, unset-all delta with additions", Delta({}, true), Delta({{c_liga, 1}}, true), true},
        {"same addition", Delta({{c_liga, 1}}), Delta({{c_liga, 1}, {c_smcp, 1}}), false},
        {"zero against no addition", Delta({{c_onum, 0}}), Delta({{c_liga, 1}}), false},
        {"other addition", Delta({{c_liga, 1}}), Delta({{c_liga, 0}}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.delta->WouldChange(c.current), c.changes) << c.name;
}

TEST_F(OpenTypeAttTest, SpanDifferences) {
    // The limit is also the answer for a difference that cannot be counted feature by feature.
    const int limit = 99;
    // Each addition above zero counts as one. A zero or an unset-all, on either side, gives the
    // limit at once, as the next three checks show.
    EXPECT_EQ(Delta({{c_liga, 1}, {c_smcp, 2}})->CountSpanDifferences(nullptr, limit), 2);
    EXPECT_EQ(Delta({{c_liga, 1}, {c_smcp, 0}})->CountSpanDifferences(nullptr, limit), limit);
    EXPECT_EQ(Delta({{c_liga, 1}}, true)->CountSpanDifferences(nullptr, limit), limit);
    EXPECT_EQ(Delta({{c_liga, 1}})->CountSpanDifferences(Delta({}, true), limit), limit);
    // Against another delta the merge counts: here smcp only in the other turns into smcp 0.
    EXPECT_EQ(Delta({{c_liga, 1}})->CountSpanDifferences(Delta({{c_liga, 1}}), limit), 0);
    EXPECT_EQ(Delta({{c_liga, 2}})->CountSpanDifferences(Delta({{c_liga, 1}}), limit), 1);
    // The merge would be liga 1 and smcp 0, and the zero pushes the count to the limit.
    EXPECT_EQ(Delta({{c_liga, 1}})->CountSpanDifferences(Delta({{c_smcp, 1}}), limit), limit);

    // liga is 2 on both sides and drops out, onum is only here and stays, and smcp is only in the
    // other delta and turns into 0. The unset-all flag is not carried over.
    const auto mine = Delta({{c_liga, 2}, {c_onum, 1}}, true);
    const auto span = Adopt<COpenTypeAttDelta>(mine->GetSpanDifferences(Delta({{c_liga, 2}, {c_smcp, 1}})));
    EXPECT_EQ(span->GetAdditions(), (Settings{{c_onum, 1}, {c_smcp, 0}}));
    EXPECT_FALSE(span->IsUnsetAll());
    // The argument is a value and not a delta, so the delta itself is returned.
    EXPECT_EQ(mine->GetSpanDifferences(Value({})), mine.get());
}

TEST_F(OpenTypeAttTest, EqualValuesHashAlike) {
    // Settings are sorted as they are added, so the order of insertion must not reach the hash.
    EXPECT_EQ(Value({{c_liga, 1}, {c_smcp, 2}})->GetHash(), Value({{c_smcp, 2}, {c_liga, 1}})->GetHash());
    EXPECT_NE(Value({{c_liga, 1}})->GetHash(), Value({{c_liga, 2}})->GetHash());
    EXPECT_EQ(Delta({{c_liga, 0}})->GetHash(), Delta({{c_liga, 0}})->GetHash());
    // The unset-all flag has to enter both hash and equality, since the two deltas act differently
    // on a value with other features.
    EXPECT_NE(Delta({{c_liga, 0}})->GetHash(), Delta({{c_liga, 0}}, true)->GetHash());
    EXPECT_FALSE(*Delta({{c_liga, 0}}) == *Delta({{c_liga, 0}}, true));
}

// ---- archive ---------------------------------------------------------------------------------

TEST_F(OpenTypeAttTest, ArchiveGoldenBytes) {
    const auto value = Value({{c_liga, 1}});
    // After the first two bytes come a 32-bit count, then the tag and the value of each setting in
    // 32 bits, all with the low byte first.
    const Bytes valueBytes{0x0A, 0x0A, 0x01, 0x00, 0x00, 0x00, 0x6C, 0x69, 0x67, 0x61, 0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(StoreSerialized(*value), valueBytes);
    const auto readValue = RoundTripObject<COpenTypeAtt>(value);
    ASSERT_NE(readValue, nullptr);
    EXPECT_TRUE(*readValue == *value);

    const auto delta = Delta({{c_liga, 0}}, true);
    // A delta uses the same record with its zero kept, followed by one byte for the unset-all
    // flag.
    const Bytes deltaBytes{0x0A, 0x0A, 0x01, 0x00, 0x00, 0x00, 0x6C, 0x69, 0x67, 0x61, 0x00, 0x00, 0x00, 0x00, 0x01};
    EXPECT_EQ(StoreSerialized(*delta), deltaBytes);
    const auto readDelta = RoundTripObject<COpenTypeAttDelta>(delta);
    ASSERT_NE(readDelta, nullptr);
    EXPECT_TRUE(*readDelta == *delta);
}

Bytes SettingsRecord(const Settings& settings) {
    // Only the low byte of the count is filled in, so the list must have fewer than 256 settings.
    Bytes bytes{BYTE(settings.size()), 0, 0, 0};
    for (const auto& s : settings) {
        for (const DWORD field : {DWORD(s.feature), DWORD(s.value)}) {
            // Shifts out the low byte first: 0x6167696C becomes 6C 69 67 61.
            for (int i = 0; i < 4; ++i)
                bytes.push_back(BYTE(field >> (8 * i)));
        }
    }
    return bytes;
}

TEST_F(OpenTypeAttTest, LoadingPutsStoredSettingsInOrder) {
    // Out of order, a repeated feature (the later entry counts) and a value of 0.
    const Settings stored{{c_smcp, 1}, {c_liga, 5}, {c_onum, 0}, {c_high, 2}, {c_liga, 6}};
    const auto value = Make<COpenTypeAtt>();
    LoadSerialized(Concat({{0x0A, 0x0A}, SettingsRecord(stored)}), *value);
    // The second liga entry replaces 5 with 6, and onum 0 is dropped because a value holds no
    // zeros.
    EXPECT_EQ(value->GetSettings(), (Settings{{c_high, 2}, {c_liga, 6}, {c_smcp, 1}}));

    const auto delta = Make<COpenTypeAttDelta>();
    LoadSerialized(Concat({{0x0A, 0x0A}, SettingsRecord(stored), {0x00}}), *delta);
    // The same stored list read into a delta keeps onum 0.
    EXPECT_EQ(delta->GetAdditions(), (Settings{{c_high, 2}, {c_liga, 6}, {c_onum, 0}, {c_smcp, 1}}));
}

TEST_F(OpenTypeAttTest, AStoredCountBeyondTheDataEndsTheLoad) {
    const auto value = Make<COpenTypeAtt>();
    // The count bytes are all 0xFF but just one setting follows, so the load has to end by running
    // out of data.
    EXPECT_EQ(LoadFailure(Bytes{0x0A, 0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0x6C, 0x69, 0x67, 0x61, 0x01, 0, 0, 0}, *value),
              CArchiveException::endOfFile);
}

// ---- properties ------------------------------------------------------------------------------

TEST_F(OpenTypeAttTest, PropertiesOfAnEmptyValueAreLeftOutUnlessEveryValueIsAsked) {
    // An empty value and an empty delta leave no trace in this node, neither a child nor the
    // unset-all flag.
    const auto sparse = MakeNode(false, false);
    Make<COpenTypeAtt>()->GetProperties(sparse.get());
    Make<COpenTypeAttDelta>()->GetProperties(sparse.get());
    EXPECT_EQ(sparse->GetChildCount(), 0);
    EXPECT_EQ(sparse->GetValueCount(), 0);

    const auto full = MakeNode(true, false);
    Make<COpenTypeAttDelta>(c_liga, 0)->GetProperties(full.get());
    ASSERT_NE(full->GetChild(u"Settings"), nullptr);
    IClassProperty* item = full->GetChild(u"Settings")->GetChild(IClassProperty::ITEM_TAG);
    ASSERT_NE(item, nullptr);
    // The value is 0 here and still has to appear beside the feature when every value is asked
    // for.
    EXPECT_EQ(ValueNames(*item), (std::vector<CString>{u"Feature", u"Value"}));
    EXPECT_EQ(ValueNames(*full), (std::vector<CString>{u"IsUnsetAll"}));
}

TEST_F(OpenTypeAttTest, PropertiesWriteTagsAsText) {
    const auto node = MakeNode(false, false);
    Value({{c_liga, 2}, {c_high, 1}})->GetProperties(node.get());
    std::vector<IClassProperty*> items;
    node->GetChild(u"Settings")->GetChildren(items, IClassProperty::ITEM_TAG);
    ASSERT_EQ(items.size(), 2u);
    CString feature;
    items[0]->GetAttribute(feature, u"Feature");
    // A tag with a byte that is not plain text is written as an exclamation mark and eight hex
    // digits. It is the first item because the settings are sorted as signed numbers.
    EXPECT_EQ(feature, CString(u"!80333231"));
    items[1]->GetAttribute(feature, u"Feature");
    EXPECT_EQ(feature, CString(u"liga"));
    EXPECT_EQ(items[1]->GetAttributeInt(u"Value"), 2);
}

TEST_F(OpenTypeAttTest, PropertyRoundTrip) {
    const auto value = Value({{c_liga, 2}, {c_high, 1}, {c_smcp, 3}});
    const auto delta = Delta({{c_liga, 0}, {c_onum, 1}}, true);
    // Both objects share one tree but get a child each, since their settings go under the same
    // child name and would otherwise mix.
    const auto node = MakeNode(false, false);
    value->GetProperties(node->AddChild(u"value"));
    delta->GetProperties(node->AddChild(u"delta"));
    const auto readValue = Make<COpenTypeAtt>();
    readValue->SetProperties(node->GetChild(u"value"));
    EXPECT_TRUE(*readValue == *value);
    const auto readDelta = Make<COpenTypeAttDelta>();
    readDelta->SetProperties(node->GetChild(u"delta"));
    EXPECT_TRUE(*readDelta == *delta);
}

TEST_F(OpenTypeAttTest, ReadingItemsOutOfOrderSortsThem) {
    const auto node = MakeNode(false, true);
    IClassProperty* list = node->AddChild(u"Settings");
    // The hex form is accepted for ordinary tags too: 6167696c is liga. The entry with 0 must
    // vanish on reading.
    for (const auto& [feature, value] : {std::pair{u"smcp", 1}, std::pair{u"!6167696c", 2}, std::pair{u"onum", 0}}) {
        IClassProperty* item = list->AddChild(IClassProperty::ITEM_TAG);
        item->WriteValue(u"Feature", CVariant(feature));
        item->WriteValue(u"Value", CVariant(value));
    }
    // A feature is set beforehand to show that a list in the node replaces the old settings
    // instead of adding to them.
    const auto value = Value({{c_high, 1}});
    value->SetProperties(node.get());
    EXPECT_EQ(value->GetSettings(), (Settings{{c_liga, 2}, {c_smcp, 1}}));
}

TEST_F(OpenTypeAttTest, AbsentSettingsAreKeptUnlessResetsAreAsked) {
    for (const bool reset : {false, true}) {
        const auto value = Value({{c_liga, 1}});
        value->SetProperties(MakeNode(false, reset).get());
        EXPECT_EQ(value->IsAnyEnabled(), !reset);
        const auto delta = Delta({{c_liga, 1}}, true);
        delta->SetProperties(MakeNode(false, reset).get());
        // With resets the delta loses both its flag and its additions; without them it keeps both.
        EXPECT_EQ(delta->IsUnsetAll(), !reset);
        EXPECT_EQ(delta->GetAdditions().empty(), reset);
    }
}

} // namespace
