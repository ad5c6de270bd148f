// The field, index-entry and numbering destinations of RTF import, read from whole files by an
// importer that enters them under "field", "xe" and "pn" as the importer's own table does; the
// last group reads the same words through the importer as it stands. One unit per twip and the
// ANSI code page 1252 throughout.
#include "attributes/ColorAtt.h"
#include "attributes/ListAtt.h"
#include "base/CodePages.h"
#include "base/MemFiles.h"
#include "formats/rtf/FieldDestination.h"
#include "formats/rtf/ImportFormatRtf.h"
#include "formats/rtf/ListAttDestination.h"
#include "formats/rtf/RtfIndexEntry.h"
#include "model/GlyphSink.h"
#include "model/ModelFixture.h"
#include "model/glyphs/GlyphChar.h"
#include "model/glyphs/GlyphIndex.h"
#include "model/glyphs/GlyphListNum.h"
#include "model/glyphs/GlyphSymbol.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace ModelTest;
using namespace Vantri;
using namespace Vantri::RtfImport;

// The importer with the three destinations entered. While the table is built its own normal
// destination is the current one; the field's result goes there.
class CFieldsImporter : public CImportFormatRtf {
public:
    using CImportFormatRtf::CImportFormatRtf;
    // The base class fills its table first and these keywords are entered after it. With
    // formatting not retained, "pn" is not entered here at all, so a numbering group then meets
    // only what the base table holds. Each destination is created here and handed to
    // AddDestination; nothing in this class frees it.
    void AddDestinationKeywords() override {
        CImportFormatRtf::AddDestinationKeywords();
        AddDestination(u"field", new CFieldDestination(GetState()->destination.get()));
        AddDestination(u"xe", new CRtfIndexEntry(GetSink()));
        if (IsRetainFormatting())
            AddDestination(u"pn", new CListAttDestination(GetFactory()));
    }
};

// Tests call Import and then read the model back through the helpers below. These read the text as
// it stands, so a second Import in one test replaces what they see.
class RtfFieldsFixture : public ModelFixture {
protected:
    // At 1440 units to the inch, lengths read back as the twips in the file: \pnindent360 gives
    // 360, and a size of 10 points gives 200.
    RtfFieldsFixture() { m_root->SetUnit(CUnit(1440.0)); }

    // The body inside the outermost group, into an emptied text.
    void Import(CImportFormatRtf& format, const std::string& body) {
        // Emptying the text first lets one test import several bodies in turn, each into a text
        // without glyphs of the one before.
        CMarkedText(m_vantri.get(), u"");
        // The space after \rtf1 ends the control word and is swallowed with it, so a body may
        // begin with a digit or plain text and gain no leading space.
        const std::string rtf = "{\\rtf1 " + body + "}";
        // The buffer is declared before the file that attaches it, so it is still alive when the
        // file is destroyed.
        std::vector<BYTE> bytes(rtf.begin(), rtf.end());
        CMemFile file;
        file.Attach(bytes.data(), UINT(bytes.size()));
        // A fatal assertion in a helper leaves only the helper: the test is marked as failed, but
        // its next statements still run, on an empty text.
        ASSERT_TRUE(format.SetFile(&file));
        const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
        format.ImportAt(sink.get());
    }
    // Each call makes a new importer, so no importer state passes from one body to the next.
    // Formatting is retained by default, which the numbering tests need for their "pn" entry.
    void Import(const std::string& body, bool retainFormatting = true) {
        CFieldsImporter format(retainFormatting);
        Import(format, body);
    }

