// Random edits against a plain model of the text: a list of UTF-16 paragraphs with their left
// indents and positions that move as the edits say. Insertions, splits, deletions with and
// without keeping the first paragraph's attributes, and undo and redo of recorded deletions; text
// goes in typed, as one run or imported as plain text; the model is checked whole after every
// step.
#include "ModelFixture.h"

#include "base/CodePages.h"
#include "base/MemFiles.h"
#include "editing/UndoText.h"
#include "formats/ImportFormatPlain.h"
#include "model/AnchorPos.h"
#include "model/GlyphSink.h"
#include "model/VDelete.h"
#include "support/RandomSeed.h"

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace ModelTest {

using namespace Vantri;

namespace {

using Place = std::pair<int, int>;

struct Oracle {
    std::vector<std::u16string> paragraphs{u""};
    std::vector<int> indents{0};
    std::vector<Place> anchors;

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
        indents.insert(indents.begin() + p + 1, indents[std::size_t(p)]);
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

    // From (p1, i1) up to (p2, i2), both in client paragraphs, the first not after the second;
    // index = length is the paragraph's end.
    void Delete(Place from, Place to, bool keep) {
        const auto [p1, i1] = from;
        const auto [p2, i2] = to;
        for (auto& [ap, ai] : anchors) {
            if (ap < p1 || (ap == p1 && ai <= i1))
                continue;
            if (ap < p2 || (ap == p2 && ai < i2))
                ap = p1, ai = i1;
            else if (ap == p2)
                ap = p1, ai = ai - i2 + i1;
            else
                ap -= p2 - p1;
        }
        if (p1 == p2) {
            paragraphs[std::size_t(p1)].erase(std::size_t(i1), std::size_t(i2 - i1));
            return;
        }
        paragraphs[std::size_t(p1)] = paragraphs[std::size_t(p1)].substr(0, std::size_t(i1)) +
                                      paragraphs[std::size_t(p2)].substr(std::size_t(i2));
        indents[std::size_t(p1)] = keep && i1 != 0 ? indents[std::size_t(p1)] : indents[std::size_t(p2)];
        paragraphs.erase(paragraphs.begin() + p1 + 1, paragraphs.begin() + p2 + 1);
        indents.erase(indents.begin() + p1 + 1, indents.begin() + p2 + 1);
    }

    std::u16string Text() const {
        std::u16string text;
        for (std::size_t i = 0; i < paragraphs.size(); ++i)
            text += (i ? u"\n" : u"") + paragraphs[i];
        return text;
    }
    int Length(int p) const { return int(paragraphs[std::size_t(p)].size()); }
    // n glyphs on, a paragraph end counting as one, at most to the last paragraph's end.
    Place Advance(Place at, int n) const {
        while (n-- > 0) {
            if (at.second < Length(at.first))
                ++at.second;
            else if (at.first + 1 < Size())
                at = {at.first + 1, 0};
        }
        return at;
    }
    int Size() const { return int(paragraphs.size()); }
};

// A recorded deletion with what the text was before it.
struct Undoable {
    std::unique_ptr<CUndoText> record;
    Oracle before;
    std::unique_ptr<CTextSnapshot> snapshot;
    Place from, to;
    bool keep;
};

class ModelRandomTest : public ModelFixture {
protected:
    std::vector<int> Indents() const {
        std::vector<int> indents;
        for (int i = 0; i + 1 < m_vantri->size(); ++i)
            indents.push_back(Paragraph(i)->GetAtts()->Get(ParaInt::LeftIndent));
        return indents;
    }
};

TEST_F(ModelRandomTest, EditsAndUndoAgreeWithAPlainModel) {
    const unsigned seed = TestSupport::RandomSeed(20261226);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    Oracle oracle;
    std::vector<std::unique_ptr<CAnchorPos>> anchors;
    std::vector<Undoable> undo, redo;
    // A position of the client text, the end of a paragraph included.
    auto pickPlace = [&] {
        const int p = pick(oracle.Size());
        return Place{p, pick(oracle.Length(p) + 1)};
    };
    auto clearAnchors = [&] {
        anchors.clear();
        oracle.anchors.clear();
    };
    auto deleteRange = [&](Place from, Place to, bool keep, CUndoText* record) {
        // A range that reaches the end of the text is given as the sentinel's position.
        const bool toEnd = to == Place{oracle.Size() - 1, oracle.Length(oracle.Size() - 1)} && pick(2) == 0;
        CVDelete(record, keep).DeleteRange(Pos(from.first, from.second), toEnd ? m_vantri->gend() : Pos(to.first, to.second));
        oracle.Delete(from, to, keep);
    };

    for (int step = 0; step < 10000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        if (anchors.size() < 8) {
            const auto [p, i] = pickPlace();
            anchors.push_back(std::make_unique<CAnchorPos>(Pos(p, i)));
            oracle.anchors.emplace_back(p, i);
        }
        int action = pick(20);
        if ((action >= 6 && action < 10 && undo.empty()) || (action >= 10 && action < 12 && redo.empty()))
            action = 19;
        if (action < 6) {
            // Mostly a few glyphs, sometimes anything.
            Place from = pickPlace(), to = pick(4) == 0 ? pickPlace() : oracle.Advance(from, pick(12));
            if (to < from)
                std::swap(from, to);
            if (oracle.Size() > 1 && pick(3) == 0) {
                // A paragraph end alone: the join of two paragraphs.
                const int p = pick(oracle.Size() - 1);
                from = {p, oracle.Length(p)};
                to = {p + 1, 0};
            }
            const bool keep = pick(2) == 0;
            if (pick(3) == 0) {
                // Unrecorded: nothing before it can be undone any more.
                m_vantri->Delete(Pos(from.first, from.second), Pos(to.first, to.second), keep);
                oracle.Delete(from, to, keep);
                undo.clear();
            } else {
                Undoable entry{std::make_unique<CUndoText>(), oracle, std::make_unique<CTextSnapshot>(*m_vantri), from, to, keep};
                deleteRange(from, to, keep, entry.record.get());
                undo.push_back(std::move(entry));
            }
            redo.clear();
        } else if (action < 10) {
            Undoable entry = std::move(undo.back());
            undo.pop_back();
            entry.record->Restore(nullptr);
            ASSERT_TRUE(CTextSnapshot(*m_vantri) == *entry.snapshot) << "undo";
            oracle = entry.before;
            clearAnchors();
            redo.push_back(std::move(entry));
        } else if (action < 12) {
            Undoable entry = std::move(redo.back());
            redo.pop_back();
            entry.record->Clear();
            deleteRange(entry.from, entry.to, entry.keep, entry.record.get());
            undo.push_back(std::move(entry));
        } else if (action == 12) {
            const int p = pick(oracle.Size());
            const int indent = 10 * pick(5);
            Paragraph(p)->ApplyDelta(Delta(ParaInt::LeftIndent, indent).get());
            oracle.indents[std::size_t(p)] = indent;
            undo.clear();
            redo.clear();
        } else {
            auto [p, i] = pickPlace();
            std::u16string text;
            for (int n = pick(6) + 1; n > 0; --n)
                text += pick(5) == 0 ? u'\n' : char16_t(u'a' + pick(26));
            // Typed a character at a time, added as one run, or imported as plain text.
            const std::unique_ptr<CGlyphSink> sink(Pos(p, i).NewSink());
            switch (pick(3)) {
            case 0:
                for (const char16_t c : text)
                    sink->Add(c);
                break;
            case 1: sink->Add(text.data(), text.data() + text.size()); break;
            default: {
                std::string bytes(text.begin(), text.end());
                CMemFile file(reinterpret_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
                CImportFormatPlain format(int(CP_UTF8), false);
                format.SetFile(&file);
                format.ImportAt(sink.get());
            }
            }
            for (const char16_t c : text)
                oracle.InsertChar(p, i, c);
            undo.clear();
            redo.clear();
        }
        ASSERT_EQ(TextOf(*m_vantri), oracle.Text());
        ASSERT_EQ(Indents(), oracle.indents);
        for (std::size_t a = 0; a < anchors.size(); ++a) {
            const CLogPos& at = anchors[a]->GetLogPos();
            ASSERT_EQ(std::make_pair(at.GetParagraph()->GetIndex(), at.GetIGlyph()), oracle.anchors[a]) << "anchor " << a;
        }
        ASSERT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
        if (pick(50) == 0)
            clearAnchors();
    }
}

} // namespace
} // namespace ModelTest
