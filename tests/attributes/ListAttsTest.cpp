// List levels and lists: values and hashes, default levels, the list text, archives and property
// trees.
#include "AttributeSetTestUtil.h"
#include "BareStyleSheets.h"
#include "attributes/GlyphAtts.h"
#include "attributes/HyperLinkAtt.h"
#include "attributes/ListAtts.h"
#include "attributes/ParaAtts.h"
#include "attributes/PropertyHelpers.h"
#include "attributes/Reports.h"
#include "attributes/RtfFont.h"
#include "model/glyphs/GlyphListNum.h"
#include "support/RecordingAssertHandler.h"
#include "support/RecordingSink.h"

#include <climits>
#include <string>

using namespace SetTest;

namespace {

using namespace AttTest;
using namespace Vantri;
using Platform::RecordingAssertHandler;

// The level comes back mutable, so tests can go on calling its setters until something such as
// SetAt or GetImmutable freezes it.
Kernel::CPtr<CListAtt> Level(ParaList::Type type) { return Kernel::CPtr<CListAtt>(new CListAtt(type)); }

// "{0}.{1} ": list-number fields by their level, other glyphs by their text.
std::u16string Render(const CGlyphString& text) {
    std::u16string rendered;
    for (const auto& glyph : text) {
        // The level becomes a single character counted up from '0', so this rendering is readable
        // for levels 0 to 9 only; level 3 gives "{3}".
        if (const auto* number = DynamicDownCast<CGlyphListNum>(glyph.get()))
            rendered += u"{" + std::u16string(1, char16_t(u'0' + number->GetLevel())) + u"}";
        else
            rendered += glyph->AsCString().view();
    }
    return rendered;
}

// The level of the golden archive: numbered, "{0}.", lower-case Roman from 5, right aligned.
Kernel::CPtr<CListAtt> NumberedLevel() {
    // Each field gets a value that differs from a new level's, so one that is lost in copying,
    // scaling, storing or loading shows up as a difference. Changing a value here also changes the
    // golden bytes and the expected samples.
    auto level = Level(ParaList::Number);
    level->SetFormat(NumberFormat::RomanLower);
    level->SetAlign(Align::Right);
    level->SetLeftIndent(360);
    level->SetFirstIndent(-360);
    level->SetTabStopPosition(180);
    level->SetNumberGap(90);
    CGlyphString text;
    text.Add(new CGlyphListNum(0));
    text.Add(WCHAR(u'.'));
    level->SetString(text);
    level->SetStartAt(5);
    // Italic is the marker by which the tests recognise the level's own formatting, for example
    // where it has to end in Expand.
    const auto italic = NewGlyphDelta();
    italic->Add(GlyphBool::IsItalic, true);
    level->SetGlyphAttsDelta(italic.get());
    return level;
}

// A text without glyphs is still a full object: class record, schema 10 and a glyph count of 0. A
// null text is the two bytes 00 00 instead.
Bytes EmptyStringObject() { return Concat({NewClassRecord("Vantri::CGlyphString"), Bytes{0x0A}, Int32(0)}); }

// Loading starts from a None level with an empty, non-null delta. A Number type or a null delta in
// the result must therefore have come from the bytes.
Kernel::CPtr<CListAtt> LoadLevel(const Bytes& bytes) {
    auto level = Level(ParaList::None);
    LoadSerialized(bytes, *level);
    return level;
}

// The alias that follows gives the same fixture a second name, so tests of single levels and tests
// of whole lists are reported as two suites.
class ListAttTest : public SharedAttsTest::BareSheetTest {};
using ListAttsTest = ListAttTest;

// ---- values -------------------------------------------------------------------------------------

TEST_F(ListAttTest, ANewLevelTakesTheDefaults) {
    const auto level = Level(ParaList::Bullet);
    EXPECT_TRUE(level->IsBullet());
    EXPECT_EQ(level->GetFormat(), NumberFormat::Decimal);
    EXPECT_EQ(level->GetStartAt(), 1);
    EXPECT_EQ(level->GetAlign(), Align::Left);
    // A new level has an empty delta and not a null one. The two are different states: they
    // compare unequal and are archived differently.
    ASSERT_NE(level->GetGlyphAttsDelta(), nullptr);
    EXPECT_TRUE(level->GetGlyphAttsDelta()->empty());
    EXPECT_TRUE(level->GetString().empty());
    EXPECT_TRUE(CListAtt::GetDefault()->IsNone());
    EXPECT_TRUE(CListAtt::GetDefault()->IsImmutable());
}

TEST_F(ListAttTest, HashWorkedByHand) {
    auto level = Level(ParaList::Number);
    level->SetFormat(NumberFormat::AlphaUpper);
    level->SetStartAt(5);
    level->SetLeftIndent(360);
    level->SetFirstIndent(-360);
    level->SetNumberGap(90);
    level->SetAlign(Align::Right);
    // Without a delta the worked sum below needs only the level's own numbers.
    level->SetGlyphAttsDelta(nullptr);
    // x = 0 ^ 90 ^ 0 ^ 0xFFFFFE98 ^ 0x168 = 0xFFFFFFAA; d = x * 129 = 0xFFFFD4AA;
    // a = ((3 * 4) ^ 5) << 5 ^ 2 = 290; (a + d) * 9 + 2 = 0xFFFE842E.
    EXPECT_EQ(level->GetHash(), 0xFFFE842Eu);

    const Kernel::CPtr<CListAtts> list = new CListAtts(level.get());
    // The null entry makes the list two long and adds a hash of 0. It still changes the result,
    // because the seed is mixed once more for it.
    list->SetAt(1, nullptr);
    // seed = 0 ^ (0xFFFE842E + 0x9E3779B9) = 0x9E35FDE7;
    // seed ^= 0 + 0x9E3779B9 + (seed << 6) + (seed >> 2) = 0xCD718F15.
    EXPECT_EQ(list->GetHash(), 0xCD718F15u);
}

TEST_F(ListAttTest, EqualityComparesEveryFieldAndDeltasByValue) {
    const auto a = NumberedLevel();
    // GetMutable hands out a separate copy, so the setters called on b leave a as it was.
    const Kernel::CPtr<CListAtt> b = static_cast<CListAtt*>(a->GetMutable());
    EXPECT_TRUE(*a == *b);
    EXPECT_EQ(a->GetHash(), b->GetHash());
    const auto italic = NewGlyphDelta();
    italic->Add(GlyphBool::IsItalic, true);
    b->SetGlyphAttsDelta(italic.get());  // another instance of an equal delta
    EXPECT_TRUE(*a == *b);
    // A null delta differs from one with content, and comparing them must not fail on the null.
    b->SetGlyphAttsDelta(nullptr);
    EXPECT_FALSE(*a == *b);
    EXPECT_FALSE(*a == static_cast<const CAtt&>(*CHyperLinkAtt::GetDefault()));

    // Each change moves one field away from the value NumberedLevel gave it. A field added to
    // operator== needs an entry here, with a value that differs from the one in NumberedLevel.
    const std::function<void(CListAtt&)> changes[] = {
        [](CListAtt& l) { l.SetType(ParaList::Bullet); },   [](CListAtt& l) { l.SetFormat(NumberFormat::Decimal); },
        [](CListAtt& l) { l.SetLeftIndent(1); },            [](CListAtt& l) { l.SetFirstIndent(1); },
        [](CListAtt& l) { l.SetTabStopPosition(1); },       [](CListAtt& l) { l.SetNumberGap(1); },
        [](CListAtt& l) { l.SetAlign(Align::Left); },       [](CListAtt& l) { l.SetStartAt(1); },
        [](CListAtt& l) { l.SetString(CGlyphString(u"x")); },
    };
    // A fresh copy for each change keeps the differences apart; on a shared copy, the first one
    // would hide a later field that is not compared.
    for (const auto& change : changes) {
        const Kernel::CPtr<CListAtt> changed = static_cast<CListAtt*>(a->GetMutable());
        change(*changed);
        EXPECT_FALSE(*a == *changed);
    }
}

TEST_F(ListAttTest, ScalingChangesTheIndentsAndGapsAndTheDelta) {
    auto level = NumberedLevel();
    const auto tall = NewGlyphDelta();
    tall->Add(GlyphInt::Height, 100);
    level->SetGlyphAttsDelta(tall.get());
    EXPECT_TRUE(level->IsScalable(2, 3));
    // The first factor applies to the indents, tab stop and gap (360 * 2 = 720), the second to the
    // font height in the delta (100 * 3 = 300). Type, format, alignment and start number are
    // carried over unchanged.
    const Kernel::CPtr<CAtt> made = level->MakeScaled(2, 3);
    const auto& scaled = static_cast<const CListAtt&>(*made);
    EXPECT_EQ(scaled.GetLeftIndent(), 720);
    EXPECT_EQ(scaled.GetFirstIndent(), -720);
    EXPECT_EQ(scaled.GetTabStopPosition(), 360);
    EXPECT_EQ(scaled.GetNumberGap(), 180);
    EXPECT_EQ(scaled.GetType(), ParaList::Number);
    EXPECT_EQ(scaled.GetFormat(), NumberFormat::RomanLower);
    EXPECT_EQ(scaled.GetAlign(), Align::Right);
    EXPECT_EQ(scaled.GetStartAt(), 5);
    EXPECT_EQ(scaled.GetGlyphAttsDelta()->Get(GlyphInt::Height), 300);
    EXPECT_TRUE(scaled.GetGlyphAttsDelta()->IsImmutable());

    // Halves round up, also below zero.
    level->SetLeftIndent(5);
    level->SetFirstIndent(-5);
    // 5 * 0.5 = 2.5 becomes 3 and -2.5 becomes -2, as floor(x + 0.5) gives. Rounding away from
    // zero would give -3.
    const Kernel::CPtr<CAtt> half = level->MakeScaled(0.5, 1);
    EXPECT_EQ(static_cast<const CListAtt&>(*half).GetLeftIndent(), 3);
    EXPECT_EQ(static_cast<const CListAtt&>(*half).GetFirstIndent(), -2);

    const Kernel::CPtr<CListAtts> list = new CListAtts(level.get());
    // Setting entry 2 of a one-level list leaves entry 1 empty. Scaling keeps that gap, so the
    // result still has three entries and the middle one reads as the shared default.
    list->SetAt(2, level.get());
    const Kernel::CPtr<CAtt> scaledList = list->MakeScaled(2, 1);
    const auto& levels = static_cast<const CListAtts&>(*scaledList);
    EXPECT_EQ(levels.GetSize(), 3);
    EXPECT_EQ(levels.GetAt(2)->GetLeftIndent(), 10);
    EXPECT_EQ(levels.GetAt(1), CListAtt::GetDefault().get());
}

TEST_F(ListAttTest, SamplesShowConsecutiveNumbersInTheLevelsFormat) {
    auto level = NumberedLevel();
    // A sample of one number has no ellipsis; from two on, ", ..." follows the last.
    EXPECT_EQ(level->GetSample(1), CString(u"v."));
    EXPECT_EQ(level->GetSample(3), CString(u"v., vi., vii., ..."));
    level->SetFormat(NumberFormat::Decimal);
    EXPECT_EQ(level->GetSample(2), CString(u"5., 6., ..."));
    // Counting on from the largest int would overflow, so the number stays at INT_MAX and is shown
    // twice.
    level->SetStartAt(INT_MAX);
    EXPECT_EQ(level->GetSample(2), CString(u"2147483647., 2147483647., ..."));
    // A bulleted level has no numbers to show and gives an empty sample, whatever count is asked
    // for.
    EXPECT_EQ(Level(ParaList::Bullet)->GetSample(3), CString());
}

TEST_F(ListAttTest, ExpandWritesTheTextInListFormattingThenATab) {
    const Kernel::CPtr<CGlyphAtts> base = new CGlyphAtts(NewGlyphDelta().get());
    base->SetStyleSheet(SharedAttsTest::BareSheet(0));
    const auto atts = base->GetShared();
    // The sink starts out with the paragraph's attributes and records each glyph together with the
    // attributes in force when it was added.
    TestSupport::CRecordingSink sink(atts);
    NumberedLevel()->Expand(&sink);
    ASSERT_EQ(sink.m_added.size(), 3u);
    EXPECT_NE(DynamicDownCast<CGlyphListNum>(sink.m_added[0].glyph.get()), nullptr);
    EXPECT_EQ(sink.m_added[1].glyph->AsCString(), CString(u"."));
    EXPECT_EQ(sink.m_added[2].glyph->AsCString(), CString(u"\t"));
    // These settings hold for the tab as well as for the level's text, unlike the italic checked
    // below.
    for (const auto& added : sink.m_added) {
        EXPECT_TRUE(added.atts->Get(GlyphBool::IsLayList));
        EXPECT_TRUE(added.atts->Get(GlyphBool::IsLayoutOnly));
        EXPECT_EQ(added.atts->Get(GlyphInt::UnderlineType), 0);
        EXPECT_EQ(added.atts->Get(GlyphAtt::HyperLink), CHyperLinkAtt::GetDefault().get());
    }
    // The level's own formatting stops before the tab.
    EXPECT_TRUE(sink.m_added[1].atts->Get(GlyphBool::IsItalic));
    EXPECT_FALSE(sink.m_added[2].atts->Get(GlyphBool::IsItalic));
    // Expand must put back the very attributes object it found, or text written afterwards would
    // carry the list formatting.
    EXPECT_EQ(sink.GetGlyphAtts().get(), atts.get());

    TestSupport::CRecordingSink none(atts);
    // A None level adds nothing at all, not even the tab.
    Level(ParaList::None)->Expand(&none);
    EXPECT_TRUE(none.m_added.empty());
}

// ---- archives -----------------------------------------------------------------------------------

TEST_F(ListAttTest, Schema12GoldenBytes) {
    // After the five single bytes come left indent, first indent, tab stop and gap, then the text
    // with its two glyphs: a number field of level 0 and the character 0x2E, a full stop. The
    // start number 5 follows the text, and the delta comes last.
    const Bytes golden = Concat({
        Bytes{0x0C, 0x0A, 0x02, 0x02, 0x02},  // schema, attribute base, Number, RomanLower, Right
        Int32(360), Int32(-360), Int32(180), Int32(90),
        NewClassRecord("Vantri::CGlyphString"), Bytes{0x0A}, Int32(2),
        NewClassRecord("Vantri::CGlyphListNum"), Bytes{0x0C, 0x0A}, Int32(0),
        NewClassRecord("Vantri::CGlyphChar"), Bytes{0x0A, 0x0B, 0x2E, 0x00},
        Int32(5),
        NewClassRecord("Vantri::CGlyphAttsDelta"), Bytes{13, 32, 38, 1, 0, 1, 24, 30, 0, 8, 14, 0, 2, 8, 0, 10, 16, 0, 0},
    });
    const auto level = NumberedLevel();
    EXPECT_EQ(StoreSerialized(*level), golden);
    const auto read = LoadLevel(golden);
    EXPECT_TRUE(*read == *level);
    // A loaded delta is frozen, since it may be shared from then on.
    EXPECT_TRUE(read->GetGlyphAttsDelta()->IsImmutable());
}

TEST_F(ListAttTest, OlderSchemasLackAlignAndIndentsAndSchema10KeptTheFormatInTheFields) {
    // A number field of schema 10 stores a format byte and no level. Such fields load as level 0,
    // which is why the text is rendered as "{0}{0}" at the end.
    const auto oldNumber = [](BYTE format) {
        return Concat({NewClassRecord("Vantri::CGlyphListNum"), Bytes{0x0A, 0x0A, format}});
    };
    struct Case {
        const char* name;
        Bytes bytes;
        ParaList::Type type;
        NumberFormat::Type format;
    };
    // The first case has no format byte of its own: its fields hold formats 1 and 3, and the last
    // one wins, giving AlphaUpper. Its second field starts with 0x8003, a reference to class
    // record 3, after the string class (1) and the string object (2). In the third case type 9 and
    // format 200 are out of range and fall back to None and Decimal.
    const Case cases[] = {
        {"10, the last field's format",
         Concat({Bytes{0x0A, 0x0A, 0x02}, Int32(90), NewClassRecord("Vantri::CGlyphString"), Bytes{0x0A}, Int32(2),
                 oldNumber(1), Bytes{0x03, 0x80, 0x0A, 0x0A, 0x03}, Int32(7), Bytes{0x00, 0x00}}),
         ParaList::Number, NumberFormat::AlphaUpper},
        {"11", Concat({Bytes{0x0B, 0x0A, 0x01, 0x04}, Int32(90), EmptyStringObject(), Int32(7), Bytes{0x00, 0x00}}),
         ParaList::Bullet, NumberFormat::AlphaLower},
        {"11, bytes out of range",
         Concat({Bytes{0x0B, 0x0A, 0x09, 0xC8}, Int32(90), EmptyStringObject(), Int32(7), Bytes{0x00, 0x00}}),
         ParaList::None, NumberFormat::Decimal},
        {"11, a null text", Concat({Bytes{0x0B, 0x0A, 0x01, 0x04}, Int32(90), Bytes{0x00, 0x00}, Int32(7), Bytes{0x00, 0x00}}),
         ParaList::Bullet, NumberFormat::AlphaLower},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto level = LoadLevel(c.bytes);
        EXPECT_EQ(level->GetType(), c.type);
        EXPECT_EQ(level->GetFormat(), c.format);
        EXPECT_EQ(level->GetNumberGap(), 90);
        EXPECT_EQ(level->GetStartAt(), 7);
        // These schemas store neither indents nor alignment, so the level must end up with the
        // values of a new one.
        EXPECT_EQ(level->GetLeftIndent(), 0);
        EXPECT_EQ(level->GetAlign(), Align::Left);
        EXPECT_EQ(level->GetGlyphAttsDelta(), nullptr);  // a null delta stays null
    }
    const auto withFields = LoadLevel(cases[0].bytes);
    EXPECT_EQ(Render(withFields->GetString()), u"{0}{0}");
}

TEST_F(ListAttTest, SchemasOutOfRangeAreRefusedBeforeAnyField) {
    // 9 and 13 lie just outside the accepted schemas 10 to 12. The archive holds nothing but the
    // schema byte, so the refusal has to come before the next read.
    for (const BYTE schema : {BYTE(9), BYTE(13)}) {
        EXPECT_TRUE(TestSupport::RefusedAsUnknownSchema(Bytes{schema}, [](CArchive& ar) {
            Level(ParaList::None)->Serialize(ar);
        })) << int(schema);
    }
}

TEST_F(ListAttsTest, ArchiveWithANullMiddleEntryAndASharedLevel) {
    const auto bullet = Level(ParaList::Bullet);
    bullet->SetGlyphAttsDelta(nullptr);
    const Kernel::CPtr<CListAtts> list = new CListAtts(bullet.get());
    list->SetAt(2, bullet.get());
    // The second occurrence of the level is a reference to object 2 (the class record is 1).
    const Bytes golden = Concat({Bytes{0x0A, 0x0A, 0x03}, ListLevelObject(0x01), Bytes{0x00, 0x00, 0x02, 0x00}});
    // The list part is schema 10, base schema 10 and a count byte of 3. The empty entry is written
    // as a null object, 00 00, so the positions of later levels survive.
    EXPECT_EQ(StoreSerialized(*list), golden);

    const Kernel::CPtr<CListAtts> read = new CListAtts();
    LoadSerialized(golden, *read);
    ASSERT_EQ(read->GetSize(), 3);
    EXPECT_TRUE(*read == *list);
    EXPECT_EQ(read->GetAt(1), CListAtt::GetDefault().get());
    // The reference resolves to the same object, so the level is shared after loading just as it
    // was before storing.
    EXPECT_EQ(read->GetAt(0), read->GetAt(2));
    EXPECT_TRUE(read->GetAt(0)->IsImmutable());
    // The list has a schema of its own: 11 is accepted for a level but unknown here.
    EXPECT_TRUE(TestSupport::RefusedAsUnknownSchema(Bytes{0x0B}, [](CArchive& ar) {
        Kernel::CPtr<CListAtts>(new CListAtts())->Serialize(ar);
    }));
}

TEST_F(ListAttsTest, ALevelCountBeyondTheMaximumKeepsTheFirstLevels) {
    // The count is a single byte, so 255 is the most an archive can claim. The null entries below
    // supply them all, which keeps the data from running out before the limit takes effect.
    Bytes bytes{0x0A, 0x0A, 0xFF};
    for (int i = 0; i < 255; ++i)
        bytes = Concat({bytes, Bytes{0x00, 0x00}});
    RecordingAssertHandler reports;
    const Kernel::CPtr<CListAtts> read = new CListAtts();
    LoadSerialized(bytes, *read);
    EXPECT_EQ(read->GetSize(), CListAtts::c_maxLevels);
    // One report covers the whole surplus; the levels beyond the maximum are not reported one by
    // one.
    EXPECT_EQ(reports.GetCount(), 1u);
}

// ---- property trees -----------------------------------------------------------------------------

TEST_F(ListAttTest, PropertiesLeaveOutDefaultsAndRoundTrip) {
    // With the first argument false, the node leaves out values equal to the defaults; with true,
    // as further down, all eight are written. The second argument makes loading reset absent
    // values.
    const auto sparse = MakeNode(false, false);
    Level(ParaList::None)->GetProperties(sparse.get());
    EXPECT_EQ(sparse->GetValueCount(), 0);
    EXPECT_NE(sparse->GetChild(u"string"), nullptr);
    EXPECT_NE(sparse->GetChild(u"delta"), nullptr);  // the shared empty delta is a delta

    const auto full = MakeNode(true, false);
    Level(ParaList::None)->GetProperties(full.get());
    // The names are compared in order, so a changed writing order fails here too.
    EXPECT_EQ(ValueNames(*full), (std::vector<CString>{u"type", u"format", u"align", u"leftIndent", u"firstIndent",
                                                       u"tabStopPosition", u"numberGap", u"startAt"}));

    const auto level = NumberedLevel();
    const auto node = MakeNode(false, false);
    level->GetProperties(node.get());
    CString format;
    node->GetAttribute(format, u"format");
    // The format is written by name and not as a number, so renaming it would affect stored
    // property trees.
    EXPECT_EQ(format, CString(u"RomanLower"));
    // Reading starts from a None level, so equality at the end shows that each property was really
    // transferred.
    const auto read = Level(ParaList::None);
    EXPECT_TRUE(read->SetProperties(node.get()));
    EXPECT_TRUE(*read == *level);
}

TEST_F(ListAttTest, AbsentValuesStayUnlessResetAndAnAbsentDeltaLeavesNone) {
    for (const bool reset : {false, true}) {
        auto level = NumberedLevel();
        const auto node = MakeNode(false, reset);
        // "Octagon" names no type and is treated like an absent value: the level stays Number
        // without reset and becomes None with it.
        node->WriteValue(u"type", CVariant(u"Octagon"));
        EXPECT_TRUE(level->SetProperties(node.get()));
        EXPECT_EQ(level->GetType(), reset ? ParaList::None : ParaList::Number);
        EXPECT_EQ(level->GetStartAt(), reset ? 1 : 5);
        EXPECT_EQ(level->GetLeftIndent(), reset ? 0 : 360);
        // The delta does not follow the reset rule: without a child for it, the level ends up with
        // null in both rounds.
        EXPECT_EQ(level->GetGlyphAttsDelta(), nullptr);
        EXPECT_EQ(level->GetString().size(), 2u);  // no "string" child: the text stays
    }
}

TEST_F(ListAttsTest, PropertiesKeepEmptyEntriesAndForeignItems) {
    const Kernel::CPtr<CListAtts> list = new CListAtts(NumberedLevel().get());
    list->SetAt(2, Level(ParaList::Bullet).get());
    const auto node = MakeNode(false, false);
    list->GetProperties(node.get());
    std::vector<IClassProperty*> items;
    node->GetChildren(items, IClassProperty::ITEM_TAG);
    ASSERT_EQ(items.size(), 3u);
    // The empty middle entry is written as an item without a class, which holds its place so that
    // the bullet stays at index 2.
    EXPECT_FALSE(items[1]->HasValue(IClassProperty::CLASS_TAG));

    // The target starts with a different level, which loading must replace and not merely extend.
    const Kernel::CPtr<CListAtts> read = new CListAtts(Level(ParaList::Number).get());
    EXPECT_TRUE(read->SetProperties(node.get()));
    EXPECT_TRUE(*read == *list);

    // An item of another class, or of a class nobody knows, is an empty entry.
    WriteObject(items[0], nullptr, CHyperLinkAtt::GetDefault().get());
    // Bad items do not shorten the list; dropping one would move the levels after it to another
    // indent level.
    items[2]->WriteValue(IClassProperty::CLASS_TAG, CVariant(u"Vantri::CNoSuchLevel"));
    EXPECT_TRUE(read->SetProperties(node.get()));
    EXPECT_EQ(read->GetSize(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(read->GetAt(i), CListAtt::GetDefault().get()) << i;
}

// ---- levels ------------------------------------------------------------------------------------------

TEST_F(ListAttsTest, GetAtAndSetAt) {
    const Kernel::CPtr<CListAtts> list = new CListAtts();
    EXPECT_EQ(list->GetAt(0), CListAtt::GetDefault().get());
    const auto number = Level(ParaList::Number);
    // Setting entry 5 of an empty list grows it to six, with entries 0 to 4 empty. The list keeps
    // the very object it is given and makes it immutable, so a later setter call on it would be
    // wrong.
    list->SetAt(5, number.get());
    EXPECT_EQ(list->GetSize(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list->GetAt(i), CListAtt::GetDefault().get());
    EXPECT_EQ(list->GetAt(5), number.get());
    EXPECT_TRUE(number->IsImmutable());
    // Reading outside the list, on either side, gives the shared default and never null, so
    // callers need no range check.
    EXPECT_EQ(list->GetAt(6), CListAtt::GetDefault().get());
    EXPECT_EQ(list->GetAt(-1), CListAtt::GetDefault().get());

    RecordingAssertHandler reports;
    // Writing is stricter than reading: each index outside 0 to c_maxLevels - 1 is reported and
    // leaves the list as it was.
    for (const int refused : {-1, CListAtts::c_maxLevels, INT_MAX})
        list->SetAt(refused, number.get());
    EXPECT_EQ(reports.GetCount(), 3u);
    EXPECT_EQ(list->GetSize(), 6);
}

TEST_F(ListAttsTest, IsNoneAndIsMulti) {
    using L = ParaList::Type;
    // This value is a marker of the test for an empty entry; it is turned into a null pointer
    // before SetAt and never reaches a level.
    constexpr auto null = L(-1);
    struct Case {
        std::vector<L> levels;
        bool none;
        bool multi;
    };
    // A list is none when it has at most one entry and that entry is None or empty. It is multi
    // when an entry after the first has a type other than None. Two None levels are therefore
    // neither.
    const Case cases[] = {
        {{}, true, false},
        {{L::None}, true, false},
        {{null}, true, false},
        {{L::Number}, false, false},
        {{L::None, L::None}, false, false},
        {{L::Number, L::None}, false, false},
        {{L::None, L::Bullet}, false, true},
        {{L::Number, null, L::Number}, false, true},
    };
    for (const Case& c : cases) {
        const Kernel::CPtr<CListAtts> list = new CListAtts();
        // The temporary level is released when the statement ends, so the list has to hold a
        // reference of its own.
        for (std::size_t i = 0; i < c.levels.size(); ++i)
            list->SetAt(int(i), c.levels[i] == null ? nullptr : Level(c.levels[i]).get());
        EXPECT_EQ(list->IsNone(), c.none) << c.levels.size();
        EXPECT_EQ(list->IsMulti(), c.multi) << c.levels.size();
    }
}

TEST_F(ListAttsTest, SetDefaultAt) {
    using L = ParaList::Type;
    constexpr auto null = L(-1);
    // A type value that SetDefaultAt has no text for.
    constexpr auto odd = L(7);
    struct Case {
        const char* name;
        std::vector<L> levels;  // level i has first-line indent -100 × (i + 1)
        int level;
        L type;
        std::u16string text;
        int firstIndent;
        const char16_t* face;  // of the level's delta; null for an empty delta
        bool reported = false;
    };
    // A level added past the end takes the first-line indent of the last stored level: -200 after
    // two levels, -100 for level 9 after one. A level already in the list, or the first of an
    // empty list, gets the negated left indent, -360. Number texts name the numbered levels above
    // and the level itself, so a bullet at 1 and None at 2 give "{0}.{3} ".
    const Case cases[] = {
        {"an empty list", {}, 0, L::None, u"", -360, nullptr},
        {"under two numbered levels", {L::Number, L::Number}, 2, L::Number, u"{0}.{1}.{2} ", -200, nullptr},
        {"a level replaced", {L::Number, L::Number}, 1, L::Number, u"{0}.{1} ", -360, nullptr},
        {"numbers skip bulleted levels", {L::Number, L::Bullet, L::None}, 3, L::Number, u"{0}.{3} ", -300, nullptr},
        {"an empty entry promoted", {L::Number, null}, 1, L::Number, u"{0}.{1} ", -360, nullptr},
        {"None promoted", {L::None}, 1, L::Number, u"{1} ", -100, nullptr},
        {"a bullet at 0", {L::Bullet}, 0, L::Bullet, u"\xF0B7", -360, u"Symbol"},
        {"a bullet at 1", {L::Bullet}, 1, L::Bullet, u"\xF071", -100, u"Wingdings"},
        {"a bullet at 9", {L::Bullet}, 9, L::Bullet, u"\xF0B7", -100, u"Wingdings"},
        {"a bad type", {odd}, 1, odd, u"", -100, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Kernel::CPtr<CListAtts> list = new CListAtts();
        for (std::size_t i = 0; i < c.levels.size(); ++i) {
            if (c.levels[i] == null) {
                list->SetAt(int(i), nullptr);
                continue;
            }
            auto level = Level(c.levels[i]);
            // Different indents for each level reveal which one the new level copied from.
            level->SetFirstIndent(-100 * int(i + 1));
            list->SetAt(int(i), level.get());
        }
        RecordingAssertHandler reports;
        list->SetDefaultAt(c.level, 360);
        // The report is expected for the bad type only; it must stay away in the other cases. The
        // bad type is still stored, with an empty text and an empty delta.
        EXPECT_EQ(reports.HasReport(c_listAttsUnknownListType), c.reported);
        const CListAtt* made = list->GetAt(c.level);
        EXPECT_TRUE(made->IsImmutable());
        EXPECT_EQ(made->GetType(), c.type);
        EXPECT_EQ(Render(made->GetString()), c.text);
        EXPECT_EQ(made->GetLeftIndent(), 360);
        EXPECT_EQ(made->GetFirstIndent(), c.firstIndent);
        EXPECT_EQ(made->GetFormat(), NumberFormat::Decimal);
        EXPECT_EQ(made->GetStartAt(), 1);
        const CGlyphAttsDelta* delta = made->GetGlyphAttsDelta();
        // Only bullets bring a font, since their characters depend on the face; numbered levels
        // use the paragraph's own and get an empty delta.
        if (c.face == nullptr) {
            EXPECT_TRUE(delta->empty());
        } else {
            EXPECT_EQ(delta->Get(GlyphString::FontFace), CString(c.face));
            EXPECT_EQ(delta->Get(GlyphInt::CharSet), 2);
            EXPECT_EQ(delta->Get(GlyphInt::PitchAndFamily), 0);
        }
    }
}

TEST_F(ListAttsTest, BulletLevelsZeroToNineFollowTheTable) {
    // One character for each level from 0 to 9. The last equals the first, yet the two differ in
    // face: the cases above expect Symbol at level 0 and Wingdings at level 9.
    const std::u16string bullets = u"\xF0B7\xF071\xF0FC\xF06E\xF076\xF077\xF0AD\xF0AE\xF0A8\xF0B7";
    const Kernel::CPtr<CListAtts> list = new CListAtts(Level(ParaList::Bullet).get());
    for (int level = 0; level < 10; ++level) {
        // The levels are made in rising order: level 0 replaces the stored bullet, and each later
        // one is added at the end and stays a bullet like those before it.
        list->SetDefaultAt(level, 100);
        EXPECT_EQ(Render(list->GetAt(level)->GetString()), bullets.substr(std::size_t(level), 1)) << level;
    }
    // These are pointer comparisons: levels with the same face share one delta object, while level
    // 0 needs its own.
    EXPECT_NE(list->GetAt(0)->GetGlyphAttsDelta(), list->GetAt(1)->GetGlyphAttsDelta());
    EXPECT_EQ(list->GetAt(2)->GetGlyphAttsDelta(), list->GetAt(9)->GetGlyphAttsDelta());  // made once
}

TEST_F(ListAttsTest, AStoredLevelOfTheLargestIntDoesNotLoop) {
    const Kernel::CPtr<CListAtts> list = new CListAtts(Level(ParaList::Number).get());
    RecordingAssertHandler reports;
    // Growing the list to hold this level would need INT_MAX + 1 entries, which overflows an int.
    // The level is refused with a report before any work, as is -1.
    list->SetDefaultAt(INT_MAX, 360);
    list->SetDefaultAt(-1, 360);
    EXPECT_EQ(reports.GetCount(), 2u);
    EXPECT_EQ(list->GetSize(), 1);
    EXPECT_EQ(list->GetAt(INT_MAX), CListAtt::GetDefault().get());

    CParaAttsFlat flat;
    flat.Set(ParaAtt::Lists, Kernel::CValuePtr<CAtt>(list->GetImmutable()));
    // An indent level read from a paragraph can be just as large; looking it up gives the default
    // level.
    flat.Set(ParaInt::IndentLevel, INT_MAX);
    EXPECT_EQ(flat.GetCurrentListAtt(), CListAtt::GetDefault().get());
}

// ---- the paragraph sets -------------------------------------------------------------------------

TEST_F(ListAttsTest, DeltaListLevels) {
    const auto delta = NewParaDelta();
    const Kernel::CPtr<CListAtts> fallback = new CListAtts(Level(ParaList::Bullet).get());
    // Without a Lists entry the delta returns the caller's fallback itself, and a null fallback
    // comes back as null.
    EXPECT_EQ(delta->GetListAtts(fallback), fallback.get());
    EXPECT_EQ(delta->GetListAtt(0, nullptr), nullptr);
    // A Lists entry that is present but null counts as no list: adding level 2 builds a new one
    // with entries 0 and 1 empty, hence size 3.
    delta->Add(ParaAtt::Lists, nullptr);
    const auto number = Level(ParaList::Number);
    delta->Add(number.get(), 2);
    const CListAtts* built = delta->GetListAtts(nullptr);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->GetSize(), 3);
    EXPECT_EQ(delta->GetListAtt(2, nullptr), number.get());
    EXPECT_TRUE(built->IsImmutable());

    // A shared list is changed on a copy.
    const auto other = NewParaDelta();
    // The delta now shares the fallback list, so adding a level must not write into it. The copy
    // has two entries and keeps the bullet at 0, while the fallback still has one.
    other->Add(ParaAtt::Lists, fallback.get());
    other->Add(number.get(), 1);
    EXPECT_EQ(fallback->GetSize(), 1);
    EXPECT_EQ(other->GetListAtts(nullptr)->GetSize(), 2);
    EXPECT_TRUE(other->GetListAtts(nullptr)->GetAt(0)->IsBullet());

    // An object of another class in Lists is no list.
    other->Add(ParaAtt::Lists, CHyperLinkAtt::GetDefault().get());
    EXPECT_EQ(other->GetListAtts(fallback), fallback.get());
    // Adding a level replaces the foreign object with a new list of one entry.
    other->Add(number.get(), 0);
    EXPECT_EQ(other->GetListAtts(nullptr)->GetSize(), 1);
}

TEST_F(ListAttsTest, ScalingAndContainmentReachTheList) {
    const Kernel::CPtr<CListAtts> list = new CListAtts(NumberedLevel().get());
    const auto delta = NewParaDelta();
    delta->Add(ParaAtt::Lists, list.get());
    // Scaling puts a scaled copy into the delta (360 * 2 = 720). The original list keeps its 360,
    // which the containment checks below depend on.
    delta->ScaleBy(2, 1);
    EXPECT_EQ(delta->GetListAtt(0, nullptr)->GetLeftIndent(), 720);

    CParaAttsFlat flat;
    flat.Set(ParaAtt::Lists, Kernel::CValuePtr<CAtt>(list->GetImmutable()));
    const auto same = NewParaDelta();
    same->Add(ParaAtt::Lists, Kernel::CPtr<CListAtts>(new CListAtts(NumberedLevel().get())).get());
    // Containment compares lists by value: a separately built equal list is contained, the scaled
    // one is not.
    EXPECT_TRUE(flat.ContainsDelta(*same));
    EXPECT_FALSE(flat.ContainsDelta(*delta));

    const Kernel::CPtr<CParaAtts> atts = new CParaAtts(NewParaDelta().get());
    atts->Set(ParaAtt::Lists, list.get());
    atts->SetStyleSheet(SharedAttsTest::BareSheet(0));
    const auto shared = atts->GetShared();
    // The scale delta must carry the scaled list as well, or the paragraph would scale without its
    // list indents.
    const auto scale = shared->MakeScaleDelta(2, 1);
    EXPECT_EQ(scale->GetListAtt(0, nullptr)->GetLeftIndent(), 720);
}

TEST_F(ListAttsTest, FlatAndSharedSetsAnswerTheParagraphsLevel) {
    CParaAttsFlat flat;
    // Without a list, the list itself is null and the level count 0, but the current level is the
    // default and not null, so callers can use it directly.
    EXPECT_EQ(flat.GetListAtts(), nullptr);
    EXPECT_EQ(flat.GetListAttLevels(), 0);
    EXPECT_EQ(flat.GetCurrentListAtt(), CListAtt::GetDefault().get());
    flat.Set(ParaAtt::Lists, Kernel::CValuePtr<CAtt>(NumberedLevel()->GetImmutable()));
    EXPECT_EQ(flat.GetListAtts(), nullptr);  // a single level is no list
    const Kernel::CPtr<CListAtts> list = new CListAtts();
    const auto level = NumberedLevel();
    // Level 3 is the only one set, which makes four entries. The paragraph's indent level of 3
    // then selects it as the current level.
    list->SetAt(3, level.get());
    flat.Set(ParaAtt::Lists, Kernel::CValuePtr<CAtt>(list->GetImmutable()));
    flat.Set(ParaInt::IndentLevel, 3);
    EXPECT_EQ(flat.GetListAttLevels(), 4);
    EXPECT_EQ(flat.GetListAtt(3), level.get());
    EXPECT_EQ(flat.GetCurrentListAtt(), level.get());

    const Kernel::CPtr<CParaAtts> atts = new CParaAtts(NewParaDelta().get());
    atts->Set(ParaAtt::Lists, list.get());
    atts->Set(ParaInt::IndentLevel, 3);
    atts->SetStyleSheet(SharedAttsTest::BareSheet(0));
    // The shared set must give the same answers as the flat one, including the default for the
    // empty entry 1.
    const auto shared = atts->GetShared();
    EXPECT_EQ(shared->GetListAttLevels(), 4);
    EXPECT_EQ(shared->GetCurrentListAtt(), level.get());
    EXPECT_EQ(shared->GetListAtt(1), CListAtt::GetDefault().get());
}

} // namespace
