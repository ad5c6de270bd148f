// The deletion visitor over three paragraphs of three styles: what goes, which attributes the
// joined paragraph keeps, where anchors land, what is marked and uncomposed; and its record,
// which gives back the very glyphs, their sets and the paragraph attributes.
#include "ModelFixture.h"

#include "attributes/StyleSheet.h"
#include "editing/UndoText.h"
#include "model/AnchorPos.h"
#include "model/VDelete.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ModelTest {

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

using Place = std::pair<int, int>;  // paragraph and glyph index; (-1, -1) is no position

// One style per paragraph, so that the style name found after a deletion tells which paragraph's
// attributes survived.
const std::vector<CString> c_styles{CString(u"SA"), CString(u"SB"), CString(u"SC")};

class VDeleteTest : public ModelFixture {
protected:
    // The styles must be in the sheet before Build applies them by name, and the layout must be
    // attached for a deletion to have a composition to throw away.
    VDeleteTest() : m_layout(m_root->GetFactory()->NewLayout()) {
        CStyleSheet* sheet = m_root->GetStyleSheet();
        for (const CString& name : c_styles)
            sheet->Add(m_root->GetFactory()->NewStyle(name, sheet->GetDefaultParaName(), true).get());
        m_vantri->Append(m_layout.get());
    }

    // "abc", "def", "ghi" in SA, SB, SC, checked for spelling and composed to the end.
    void Build(const char16_t* text = u"abc\ndef\nghi") {
        m_vantri->SetText(CString(text));
        // The bound leaves out the sentinel, the extra last paragraph that holds no text, so
        // "abc\ndef\nghi" has size 4 and styles on paragraphs 0 to 2.
        for (int i = 0; i + 1 < m_vantri->size(); ++i)
            Paragraph(i)->ApplyDelta(Delta(ParaString::Style, c_styles[std::size_t(i) % 3]).get());
        m_vantri->SpellCheck();
        // Composed up to the sentinel, index 3 for the default text, so that uncomposing from any
        // real paragraph shows as a smaller number.
        CCompositorTestAccess::ComposedTo(m_layout->GetCompositor(), m_vantri->size() - 1);
    }
    CLogPos At(Place place) const { return place.first < 0 ? CLogPos() : Pos(place.first, place.second); }
    std::vector<CString> Styles() const {
        std::vector<CString> styles;
        for (int i = 0; i + 1 < m_vantri->size(); ++i)
            styles.push_back(Paragraph(i)->GetStyleName());
        return styles;
    }
    int ComposedTo() const { return m_layout->GetCompositor()->GetCurrentParagraph(); }

    Kernel::CPtr<CLayout> m_layout;
};

// A position compared as plain numbers stays meaningful after the paragraph it pointed to has been
// joined away or restored.
Place PlaceOf(const CLogPos& p) { return p.HasPosition() ? Place{p.GetParagraph()->GetIndex(), p.GetIGlyph()} : Place{-1, -1}; }

