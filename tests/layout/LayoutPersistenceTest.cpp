// The layout's stored forms: its archive record of schema 20 and of every older schema, the
// settings record with its fixed array, the property form, and the names of its enumerations.
#include "layout/Layout.h"
#include "layout/LayoutAtts.h"
#include "layout/LayoutSettings.h"
#include "layout/Reports.h"

#include "kernel/ClassProperty.h"
#include "model/ModelFixture.h"
#include "support/ArchiveBytes.h"
#include "support/PropertyNames.h"
#include "support/RecordingAssertHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace LayoutTest {
namespace {

using namespace Vantri;
using Kernel::CClassPropertyNode;
using Kernel::CPtr;
using Platform::RecordingAssertHandler;
using TestSupport::Bytes;
using TestSupport::operator+;

// Copies the value as it lies in memory. The records here hold doubles with the low byte first,
// 1.0 ending in F0 3F, so the result fits them on a little-endian machine.
Bytes DoubleBytes(double value) {
    Bytes bytes(8);
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
}

// The settings record: schema 10, ten named of sixteen, sixteen values.
const Bytes c_noSettings = {0x0A, 0x0A, 0x10, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// IsShowTab and setting 12.
const Bytes c_tabAnd12 = {0x0A, 0x0A, 0x10, 0x10, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
// No client columns and no owner.
const Bytes c_noColumnsNoOwner = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// The tests below patch and cut this record by position. The settings record takes bytes 6 to 25,
// the precision 26 to 33, the two enumerators 34 and 35, the scale 36 to 43, and the column count
// with the owner the last six. A field added or resized here moves those positions.
const Bytes c_defaultRecord = Bytes{
                                  0x14,                    // schema 20
                                  0x00,                    // no client data
                                  0x00, 0x00, 0x00, 0x00,  // artistic height, align, wrapping, align overrides
                              } +
                              c_noSettings +
                              Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,  // precision 1.0
                                    0x00, 0x00,                                      // Normal, no auto-fit
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}  // scale 1.0
                              + c_noColumnsNoOwner;

class LayoutPersistenceTest : public ModelTest::ModelFixture {
protected:
    CPtr<CLayout> NewLayout() const { return m_root->GetFactory()->NewLayout(); }

    // The layout isn't const because the same Serialize both stores and loads, depending on the
    // archive.
    static Bytes Stored(CLayout& layout) {
        return TestSupport::Store([&](CArchive& ar) { layout.Serialize(ar); });
    }
    static void LoadInto(CLayout& layout, const Bytes& bytes) {
        TestSupport::Load(bytes, [&](CArchive& ar) { layout.Serialize(ar); });
    }
    // Gives the cause of the archive exception, or -1 if the record loaded, so a load that wrongly
    // succeeds shows up as a wrong cause.
    static int CauseOfLoading(CLayout& layout, const Bytes& bytes) {
        try {
            LoadInto(layout, bytes);
        } catch (const CArchiveException& e) {
            return e.m_cause;
        }
        return -1;
    }
};

TEST_F(LayoutPersistenceTest, ADefaultLayoutRecord) {
    const CPtr<CLayout> layout = NewLayout();
    EXPECT_EQ(Stored(*layout), c_defaultRecord);

    // As an object, read back by class name.
    const std::string name = "Vantri::CLayout";
    // Ahead of the plain record stand the marker FF FF, a word of 10, and the class name behind
    // its length as a word with the low byte first: 15 characters give 0F 00.
    const Bytes object = Bytes{0xFF, 0xFF, 0x0A, 0x00, BYTE(name.size()), 0x00} +
                         Bytes(name.begin(), name.end()) + c_defaultRecord;
    // Written through a CObject pointer, the layout goes out as an object with its class name,
    // where calling Serialize directly gives the bare record.
    EXPECT_EQ(TestSupport::Store([&](CArchive& ar) { ar << static_cast<const CObject*>(layout.get()); }), object);
    CPtr<CLayout> read;
    TestSupport::Load(object, [&](CArchive& ar) {
        CLayout* raw = nullptr;
        ar >> raw;
        // The pointer is handed to a CPtr while still inside the lambda, so the object that was
        // read has an owner from then on.
        read = raw;
    });
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Stored(*read), c_defaultRecord);
}

TEST_F(LayoutPersistenceTest, EverySettingOfSchema20) {
    // The single-byte fields and both doubles differ from the default record, so a field that was
    // skipped or left at its default would show.
    const Bytes record = Bytes{0x14, 0x00,
                               0x01,  // artistic height
                               0x03,  // Justify
                               0x02,  // None
                               0x01}  // align overrides
                         + c_tabAnd12 + DoubleBytes(2.5) +
                         Bytes{0x01,  // Web
                               0x02}  // BestFit
                         + DoubleBytes(0.5) + c_noColumnsNoOwner;
    const CPtr<CLayout> layout = NewLayout();
    LoadInto(*layout, record);
    EXPECT_TRUE(layout->IsArtisticHeight());
    EXPECT_EQ(layout->GetArtisticAlignType(), Align::Justify);
    EXPECT_EQ(layout->GetColumnWrapping(), ColumnWrapping::None);
    EXPECT_TRUE(layout->IsArtisticAlignOveridesPara());
    EXPECT_TRUE(layout->Get(LayoutBool::IsShowTab));
    // Setting 12 lies among the six values without a name of their own; it must survive loading
    // and storing like the named ones.
    EXPECT_TRUE(layout->Get(LayoutBool::Type(12)));
    EXPECT_EQ(layout->GetTargetPrecision(), 2.5);
    EXPECT_EQ(layout->GetComposeTarget(), ComposeTarget::Web);
    EXPECT_EQ(layout->GetTextAutoFit(), TextAutoFit::BestFit);
    EXPECT_EQ(layout->GetTextScale(), 0.5);
    EXPECT_EQ(layout->GetVantri(), nullptr);
    // Storing again must give the same bytes, which also covers parts that have no check of their
    // own above.
    EXPECT_EQ(Stored(*layout), record);
}

TEST_F(LayoutPersistenceTest, OlderSchemasTable) {
    struct Case {
        int schema;
        // The number of bytes ahead of the settings record varies with the schema: none in 10, two
        // in 12 and 15, three in 13, four in 14 and from 16 on. Schema 15 has just two, and its
        // expected artistic height and Right are the values the layout had before loading.
        Bytes fields;  // from field 4 to field 12
        bool artisticHeight;
        // The same byte can mean different alignments: 3 is ForceJustify in the row of schema 16
        // but Justify in that of 17, as it is in schema 20.
        Align::Type align;
        ColumnWrapping::Type wrapping;
        bool overrides;
        // Schemas 10 and 11 have no settings record, so IsShowTab stays on as it was set before
        // loading. From 12 on the record decides: c_noSettings turns it off and c_tabAnd12, used
        // for schema 14, leaves it on.
        bool tabShown;
        // Stored from schema 18 on. Older records put it back to 1.0 instead of keeping the 3.0
        // set before.
        double precision;
        // Stored from schema 19 on, as the byte behind the precision. Older records give Normal
        // although the layout was set to Web.
        ComposeTarget::Type target;
    };
    // The layout read into starts from: artistic height, Right, IsShowTab, 3.0, Web, BestFit 0.5.
    const Case cases[] = {
        {10, {}, false, Align::Left, ColumnWrapping::Wrap, false, true, 1.0, ComposeTarget::Normal},
        {11, {0x01, 0x03}, true, Align::ForceJustify, ColumnWrapping::Artistic, true, true, 1.0,
         ComposeTarget::Normal},
        {12, Bytes{0x00, 0x01} + c_noSettings, false, Align::Center, ColumnWrapping::Wrap, false, false, 1.0,
         ComposeTarget::Normal},
        {13, Bytes{0x01, 0x02, 0x00} + c_noSettings, true, Align::Right, ColumnWrapping::Artistic, false, false, 1.0,
         ComposeTarget::Normal},
        {14, Bytes{0x01, 0x00, 0x03, 0x01} + c_tabAnd12, false, Align::ForceJustify, ColumnWrapping::Artistic, true,
         true, 1.0, ComposeTarget::Normal},
        {15, Bytes{0x02, 0x00} + c_noSettings, true, Align::Right, ColumnWrapping::None, false, false, 1.0,
         ComposeTarget::Normal},
        {16, Bytes{0x00, 0x03, 0x01, 0x00} + c_noSettings, false, Align::ForceJustify, ColumnWrapping::Artistic,
         false, false, 1.0, ComposeTarget::Normal},
        {17, Bytes{0x00, 0x03, 0x00, 0x00} + c_noSettings, false, Align::Justify, ColumnWrapping::Wrap, false, false,
         1.0, ComposeTarget::Normal},
        {18, Bytes{0x00, 0x00, 0x00, 0x00} + c_noSettings + DoubleBytes(2.5), false, Align::Left,
         ColumnWrapping::Wrap, false, false, 2.5, ComposeTarget::Normal},
        {19, Bytes{0x00, 0x00, 0x00, 0x00} + c_noSettings + DoubleBytes(2.5) + Bytes{0x01}, false, Align::Left,
         ColumnWrapping::Wrap, false, false, 2.5, ComposeTarget::Web},
    };
    for (const Case& c : cases) {
        const CPtr<CLayout> layout = NewLayout();
        // These values differ from a new layout's, so the checks can tell a field the record
        // resets from one it leaves alone.
        layout->SetIsArtisticHeight(true);
        layout->SetArtisticAlignType(Align::Right);
        layout->Set(LayoutBool::IsShowTab, true);
        layout->SetComposeTarget(ComposeTarget::Web, 3.0);
        layout->SetTextAutoFit(TextAutoFit::BestFit, 0.5);
        // The schema byte, the client data byte and the end with columns and owner are the same in
        // all these schemas; just the part between them changes.
        LoadInto(*layout, Bytes{BYTE(c.schema), 0x00} + c.fields + c_noColumnsNoOwner);
        EXPECT_EQ(layout->IsArtisticHeight(), c.artisticHeight) << c.schema;
        EXPECT_EQ(layout->GetArtisticAlignType(), c.align) << c.schema;
        EXPECT_EQ(layout->GetColumnWrapping(), c.wrapping) << c.schema;
        EXPECT_EQ(layout->IsArtisticAlignOveridesPara(), c.overrides) << c.schema;
        EXPECT_EQ(layout->Get(LayoutBool::IsShowTab), c.tabShown) << c.schema;
        EXPECT_EQ(layout->GetTargetPrecision(), c.precision) << c.schema;
        EXPECT_EQ(layout->GetComposeTarget(), c.target) << c.schema;
        // Auto-fit came with schema 20.
        EXPECT_EQ(layout->GetTextAutoFit(), TextAutoFit::BestFit) << c.schema;
        // Unlike the precision and the compose target, which older records reset, auto-fit and its
        // scale keep what the layout had.
        EXPECT_EQ(layout->GetTextScale(), 0.5) << c.schema;
    }
}

TEST_F(LayoutPersistenceTest, SchemasOutsideTenToTwentyAreRefused) {
    const CPtr<CLayout> layout = NewLayout();
    // Tries the neighbours of the accepted range, 9 and 21, and the ends of a byte. The helper
    // returns the schemas that were let through, so the empty list means that none was.
    EXPECT_EQ(TestSupport::SchemasNotRefused(c_defaultRecord, {0, 9, 21, 0xFF},
                                             [&](CArchive& ar) { layout->Serialize(ar); }),
              std::vector<int>{});
}

TEST_F(LayoutPersistenceTest, UselessPrecisionsAndScalesLoadAsOne) {
    // Six single bytes and the 20 bytes of the settings record lie ahead, which makes 26.
    const std::size_t precisionAt = 6 + c_noSettings.size();
    // Eight bytes of precision and the two enumerator bytes lie between, which makes 36.
    const std::size_t scaleAt = precisionAt + 10;
    // NaN needs its own place in the list: it compares false with everything, so a check that just
    // looks for values of zero or less would let it through.
    for (const double value : {0.0, -2.0, std::nan(""), -std::numeric_limits<double>::infinity()}) {
        Bytes bytes = c_defaultRecord;
        const Bytes stored = DoubleBytes(value);
        std::copy(stored.begin(), stored.end(), bytes.begin() + std::ptrdiff_t(precisionAt));
        std::copy(stored.begin(), stored.end(), bytes.begin() + std::ptrdiff_t(scaleAt));
        const CPtr<CLayout> layout = NewLayout();
        LoadInto(*layout, bytes);
        EXPECT_EQ(layout->GetTargetPrecision(), 1.0) << value;
        EXPECT_EQ(layout->GetTextScale(), 1.0) << value;
    }
}

TEST_F(LayoutPersistenceTest, EnumeratorBytesOutOfRangeLoadAsTheDefaultsWithReports) {
    Bytes bytes = c_defaultRecord;
    // 6 + 20 + 8 = 34, right behind the precision; the auto-fit byte follows at 35.
    const std::size_t targetAt = 6 + c_noSettings.size() + 8;
    bytes[3] = 5;             // align
    // The wrapping bytes in use are 0 to 2, for Wrap, Artistic and None, so 3 is the first one
    // without a meaning.
    bytes[4] = 3;             // wrapping
    bytes[targetAt] = 2;      // compose target
    bytes[targetAt + 1] = 3;  // auto-fit
    const CPtr<CLayout> layout = NewLayout();
    // Set away from the defaults first, so that the defaults found later must come from loading
    // and not from a field that was left alone.
    layout->SetArtisticAlignType(Align::Right);
    layout->SetColumnWrapping(ColumnWrapping::None);
    layout->SetComposeTarget(ComposeTarget::Web, 1.0);
    layout->SetTextAutoFit(TextAutoFit::BestFit, 1.0);
    // Installed after the setters, so the count covers just the loading.
    RecordingAssertHandler reports;
    LoadInto(*layout, bytes);
    EXPECT_EQ(layout->GetArtisticAlignType(), Align::Left);
    EXPECT_EQ(layout->GetColumnWrapping(), ColumnWrapping::Wrap);
    EXPECT_EQ(layout->GetComposeTarget(), ComposeTarget::Normal);
    EXPECT_EQ(layout->GetTextAutoFit(), TextAutoFit::None);
    // One report for each of the four bad bytes: the first doesn't end the reading, and the fields
    // behind it are still handled.
    EXPECT_EQ(reports.GetCount(), 4u);
    EXPECT_TRUE(reports.HasReport(c_layoutReport));
}

TEST_F(LayoutPersistenceTest, ClientColumnsCutShortRecordsAndOwnersOfAnotherClassAreRefused) {
    // Drops the last six bytes, four for the column count and two for the empty owner, so that
    // each case can supply its own ending.
    const Bytes head(c_defaultRecord.begin(), c_defaultRecord.end() - 6);
    const std::string tabStop = "Vantri::CTabStop";
    struct Case {
        const char* what;
        Bytes tail;
        int cause;
    };
    // The count is four bytes with the low byte first, so four times FF reads as -1. The last two
    // cases stop too early: one has the count but no owner, the other just half of the count, and
    // both report the end of the file instead of bad content.
    const Case cases[] = {
        {"one client column", {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}, CArchiveException::genericException},
        {"a negative column count", {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}, CArchiveException::genericException},
        {"an owner of another class",
         Bytes{0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x0A, 0x00, BYTE(tabStop.size()), 0x00} +
             Bytes(tabStop.begin(), tabStop.end()),
         CArchiveException::badClass},
        {"no owner", {0x00, 0x00, 0x00, 0x00}, CArchiveException::endOfFile},
        {"no column count", {0x00, 0x00}, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        const CPtr<CLayout> layout = NewLayout();
        EXPECT_EQ(CauseOfLoading(*layout, head + c.tail), c.cause) << c.what;
        // Whatever the failure, the layout must not be left with an owner.
        EXPECT_EQ(layout->GetVantri(), nullptr) << c.what;
    }
}

// ---- the settings record ----------------------------------------------------------------------------

TEST_F(LayoutPersistenceTest, SettingsRecordAndItsFixedArray) {
    CLayoutAtts atts;
    atts.Set(LayoutBool::IsShowTab, true);
    atts.Set(LayoutBool::Type(12), true);
    EXPECT_EQ(TestSupport::Store([&](CArchive& ar) { atts.Serialize(ar); }), c_tabAnd12);

    struct Case {
        const char* what;
        Bytes bytes;
        // The indexes expected to be on after reading, in ascending order as the loop below
        // collects them.
        std::vector<int> shown;
    };
    // After the schema, the header gives the number of names, where the spares end and how many
    // values follow. In the case 8, 14, 14 the named values 0 and 7 stay, while the spares 8 and
    // 13 move up by 10 - 8 = 2 to 10 and 15. With 2, 2, 3 the value at 2 lies behind the spares
    // and keeps its place. Of 18 values, the two at 16 and 17 are dropped.
    const Case cases[] = {
        {"today's layout", c_tabAnd12, {2, 12}},
        {"schema 0", Bytes{0x00} + Bytes(c_tabAnd12.begin() + 1, c_tabAnd12.end()), {2, 12}},
        // Eight named and six spare: the spare values move up to stay above today's ten names.
        {"fewer names", {0x0A, 0x08, 0x0E, 0x0E, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1}, {0, 7, 10, 15}},
        {"two names, no spares, three values", {0x0A, 0x02, 0x02, 0x03, 0, 1, 1}, {1, 2}},
        {"values beyond the sixteen", Bytes{0x0A, 0x0A, 0x10, 0x12} + Bytes(16, 0) + Bytes{1, 1}, {}},
    };
    for (const Case& c : cases) {
        CLayoutAtts read;
        // Switched on beforehand so that reading has to clear it. It is setting 1, which appears
        // in the expected lists just where the record itself sets it.
        read.Set(LayoutBool::IsShowEos, true);
        TestSupport::Load(c.bytes, [&](CArchive& ar) { read.Serialize(ar); });
        std::vector<int> shown;
        for (int i = 0; i < LayoutBool::c_capacity; ++i) {
            if (read.Get(LayoutBool::Type(i)))
                shown.push_back(i);
        }
        EXPECT_EQ(shown, c.shown) << c.what;
    }
}

TEST_F(LayoutPersistenceTest, SettingsRecordsThatDoNotHoldTogetherAreRefused) {
    // The header must be in order: names no more than the spare end, and the spare end no more
    // than the values. The second case breaks this with 11 over 10 and the third with 16 over 15.
    // The last has a sound header but just two of its sixteen values.
    const Bytes cases[] = {
        {0x0A, 0x0A, 0x10, 0xFF},        // a count of 255
        {0x0A, 0x0B, 0x0A, 0x10},        // more named than spare ends
        {0x0A, 0x0A, 0x10, 0x0F},        // spares ending beyond the values
        {0x0A, 0x0A, 0x10, 0x10, 0, 0},  // cut short
    };
    // Matched to the cases by index, so both lists must be kept in the same order.
    const int causes[] = {CArchiveException::genericException, CArchiveException::genericException,
                          CArchiveException::genericException, CArchiveException::endOfFile};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        CLayoutAtts atts;
        try {
            TestSupport::Load(cases[i], [&](CArchive& ar) { atts.Serialize(ar); });
            ADD_FAILURE() << i << ": loaded";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, causes[i]) << i;
        }
    }
    CLayoutAtts atts;
    // An otherwise good record whose schema is 11, one above the newest that is known.
    EXPECT_TRUE(TestSupport::RefusedAsUnknownSchema(Bytes{0x0B} + Bytes(c_noSettings.begin() + 1, c_noSettings.end()),
                                                    [&](CArchive& ar) { atts.Serialize(ar); }));
}

