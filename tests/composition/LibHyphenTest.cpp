// Hyphenation with a real library: libhyphen over the hand-written pattern file in tests/data,
// checked against the points pyphen found on the same file, and lines broken through it.
#include "composition/LibHyphenHyphenator.h"
#include "composition/LineBreakerFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace CompositionTest {

using namespace Vantri;

namespace {

const std::string c_patterns = std::string(VANTRI_TEST_DATA) + "/hyphenation/hyph_test.dic";

// The hook's destructor is protected, so it is held through a counted pointer and cannot be a
// local object.
Kernel::CPtr<CLibHyphenHyphenator> LoadHook() { return Kernel::CPtr<CLibHyphenHyphenator>(new CLibHyphenHyphenator(c_patterns)); }

// Each table line is a word, a colon and its break points separated by blanks, a point being the
// number of letters before the break. The word is widened byte by byte, which suits ASCII only.
TEST(LibHyphenTest, PointsAgreeWithPyphen) {
    const Kernel::CPtr<CLibHyphenHyphenator> hook = LoadHook();
    std::ifstream table(std::string(VANTRI_TEST_DATA) + "/hyphenation/pyphen_points.txt");
    ASSERT_TRUE(table) << "no pyphen table";
    std::string line;
    int words = 0;
    while (std::getline(table, line)) {
        const std::size_t colon = line.find(':');
        ASSERT_NE(colon, std::string::npos) << line;
        const std::string word = line.substr(0, colon);
        std::vector<int> expected;
        std::istringstream points(line.substr(colon + 1));
        for (int p; points >> p;)
            expected.push_back(p);
        const CLibHyphenHyphenator::CAnalysis analysis = hook->Analyse(std::u16string(word.begin(), word.end()));
        // pyphen gives a non-standard point as a plain one.
        std::vector<int> found = analysis.points;
        for (const auto& alternate : analysis.alternates)
            found.push_back(alternate.point);
        // Alternates were appended after the plain points, so the order has to be restored before
        // comparing.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected) << word;
        ++words;
    }
    // Keeps an empty or truncated table from passing without checking anything.
    EXPECT_GT(words, 20);
}

TEST(LibHyphenTest, TheNonStandardPatternSpellsSchiffahrtAnew) {
    // The analysis is returned by value, so it outlives the temporary hook.
    const CLibHyphenHyphenator::CAnalysis analysis = LoadHook()->Analyse(u"Schiffahrt");
    EXPECT_TRUE(analysis.points.empty());
    ASSERT_EQ(analysis.alternates.size(), 1u);
    const CLibHyphenHyphenator::CAlternate& a = analysis.alternates[0];
    // The break falls after "Schif"; replacing "ff" by "fff" and ending the line after two of its
    // letters gives "Schiff-" and "fahrt".
    EXPECT_EQ(a.point, 5);
    EXPECT_EQ(a.oldBegin, 4);
    EXPECT_EQ(a.oldEnd, 6);
    EXPECT_EQ(a.text, u"fff");
    EXPECT_EQ(a.offset, 2);
}

class LibHyphenBreakTest : public LineBreakerFixture {
protected:
    LibHyphenBreakTest() : m_hook(LoadHook()) { m_root->SetHyphenator(m_hook.get()); }
    void Text(std::u16string_view text) {
        LineBreakerFixture::Text(text);
        // Set again with each text, so every case in the loop below is hyphenated.
        Para(ParaBool::IsAutoHyphenation, true);
    }
    Kernel::CPtr<CLibHyphenHyphenator> m_hook;
};

TEST_F(LibHyphenBreakTest, LinesBreakAtThePatternsPoints) {
    struct Case {
        std::u16string text;
        int width;
        std::vector<std::u16string> parts;
    };
    // Glyphs are 100 wide and the hyphen counts. At 900 "aa kin-" takes 700 while "aa kinder-"
    // would need 1000; at 1200 the latter fits but the whole word, ending at 1300, does not. "aa
    // Schiff-" fills its 1000 exactly.
    const Case cases[] = {
        {u"aa kinderbett cc", 900, {u"aa kin-", u"derbett cc"}},
        {u"aa kinderbett cc", 1200, {u"aa kinder-", u"bett cc"}},
        {u"aa Schiffahrt cc", 1000, {u"aa Schiff-", u"fahrt cc"}},
    };
    for (const Case& c : cases) {
        Text(c.text);
        EXPECT_EQ(BreakOnce(c.width), c.parts) << c.width;
        // Unbreaking must also take back the replaced spelling, so "Schiffahrt" has two f's again.
        m_breaker.Unbreak(m_first);
        EXPECT_EQ(Parts(), std::vector<std::u16string>{c.text});
    }
}

} // namespace
} // namespace CompositionTest
