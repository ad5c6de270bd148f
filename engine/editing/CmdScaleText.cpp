/*
 * Turns the scale factors into attribute changes, one paragraph at a time. Do starts the base's
 * run only with usable factors; VisitParagraph then cuts its range into runs, scales the glyph
 * attributes of each, and goes on to the paragraph's leading and spacing. A delta is applied only
 * where the rounded result differs from the value in force.
 */
#include "editing/CmdScaleText.h"

#include "attributes/Delta.h"
#include "attributes/GlyphAtts.h"
#include "attributes/ParaAtts.h"
#include "model/Paragraph.h"
#include "resources/ResourceModule.h"

#include <algorithm>
#include <cmath>

namespace Vantri {

constinit const CRuntimeClass CCmdScaleText::s_runtimeClass =
    MakeRuntimeClass<CCmdScaleText, CCmdFormatAll>("CCmdScaleText", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_description = 18;

bool IsUsableFactor(double factor) { return std::isfinite(factor) && factor > 0.0; }

int Scaled(double factor, int value) { return RoundHalfUpToInt(factor * value); }

// The end of the run that starts at first: the states that hold its very set.
CParagraph::iterator RunEnd(CParagraph::iterator first, CParagraph::iterator last) {
    // Sets are compared by address, so neighbours with equal values in separate sets form two
    // runs. The range must not be empty; the first state matches itself, so the caller's loop
    // moves on at every step.
    const CGlyphAtts* atts = first->GetAtts();
    return std::find_if(first, last, [atts](const CLogGlyphState& state) { return state.GetAtts() != atts; });
}

void SetIfChanged(CParagraph* paragraph, ParaInt::Type type, int value) {
    if (paragraph->GetAtts()->Get(type) != value)
        paragraph->ApplyDelta(Delta(type, value).get());
}

} // namespace

CString CCmdScaleText::GetDescription(int) const { return LoadResourceString(c_description); }

// A vertical-only command leaves m_scaleX at 0.0, which would fail the test, so that factor counts
// only with m_horizontal.
bool CCmdScaleText::HasUsableFactors() const {
    return IsUsableFactor(m_scaleY) && (!m_horizontal || IsUsableFactor(m_scaleX));
}

void CCmdScaleText::Do(CSelection* selection) {
    if (!Verify(HasUsableFactors(), c_scaleTextBadFactor))
        return;
    CCmdFormatAll::Do(selection);
}

void CCmdScaleText::VisitParagraph(CParagraph* paragraph, CParagraph::iterator first, CParagraph::iterator last) {
    // Each run's end is found before the run changes: a run scaled onto its neighbour's set
    // must not swallow the neighbour.
    for (auto at = first; at != last;) {
        const auto end = RunEnd(at, last);
        ApplyGlyphAtts(paragraph, at, end);
        at = end;
    }
    ApplyAbsLeading(paragraph);
    ApplySpaceAboveBelow(paragraph);
}

void CCmdScaleText::ApplyGlyphAtts(CParagraph* paragraph, CParagraph::iterator first, CParagraph::iterator last) {
    const CGlyphAtts* atts = first->GetAtts();
    // Taken as numbers before any delta: a new height changes what a relative width or spacing
    // comes to, and m_scaleX must multiply the old value.
    const int height = atts->Get(GlyphInt::Height);
    const int width = atts->GetAbsWidth();
    const int letterSpace = atts->GetLetterSpace();
    const bool relativeWidth = atts->GetWidthType() == Width::Relative;
    const bool relativeSpace = atts->Get(GlyphBool::IsLetterSpaceRelative);

    // The floor of 1 also protects the divisions below: 0.001 times 200 rounds to 0 and is raised
    // to 1.
    const int newHeight = std::max(1, Scaled(m_scaleY, height));
    if (newHeight != height)
        paragraph->ApplyDelta(first, last, Delta(GlyphInt::Height, newHeight).get());
    if (!m_horizontal)
        return;

    // Compared with the run as it now is, a relative value taken at the new height.
    const int newWidth = std::max(1, Scaled(m_scaleX, width));
    // Height 200, relative width 200, both factors 1.5: the width already reads 300 at height 300,
    // and nothing is applied. With a horizontal factor of 2 the target is 400, stored as 400 /
    // 300, about 1.33.
    if (newWidth != first->GetAtts()->GetAbsWidth()) {
        if (relativeWidth)
            paragraph->ApplyDelta(first, last, Delta(GlyphFloat::RelWidth, double(newWidth) / newHeight).get());
        else
            paragraph->ApplyDelta(first, last, Delta(GlyphInt::AbsWidth, newWidth).get());
    }
    // No floor here, since spacing may be zero or negative: -10 at 1.5 becomes -15.
    const int newLetterSpace = Scaled(m_scaleX, letterSpace);
    if (newLetterSpace != first->GetAtts()->GetLetterSpace()) {
        if (relativeSpace)
            paragraph->ApplyDelta(first, last,
                                  Delta(GlyphFloat::RelLetterSpace, double(newLetterSpace) / newHeight).get());
        else
            paragraph->ApplyDelta(first, last, Delta(GlyphInt::AbsLetterSpace, newLetterSpace).get());
    }
}

void CCmdScaleText::ApplyAbsLeading(CParagraph* paragraph) {
    const CParaAtts* atts = paragraph->GetAtts().get();
    const int type = atts->Get(ParaInt::LeadingType);
    // Under the other leading types AbsLeading stays unscaled.
    if (type == Leading::AtLeast || type == Leading::Exactly)
        SetIfChanged(paragraph, ParaInt::AbsLeading, Scaled(m_scaleY, atts->Get(ParaInt::AbsLeading)));
}

void CCmdScaleText::ApplySpaceAboveBelow(CParagraph* paragraph) {
    SetIfChanged(paragraph, ParaInt::SpaceBefore, Scaled(m_scaleY, paragraph->GetAtts()->Get(ParaInt::SpaceBefore)));
    SetIfChanged(paragraph, ParaInt::SpaceAfter, Scaled(m_scaleY, paragraph->GetAtts()->Get(ParaInt::SpaceAfter)));
}

} // namespace Vantri