// ---- property trees -----------------------------------------------------------------------------------

using TestSupport::ValueNames;

TEST_F(LayoutPersistenceTest, ADefaultLayoutWritesOnlyItsEmptySettings) {
    const CPtr<CLayout> layout = NewLayout();
    CClassPropertyNode node(u"layout");
    EXPECT_TRUE(layout->GetProperties(&node));
    // Values equal to their defaults are left out. The child for the settings is written all the
    // same, though it is empty too.
    EXPECT_EQ(node.GetValueCount(), 0);
    ASSERT_EQ(node.GetChildCount(), 1);
    ASSERT_NE(node.GetChild(u"LayoutAtts"), nullptr);
    EXPECT_EQ(node.GetChild(u"LayoutAtts")->GetValueCount(), 0);

    m_vantri->Append(layout.get());
    CClassPropertyNode attached(u"layout");
    layout->GetProperties(&attached);
    // Once the layout is attached, its owner adds a second child next to the settings.
    EXPECT_EQ(attached.GetChildCount(), 2);
    EXPECT_NE(attached.GetChild(u"Vantri"), nullptr);

    CClassPropertyNode all(u"layout");
    // With this switch defaults are written as well, which shows the complete list and its order.
    // The checks that fetch a value by number, here and in the next test, depend on that order.
    all.SetWantsAllValues(true);
    layout->GetProperties(&all);
    EXPECT_EQ(ValueNames(all), (std::vector<std::string>{"ArtisticHeight", "Align", "Wrapping", "AlignOveridesPara",
                                                          "TargetPrecision", "ComposeTarget", "TextAutoFit",
                                                          "TextScale"}));
    EXPECT_EQ(all.GetValue(1).AsString(), CString(u"Left"));
    EXPECT_EQ(all.GetChild(u"LayoutAtts")->GetValueCount(), LayoutBool::c_capacity);
}

