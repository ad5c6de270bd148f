/*
 * Searches for the factor that makes composed text just fit a target height, and writes it into
 * the attributes. Run resets the state and lets Fit take a snapshot, bracket the target between
 * two factors and halve the bracket. A trial scales the text, composes it and measures it, and the
 * snapshot is put back before the next one, so factors never pile up. The derived scalers supply
 * the starting factor, the tolerance and the visits that change the attributes; the plain scaler
 * applies one known factor without a search.
 */
#include "editing/CmdAutoFitScaler.h"

#include "attributes/Delta.h"
#include "attributes/GlyphAtts.h"
#include "attributes/ParaAtts.h"
#include "layout/Layout.h"
#include "layout/LayPos.h"
#include "layout/LinePart.h"
#include "model/Paragraph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Vantri {

namespace {

// The largest height whose half-up rounding still fits the attribute's range.
constexpr double c_greatestHeight = 1073741822.5;

bool IsTryable(double scale) { return std::isfinite(scale) && scale > 0.0; }

// At least 1 and at most 1073741823 once rounded.
int ClampedHeight(double height) {
    height = std::max(height, 1.0);
    // A height of 1073741823.4 still rounds to 1073741823 and passes; 1073741823.5 would round one
    // higher, so it is replaced by the constant, which rounds to 1073741823.
    if (height >= c_greatestHeight + 1.0)
        height = c_greatestHeight;
    return RoundHalfUpToInt(height);
}

bool IsAbsolute(int leadingType) { return leadingType == Leading::AtLeast || leadingType == Leading::Exactly; }

bool IsRelative(int leadingType) {
    return leadingType == Leading::Proportional || leadingType == Leading::ProportionalHeight;
}

int PercentOf(int height, double fraction) { return RoundHalfUpToInt(height * fraction); }

} // namespace

// ---- the search ---------------------------------------------------------------------------------

void CCmdAutoFit::CScaler::Run(CLayout* layout, const Vantris* vantris, int target) {
    m_layout = layout;
    m_vantris = vantris;
    m_target = target;
    m_scale = 1.0;
    if (IsApplicable())
        Fit();
}

int CCmdAutoFit::CScaler::ScaledPositive(int value, double scale) {
    // A small amount does not vanish: 1 scaled by 0.4 rounds to 0 and stays 1. Zero and negative
    // values come back unchanged.
    const int scaled = RoundHalfUpToInt(value * scale);
    return scaled > 0 ? scaled : value;
}

void CCmdAutoFit::CScaler::SetIfChanged(CParagraph* paragraph, ParaInt::Type type, int value) {
    if (paragraph->GetAtts()->Get(type) != value)
        paragraph->ApplyDelta(Delta(type, value).get());
}

void CCmdAutoFit::CScaler::TakeSnapshot() {
    m_paragraphs.clear();
    for (const Kernel::CPtr<CVantri>& vantri : *m_vantris)
        m_paragraphs.insert(m_paragraphs.end(), vantri->begin(), vantri->end());
    // Paragraph by paragraph, whole: a range would leave out the end-of-text glyph.
    m_glyphSnapshot.Clear();
    CUndoGlyphAtts::CStorer storer(&m_glyphSnapshot);
    for (CParagraph* paragraph : m_paragraphs)
        storer.VisitParagraph(paragraph);
    m_paraSnapshot.Store(m_paragraphs);
}

void CCmdAutoFit::CScaler::ApplyScale(double scale) {
    // The text must be in its snapshot state here, since the visits multiply the values they find.
    // A factor of 1.0 leaves m_scale at 1.0, which tells UndoScale that there is nothing to
    // restore.
    if (scale == 1.0)
        return;
    m_scale = scale;
    for (const Kernel::CPtr<CVantri>& vantri : *m_vantris) {
        vantri->Uncompose(true);
        VisitVantri(vantri.get());
    }
}

void CCmdAutoFit::CScaler::UndoScale() {
    if (m_scale == 1.0)
        return;
    for (const Kernel::CPtr<CVantri>& vantri : *m_vantris)
        vantri->Uncompose(true);
    CUndoGlyphAtts::CRestorer restorer(&m_glyphSnapshot);
    // The same paragraph order as in TakeSnapshot, because the records are used up in the order
    // they were stored.
    for (CParagraph* paragraph : m_paragraphs)
        restorer.VisitParagraph(paragraph);
    restorer.CheckUsedUp();
    m_paraSnapshot.Restore(m_paragraphs);
    m_scale = 1.0;
}

int CCmdAutoFit::CScaler::ComposedHeight() {
    m_layout->Compose(true);
    return m_layout->GetTotalComposedHeight();
}

