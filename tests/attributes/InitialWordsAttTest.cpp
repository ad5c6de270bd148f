// First-words formatting: where it ends, its value, archive and property forms.
#include "AttributeSetTestUtil.h"
#include "attributes/AttGlyphDelta.h"
#include "attributes/HyperLinkAtt.h"
#include "attributes/InitialWordsAtt.h"

#include <string>

using namespace SetTest;

namespace {

using namespace AttTest;
using namespace Vantri;

// Makes a new object at each call, so tests can change it freely. It starts with three words, no
// end characters and no delta at all, which is not the same as an empty delta.
Kernel::CPtr<CInitialWordsAtt> Words() { return Kernel::CPtr<CInitialWordsAtt>(new CInitialWordsAtt()); }

class InitialWordsAttTest : public SetFixture {};

// Whichever limit is met first decides: with "." as an end character, "Hi. there you" stops after
// 3 glyphs although three words were asked for. Without one, the first three words of "one two
// three four" cover 3 + 1 + 3 + 1 + 5 = 13. A tab separates words just as a space does.
TEST_F(InitialWordsAttTest, GetEnd) {
    struct Case {
        const char16_t* line;
        int wordCount;
        const char16_t* endAfter;
        int end;  // glyphs covered
    };
    const Case cases[] = {
        {u"one two three four", 3, u"", 13},   // the space after the third word is left out
        {u"one two three", 3, u"", 13},
        {u"one two", 3, u"", 7},               // a short line: to its end
        {u"  one two three four", 3, u"", 15}, // leading blanks are covered
        {u"Hi. there you", 3, u".", 3},        // up to and including the full stop
        {u"Hi there. you", 3, u".", 9},
        {u"one\ttwo three", 2, u"", 7},
        {u"one two", 1, u"", 3},
        {u"one two", 0, u"", 0},               // no words asked: nothing
        {u"one two", -1, u"", 0},
        {u"", 3, u"", 0},
    };
    for (const Case& c : cases) {
        const auto words = Words();
        words->SetWordCount(c.wordCount);
        words->SetEndAfter(CGlyphString(c.endAfter));
        const CGlyphString line(c.line);
        const auto end = words->GetEnd(line.begin(), line.end());
        EXPECT_EQ(end - line.begin(), c.end) << CString(c.line).ToUtf8() << " " << c.wordCount;
    }
}

// Clearing old formatting sets no attribute of its own, so a delta holding just that flag still
// counts as no formatting.
TEST_F(InitialWordsAttTest, OnlyADeltaThatSetsSomethingCounts) {
    const auto words = Words();
    EXPECT_TRUE(words->IsNone());
    const auto clearOnly = NewGlyphDelta();
    clearOnly->SetIsClearOldFormatting(true);
    words->SetGlyphAttsDelta(clearOnly.get());
    EXPECT_TRUE(words->IsNone());
    const auto italic = NewGlyphDelta();
    italic->Add(GlyphBool::IsItalic, true);
    words->SetGlyphAttsDelta(italic.get());
    EXPECT_FALSE(words->IsNone());
}

// The values go in as delta, word count, end characters, and each step is seed ^= value +
// 0x9E3779B9 + (seed << 6) + (seed >> 2) in 32 bits. For the count 3 the sum is 0x9E3779BC +
// 0x8DDE7E00 + 0x278DDE7E = 0x53A3D63A, which turns 0x9E3779F8 into 0xCD94AFC2. Changing the order
// or the default count changes the result.
TEST_F(InitialWordsAttTest, HashWorkedByHandAndEquality) {
    // seed 1; with 0 (no delta): 1 ^ (0x9E3779B9 + 64) = 0x9E3779F8; with 3: 0xCD94AFC2; with 0 (an
    // empty string): 0xFB5C39EB.
    EXPECT_EQ(Words()->GetHash(), 0xFB5C39EBu);

    const auto a = Words();
    a->SetEndAfter(CGlyphString(u"."));
    const Kernel::CPtr<CInitialWordsAtt> b = static_cast<CInitialWordsAtt*>(a->GetMutable());
    EXPECT_TRUE(*a == *b);
    EXPECT_EQ(a->GetHash(), b->GetHash());
    b->SetWordCount(2);
    EXPECT_FALSE(*a == *b);
    EXPECT_FALSE(*a == *Words());
    // An attribute of another class compares as unequal; the cast to the base selects the
    // comparison that accepts any attribute.
    EXPECT_FALSE(*a == static_cast<const CAtt&>(*CHyperLinkAtt::GetDefault()));
}

// The height follows the second factor, 100 * 3 = 300, while the word count is a number of words
// and stays 5. A missing delta stays missing in the scaled copy.
TEST_F(InitialWordsAttTest, ScalingScalesTheDeltaOnly) {
    const auto words = Words();
    words->SetWordCount(5);
    const Kernel::CPtr<CAtt> scaledNone = words->MakeScaled(2, 3);
    EXPECT_EQ(static_cast<const CInitialWordsAtt&>(*scaledNone).GetGlyphAttsDelta(), nullptr);
    const auto tall = NewGlyphDelta();
    tall->Add(GlyphInt::Height, 100);
    words->SetGlyphAttsDelta(tall.get());
    const Kernel::CPtr<CAtt> made = words->MakeScaled(2, 3);
    const auto& scaled = static_cast<const CInitialWordsAtt&>(*made);
    EXPECT_EQ(scaled.GetGlyphAttsDelta()->Get(GlyphInt::Height), 300);
    EXPECT_EQ(scaled.GetWordCount(), 5);
}

TEST_F(InitialWordsAttTest, ArchiveGoldenBytesAndAMissingDeltaBecomesTheEmptyOne) {
    const auto words = Words();
    words->SetWordCount(2);
    words->SetEndAfter(CGlyphString(u"."));
    const Bytes golden = Concat({Bytes{0x0A, 0x0A, 0x00, 0x00}, Int32(2), Bytes{0x0A}, Int32(1),
                                 NewClassRecord("Vantri::CGlyphChar"), Bytes{0x0A, 0x0B, 0x2E, 0x00}});
    EXPECT_EQ(StoreSerialized(*words), golden);
    const auto read = Words();
    LoadSerialized(golden, *read);
    EXPECT_EQ(read->GetWordCount(), 2);
    EXPECT_TRUE(read->GetEndAfter() == words->GetEndAfter());
    // The pointers are compared, not the contents: loading a missing delta yields the one shared
    // empty delta.
    EXPECT_EQ(read->GetGlyphAttsDelta(), SharedEmptyGlyphDelta().get());
    // The schema byte alone is enough to be refused, so nothing after it needs to be supplied.
    EXPECT_TRUE(TestSupport::RefusedAsUnknownSchema(Bytes{0x0B}, [](CArchive& ar) { Words()->Serialize(ar); }));
}

TEST_F(InitialWordsAttTest, Properties) {
    const auto sparse = MakeNode(false, false);
    Words()->GetProperties(sparse.get());
    EXPECT_EQ(sparse->GetValueCount(), 0);
    // The endAfter child is written even when it is empty, whereas the delta child appears only
    // when there is a delta.
    EXPECT_NE(sparse->GetChild(u"endAfter"), nullptr);
    EXPECT_EQ(sparse->GetChild(u"delta"), nullptr);

    const auto words = Words();
    words->SetWordCount(4);
    words->SetEndAfter(CGlyphString(u"!"));
    const auto italic = NewGlyphDelta();
    italic->Add(GlyphBool::IsItalic, true);
    words->SetGlyphAttsDelta(italic.get());
    const auto node = MakeNode(false, false);
    words->GetProperties(node.get());
    const auto read = Words();
    EXPECT_TRUE(read->SetProperties(node.get()));
    EXPECT_TRUE(*read == *words);

    // The word count follows the usual rule, kept without a reset and back to 3 with one. The
    // delta does not: a node without a delta child leaves the shared empty delta in both cases.
    for (const bool reset : {false, true}) {
        const auto other = Words();
        other->SetWordCount(7);
        EXPECT_TRUE(other->SetProperties(MakeNode(false, reset).get()));
        EXPECT_EQ(other->GetWordCount(), reset ? 3 : 7);
        EXPECT_EQ(other->GetGlyphAttsDelta(), SharedEmptyGlyphDelta().get());
    }
}

} // namespace