TEST_F(LayoutPersistenceTest, EverySettingGoesThroughThePropertyForm) {
    const CPtr<CLayout> layout = NewLayout();
    // The eight layout values are all moved off their defaults, so none is left out and their
    // numbers in the node match the complete list: 2 is Wrapping and 6 is TextAutoFit.
    layout->SetIsArtisticHeight(true);
    layout->SetArtisticAlignType(Align::ForceJustify);
    layout->SetColumnWrapping(ColumnWrapping::Artistic);
    layout->SetArtisticAlignOveridesPara(true);
    layout->Set(LayoutBool::IsShowHiddenText, true);
    layout->Set(LayoutBool::Type(14), true);
    layout->SetComposeTarget(ComposeTarget::Web, 7.5);
    layout->SetTextAutoFit(TextAutoFit::ShrinkOnOverflow, 0.25);
    CClassPropertyNode node(u"layout");
    layout->GetProperties(&node);
    // Just the settings that are on get written. Number 14 has no name of its own and appears
    // under one made from its number.
    EXPECT_EQ(ValueNames(*node.GetChild(u"LayoutAtts")),
              (std::vector<std::string>{"IsShowHiddenText", "LayoutBool14"}));
    EXPECT_EQ(node.GetValue(2).AsString(), CString(u"Artistic"));
    EXPECT_EQ(node.GetValue(6).AsString(), CString(u"ShrinkOnOverflow"));

    const CPtr<CLayout> read = NewLayout();
    EXPECT_TRUE(read->SetProperties(&node));
    EXPECT_TRUE(read->IsArtisticHeight());
    EXPECT_EQ(read->GetArtisticAlignType(), Align::ForceJustify);
    EXPECT_EQ(read->GetColumnWrapping(), ColumnWrapping::Artistic);
    EXPECT_TRUE(read->IsArtisticAlignOveridesPara());
    // Compares the settings as a whole, so one that came on by mistake would show as well.
    EXPECT_EQ(read->GetLayoutAtts(), layout->GetLayoutAtts());
    EXPECT_EQ(read->GetComposeTarget(), ComposeTarget::Web);
    EXPECT_EQ(read->GetTargetPrecision(), 7.5);
    EXPECT_EQ(read->GetTextAutoFit(), TextAutoFit::ShrinkOnOverflow);
    EXPECT_EQ(read->GetTextScale(), 0.25);
}

