// The character-attribute writer: the control words a character delta becomes, with the complete
// set beside it where a word combines several attributes. The font, colour and style numbers come
// from the tables of the fixture's document (RtfWriterFixture.h); every expected byte string is
// derived by hand.
#include "formats/Reports.h"
#include "formats/rtf/GlyphAttsWriter.h"
#include "attributes/PanoseAtt.h"
#include "formats/rtf/RtfWriterFixture.h"

#include <climits>
#include <functional>

namespace {

using namespace RtfWriterTest;
using namespace Vantri;
using RtfExport::CGlyphAttsWriter;

using Fill = std::function<void(CGlyphAttsDelta&)>;

// The overloads differ in the enum type of the first argument, so the attribute named in a case
// picks the overload, and a literal such as 0 or true never has to. The closure holds copies of
// type and value, so it can run long after Set has returned and on more than one delta.
Fill Set(GlyphBool::Type type, bool value) {
    return [=](CGlyphAttsDelta& d) { d.Add(type, value); };
}
Fill Set(GlyphInt::Type type, int value) {
    return [=](CGlyphAttsDelta& d) { d.Add(type, value); };
}
Fill Set(GlyphFloat::Type type, double value) {
    return [=](CGlyphAttsDelta& d) { d.Add(type, value); };
}
// Only the pointer is captured, not the characters, and the CString is built when the fill runs.
// The text must therefore outlive the Fill, which string literals do.
Fill Set(GlyphString::Type type, const char16_t* value) {
    return [=](CGlyphAttsDelta& d) { d.Add(type, CString(value)); };
}
Fill SetColor(GlyphAtt::Type type, COLORREF rgb) {
    // The object Color returns is a temporary that lives to the end of this statement, so the raw
    // pointer is valid for the whole call of Add.
    return [=](CGlyphAttsDelta& d) { d.Add(type, Color(rgb).get()); };
}
// Adding a null attribute is not the same as adding nothing. The colour cases expect a word for
// it, \cf0 or \cb0, while a delta without the attribute writes no colour word.
Fill SetNull(GlyphAtt::Type type) {
    return [=](CGlyphAttsDelta& d) { d.Add(type, nullptr); };
}
Fill All(std::initializer_list<Fill> fills) {
    // The array behind an initializer_list is gone once the full expression that built it ends.
    // The fills are copied into a vector, and the closure keeps its own copy of that. They run in
    // the order listed.
    std::vector<Fill> all(fills);
    return [all](CGlyphAttsDelta& d) {
        for (const Fill& fill : all)
            fill(d);
    };
}

// Builds a new delta on every call, so no case sees what another has set. An empty Fill gives an
// empty delta; the test is needed because calling an empty std::function throws.
Kernel::CPtr<CGlyphAttsDelta> Make(const Fill& fill) {
    const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
    if (fill)
        fill(*delta);
    return delta;
}

// The attribute set a case starts from. It decides which font number is found when the case itself
// changes only part of the font, or none of it.
enum class Base { Plain, Cyrillic, RtfDefault };

// One row of a table, filled by position, so the order of the fields matters to all the tables
// below. The last two may be left out; a row that needs another base but no separate set has to
// write nullptr for atts first.
struct Case {
    const char* name;
    // May be nullptr, which stands for a delta with nothing set and not for a missing delta.
    Fill delta;
    std::string expected;
    // The complete set: the base with `atts` applied, or with the delta itself when none is given.
    Fill atts = nullptr;
    Base base = Base::Plain;
};

// The cases go through Check, which turns a row into a delta and a complete set, runs one
// operation of the writer on both and compares the bytes. The tests differ in their rows and in
// the operation they pass.
class GlyphAttsWriterTest : public RtfWriterFixture {
protected:
    void SetUp() override { StartWithTables(); }

    // Returns a borrowed pointer that the caller must not release. Plain has no label of its own
    // and is handled by the default branch, as any value added to Base later would be.
    const CGlyphAtts* BaseAtts(Base base) const {
        switch (base) {
        case Base::Cyrillic:
            return CyrillicAtts();
        case Base::RtfDefault:
            return m_exporter.GetRtfDefaultGlyphAtts();
        default:
            return PlainAtts();
        }
    }
    // When atts is given, the delta is not applied to the set, so atts must repeat whatever the
    // delta sets if the result depends on it. The case "offset down" has RelOffsetY 0.25 in both
    // for this reason. Leaving a value out of atts is also how a row makes the delta and the set
    // disagree.
    Kernel::CValuePtr<CGlyphAtts> CompleteSet(const Case& c, const CGlyphAttsDelta* delta) const {
        const CGlyphAtts* base = BaseAtts(c.base);
        return c.atts ? base->ApplyToCopy(Make(c.atts).get()) : base->ApplyToCopy(delta);
    }