    // The paragraph's glyphs before its end.
    std::vector<const CLogGlyphState*> States(int paragraph = 0) const {
        // The last glyph, the paragraph's end, is left out, so an empty paragraph gives an empty
        // list. The pointers refer to states in the model: use them before the next Import, which
        // empties the text.
        std::vector<const CLogGlyphState*> states;
        const CParagraph* p = Paragraph(paragraph);
        for (int g = 0; g + 1 < p->size(); ++g)
            states.push_back(&p->GetState(g));
        return states;
    }
    template <class T>
    std::vector<const T*> All(int paragraph = 0) const {
        // Glyphs of another type make the cast null and are skipped; the order of the paragraph is
        // kept. A loop over an empty result checks nothing, so the callers also compare Shown or
        // the count.
        std::vector<const T*> found;
        for (const CLogGlyphState* state : States(paragraph)) {
            if (const T* glyph = DynamicDownCast<T>(state->GetGlyph()))
                found.push_back(glyph);
        }
        return found;
    }
    // Characters as themselves, a symbol as its character in brackets, an index entry as "[xe]".
    std::u16string Shown(int paragraph = 0) const {
        // Symbols and index entries are tested before the general case, since the brackets are
        // what tells a symbol B from a typed B: "ar[B]b" is five glyphs, the fourth a symbol.
        std::u16string shown;
        for (const CLogGlyphState* state : States(paragraph)) {
            const CGlyph* glyph = state->GetGlyph();
            if (const auto* symbol = DynamicDownCast<CGlyphSymbol>(glyph))
                shown += u"[" + std::u16string(symbol->GetGlyph()->AsCString().view()) + u"]";
            else if (DynamicDownCast<CGlyphIndex>(glyph) != nullptr)
                shown += u"[xe]";
            else
                shown += glyph->AsCString().view();
        }
        return shown;
    }
    // One digit per glyph before the paragraph's end.
    std::string Flags(GlyphBool::Type type, int paragraph = 0) const {
        // The digits count glyphs, not the characters of Shown: "[xe]h" is two glyphs and has the
        // flags "01".
        std::string flags;
        for (const CLogGlyphState* state : States(paragraph))
            flags += state->GetAtts()->Get(type) ? '1' : '0';
        return flags;
    }
    // The result can be null, so callers check it before they read the level.
    const CListAtt* Level(int paragraph = 0) const { return Paragraph(paragraph)->GetAtts()->GetCurrentListAtt(); }

    // The code page holds for the life of the fixture, which spans the whole test. Expected values
    // such as U+2022 for \'95 depend on it, and not on the machine's own code page.
    const ScopedAnsiCodePage m_ansi{1252};
};

// Comparing UTF-8 strings makes a failed expectation print readable text.
std::string Utf8(const std::u16string& text) { return CString(text).ToUtf8(); }

// A list level's text: characters as themselves, the number as '#'.
std::u16string LevelText(const CListAtt& level) {
    // The number is a glyph of its own within the level's string, so its place among the
    // characters is checked too: "(#)" has text on both sides of it.
    std::u16string text;
    for (const Kernel::CPtr<CGlyph>& glyph : level.GetString())
        text += DynamicDownCast<CGlyphListNum>(glyph.get()) != nullptr ? std::u16string(u"#")
                                                                       : std::u16string(glyph->AsCString().view());
    return text;
}

// ---- fields -------------------------------------------------------------------------------------

