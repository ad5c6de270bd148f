// The property-tree forms of the shared character and paragraph sets, plain and with their context.
#include "StyleTestUtil.h"

#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsRange.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsRange.h"
#include "attributes/SharedPool.h"
#include "base/Xml.h"
#include "kernel/PropSession.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

using namespace StyleTest;

namespace {

using namespace AttTest;
using namespace SetTest;
using namespace Vantri;
using Platform::RecordingAssertHandler;

class SharedAttsPropertiesTest : public StyleFixture {};

const PANOSE c_panose = {2, 11, 6, 4, 2, 2, 2, 2, 2, 4};

// PANOSE is ten BYTE members with no padding, so memcmp compares those ten values and nothing
// else.
bool SamePanose(const PANOSE& a, const PANOSE& b) { return std::memcmp(&a, &b, sizeof(PANOSE)) == 0; }

// Gives a height and a font face but no character style, which the context tests rely on when they
// check whether the sheet's default style is added. Each call makes a new delta, so results are
// compared by value and not by address.
Kernel::CPtr<CGlyphAttsDelta> HeightDelta(int height) {
    Kernel::CPtr<CGlyphAttsDelta> delta = NewGlyphDelta();
    delta->Add(GlyphInt::Height, height);
    delta->Add(GlyphString::FontFace, u"Serif");
    return delta;
}

// A mutable set holding the delta and the PANOSE, made through the property reader itself.
Kernel::CPtr<CGlyphAtts> ReadGlyphAtts(const CGlyphAttsDelta* delta, const PANOSE& panose) {
    const auto node = MakeNode(false, true);
    // The names "Delta" and "panose" have to match what SetProperties looks for. It returns true
    // even for a node that holds neither, so a misspelt name would pass the EXPECT_TRUE below and
    // show only in the caller's own checks.
    Vantri::WriteObject(node.get(), u"Delta", delta);
    node->WriteClass(u"panose", panose);
    Kernel::CPtr<CGlyphAtts> atts = new CGlyphAtts();
    EXPECT_TRUE(atts->SetProperties(node.get()));
    return atts;
}

// Two legs: the first set is read from a node written by hand, which pins the names the reader
// expects; the second is read from the node the first one wrote, which pins the writer against the
// same reader.
TEST_F(SharedAttsPropertiesTest, GlyphAttsRoundTripTheirDeltaAndPanose) {
    const auto delta = HeightDelta(300);
    const auto first = ReadGlyphAtts(delta.get(), c_panose);
    ASSERT_NE(first->GetDelta(), nullptr);
    EXPECT_TRUE(*first->GetDelta() == *delta);
    EXPECT_TRUE(SamePanose(first->GetPanose(), c_panose));

    const auto node = MakeNode(false, true);
    EXPECT_TRUE(first->GetProperties(node.get()));
    ASSERT_NE(node->GetChild(u"Delta"), nullptr);
    CString className;
    node->GetChild(u"Delta")->GetAttribute(className, IClassProperty::CLASS_TAG);
    EXPECT_EQ(className, CString(u"Vantri::CGlyphAttsDelta"));
    EXPECT_NE(node->GetChild(u"panose"), nullptr);

    const Kernel::CPtr<CGlyphAtts> second = new CGlyphAtts();
    EXPECT_TRUE(second->SetProperties(node.get()));
    ASSERT_NE(second->GetDelta(), nullptr);
    EXPECT_TRUE(*second->GetDelta() == *delta);
    EXPECT_TRUE(SamePanose(second->GetPanose(), c_panose));
    EXPECT_EQ(second->GetHash(), first->GetHash());
}

TEST_F(SharedAttsPropertiesTest, GlyphAttsKeepWhatTheNodeDoesNotHold) {
    const auto atts = ReadGlyphAtts(HeightDelta(300).get(), c_panose);
    // Kept only to compare addresses: the reads below must leave this very delta object in place,
    // where an equal copy would not do.
    const CGlyphAttsDelta* delta = atts->GetDelta();
    EXPECT_TRUE(atts->SetProperties(MakeNode(false, true).get()));
    EXPECT_EQ(atts->GetDelta(), delta);
    EXPECT_TRUE(SamePanose(atts->GetPanose(), c_panose));

    // A "Delta" child holding another kind of object is no delta.
    const auto wrongKind = MakeNode(false, true);
    Vantri::WriteObject(wrongKind.get(), u"Delta", NewParaDelta().get());
    // Success does not mean that a delta was read: the wrong kind is passed over and the result is
    // still true.
    EXPECT_TRUE(atts->SetProperties(wrongKind.get()));
    EXPECT_EQ(atts->GetDelta(), delta);

    // A changed delta changes the hash: none is kept from before the read.
    const DWORD hash = atts->GetHash();
    const auto changed = MakeNode(false, true);
    Vantri::WriteObject(changed.get(), u"Delta", HeightDelta(320).get());
    // The height goes from 300 to 320, the font face stays and the node has no "panose", so the
    // height alone has to move the hash.
    atts->SetProperties(changed.get());
    EXPECT_EQ(atts->GetDelta()->Get(GlyphInt::Height), 320);
    EXPECT_NE(atts->GetHash(), hash);
}

// Sheet and paragraph style are set while the set is still mutable, since GetShared hands back an
// immutable instance. The returned pointer holds that instance after the local builder is
// released.
Kernel::CValuePtr<CGlyphAtts> BoundRun(const CStyleSheet* sheet, int height, const CString& paraStyle) {
    const Kernel::CPtr<CGlyphAtts> atts = new CGlyphAtts(HeightDelta(height).get());
    atts->SetStyleSheet(sheet);
    atts->SetParaStyleName(paraStyle);
    return atts->GetShared();
}

TEST_F(SharedAttsPropertiesTest, ContextFormsShareOneStyleSheetAndBindTheSetsRead) {
    const auto sheet = DefaultSheet();
    std::vector<Kernel::CValuePtr<CGlyphAtts>> runs = {BoundRun(sheet.get(), 300, u"Normal"),
                                                       BoundRun(sheet.get(), 360, u"")};
    Kernel::CValuePtr<CParaAtts> para;
    {
        const Kernel::CPtr<CParaAtts> made = new CParaAtts(NewParaDelta().get());
        made->Set(ParaInt::LeftIndent, 720);
        made->SetStyleSheet(sheet.get());
        para = made->GetShared();
    }

    const Kernel::CPtr<Kernel::CPropSession> session(new Kernel::CPropSession);
    // The three items go under one fork of one session and are read back from it; the sets read
    // are expected to end up with one common style sheet object, not one per item.
    IClassProperty* fork = session->GetFork(u"document", true);
    std::vector<IClassProperty*> items;
    for (const auto& run : runs) {
        items.push_back(fork->AddChild(IClassProperty::ITEM_TAG));
        EXPECT_TRUE(CGlyphAtts::GetPropertiesWithContext(items.back(), run));
    }
    IClassProperty* paraItem = fork->AddChild(IClassProperty::ITEM_TAG);
    EXPECT_TRUE(CParaAtts::GetPropertiesWithContext(paraItem, para));

    ASSERT_NE(items[0]->GetChild(u"atts"), nullptr);
    ASSERT_NE(items[0]->GetChild(u"Stylesheet"), nullptr);
    // An empty paragraph style is left out of the tree, not written as an empty value. The reader
    // gives an empty name back when the entry is missing, as the name comparison in the loop below
    // shows.
    EXPECT_TRUE(items[0]->HasValue(u"ParaStyleName"));
    EXPECT_FALSE(items[1]->HasValue(u"ParaStyleName"));
    CString className;
    paraItem->GetAttribute(className, IClassProperty::CLASS_TAG);
    // The paragraph form puts the set on the item itself, while the glyph form nests its set under
    // "atts". The two readers therefore look for their set in different places.
    EXPECT_EQ(className, CString(u"Vantri::CParaAtts"));
    ASSERT_NE(paraItem->GetChild(u"Stylesheet"), nullptr);

    std::vector<Kernel::CValuePtr<CGlyphAtts>> read(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i)
        EXPECT_TRUE(CGlyphAtts::SetPropertiesWithContext(items[i], read[i]));
    Kernel::CValuePtr<CParaAtts> readPara;
    EXPECT_TRUE(CParaAtts::SetPropertiesWithContext(paraItem, readPara));

    const Kernel::CPtr<const CStyleSheet> readSheet = read[0]->GetStyleSheet();
    ASSERT_NE(readSheet.get(), nullptr);
    // The sheet read is a new object. Without this check, the sharing checks below could pass just
    // because the reader handed out the original sheet.
    EXPECT_NE(readSheet.get(), sheet.get());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(read[i]->GetStyleSheet(), readSheet.get());
        EXPECT_TRUE(read[i]->IsImmutable());
        // A set that is its own GetShared is the one instance for its value, so the reader has to
        // return shared sets and not just immutable copies.
        EXPECT_EQ(read[i].get(), read[i]->GetShared().get());
        EXPECT_EQ(read[i]->GetParaStyleName(), runs[i]->GetParaStyleName());
        EXPECT_EQ(read[i]->Get(GlyphInt::Height), runs[i]->Get(GlyphInt::Height));
        // The delta named no character style: the sheet's default one is given.
        EXPECT_EQ(read[i]->GetDelta()->Get(GlyphString::Style), CString(u"Default Paragraph Font"));
    }
    ASSERT_NE(readPara, nullptr);
    EXPECT_EQ(readPara->GetStyleSheet(), readSheet.get());
    EXPECT_TRUE(readPara->IsImmutable());
    EXPECT_EQ(readPara->Get(ParaInt::LeftIndent), 720);
}

