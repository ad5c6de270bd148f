// Break glyphs and glyph-index glyphs: texts, marks and widths, equality, archive and property
// forms.
#include "GlyphTestUtil.h"

#include "attributes/PropertyHelpers.h"
#include "model/glyphs/GlyphBreak.h"
#include "model/glyphs/GlyphGlyphIndex.h"

using namespace GlyphTest;

namespace {

using namespace Vantri;
using namespace SetTest;
using namespace AttTest;

// The cast is unchecked and relies on BreakGlyph returning a break glyph for whatever kind it is
// given.
const CGlyphBreak& BreakOf(Break::Type kind) { return *static_cast<const CGlyphBreak*>(BreakGlyph(kind)); }

class GlyphBreakTest : public MeasuredFixture {};

TEST_F(GlyphBreakTest, KindsAsOneTable) {
    struct Case {
        Break::Type kind;
        const char16_t* description;
        WCHAR mark;
        WCHAR unicode;
    };
    // The last row uses 7, a kind without a name here. It gets the general description and
    // otherwise the same mark and character as a page break.
    const Case cases[] = {
        {Break::Line, u"{Line Break}", 0xF0BF, 0x2028},   {Break::Column, u"{Column Break}", 0xF03E, 0x000C},
        {Break::Page, u"{Page Break}", 0xF0DF, 0x000C},   {Break::Frame, u"{Frame Break}", 0xF0AF, 0x000C},
        {Break::Type(7), u"{Break}", 0xF0DF, 0x000C},
    };
    const auto atts = Atts();
    for (const Case& c : cases) {
        // Adds the kind to any failure message, since all rows share the same checks.
        SCOPED_TRACE(int(c.kind));
        const CGlyphBreak& glyph = BreakOf(c.kind);
        EXPECT_EQ(glyph.GetBreakType(), c.kind);
        EXPECT_EQ(glyph.GetDescription(), CString(c.description));
        EXPECT_EQ(glyph.GetDisplayCharW(nullptr, true), c.mark);
        // With special characters hidden a break is shown as a plain space, whatever its kind.
        EXPECT_EQ(glyph.GetDisplayCharW(nullptr, false), u' ');
        EXPECT_EQ(glyph.GetUnicode(), c.unicode);
        EXPECT_EQ(glyph.AsCString(), CString(u"\n"));
        EXPECT_EQ(glyph.GetHash(), DWORD(c.kind));
        EXPECT_FALSE(glyph.SaveAsText());

        const auto display = glyph.GetDisplayAtts(atts, true);
        EXPECT_EQ(display->Get(GlyphString::FontFace), CString(u"Symbol"));
        EXPECT_EQ(display->Get(GlyphInt::CharSet), 2);
        EXPECT_EQ(display->Get(GlyphBool::IsShowSpecialChar), c.kind != Break::Line);
        // Only the visible mark needs the symbol font; otherwise the given attributes come back as
        // they are.
        EXPECT_TRUE(glyph.GetDisplayAtts(atts, false) == atts);
        // A break never advances the line; its black box is the mark's.
        const ABC abc = glyph.GetABCWidths(atts);
        EXPECT_EQ(CGlyph::GetABCWidth(abc), 0);
        EXPECT_EQ(abc.abcB, 8u);
    }
}

TEST_F(GlyphBreakTest, BreaksOfOneKindAreEqualWhateverTheirInstance) {
    const Kernel::CPtr<CGlyph> page = new CGlyphBreak(Break::Page);
    // A separate instance, not the shared one, so equality has to come from the kind and not from
    // the address.
    EXPECT_TRUE(*page == *BreakGlyph(Break::Page));
    EXPECT_FALSE(*page == *BreakGlyph(Break::Column));
    // A page break reports 0x000C as its character, yet a character glyph with that very code is
    // not equal to it.
    EXPECT_FALSE(*page == *Char(WCHAR(0x000C)));
    // This compares addresses: asking twice for one kind gives the same shared glyph.
    EXPECT_EQ(BreakGlyph(Break::Page), BreakGlyph(Break::Page));
}

// ---- archive and property forms ----------------------------------------------------------------

Bytes BreakRecord(BYTE schema, BYTE kind) {
    // After the class header a break's record is just two bytes, the schema and the kind.
    return Concat({NewClassRecord("Vantri::CGlyphBreak"), Bytes{schema, kind}});
}

TEST_F(GlyphBreakTest, ArchiveBytes) {
    EXPECT_EQ(StoreObject(BreakGlyph(Break::Page)), BreakRecord(0x0A, 0x02));
    // The kind is stored as its number in a single byte, so a frame break, 100, becomes 0x64.
    EXPECT_EQ(StoreObject(BreakGlyph(Break::Frame)), BreakRecord(0x0A, 0x64));
    // Schemas 0 and 10 share one layout and both load, while 11 is refused below.
    for (const BYTE schema : {BYTE(0), BYTE(10)}) {
        const auto read = LoadGlyph(BreakRecord(schema, 0x01));
        EXPECT_EQ(read->GetBreakType(), Break::Column);
        // Loading creates a new glyph, and GetShared leads from it to the one instance used for
        // that kind.
        EXPECT_EQ(read->GetShared(), BreakGlyph(Break::Column));
    }
    EXPECT_TRUE(RefusedAsUnknownSchema(BreakRecord(0x0B, 0x01)));
}

TEST_F(GlyphBreakTest, PropertiesNameTheKindButALineBreak) {
    // A line break is the default kind, so this node gets no value at all; the node made with true
    // as its first argument gets the name as well.
    const auto line = MakeNode(false, true);
    ASSERT_TRUE(BreakGlyph(Break::Line)->GetProperties(line.get()));
    EXPECT_EQ(line->GetValueCount(), 0);
    const auto all = MakeNode(true, true);
    BreakGlyph(Break::Line)->GetProperties(all.get());
    CString name;
    EXPECT_TRUE(ReadStringProperty(all.get(), u"type", name));
    EXPECT_EQ(name, CString(u"Line"));
    const auto frame = MakeNode(false, true);
    BreakGlyph(Break::Frame)->GetProperties(frame.get());
    // A frame break is written under this special name, and SetProperties below turns it back into
    // the frame kind.
    EXPECT_TRUE(ReadStringProperty(frame.get(), u"type", name));
    EXPECT_EQ(name, CString(u"_VantriBreak97"));

    const Kernel::CPtr<CGlyph> read = static_cast<CGlyph*>(CGlyphBreak::CreateObject());
    ASSERT_TRUE(read->SetProperties(frame.get()));
    EXPECT_EQ(read->GetBreakType(), Break::Frame);
    // Absent or unknown: a line break under the reset-missing query, else unchanged.
    const auto unknown = MakeNode(false, false);
    unknown->WriteValue(u"type", CVariant(CString(u"Sideways")));
    ASSERT_TRUE(read->SetProperties(unknown.get()));
    EXPECT_EQ(read->GetBreakType(), Break::Frame);
    unknown->SetResetMissing(true);
    ASSERT_TRUE(read->SetProperties(unknown.get()));
    EXPECT_EQ(read->GetBreakType(), Break::Line);
    // Sets the glyph back to a frame break first, so that the line break found next can't be a
    // leftover.
    read->SetProperties(frame.get());
    // The node was left empty by the line break above. Reading it resets the kind to Line, so
    // leaving out the default loses nothing in a round trip.
    ASSERT_TRUE(read->SetProperties(line.get()));
    EXPECT_EQ(read->GetBreakType(), Break::Line);
}

// ---- glyph-index glyphs ------------------------------------------------------------------------

class GlyphIndexTest : public MeasuredFixture {};

TEST_F(GlyphIndexTest, TextsMatchingAndMetricsOfTheIndex) {
    CGlyph* glyph = Factory().GetGlyphIndex(42, 0);
    // The index appears as four hexadecimal digits: 42 is 002a.
    EXPECT_EQ(glyph->GetDescription(), CString(u"{G+002a}"));
    EXPECT_EQ(glyph->AsCString(), CString(u"{G+002a}"));
    EXPECT_FALSE(glyph->SaveAsText());
    EXPECT_EQ(glyph->GetUnicode(), 0xFFFC);
    EXPECT_EQ(glyph->AsGlyphIndex(), glyph);
    EXPECT_EQ(glyph->AsChar(), nullptr);
    // A second instance with the same index matches the first but does not compare equal to it,
    // unlike breaks, where the kind alone decides equality.
    const Kernel::CPtr<CGlyph> copy = new CGlyphGlyphIndex(42);
    EXPECT_TRUE(glyph->IsMatch(copy, false));
    EXPECT_FALSE(*glyph == *copy);
    EXPECT_FALSE(glyph->IsMatch(Factory().GetGlyphIndex(43, 0), true));
    // The character code of the asterisk is also 42, so this shows that an index is not mistaken
    // for a character code.
    EXPECT_FALSE(glyph->IsMatch(Char(u'*'), true));

    const auto atts = Atts();
    // The expected metrics are looked up by index in the same attributes, so the test doesn't
    // depend on the numbers of a particular font.
    const CCharAtts record = atts->GetCharAttsByIndex(42);
    EXPECT_EQ(glyph->GetGlyphIndex(atts), 42);
    // The index is held by the glyph itself, so no attributes are needed to get it.
    EXPECT_EQ(glyph->GetGlyphIndex(nullptr), 42);
    const ABC abc = glyph->GetABCWidths(atts);
    EXPECT_EQ(abc.abcA, record.a);
    EXPECT_EQ(abc.abcB, record.b);
    EXPECT_EQ(abc.abcC, record.c);
    EXPECT_EQ(glyph->GetAscent(atts), record.ascent);
    EXPECT_EQ(glyph->GetDescent(atts), record.descent);
    // Showing special characters changes nothing here, whereas a break switches to its symbol
    // font.
    EXPECT_TRUE(glyph->GetDisplayAtts(atts, true) == atts);
}

TEST_F(GlyphIndexTest, ArchiveAndPropertyForms) {
    // After schema 10 the index takes four bytes, low byte first: 42 is 2A 00 00 00.
    const Bytes record = Concat({NewClassRecord("Vantri::CGlyphGlyphIndex"), Bytes{0x0A, 0x2A, 0x00, 0x00, 0x00}});
    EXPECT_EQ(StoreObject(Factory().GetGlyphIndex(42, 0)), record);
    const auto read = LoadGlyph(record);
    EXPECT_EQ(read->GetGlyphIndex(nullptr), 42);
    // The same mask is expected again below for a glyph filled from properties, so both ways of
    // reading must set it.
    EXPECT_EQ(read->GetGlyphMask(), 0x10003u);
    EXPECT_EQ(read->GetShared(), Factory().GetGlyphIndex(42, 0));
    // Schema 9 is refused here, although a break accepts one as low as 0. The record stops at the
    // schema byte because nothing after it is reached.
    EXPECT_TRUE(RefusedAsUnknownSchema(Concat({NewClassRecord("Vantri::CGlyphGlyphIndex"), Bytes{0x09}})));

    const auto node = MakeNode(false, true);
    Factory().GetGlyphIndex(0, 0)->GetProperties(node.get());
    // Starts at -1 so that the 0 below can only come from the node. Index 0 is written even to a
    // node that leaves out a line break's default kind.
    int index = -1;
    EXPECT_TRUE(ReadIntProperty(node.get(), u"index", index));
    EXPECT_EQ(index, 0);
    node->WriteValue(u"index", CVariant(LONGLONG(7)));
    const Kernel::CPtr<CGlyph> fromNode = static_cast<CGlyph*>(CGlyphGlyphIndex::CreateObject());
    ASSERT_TRUE(fromNode->SetProperties(node.get()));
    EXPECT_EQ(fromNode->GetGlyphIndex(nullptr), 7);
    EXPECT_EQ(fromNode->GetGlyphMask(), 0x10003u);
    const auto empty = MakeNode(false, true);
    // The node has no index and resets missing values, so the 7 read before gives way to 0.
    ASSERT_TRUE(fromNode->SetProperties(empty.get()));
    EXPECT_EQ(fromNode->GetGlyphIndex(nullptr), 0);
}

} // namespace