TEST_F(LayoutPersistenceTest, AbsentAndUnknownValuesFallBackOnlyWhenAsked) {
    for (const bool reset : {true, false}) {
        const CPtr<CLayout> layout = NewLayout();
        layout->SetIsArtisticHeight(true);
        layout->SetArtisticAlignType(Align::Right);
        layout->SetColumnWrapping(ColumnWrapping::None);
        layout->Set(LayoutBool::IsShowEop, true);
        layout->SetComposeTarget(ComposeTarget::Web, 3.0);
        layout->SetTextAutoFit(TextAutoFit::BestFit, 0.5);
        CClassPropertyNode node(u"layout");
        node.SetResetMissing(reset);
        // No enumerator has this name, so the value is treated as if it were absent: Wrap when
        // resetting, otherwise the None set above.
        node.WriteValue(u"Wrapping", CVariant(u"Spiral"));
        // This value is present but of no use as a precision. It gives 1.0 in both rounds, so the
        // 3.0 set before is lost even without resetting.
        node.WriteValue(u"TargetPrecision", CVariant(-2.0));
        EXPECT_TRUE(layout->SetProperties(&node));
        EXPECT_EQ(layout->IsArtisticHeight(), !reset) << reset;
        EXPECT_EQ(layout->GetArtisticAlignType(), reset ? Align::Left : Align::Right) << reset;
        EXPECT_EQ(layout->GetColumnWrapping(), reset ? ColumnWrapping::Wrap : ColumnWrapping::None) << reset;
        EXPECT_EQ(layout->GetComposeTarget(), reset ? ComposeTarget::Normal : ComposeTarget::Web) << reset;
        EXPECT_EQ(layout->GetTextAutoFit(), reset ? TextAutoFit::None : TextAutoFit::BestFit) << reset;
        EXPECT_EQ(layout->GetTextScale(), reset ? 1.0 : 0.5) << reset;
        // A stored precision that is no use is 1 either way; absent settings stay.
        EXPECT_EQ(layout->GetTargetPrecision(), 1.0) << reset;
        // The node has no child for the settings, and they stay as they were even when missing
        // values are reset.
        EXPECT_TRUE(layout->Get(LayoutBool::IsShowEop)) << reset;
    }
}