TEST_F(SharedAttsPropertiesTest, ContextReadersWithoutASetLeaveThePointer) {
    const auto sheet = DefaultSheet();
    const auto glyph = BoundRun(sheet.get(), 300, u"Normal");
    const Kernel::CValuePtr<CParaAtts> para = sheet->GetDefaultParaAtts();

    // The targets start out filled, so a reader that cleared its output before failing would be
    // caught by the address checks at the end.
    Kernel::CValuePtr<CGlyphAtts> glyphTarget = glyph;
    Kernel::CValuePtr<CParaAtts> paraTarget = para;
    const auto empty = MakeNode(false, true);
    EXPECT_FALSE(CGlyphAtts::SetPropertiesWithContext(empty.get(), glyphTarget));
    EXPECT_FALSE(CParaAtts::SetPropertiesWithContext(empty.get(), paraTarget));

    // Each holds the other's kind of set.
    const auto paraNode = MakeNode(false, true);
    CParaAtts::GetPropertiesWithContext(paraNode.get(), para);
    // With "Stylesheet" gone and the paragraph set stored under "atts", the node has an object
    // just where the glyph reader looks for one, and the class of that object is what it has to
    // refuse.
    paraNode->RemoveChild(u"Stylesheet");
    Vantri::WriteObject(paraNode.get(), u"atts", para.get());
    EXPECT_FALSE(CGlyphAtts::SetPropertiesWithContext(paraNode.get(), glyphTarget));
    const auto glyphNode = MakeNode(false, true);
    // Written with no child name, because the paragraph reader takes its set from the node itself
    // and not from "atts".
    Vantri::WriteObject(glyphNode.get(), nullptr, glyph.get());
    EXPECT_FALSE(CParaAtts::SetPropertiesWithContext(glyphNode.get(), paraTarget));
    EXPECT_EQ(glyphTarget.get(), glyph.get());
    EXPECT_EQ(paraTarget.get(), para.get());
}