int CCmdAutoFit::CScaler::TryScale(double scale) {
    ApplyScale(scale);
    const int height = ComposedHeight();
    UndoScale();
    return height;
}

int CCmdAutoFit::CScaler::GetLastLineHeight() const {
    const CLayPos end = m_layout->GetComposedEnd();
    const CLinePart* line = end.GetLine();
    // An end at index 0 lies before the first glyph of its line, so the line before it is the last
    // one with composed text.
    if (line != nullptr && end.GetIndex() == 0 && !line->IsVantriStart())
        line = line->GetPrevLine();
    return line != nullptr ? line->GetHeight() : 0;
}

bool CCmdAutoFit::CScaler::BracketDown(int height) {
    // Lowers m_lo until the text fits, while m_hi keeps the last factor that was too tall. For a
    // height of 1000, a target of 800 and a start of 0.8: if 0.8 still gives 850, m_hi becomes 0.8
    // and m_lo 0.8 / 1.1, about 0.727; the next divisor is 1.2, then 1.4.
    m_heightLo = m_heightHi = height;
    m_lo = GetStartScale(height);
    m_hi = 1.0;
    double step = 0.1;
    for (int steps = 0;; ++steps) {
        if (!Verify(steps < c_maxBracketSteps && IsTryable(m_lo), c_autoFitEndlessBracket))
            return false;
        const int previous = m_heightLo;
        m_heightLo = TryScale(m_lo);
        // A height that no longer changes: nothing below helps.
        if (m_heightLo == previous) {
            // Both ends become the last factor that still changed the height, or 1.0 if the first
            // trial changed nothing.
            m_lo = m_hi;
            return true;
        }
        if (m_heightLo <= m_target)
            return true;
        m_hi = m_lo;
        m_heightHi = m_heightLo;
        m_lo /= 1.0 + step;
        step *= 2.0;
    }
}

bool CCmdAutoFit::CScaler::BracketUp(int height) {
    // The mirror of BracketDown: m_lo keeps the last factor that was too short and m_hi grows by
    // 1.1, 1.2, 1.4. A height equal to the target starts at 1.0, repeats the same height and
    // closes the bracket at 1.0.
    m_heightLo = m_heightHi = height;
    m_lo = 1.0;
    m_hi = GetStartScale(height);
    double step = 0.1;
    for (int steps = 0;; ++steps) {
        if (!Verify(steps < c_maxBracketSteps && IsTryable(m_hi), c_autoFitEndlessBracket))
            return false;
        const int previous = m_heightHi;
        m_heightHi = TryScale(m_hi);
        if (m_heightHi == previous) {
            m_hi = m_lo;
            return true;
        }
        if (m_heightHi >= m_target)
            return true;
        m_lo = m_hi;
        m_heightLo = m_heightHi;
        m_hi *= 1.0 + step;
        step *= 2.0;
    }
}

void CCmdAutoFit::CScaler::Fit() {
    TakeSnapshot();
    const int height = ComposedHeight();
    // This also keeps the division by the height in GetStartScale away from zero.
    if (height <= 0 || m_target <= 0)
        return;
    if (!(height > m_target ? BracketDown(height) : BracketUp(height)))
        return;
    for (int round = 0; round < c_maxRounds; ++round) {
        const double mid = (m_lo + m_hi) * 0.5;
        ApplyScale(mid);
        // Wide integers, so that adding the tolerance cannot overflow. The tolerance is read while
        // this trial is composed, since it depends on the height of its last line.
        const std::int64_t composed = ComposedHeight();
        const std::int64_t tolerance = GetTolerance();
        // With a target of 1000 and a tolerance of 12, heights from 988 to 1000 are accepted, and
        // the trial's scale stays in the text.
        if (composed <= m_target && m_target <= composed + tolerance)
            return;
        // Halving goes on while the trial is clearly apart from both ends. Heights can jump when
        // lines break differently: with 960 and 1005 at the ends, a trial of 1003 and a tolerance
        // of 10, further halving gains little, so the factor that gave 960 is applied.
        if (composed - m_heightLo > tolerance && m_heightHi - composed > tolerance) {
            UndoScale();
            if (composed <= m_target) {
                m_lo = mid;
                m_heightLo = int(composed);
            } else {
                m_hi = mid;
                m_heightHi = int(composed);
            }
            continue;
        }
        // Within the tolerance of a bracket end: the fitting side wins.
        if (composed <= m_target)
            return;
        UndoScale();
        ApplyScale(m_lo);
        return;
    }
    // The last round has put its trial back, so the text keeps the formatting it had before this
    // scaler.
    Verify(false, c_autoFitNoFit);
}

// ---- the scalers --------------------------------------------------------------------------------

