// Character glyphs: what they display and how they measure in the fixed faces, their texts and
// matching, and their archive and property forms.
#include "GlyphTestUtil.h"

#include "base/CodePages.h"
#include "model/glyphs/GlyphChar.h"
#include "model/glyphs/GlyphString.h"

#include <thread>

using namespace GlyphTest;

namespace {

using namespace Vantri;
using namespace SetTest;
using namespace AttTest;

// AsChar is dereferenced unchecked, so this suits only characters whose glyph has a character
// form.
const CGlyphChar& CharGlyph(WCHAR c) { return *Char(c)->AsChar(); }

// These tests need the measured fixed faces, because both the character shown and its widths
// depend on what the face contains.
class GlyphCharDisplayTest : public MeasuredFixture {};

// Each row gives one combination of flags and the single character expected from it. Together the
// rows fix the precedence: a shown mark comes first, then substitution, then the fallback for a
// face that lacks the character. Capitals apply even where the face lacks the character, as the
// last row shows by turning 0x00E9 into 0x00C9.
TEST_F(GlyphCharDisplayTest, DisplayCharactersAsOneTable) {
    struct Case {
        WCHAR c;
        // showSpecial and ignoreSmallCaps are arguments of the call, while the other three become
        // part of the attribute set.
        bool showSpecial, allCaps, smallCaps, ignoreSmallCaps, substituted;
        // Only picks the face below: true takes Vantri Fixed, false takes Vantri Latin.
        bool fontHasIt;
        WCHAR shown;
    };
    // Ignoring small caps does not switch off all caps. With both caps flags and ignoreSmallCaps
    // set, u'a' still gives u'A', while small caps alone with ignoreSmallCaps leaves u'a'.
    const Case cases[] = {
        {u'a', false, false, false, false, false, true, u'a'},
        {u'a', false, true, false, false, false, true, u'A'},
        {u'a', false, false, true, false, false, true, u'A'},
        {u'a', false, false, true, true, false, true, u'a'},
        {u'a', false, true, true, true, false, true, u'A'},
        {u'a', false, false, false, false, true, true, u' '},
        {u' ', true, false, false, false, false, true, 0x00B7},
        {u' ', false, false, false, false, false, true, u' '},
        {u'\t', true, false, false, false, false, true, 0x00BB},
        {u'\t', false, false, false, false, false, true, u'\t'},
        {0x00A0, true, false, false, false, false, true, 0x00B7},
        {0x00A0, false, false, false, false, false, true, 0x00A0},
        {0x00AD, true, false, false, false, false, true, u'-'},
        {0x00AD, false, false, false, false, false, true, 0x00AD},
        {0x2011, true, false, false, false, false, true, u'-'},
        {0x2011, false, false, false, false, false, true, 0x2011},
        // The shown mark wins over substitution; substitution over the font.
        {u' ', true, false, false, false, true, true, 0x00B7},
        {0x4E00, false, false, false, false, true, false, u' '},
        // The font lacks the character: blanks show a space, the non-breaking hyphen a hyphen.
        {0x2011, false, false, false, false, false, false, u'-'},
        {0x00A0, false, false, false, false, false, false, u' '},
        {0x2003, false, false, false, false, false, false, u' '},
        {0x4E00, false, false, false, false, false, false, 0x4E00},
        {0x00E9, false, true, false, false, false, false, 0x00C9},
    };
    for (const Case& c : cases) {
        const auto atts = Atts({.face = c.fontHasIt ? u"Vantri Fixed" : u"Vantri Latin",
                                .allCaps = c.allCaps,
                                .smallCaps = c.smallCaps,
                                .substituted = c.substituted});
        // The whole row is streamed on failure, since one assertion serves every row and its line
        // would not tell which case broke. The character appears in hexadecimal.
        EXPECT_EQ(CharGlyph(c.c).GetDisplayCharW(atts, c.showSpecial, c.ignoreSmallCaps), c.shown)
            << std::hex << unsigned(c.c) << " show " << c.showSpecial << " caps " << c.allCaps << c.smallCaps
            << c.ignoreSmallCaps << " substituted " << c.substituted << " font " << c.fontHasIt;
    }
}

// A mark is drawn with a different attribute set from the text around it, so the set has to change
// together with the character. Drawing the mark with the text's own set would use whatever face
// the text has.
TEST_F(GlyphCharDisplayTest, SpecialCharactersShowTheirMarksInTheMarkFace) {
    const auto atts = Atts();
    // These are the five characters that the table above replaces by a mark when special
    // characters are shown.
    for (const WCHAR c : {u' ', u'\t', WCHAR(0x00A0), WCHAR(0x00AD), WCHAR(0x2011)}) {
        const auto display = Char(c)->GetDisplayAtts(atts, true);
        EXPECT_EQ(display->Get(GlyphString::FontFace), CString(u"Arial")) << unsigned(c);
        EXPECT_EQ(display->Get(GlyphInt::CharSet), 0);
        EXPECT_EQ(display->Get(GlyphInt::PitchAndFamily), 18);
        EXPECT_EQ(display->Get(GlyphInt::Height), 20);
        // Only the marks that stand for a visible character say so.
        EXPECT_EQ(display->Get(GlyphBool::IsShowSpecialChar), c != u' ' && c != u'\t') << unsigned(c);
        // With marks hidden the caller's set comes back unchanged, even for a character that has a
        // mark.
        EXPECT_TRUE(Char(c)->GetDisplayAtts(atts, false) == atts);
    }
    // Asking for marks changes nothing for a character that has none.
    EXPECT_TRUE(Char(u'a')->GetDisplayAtts(atts, true) == atts);
    // One delta for all: equal display sets are one shared instance.
    EXPECT_TRUE(Char(u' ')->GetDisplayAtts(atts, true) == Char(u'\t')->GetDisplayAtts(atts, true));
}

// The display sets are derived on request and shared, so several threads may derive the same one
// at the same moment. They must still all end up with equal sets.
TEST_F(GlyphCharDisplayTest, ThreadsShowingMarksAtOnceAgreeOnTheMarkSets) {
    const auto atts = Atts({.height = 22});
    constexpr int c_threads = 4;
    // Both vectors get their full size before the threads start. Each thread then writes only its
    // own element, so no lock is needed and nothing is reallocated under another thread.
    std::vector<Kernel::CValuePtr<CGlyphAtts>> blanks(c_threads);
    std::vector<Kernel::CValuePtr<CGlyphAtts>> specials(c_threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < c_threads; ++t)
        threads.emplace_back([&, t] {
            // A space and a non-breaking space cover both kinds of mark set, the one without
            // IsShowSpecialChar and the one with it.
            blanks[std::size_t(t)] = Char(u' ')->GetDisplayAtts(atts, true);
            specials[std::size_t(t)] = Char(0x00A0)->GetDisplayAtts(atts, true);
        });
    // Joining first makes the writes of each thread visible here, so the results can be read
    // without further synchronisation.
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < c_threads; ++t) {
        EXPECT_TRUE(blanks[std::size_t(t)] == blanks[0]);
        EXPECT_TRUE(specials[std::size_t(t)] == specials[0]);
    }
    // The two sets differ at least in IsShowSpecialChar, so sharing must not merge them.
    EXPECT_FALSE(blanks[0] == specials[0]);
    EXPECT_TRUE(specials[0]->Get(GlyphBool::IsShowSpecialChar));
}

