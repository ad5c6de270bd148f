/*
 * Tests a table of entries, each pairing a string of characters with an outdent. Lookup goes
 * through the entries in order and the first one holding the character decides, so order is part
 * of equality and must survive storage, while the hash leaves it out. The archive keeps the number
 * of entries in one byte, which limits how many can be stored. Loading and reading properties both
 * replace what the table held before.
 */
#include "AttTestUtil.h"

#include "base/Persist.h"
#include "support/RecordingAssertHandler.h"
#include "attributes/OpticalJustifyAtt.h"
#include "attributes/Reports.h"

using namespace AttTest;

namespace {

using namespace Vantri;
using Platform::RecordingAssertHandler;

class OpticalJustifyAttTest : public AttFixture {};

TEST_F(OpticalJustifyAttTest, OutdentLookupsAfterAddDefaults) {
    const auto table = Make<COpticalJustifyAtt>();
    for (const WCHAR ch : {u'A', u'.', u'\u201C'})
        EXPECT_EQ(table->Get(ch), nullptr);

    table->AddDefaults();
    struct Case {
        WCHAR ch;
        // The marker belongs to this test; a table entry can itself hold -1, as the archive test
        // shows.
        int outdent;  // -1: no entry
    };
    const Case cases[] = {
        {u'"', 100},     {u'\u201C', 100}, {u'\u201D', 100}, {u'\'', 100}, {u'\u2018', 100}, {u'\u2019', 100},
        {u',', 100},     {u'.', 100},      {u'-', 75},       {u'\u2013', 75}, {u'\u2014', 75}, {u'A', 20},
        {u'T', 20},      {u'W', 20},       {u'V', 20},       {u'Y', 20},    {u'a', -1},       {u' ', -1},
        {u'\u201E', -1}, {u'B', -1},
    };
    for (const Case& c : cases) {
        const COpticalJustify* entry = table->Get(c.ch);
        EXPECT_EQ(entry != nullptr ? entry->outdent : -1, c.outdent) << "U+" << std::hex << int(c.ch);
    }
}

TEST_F(OpticalJustifyAttTest, TheFirstEntryHoldingACharacterWins) {
    const auto table = Make<COpticalJustifyAtt>();
    table->Add(COpticalJustify(u"AB", 30));
    table->Add(COpticalJustify(u"BC", 60));
    // B is in both entries and gets 30 from the first; C is only in the second and gets 60.
    EXPECT_EQ(table->Get(u'B')->outdent, 30);
    EXPECT_EQ(table->Get(u'C')->outdent, 60);

    const auto twice = Make<COpticalJustifyAtt>();
    twice->AddDefaults();
    twice->Add(COpticalJustify(u"a", 10));
    twice->AddDefaults();
    // AddDefaults appends its three entries on each call and does not replace earlier ones: 3 + 1
    // + 3 = 7.
    EXPECT_EQ(twice->size(), 7);
    EXPECT_EQ(twice->Get(u'A')->outdent, 20);
    EXPECT_EQ(twice->Get(u'a')->outdent, 10);
}

TEST_F(OpticalJustifyAttTest, TheHashIgnoresTheOrderButEqualityDoesNot) {
    // Pins the hash of an empty table, so a change in how hashes are seeded shows up here.
    EXPECT_EQ(Make<COpticalJustifyAtt>()->GetHash(), 0x32668391u);
    const auto forward = Make<COpticalJustifyAtt>();
    forward->Add(COpticalJustify(u"x", 5));
    forward->Add(COpticalJustify(u"y", 6));
    const auto backward = Make<COpticalJustifyAtt>();
    backward->Add(COpticalJustify(u"y", 6));
    backward->Add(COpticalJustify(u"x", 5));
    EXPECT_EQ(forward->GetHash(), backward->GetHash());
    // Order decides which entry wins for a shared character, so tables in another order are not
    // equal even when, as here, no character is shared.
    EXPECT_FALSE(*forward == *backward);
    const Kernel::CPtr<CAtt> copy = forward->GetMutable();
    EXPECT_TRUE(*copy == *forward);
}

TEST_F(OpticalJustifyAttTest, ArchiveGoldenBytes) {
    const auto table = Make<COpticalJustifyAtt>();
    table->Add(COpticalJustify(u"AT", 20));
    table->Add(COpticalJustify(u"", -1));
    // The third byte is the count, 2. Each entry is its text and a signed 32-bit outdent: 20 is 14
    // 00 00 00 and -1 is four FF bytes.
    const Bytes golden = Concat({{0x0A, 0x0A, 0x02}, WideString(u"AT"), {0x14, 0x00, 0x00, 0x00}, WideString(u""),
                                 {0xFF, 0xFF, 0xFF, 0xFF}});
    EXPECT_EQ(StoreSerialized(*table), golden);
    const auto read = Make<COpticalJustifyAtt>();
    // Filled first, so the comparison fails if loading adds to the old entries instead of
    // replacing them.
    read->AddDefaults();
    LoadSerialized(golden, *read);
    EXPECT_TRUE(*read == *table);
}

TEST_F(OpticalJustifyAttTest, TheDefaultTableSurvivesTheArchive) {
    const auto table = Make<COpticalJustifyAtt>();
    table->AddDefaults();
    const auto read = RoundTripObject<COpticalJustifyAtt>(table);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(*read == *table);
}

TEST_F(OpticalJustifyAttTest, MoreThan255EntriesStoreTheFirst255AndReport) {
    const auto table = Make<COpticalJustifyAtt>();
    // The loop includes the limit itself and so makes 256 entries, one too many, each with its
    // index as outdent.
    for (int i = 0; i <= COpticalJustifyAtt::c_maxStoredEntries; ++i)
        table->Add(COpticalJustify(CString(WCHAR(0x100 + i)), i));
    RecordingAssertHandler reports;
    const Bytes bytes = StoreSerialized(*table);
    EXPECT_EQ(reports.GetCount(), 1u);
    EXPECT_TRUE(reports.HasReport(c_opticalJustifyTooManyEntries));
    EXPECT_EQ(bytes[2], 0xFF);
    const auto read = Make<COpticalJustifyAtt>();
    LoadSerialized(bytes, *read);
    ASSERT_EQ(read->size(), COpticalJustifyAtt::c_maxStoredEntries);
    // The entries kept are 0 to 254, so it is the last one that was cut off.
    EXPECT_EQ((read->end() - 1)->outdent, 254);
}

TEST_F(OpticalJustifyAttTest, PropertiesReplaceTheWholeTable) {
    const auto table = Make<COpticalJustifyAtt>();
    table->AddDefaults();
    table->Add(COpticalJustify(u"", 0));
    const auto node = MakeNode(false, false);
    table->GetProperties(node.get());
    std::vector<IClassProperty*> items;
    node->GetChildren(items, IClassProperty::ITEM_TAG);
    // Three default entries plus the one added here, which writes its outdent even though it is 0.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(ValueNames(*items[0]), (std::vector<CString>{u"chars", u"outdent"}));
    EXPECT_EQ(ValueNames(*items[3]), (std::vector<CString>{u"outdent"}));  // empty characters left out

    const auto read = Make<COpticalJustifyAtt>();
    read->Add(COpticalJustify(u"Q", 1));
    EXPECT_TRUE(read->SetProperties(node.get()));
    EXPECT_TRUE(*read == *table);
    // A node without items empties the table even though resets are not asked for.
    EXPECT_TRUE(read->SetProperties(MakeNode(false, false).get()));
    EXPECT_TRUE(read->empty());
}

} // namespace
