// The field expander: one line part per paragraph group, with the list label, the fields' text,
// the hiding rules, the compose target and the text scale applied as the glyphs enter.
#include "support/ComposedFixture.h"
#include "support/ExpandedLines.h"

#include "attributes/InitialWordsAtt.h"
#include "attributes/ListAtts.h"
#include "composition/FieldExpander.h"
#include "composition/Numberer.h"
#include "model/glyphs/GlyphListNum.h"
#include "model/glyphs/GlyphMerge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace CompositionTest {
namespace {

using namespace Vantri;
using GlyphTest::BreakGlyph;
using GlyphTest::Char;
using TestSupport::ComposedFixture;
using TestSupport::Render;

// A mail-merge field whose current value is fixed.
class CFixedMerge : public CGlyphMerge {
public:
    // The value is kept beside the field name and returned whatever layout asks, so a case decides
    // between an empty field, which can hide what follows it, and one with text.
    explicit CFixedMerge(const WCHAR* value) : CGlyphMerge(u"Name"), m_value(value) {}

protected:
    // Used by BaseClone, so that a clone carries the fixed value along with the base's state.
    CFixedMerge(const CFixedMerge& other) = default;
    CGlyph* BaseClone() const override { return new CFixedMerge(*this); }
    CString GetString(const CLayout*) const override { return m_value; }

private:
    CString m_value;
};

// A field whose text depends on the column it is composed in: the column's index.
class CColumnField : public CGlyphField {
public:
    CString GetDescription() const override { return CString(u"{Column}"); }
    // One hash for all instances is enough: equality below is identity, so equal glyphs still have
    // equal hashes.
    DWORD GetHash() const override { return 7; }
    DWORD GetGlyphMask() const override { return GlyphMask::FieldText; }
    bool operator==(const CGlyph& other) const override { return &other == this; }
    bool ExpandDependsOnColumn(const CColumn*) const override { return true; }
    // The column is read from the compositor at the moment of expansion and not stored, which is
    // why expanding again can give another text. The text is a single character counted up from
    // '0', so column 1 gives "1", and no current column gives "9". Columns are told apart from
    // that case only while their index stays below 9.
    void ExpandResult(CGlyphSink* sink, const CLayout* layout) const override {
        const CColumn* column = layout->GetCompositor()->GetCurrentColumn();
        ExpandTempString(sink, CString(std::u16string(1, char16_t(u'0' + (column != nullptr ? column->GetIndex() : 9)))));
    }
    bool GetProperties(IClassProperty*) const override { return true; }
    bool SetProperties(IClassProperty*) override { return true; }

protected:
    // There is no state to copy, but under the identity comparison above a clone is not equal to
    // its original.
    CGlyph* BaseClone() const override { return new CColumnField(); }
};

class FieldExpanderTest : public ComposedFixture {
protected:
    // Read from the layout at each call, so after SetFieldExpander the helpers use the new
    // expander.
    CFieldExpander* Expander() const { return m_layout->GetFieldExpander(); }

    // The group of the paragraph expanded, rendered; the part is deleted again.
    std::u16string ExpandRendered(int paragraph) {
        // Any paragraph of a group may be given, and the part covers the whole group. The caller
        // owns the part; the two checks below it make sure that the expander no longer holds it as
        // its current line and that it comes back clean.
        const std::unique_ptr<CLinePart> line(Expander()->ExpandCombinedParagraph(Paragraph(paragraph)));
        EXPECT_EQ(Expander()->GetLine(), nullptr);
        EXPECT_EQ(line->GetComposed(), CLinePart::Clean);
        return Render(*line);
    }

    void Insert(int paragraph, int at, CGlyph* glyph) {
        CParagraph* p = Paragraph(paragraph);
        // The new glyph takes the attributes of the state it is put before. At the end of the
        // paragraph there is no such state, so the index is clamped to the last one: with size 2,
        // inserting at 2 reads state 1.
        p->Insert(p->At(at), glyph, p->GetState(std::min(at, p->size() - 1)).GetAtts());
    }

