// The glyph visitor's forwarding from each kind to the more general one, and the visitor that
// collects characters into a glyph string.
#include "GlyphTestUtil.h"

#include "model/glyphs/GlyphBreak.h"
#include "model/glyphs/GlyphChar.h"
#include "model/glyphs/GlyphEop.h"
#include "model/glyphs/GlyphGlyphIndex.h"
#include "model/glyphs/VisitorGlyphString.h"

#include <string>

using namespace GlyphTest;

namespace {

using namespace Vantri;

// Tells only glyphs, characters and paragraph ends apart, as a visitor overriding little does.
class CRecordingVisitor : public CVisitorGlyph {
public:
    void VisitGlyph(CGlyph*, const CLogGlyphState*) override { m_visits += "glyph "; }
    void VisitChar(CGlyphChar* glyph, const CLogGlyphState*) override {
        m_visits += "char:" + std::to_string(glyph->GetChar()) + " ";
    }
    void VisitEop(CGlyphEop* glyph, const CLogGlyphState*) override {
        m_visits += glyph->IsVantriEnd() ? "eop(eos) " : "eop ";
    }
    std::string m_visits;
};

class VisitorGlyphTest : public GlyphFixture {};

TEST_F(VisitorGlyphTest, EachKindReachesTheVisitOfItsMoreGeneralKind) {
    const Kernel::CPtr<CGlyph> eop = Factory().NewEop(nullptr);
    const Kernel::CPtr<CGlyph> eos = Factory().NewEos(nullptr);
    const Kernel::CPtr<CGlyph> wide = new CGlyphWideChar(u'w');
    CRecordingVisitor visitor;
    for (CGlyph* glyph : {Char(u'a'), Char(u'\t'), wide.get(), BreakGlyph(Break::Page), eop.get(), eos.get(),
                          Factory().GetGlyphIndex(3, 0)})
        glyph->Accept(&visitor, nullptr);
    EXPECT_EQ(visitor.m_visits, "char:97 char:9 char:119 glyph eop eop(eos) glyph ");
}

TEST_F(VisitorGlyphTest, TheCollectorKeepsCharactersAndWhenAskedParagraphEnds) {
    const Kernel::CPtr<CGlyph> eop = Factory().NewEop(nullptr);
    const Kernel::CPtr<CGlyph> eos = Factory().NewEos(nullptr);
    const Kernel::CPtr<CGlyph> wide = new CGlyphWideChar(u'w');
    const std::vector<CGlyph*> glyphs = {Char(u'a'), Char(u'\t'), BreakGlyph(Break::Line), eop.get(),
                                         Factory().GetGlyphIndex(3, 0), wide.get(), eos.get()};
    CVisitorGlyphString without;
    CVisitorGlyphString with(true);
    for (CGlyph* glyph : glyphs) {
        glyph->Accept(&without, nullptr);
        glyph->Accept(&with, nullptr);
    }
    EXPECT_EQ(without.GetGlyphString().AsCString(), CString(u"a\tw"));
    EXPECT_EQ(with.GetGlyphString().AsCString(), CString(u"a\t\nw\n"));
    const CGlyphString& collected = with.GetGlyphString();
    ASSERT_EQ(collected.size(), 5u);
    // The factory's shared glyphs, and new paragraph ends rather than the ones visited.
    EXPECT_EQ(collected[3], Char(u'w'));
    EXPECT_TRUE(collected[2]->IsParagraphEnd());
    EXPECT_NE(collected[2], eop.get());
    EXPECT_FALSE(collected[4]->IsVantriEnd());
    // The collection grows over every visit.
    Char(u'z')->Accept(&without, nullptr);
    EXPECT_EQ(without.GetGlyphString().AsCString(), CString(u"a\twz"));
}

} // namespace
