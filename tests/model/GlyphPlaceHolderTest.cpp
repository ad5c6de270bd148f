// Placeholder glyphs: value, the position they keep, inserting and removing themselves.
#include "ModelFixture.h"

#include "attributes/Delta.h"
#include "model/GlyphSink.h"
#include "model/glyphs/GlyphPlaceHolder.h"
#include "model/glyphs/VisitorGlyph.h"
#include "support/TestPlaceHolder.h"

namespace ModelTest {

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

using Picture = TestSupport::CTestPicture;
using Frame = TestSupport::CTestFrame;

// Counts the calls that arrive at VisitPlaceHolder, so a test can tell that Accept chose this
// visit and made it once.
class CPlaceHolderVisits : public CVisitorGlyph {
public:
    int placeHolders = 0;
    void VisitPlaceHolder(CGlyphPlaceHolder*, const CLogGlyphState*) override { ++placeHolders; }
};

using GlyphPlaceHolderTest = ModelFixture;

TEST_F(GlyphPlaceHolderTest, ValueAndAnswers) {
    const Kernel::CPtr<Picture> a = new Picture();
    const Kernel::CPtr<Picture> b = new Picture();
    const Kernel::CPtr<Frame> frame = new Frame();
    // Compared as glyphs, the way the text compares them.
    EXPECT_TRUE(static_cast<const CGlyph&>(*a) == *b);
    // Two separate pictures are equal but a picture and a frame are not, so the class takes part
    // in equality while the identity of the object does not.
    EXPECT_FALSE(static_cast<const CGlyph&>(*a) == *frame);
    EXPECT_EQ(a->GetHash(), 0u);
    EXPECT_EQ(a->GetGlyphMask(), 0x210001u);
    EXPECT_EQ(a->AsPlaceHolder(), a.get());
    EXPECT_TRUE(a->UseGlyphMetrics());
    EXPECT_FALSE(a->SaveAsText());
    EXPECT_TRUE(a->AsCString().IsEmpty());
    EXPECT_TRUE(a->GetDescription().IsEmpty());
    EXPECT_EQ(a->GetDisplayChar(nullptr), WCHAR(0x00A7));
    CPlaceHolderVisits visits;
    a->Accept(&visits, nullptr);
    EXPECT_EQ(visits.placeHolders, 1);
}

TEST_F(GlyphPlaceHolderTest, InsertTakesTheAttributesOfTheGlyphAfterAndRegistersItsPosition) {
    const CMarkedText text(m_vantri.get(), u"ab|cd");
    CParagraph* p = Paragraph(0);
    // Only the glyph at 2, the 'c', turns to weight 700. The sets on either side of the insertion
    // point now differ, so the comparison below can tell which neighbour the picture took its set
    // from.
    p->ApplyDelta(p->At(2), p->At(3), Delta(GlyphInt::Weight, 700).get());
    const Kernel::CPtr<Picture> picture = new Picture();
    picture->InsertIntoVantri(text[u'|']);
    ASSERT_EQ(p->GetState(2).GetGlyph(), picture.get());
    EXPECT_EQ(p->GetState(2).GetAtts(), p->GetState(3).GetAtts());
    EXPECT_EQ(picture->GetLogPos(), Pos(0, 2));
    EXPECT_TRUE(p->IsSpellingDirty());

    // The paragraph's edits carry the position along.
    const std::unique_ptr<CGlyphSink> sink(p->NewSink(p->begin()));
    // One character entered at the front moves the picture from index 2 to 3, and the position it
    // keeps has to follow.
    sink->Add(WCHAR(u'x'));
    EXPECT_EQ(picture->GetLogPos(), Pos(0, 3));

    // A copy starts detached.
    const Kernel::CPtr<CGlyph> copy = picture->Clone();
    EXPECT_FALSE(static_cast<Picture&>(*copy).GetLogPos().HasPosition());

    picture->RemoveFromVantri();
    EXPECT_EQ(TextOf(*m_vantri), u"xabcd");
    EXPECT_FALSE(picture->GetLogPos().HasPosition());
}

TEST_F(GlyphPlaceHolderTest, DetachedOrMisplacedCallsChangeNothing) {
    m_vantri->SetText(CString(u"ab"));
    const Kernel::CPtr<Picture> picture = new Picture();
    // A default CLogPos has no position, so nothing is inserted, and the picture then has no place
    // to remove itself from.
    picture->InsertIntoVantri(CLogPos());
    picture->RemoveFromVantri();
    EXPECT_EQ(TextOf(*m_vantri), u"ab");
    RecordingAssertHandler reports;
    // Index 7 lies past the two characters of "ab" and their paragraph end. The call is reported
    // once, and the picture stays detached.
    picture->InsertIntoVantri(Pos(0, 7));
    EXPECT_EQ(reports.GetCount(), 1u);
    EXPECT_EQ(TextOf(*m_vantri), u"ab");
    EXPECT_FALSE(picture->GetLogPos().HasPosition());
}

TEST_F(GlyphPlaceHolderTest, APlaceHolderWhoseParagraphHoldsTheLastReferenceRemovesItselfCleanly) {
    m_vantri->SetText(CString(u"ab"));
    // A plain pointer on purpose: the paragraph's reference is then the only one, which the count
    // of 1 confirms. A CPtr here would keep the picture alive through its own removal.
    auto* picture = new Picture();
    picture->InsertIntoVantri(Pos(0, 1));
    EXPECT_EQ(picture->GetRefCount(), 1);
    EXPECT_EQ(Picture::alive, 1);
    // The picture is destroyed during this call, so the pointer must not be used afterwards; only
    // the static count is read.
    picture->RemoveFromVantri();
    EXPECT_EQ(Picture::alive, 0);
    EXPECT_EQ(TextOf(*m_vantri), u"ab");
}

TEST_F(GlyphPlaceHolderTest, TheLastPlaceHolderOfAParagraphDeletedWithIt) {
    m_vantri->SetText(CString(u"ab\ncd"));
    auto* frame = new Frame();
    frame->InsertIntoVantri(Pos(1, 0));
    // The range covers 'b', the paragraph end and the frame at the start of the second paragraph,
    // which joins "a" and "cd". The paragraph held the frame's only reference, so the frame goes
    // with it.
    m_vantri->Delete(Pos(0, 1), Pos(1, 1), false);
    EXPECT_EQ(Frame::alive, 0);
    EXPECT_EQ(TextOf(*m_vantri), u"acd");
}

} // namespace
} // namespace ModelTest