TEST_F(LayoutPersistenceTest, ReadSettingsReplaceAllSixteen) {
    CLayoutAtts atts;
    // This setting and number 15 are on beforehand and not mentioned in the node, so they must be
    // off after reading.
    atts.Set(LayoutBool::IsShowEop, true);
    atts.Set(LayoutBool::Type(15), true);
    CClassPropertyNode node(u"LayoutAtts");
    node.WriteValue(u"IsShowTab", CVariant(true));
    // A number is accepted in place of a boolean, with 1 meaning on.
    node.WriteValue(u"LayoutBool11", CVariant(1));
    // The settings end at 15, so this name matches none, like the made-up one below. Both are
    // passed over, and SetProperties still returns true.
    node.WriteValue(u"LayoutBool16", CVariant(true));
    node.WriteValue(u"IsShowSparkles", CVariant(true));
    node.WriteValue(u"IsShowSpace", CVariant(false));
    EXPECT_TRUE(atts.SetProperties(&node));
    // Just IsShowTab and 11 may be on. IsShowSpace was written as false and the rest were absent,
    // and both count as off.
    for (int i = 0; i < LayoutBool::c_capacity; ++i)
        EXPECT_EQ(atts.Get(LayoutBool::Type(i)), i == LayoutBool::IsShowTab || i == 11) << i;
}

