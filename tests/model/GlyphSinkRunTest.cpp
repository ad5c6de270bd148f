// Text entered as runs and the same text entered a glyph at a time give the same model: the same
// glyphs and sets in every state, the same anchors, and the same references taken on every shared
// glyph and set. Two objects of one root start alike; one takes the text glyph by glyph, the other
// as runs.
#include "ModelFixture.h"

#include "attributes/Delta.h"
#include "model/AnchorPos.h"
#include "model/GlyphSink.h"
#include "model/glyphs/GlyphEop.h"
#include "model/glyphs/GlyphFactory.h"
#include "model/glyphs/GlyphMerge.h"
#include "model/glyphs/GlyphString.h"
#include "support/RecordingSink.h"

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace ModelTest {

using namespace Vantri;

namespace {

// For each shared glyph and set that the objects' states hold, its references less those of the
// states: what holders other than the paragraphs have. Entering text changes the states and the
// references alike, so this stays as it was unless a reference was missed or taken twice.
using Counts = std::map<const Kernel::CRefCount*, int>;

// Records the full reference count of an object and how many states hold it, then subtracts: a
// glyph with 5 references that stands in 3 states comes out as 2. Objects that share glyphs have
// to be passed together, since the states of one left out would be counted as other holders.
Counts OtherHolders(std::initializer_list<const CVantri*> vantris) {
    Counts counts;
    std::map<const Kernel::CRefCount*, int> states;
    for (const CVantri* vantri : vantris) {
        for (int p = 0; p < vantri->size(); ++p) {
            for (const CLogGlyphState& state : *vantri->GetParagraph(p)) {
                // Glyphs made per occurrence are left out here; StatesOf compares their reference
                // counts instead.
                if (state.GetGlyph()->IsImmutable()) {
                    // Assigned, not summed: the count is already the total for the object, so
                    // meeting the glyph again writes the same number, while the tally of states
                    // goes up by one each time.
                    counts[state.GetGlyph()] = state.GetGlyph()->GetRefCount();
                    ++states[state.GetGlyph()];
                }
                counts[state.GetAtts()] = state.GetAtts()->GetRefCount();
                ++states[state.GetAtts()];
            }
        }
    }
    // Both maps are filled side by side, so each object found here has its tally in states.
    for (auto& [object, count] : counts)
        count -= states[object];
    return counts;
}

// What each state holds: the glyph itself when shared, its text and count when per-occurrence;
// and its set.
std::vector<std::string> StatesOf(const CVantri& vantri) {
    std::vector<std::string> states;
    for (int p = 0; p < vantri.size(); ++p) {
        for (const CLogGlyphState& state : *vantri.GetParagraph(p)) {
            const CGlyph* glyph = state.GetGlyph();
            std::ostringstream out;
            out << p << ": ";
            // A shared glyph is written as its address, so equal strings mean the very same
            // object. A per-occurrence glyph has another address in each model, hence its class,
            // text and reference count.
            if (glyph->IsImmutable())
                out << glyph;
            else
                out << glyph->GetRuntimeClass()->m_lpszClassName << " '" << glyph->AsCString().ToUtf8() << "' x"
                    << glyph->GetRefCount();
            // The set is written by address too, which can match between two models only because
            // both belong to one root and share their sets.
            out << " in " << state.GetAtts();
            states.push_back(out.str());
        }
    }
    return states;
}

using Edit = std::function<void(CGlyphSink&)>;

// One starting text and two edits that must lead to the same model. ExpectAlike applies byGlyph to
// the fixture's object and asRuns to m_other.
struct RunCase {
    const char* name;
    // '|' is where the sink stands; '^', '@' and '#' are anchors.
    std::u16string text;
    Edit byGlyph;
    Edit asRuns;
};

// The text is captured by value, so the edit keeps its own copy after this function returns. The
// loop goes by char16_t, so a surrogate pair reaches the sink as two separate calls.
Edit TypedCharacters(std::u16string text) {
    return [text](CGlyphSink& sink) {
        for (const char16_t c : text)
            sink.Add(c);
    };
}

// Hands over the whole text in one call as a begin and end pointer, the counterpart of
// TypedCharacters.
Edit Characters(std::u16string text) {
    return [text](CGlyphSink& sink) { sink.Add(text.data(), text.data() + text.size()); };
}

// Text, a merge field of its own, a page break and a paragraph end.
CGlyphString StringWithAField() {
    CGlyphString text(u"pre");
    text.Add(new CGlyphMerge(u"Name"));
    text.Add(CGlyphFactory::GetInstance()->GetBreak(Break::Page));
    text.Add(u"\npost");
    return text;
}

// Adds a second object under the fixture's root. Sharing the root lets glyphs and sets be compared
// by address between the two models.
class GlyphSinkRunTest : public ModelFixture {
protected:
    GlyphSinkRunTest() : m_other(m_root->GetFactory()->NewVantri()) { m_root->Append(m_other.get()); }
    // The fixture's own teardown comes first; the second object, still held by m_other, then gets
    // the same check of its structure.
    void TearDown() override {
        ModelFixture::TearDown();
        EXPECT_TRUE(TestSupport::ModelIsWhole(*m_other));
    }

    // Sets both objects to the same marked text, edits one glyph by glyph and the other by runs,
    // then compares states, anchors and the references held outside the paragraphs.
    void ExpectAlike(const RunCase& c) {
        SCOPED_TRACE(c.name);
        const CMarkedText byGlyph(m_vantri.get(), c.text);
        const CMarkedText asRuns(m_other.get(), c.text);
        // Filled with the anchors of the first object, then those of the second in the same marker
        // order, so anchor a of the first half corresponds to half + a.
        std::vector<std::unique_ptr<CAnchorPos>> anchors;
        for (const CMarkedText* text : {&byGlyph, &asRuns}) {
            for (const char16_t marker : std::u16string(u"^@#")) {
                // Not every case uses all three anchors, so a marker is looked up only when the
                // text has it.
                if (c.text.find(marker) != std::u16string::npos)
                    anchors.push_back(std::make_unique<CAnchorPos>((*text)[marker]));
            }
        }
        {
            // The inner block ends the sink before the references are counted, so a set that the
            // sink itself holds does not show up in the result.
            const std::unique_ptr<CGlyphSink> sink(byGlyph[u'|'].NewSink());
            c.byGlyph(*sink);
        }
        // Taken between the two edits, with both objects included. The glyph-wise edit has already
        // brought the shared glyphs and sets into the first object, so the edit by runs should add
        // no new key and change no count.
        const Counts afterGlyphs = OtherHolders({m_vantri.get(), m_other.get()});
        {
            const std::unique_ptr<CGlyphSink> sink(asRuns[u'|'].NewSink());
            c.asRuns(*sink);
        }
        const Counts afterRuns = OtherHolders({m_vantri.get(), m_other.get()});

        EXPECT_EQ(StatesOf(*m_other), StatesOf(*m_vantri));
        const std::size_t half = anchors.size() / 2;
        // Positions name a paragraph of their own object and cannot be compared across the two
        // directly. The expected one is rebuilt from the paragraph index and glyph index of the
        // first object's anchor.
        for (std::size_t a = 0; a < half; ++a)
            EXPECT_EQ(anchors[half + a]->GetLogPos(), CLogPos(m_other->GetParagraph(anchors[a]->GetLogPos().GetParagraph()->GetIndex()),
                                                              anchors[a]->GetLogPos().GetIGlyph()))
                << "anchor " << a;
        EXPECT_EQ(afterRuns, afterGlyphs);
    }

    Kernel::CPtr<CVantri> m_other;
};

TEST_F(GlyphSinkRunTest, RunsAndSingleGlyphsMakeTheSameModel) {
    // Mixes a tab, Latin-1 letters, two CJK characters and U+1F600, which takes two char16_t
    // units.
    const std::u16string mixed = u"tab\there \u00E9t\u00E9 \u4E2D\u6587 \U0001F600 end";
    const RunCase cases[] = {
        {"a plain run into an empty paragraph", u"|", TypedCharacters(u"hello world"), Characters(u"hello world")},
        {"paragraph ends, an empty paragraph among them", u"|", TypedCharacters(u"ab\ncd\n\nef\n"),
         Characters(u"ab\ncd\n\nef\n")},
        {"into the middle of a paragraph with anchors", u"ab^c|@def\ngh#", TypedCharacters(u"XYZ\nQ"),
         Characters(u"XYZ\nQ")},
        {"tabs, Latin-1, CJK and a surrogate pair", u"x|y", TypedCharacters(mixed), Characters(mixed)},
        {"a set change between runs", u"one|two",
         [](CGlyphSink& sink) {
             TypedCharacters(u"plain ")(sink);
             // The change applies to the sink's set, so it reaches only text added afterwards:
             // "plain " keeps the old set, and the bold run goes on across the paragraph end.
             sink.ApplyToGlyphAtts(Delta(GlyphBool::IsBold, true).get());
             TypedCharacters(u"bold\nbold")(sink);
         },
         [](CGlyphSink& sink) {
             Characters(u"plain ")(sink);
             sink.ApplyToGlyphAtts(Delta(GlyphBool::IsBold, true).get());
             Characters(u"bold\nbold")(sink);
         }},
        {"bytes of a code page", u"|",
         [](CGlyphSink& sink) {
             // One call per byte. In code page 1252, 0xE9 is U+00E9 and 0x80 is U+20AC, and the
             // line feed between them splits the paragraph.
             for (const char byte : std::string("caf\xE9\n\x80 ok"))
                 sink.AddCodePage(byte, 1252);
         },
         [](CGlyphSink& sink) {
             // The bytes need a named string, because both pointers have to refer to the same
             // storage during the call.
             const std::string bytes("caf\xE9\n\x80 ok");
             sink.AddCodePage(bytes.data(), bytes.data() + bytes.size(), 1252);
         }},
        {"a glyph string with a field, a break and a paragraph end", u"a|b",
         [](CGlyphSink& sink) {
             // The loop keeps the temporary string alive until it ends, so the glyph pointers stay
             // valid while they are added.
             for (const auto& glyph : StringWithAField())
                 sink.Add(glyph.get());
         },
         [](CGlyphSink& sink) { sink.Add(StringWithAField()); }},
    };
    for (const RunCase& c : cases) {
        ExpectAlike(c);
        // The temporaries are made only for their effect on the objects: both are emptied before
        // the next case.
        CMarkedText(m_vantri.get(), u"");
        CMarkedText(m_other.get(), u"");
    }
}

TEST_F(GlyphSinkRunTest, ACopiedStretchAcrossSetsIsTheSameAsItsGlyphsCopiedOneByOne) {
    CMarkedText source(m_vantri.get(), u"^plain bold\nnext@");
    CParagraph* first = Paragraph(0);
    // Indexes 6 to 9 are the word "bold", so the stretch crosses from one set to another within
    // the paragraph, and then a paragraph end.
    first->ApplyDelta(first->At(6), first->At(10), Delta(GlyphBool::IsBold, true).get());
    // Marks the first paragraph as checked, so that a copy which kept the old spelling state would
    // differ from the expected one.
    first->ApplyDelta(first->begin(), first->end(), Delta(SpellStatus::Correct).get());
    const CLogPos from = source[u'^'];
    const CLogPos to = source[u'@'];
    const auto byGlyph = [&](CGlyphSink& sink) {
        // What the copy does, written out: each glyph's copy in its set, marked not checked.
        const Kernel::CValuePtr<CGlyphAttsDelta> unchecked = Delta(SpellStatus::NotChecked);
        // Each pair owns its references, and the whole stretch is collected before the sink is
        // touched.
        std::vector<std::pair<Kernel::CPtr<CGlyph>, Kernel::CValuePtr<CGlyphAtts>>> copies;
        for (CLogPos p = from; p != to; ++p)
            copies.emplace_back(p.GetGlyph()->Clone(), p->GetAtts());
        for (const auto& [glyph, atts] : copies) {
            // The set goes in first, because the glyph added next takes whatever set the sink has
            // at that moment.
            sink.SetGlyphAtts(atts->ApplyToCopy(unchecked.get(), false, false).get());
            sink.Add(glyph.get());
        }
    };
    // The source text occupies the fixture's object, so the glyph-wise copy needs an object of its
    // own. It is local to this test, so TearDown does not check it and the last line does.
    const Kernel::CPtr<CVantri> target = m_root->GetFactory()->NewVantri();
    m_root->Append(target.get());
    CMarkedText(target.get(), u"");
    CMarkedText(m_other.get(), u"");
    {
        const std::unique_ptr<CGlyphSink> sink(target->NewSink());
        byGlyph(*sink);
    }
    {
        const std::unique_ptr<CGlyphSink> sink(m_other->NewSink());
        sink->Add(from, to);
    }
    EXPECT_EQ(StatesOf(*m_other), StatesOf(*target));
    EXPECT_TRUE(TestSupport::ModelIsWhole(*target));
}

TEST_F(GlyphSinkRunTest, ASinkThatOverridesBaseAddStillReceivesEveryGlyphInOrder) {
    const CGlyphAtts* atts = Paragraph(0)->GetState(0).GetAtts();
    // One string serves both sinks, while the line feed in the plain text makes a paragraph end
    // separately for each.
    const CGlyphString withField = StringWithAField();
    const std::u16string text = u"a\tb\nc \u00FF\u4E2D\U0001F600";

    TestSupport::CRecordingSink typed(atts), runs(atts);
    for (const char16_t c : text)
        typed.Add(c);
    for (const auto& glyph : withField)
        typed.Add(glyph.get());
    runs.Add(text.data(), text.data() + text.size());
    runs.Add(withField);

    // The loop indexes runs.m_added by the size of the other list, so a difference in length has
    // to stop the test here.
    ASSERT_EQ(runs.m_added.size(), typed.m_added.size());
    for (std::size_t i = 0; i < typed.m_added.size(); ++i) {
        SCOPED_TRACE(i);
        const bool shared = typed.m_added[i].glyph->IsImmutable();
        // Shared glyphs must be the same object. Those made separately for each sink can only be
        // compared by their text.
        if (shared)
            EXPECT_EQ(runs.m_added[i].glyph, typed.m_added[i].glyph);
        else
            EXPECT_EQ(runs.m_added[i].glyph->AsCString(), typed.m_added[i].glyph->AsCString());
        EXPECT_EQ(runs.m_added[i].atts, typed.m_added[i].atts);
    }
    EXPECT_EQ(runs.Text(), typed.Text());
}

} // namespace
} // namespace ModelTest
