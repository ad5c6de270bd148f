// The auto-fit command's scalers. A scaler searches one factor for one kind of attribute: it
// brackets the factor whose composed height lies just below the target (the client columns'
// total height), then bisects, at most 30 rounds, stopping as soon as the height is within the
// tolerance below the target. CPlainScaler applies one known factor to everything scalable.
//
// A scaler snapshots the text's attributes before its first trial and restores the snapshot
// after every trial it rejects: applying the inverse factor would drift with rounding. Every
// trial composes the whole layout, so the bracketing doubles its step and is bounded.
#pragma once

#include "base/Report.h"
#include "editing/CmdAutoFit.h"
#include "editing/UndoGlyphAtts.h"
#include "editing/UndoParaAtts.h"
#include "model/VisitorLogical.h"

#include <vector>

namespace Vantri {

// The reports of a search that found no fit, and of a leading type no scaler knows.
inline constexpr CReport c_autoFitNoFit{"CmdAutoFit", 221};
inline constexpr CReport c_autoFitUnknownLeading{"CmdAutoFit", 403};
inline constexpr CReport c_autoFitEndlessBracket{"CmdAutoFit", 0};

class CCmdAutoFit::CScaler : public CVisitorLogical {
public:
    using Vantris = CCmdFormatAll::Vantris;

    // Each bisection round composes once; the bracketing doubles its step at most this often.
    static constexpr int c_maxRounds = 30;
    static constexpr int c_maxBracketSteps = 64;

    // Fits when IsApplicable holds; the text stays as the best trial left it, or as it was.
    void Run(CLayout* layout, const Vantris* vantris, int target);

    virtual double GetStartScale(int height) const = 0;
    virtual int GetTolerance() const = 0;
    virtual bool IsApplicable() const { return true; }

    // The scaled value of a positive integer attribute, half up; the old value when the product
    // is not positive.
    static int ScaledPositive(int value, double scale);

protected:
    double Scale() const { return m_scale; }
    int GetTarget() const { return m_target; }
    const Vantris& GetVantris() const { return *m_vantris; }
    // The height of the line that holds the glyph before the composed end, 0 without one.
    int GetLastLineHeight() const;
    static void SetIfChanged(CParagraph* paragraph, ParaInt::Type type, int value);

private:
    void Fit();
    bool BracketDown(int height);
    bool BracketUp(int height);
    // Applied, composed, measured, restored.
    int TryScale(double scale);
    // Left applied; the text must be at its snapshot.
    void ApplyScale(double scale);
    void UndoScale();
    int ComposedHeight();
    void TakeSnapshot();

    CLayout* m_layout = nullptr;
    const Vantris* m_vantris = nullptr;
    double m_scale = 1.0;
    double m_lo = 1.0;
    double m_hi = 1.0;
    int m_heightLo = 0;
    int m_heightHi = 0;
    int m_target = 0;

    std::vector<CParagraph*> m_paragraphs;
    CUndoGlyphAtts m_glyphSnapshot;
    CUndoParaAtts m_paraSnapshot;
};

// Run heights, then absolute leading that follows them.
class CCmdAutoFit::CPointSizeScaler : public CCmdAutoFit::CScaler {
public:
    double GetStartScale(int height) const override;
    int GetTolerance() const override;
    void VisitParagraph(CParagraph* paragraph) override;
    using CScaler::VisitParagraph;
    void VisitRun(CParagraph* paragraph, iterator from, iterator to) override;
};

class CCmdAutoFit::CLeadingScaler : public CCmdAutoFit::CScaler {
public:
    double GetStartScale(int height) const override;
    int GetTolerance() const override;
    void VisitParagraph(CParagraph* paragraph) override;
    using CScaler::VisitParagraph;
};

// Runs only where some paragraph has space before or after.
class CCmdAutoFit::CParaSpaceScaler : public CCmdAutoFit::CScaler {
public:
    double GetStartScale(int height) const override;
    int GetTolerance() const override;
    bool IsApplicable() const override;
    void VisitParagraph(CParagraph* paragraph) override;
    using CScaler::VisitParagraph;
};

// One factor for both directions, applied through the sets' own scale deltas.
class CCmdAutoFit::CPlainScaler : public CVisitorLogical {
public:
    explicit CPlainScaler(double scale) : m_scale(scale) {}
    void VisitParagraph(CParagraph* paragraph) override;
    using CVisitorLogical::VisitParagraph;
    void VisitRun(CParagraph* paragraph, iterator from, iterator to) override;

private:
    double m_scale;
};

} // namespace Vantri
