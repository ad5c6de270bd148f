// The index attribute as a value: its archive record and property tree, equality and hash. The
// golden bytes are the record's fields written out one by one.
#include "editing/IndexAtts.h"
#include "editing/Reports.h"

#include "kernel/ClassProperty.h"
#include "model/glyphs/GlyphClasses.h"
#include "support/ArchiveBytes.h"
#include "support/RecordingAssertHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace EditingTest {
namespace {

using namespace Vantri;
using TestSupport::Bytes;
using TestSupport::operator+;

// Each call makes a separate attribute with its constructor's values, so a test can change one and
// still compare with another as the default.
Kernel::CPtr<CIndexAtts> NewIndexAtts() { return Kernel::CPtr<CIndexAtts>(new CIndexAtts()); }

// Builds a string as the record holds it: three marker bytes, a count of UTF-16 units in one byte,
// then the units. "Ti" gives FF FE FF 02 54 00 69 00. The count is cut to a byte, so text of more
// than 255 units would get a wrong one.
Bytes Wide(std::u16string_view text) {
    Bytes bytes{0xFF, 0xFE, 0xFF, BYTE(text.size())};
    for (const char16_t unit : text) {
        // Low byte first, by shifting, so the expected bytes do not depend on the byte order of
        // the machine.
        bytes.push_back(BYTE(unit));
        bytes.push_back(BYTE(unit >> 8));
    }
    return bytes;
}

// Schema 10, no glyphs.
const Bytes c_emptyTitle{0x0A, 0x00, 0x00, 0x00, 0x00};

Bytes StoreAtts(CIndexAtts& atts) {
    return TestSupport::Store([&](CArchive& ar) { atts.Serialize(ar); });
}

// Reads into a new attribute through the same Serialize that StoreAtts writes with; the archive
// decides the direction.
Kernel::CPtr<CIndexAtts> LoadAtts(const Bytes& bytes) {
    auto atts = NewIndexAtts();
    TestSupport::Load(bytes, [&](CArchive& ar) { atts->Serialize(ar); });
    return atts;
}

// Names "Ti", "", "Main", "Sub"; no separators, numbers after a comma, a dash leader.
Kernel::CPtr<CIndexAtts> NamedAtts() {
    // The separator name is not set and stays empty, which gives the second string of the record
    // its zero length.
    auto atts = NewIndexAtts();
    atts->SetStyleName(IndexStyle::Title, u"Ti");
    atts->SetStyleName(IndexStyle::MainEntry, u"Main");
    atts->SetStyleName(IndexStyle::SubEntry, u"Sub");
    atts->SetIsDisplaySeparators(false);
    atts->SetIsRightAlignNumbers(false);
    atts->SetLeader(TabLeader::Character, u'-');
    return atts;
}

// schema, schema, (no counted-object bytes), title, four names, separators, right-align, leader,
// leader character.
const Bytes c_defaultRecord = Bytes{0x0A, 0x0A} + c_emptyTitle + Wide(u"") + Wide(u"") + Wide(u"") + Wide(u"") +
                              Bytes{0x01, 0x01, 0x00, 0x2E, 0x00};
// Both records are put together at startup from c_emptyTitle, which therefore has to be defined
// above them. The last five bytes have a fixed size, so a test can find a field by counting from
// the end whatever the names' lengths.
const Bytes c_namedRecord = Bytes{0x0A, 0x0A} + c_emptyTitle + Wide(u"Ti") + Wide(u"") + Wide(u"Main") +
                            Wide(u"Sub") + Bytes{0x00, 0x00, 0x01, 0x2D, 0x00};

TEST(IndexAttsTest, ArchiveGoldenBytesBothWays) {
    // 2 schema bytes + 5 for the title + 4 × 4 for the empty names + 5 for flags, leader and
    // character = 28.
    EXPECT_EQ(c_defaultRecord.size(), 28u);
    // Storing and loading are each held against the written-out bytes; a round trip alone would
    // pass if both directions made the same mistake.
    EXPECT_EQ(StoreAtts(*NewIndexAtts()), c_defaultRecord);
    EXPECT_TRUE(*LoadAtts(c_defaultRecord) == *NewIndexAtts());

    const auto named = NamedAtts();
    EXPECT_EQ(StoreAtts(*named), c_namedRecord);
    const auto read = LoadAtts(c_namedRecord);
    EXPECT_TRUE(*read == *named);
    // The getters are asked as well, so the check does not rest on operator== alone.
    EXPECT_EQ(read->GetStyleName(IndexStyle::SubEntry), CString(u"Sub"));
    EXPECT_EQ(read->GetLeader(), TabLeader::Character);
    EXPECT_EQ(read->GetLeaderChar(), u'-');
}

TEST(IndexAttsTest, ATitleTravelsAsItsGlyphString) {
    auto atts = NewIndexAtts();
    atts->SetTitle(CGlyphString(u"Index"));
    const auto read = LoadAtts(StoreAtts(*atts));
    EXPECT_TRUE(read->GetTitle() == CGlyphString(u"Index"));
    EXPECT_TRUE(*read == *atts);
}

TEST(IndexAttsTest, SchemaElevenIsRefusedInEitherPlace) {
    // The record opens with two schema bytes; each is raised in turn while the other keeps 0x0A.
    for (const std::size_t at : {std::size_t(0), std::size_t(1)}) {
        Bytes bytes = c_defaultRecord;
        bytes[at] = 0x0B;
        EXPECT_TRUE(TestSupport::RefusedAsUnknownSchema(bytes, [](CArchive& ar) { NewIndexAtts()->Serialize(ar); }))
            << "schema byte " << at;
    }
    // Schema 0 in both places is accepted, and the rest of the record reads with the same layout.
    Bytes old = c_defaultRecord;
    old[0] = 0x00;
    old[1] = 0x00;
    EXPECT_TRUE(*LoadAtts(old) == *NewIndexAtts());
}

TEST(IndexAttsTest, ALeaderByteOutOfRangeLoadsAsNoneReported) {
    Bytes bytes = c_namedRecord;
    // The tail is separators, right-align, leader, then two bytes of character, so the third byte
    // from the end is the leader.
    bytes[bytes.size() - 3] = 0x05;
    // Has to exist before the load, or the report would not be recorded.
    Platform::RecordingAssertHandler reports;
    const auto read = LoadAtts(bytes);
    EXPECT_EQ(read->GetLeader(), TabLeader::None);
    // The character after the bad byte is still read from its own place.
    EXPECT_EQ(read->GetLeaderChar(), u'-');
    EXPECT_TRUE(reports.HasReport(c_indexAttsReport));
}

TEST(IndexAttsTest, ReadByNameAsAnObjectOfItsClass) {
    const auto named = NamedAtts();
    // WriteObject stores the class along with the fields, so the reader creates the object itself
    // instead of filling one made beforehand as LoadAtts does.
    const Bytes bytes = TestSupport::Store([&](CArchive& ar) { ar.WriteObject(named.get()); });
    Kernel::CValuePtr<CIndexAtts> read;
    TestSupport::Load(bytes, [&](CArchive& ar) {
        CIndexAtts* object = nullptr;
        ar >> object;
        read = object;
    });
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(*read == *named);
}

// ---- property trees ----------------------------------------------------------------------------

std::unique_ptr<Kernel::CClassPropertyNode> Node(bool wantsAll, bool resetMissing) {
    // wantsAll matters when GetProperties fills the node, resetMissing when SetProperties reads
    // from it.
    auto node = std::make_unique<Kernel::CClassPropertyNode>(CString(u"node"));
    node->SetWantsAllValues(wantsAll);
    node->SetResetMissing(resetMissing);
    return node;
}

// Lists the node's own values in index order; children such as StyleName and Title are not among
// them and are looked up with GetChild.
std::vector<std::u16string> ValueNames(const IClassProperty& node) {
    std::vector<std::u16string> names;
    for (int i = 0; i < node.GetValueCount(); ++i) {
        CString name;
        CVariant value;
        node.GetValueAt(i, name, value);
        names.emplace_back(name.view());
    }
    return names;
}

TEST(IndexAttsTest, PropertiesLeaveOutDefaultsUnlessEveryValueIsAsked) {
    const auto sparse = Node(false, false);
    NewIndexAtts()->GetProperties(sparse.get());
    EXPECT_EQ(ValueNames(*sparse), (std::vector<std::u16string>{u"IsDisplaySeparators", u"IsRightAlignNumbers"}));
    IClassProperty* names = sparse->GetChild(u"StyleName");
    ASSERT_NE(names, nullptr);
    // All four names are written although each is empty.
    EXPECT_EQ(names->GetChildCount(), 4);
    EXPECT_NE(sparse->GetChild(u"Title"), nullptr);

    const auto all = Node(true, false);
    NewIndexAtts()->GetProperties(all.get());
    EXPECT_EQ(ValueNames(*all), (std::vector<std::u16string>{u"IsDisplaySeparators", u"IsRightAlignNumbers",
                                                              u"Leader", u"LeaderChar"}));
}

TEST(IndexAttsTest, PropertiesRoundTripEmptyNamesIncluded) {
    auto named = NamedAtts();
    named->SetTitle(CGlyphString(u"Index"));
    // The tree is sparse, yet the flags, false here, must be in it: the reader starts with true,
    // and without reset a missing value would leave that standing.
    const auto node = Node(false, false);
    named->GetProperties(node.get());
    // Every name of the reader is overwritten, the empty one too.
    auto read = NewIndexAtts();
    for (int type = 0; type < IndexStyle::c_count; ++type)
        read->SetStyleName(IndexStyle::Type(type), u"old");
    EXPECT_TRUE(read->SetProperties(node.get()));
    EXPECT_TRUE(*read == *named);
    // The reader held "old" here, so an empty result shows that the empty name was written and
    // applied, not skipped.
    EXPECT_EQ(read->GetStyleName(IndexStyle::Separator), CString());
}

TEST(IndexAttsTest, MissingPropertiesStayOrTakeTheirReadDefaults) {
    for (const bool reset : {false, true}) {
        auto atts = NamedAtts();
        // NamedAtts has both flags false, which is also what a reset gives; starting from true
        // makes the two passes differ.
        atts->SetIsDisplaySeparators(true);
        atts->SetIsRightAlignNumbers(true);
        EXPECT_TRUE(atts->SetProperties(Node(false, reset).get()));
        // Under the reset query the flags read as false, although a new attribute starts true;
        // names and leader stay, the leader character goes back to '.'.
        EXPECT_EQ(atts->IsDisplaySeparators(), !reset) << reset;
        EXPECT_EQ(atts->IsRightAlignNumbers(), !reset) << reset;
        EXPECT_EQ(atts->GetLeader(), TabLeader::Character) << reset;
        EXPECT_EQ(atts->GetLeaderChar(), reset ? u'.' : u'-') << reset;
        EXPECT_EQ(atts->GetStyleName(IndexStyle::MainEntry), CString(u"Main")) << reset;
    }
    // A leader that is no name of the table leaves the leader as it was.
    const auto node = Node(false, true);
    // Reset is on here, so a leader kept as Character shows that the unknown name neither sets nor
    // resets it.
    node->WriteValue(u"Leader", CVariant(CString(u"Dotted")));
    auto atts = NamedAtts();
    atts->SetProperties(node.get());
    EXPECT_EQ(atts->GetLeader(), TabLeader::Character);
}

// ---- equality and hash -------------------------------------------------------------------------

TEST(IndexAttsTest, HashOfTheDefaultWorkedByHand) {
    // Title 0; the four equal name hashes cancel; 2 × (('.' << 7) ^ 0) = 2 × 0x1700 = 0x2E00; the
    // two true flags cancel.
    EXPECT_EQ(NewIndexAtts()->GetHash(), 0x2E00u);
}

TEST(IndexAttsTest, EveryFieldTakesPartInEquality) {
    // Each entry alters one field. SetLeader takes two values, so the leader entry passes '.', the
    // character a new attribute already has.
    const std::pair<const char*, std::function<void(CIndexAtts&)>> changes[] = {
        {"title", [](CIndexAtts& a) { a.SetTitle(CGlyphString(u"x")); }},
        {"name case", [](CIndexAtts& a) { a.SetStyleName(IndexStyle::Title, u"main"); }},
        {"separators", [](CIndexAtts& a) { a.SetIsDisplaySeparators(false); }},
        {"right-align", [](CIndexAtts& a) { a.SetIsRightAlignNumbers(false); }},
        {"leader", [](CIndexAtts& a) { a.SetLeader(TabLeader::Underline, u'.'); }},
        {"leader char", [](CIndexAtts& a) { a.SetLeader(TabLeader::None, u'-'); }},
    };
    const auto base = NewIndexAtts();
    // Gives the "name case" entry something to differ from by case alone: "main" against "Main".
    base->SetStyleName(IndexStyle::Title, u"Main");
    for (const auto& [name, change] : changes) {
        // The copy must be an object of its own; if it were base itself, the comparison after the
        // change would still find them equal.
        const Kernel::CPtr<CIndexAtts> copy(static_cast<CIndexAtts*>(base->GetMutable()));
        EXPECT_TRUE(*copy == *base) << name;
        // Hashes are compared only while the values are equal. Unequal attributes may share a
        // hash, so none is expected to differ after the change.
        EXPECT_EQ(copy->GetHash(), base->GetHash()) << name;
        change(*copy);
        EXPECT_FALSE(*copy == *base) << name;
        // Through the base class reference the comparison must still reach the fields of
        // CIndexAtts.
        EXPECT_FALSE(static_cast<const CAtt&>(*copy) == static_cast<const CAtt&>(*base)) << name;
    }
}

TEST(IndexAttsTest, AssignmentCopiesTheTitleGlyphsIntoItsOwnTitle) {
    auto source = NamedAtts();
    source->SetTitle(CGlyphString(u"Index"));
    auto target = NewIndexAtts();
    *target = *source;
    EXPECT_TRUE(*target == *source);
    // Changing the source afterwards shows whether the title is shared: if it were, the target
    // would now read "Other".
    source->SetTitle(CGlyphString(u"Other"));
    EXPECT_TRUE(target->GetTitle() == CGlyphString(u"Index"));
}

} // namespace
} // namespace EditingTest