struct FieldCase {
    // The name becomes part of the test's name, so it must be unique within its suite and hold
    // only letters, digits and underscores.
    const char* name;
    // In the raw strings a doubled backslash is RTF's escape for one backslash, so \\f in the body
    // reaches the instruction as the switch \f.
    const char* body;
    std::u16string shown;
    // Of every symbol inserted.
    const char16_t* face = u"Symbol";
    // In twips, 20 to the point: the switch \s 10 gives 200. Without a size switch it stays 0.
    int size = 0;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class RtfFieldTest : public RtfFieldsFixture, public testing::WithParamInterface<FieldCase> {};

// Shown settles how many symbols there are and where they stand; the loop then holds each of them
// to the one face and size of the case.
TEST_P(RtfFieldTest, ImportsTheResultAndTheSymbol) {
    const FieldCase& c = GetParam();
    Import(c.body);
    EXPECT_EQ(Utf8(Shown()), Utf8(c.shown));
    for (const CGlyphSymbol* symbol : All<CGlyphSymbol>()) {
        EXPECT_EQ(symbol->GetFontFace(), CString(c.face));
        EXPECT_EQ(symbol->GetSize(), c.size);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Symbols, RtfFieldTest,
    testing::Values(
        FieldCase{"FontAndSize", R"({\field{\*\fldinst SYMBOL 183 \\f "Symbol" \\s 10}{\fldrslt }})", u"[\u00B7]",
                  u"Symbol", 200},
        FieldCase{"UnicodeSwitchTakesTheCodeUnconverted", R"({\field{\*\fldinst SYMBOL -3913 \\u \\f "Wingdings"}})",
                  u"[\uF0B7]", u"Wingdings"},
        // Only the low byte goes through the code page.
        FieldCase{"WithoutSwitchesTheLowByteIsAnsi", R"({\field{\*\fldinst SYMBOL 61623}})", u"[\u00B7]"},
        FieldCase{"AnsiSwitchAfterUnicode", R"({\field{\*\fldinst SYMBOL 61623 \\u \\a}})", u"[\u00B7]"},
        FieldCase{"JapaneseSwitch", R"({\field{\*\fldinst SYMBOL 177 \\j}})", u"[\uFF71]"},
        FieldCase{"ALeadByteAloneKeepsItsCode", R"({\field{\*\fldinst SYMBOL 130 \\j}})", u"[\u0082]"},
        FieldCase{"QuotedFaceWithASpace", R"({\field{\*\fldinst SYMBOL 65 \\f "Wingdings 2" \\s 12}})", u"[A]",
                  u"Wingdings 2", 240},
        FieldCase{"AnUnclosedQuoteRunsToTheEnd", R"({\field{\*\fldinst SYMBOL 65 \\f "Wingdings 2}})", u"[A]",
                  u"Wingdings 2"},
        FieldCase{"BackslashesAreOptional", R"({\field{\*\fldinst SYMBOL 65 f Wingdings s 1}})", u"[A]", u"Wingdings",
                  20},
        FieldCase{"AnUnknownSwitchsArgumentReadsAsSwitches", R"({\field{\*\fldinst SYMBOL 65 \\h s 9}})", u"[A]",
                  u"Symbol", 180},
        FieldCase{"SizeSaturates", R"({\field{\*\fldinst SYMBOL 65 \\s 99999999999}})", u"[A]", u"Symbol", INT_MAX},
        FieldCase{"TheResultComesFirst", R"(a{\field{\*\fldinst SYMBOL 66}{\fldrslt r}}b)", u"ar[B]b"},
        FieldCase{"LowerCaseNameIsNoSymbol", R"({\field{\*\fldinst symbol 183}{\fldrslt r}})", u"r"},
        FieldCase{"NegativeSizeInsertsNothing", R"({\field{\*\fldinst SYMBOL 183 \\s -2}{\fldrslt r}})", u"r"},
        FieldCase{"CharacterZeroInsertsNothing", R"({\field{\*\fldinst SYMBOL x}{\fldrslt r}})", u"r"},
        FieldCase{"OtherFieldsKeepTheirResult", R"({\field{\*\fldinst PAGE \\* MERGEFORMAT}{\fldrslt 4}})", u"4"},
        FieldCase{"ASymbolInAnotherFieldsResultInsertsOnce",
                  R"({\field{\*\fldinst HYPERLINK "x"}{\fldrslt a{\field{\*\fldinst SYMBOL 66}{\fldrslt b}}c}})",
                  u"ab[B]c"},
        FieldCase{"EachNestedFieldKeepsItsInstruction",
                  R"({\field{\*\fldinst SYMBOL 65}{\fldrslt {\field{\*\fldinst SYMBOL 66}{\fldrslt }}}})", u"[B][A]"},
        FieldCase{"GroupsInsideTheFieldActNot", R"({\field{\*\fldinst SYMBOL 65}{x}{\fldrslt r}{y}})", u"r[A]"},
        FieldCase{"TheInstructionMayComeInPieces", R"({\field{\*\fldinst {SYMBOL }{66}}})", u"[B]"},
        FieldCase{"TextBesideInstructionAndResultIsDropped", R"({\field stray{\*\fldinst SYMBOL 65}})", u"[A]"}),
    [](const testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// The glyphs are x, a, b and c. \i stands on the result group itself and so covers a and b, \b
// covers only the inner group, and c after the field has neither.
TEST_F(RtfFieldsFixture, TheResultKeepsTheFormattingItWasWrittenIn) {
    Import(R"(x{\field{\*\fldinst PAGE}{\fldrslt\i a{\b b}}}c)");
    EXPECT_EQ(Utf8(Shown()), "xabc");
    EXPECT_EQ(Flags(GlyphBool::IsItalic), "0110");
    EXPECT_EQ(Flags(GlyphBool::IsBold), "0010");
}

// "SYMBOL 65" is 9 characters, so 60000 spaces put the size switch at about 60009, below 65536,
// and 70000 put it past the limit. The cut loses only the switch: the symbol is still inserted,
// with size 0.
TEST_F(RtfFieldsFixture, TheInstructionKeeps64KiB) {
    struct Case {
        const char* name;
        std::size_t spaces;
        int size;
    };
    // The size switch lies within the instruction kept, or beyond it.
    const Case cases[] = {{"within", 60000, 200}, {"beyond", 70000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import("{\\field{\\*\\fldinst SYMBOL 65" + std::string(c.spaces, ' ') + "\\\\s 10}}");
        const std::vector<const CGlyphSymbol*> symbols = All<CGlyphSymbol>();
        ASSERT_EQ(symbols.size(), 1u);
        EXPECT_EQ(symbols[0]->GetSize(), c.size);
        // The model is checked inside the loop because the next Import empties the text, and the
        // fixture's check after the test would see only the last case.
        EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
    }
}

// ---- index entries ------------------------------------------------------------------------------

struct IndexCase {
    const char* name;
    const char* body;
    std::u16string shown;
    // IsHidden of each glyph shown.
    const char* hidden;
    // Of the entry, when one is shown.
    const char16_t* main = u"";
    // The part of the entry's text after \: and empty when there is none.
    const char16_t* sub = u"";
    // The text of the \txe group, kept apart from the entry's own text.
    const char16_t* ref = u"";
    // Set by \bxe, as italic is by \ixe. The character formatting \b and \i inside the reference
    // leaves both false.
    bool bold = false;
    bool italic = false;
};

void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }

class RtfIndexEntryTest : public RtfFieldsFixture, public testing::WithParamInterface<IndexCase> {};

// Shown and Flags cover the body that gives no entry, for which the loop has nothing to check.
TEST_P(RtfIndexEntryTest, GivesOneIndexGlyph) {
    const IndexCase& c = GetParam();
    Import(c.body);
    EXPECT_EQ(Utf8(Shown()), Utf8(c.shown));
    EXPECT_EQ(Flags(GlyphBool::IsHidden), c.hidden);
    for (const CGlyphIndex* entry : All<CGlyphIndex>()) {
        EXPECT_EQ(entry->GetMainEntry(), CString(c.main));
        EXPECT_EQ(entry->GetSubEntry(), CString(c.sub));
        EXPECT_EQ(entry->GetRef(), CString(c.ref));
        EXPECT_EQ(entry->IsBold(), c.bold);
        EXPECT_EQ(entry->IsItalic(), c.italic);
    }
}

// An entry sits in a \v group, yet its glyph reads back as not hidden, while ordinary text after
// it in that group does: "[xe]h" gives "01". Without \v the entry's text also stays in the
// paragraph, so "main[xe]" is five visible glyphs. The text must stand in a group inside \xe;
// written directly after the keyword it gives neither entry nor text.
INSTANTIATE_TEST_SUITE_P(
    Entries, RtfIndexEntryTest,
    testing::Values(
        IndexCase{"TheExportersForm", R"({\v{\xe\bxe{main\:sub}{\txe{p. 4}}}})", u"[xe]", "0", u"main", u"sub", u"p. 4",
                  true},
        IndexCase{"BoldAndItalicInTheReferenceChangeNothing", R"({\v{\xe{main}{\txe\b\i{p. 4}}}})", u"[xe]", "0",
                  u"main", u"", u"p. 4"},
        IndexCase{"EntryFlagsInTheReferenceStillAct", R"({\v{\xe{main}{\txe\ixe p. 4}}})", u"[xe]", "0", u"main", u"",
                  u"p. 4", false, true},
        IndexCase{"TextAroundStaysVisible", R"(a{\v{\xe{m}}}b)", u"a[xe]b", "000", u"m"},
        IndexCase{"HiddenTextAfterStaysHidden", R"({\v{\xe{m}}h})", u"[xe]h", "01", u"m"},
        IndexCase{"AVisibleEntryShowsItsText", R"({\xe{main}})", u"main[xe]", "00000", u"main"},
        IndexCase{"AParameterIsAccepted", R"({\v{\xe1{main}}})", u"[xe]", "0", u"main"},
        IndexCase{"AnEntryWithoutATextGroupIsDropped", R"({\v{\xe main}})", u"", ""}),
    [](const testing::TestParamInfo<IndexCase>& info) { return std::string(info.param.name); });

// The first entry sets every property and the second only its main text, so anything carried over
// from one to the next would show in the second.
TEST_F(RtfFieldsFixture, EachIndexEntryStartsAfresh) {
    Import(R"({\v{\xe\bxe\ixe{one\:sub}{\txe{p. 1}}}}{\v{\xe{two}}})");
    const std::vector<const CGlyphIndex*> entries = All<CGlyphIndex>();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1]->GetMainEntry(), CString(u"two"));
    EXPECT_TRUE(entries[1]->GetSubEntry().IsEmpty());
    EXPECT_TRUE(entries[1]->GetRef().IsEmpty());
    EXPECT_FALSE(entries[1]->IsBold());
    EXPECT_FALSE(entries[1]->IsItalic());
}