TEST_F(VDeleteTest, DeletionTable) {
    // Three real paragraphs take the indices 0 to 2, which leaves 3 for the sentinel.
    const Place gend{3, 0};
    // One anchor in A, one in B and two in C: depending on the row they lie before, inside, at the
    // edge of or after the deleted stretch.
    const std::vector<Place> anchorsAt{{0, 1}, {1, 1}, {2, 1}, {2, 2}};
    const std::vector<Place> unmoved = anchorsAt;
    struct Row {
        const char* name;
        Place from, to;
        // Chooses whose attributes the joined paragraph takes: the first one's when true, the last
        // one's when false, so mid A to mid C gives SA or SC. A deletion that starts at glyph 0
        // gives the last one's even when true: A:0 to B:0 leaves SB and the whole text leaves SC.
        bool keep;
        const char16_t* text;
        std::vector<const char16_t*> styles;
        // An anchor inside the deleted stretch lands at its start, and one behind it moves along
        // with its glyph. When A's end goes, {1,1} becomes {0,4}, because the three letters of A
        // now stand before B's; {2,1} only loses a paragraph and becomes {1,1}.
        std::vector<Place> anchors;
        bool marks;  // spelling marked, composition thrown away
        // Only the reversed range is reported. A missing position is passed over silently, and
        // equal positions are an ordinary empty deletion.
        bool reported;
    } const rows[] = {
        {"mid A to mid C", {0, 1}, {2, 1}, false, u"ahi", {u"SC"}, {{0, 1}, {0, 1}, {0, 1}, {0, 2}}, true, false},
        {"mid A to mid C, kept", {0, 1}, {2, 1}, true, u"ahi", {u"SA"}, {{0, 1}, {0, 1}, {0, 1}, {0, 2}}, true, false},
        {"A:0 to B:0, kept", {0, 0}, {1, 0}, true, u"def\nghi", {u"SB", u"SC"}, {{0, 0}, {0, 1}, {1, 1}, {1, 2}}, true, false},
        {"A's end to B:0", {0, 3}, {1, 0}, false, u"abcdef\nghi", {u"SB", u"SC"}, {{0, 1}, {0, 4}, {1, 1}, {1, 2}}, true, false},
        {"A's end to B:0, kept", {0, 3}, {1, 0}, true, u"abcdef\nghi", {u"SA", u"SC"}, {{0, 1}, {0, 4}, {1, 1}, {1, 2}}, true, false},
        {"equal positions", {1, 1}, {1, 1}, false, u"abc\ndef\nghi", {u"SA", u"SB", u"SC"}, unmoved, true, false},
        {"gbegin to gend", {0, 0}, gend, true, u"", {u"SC"}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, true, false},
        {"mid B to gend", {1, 1}, gend, false, u"abc\nd", {u"SA", u"SC"}, {{0, 1}, {1, 1}, {1, 1}, {1, 1}}, true, false},
        {"mid B to gend, kept", {1, 1}, gend, true, u"abc\nd", {u"SA", u"SB"}, {{0, 1}, {1, 1}, {1, 1}, {1, 1}}, true, false},
        {"both in the sentinel", gend, gend, false, u"abc\ndef\nghi", {u"SA", u"SB", u"SC"}, unmoved, true, false},
        {"reversed", {2, 1}, {0, 1}, false, u"abc\ndef\nghi", {u"SA", u"SB", u"SC"}, unmoved, true, true},
        {"no position", {-1, -1}, {1, 1}, false, u"abc\ndef\nghi", {u"SA", u"SB", u"SC"}, unmoved, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Build();
        const CTextSnapshot before(*m_vantri);
        std::vector<std::unique_ptr<CAnchorPos>> anchors;
        for (const Place& place : anchorsAt)
            anchors.push_back(std::make_unique<CAnchorPos>(At(place)));
        // Looked up before the deletion, while the indices of the row still name the paragraphs of
        // the untouched text.
        const CLogPos from = At(row.from), to = At(row.to);

        CUndoText record;
        RecordingAssertHandler asserts;
        CVDelete(&record, row.keep).DeleteRange(from, to);
        EXPECT_EQ(asserts.GetCount(), row.reported ? 1u : 0u);
        EXPECT_EQ(TextOf(*m_vantri), row.text);
        EXPECT_EQ(Styles(), std::vector<CString>(row.styles.begin(), row.styles.end()));
        std::vector<Place> landed;
        for (const auto& anchor : anchors)
            landed.push_back(PlaceOf(anchor->GetLogPos()));
        EXPECT_EQ(landed, row.anchors);
        // An empty, reversed or sentinel range changes no text and still marks; the row without a
        // position has no paragraph to mark and leaves both states alone.
        EXPECT_EQ(m_vantri->IsSpellChecked(), !row.marks);
        EXPECT_EQ(ComposedTo() < 3, row.marks);
        // An assertion that ends the test, since restoring into a broken model would only bury the
        // first failure.
        ASSERT_TRUE(TestSupport::ModelIsWhole(*m_vantri));

        // Undo: the end of the restored text is where the deletion stopped.
        anchors.clear();
        const CLogPos end = record.Restore(nullptr);
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
        // Without a position there is nothing to restore and no end. A reversed range answers its
        // own start, {2,1}. A deletion up to the sentinel stops before the last real paragraph
        // end, which stays in the text, so its end is {2,3} and not {3,0}.
        const Place expectedEnd = !from.HasPosition() ? Place{-1, -1} : row.reported ? row.from : row.to == gend ? Place{2, 3} : row.to;
        EXPECT_EQ(PlaceOf(end), expectedEnd);
        ASSERT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
    }
}

TEST_F(VDeleteTest, RestoredTextIsToBeCheckedForSpellingAgain) {
    Build();
    CUndoText record;
    CVDelete(&record, true).DeleteRange(Pos(0, 1), Pos(2, 1));
    record.Restore(nullptr);
    // The first and last glyphs brought back in each paragraph: "b" and the end of A, "d" and the
    // end of B, and "g" in C. Build had checked them all, so the status must have been reset on
    // the way back.
    for (const Place& place : {Place{0, 1}, Place{0, 3}, Place{1, 0}, Place{1, 3}, Place{2, 0}})
        EXPECT_EQ(At(place)->GetAtts()->GetSpellStatus(), SpellStatus::NotChecked);
    EXPECT_FALSE(m_vantri->IsSpellChecked());
}

// The same record serves for several rounds, so neither restoring nor clearing may leave anything
// behind in it that changes the next round.
TEST_F(VDeleteTest, ARecordRestoredDeletedAgainAndRestoredAlternates) {
    Build();
    const CTextSnapshot original(*m_vantri);
    CUndoText record;
    CVDelete(&record, true).DeleteRange(Pos(0, 1), Pos(2, 1));
    const CTextSnapshot deleted(*m_vantri);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        record.Restore(nullptr);
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == original);
        // A redo deletes afresh into the emptied record.
        record.Clear();
        CVDelete(&record, true).DeleteRange(Pos(0, 1), Pos(2, 1));
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == deleted);
        ASSERT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
    }

    // Restored twice without the deletion in between: the paragraph ends are in the text already.
    record.Restore(nullptr);
    RecordingAssertHandler asserts;
    // The second call must notice this before it inserts anything: it reports once, answers no
    // position and leaves the text as the first call restored it.
    EXPECT_FALSE(record.Restore(nullptr).HasPosition());
    EXPECT_EQ(asserts.GetCount(), 1u);
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == original);
}

