/*
 * Checks the footnote and endnote settings object made by the default factory: its starting
 * values, comparison, copying, and storage as archive bytes and as a property tree. Sample fills
 * an endnote object with values that differ from the defaults of both types, and SampleBytes
 * spells out the same values as an archive record, so a change to one needs a change to the other.
 * The storage tests read into an object created as a footnote, so a match must come from the
 * stored data and not from the constructor. Equality leaves the type out, which is why round trips
 * check GetType separately.
 */
#include "StyleTestUtil.h"

#include "attributes/Reports.h"

using namespace StyleTest;

namespace {

using namespace AttTest;
using namespace SetTest;
using namespace Vantri;
using Platform::RecordingAssertHandler;

class NoteAttsTest : public StyleFixture {};

Kernel::CPtr<CNoteAtts> NewNotes(Note::Type type) {
    return CFactory::GetDefault()->NewNoteAtts(type);
}

TEST_F(NoteAttsTest, DefaultsByType) {
    struct Case {
        Note::Type type;
        NoteRestart::Type restart;
        NotePosition::Type position;
        const WCHAR* reference;
        const WCHAR* body;
    };
    // Only restart, position and the two style names depend on the type; the loop expects the same
    // start number, formats, gaps and missing rule for both.
    const Case cases[] = {
        {Note::Footnote, NoteRestart::Page, NotePosition::ColumnBottom, u"Footnote Reference", u"Footnote Text"},
        {Note::Endnote, NoteRestart::Vantri, NotePosition::VantriEnd, u"Endnote Reference", u"Endnote Text"},
    };
    for (const Case& c : cases) {
        const auto notes = NewNotes(c.type);
        EXPECT_EQ(notes->GetType(), c.type);
        EXPECT_EQ(notes->GetNumberFormatW(), NumberFormat::Decimal);
        EXPECT_EQ(notes->GetStartAt(), 1);
        EXPECT_EQ(notes->GetRestart(), c.restart);
        EXPECT_EQ(notes->GetPosition(), c.position);
        EXPECT_EQ(notes->GetInitialGap(), 0);
        EXPECT_EQ(notes->GetInterNoteGap(), 0);
        EXPECT_EQ(notes->GetInitialLine(), nullptr);
        EXPECT_TRUE(notes->GetCustomNumberFormat().IsEmpty());
        EXPECT_EQ(notes->GetStyleName(true), CString(c.reference));
        EXPECT_EQ(notes->GetStyleName(false), CString(c.body));
    }
}

TEST_F(NoteAttsTest, AnUnknownTypeIsReportedAndGetsFootnoteDefaults) {
    // The report is raised while the object is being created, so the handler has to be in place
    // before NewNotes runs.
    RecordingAssertHandler asserts;
    const auto notes = NewNotes(Note::Type(5));
    EXPECT_TRUE(asserts.HasReport(c_noteAttsInitType));
    // The unknown type is kept as given and only the defaults fall back to the footnote ones.
    // Loading from an archive differs: there a bad type is replaced.
    EXPECT_EQ(notes->GetType(), Note::Type(5));
    EXPECT_EQ(notes->GetRestart(), NoteRestart::Page);
    EXPECT_EQ(notes->GetReferenceStyleName(), CString(u"Footnote Reference"));
}

TEST_F(NoteAttsTest, EqualityAndAssignmentIgnoreTheTypeAndCloneCopiesIt) {
    const auto footnotes = NewNotes(Note::Footnote);
    const auto endnotes = NewNotes(Note::Endnote);
    // They differ because of their defaults, such as restart and position, not because of their
    // types.
    EXPECT_TRUE(*footnotes != *endnotes);
    *footnotes = *endnotes;
    EXPECT_EQ(footnotes->GetType(), Note::Footnote);
    EXPECT_TRUE(*footnotes == *endnotes);

    const Kernel::CPtr<CNoteAtts> clone = endnotes->Clone();
    EXPECT_EQ(clone->GetType(), Note::Endnote);
    EXPECT_TRUE(*clone == *endnotes);
    // Changing the clone must leave the source alone, and this also shows that the custom number
    // format takes part in equality.
    clone->SetCustomNumberFormat(u"a");
    EXPECT_TRUE(*clone != *endnotes);
}

TEST_F(NoteAttsTest, SeparatorRulesCompareByValueAndAddTheirSpace) {
    const auto a = NewNotes(Note::Footnote);
    const auto b = NewNotes(Note::Footnote);
    a->SetInitialGap(30);
    b->SetInitialGap(30);
    EXPECT_EQ(a->GetTotalInitialGap(), 30);
    // The rule's own space is added to the gap: 30 + 12 = 42. The stored rule must be immutable
    // afterwards.
    a->SetInitialLine(Make<CTestRule>(12));
    EXPECT_EQ(a->GetTotalInitialGap(), 42);
    EXPECT_TRUE(a->GetInitialLine()->IsImmutable());
    EXPECT_TRUE(*a != *b);
    // This is a second rule object with the same space of 12, so equality here proves a comparison
    // by value and not by pointer.
    b->SetInitialLine(Make<CTestRule>(12));
    EXPECT_TRUE(*a == *b);
    b->SetInitialLine(Make<CTestRule>(13));
    EXPECT_TRUE(*a != *b);
    // A null rule is allowed and removes the old one, which takes its space out of the total
    // again.
    b->SetInitialLine(nullptr);
    EXPECT_EQ(b->GetTotalInitialGap(), 30);
}

// ---- archive --------------------------------------------------------------------------------

Kernel::CPtr<CNoteAtts> Sample() {
    const auto notes = NewNotes(Note::Endnote);
    notes->SetStartAt(3);
    notes->SetRestart(NoteRestart::Line);
    notes->SetNumberFormat(NumberFormat::RomanLower);
    notes->SetCustomNumberFormat(u"ab");
    notes->SetPosition(NotePosition::Nowhere);
    notes->SetInitialGap(0x0102);
    notes->SetInterNoteGap(5);
    notes->SetReferenceStyleName(u"R");
    notes->SetBodyStyleName(u"B");
    return notes;
}

// Builds the record for either accepted schema: 12 carries the custom number format, 11 leaves it
// out. The number format byte is a parameter so that a test can store a value out of range.
Bytes SampleBytes(BYTE schema, BYTE numberFormat = 2) {
    return Concat({
        Bytes{schema},
        Bytes{0x01, 0x00},                          // type, 16 bits
        Int32(3),                                   // startAt
        Bytes{100, 0x00},                           // restart, 16 bits
        Bytes{numberFormat},                        // number format, one byte
        schema >= 12 ? WideString(u"ab") : Bytes{}, // custom number format
        Bytes{0x00, 0x00},                          // position, 16 bits
        Int32(0x0102),                              // initial gap
        Bytes{0x00, 0x00},                          // no separator rule
        Int32(5),                                   // gap between notes
        WideString(u"R"),
        WideString(u"B"),
    });
}

TEST_F(NoteAttsTest, Schema12Bytes) {
    const auto notes = Sample();
    EXPECT_EQ(StoreSerialized(*notes), SampleBytes(12));
    const auto read = NewNotes(Note::Footnote);
    LoadSerialized(SampleBytes(12), *read);
    // Loading sets the type, unlike assignment, which leaves it alone.
    EXPECT_EQ(read->GetType(), Note::Endnote);
    EXPECT_TRUE(*read == *notes);
}

TEST_F(NoteAttsTest, Schema11HasNoCustomFormatAndOtherSchemasAreRefused) {
    const auto read = NewNotes(Note::Footnote);
    // Schema 11 has no field for this format, so the text set beforehand must survive the load.
    read->SetCustomNumberFormat(u"kept");
    LoadSerialized(SampleBytes(11), *read);
    EXPECT_EQ(read->GetCustomNumberFormat(), CString(u"kept"));
    EXPECT_EQ(read->GetStartAt(), 3);
    // 10 and 13 lie just outside the accepted schemas 11 and 12.
    for (BYTE schema : {10, 13})
        EXPECT_EQ(LoadFailure(SampleBytes(schema), *read), CArchiveException::badSchema) << int(schema);
}

TEST_F(NoteAttsTest, LoadingRepairsValuesOutOfRange) {
    const auto read = NewNotes(Note::Footnote);
    // A number format of 9 is not refused; it is read as Decimal.
    LoadSerialized(SampleBytes(12, 9), *read);
    EXPECT_EQ(read->GetNumberFormatW(), NumberFormat::Decimal);

    Bytes badType = SampleBytes(12);
    // Byte 0 is the schema, so byte 1 is the low byte of the type, which becomes 7.
    badType[1] = 7;
    // The handler starts only here, so its count covers the bad type and not the earlier load.
    RecordingAssertHandler asserts;
    LoadSerialized(badType, *read);
    // The first load left Endnote in this object, so Footnote shows a replacement and not a value
    // that was kept.
    EXPECT_EQ(read->GetType(), Note::Footnote);
    EXPECT_EQ(asserts.GetCount(), 1u);
}

TEST_F(NoteAttsTest, ASeparatorRuleIsStoredAsAnObjectAndReadShared) {
    const auto notes = Sample();
    notes->SetInitialLine(Make<CTestRule>(9));
    const auto read = NewNotes(Note::Footnote);
    LoadSerialized(StoreSerialized(*notes), *read);
    ASSERT_NE(read->GetInitialLine(), nullptr);
    EXPECT_TRUE(read->GetInitialLine()->IsImmutable());
    EXPECT_EQ(read->GetTotalInitialGap(), 0x0102 + 9);
    EXPECT_TRUE(*read == *notes);
}

// ---- property tree --------------------------------------------------------------------------

TEST_F(NoteAttsTest, PropertiesLeaveDefaultsOutAndWriteRestartsAsText) {
    // The first flag asks for every value to be written, the second for absent values to be reset
    // on reading.
    const auto node = MakeNode(false, true);
    NewNotes(Note::Footnote)->GetProperties(node.get());
    // A start of 1 and gaps of 0 are written even though they are defaults, while type, restart,
    // position and the number formats are left out here.
    EXPECT_EQ(ValueNames(*node), (std::vector<CString>{u"startAt", u"initialGap", u"interNoteGap",
                                                        u"referenceStyleName", u"bodyStyleName"}));
    EXPECT_EQ(node->GetChildCount(), 0);

    struct Case {
        NoteRestart::Type restart;
        const WCHAR* text;
    };
    // Restart value 7 has no name, so its number is written as text.
    for (const Case& c : {Case{NoteRestart::Line, u"Line"}, Case{NoteRestart::Type(7), u"7"},
                          Case{NoteRestart::Vantri, u"Vantri"}}) {
        const auto notes = NewNotes(Note::Footnote);
        notes->SetRestart(c.restart);
        const auto written = MakeNode(false, true);
        notes->GetProperties(written.get());
        CString text;
        EXPECT_TRUE(written->GetAttribute(text, u"restart"));
        EXPECT_EQ(text, CString(c.text));
    }
}

TEST_F(NoteAttsTest, MissingValuesReadAsTheirResetsNotTheConstructorDefaults) {
    const auto notes = NewNotes(Note::Endnote);
    const auto empty = MakeNode(false, true);
    notes->SetProperties(empty.get());
    EXPECT_EQ(notes->GetType(), Note::Footnote);
    // The reset for a missing start number is 0, although a new object starts at 1. Likewise an
    // endnote object falls back to the footnote type, restart and position.
    EXPECT_EQ(notes->GetStartAt(), 0);
    EXPECT_EQ(notes->GetRestart(), NoteRestart::Page);
    EXPECT_EQ(notes->GetPosition(), NotePosition::ColumnBottom);
    EXPECT_TRUE(notes->GetReferenceStyleName().IsEmpty());

    const auto kept = NewNotes(Note::Endnote);
    // Without the reset flag an empty node changes nothing, so the endnote defaults stay.
    const auto keep = MakeNode(false, false);
    kept->SetProperties(keep.get());
    EXPECT_EQ(kept->GetType(), Note::Endnote);
    EXPECT_EQ(kept->GetStartAt(), 1);
    EXPECT_EQ(kept->GetRestart(), NoteRestart::Vantri);
}

TEST_F(NoteAttsTest, PropertiesRoundTrip) {
    for (bool wantsAll : {false, true}) {
        const auto notes = Sample();
        notes->SetInitialLine(Make<CTestRule>(4));
        const auto node = MakeNode(wantsAll, true);
        notes->GetProperties(node.get());
        EXPECT_EQ(node->GetChild(u"InitialLine") != nullptr, true);
        const auto read = NewNotes(Note::Footnote);
        read->SetProperties(node.get());
        EXPECT_EQ(read->GetType(), Note::Endnote);
        EXPECT_TRUE(*read == *notes);
    }
    // When every value is asked for, a missing rule still gets its InitialLine child, and reading
    // that child must clear the rule set on the target below.
    const auto all = MakeNode(true, true);
    NewNotes(Note::Footnote)->GetProperties(all.get());
    EXPECT_TRUE(all->HasValue(u"type"));
    EXPECT_TRUE(all->HasValue(u"restart"));
    ASSERT_NE(all->GetChild(u"InitialLine"), nullptr);
    const auto read = NewNotes(Note::Footnote);
    read->SetInitialLine(Make<CTestRule>(4));
    read->SetProperties(all.get());
    EXPECT_EQ(read->GetInitialLine(), nullptr);
}

} // namespace