// The three limits are counted separately. The main text is already full when \: arrives, and the
// separator must still take effect, or the subentry would be empty.
TEST_F(RtfFieldsFixture, IndexTextsKeep4KiBEach) {
    Import("{\\v{\\xe{" + std::string(5000, 'm') + "\\:" + std::string(5000, 's') + "}{\\txe{" +
           std::string(5000, 'r') + "}}}}");
    const std::vector<const CGlyphIndex*> entries = All<CGlyphIndex>();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->GetMainEntry(), CString(std::u16string(4096, u'm')));
    EXPECT_EQ(entries[0]->GetSubEntry(), CString(std::u16string(4096, u's')));
    EXPECT_EQ(entries[0]->GetRef(), CString(std::u16string(4096, u'r')));
}

// ---- paragraph numbering ------------------------------------------------------------------------

struct ListCase {
    const char* name;
    // The numbering group's words, before a paragraph "x".
    const char* group;
    // A paragraph with \pnlvlcont still has a level object, of the kind None.
    ParaList::Type kind;
    NumberFormat::Type format;
    // The first number, 1 where the group has no \pnstart.
    int start;
    // In the form of LevelText, with '#' for the number. Bullets have no '#'.
    std::u16string text;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class RtfNumberingTest : public RtfFieldsFixture, public testing::WithParamInterface<ListCase> {};

// Finding "x" alone in the paragraph shows that the words and texts of the numbering group went to
// the level and did not leak into the text.
TEST_P(RtfNumberingTest, GivesTheParagraphItsLevel) {
    const ListCase& c = GetParam();
    // The case's words begin with a backslash, which ends \pn; a letter there would become part of
    // the keyword. The space after \par only ends that word.
    Import(std::string("{\\*\\pn") + c.group + "}x\\par ");
    EXPECT_EQ(Utf8(Shown()), "x");
    const CListAtt* level = Level();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetType(), c.kind);
    EXPECT_EQ(level->GetFormat(), c.format);
    EXPECT_EQ(level->GetStartAt(), c.start);
    EXPECT_EQ(Utf8(LevelText(*level)), Utf8(c.text));
}