TEST_F(SharedAttsPropertiesTest, AGlyphContextWithoutAStyleSheetSkipsTheDefaultStyle) {
    // Resolving without a style sheet is reported; that is not what is tested here.
    const RecordingAssertHandler reports;
    const auto node = MakeNode(false, true);
    const auto atts = ReadGlyphAtts(HeightDelta(300).get(), c_panose);
    // The node is put together by hand with the names of the glyph form but without "Stylesheet",
    // so the reader has no sheet to bind or to take a default character style from.
    Vantri::WriteObject(node.get(), u"atts", atts.get());
    WriteStringProperty(node.get(), u"ParaStyleName", u"Body");
    Kernel::CValuePtr<CGlyphAtts> read;
    ASSERT_TRUE(CGlyphAtts::SetPropertiesWithContext(node.get(), read));
    EXPECT_EQ(read->GetStyleSheet(), nullptr);
    EXPECT_EQ(read->GetParaStyleName(), CString(u"Body"));
    EXPECT_FALSE(read->GetDelta()->Contains(GlyphString::Style));
    EXPECT_TRUE(read->IsImmutable());
    // A stored classification with a family kind stays through the measurements.
    EXPECT_TRUE(SamePanose(read->GetPanose(), c_panose));
}

} // namespace

namespace {

// What one session wrote under "item", as XML text read into the fork of a second session.
template <class T>
Kernel::CPtr<T> ThroughXml(const T* object) {
    // Writer and reader are separate sessions, so the XML text is the only link between them. The
    // checks are EXPECT and not ASSERT because gtest's ASSERT returns without a value, which a
    // function with a result can't do; after a failed read the result may therefore be null.
    const Kernel::CPtr<Kernel::CPropSession> writer(new Kernel::CPropSession);
    IClassProperty* fork = writer->GetFork(u"document", true);
    EXPECT_TRUE(Vantri::WriteObject(fork, u"item", object));
    std::string xml;
    CString error;
    EXPECT_TRUE(ZKWriteXmlText(fork, xml, error)) << error.ToUtf8();

    const Kernel::CPtr<Kernel::CPropSession> reader(new Kernel::CPropSession);
    IClassProperty* read = reader->GetFork(u"document", true);
    EXPECT_TRUE(ZKReadXmlText(xml, read, ZKXmlPlacement::IntoNode, {}, error)) << error.ToUtf8();
    Kernel::CPtr<T> result;
    EXPECT_TRUE(Vantri::ReadObject(read, u"item", result)) << xml;
    return result;
}

TEST_F(SharedAttsPropertiesTest, RangesKeepTheirReferenceThroughXml) {
    const auto sheet = DefaultSheet();
    // The two runs differ only in height, 300 against 360, so Contains is true for the height and
    // false for the weight, while Get answers from the reference: 300, not 360.
    const Kernel::CPtr<CGlyphAttsRange> glyphs = new CGlyphAttsRange(CGlyphAttsDelta::Make());
    glyphs->SetReference(*BoundRun(sheet.get(), 300, u"Normal"));
    glyphs->AddDifferences(*BoundRun(sheet.get(), 360, u"Normal"));

    const auto glyphsRead = ThroughXml(glyphs.get());
    ASSERT_NE(glyphsRead, nullptr);
    ASSERT_NE(glyphsRead->GetReference(), nullptr);
    EXPECT_EQ(glyphsRead->Get(GlyphInt::Height), 300);
    EXPECT_EQ(glyphsRead->Get(GlyphString::FontFace), CString(u"Serif"));
    EXPECT_EQ(glyphsRead->GetParaStyleName(), CString(u"Normal"));
    EXPECT_TRUE(glyphsRead->Contains(GlyphInt::Height));
    EXPECT_FALSE(glyphsRead->Contains(GlyphInt::Weight));

    Kernel::CValuePtr<CParaAtts> para, other;
    // Both sets have a space before of 120 and differ in the left indent, 720 against 1440, so of
    // these two the range contains only the indent.
    for (auto [target, indent] : {std::pair{&para, 720}, std::pair{&other, 1440}}) {
        const Kernel::CPtr<CParaAtts> made = new CParaAtts(NewParaDelta().get());
        made->Set(ParaInt::LeftIndent, indent);
        made->Set(ParaInt::SpaceBefore, 120);
        made->SetStyleSheet(sheet.get());
        *target = made->GetShared();
    }
    const Kernel::CPtr<CParaAttsRange> paras = new CParaAttsRange(CParaAttsDelta::Make());
    paras->SetReference(*para);
    paras->AddDifferences(*other);

    const auto parasRead = ThroughXml(paras.get());
    ASSERT_NE(parasRead, nullptr);
    ASSERT_NE(parasRead->GetReference(), nullptr);
    EXPECT_EQ(parasRead->Get(ParaInt::LeftIndent), 720);
    EXPECT_EQ(parasRead->Get(ParaInt::SpaceBefore), 120);
    EXPECT_EQ(parasRead->GetReference(), parasRead->GetReference()->GetShared().get());
    EXPECT_TRUE(parasRead->Contains(ParaInt::LeftIndent));
    EXPECT_FALSE(parasRead->Contains(ParaInt::SpaceBefore));
}

TEST_F(SharedAttsPropertiesTest, ARangeWithoutAReferenceStaysWithout) {
    const Kernel::CPtr<CGlyphAttsRange> glyphs = new CGlyphAttsRange(CGlyphAttsDelta::Make());
    // AddAll marks attributes with no set to compare against, so the marks have to survive the XML
    // while the reference stays null.
    glyphs->AddAll();
    const auto read = ThroughXml(glyphs.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetReference(), nullptr);
    EXPECT_TRUE(read->Contains(GlyphInt::Height));
    const Kernel::CPtr<CParaAttsRange> paras = new CParaAttsRange(CParaAttsDelta::Make());
    EXPECT_EQ(ThroughXml(paras.get())->GetReference(), nullptr);
}

// Negative zero equals zero, so attribute values keep +0.0: equal sets are one instance, and
// what a tree carries reads back equal.
TEST_F(SharedAttsPropertiesTest, NegativeZeroIsStoredAsZero) {
    const auto sheet = DefaultSheet();
    Kernel::CValuePtr<CGlyphAtts> sets[2];
    for (int i = 0; i < 2; ++i) {
        const auto delta = NewGlyphDelta();
        delta->Add(GlyphFloat::RelOffsetY, i == 0 ? -0.0 : 0.0);
        // -0.0 == 0.0 is true, so a plain comparison would not notice a stored negative zero;
        // signbit does.
        EXPECT_FALSE(std::signbit(delta->Get(GlyphFloat::RelOffsetY)));
        const Kernel::CPtr<CGlyphAtts> atts = new CGlyphAtts(delta.get());
        atts->SetStyleSheet(sheet.get());
        sets[i] = atts->GetShared();
    }
    // Sharing finds sets by value: two sets that compare equal but hash differently because of the
    // sign could end up as two instances.
    EXPECT_EQ(sets[0].get(), sets[1].get());

    const auto delta = NewGlyphDelta();
    delta->Add(GlyphFloat::RelOffsetY, -0.0);
    delta->Add(GlyphFloat::RelWidth, 0.75);
    const auto read = ThroughXml(delta.get());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(*read == *delta);
    EXPECT_EQ(read->GetHash(), delta->GetHash());

    // The flat form takes values through its own Set, so the rule is checked there as well.
    CGlyphAttsFlat flat;
    flat.Set(GlyphFloat::RelOffsetX, -0.0);
    EXPECT_FALSE(std::signbit(flat.Get(GlyphFloat::RelOffsetX)));
}

} // namespace