// Switching marks on must not reflow the text. The space keeps its left bearing and total advance,
// and only the black box becomes that of the dot; the right bearing takes up the difference. With
// a total of 10 and a box of 8, the two bearings together come to 2.
TEST_F(GlyphCharDisplayTest, TheShownSpaceKeepsItsAdvance) {
    const auto atts = Atts();
    const ABC space = atts->GetABCWidths(u' ');
    // Without this the check for a box of 8 would prove little, since the space's own box might
    // already be that wide.
    ASSERT_LT(space.abcB, 8u);
    const ABC shown = Char(u' ')->GetABCWidths(atts);
    EXPECT_EQ(shown.abcA, space.abcA);
    // The middle dot's black box at 20 units.
    EXPECT_EQ(shown.abcB, 8u);
    EXPECT_EQ(CGlyph::GetABCWidth(shown), 10);
    // A character without a mark measures as its record says.
    const ABC x = Char(u'x')->GetABCWidths(atts);
    // For x the record adds up as 1 + 8 + 1 = 10, the same advance as the shown space above.
    EXPECT_EQ(x.abcA, 1);
    EXPECT_EQ(x.abcB, 8u);
    EXPECT_EQ(x.abcC, 1);
    EXPECT_EQ(Char(u'x')->GetAscent(atts), atts->GetAscent(u'x'));
    EXPECT_EQ(Char(u'x')->GetDescent(atts), atts->GetDescent(u'x'));
    EXPECT_EQ(Char(u'x')->GetGlyphIndex(atts), int(atts->GetCharAtts(u'x').glyphIndex));
    // Without an attribute set there is no face to look in, and -1 reports that no index is known.
    EXPECT_EQ(Char(u'x')->GetGlyphIndex(nullptr), -1);
}