// A group without a level keyword is a bullet even when it names a number format, so \pnlcltr
// alone gives Bullet with AlphaLower. The text before and after is joined around the number, in
// that order: \pntxtb "(" and \pntxta ")" give "(#)".
INSTANTIATE_TEST_SUITE_P(
    Groups, RtfNumberingTest,
    testing::Values(
        ListCase{"RomanFromThree", R"(\pnlvlbody\pnucrm\pnstart3{\pntxta .})", ParaList::Number,
                 NumberFormat::RomanUpper, 3, u"#."},
        ListCase{"Bullet", R"(\pnlvlblt{\pntxtb \'95})", ParaList::Bullet, NumberFormat::Decimal, 1, u"\u2022"},
        ListCase{"LevelWithANumber", R"(\pnlvl2\pnucltr{\pntxta )})", ParaList::Number, NumberFormat::AlphaUpper, 1,
                 u"#)"},
        ListCase{"LevelWithoutANumber", R"(\pnlvl\pnucltr{\pntxta )})", ParaList::Number, NumberFormat::AlphaUpper, 1,
                 u"#)"},
        ListCase{"TextOnBothSides", R"(\pnlvlbody\pnlcrm{\pntxtb (}{\pntxta )})", ParaList::Number,
                 NumberFormat::RomanLower, 1, u"(#)"},
        ListCase{"ABulletByDefault", R"(\pnlcltr)", ParaList::Bullet, NumberFormat::AlphaLower, 1, u""},
        ListCase{"AContinuationIsNoList", R"(\pnlvlcont)", ParaList::None, NumberFormat::Decimal, 1, u""}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// The colour and font tables come first because \pncf1 and \pnf1 refer to their entries by number.
TEST_F(RtfFieldsFixture, TheNumberingFormatsItsText) {
    Import(R"({\colortbl;\red255\green0\blue0;}{\fonttbl{\f1\fswiss Liberation Sans;}})"
           R"({\*\pn\pnlvlbody\pnb\pni0\pnscaps\pnul\pnfs20\pnf1\pncf1\pnindent360\pnstart0}x\par )");
    const CListAtt* level = Level();
    ASSERT_NE(level, nullptr);
    const CGlyphAttsDelta* delta = level->GetGlyphAttsDelta();
    ASSERT_NE(delta, nullptr);
    EXPECT_TRUE(delta->Get(GlyphBool::IsBold));
    // \pni0 is an explicit "not italic": the delta must contain the property with the value false,
    // which differs from not containing it, as for all caps and strikeout below.
    ASSERT_TRUE(delta->Contains(GlyphBool::IsItalic));
    EXPECT_FALSE(delta->Get(GlyphBool::IsItalic));
    EXPECT_TRUE(delta->Get(GlyphBool::IsSmallCaps));
    EXPECT_FALSE(delta->Contains(GlyphBool::IsAllCaps));
    EXPECT_FALSE(delta->Contains(GlyphBool::IsStrikeOut));
    EXPECT_EQ(delta->Get(GlyphInt::UnderlineType), int(Underline::Single));
    // \pnfs counts half points: 20 is 10 points, or 200 twips.
    EXPECT_EQ(delta->Get(GlyphInt::Height), 200);
    EXPECT_EQ(delta->Get(GlyphString::FontFace), CString(u"Liberation Sans"));
    // Colour 0 is the empty entry before the first semicolon, so \pncf1 is the red one. A COLORREF
    // has red in its lowest byte, hence 0xFF.
    EXPECT_EQ(CColorAtt::GetRGB(delta->Get(GlyphAtt::ForeColor), 0), COLORREF(0x000000FF));
    EXPECT_EQ(level->GetNumberGap(), 360);
    // A written start of 0 is kept and not taken for an unset one, which would give 1.
    EXPECT_EQ(level->GetStartAt(), 0);
}

TEST_F(RtfFieldsFixture, UnsetNumberingFieldsLeaveTheDefaults) {
    // An underline kind the attributes do not know counts as unset.
    Import(R"({\*\pn\pnlvlbody\pnul99}x\par )");
    const CListAtt* level = Level();
    ASSERT_NE(level, nullptr);
    const CGlyphAttsDelta* delta = level->GetGlyphAttsDelta();
    // A missing delta and an empty one both mean that the number has no formatting of its own.
    EXPECT_TRUE(delta == nullptr || delta->empty());
    EXPECT_EQ(level->GetNumberGap(), 0);
    EXPECT_EQ(level->GetStartAt(), 1);
    EXPECT_EQ(level->GetFormat(), NumberFormat::Decimal);
}

// Of the 256 glyphs one is kept for the number, so the 300 characters before it are cut to 255.
// That leaves no room for the full stop after it.
TEST_F(RtfFieldsFixture, AListTextKeeps256GlyphsAndItsNumber) {
    Import("{\\*\\pn\\pnlvlbody{\\pntxtb " + std::string(300, 'x') + "}{\\pntxta .}}x\\par ");
    const CListAtt* level = Level();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(Utf8(LevelText(*level)), std::string(255, 'x') + "#");
}

struct RestartCase {
    const char* name;
    const char* first;
    const char* second;
    // Whether the paragraph itself carries the restart flag, not whether its numbers differ from
    // those before.
    bool firstRestarts;
    bool secondRestarts;
};

void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

class RtfNumberingRestartTest : public RtfFieldsFixture, public testing::WithParamInterface<RestartCase> {};

// \pard clears the paragraph formatting between the two, so the second paragraph's level comes
// from its own group and not from the first one's.
TEST_P(RtfNumberingRestartTest, RestartsWhereTheLevelChanges) {
    const RestartCase& c = GetParam();
    Import(std::string("{\\*\\pn") + c.first + "}one\\par\\pard{\\*\\pn" + c.second + "}two\\par ");
    ASSERT_EQ(Utf8(Shown(1)), "two");
    EXPECT_EQ(Paragraph(0)->GetAtts()->Get(ParaBool::IsRestartList), c.firstRestarts);
    EXPECT_EQ(Paragraph(1)->GetAtts()->Get(ParaBool::IsRestartList), c.secondRestarts);
}

// A numbered paragraph restarts unless the one before has an equal level: a start of 5 after the
// default 1, or ")" after ".", makes it differ. The first numbered paragraph has nothing to count
// on from and restarts as well, while bullets leave the flag false even in first place.
INSTANTIATE_TEST_SUITE_P(
    Paragraphs, RtfNumberingRestartTest,
    testing::Values(
        RestartCase{"EqualGroupsCountOn", R"(\pnlvlbody\pnstart1{\pntxta .})", R"(\pnlvlbody\pnstart1{\pntxta .})",
                    true, false},
        RestartCase{"ADifferentStartRestarts", R"(\pnlvlbody{\pntxta .})", R"(\pnlvlbody\pnstart5{\pntxta .})", true,
                    true},
        RestartCase{"ADifferentTextRestarts", R"(\pnlvlbody{\pntxta .})", R"(\pnlvlbody{\pntxta )})", true, true},
        RestartCase{"BulletsNeverRestart", R"(\pnlvlblt)", R"(\pnlvlblt)", false, false},
        RestartCase{"NumbersAfterBulletsRestart", R"(\pnlvlblt)", R"(\pnlvlbody)", false, true}),
    [](const testing::TestParamInfo<RestartCase>& info) { return std::string(info.param.name); });

// ---- through the importer's own table -----------------------------------------------------------

class RtfImportTableFieldsTest : public RtfFieldsFixture {
protected:
    // This takes CImportFormatRtf itself through the same Import, so the table of destinations is
    // the only difference from the tests above.
    void ImportPlain(const std::string& body, bool retainFormatting = true) {
        CImportFormatRtf format(retainFormatting);
        Import(format, body);
    }
};

// The result before the symbol shows that the field destination was reached and acted at the
// field's end.
TEST_F(RtfImportTableFieldsTest, EntersTheFieldDestination) {
    ImportPlain(R"({\field{\*\fldinst SYMBOL 183 \\f "Symbol" \\s 10}{\fldrslt r}})");
    EXPECT_EQ(Utf8(Shown()), Utf8(u"r[\u00B7]"));
}

TEST_F(RtfImportTableFieldsTest, EntersTheIndexEntry) {
    ImportPlain(R"({\v{\xe\bxe{main\:sub}{\txe{p. 4}}}})");
    EXPECT_EQ(Utf8(Shown()), "[xe]");
    EXPECT_EQ(Flags(GlyphBool::IsHidden), "0");
}

// \pntext holds the number as plain text for readers that do not know \pn. Here \pn gives the
// level, so that text must not appear as well, or the number would stand there twice.
TEST_F(RtfImportTableFieldsTest, EntersTheNumberingWithRetainFormatting) {
    ImportPlain(R"({\pntext I.\tab}{\*\pn\pnlvlbody\pnucrm{\pntxta .}}x\par )");
    EXPECT_EQ(Utf8(Shown()), "x");
    const CListAtt* level = Level();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetType(), ParaList::Number);
}

// The other side of the same body: no level is made, so the written number and its tab are all
// that is left of the numbering and must stay in the text.
TEST_F(RtfImportTableFieldsTest, WithoutRetainFormattingTheFallbackTextStays) {
    ImportPlain(R"({\pntext I.\tab}{\*\pn\pnlvlbody\pnucrm{\pntxta .}}x\par )", false);
    EXPECT_EQ(Utf8(Shown()), "I.\tx");
    const CListAtt* level = Level();
    // No level at all and a level of the kind None both count as unnumbered.
    EXPECT_TRUE(level == nullptr || level->IsNone());
}

} // namespace