double CCmdAutoFit::CPointSizeScaler::GetStartScale(int height) const {
    // Larger glyphs make lines both taller and fuller, so the height grows roughly with the square
    // of the factor: a target of 810 for a height of 1000 starts at 0.9.
    return std::sqrt(double(GetTarget()) / height);
}

int CCmdAutoFit::CPointSizeScaler::GetTolerance() const { return PercentOf(GetLastLineHeight(), 0.1); }

void CCmdAutoFit::CPointSizeScaler::VisitParagraph(CParagraph* paragraph) {
    CVisitorLogical::VisitParagraph(paragraph);
    // An absolute leading does not follow the point size by itself, so it is scaled along with the
    // runs.
    if (!IsAbsolute(paragraph->GetAtts()->Get(ParaInt::LeadingType)))
        return;
    SetIfChanged(paragraph, ParaInt::AbsLeading,
                 ClampedHeight(paragraph->GetAtts()->Get(ParaInt::AbsLeading) * Scale()));
}

void CCmdAutoFit::CPointSizeScaler::VisitRun(CParagraph* paragraph, iterator from, iterator to) {
    // The glyphs of a run share one set, so the first one's height stands for all.
    const int height = from->GetAtts()->Get(GlyphInt::Height);
    const int scaled = ClampedHeight(height * Scale());
    if (scaled != height)
        paragraph->ApplyDelta(from, to, Delta(GlyphInt::Height, scaled).get());
}

double CCmdAutoFit::CLeadingScaler::GetStartScale(int height) const { return double(GetTarget()) / height; }

int CCmdAutoFit::CLeadingScaler::GetTolerance() const { return PercentOf(GetLastLineHeight(), 0.01); }

void CCmdAutoFit::CLeadingScaler::VisitParagraph(CParagraph* paragraph) {
    const CParaAtts* atts = paragraph->GetAtts().get();
    const int type = atts->Get(ParaInt::LeadingType);
    if (IsAbsolute(type)) {
        SetIfChanged(paragraph, ParaInt::AbsLeading, ScaledPositive(atts->Get(ParaInt::AbsLeading), Scale()));
    } else if (IsRelative(type)) {
        const double relative = atts->Get(ParaFloat::RelLeading);
        const double scaled = relative * Scale();
        // A product that is not above zero is dropped and the old proportion stays.
        if (scaled != relative && scaled > 0.0)
            paragraph->ApplyDelta(Delta(ParaFloat::RelLeading, scaled).get());
    } else {
        Verify(false, c_autoFitUnknownLeading);
    }
}

double CCmdAutoFit::CParaSpaceScaler::GetStartScale(int height) const { return double(GetTarget()) / height; }

int CCmdAutoFit::CParaSpaceScaler::GetTolerance() const { return PercentOf(GetLastLineHeight(), 0.01); }

bool CCmdAutoFit::CParaSpaceScaler::IsApplicable() const {
    // Checked first, as front() needs an element. Where no space is found, the search and its
    // repeated composing are skipped.
    if (GetVantris().empty())
        return false;
    const CVantri* vantri = GetVantris().front().get();
    return std::any_of(vantri->begin(), vantri->end(), [](const CParagraph* paragraph) {
        const CParaAtts* atts = paragraph->GetAtts().get();
        return atts->Get(ParaInt::SpaceBefore) != 0 || atts->Get(ParaInt::SpaceAfter) != 0;
    });
}

void CCmdAutoFit::CParaSpaceScaler::VisitParagraph(CParagraph* paragraph) {
    // A space of zero stays zero, so no gap appears where there was none.
    SetIfChanged(paragraph, ParaInt::SpaceBefore, ScaledPositive(paragraph->GetAtts()->Get(ParaInt::SpaceBefore), Scale()));
    SetIfChanged(paragraph, ParaInt::SpaceAfter, ScaledPositive(paragraph->GetAtts()->Get(ParaInt::SpaceAfter), Scale()));
}

// ---- one known factor ---------------------------------------------------------------------------

void CCmdAutoFit::CPlainScaler::VisitParagraph(CParagraph* paragraph) {
    // The delta is made from the paragraph's current values, so a second visit would scale them
    // again. The base visit then leads to the runs.
    paragraph->ApplyDelta(paragraph->GetAtts()->MakeScaleDelta(m_scale, m_scale).get());
    CVisitorLogical::VisitParagraph(paragraph);
}

void CCmdAutoFit::CPlainScaler::VisitRun(CParagraph* paragraph, iterator from, iterator to) {
    paragraph->ApplyDelta(from, to, from->GetAtts()->MakeScaleDelta(m_scale, m_scale).get());
}

} // namespace Vantri