    // A numbered level whose label is its number and a dot.
    static Kernel::CPtr<CListAtt> NumberedLevel(int level, int startAt) {
        // The label holds a number glyph rather than a digit, so its text comes from counting:
        // level 0 starting at 1 shows "1.". The arrow that Render gives after it is not part of
        // this string.
        const Kernel::CPtr<CListAtt> att = new CListAtt(ParaList::Number);
        CGlyphString label;
        label.Add(new CGlyphListNum(level));
        label.Add(u'.');
        att->SetString(label);
        att->SetStartAt(startAt);
        return att;
    }
    // Levels 0 and 1 numbered from 1 and from 5.
    static Kernel::CPtr<CListAtts> TwoLevelList() {
        const Kernel::CPtr<CListAtts> list = new CListAtts();
        list->SetAt(0, NumberedLevel(0, 1).get());
        list->SetAt(1, NumberedLevel(1, 5).get());
        return list;
    }
    // Each call builds a new list, so paragraphs marked by separate calls do not share one list
    // object. The attributes go on the paragraph and not into its text, so the label shows up only
    // in the expanded part.
    void MakeListItem(int paragraph, int level, bool restart = false) {
        const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
        delta->Add(ParaAtt::Lists, TwoLevelList().get());
        delta->Add(ParaInt::IndentLevel, level);
        delta->Add(ParaBool::IsRestartList, restart);
        Paragraph(paragraph)->ApplyDelta(delta.get());
    }
};

// ---- expansion as a table -------------------------------------------------------------------------------

struct CExpansionCase {
    const char* name;
    std::u16string text;
    // Runs after the text is set and before expansion; null when the text alone makes the case.
    std::function<void(FieldExpanderTest&)> setUp;
    // The paragraph handed to the expander, which need not be the first of its group.
    int paragraph;
    // Layout-only states in brackets, a hidden state followed by '~'.
    std::u16string expected;
};

// The set-up functions get the base fixture and cast it to this class. The test body could not
// call protected members through such a reference, so the helpers they need are made public here.
// The cast holds because the table runs only in a test of this class.
class FieldExpanderTableTest : public FieldExpanderTest {
public:
    using FieldExpanderTest::Insert;
    using FieldExpanderTest::MakeListItem;
    CLayout* Layout() const { return m_layout.get(); }
};

TEST_F(FieldExpanderTableTest, ParagraphGroupsExpandIntoGlyphStates) {
    const CExpansionCase cases[] = {
        {"plain", u"ab", nullptr, 0, u"ab¶"},
        // Empty merge fields hide the paragraph ends after them: one group of three paragraphs,
        // whose inner ends are hidden and whose last is not.
        {"three combined paragraphs", u"a\nb\nc",
         [](FieldExpanderTest& t) {
             // Position 1 is after the letter and directly before the paragraph end, so the end is
             // the glyph that follows the empty field. The middle paragraph is the one asked for,
             // which shows that the group is also extended backwards to "a".
             static_cast<FieldExpanderTableTest&>(t).Insert(0, 1, new CFixedMerge(u""));
             static_cast<FieldExpanderTableTest&>(t).Insert(1, 1, new CFixedMerge(u""));
         },
         1, u"a§¶~b§¶~c¶"},
        {"web: a second space is a no-break space", u" a  b",
         [](FieldExpanderTest& t) {
             // Only a space that follows another space is replaced: in " a  b" the leading space
             // and the first of the pair stay, and the second of the pair becomes '°' in the
             // rendering.
             static_cast<FieldExpanderTableTest&>(t).Layout()->SetComposeTarget(ComposeTarget::Web, 0);
         },
         0, u" a °b¶"},
        {"normal: spaces stay", u" a  b", nullptr, 0, u" a  b¶"},
        {"an empty merge field hides the comma after it", u"a, b",
         [](FieldExpanderTest& t) { static_cast<FieldExpanderTableTest&>(t).Insert(0, 1, new CFixedMerge(u"")); }, 0,
         u"a§,~ b¶"},
        {"an empty merge field before a letter hides nothing", u"ab",
         [](FieldExpanderTest& t) { static_cast<FieldExpanderTableTest&>(t).Insert(0, 1, new CFixedMerge(u"")); }, 0,
         u"a§b¶"},
        {"a merge field with a value hides nothing", u"a, b",
         [](FieldExpanderTest& t) { static_cast<FieldExpanderTableTest&>(t).Insert(0, 1, new CFixedMerge(u"X")); },
         0, u"a§[X], b¶"},
        // Last: the list stays on the paragraph.
        {"two column breaks, then the list label", u"ab",
         [](FieldExpanderTest& t) {
             // The breaks are glyphs of the text while the label exists only in the layout. The
             // label has to come after both breaks, so that it stands in the column where "ab"
             // begins.
             auto& table = static_cast<FieldExpanderTableTest&>(t);
             table.Insert(0, 0, BreakGlyph(Break::Column));
             table.Insert(0, 0, BreakGlyph(Break::Column));
             table.MakeListItem(0, 0);
         },
         0, u"⇣⇣[§1.→]ab¶"},
    };
    for (const CExpansionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the target a previous case may have set; without it the "normal" case would still
        // expand for the web.
        m_layout->SetComposeTarget(ComposeTarget::Normal, 1.0);
        SetText(c.text);
        // A case without set-up holds an empty function, and calling that would throw.
        if (c.setUp)
            c.setUp(*this);
        EXPECT_EQ(ExpandRendered(c.paragraph), c.expected);
    }
}

// ---- attribute sets ------------------------------------------------------------------------------------

TEST_F(FieldExpanderTest, TheGroupTakesTheLastParagraphsAttributesAndBecomesItsFirstLine) {
    SetText(u"a\nb");
    Insert(0, 1, new CFixedMerge(u""));
    const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
    delta->Add(ParaInt::LeftIndent, 120);
    Paragraph(1)->ApplyDelta(delta.get());
    // Expansion starts from paragraph 0, yet the part belongs to paragraph 1, the last of the
    // group, and takes its indent.
    const std::unique_ptr<CLinePart> line(Expander()->ExpandCombinedParagraph(Paragraph(0)));
    EXPECT_EQ(line->GetParagraph(), Paragraph(1));
    EXPECT_EQ(Paragraph(1)->GetFirstLine(m_layout.get()), line.get());
    EXPECT_EQ(line->GetParaAtts()->Get(ParaInt::LeftIndent), 120);
    // The five are "a", the field, the hidden paragraph end, "b" and the last paragraph end:
    // hidden glyphs still count.
    EXPECT_EQ(line->GetLogCount(), 5);
    EXPECT_EQ(line->GetLogToLayMap(), CLogToLayMapOriginal::GetInstance());
}

TEST_F(FieldExpanderTest, TextScaleHalvesCharacterAndParagraphMeasures) {
    SetText(u"ab");
    const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
    delta->Add(ParaInt::LeftIndent, 120);
    Paragraph(0)->ApplyDelta(delta.get());
    // The paragraph keeps its indent of 120 in both rounds; the scale is applied to the sets of
    // the part, so 0.5 turns height 20 into 10 and indent 120 into 60.
    for (const auto& [scale, height, indent] : {std::tuple{1.0, 20, 120}, std::tuple{0.5, 10, 60}}) {
        SCOPED_TRACE(scale);
        m_layout->SetTextScale(scale);
        const std::unique_ptr<CLinePart> line(Expander()->ExpandCombinedParagraph(Paragraph(0)));
        EXPECT_EQ(line->GetState(0).GetAtts()->Get(GlyphInt::Height), height);
        EXPECT_EQ(line->GetParaAtts()->Get(ParaInt::LeftIndent), indent);
    }
}

TEST_F(FieldExpanderTest, AGlyphThatCannotTakeSmallCapitalsIsAddedWithout) {
    SetText(u"a1");
    // Both characters get the attribute in the document, so its absence on "1" can only come from
    // the expansion.
    ApplyToText(Delta(GlyphBool::IsSmallCaps, true).get());
    const std::unique_ptr<CLinePart> line(Expander()->ExpandCombinedParagraph(Paragraph(0)));
    EXPECT_TRUE(line->GetState(0).Get(GlyphBool::IsSmallCaps));
    EXPECT_FALSE(line->GetState(1).Get(GlyphBool::IsSmallCaps));
}

// Far more states of one glyph and set than are counted ahead at a time, and more distinct
// glyphs than the expander keeps counts for, so that both run out.
TEST_F(FieldExpanderTest, APartHoldsExactlyOneReferencePerStateAndGivesThemBack) {
    // 200 states of one glyph are followed by 0x200 = 512 characters that occur once each.
    std::u16string text(200, u'a');
    for (char16_t c = 0x100; c < 0x300; ++c)
        text += c;
    SetText(text);
    const CGlyph* a = Paragraph(0)->GetState(0).GetGlyph();
    // State 250 lies 50 past the run of "a", so its glyph occurs once in the text and the part
    // should add exactly one reference.
    const CGlyph* distinct = Paragraph(0)->GetState(250).GetGlyph();
    // The document and others hold references too, so only the differences from these counts say
    // what the part holds.
    const int aBefore = a->GetRefCount();
    const int distinctBefore = distinct->GetRefCount();
    std::unique_ptr<CLinePart> line(Expander()->ExpandCombinedParagraph(Paragraph(0)));
    // Keeps the set alive after the part is deleted, so that its count can still be read. The
    // pointer's own reference is in both counts compared and cancels out.
    const Kernel::CValuePtr<CGlyphAtts> atts = line->GetState(0).GetAtts();
    // Counts the states that refer to the object as glyph or as set; comparing through the common
    // base lets one function serve both.
    const auto holding = [&](const Kernel::CRefCount* object) {
        return int(std::count_if(line->begin(), line->end(), [object](const CLayGlyphState& state) {
            return static_cast<const Kernel::CRefCount*>(state.GetGlyph()) == object ||
                   static_cast<const Kernel::CRefCount*>(state.GetAtts()) == object;
        }));
    };
    ASSERT_EQ(holding(a), 200);
    EXPECT_EQ(a->GetRefCount(), aBefore + 200);
    EXPECT_EQ(distinct->GetRefCount(), distinctBefore + 1);
    const int attsHeld = atts->GetRefCount();
    const int attsStates = holding(atts.get());
    // At least the 200 + 512 characters share the set; the paragraph end may share it as well.
    EXPECT_GE(attsStates, 200 + 0x200);
    line.reset();
    EXPECT_EQ(a->GetRefCount(), aBefore);
    EXPECT_EQ(distinct->GetRefCount(), distinctBefore);
    EXPECT_EQ(atts->GetRefCount(), attsHeld - attsStates);
}

// A cycle of more distinct glyphs than the expander keeps counts for, again and again: each glyph
// leaves its count and comes back to it many times, and every state still holds one reference.
TEST_F(FieldExpanderTest, GlyphsThatComeBackAfterOthersHoldOneReferencePerState) {
    // 26 small and 14 capital letters make 40 distinct glyphs; ten cycles give each glyph ten
    // states.
    const std::u16string cycle = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
    constexpr int c_cycles = 10;
    std::u16string text;
    for (int i = 0; i < c_cycles; ++i)
        text += cycle;
    SetText(text);
    std::vector<const CGlyph*> glyphs;
    std::vector<int> before;
    // The first cycle is enough to find the glyphs, since the later ones are expected to use the
    // same objects. That is also what makes the expected increase c_cycles for each.
    for (std::size_t i = 0; i < cycle.size(); ++i) {
        glyphs.push_back(Paragraph(0)->GetState(int(i)).GetGlyph());
        before.push_back(glyphs.back()->GetRefCount());
    }
    std::unique_ptr<CLinePart> line(Expander()->ExpandCombinedParagraph(Paragraph(0)));
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        EXPECT_EQ(glyphs[i]->GetRefCount(), before[i] + c_cycles) << "glyph " << i;
    line.reset();
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        EXPECT_EQ(glyphs[i]->GetRefCount(), before[i]) << "glyph " << i;
}

// Sends every glyph through its own BaseAdd, as a subclass may.
class CEveryGlyphSeen : public CFieldExpander {
public:
    int added = 0;
    // Only counts and passes on, so the states are those of the base class.
    void BaseAdd(CGlyph* glyph, const CGlyphAtts* atts) override {
        ++added;
        CFieldExpander::BaseAdd(glyph, atts);
    }
};

// Runs of plain characters in several sets, small capitals, hidden text, and an empty merge field
// that hides the comma after it: the expander's own way of adding runs must give the states, and
// take the references, that glyph by glyph gives.
TEST_F(FieldExpanderTest, RunsExpandAsGlyphByGlyphDoes) {
    SetText(u"ab, cdef12 ghij");
    Insert(0, 2, new CFixedMerge(u""));
    // Positions count the field inserted at 2: the comma is at 3, bold starts at the space at 4,
    // small capitals at "e" (7), and hidden text at "g" (12). The small capitals reach the digit
    // "1", which cannot take them.
    m_vantri->ApplyDelta(Pos(0, 4), Pos(0, 6), Delta(GlyphBool::IsBold, true).get());
    m_vantri->ApplyDelta(Pos(0, 7), Pos(0, 10), Delta(GlyphBool::IsSmallCaps, true).get());
    m_vantri->ApplyDelta(Pos(0, 12), Pos(0, 14), Delta(GlyphBool::IsHidden, true).get());
    const auto expand = [&] {
        std::unique_ptr<CLinePart> line(Expander()->ExpandCombinedParagraph(Paragraph(0)));
        std::vector<std::pair<const CGlyph*, const CGlyphAtts*>> states;
        std::map<const Kernel::CRefCount*, int> held;
        for (const CLayGlyphState& state : *line) {
            states.emplace_back(state.GetGlyph(), state.GetAtts());
            ++held[state.GetGlyph()];
            ++held[state.GetAtts()];
        }
        std::map<const Kernel::CRefCount*, int> before;
        // The counts are read while the part still holds its references, then compared after it is
        // deleted: an object in three states must drop by three. The second reading needs each
        // object to be held by something besides the part.
        for (const auto& [object, count] : held)
            before[object] = object->GetRefCount();
        line.reset();
        for (const auto& [object, count] : held)
            EXPECT_EQ(object->GetRefCount(), before[object] - count) << "references held other than one a state";
        return states;
    };
    const auto runs = expand();
    // The layout keeps the expander it is given, so the test may read the counter later and does
    // not delete it.
    auto* seen = new CEveryGlyphSeen();
    m_layout->SetFieldExpander(seen);
    // The pairs are pointers, so both ways must give the same glyph and set objects, not merely
    // equal values.
    EXPECT_EQ(expand(), runs);
    // One call for each glyph of the paragraph, 17 with the field and the paragraph end; the empty
    // field adds none of its own.
    EXPECT_EQ(seen->added, Paragraph(0)->size());
}

TEST_F(FieldExpanderTest, EverySetCarriesTheComposeTarget) {
    SetText(u"ab");
    // 0.25 is exact in binary, so the checks below can compare for equality.
    m_layout->SetComposeTarget(ComposeTarget::Web, 0.25);
    const std::unique_ptr<CLinePart> line(Expander()->ExpandCombinedParagraph(Paragraph(0)));
    for (const CLayGlyphState& state : *line)
        EXPECT_EQ(state.GetAtts()->Get(GlyphFloat::TargetPrecision), 0.25);
    EXPECT_EQ(line->GetParaAtts()->Get(ParaFloat::TargetPrecision), 0.25);
}

TEST_F(FieldExpanderTest, InitialWordsCoverTheFirstWordsAfterTheListLabel) {
    SetText(u"ab cd ef");
    MakeListItem(0, 0);
    const Kernel::CPtr<CInitialWordsAtt> words = new CInitialWordsAtt();
    words->SetGlyphAttsDelta(Delta(GlyphBool::IsBold, true).get());
    words->SetWordCount(2);
    const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
    delta->Add(ParaAtt::InitialWords, words.get());
    Paragraph(0)->ApplyDelta(delta.get());
    const std::unique_ptr<CLinePart> line(Expander()->ExpandCombinedParagraph(Paragraph(0)));
    ASSERT_EQ(Render(*line), u"[§1.→]ab cd ef¶");
    std::u16string underlined;
    for (const CLayGlyphState& state : *line)
        underlined += state.Get(GlyphBool::IsBold) ? u'b' : u'.';
    // The label's four states stay plain, the two words and the space between them make five bold
    // ones, and the space, "ef" and the paragraph end are plain again.
    EXPECT_EQ(underlined, u"....bbbbb....");
}

// ---- the context and re-expansion ------------------------------------------------------------------------

// Asks for the positions at the first step, while the new part is still empty.
class CPositionProbe : public CFieldExpander {
public:
    CLayPos layPos;
    CLogPos logPos;

protected:
    // The positions are taken before the base class runs, since it may add breaks and the part
    // would no longer be empty.
    void ExpandInitialColumnBreaks(CParagraph* front, CParagraph* back) override {
        layPos = GetLayPos();
        logPos = GetLogPos();
        CFieldExpander::ExpandInitialColumnBreaks(front, back);
    }
};

TEST_F(FieldExpanderTest, AnEmptyPartsPositionIsItsStart) {
    SetText(u"ab\ncd");
    auto* probe = new CPositionProbe();
    m_layout->SetFieldExpander(probe);
    EXPECT_EQ(probe->GetLayout(), m_layout.get());
    const std::unique_ptr<CLinePart> line(probe->ExpandCombinedParagraph(Paragraph(1)));
    EXPECT_EQ(probe->layPos, CLayPos(line.get(), 0));
    // With no glyph to go by, the logical position still has to be the start of the paragraph
    // being expanded.
    EXPECT_EQ(probe->logPos, Pos(1, 0));
}

TEST_F(FieldExpanderTest, ReexpansionShowsWhatAFieldShowsInTheNewColumn) {
    SetText(u"ab");
    Insert(0, 1, new CColumnField());
    // No composition is running here, so the test itself names the column being filled, which the
    // field reads.
    CCompositorTestAccess::FillingColumn(m_layout->GetCompositor(), 0);
    const std::unique_ptr<CLinePart> line(Expander()->ExpandCombinedParagraph(Paragraph(0)));
    EXPECT_EQ(Render(*line), u"a§[0]b¶");
    CCompositorTestAccess::FillingColumn(m_layout->GetCompositor(), 1);
    // The same part is filled anew, so the test goes on owning it.
    Expander()->Reexpand(line.get());
    EXPECT_EQ(Expander()->GetLine(), nullptr);
    EXPECT_EQ(Render(*line), u"a§[1]b¶");
    // "a", the field, "b" and the paragraph end; the text the field shows belongs to the layout
    // and is not counted.
    EXPECT_EQ(line->GetLogCount(), 4);
    // Past the columns the field says so.
    CCompositorTestAccess::FillingColumn(m_layout->GetCompositor(), 2);
    // There is no column 2, so the field gets a null column and shows its "9".
    Expander()->Reexpand(line.get());
    EXPECT_EQ(Render(*line), u"a§[9]b¶");
}

TEST_F(FieldExpanderTest, AnOwnedLayoutGetsACloneAndTheSharedNumberer) {
    const Kernel::CPtr<CVantri> other = m_root->GetFactory()->NewVantri();
    m_root->Append(other.get());
    const Kernel::CPtr<CLayout> owned = m_root->GetFactory()->NewLayout();
    other->Append(owned.get());
    // Set before the layout is appended, so that the clone's delta can be checked for the 0.5 it
    // takes over.
    m_layout->SetComposeTarget(ComposeTarget::Web, 0.5);
    m_layout->AppendOwnedLayout(owned.get());
    ASSERT_NE(owned->GetFieldExpander(), nullptr);
    EXPECT_NE(owned->GetFieldExpander(), Expander());
    EXPECT_EQ(owned->GetFieldExpander()->GetLayout(), owned.get());
    EXPECT_EQ(owned->GetFieldExpander()->GetGlyphAttsDelta()->Get(GlyphFloat::TargetPrecision), 0.5);
    EXPECT_EQ(owned->GetNumberer(), m_layout->GetNumberer());
    other->Remove(owned.get());
    m_root->Remove(other.get());
}

} // namespace
} // namespace CompositionTest