    // What the operation writes for each case.
    template <class Operation>
    void Check(const std::vector<Case>& cases, Operation operation) {
        // One writer serves all rows, so a row also fails if the writer carries something over
        // from the row before it.
        CGlyphAttsWriter writer(Out(), m_exporter);
        for (const Case& c : cases) {
            const Kernel::CPtr<CGlyphAttsDelta> delta = Make(c.delta);
            // The delta and the set are held in locals until the row is done, because the
            // operation receives only raw pointers to them.
            const Kernel::CValuePtr<CGlyphAtts> atts = CompleteSet(c, delta.get());
            // The result is dropped on purpose: output left from the start of the document or from
            // an earlier row is taken away, so the comparison below sees only what this operation
            // wrote.
            Take();
            operation(writer, delta.get(), atts.get());
            // An EXPECT and not an ASSERT, so the remaining rows still run after a mismatch. The
            // name is the only thing that tells which row failed.
            EXPECT_EQ(Take(), c.expected) << c.name;
        }
    }
    void CheckWrite(const std::vector<Case>& cases) {
        Check(cases, [](CGlyphAttsWriter& w, const CGlyphAttsDelta* d, const CGlyphAtts* a) { w.Write(d, a); });
    }
    void CheckListAtts(const std::vector<Case>& cases) {
        Check(cases, [](CGlyphAttsWriter& w, const CGlyphAttsDelta* d, const CGlyphAtts* a) { w.WriteListAtts(d, a); });
    }
};

// Checks the numbers that the expected strings of the other tests contain. If the fixture's tables
// change, this test fails too and shows that the numbers moved, not the writer.
TEST_F(GlyphAttsWriterTest, TheTablesTheCasesRelyOn) {
    EXPECT_EQ(m_exporter.GetFontId(m_exporter.GetRtfDefaultGlyphAtts()), 0);
    EXPECT_EQ(m_exporter.GetFontId(PlainAtts()), 1);
    EXPECT_EQ(m_exporter.GetFontId(CyrillicAtts()), 2);
    // The attributes at this place share font 1 with the plain set, so equal fonts have one entry.
    EXPECT_EQ(m_exporter.GetFontId(AttsAt(0, 4)), 1);
    EXPECT_EQ(m_exporter.GetColorId(c_red), 1);
    EXPECT_EQ(m_exporter.GetColorId(c_green), 2);
    EXPECT_EQ(m_exporter.GetColorId(c_blue), 3);
    // The value for no colour has number 0, while a colour the table lacks has -1. The colour
    // cases rely on this difference.
    EXPECT_EQ(m_exporter.GetColorId(0xFFFFFFFF), 0);
    EXPECT_EQ(m_exporter.GetColorId(0x123456), -1);
    EXPECT_EQ(m_exporter.GetStyleId(m_root->GetStyleSheet()->GetDefaultParaName()), 0);
    EXPECT_EQ(m_exporter.GetStyleId(CString(u"Emphasis")), 1);
    // The plain and the Cyrillic set must differ in character set. Otherwise the font cases could
    // not tell whether the lookup used more than the face name.
    EXPECT_NE(PlainAtts()->Get(GlyphInt::CharSet), 204);
    EXPECT_EQ(CyrillicAtts()->Get(GlyphInt::CharSet), 204);
}

// A flag that is on is written as the bare word, one that is off with the parameter 0. Double
// strike-out is the exception: it writes two words, and the second has an explicit 1 when on.
// Boldness is read from the weight, with the limit somewhere above 500 and at most 600. The row
// "in their order" sets the flags in reverse, which shows that the order of the words comes from
// the writer and not from the delta.
TEST_F(GlyphAttsWriterTest, FlagKeywordsOnAloneOffWithZero) {
    CheckWrite({
        {"bold on", Set(GlyphBool::IsBold, true), "\\b"},
        {"bold off", Set(GlyphBool::IsBold, false), "\\b0"},
        {"weight 600 reads as bold", Set(GlyphInt::Weight, 600), "\\b"},
        {"weight 500 does not", Set(GlyphInt::Weight, 500), "\\b0"},
        {"italic on", Set(GlyphBool::IsItalic, true), "\\i"},
        {"italic off", Set(GlyphBool::IsItalic, false), "\\i0"},
        {"outline on", Set(GlyphBool::IsOutline, true), "\\outl"},
        {"outline off", Set(GlyphBool::IsOutline, false), "\\outl0"},
        {"all caps on", Set(GlyphBool::IsAllCaps, true), "\\caps"},
        {"all caps off", Set(GlyphBool::IsAllCaps, false), "\\caps0"},
        {"small caps on", Set(GlyphBool::IsSmallCaps, true), "\\scaps"},
        {"small caps off", Set(GlyphBool::IsSmallCaps, false), "\\scaps0"},
        {"shadow on", Set(GlyphBool::IsShadow, true), "\\shad"},
        {"shadow off", Set(GlyphBool::IsShadow, false), "\\shad0"},
        {"emboss on", Set(GlyphBool::IsEmboss, true), "\\embo"},
        {"emboss off", Set(GlyphBool::IsEmboss, false), "\\embo0"},
        {"engrave on", Set(GlyphBool::IsEngrave, true), "\\impr"},
        {"engrave off", Set(GlyphBool::IsEngrave, false), "\\impr0"},
        {"strike-out on", Set(GlyphBool::IsStrikeOut, true), "\\strike"},
        {"strike-out off", Set(GlyphBool::IsStrikeOut, false), "\\strike0"},
        {"double strike-out on", Set(GlyphBool::IsDoubleStrikeOut, true), "\\strikedl\\striked1"},
        {"double strike-out off", Set(GlyphBool::IsDoubleStrikeOut, false), "\\strikedl0\\striked0"},
        {"in their order",
         All({Set(GlyphBool::IsDoubleStrikeOut, true), Set(GlyphBool::IsStrikeOut, true), Set(GlyphBool::IsEngrave, true),
              Set(GlyphBool::IsEmboss, true), Set(GlyphBool::IsShadow, true), Set(GlyphBool::IsSmallCaps, true),
              Set(GlyphBool::IsAllCaps, true), Set(GlyphBool::IsOutline, true), Set(GlyphBool::IsItalic, true),
              Set(GlyphBool::IsBold, true)}),
         "\\b\\i\\outl\\caps\\scaps\\shad\\embo\\impr\\strike\\strikedl\\striked1"},
        {"mixed", All({Set(GlyphBool::IsBold, false), Set(GlyphBool::IsItalic, true)}), "\\b0\\i"},
        // Attributes no control word names.
        {"not exported",
         All({Set(GlyphBool::IsLayList, true), Set(GlyphBool::IsLigatures, true), Set(GlyphInt::Escapement, 900),
              Set(GlyphInt::SpellStatus, 1), Set(GlyphFloat::RelOffsetX, 0.5)}),
         ""},
        {"nothing set", nullptr, ""},
    });
}

TEST_F(GlyphAttsWriterTest, UnderlineKindsAndSuperSub) {
    CheckWrite({
        {"underline 0", Set(GlyphInt::UnderlineType, 0), "\\ulnone"},
        {"underline 1", Set(GlyphInt::UnderlineType, 1), "\\ul"},
        {"underline 2", Set(GlyphInt::UnderlineType, 2), "\\uldash"},
        {"underline 3", Set(GlyphInt::UnderlineType, 3), "\\uld"},
        {"underline 4", Set(GlyphInt::UnderlineType, 4), "\\uldashd"},
        {"underline 5", Set(GlyphInt::UnderlineType, 5), "\\uldashdd"},
        {"underline 6", Set(GlyphInt::UnderlineType, 6), "\\ulw"},
        {"underline 7", Set(GlyphInt::UnderlineType, 7), "\\uldb"},
        {"underline 8", Set(GlyphInt::UnderlineType, 8), "\\ulth"},
        {"underline 9", Set(GlyphInt::UnderlineType, 9), "\\ulwave"},
        {"underline 10 writes nothing", Set(GlyphInt::UnderlineType, 10), ""},
        {"the pseudo bool on", Set(GlyphBool::IsUnderline, true), "\\ul"},
        {"the pseudo bool off", Set(GlyphBool::IsUnderline, false), "\\ulnone"},
        {"normal", Set(GlyphInt::SuperSubType, 0), "\\nosupersub"},
        {"subscript", Set(GlyphInt::SuperSubType, 1), "\\sub"},
        {"superscript", Set(GlyphInt::SuperSubType, 2), "\\super"},
        {"super/sub 3 writes nothing", Set(GlyphInt::SuperSubType, 3), ""},
        {"bools, underline, super/sub",
         All({Set(GlyphInt::SuperSubType, 1), Set(GlyphInt::UnderlineType, 7), Set(GlyphBool::IsItalic, true)}),
         "\\i\\uldb\\sub"},
    });
}

TEST_F(GlyphAttsWriterTest, SizesAndTheOffsetFromTheCompleteSet) {
    CheckWrite({
        // 240 units of 1440 a inch are 12 points, 24 half-points; the offset follows the height.
        {"height 240", Set(GlyphInt::Height, 240), "\\fs24\\dn0"},
        {"height 245 rounds half up", Set(GlyphInt::Height, 245), "\\fs25\\dn0"},
        {"height 244", Set(GlyphInt::Height, 244), "\\fs24\\dn0"},
        {"kerning 320", Set(GlyphInt::MinKerningHeight, 320), "\\kerning32"},
        {"kerning 25 rounds half up", Set(GlyphInt::MinKerningHeight, 25), "\\kerning3"},
        {"kerning 0", Set(GlyphInt::MinKerningHeight, 0), "\\kerning0"},
        {"offset down", Set(GlyphFloat::RelOffsetY, 0.25), "\\dn6",
         All({Set(GlyphInt::Height, 240), Set(GlyphFloat::RelOffsetY, 0.25)})},
        {"offset up", Set(GlyphFloat::RelOffsetY, -0.5), "\\up12",
         All({Set(GlyphInt::Height, 240), Set(GlyphFloat::RelOffsetY, -0.5)})},
        {"zero offset", Set(GlyphFloat::RelOffsetY, 0.0), "\\dn0"},
        {"advance down", Set(GlyphInt::Advance, 60), "\\dn6"},
        {"advance up", Set(GlyphInt::Advance, -60), "\\up6"},
        {"advance 25 rounds half up", Set(GlyphInt::Advance, 25), "\\dn3"},
        {"advance -25 rounds half up", Set(GlyphInt::Advance, -25), "\\up2"},
        {"advance -26", Set(GlyphInt::Advance, -26), "\\up3"},
        {"the lowest advance", Set(GlyphInt::Advance, INT_MIN), "\\up32767"},
        {"the highest advance", Set(GlyphInt::Advance, INT_MAX), "\\dn32767"},
        // The relative offset of the complete set counts though the delta sets only the advance.
        {"advance with the set's offset", Set(GlyphInt::Advance, 30), "\\dn9",
         All({Set(GlyphInt::Height, 240), Set(GlyphFloat::RelOffsetY, 0.25), Set(GlyphInt::Advance, 30)})},
        {"a new height moves the offset", Set(GlyphInt::Height, 240), "\\fs24\\up6",
         All({Set(GlyphInt::Height, 240), Set(GlyphFloat::RelOffsetY, -0.25)})},
        {"height, kerning, offset", All({Set(GlyphInt::Advance, -60), Set(GlyphInt::MinKerningHeight, 320), Set(GlyphInt::Height, 200)}),
         "\\fs20\\kerning32\\up6"},
    });
}

TEST_F(GlyphAttsWriterTest, SizesInAnotherUnit) {
    // 2880 units a inch: two units a twip.
    m_root->SetUnit(CUnit(2880.0));
    // SetUp has already begun a document in the earlier unit, so Start has to follow the change of
    // unit. The rows below expect no font, colour or style numbers and so do not depend on the
    // tables.
    Start();
    CheckWrite({
        {"height 240 is 6 points", Set(GlyphInt::Height, 240), "\\fs12\\dn0"},
        {"height 250 rounds half up", Set(GlyphInt::Height, 250), "\\fs13\\dn0"},
        {"advance -50", Set(GlyphInt::Advance, -50), "\\up2"},
        {"letter spacing 40", Set(GlyphInt::AbsLetterSpace, 40), "\\expnd4\\expndtw20",
         All({Set(GlyphBool::IsLetterSpaceRelative, false), Set(GlyphInt::AbsLetterSpace, 40)})},
    });
}

// The parameter is the colour's number in the table, never the RGB value. The background comes
// before the foreground whichever was added first. The number is written as it is found, so the -1
// of an unlisted colour appears in the output.
TEST_F(GlyphAttsWriterTest, Colours) {
    CheckWrite({
        {"foreground", SetColor(GlyphAtt::ForeColor, c_blue), "\\cf3"},
        {"foreground red", SetColor(GlyphAtt::ForeColor, c_red), "\\cf1"},
        {"background", SetColor(GlyphAtt::BackColor, c_green), "\\cb2"},
        {"background first", All({SetColor(GlyphAtt::ForeColor, c_red), SetColor(GlyphAtt::BackColor, c_green)}),
         "\\cb2\\cf1"},
        // A colour taken away is the automatic one.
        {"foreground removed", SetNull(GlyphAtt::ForeColor), "\\cf0"},
        {"background removed", SetNull(GlyphAtt::BackColor), "\\cb0"},
        {"no colour", SetColor(GlyphAtt::ForeColor, 0xFFFFFFFF), "\\cf0"},
        {"not in the table", SetColor(GlyphAtt::ForeColor, 0x123456), "\\cf-1"},
    });
}

// A face, a character set or a pitch and family in the delta makes the writer look up a font, but
// the number comes from the complete set. The same delta, face "Vantri Fixed", therefore gives \f2
// on the Cyrillic base and \f1 on the plain one. Several of these attributes together still write
// one word, and PANOSE does not trigger the lookup.
TEST_F(GlyphAttsWriterTest, TheFontOfTheCompleteSet) {
    CheckWrite({
        // The complete font looked up whole, not the first entry of the face.
        {"face only, set 204", Set(GlyphString::FontFace, u"Vantri Fixed"), "\\f2", nullptr, Base::Cyrillic},
        {"face only, the plain set", Set(GlyphString::FontFace, u"Vantri Fixed"), "\\f1"},
        {"character set only", Set(GlyphInt::CharSet, 204), "\\f2", nullptr, Base::Cyrillic},
        {"pitch and family only", Set(GlyphInt::PitchAndFamily, PlainAtts()->Get(GlyphInt::PitchAndFamily)), "\\f1"},
        {"the default font", Set(GlyphString::FontFace, u"Times New Roman"), "\\f0", nullptr, Base::RtfDefault},
        {"font 0 with its number", All({Set(GlyphString::FontFace, u"Times New Roman"), Set(GlyphInt::CharSet, 0)}),
         "\\f0", nullptr, Base::RtfDefault},
        {"a face not in the table", Set(GlyphString::FontFace, u"Nope"), "\\f-1"},
        {"PANOSE alone writes nothing", [](CGlyphAttsDelta& d) { d.Add(GlyphAtt::Panose, Kernel::CPtr<CAtt>(new CPanoseAtt()).get()); }, ""},
        {"after the colours", All({Set(GlyphString::FontFace, u"Vantri Fixed"), SetColor(GlyphAtt::ForeColor, c_red)}),
         "\\cf1\\f2", nullptr, Base::Cyrillic},
    });
}

TEST_F(GlyphAttsWriterTest, LetterSpacing) {
    CheckWrite({
        {"absolute 40", Set(GlyphInt::AbsLetterSpace, 40), "\\expnd8\\expndtw40",
         All({Set(GlyphBool::IsLetterSpaceRelative, false), Set(GlyphInt::AbsLetterSpace, 40)})},
        {"absolute -10", Set(GlyphInt::AbsLetterSpace, -10), "\\expnd-2\\expndtw-10",
         All({Set(GlyphBool::IsLetterSpaceRelative, false), Set(GlyphInt::AbsLetterSpace, -10)})},
        {"absolute 13", Set(GlyphInt::AbsLetterSpace, 13), "\\expnd3\\expndtw13",
         All({Set(GlyphBool::IsLetterSpaceRelative, false), Set(GlyphInt::AbsLetterSpace, 13)})},
        {"absolute -13", Set(GlyphInt::AbsLetterSpace, -13), "\\expnd-3\\expndtw-13",
         All({Set(GlyphBool::IsLetterSpaceRelative, false), Set(GlyphInt::AbsLetterSpace, -13)})},
        {"absolute 0", Set(GlyphBool::IsLetterSpaceRelative, false), "\\expnd0\\expndtw0",
         All({Set(GlyphBool::IsLetterSpaceRelative, false), Set(GlyphInt::AbsLetterSpace, 0)})},
        // Relative: height times the factor, rounded half up, then quarter points.
        {"relative 0.1 of 240", All({Set(GlyphBool::IsLetterSpaceRelative, true), Set(GlyphFloat::RelLetterSpace, 0.1)}),
         "\\expnd5\\expndtw24",
         All({Set(GlyphInt::Height, 240), Set(GlyphBool::IsLetterSpaceRelative, true), Set(GlyphFloat::RelLetterSpace, 0.1)})},
        {"relative 0.125 of 100", Set(GlyphFloat::RelLetterSpace, 0.125), "\\expnd3\\expndtw13",
         All({Set(GlyphInt::Height, 100), Set(GlyphBool::IsLetterSpaceRelative, true), Set(GlyphFloat::RelLetterSpace, 0.125)})},
        {"relative -0.125 of 100", Set(GlyphFloat::RelLetterSpace, -0.125), "\\expnd-2\\expndtw-12",
         All({Set(GlyphInt::Height, 100), Set(GlyphBool::IsLetterSpaceRelative, true), Set(GlyphFloat::RelLetterSpace, -0.125)})},
        // The complete set is absolute: the relative factor the delta sets does not count.
        {"a factor under absolute spacing", Set(GlyphFloat::RelLetterSpace, 0.5), "\\expnd8\\expndtw40",
         All({Set(GlyphBool::IsLetterSpaceRelative, false), Set(GlyphInt::AbsLetterSpace, 40), Set(GlyphFloat::RelLetterSpace, 0.5)})},
    });
}

// The result is a percentage. Type 0 uses the factor, so 1.25 is 125; type 1 divides the absolute
// width by the height, so 30 / 240 is 12.5 and rounds to 13. Height 0 would mean a division by
// zero and gives 100 instead. For the factor 1e12 the percentage is far beyond an int, so it must
// be limited before it is converted.
TEST_F(GlyphAttsWriterTest, WidthScale) {
    // Has to exist before the first row is written, since it is used to show both that valid types
    // report nothing and that the invalid one does.
    Platform::RecordingAssertHandler reports;
    CheckWrite({
        {"relative 0.8", Set(GlyphFloat::RelWidth, 0.8), "\\charscalex80",
         All({Set(GlyphInt::WidthType, 0), Set(GlyphFloat::RelWidth, 0.8)})},
        {"relative 1.25", Set(GlyphInt::WidthType, 0), "\\charscalex125",
         All({Set(GlyphInt::WidthType, 0), Set(GlyphFloat::RelWidth, 1.25)})},
        {"relative 0.125 rounds half up", Set(GlyphFloat::RelWidth, 0.125), "\\charscalex13",
         All({Set(GlyphInt::WidthType, 0), Set(GlyphFloat::RelWidth, 0.125)})},
        {"absolute 120 of 240", Set(GlyphInt::WidthType, 1), "\\charscalex50",
         All({Set(GlyphInt::WidthType, 1), Set(GlyphInt::AbsWidth, 120), Set(GlyphInt::Height, 240)})},
        {"absolute 30 of 240", Set(GlyphInt::AbsWidth, 30), "\\charscalex13",
         All({Set(GlyphInt::WidthType, 1), Set(GlyphInt::AbsWidth, 30), Set(GlyphInt::Height, 240)})},
        // The complete set's type decides.
        {"an absolute width under the relative type", Set(GlyphInt::AbsWidth, 30), "\\charscalex50",
         All({Set(GlyphInt::WidthType, 0), Set(GlyphFloat::RelWidth, 0.5), Set(GlyphInt::AbsWidth, 30)})},
        {"absolute with height 0", Set(GlyphInt::AbsWidth, 120), "\\charscalex100",
         All({Set(GlyphInt::WidthType, 1), Set(GlyphInt::AbsWidth, 120), Set(GlyphInt::Height, 0)})},
        // Saturated, then clamped as every parameter.
        {"a huge width", Set(GlyphFloat::RelWidth, 1e12), "\\charscalex32767",
         All({Set(GlyphInt::WidthType, 0), Set(GlyphFloat::RelWidth, 1e12)})},
    });
    // Covers the extreme rows as well: height 0 and the huge factor are ordinary input and raise
    // no report. It also means that the single report counted further down belongs to the invalid
    // type.
    EXPECT_EQ(reports.GetCount(), 0u);

    // An unknown type is written as if it were relative, 1.25 giving 125, so the output stays
    // complete although a report is raised.
    CheckWrite({{"an invalid width type", Set(GlyphInt::WidthType, 5), "\\charscalex125",
                 All({Set(GlyphInt::WidthType, 5), Set(GlyphFloat::RelWidth, 1.25)})}});
    const std::vector<Platform::RecordingAssertHandler::Report> got = reports.GetReports();
    // An ASSERT, because the next line reads got[0] and must not run on an empty vector.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, CString(u"Verify failed"));
    EXPECT_TRUE(reports.HasReport(c_rtfBadWidthType));
}

// Language codes are not simply cut to 16 bits: 0x1000001 has 1 in its low word, yet 1031 is
// written. For hidden text, IsHidden or IsLayHyphHidden in the delta is enough to write the word,
// even when its value is false. It is \v only if the text is hidden and the hyphen flag is not
// set; a hidden hyphen turns it into \v0.
TEST_F(GlyphAttsWriterTest, LanguageAndHiddenText) {
    CheckWrite({
        {"US English", Set(GlyphInt::LanguageCode, 1033), "\\lang1033"},
        {"German pre-reform", Set(GlyphInt::LanguageCode, 0x1000001), "\\lang1031"},
        {"unknown", Set(GlyphInt::LanguageCode, 1024), "\\lang1024"},
        {"hidden", Set(GlyphBool::IsHidden, true), "\\v"},
        {"not hidden", Set(GlyphBool::IsHidden, false), "\\v0"},
        {"hidden but a hidden hyphen", All({Set(GlyphBool::IsHidden, true), Set(GlyphBool::IsLayHyphHidden, true)}), "\\v0"},
        {"hidden, hyphen not hidden", All({Set(GlyphBool::IsHidden, true), Set(GlyphBool::IsLayHyphHidden, false)}), "\\v"},
        {"a hidden hyphen alone", Set(GlyphBool::IsLayHyphHidden, true), "\\v0"},
        {"a hyphen not hidden alone", Set(GlyphBool::IsLayHyphHidden, false), "\\v0"},
    });
}

// The delta lists its attributes in a different order from the words, so the string pins the
// sequence of the writer's steps: flags, underline, super/sub, sizes with the offset, colours,
// font, letter spacing, width, language, hidden. No separate set is given, so the delta on the
// Cyrillic base supplies the height, the width type and the font for \f2.
TEST_F(GlyphAttsWriterTest, EverythingInTheOrderOfThePart) {
    CheckWrite({
        {"all steps",
         All({Set(GlyphBool::IsHidden, true), Set(GlyphInt::LanguageCode, 1033), Set(GlyphFloat::RelWidth, 0.5),
              Set(GlyphInt::AbsLetterSpace, 40), Set(GlyphString::FontFace, u"Vantri Fixed"),
              SetColor(GlyphAtt::BackColor, c_green), SetColor(GlyphAtt::ForeColor, c_red), Set(GlyphInt::Height, 240),
              Set(GlyphInt::SuperSubType, 2), Set(GlyphInt::UnderlineType, 1), Set(GlyphBool::IsBold, true),
              Set(GlyphInt::WidthType, 0), Set(GlyphBool::IsLetterSpaceRelative, false)}),
         "\\b\\ul\\super\\fs24\\dn0\\cb2\\cf1\\f2\\expnd8\\expndtw40\\charscalex50\\lang1033\\v", nullptr, Base::Cyrillic},
        // Write leaves the style to WriteStyle.
        {"the style is not written by Write", Set(GlyphString::Style, u"Emphasis"), ""},
    });
}

// WriteStyle needs only the delta, so the lambda ignores the complete set Check passes to it. A
// delta without a style writes nothing, even if it sets other attributes, and a style missing from
// the table is written with the number -1.
TEST_F(GlyphAttsWriterTest, CharacterStyle) {
    Check(
        {
            {"Emphasis", Set(GlyphString::Style, u"Emphasis"), "\\cs1"},
            {"a style not in the table", Set(GlyphString::Style, u"Nope"), "\\cs-1"},
            {"no style", Set(GlyphBool::IsBold, true), ""},
        },
        [](CGlyphAttsWriter& w, const CGlyphAttsDelta* d, const CGlyphAtts*) { w.WriteStyle(d); });
}

// WriteListAtts has its own words and its own order: the font and size come first and the colour
// last, while Write begins with the flags. The font is still looked up in the complete set, so the
// plain base with character set 204 gives \pnf2. Only underline types 0, 1, 3, 6 and 7 have a word
// here; the others are left out and not replaced by a similar one. Attributes without a list word
// are skipped without a trace.
TEST_F(GlyphAttsWriterTest, ListNumberFormatting) {
    CheckListAtts({
        {"font", All({Set(GlyphString::FontFace, u"Vantri Fixed"), Set(GlyphInt::CharSet, 204)}), "\\pnf2"},
        {"font of the plain set", Set(GlyphString::FontFace, u"Vantri Fixed"), "\\pnf1"},
        // No offset in a list level.
        {"size", Set(GlyphInt::Height, 240), "\\pnfs24"},
        {"bold", Set(GlyphBool::IsBold, true), "\\pnb"},
        {"not bold", Set(GlyphBool::IsBold, false), "\\pnb0"},
        {"italic", Set(GlyphBool::IsItalic, true), "\\pni"},
        {"not italic", Set(GlyphBool::IsItalic, false), "\\pni0"},
        {"all caps", Set(GlyphBool::IsAllCaps, true), "\\pncaps"},
        {"small caps", Set(GlyphBool::IsSmallCaps, true), "\\pnscaps"},
        {"small caps off", Set(GlyphBool::IsSmallCaps, false), "\\pnscaps0"},
        {"strike-out", Set(GlyphBool::IsStrikeOut, true), "\\pnstrike"},
        {"strike-out off", Set(GlyphBool::IsStrikeOut, false), "\\pnstrike0"},
        {"underline 0", Set(GlyphInt::UnderlineType, 0), "\\pnulnone"},
        {"underline 1", Set(GlyphInt::UnderlineType, 1), "\\pnul"},
        {"underline 2", Set(GlyphInt::UnderlineType, 2), ""},
        {"underline 3", Set(GlyphInt::UnderlineType, 3), "\\pnuld"},
        {"underline 4", Set(GlyphInt::UnderlineType, 4), ""},
        {"underline 5", Set(GlyphInt::UnderlineType, 5), ""},
        {"underline 6", Set(GlyphInt::UnderlineType, 6), "\\pnulw"},
        {"underline 7", Set(GlyphInt::UnderlineType, 7), "\\pnuldb"},
        {"underline 8", Set(GlyphInt::UnderlineType, 8), ""},
        {"underline 9", Set(GlyphInt::UnderlineType, 9), ""},
        {"colour", SetColor(GlyphAtt::ForeColor, c_blue), "\\pncf3"},
        {"colour removed", SetNull(GlyphAtt::ForeColor), "\\pncf0"},
        {"no background in a list level", SetColor(GlyphAtt::BackColor, c_green), ""},
        {"not in a list level",
         All({Set(GlyphBool::IsOutline, true), Set(GlyphBool::IsShadow, true), Set(GlyphBool::IsHidden, true),
              Set(GlyphInt::SuperSubType, 2), Set(GlyphInt::LanguageCode, 1033), Set(GlyphInt::Advance, 60),
              Set(GlyphInt::AbsLetterSpace, 40), Set(GlyphFloat::RelWidth, 0.5)}),
         ""},
        {"in their order",
         All({SetColor(GlyphAtt::ForeColor, c_red), Set(GlyphInt::UnderlineType, 1), Set(GlyphBool::IsStrikeOut, true),
              Set(GlyphBool::IsSmallCaps, true), Set(GlyphBool::IsAllCaps, true), Set(GlyphBool::IsItalic, true),
              Set(GlyphBool::IsBold, true), Set(GlyphInt::Height, 240), Set(GlyphString::FontFace, u"Vantri Fixed")}),
         "\\pnf1\\pnfs24\\pnb\\pni\\pncaps\\pnscaps\\pnstrike\\pnul\\pncf1"},
    });
}

} // namespace