TEST_F(VDeleteTest, TwoBackspacesMergedRestoreAsOne) {
    Build(u"ab\ncd");
    const CTextSnapshot original(*m_vantri);
    // The first backspace takes "c", the second the paragraph end before it.
    CUndoText first, second;
    CVDelete(&first, true).DeleteRange(Pos(1, 0), Pos(1, 1));
    // With "c" gone the text is "ab\nd". Taking A's end joins the rest into "abd", which keeps SA
    // because the deletion starts behind A's letters.
    CVDelete(&second, true).DeleteRange(Pos(0, 2), Pos(1, 0));
    EXPECT_EQ(TextOf(*m_vantri), u"abd");
    EXPECT_EQ(Styles(), std::vector<CString>{CString(u"SA")});
    first.Merge(second);
    ASSERT_EQ(first.size(), 1);
    // The second deletion lies directly before the first, so its paragraph end goes in front of
    // "c" and both make one stretch of two glyphs.
    EXPECT_EQ(first.GetEntry(0).GetGlyphCount(), 2);

    // The restored stretch is the paragraph end and "c", so it ends behind "c", at glyph 1 of the
    // new second paragraph.
    EXPECT_EQ(PlaceOf(first.Restore(nullptr)), (Place{1, 1}));
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == original);
    EXPECT_EQ(Styles(), (std::vector<CString>{CString(u"SA"), CString(u"SB")}));
}

// A glyph that, when it dies, writes down whether the text it was deleted from was whole.
class CProbeGlyph : public CGlyph {
public:
    CProbeGlyph(const CVantri* vantri, std::vector<bool>* wholeAtDeath) : m_vantri(vantri), m_wholeAtDeath(wholeAtDeath) {}
    bool IsImmutable() const override { return false; }
    DWORD GetGlyphMask() const override { return GlyphMask::WordPart; }

protected:
    // Runs when the last reference goes, which is the moment of interest: a glyph released halfway
    // through an edit would find the model broken and write down false.
    ~CProbeGlyph() override { m_wholeAtDeath->push_back(bool(TestSupport::ModelIsWhole(*m_vantri))); }
    CGlyph* BaseClone() const override { return new CProbeGlyph(m_vantri, m_wholeAtDeath); }

private:
    const CVantri* m_vantri;
    std::vector<bool>* m_wholeAtDeath;
};

// The vector is a local that the probes write to, so each of them has to be dead before the test
// returns.
TEST_F(VDeleteTest, ADeletedGlyphDiesOnlyWhenTheTextIsWholeAgain) {
    std::vector<bool> wholeAtDeath;
    auto probeAt = [&](int paragraph, int glyph) {
        CParagraph* p = Paragraph(paragraph);
        const Kernel::CPtr<CGlyph> probe(new CProbeGlyph(m_vantri.get(), &wholeAtDeath));
        p->Insert(p->At(glyph), probe.get(), p->GetState(0).GetAtts());
    };
    Build();
    probeAt(1, 1);
    // No record is passed, as a record would hold the deleted glyphs and keep the probe alive.
    CVDelete(nullptr, true).DeleteRange(Pos(0, 1), Pos(2, 1));
    Build();
    probeAt(2, 1);
    m_vantri->DeleteLastNonSentinalParagraph();
    Build();
    probeAt(0, 0);
    m_vantri->Reset();
    // Exactly one entry for each of the three edits: a probe that was copied, died early or
    // outlived its edit would change the count.
    EXPECT_EQ(wholeAtDeath, (std::vector<bool>{true, true, true}));
}

} // namespace
} // namespace ModelTest