class GlyphCharTest : public GlyphFixture {};

TEST_F(GlyphCharTest, TextsDescriptionsAndDerivedFields) {
    EXPECT_EQ(Char(u'a')->AsCString(), CString(u"a"));
    EXPECT_EQ(Char(u'a')->GetDescription(), CString(u"a"));
    // Characters that would be invisible or ambiguous in a description get a name in braces, while
    // a plain letter describes itself.
    EXPECT_EQ(Char(0x00A0)->GetDescription(), CString(u"{Non-breaking Space}"));
    EXPECT_EQ(Char(0x00AD)->GetDescription(), CString(u"{Optional Hyphen}"));
    EXPECT_EQ(Char(0x2011)->GetDescription(), CString(u"{Non-breaking Hyphen}"));
    // The text form stays the character itself; the braces belong to the description only.
    EXPECT_EQ(Char(0x00A0)->AsCString(), CString(WCHAR(0x00A0)));
    EXPECT_EQ(Char(0x00A0)->GetUnicode(), 0x00A0);
    EXPECT_TRUE(Char(u'a')->SaveAsText());
    EXPECT_EQ(CharGlyph(u'a').GetCapitalCharW(), u'A');
    // The sharp s has no one-character capital in the simple mapping, so it stays as it is.
    EXPECT_EQ(CharGlyph(0x00DF).GetCapitalCharW(), 0x00DF);
    EXPECT_TRUE(CharGlyph(0x2011).IsEmulated());
    EXPECT_TRUE(CharGlyph(0x00AD).IsEmulated());
    // The ordinary space counts as emulated along with the two special hyphens.
    EXPECT_TRUE(CharGlyph(u' ').IsEmulated());
    EXPECT_FALSE(CharGlyph(u'a').IsEmulated());
    EXPECT_TRUE(dynamic_cast<const CGlyphTab*>(Char(u'\t')) != nullptr);
}

// The byte is worked out at the time of the call. The same 0x00E9 glyph answers 0xE9 under code
// page 1252 and 0x7F under 1251, so a result kept from an earlier call would be wrong after a
// change.
TEST_F(GlyphCharTest, TheAnsiCharacterFollowsTheAnsiSettingOfTheMoment) {
    {
        // The inner block ends this setting before the Cyrillic one is installed.
        const ScopedAnsiCodePage latin(1252);
        EXPECT_EQ(BYTE(CharGlyph(0x00E9).GetCharA()), 0xE9);
        // A character the code page cannot express gives 0x7F. The cast to BYTE matters for the
        // other values, because a signed char of 0xE9 would compare as negative.
        EXPECT_EQ(BYTE(CharGlyph(0x4E00).GetCharA()), 0x7F);
    }
    const ScopedAnsiCodePage cyrillic(1251);
    EXPECT_EQ(BYTE(CharGlyph(0x0416).GetCharA()), 0xC6);
    EXPECT_EQ(BYTE(CharGlyph(0x00E9).GetCharA()), 0x7F);
}

