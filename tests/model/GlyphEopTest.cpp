// Paragraph ends and the end of the text: equality, attributes, marks and their widths, and the
// stored forms, which the end of the text refuses.
#include "GlyphTestUtil.h"

#include "attributes/ParaAtts.h"
#include "model/LogPos.h"
#include "model/Reports.h"
#include "model/glyphs/GlyphEop.h"
#include "support/RecordingAssertHandler.h"

using namespace GlyphTest;
using Platform::RecordingAssertHandler;

namespace {

using namespace Vantri;
using namespace SetTest;
using namespace AttTest;

// Shows the mark a paragraph end draws at the end of the last real paragraph, which takes a
// paragraph to decide.
class CProbeEop : public CGlyphEop {
public:
    // Starts without attributes. The using declarations make the inherited mark functions public,
    // so the tests can pass the flag for the last paragraph directly instead of building a text
    // around the glyph.
    CProbeEop() : CGlyphEop(nullptr) {}
    using CGlyphEop::GetMark;
    using CGlyphEop::GetMarkAtts;
    using CGlyphEop::GetMarkWidths;
};

// A paragraph set with a left indent, without style sheet.
Kernel::CValuePtr<CParaAtts> Para(int leftIndent) {
    // The delta carries the one value and the set is built from it.
    const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
    delta->Add(ParaInt::LeftIndent, leftIndent);
    const Kernel::CPtr<CParaAtts> atts = new CParaAtts(delta.get());
    // The shared form is returned rather than the fresh object, so two calls with the same indent
    // give sets that compare equal.
    return atts->GetShared();
}

Kernel::CPtr<CGlyphEop> Eop(const CParaAtts* atts = nullptr) {
    // The factory returns the base type, hence the cast. The returned pointer owns the new glyph.
    return static_cast<CGlyphEop*>(Factory().NewEop(atts));
}

class GlyphEopTest : public GlyphFixture {};

// Equality and hash ignore the attributes, so two ends with indents 100 and 200 are equal with the
// same hash. The end of the text forms a group of its own, whatever attributes it has.
TEST_F(GlyphEopTest, EveryParagraphEndEqualsEveryOtherAndNoEndOfText) {
    const auto a = Eop(Para(100));
    const auto b = Eop(Para(200));
    const Kernel::CPtr<CGlyph> eos = Factory().NewEos(nullptr);
    const Kernel::CPtr<CGlyph> eos2 = Factory().NewEos(Para(100));
    // Compared as glyphs, the way the text compares them.
    EXPECT_TRUE(static_cast<const CGlyph&>(*a) == *b);
    // The hash is the code of the line feed. That of the end of the text, 0x10000, lies just past
    // the 16-bit character range.
    EXPECT_EQ(a->GetHash(), 10u);
    EXPECT_EQ(b->GetHash(), 10u);
    EXPECT_FALSE(*a == *eos);
    // Asked from both sides, because each class decides for itself what it equals.
    EXPECT_FALSE(*eos == *a);
    EXPECT_TRUE(*eos == *eos2);
    EXPECT_EQ(eos->GetHash(), 0x10000u);
    EXPECT_NE(a.get(), b.get());

    const CLogPos outside;
    EXPECT_EQ(a->AsCString(), CString(u"\n"));
    EXPECT_EQ(eos->AsCString(), CString());
    EXPECT_EQ(a->GetValue(outside, nullptr), CString(u"\n"));
    // The end of the text has an empty string as its text but still reports a line feed as its
    // value.
    EXPECT_EQ(eos->GetValue(outside, nullptr), CString(u"\n"));
    EXPECT_EQ(a->GetDescription(), CString());
    EXPECT_EQ(eos->GetDescription(), CString());
    EXPECT_EQ(a->GetUnicode(), u'\n');
    EXPECT_FALSE(a->SaveAsText());
    EXPECT_TRUE(eos->SaveAsText());
    EXPECT_TRUE(a->IsParagraphEnd() && eos->IsParagraphEnd());
    EXPECT_TRUE(eos->IsVantriEnd());
    EXPECT_FALSE(a->IsVantriEnd());
    EXPECT_FALSE(a->IsImmutable());
}

// A paragraph end keeps the shared, immutable form of the set it is given, not the caller's
// object. Later changes to the caller's set therefore cannot reach the glyph, and a clone can hold
// the same set.
TEST_F(GlyphEopTest, AttributesAreTheSharedFormAndCopiesShareThem) {
    const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
    delta->Add(ParaInt::LeftIndent, 300);
    const Kernel::CPtr<CParaAtts> mutableAtts = new CParaAtts(delta.get());
    const auto eop = Eop(mutableAtts);
    ASSERT_TRUE(eop->GetAtts());
    EXPECT_TRUE(eop->GetAtts()->IsImmutable());
    EXPECT_TRUE(eop->GetAtts() == Para(300));
    EXPECT_FALSE(Eop()->GetAtts());

    const Kernel::CPtr<CGlyph> copy = eop->Clone();
    EXPECT_TRUE(static_cast<CGlyphEop*>(copy.get())->GetAtts() == eop->GetAtts());
    // The clone takes the attributes but not the paragraph; it belongs to none until it is placed
    // in one.
    EXPECT_EQ(static_cast<CGlyphEop*>(copy.get())->GetParagraph(), nullptr);
    const Kernel::CPtr<CGlyph> eos = Factory().NewEos(nullptr);
    const Kernel::CPtr<CGlyph> eosCopy = eos->Clone();
    EXPECT_TRUE(eosCopy->IsVantriEnd());
    EXPECT_NE(eosCopy.get(), eos.get());

    // The recorder must exist before the call, since it collects the reports made from here on.
    RecordingAssertHandler reports;
    // Null is reported and the old set stays, so attributes once given are not lost this way.
    eop->SetAtts(nullptr);
    EXPECT_TRUE(reports.HasReport(c_glyphEopNoAtts));
    EXPECT_TRUE(eop->GetAtts() == Para(300));
    eop->SetAtts(Para(400));
    EXPECT_TRUE(eop->GetAtts() == Para(400));
}

// The style sheet is kept in the attribute set, not in the glyph. Without a set there is nowhere
// to put it, and the call does not create one.
TEST_F(GlyphEopTest, TheStyleSheetFollowsTheAttributes) {
    const auto none = Eop();
    none->SetStyleSheet(SharedAttsTest::BareSheet(1));
    EXPECT_EQ(none->GetStyleSheet(), nullptr);
    EXPECT_FALSE(none->GetAtts());

    const auto eop = Eop(Para(500));
    EXPECT_EQ(eop->GetStyleSheet(), nullptr);
    eop->SetStyleSheet(SharedAttsTest::BareSheet(1));
    EXPECT_EQ(eop->GetStyleSheet(), SharedAttsTest::BareSheet(1));
    // Changing the sheet swaps the set for one with the new sheet but the same delta, so the
    // indent of 500 survives.
    EXPECT_EQ(eop->GetAtts()->GetDelta()->Get(ParaInt::LeftIndent), 500);
}

class GlyphEopMarkTest : public MeasuredFixture {};

// The mark height is 4/5 of the text height, rounded to the nearest unit with the sign kept: 12
// gives 9.6 and so 10, -12 gives -10, and 7 gives 5.6 and so 6. Cutting off the fraction would
// give 9, -9 and 5. Only the mark of the last paragraph, the section sign, is bold.
TEST_F(GlyphEopMarkTest, TheMarkIsFourFifthsOfTheHeightInArialAndBoldOnlyBeforeTheSentinel) {
    const Kernel::CPtr<CProbeEop> eop = new CProbeEop();
    EXPECT_EQ(eop->GetDisplayCharW(nullptr, true), CGlyphEop::c_pilcrow);
    EXPECT_EQ(eop->GetDisplayCharW(nullptr, false), u' ');
    EXPECT_EQ(CProbeEop::GetMark(true), CGlyphEop::c_sectionSign);
    EXPECT_EQ(CProbeEop::GetMark(false), CGlyphEop::c_pilcrow);

    struct Case {
        int height;
        int markHeight;
    };
    for (const Case& c : {Case{12, 10}, Case{-12, -10}, Case{7, 6}, Case{0, 0}, Case{20, 16}}) {
        const auto atts = Atts({.height = c.height});
        const auto plain = eop->GetDisplayAtts(atts, true);
        EXPECT_EQ(plain->Get(GlyphInt::Height), c.markHeight) << c.height;
        EXPECT_EQ(plain->Get(GlyphString::FontFace), CString(u"Arial"));
        EXPECT_EQ(plain->Get(GlyphInt::CharSet), 0);
        EXPECT_EQ(plain->Get(GlyphInt::PitchAndFamily), 18);
        EXPECT_EQ(plain->Get(GlyphInt::Weight), atts->Get(GlyphInt::Weight));
        // Makes the check for 700 below meaningful: the bold weight must come from the mark, not
        // from the text.
        EXPECT_NE(atts->Get(GlyphInt::Weight), 700);
        const auto last = eop->GetMarkAtts(atts, true);
        EXPECT_EQ(last->Get(GlyphInt::Height), c.markHeight);
        EXPECT_EQ(last->Get(GlyphInt::Weight), 700) << c.height;
        // With marks hidden the text's own set is returned, without any scaling.
        EXPECT_TRUE(eop->GetDisplayAtts(atts, false) == atts);
    }
}

// The mark has a visible box but a total width of zero, so its bearings must cancel the box. If
// the mark took up room, showing it could change where lines break.
TEST_F(GlyphEopMarkTest, AParagraphEndNeverAdvancesTheLine) {
    const Kernel::CPtr<CProbeEop> eop = new CProbeEop();
    const auto atts = Atts();
    for (const bool last : {false, true}) {
        const ABC abc = eop->GetMarkWidths(atts, last);
        EXPECT_EQ(CGlyph::GetABCWidth(abc), 0) << last;
        // The box is measured in the mark's own smaller set and for the sign actually drawn, so
        // both must be chosen by the same flag.
        EXPECT_EQ(abc.abcB, eop->GetMarkAtts(atts, last)->GetCharAtts(CProbeEop::GetMark(last)).b);
        EXPECT_GT(abc.abcB, 0u);
    }
    EXPECT_EQ(CGlyph::GetABCWidth(eop->GetABCWidths(atts)), 0);
    // The zero advance holds without an attribute set too.
    EXPECT_EQ(CGlyph::GetABCWidth(eop->GetABCWidths(nullptr)), 0);
}

// ---- stored forms --------------------------------------------------------------------------------

// The paragraph set with left indent 720 as its class writes it: schema, no client data, and its
// delta object with the one int.
Bytes ParaRecord720() {
    // The indent is stored low byte first: D0 02 00 00 is 0x2D0, which is 720.
    return Concat({
        NewClassRecord("Vantri::CParaAtts"), Bytes{0x0A, 0x00},
        NewClassRecord("Vantri::CParaAttsDelta"), Bytes{0x0F},
        Bytes{0x0C, 0x12, 0x00},
        Bytes{0x15, 0x1B, 0x01, 0x06, 0xD0, 0x02, 0x00, 0x00},
        Bytes{0x09, 0x0F, 0x00}, Bytes{0x01, 0x07, 0x00}, Bytes{0x06, 0x0C, 0x00},
        EmptyTabStopsDelta(), Bytes{0x00},
    });
}

TEST_F(GlyphEopTest, ArchiveBytesWithAndWithoutAttributes) {
    // The first byte is the schema, 10. The two zero bytes after it stand where the attribute
    // object would be and mean that there is none.
    const Bytes bare = Concat({NewClassRecord("Vantri::CGlyphEop"), Bytes{0x0A, 0x00, 0x00}});
    EXPECT_EQ(StoreObject(Eop()), bare);
    const auto readBare = LoadGlyph<CGlyphEop>(bare);
    ASSERT_TRUE(readBare);
    EXPECT_FALSE(readBare->GetAtts());

    const auto eop = Eop(Para(720));
    const Bytes withAtts = Concat({NewClassRecord("Vantri::CGlyphEop"), Bytes{0x0A}, ParaRecord720()});
    EXPECT_EQ(StoreObject(eop), withAtts);
    const auto read = LoadGlyph<CGlyphEop>(withAtts);
    ASSERT_TRUE(read && read->GetAtts());
    EXPECT_TRUE(static_cast<const CGlyph&>(*read) == *eop);
    EXPECT_TRUE(read->GetAtts()->IsImmutable());
    // The sets are compared on their own, because the equality of the glyphs just above ignores
    // attributes and would pass with a wrong indent.
    EXPECT_TRUE(*read->GetAtts() == *eop->GetAtts());
    // Unlike a character, a paragraph end is its own shared form: each one carries its own
    // attributes and cannot be replaced by a common glyph.
    EXPECT_EQ(read->GetShared(), read.get());

    // Schema 0 is still read, while 11, one above the current schema, is refused.
    EXPECT_TRUE(LoadGlyph<CGlyphEop>(Concat({NewClassRecord("Vantri::CGlyphEop"), Bytes{0x00, 0x00, 0x00}})));
    EXPECT_TRUE(RefusedAsUnknownSchema(Concat({NewClassRecord("Vantri::CGlyphEop"), Bytes{0x0B}, ParaRecord720()})));
}

TEST_F(GlyphEopTest, PropertiesCarryTheAttributesAsAtts) {
    const auto none = MakeNode(false, true);
    ASSERT_TRUE(Eop()->GetProperties(none.get()));
    // Without attributes nothing at all is written, neither an empty child nor a value.
    EXPECT_EQ(none->GetChildCount() + none->GetValueCount(), 0);

    const auto eop = Eop(Para(720));
    const auto node = MakeNode(false, true);
    ASSERT_TRUE(eop->GetProperties(node.get()));
    IClassProperty* atts = node->GetChild(u"Atts");
    ASSERT_NE(atts, nullptr);
    CString className;
    atts->GetAttribute(className, IClassProperty::CLASS_TAG);
    // The class name is stored with the child, so that reading knows which class to create.
    EXPECT_EQ(className, CString(u"Vantri::CParaAtts"));

    const Kernel::CPtr<CGlyphEop> read = static_cast<CGlyphEop*>(CGlyphEop::CreateObject());
    ASSERT_TRUE(read->SetProperties(node.get()));
    ASSERT_TRUE(read->GetAtts());
    EXPECT_TRUE(read->GetAtts() == eop->GetAtts());
    // Reading replaces the whole state: a node without Atts clears the attributes.
    // SetAtts(nullptr), by contrast, reports and keeps them.
    ASSERT_TRUE(read->SetProperties(none.get()));
    EXPECT_FALSE(read->GetAtts());
}

// The end of the text refuses both ways of storing. The archive throws, as a half-written file
// must not pass for a finished one, while the property calls return false; each refusal is
// reported.
TEST_F(GlyphEopTest, TheEndOfTheTextIsNeverStored) {
    const Kernel::CPtr<CGlyph> eos = Factory().NewEos(Para(720));
    RecordingAssertHandler reports;
    // Starts at a value that is no expected cause, so the check below also fails if nothing is
    // thrown.
    int cause = -1;
    try {
        Store([&](CArchive& ar) {
            // The name is set on the archive so that the exception can be seen to carry it along.
            ar.m_strFileName = u"/tmp/text.vqt";
            ar.WriteObject(eos);
        });
    } catch (const CArchiveException& e) {
        cause = e.m_cause;
        EXPECT_EQ(e.m_strFileName, CString(u"/tmp/text.vqt"));
    }
    EXPECT_EQ(cause, CArchiveException::genericException);
    EXPECT_TRUE(reports.HasReport(c_glyphEosNotStored));

    // Forgets the report from the archive, so that the count of 2 belongs to the two property
    // calls alone.
    reports.Clear();
    const auto node = MakeNode(false, true);
    EXPECT_FALSE(eos->GetProperties(node.get()));
    EXPECT_FALSE(eos->SetProperties(node.get()));
    EXPECT_EQ(reports.GetCount(), 2u);
    // No file can make one.
    EXPECT_EQ(CRuntimeClass::FromName("CGlyphEos"), nullptr);
}

} // namespace
