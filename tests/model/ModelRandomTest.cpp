// Random edits against a plain model of the text: a list of UTF-16 paragraphs with positions that
// move as the edits say. The model is checked whole after every step.
#include "ModelFixture.h"

#include "model/AnchorPos.h"
#include "model/GlyphSink.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace ModelTest {
namespace {

struct Oracle {
    std::vector<std::u16string> paragraphs{u""};
    std::vector<std::pair<int, int>> anchors;

    void InsertChar(int& p, int& i, char16_t c) {
        for (auto& [ap, ai] : anchors)
            if (ap == p && ai >= i)
                ++ai;
        if (c != u'\n') {
            paragraphs[std::size_t(p)].insert(std::size_t(i), 1, c);
            ++i;
            return;
        }
        // The new paragraph end goes in at i; the paragraph splits after it.
        std::u16string& text = paragraphs[std::size_t(p)];
        const std::u16string tail = text.substr(std::size_t(i));
        text.erase(std::size_t(i));
        paragraphs.insert(paragraphs.begin() + p + 1, tail);
        for (auto& [ap, ai] : anchors) {
            if (ap > p)
                ++ap;
            else if (ap == p && ai >= i + 1) {
                ap = p + 1;
                ai -= i + 1;
            }
        }
        ++p;
        i = 0;
    }

    // Joins paragraph p with the next by deleting its end.
    void Join(int p) {
        const int length = int(paragraphs[std::size_t(p)].size());
        paragraphs[std::size_t(p)] += paragraphs[std::size_t(p) + 1];
        paragraphs.erase(paragraphs.begin() + p + 1);
        for (auto& [ap, ai] : anchors) {
            if (ap == p + 1) {
                ap = p;
                ai += length;
            } else if (ap > p + 1) {
                --ap;
            }
        }
    }

    std::u16string Text() const {
        std::u16string text;
        for (std::size_t i = 0; i < paragraphs.size(); ++i)
            text += (i ? u"\n" : u"") + paragraphs[i];
        return text;
    }
};

using ModelRandomTest = ModelFixture;

TEST_F(ModelRandomTest, InsertsSplitsAndJoinsAgreeWithAPlainModel) {
    const unsigned seed = 20261226;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    Oracle oracle;
    std::vector<std::unique_ptr<CAnchorPos>> anchors;

    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        if (anchors.size() < 8) {
            const int p = pick(int(oracle.paragraphs.size()));
            const int i = pick(int(oracle.paragraphs[std::size_t(p)].size()) + 1);
            anchors.push_back(std::make_unique<CAnchorPos>(Pos(p, i)));
            oracle.anchors.emplace_back(p, i);
        }
        if (oracle.paragraphs.size() > 1 && pick(4) == 0) {
            const int p = pick(int(oracle.paragraphs.size()) - 1);
            const int length = int(oracle.paragraphs[std::size_t(p)].size());
            m_vantri->Delete(Pos(p, length), Pos(p + 1, 0), false);
            oracle.Join(p);
        } else {
            int p = pick(int(oracle.paragraphs.size()));
            int i = pick(int(oracle.paragraphs[std::size_t(p)].size()) + 1);
            const std::unique_ptr<CGlyphSink> sink(Pos(p, i).NewSink());
            for (int n = pick(6) + 1; n > 0; --n) {
                const char16_t c = pick(5) == 0 ? u'\n' : char16_t(u'a' + pick(26));
                sink->Add(c);
                oracle.InsertChar(p, i, c);
            }
        }
        ASSERT_EQ(TextOf(*m_vantri), oracle.Text());
        for (std::size_t a = 0; a < anchors.size(); ++a) {
            const CLogPos& at = anchors[a]->GetLogPos();
            ASSERT_EQ(std::make_pair(at.GetParagraph()->GetIndex(), at.GetIGlyph()), oracle.anchors[a]) << "anchor " << a;
        }
        ASSERT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
        if (pick(50) == 0) {
            anchors.clear();
            oracle.anchors.clear();
        }
    }
}

} // namespace
} // namespace ModelTest