// The second argument selects the comparison. When false, only the very same object matches; when
// true, the characters are compared without regard to case.
TEST_F(GlyphCharTest, MatchingIsIdentityOrCaselessComparison) {
    EXPECT_TRUE(Char(u'a')->IsMatch(Char(u'A'), true));
    EXPECT_FALSE(Char(u'a')->IsMatch(Char(u'A'), false));
    EXPECT_TRUE(Char(u'a')->IsMatch(Char(u'a'), false));
    EXPECT_FALSE(Char(u'a')->IsMatch(Char(u'b'), true));
    // A separate object with the same character tells the two modes apart: it fails by identity
    // but matches by character, even though its class differs from that of the shared glyph.
    const Kernel::CPtr<CGlyph> copy = new CGlyphWideChar(u'a');
    EXPECT_FALSE(Char(u'a')->IsMatch(copy, false));
    EXPECT_TRUE(Char(u'a')->IsMatch(copy, true));
    EXPECT_FALSE(Char(u'a')->IsMatch(BreakGlyph(Break::Line), true));
    EXPECT_FALSE(Char(u'a')->IsMatch(nullptr, true));
}

// ---- archive forms ---------------------------------------------------------------------------

Bytes CharRecord(WCHAR c) {
    // The record holds 0x0A, the schema 11 and then the character, low byte first, so 0x4E00 is
    // stored as 00 4E. The leading 0x0A sets this form apart from the older one, where a single
    // character byte follows the class.
    return Concat({NewClassRecord("Vantri::CGlyphChar"), Bytes{0x0A, 0x0B, BYTE(c), BYTE(c >> 8)}});
}

TEST_F(GlyphCharTest, ArchiveBytesOfTheThreeCharacterClasses) {
    EXPECT_EQ(StoreObject(Char(u'a')), CharRecord(u'a'));
    EXPECT_EQ(StoreObject(Char(0x4E00)), CharRecord(0x4E00));
    // The tab stores its class alone.
    EXPECT_EQ(StoreObject(Char(u'\t')), NewClassRecord("Vantri::CGlyphTab"));
    // The wide class writes neither 0x0A nor a schema, just the two bytes of the character.
    const Kernel::CPtr<CGlyph> wide = new CGlyphWideChar(u'x');
    EXPECT_EQ(StoreObject(wide), Concat({NewClassRecord("Vantri::CGlyphWideChar"), Bytes{0x78, 0x00}}));

    // 0xD800 is half of a surrogate pair; it must survive as a plain 16-bit value and not be
    // replaced as invalid.
    for (const WCHAR c : {u'a', WCHAR(0x4E00), WCHAR(0xD800)}) {
        const auto read = LoadGlyph(CharRecord(c));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->AsChar()->GetChar(), c);
        EXPECT_EQ(read->GetGlyphMask(), CGlyphChar::CalcGlyphMask(c));
        // Reading creates an object of its own. GetShared leads from it to the one glyph the
        // factory keeps for that character, which identity comparisons rely on.
        EXPECT_NE(read.get(), Char(c));
        EXPECT_EQ(read->GetShared(), Char(c));
    }
    const auto tab = LoadGlyph(NewClassRecord("Vantri::CGlyphTab"));
    EXPECT_EQ(tab->GetUnicode(), u'\t');
    EXPECT_TRUE(dynamic_cast<const CGlyphTab*>(tab.get()) != nullptr);
    // The bytes 16 04 are 0x0416 with the low byte first, a letter that is already a capital.
    const auto readWide = LoadGlyph(Concat({NewClassRecord("Vantri::CGlyphWideChar"), Bytes{0x16, 0x04}}));
    EXPECT_EQ(readWide->AsChar()->GetCapitalCharW(), 0x0416);
    EXPECT_EQ(readWide->GetShared(), Char(0x0416));
}

