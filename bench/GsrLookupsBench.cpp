// Glyph substitution in composition: CGsrLookups::Apply alone over a paragraph of 400 or 10,000
// units in Linux Libertine O at 16 pixels with liga, onum and ss01 on (counter `ns/glyph`, over the
// states the part held before; flat across the lengths if substitution is linear), the same with
// no feature on (the runs and the accent pass only), and
// making a font's rule set from its GSUB table, which a font-metrics object pays once per font
// and size (EB Garamond 12 and Linux Libertine O).
#include "attributes/GlyphAttsDelta.h"
#include "attributes/OpenTypeAtt.h"
#include "base/Fonts.h"
#include "layout/LinePart.h"
#include "model/Factory.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "opentype/GlyphSubstitutionRules.h"
#include "opentype/GsrLookups.h"

#include "ThreadClock.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace Vantri;
using Clock = Bench::ThreadClock;

// Words with ligatures, old-style figures and a stylistic alternate.
std::u16string Text(std::size_t units) {
    const std::u16string words = u"office affluent 1984 Quick fjord waffle 2026 final ";
    std::u16string text;
    while (text.size() < units)
        text += words;
    return text.substr(0, units);
}

class CParagraphInFont {
public:
    CParagraphInFont(bool features, std::size_t units) : m_vantri(m_root->GetFactory()->NewVantri()) {
        m_root->Append(m_vantri.get());
        m_vantri->SetText(CString(Text(units).c_str()));
        const Kernel::CPtr<CGlyphAttsDelta> face = CGlyphAttsDelta::Make();
        face->Add(GlyphString::FontFace, CString(u"Linux Libertine O"));
        face->Add(GlyphInt::Height, 16);
        if (features) {
            const Kernel::CPtr<COpenTypeAtt> settings = new COpenTypeAtt();
            for (const char* tag : {"liga", "onum", "ss01"})
                settings->SetValue(OpenTypeFeature::MakeTag(tag[0], tag[1], tag[2], tag[3]), 1);
            face->Add(GlyphAtt::OpenType, settings.get());
        }
        m_vantri->ApplyDelta(face.get());
    }

    // A part holding every state of the paragraph, as the field expander leaves it.
    std::unique_ptr<CLinePart> Expand() const {
        const CParagraph* paragraph = m_vantri->GetFirstParagraph();
        auto line = std::make_unique<CLinePart>();
        line->SetParaAtts(paragraph->GetAtts());
        line->GrowCapacity(2 * paragraph->size());
        for (const CLogGlyphState& state : *paragraph)
            line->Append(state.GetGlyph(), state.GetAtts())->SetAdvance(state.GetABCWidth());
        return line;
    }
    int size() const { return m_vantri->GetFirstParagraph()->size(); }

private:
    std::unique_ptr<CRoot> m_root = std::make_unique<CRoot>();
    Kernel::CPtr<CVantri> m_vantri;
};

void ApplyToParagraph(benchmark::State& state, bool features) {
    const CParagraphInFont paragraph(features, std::size_t(state.range(0)));
    double seconds = 0;
    int substitutes = 0;
    for (auto _ : state) {
        const std::unique_ptr<CLinePart> line = paragraph.Expand();
        const auto start = Clock::now();
        CGsrLookups::Apply(line.get(), line->begin());
        const double taken = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(taken);
        seconds += taken;
        substitutes = line->size() - paragraph.size();
    }
    state.counters["ns/glyph"] = seconds * 1e9 / (double(paragraph.size()) * double(state.iterations()));
    state.counters["inserted"] = substitutes;
}

void BM_GsrApply(benchmark::State& state) { ApplyToParagraph(state, true); }
void BM_GsrApplyNoFeatures(benchmark::State& state) { ApplyToParagraph(state, false); }

LOGFONTW FontOf(const char16_t* face) {
    LOGFONTW lf{};
    lf.lfHeight = -16;
    lf.lfWeight = 400;
    for (int i = 0; face[i] != 0 && i < LF_FACESIZE - 1; ++i)
        lf.lfFaceName[i] = face[i];
    return lf;
}

// What COsFontMetrics::MakeOpenTypeRules does once for a font: the table read into records.
void BM_GsrRuleSet(benchmark::State& state) {
    const char16_t* face = state.range(0) == 0 ? u"EB Garamond 12" : u"Linux Libertine O";
    const LOGFONTW lf = FontOf(face);
    const ZKFontDC context(lf);
    std::size_t records = 0;
    for (auto _ : state) {
        const Kernel::CPtr<CGlyphSubstitutionRules> rules(new CGlyphSubstitutionRules(context.GetDC(), lf));
        records = rules->GetRecords().size();
        benchmark::DoNotOptimize(records);
    }
    state.counters["records"] = double(records);
}

BENCHMARK(BM_GsrApply)->Arg(400)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GsrApplyNoFeatures)->Arg(400)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GsrRuleSet)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
