// Composed lines substituted by their sets' own lookups, as composition applies them: runs of sets
// that shape alike, a drop cap as one run, zero-width substitutes behind the glyphs they replace,
// and re-expansion giving what a fresh expansion gives.
//
// "Vantri Gsub Fixed" is the fixed face (every glyph 10 wide at height 20, U+0301 0 wide) with a
// table of three features under DFLT: liga (f i -> U+FB01), ss01 (U+00E9 -> e U+0301) and ss02
// (a -> A). The face maps character c to glyph c - 0x1F, so substitutes read as characters.
#include "opentype/GsrMatchFixture.h"

#include "composition/FieldExpander.h"
#include "model/glyphs/GlyphField.h"
#include "opentype/GsrLookups.h"
#include "model/GlyphSink.h"
#include "support/CompositorTestAccess.h"
#include "support/ColumnRules.h"
#include "support/PageChain.h"
#include "support/RandomSeed.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

namespace GsubTest {

using namespace Vantri;

namespace {

constexpr char16_t c_gsubFace[] = u"Vantri Gsub Fixed";

std::vector<Platform::FixedFaceParams> FacesWithGsub() {
    std::vector<Platform::FixedFaceParams> faces = GlyphTest::TestFaces();
    Platform::FixedFaceParams gsub;
    gsub.family = c_gsubFace;
    gsub.advances = {{U'\u0301', 0}};
    const Bytes table = BuildSimple({
        {"liga", Lookup(4, {Ligature(Coverage1({G(u'f')}), {{{G(u'\uFB01'), {G(u'i')}}}})})},
        {"ss01", Lookup(2, {Multiple(Coverage1({G(u'\u00E9')}), {{G(u'e'), G(u'\u0301')}})})},
        {"ss02", Lookup(1, {Single2(Coverage1({G(u'a')}), {G(u'A')})})},
    });
    gsub.tables = {{0x47535542, std::vector<BYTE>(table.begin(), table.end())}};
    faces.push_back(gsub);
    return faces;
}

// A field whose text is the one given for the column it is composed in.
class CColumnText : public CGlyphField {
public:
    explicit CColumnText(std::vector<std::u16string> texts) : m_texts(std::move(texts)) {}
    CString GetDescription() const override { return CString(u"{Column}"); }
    DWORD GetHash() const override { return 11; }
    DWORD GetGlyphMask() const override { return GlyphMask::FieldText; }
    bool operator==(const CGlyph& other) const override { return &other == this; }
    bool ExpandDependsOnColumn(const CColumn*) const override { return true; }
    void ExpandResult(CGlyphSink* sink, const CLayout* layout) const override {
        const CColumn* column = layout->GetCompositor()->GetCurrentColumn();
        const std::size_t index = column != nullptr ? std::size_t(column->GetIndex()) : 0;
        ExpandTempString(sink, CString(m_texts.at(std::min(index, m_texts.size() - 1)).c_str()));
    }
    bool GetProperties(IClassProperty*) const override { return true; }
    bool SetProperties(IClassProperty*) override { return true; }

protected:
    CGlyph* BaseClone() const override { return new CColumnText(m_texts); }

private:
    std::vector<std::u16string> m_texts;
};

class GsrLookupsApplyTest : public GsrMatchFixture {
protected:
    // A set of the text's glyphs from `first` to `last` (the paragraph's end when -1) changed.
    struct CChange {
        int first;
        int last;
        Kernel::CValuePtr<CGlyphAttsDelta> delta;
    };

    // The text in the face with the features on; then the changes.
    void Text(std::u16string_view text, std::initializer_list<std::pair<const char*, int>> features,
              const std::vector<CChange>& changes = {}) {
        SetText(text);
        ApplyToText(Delta(GlyphString::FontFace, CString(c_gsubFace)).get());
        if (features.size() != 0)
            SetFeatures(features);
        for (const CChange& change : changes) {
            const int last = change.last < 0 ? Paragraph(0)->size() - 1 : change.last;
            m_vantri->ApplyDelta(CLogPos(Paragraph(0), change.first), CLogPos(Paragraph(0), last), change.delta.get());
        }
    }
    // The paragraph as one part, substituted as composition does.
    std::string Applied() {
        DropLine();
        m_line = m_lines.Expand(0);
        m_lines.Place(m_line, 0, Vantri::CRect(0, 0, 200, 20), 16);
        CGsrLookups::Apply(m_line, m_line->begin());
        return Render(*m_line);
    }
    CFieldExpander* Expander() const { return m_layout->GetFieldExpander(); }

public:
    static std::string RenderLine(const CLinePart& line) { return Render(line); }

protected:

    // Made after the fixture's faces, so that it stands in for them while the test runs.
    Platform::ScopedFontBackend m_gsubFaces{std::make_shared<Platform::FixedFontBackend>(FacesWithGsub())};
};

Kernel::CValuePtr<CGlyphAttsDelta> Face(const char16_t* face) { return Delta(GlyphString::FontFace, CString(face)); }

// A spelling status is no reason to split a ligature; a size is.
TEST_F(GsrLookupsApplyTest, RunsJoinSetsThatShapeAlike) {
    struct CRow {
        const char* name;
        std::vector<CChange> changes;
        const char* shown;
    };
    const CRow rows[] = {
        {"one set", {}, "[\xEF\xAC\x81]{f}{i}\xC2\xB6"},
        {"i misspelt", {{1, 2, Delta(SpellStatus::Misspelt)}}, "[\xEF\xAC\x81]{f}{i}\xC2\xB6"},
        {"f checked, i not", {{0, 1, Delta(SpellStatus::Correct)}}, "[\xEF\xAC\x81]{f}{i}\xC2\xB6"},
        {"i larger", {{1, 2, Delta(GlyphInt::Height, 30)}}, "fi\xC2\xB6"},
        {"f in another face", {{0, 1, Face(u"Vantri Fixed")}}, "fi\xC2\xB6"},
    };
    for (const CRow& row : rows) {
        Text(u"fi", {{"liga", 1}}, row.changes);
        EXPECT_EQ(Applied(), row.shown) << row.name;
    }
}

// "(" is not a glyph that can be a drop cap, so the drop cap is "(a"; only "("'s set has ss02 on.
TEST_F(GsrLookupsApplyTest, ADropCapTakesTheLookupsOfItsFirstGlyph) {
    struct CRow {
        const char* name;
        DropCap::Type dropCap;
        std::vector<CChange> changes;
        const char* shown;
    };
    const Kernel::CValuePtr<CGlyphAttsDelta> ss02Off = [] {
        const Kernel::CPtr<COpenTypeAtt> settings = new COpenTypeAtt();
        settings->SetValue(OpenTypeFeature::MakeTag("ss02"), 0);
        return Delta(GlyphAtt::OpenType, settings.get());
    }();
    const CRow rows[] = {
        {"a in another font", DropCap::Dropped, {{1, -1, Face(u"Vantri Fixed")}}, "([A]{a}a\xC2\xB6"},
        {"a in the face without ss02", DropCap::Dropped, {{1, -1, ss02Off}}, "([A]{a}a\xC2\xB6"},
        {"no drop cap", DropCap::None, {{1, -1, Face(u"Vantri Fixed")}}, "(aa\xC2\xB6"},
    };
    for (const CRow& row : rows) {
        Text(u"(aa", {{"ss02", 1}}, row.changes);
        ApplyToText(Delta(row.dropCap).get());
        EXPECT_EQ(Applied(), row.shown) << row.name;
    }
}

// Substitute inserts e and the zero-width accent before é; the accent then moves behind é.
TEST_F(GsrLookupsApplyTest, AZeroWidthSubstituteFollowsTheGlyphItReplaces) {
    const struct {
        const char16_t* text;
        const char* shown;
    } rows[] = {
        {u"\u00E9", "[e]{\xC3\xA9}[\xCC\x81]\xC2\xB6"},
        {u"f\u00E9i", "f[e]{\xC3\xA9}[\xCC\x81]i\xC2\xB6"},
        {u"\u00E9\u00E9", "[e]{\xC3\xA9}[\xCC\x81][e]{\xC3\xA9}[\xCC\x81]\xC2\xB6"},
    };
    for (const auto& row : rows) {
        Text(row.text, {{"ss01", 1}});
        EXPECT_EQ(Applied(), row.shown) << CString(row.text).ToUtf8();
    }
    // With no lookups the states stay as they are.
    Text(u"f\u00E9i", {});
    EXPECT_EQ(Applied(), "f\xC3\xA9i\xC2\xB6");
}

// Each lookup sees the part as the ones before it left it: the a's, one and four states further
// on than in the text once the ligatures and the accent's substitutes are in, still become A.
TEST_F(GsrLookupsApplyTest, EachLookupSeesWhatTheOnesBeforeMade) {
    Text(u"fia \u00E9fia", {{"liga", 1}, {"ss01", 1}, {"ss02", 1}});
    EXPECT_EQ(Applied(), "[\xEF\xAC\x81]{f}{i}[A]{a} [e]{\xC3\xA9}[\xCC\x81][\xEF\xAC\x81]{f}{i}[A]{a}\xC2\xB6");
}

// Applied from the middle: nothing before changes, but the accent pass covers the whole part. The
// accent before comes from the multiple substitution run by hand, which leaves it unmoved.
TEST_F(GsrLookupsApplyTest, FromTheMiddleOnlyWhatFollowsIsSubstituted) {
    Text(u"\u00E9fi fi", {{"liga", 1}});
    DropLine();
    m_line = m_lines.Expand(0);
    m_lines.Place(m_line, 0, Vantri::CRect(0, 0, 200, 20), 16);
    Run(m_line, *LookupOf(Lookup(2, {Multiple(Coverage1({G(u'\u00E9')}), {{G(u'e'), G(u'\u0301')}})}), "ss01"), "ss01");
    // Read without the face's character map, the lookup makes its glyphs by index (e is 70).
    ASSERT_EQ(Render(*m_line), "[#70][#738]{\xC3\xA9}fi fi\xC2\xB6");
    CGsrLookups::Apply(m_line, m_line->begin() + 5);
    EXPECT_EQ(Render(*m_line), "[#70]{\xC3\xA9}[#738]fi [\xEF\xAC\x81]{f}{i}\xC2\xB6");
}

// A field's text changes with the column; re-expanded in each column the part shows what a fresh
// expansion there shows, its ligature and accent included.
TEST_F(GsrLookupsApplyTest, ReexpandingGivesWhatAFreshExpansionGives) {
    Text(u"ai \u00E9", {{"liga", 1}, {"ss01", 1}});
    CParagraph* paragraph = Paragraph(0);
    paragraph->Insert(paragraph->At(1), Kernel::CPtr<CGlyph>(new CColumnText({u"f", u"x\u00E9"})).get(),
                      paragraph->GetState(0).GetAtts());
    const auto fresh = [this] {
        const std::unique_ptr<CLinePart> line(Expander()->ExpandCombinedParagraph(Paragraph(0)));
        return Render(*line);
    };
    CCompositorTestAccess::FillingColumn(m_layout->GetCompositor(), 0);
    const std::unique_ptr<CLinePart> line(Expander()->ExpandCombinedParagraph(paragraph));
    EXPECT_NE(Render(*line).find("[\xEF\xAC\x81]{f}{i} [e]{\xC3\xA9}[\xCC\x81]"), std::string::npos) << Render(*line);
    for (const int column : {1, 0, 1}) {
        CCompositorTestAccess::FillingColumn(m_layout->GetCompositor(), column);
        Expander()->Reexpand(line.get());
        EXPECT_EQ(Render(*line), fresh()) << "column " << column;
    }
    EXPECT_NE(Render(*line).find("x[e]{\xC3\xA9}[\xCC\x81]i"), std::string::npos) << Render(*line);
}

// Every line of the layout's client columns: its paragraph and its states.
std::vector<std::pair<int, std::string>> Lines(const CLayout& layout) {
    std::vector<std::pair<int, std::string>> lines;
    for (auto column = layout.begin(); column != layout.client_end(); ++column)
        for (const CLinePart* line : **column)
            lines.emplace_back(line->GetParagraph()->GetIndex(), GsrLookupsApplyTest::RenderLine(*line));
    return lines;
}

// Pages of one column 20 glyphs wide and five lines high.
const CSize c_page(200, 100);

std::vector<std::pair<int, std::string>> FreshLines(CRoot& root, const CVantri& vantri) {
    const Kernel::CPtr<CVantri> fresh = vantri.Clone(false);
    root.Append(fresh.get());
    const Kernel::CPtr<CLayout> layout = root.GetFactory()->NewLayout();
    fresh->Append(layout.get());
    TestSupport::CPageChain chain(layout.get(), c_page);
    chain.ComposeAll();
    std::vector<std::pair<int, std::string>> lines = Lines(*layout);
    layout->Uncompose(false);
    root.Remove(fresh.get());
    return lines;
}

enum class Edit { Type, Delete, NewParagraph, Resize, Rules };
struct CWeighted {
    Edit edit;
    int weight;
};
constexpr CWeighted c_edits[] = {{Edit::Type, 8}, {Edit::Delete, 4}, {Edit::NewParagraph, 1}, {Edit::Resize, 1},
                                 {Edit::Rules, 2}};

// Edits that make and break ligatures and accents, and rules across columns (keep together, keep
// with next, widow control) that move lines into the next column, beside a field whose text is
// the column's ("f" in even columns, "i" in odd ones): after each, the incrementally composed lines
// are those a fresh composition of the same text gives.
TEST_F(GsrLookupsApplyTest, AfterRandomEditsTheLinesEqualAFreshComposition) {
    const unsigned seed = TestSupport::RandomSeed(20261228);
    SCOPED_TRACE(TestSupport::SeedTrace(seed));
    std::mt19937 random(seed);
    const auto below = [&random](int n) { return int(random() % unsigned(n)); };
    std::vector<double> weights;
    for (const CWeighted& w : c_edits)
        weights.push_back(w.weight);
    std::discrete_distribution<int> pick(weights.begin(), weights.end());

    // The field's paragraph starts near the first page's end, with widow control.
    std::u16string text;
    for (int word = 0; word < 9; ++word)
        text += u"office ";
    Text(text + u"\nxine affine fi fi \u00E9fi fi fi fi\nfi", {{"liga", 1}, {"ss01", 1}});
    std::vector<std::u16string> texts;
    for (int column = 0; column < 40; ++column)
        texts.push_back(column % 2 == 0 ? u"f" : u"i");
    Paragraph(1)->Insert(Paragraph(1)->At(1), Kernel::CPtr<CGlyph>(new CColumnText(texts)).get(),
                         Paragraph(1)->GetState(0).GetAtts());
    TestSupport::SetFlags(m_vantri.get(), 1, TestSupport::Flag::Widow);
    m_layout->Remove(m_layout->begin(), m_layout->end());
    TestSupport::CPageChain chain(m_layout.get(), c_page);
    chain.ComposeAll();
    ASSERT_EQ(Lines(*m_layout), FreshLines(*m_root, *m_vantri));
    const char16_t typed[] = u"fi \u00E9";
    for (int step = 0; step < 150; ++step) {
        CParagraph* paragraph = Paragraph(below(m_vantri->size() - 1));
        const CLogPos at(paragraph, below(paragraph->size()));
        switch (c_edits[std::size_t(pick(random))].edit) {
        case Edit::Type: {
            const std::unique_ptr<CGlyphSink> sink(at.NewSink());
            sink->Add(typed[below(4)]);
            break;
        }
        case Edit::Delete:
            if (at.GetIGlyph() + 1 < paragraph->size())
                m_vantri->Delete(at, CLogPos(paragraph, at.GetIGlyph() + 1), false);
            break;
        case Edit::NewParagraph: {
            const std::unique_ptr<CGlyphSink> sink(at.NewSink());
            sink->Add(u'\n');
            break;
        }
        case Edit::Resize:
            if (at.GetIGlyph() + 1 < paragraph->size())
                m_vantri->ApplyDelta(at, CLogPos(paragraph, at.GetIGlyph() + 1), Delta(GlyphInt::Height, 20 + below(2) * 10).get());
            break;
        case Edit::Rules:
            TestSupport::SetFlags(m_vantri.get(), paragraph->GetIndex(), unsigned(below(8)));
            break;
        }
        chain.ComposeAll();
        ASSERT_TRUE(m_layout->IsComposed()) << "step " << step << ", seed " << seed;
        ASSERT_EQ(Lines(*m_layout), FreshLines(*m_root, *m_vantri)) << "step " << step << ", seed " << seed;
    }
    m_layout->Uncompose(false);
}

} // namespace
} // namespace GsubTest