TEST_F(GlyphCharTest, TheOlderOneByteFormIsTheCharacterInTheAnsiCodePage) {
    const ScopedAnsiCodePage latin(1252);
    struct Case {
        BYTE stored;
        WCHAR read;
    };
    // 0x80 becomes 0x20AC under code page 1252, which shows that the byte is converted and not
    // merely widened. A stored zero is a character too and reads back as 0.
    for (const Case& c : {Case{0x41, u'A'}, Case{0xE9, 0x00E9}, Case{0x80, 0x20AC}, Case{0x00, 0x0000}}) {
        const auto read = LoadGlyph(Concat({NewClassRecord("Vantri::CGlyphChar"), Bytes{c.stored}}));
        EXPECT_EQ(read->AsChar()->GetChar(), c.read) << int(c.stored);
        EXPECT_EQ(read->GetGlyphMask(), CGlyphChar::CalcGlyphMask(c.read));
    }
    // A byte that is a lead byte alone in a double-byte code page does not convert on its own.
    const ScopedAnsiCodePage japanese(932);
    EXPECT_EQ(LoadGlyph(Concat({NewClassRecord("Vantri::CGlyphChar"), Bytes{0x82}}))->AsChar()->GetChar(), 0xFFFD);
}

TEST_F(GlyphCharTest, ASchemaOtherThan11IsRefusedBeforeTheCharacter) {
    // Both neighbours of 11 are refused, so neither older nor newer schemas slip through. The
    // records stop at the schema byte; a reader that went for the character first would run out of
    // data instead of reporting the schema.
    for (const BYTE schema : {BYTE(10), BYTE(12), BYTE(0)})
        EXPECT_TRUE(RefusedAsUnknownSchema(Concat({NewClassRecord("Vantri::CGlyphChar"), Bytes{0x0A, schema}})))
            << int(schema);
}

// ---- property forms ------------------------------------------------------------------------

TEST_F(GlyphCharTest, PropertiesWriteTheCharacterAlways) {
    // Zero is included because it is also what an absent value reads as, yet it must still be
    // written.
    for (const WCHAR c : {u'a', WCHAR(0x0000), u'\t'}) {
        const auto node = MakeNode(false, true);
        ASSERT_TRUE(Char(c)->GetProperties(node.get()));
        CVariant value;
        ASSERT_TRUE(node->ReadValue(u"c", value)) << unsigned(c);
        // The fallback 0xFFFF is none of the characters tried, so a value that does not convert
        // cannot pass as a correct one.
        EXPECT_EQ(value.AsChar(0xFFFF), c);
        EXPECT_EQ(ValueNames(*node), std::vector<CString>{u"c"});
    }
    const auto node = MakeNode(false, true);
    node->WriteValue(u"c", CVariant(WCHAR(0x4E00)));
    const Kernel::CPtr<CGlyph> read = static_cast<CGlyph*>(CGlyphChar::CreateObject());
    ASSERT_TRUE(read->SetProperties(node.get()));
    EXPECT_EQ(read->GetUnicode(), 0x4E00);
    EXPECT_EQ(read->GetGlyphMask(), 0x10007u);
    // A tab is a tab whatever the node says.
    const Kernel::CPtr<CGlyph> tab = static_cast<CGlyph*>(CGlyphTab::CreateObject());
    // The node still holds 0x4E00 from above; the tab accepts it without taking the character
    // over.
    ASSERT_TRUE(tab->SetProperties(node.get()));
    EXPECT_EQ(tab->GetUnicode(), u'\t');
    // An absent character is 0 under the reset-missing query.
    const auto empty = MakeNode(false, true);
    const Kernel::CPtr<CGlyph> missing = static_cast<CGlyph*>(CGlyphWideChar::CreateObject());
    // A node without the value still counts as a success.
    ASSERT_TRUE(missing->SetProperties(empty.get()));
    EXPECT_EQ(missing->GetUnicode(), 0);
}

} // namespace