TEST_F(LayoutPersistenceTest, EnumerationNames) {
    EXPECT_EQ(Kernel::GetEnumName(ComposeTarget::Web), CString(u"Web"));
    EXPECT_EQ(Kernel::GetEnumName(ColumnWrapping::None), CString(u"None"));
    EXPECT_EQ(Kernel::GetEnumName(TextAutoFit::BestFit), CString(u"BestFit"));
    // Ten settings have names of their own and 10 to 15 are named by number. A setting that is
    // given a real name later changes its entry here and with it the name used in property trees.
    const char* const names[] = {"IsShowEop",    "IsShowEos",    "IsShowTab",    "IsShowSpace",
                                 "IsShowBreak",  "IsShowField",  "IsShowIndex",  "IsPositionNotes",
                                 "IsShowOptionalHyphens",        "IsShowHiddenText",
                                 "LayoutBool10", "LayoutBool11", "LayoutBool12", "LayoutBool13",
                                 "LayoutBool14", "LayoutBool15"};
    for (int i = 0; i < LayoutBool::c_capacity; ++i) {
        EXPECT_EQ(Kernel::GetEnumName(LayoutBool::Type(i)).ToUtf8(), names[i]);
        LayoutBool::Type type{};
        // Goes from value to name and back, which would fail if two settings shared a name.
        EXPECT_TRUE(Kernel::GetEnumFromName(Kernel::GetEnumName(LayoutBool::Type(i)), type));
        EXPECT_EQ(type, i);
    }
    LayoutBool::Type type = LayoutBool::IsShowEop;
    // Setting 9 is known as IsShowHiddenText, so its numbered form isn't accepted; numbered names
    // work just for 10 to 15. The name with 16 fails because it lies beyond the last setting.
    EXPECT_FALSE(Kernel::GetEnumFromName(CString(u"LayoutBool9"), type));
    EXPECT_FALSE(Kernel::GetEnumFromName(CString(u"LayoutBool16"), type));
}

} // namespace
} // namespace LayoutTest
