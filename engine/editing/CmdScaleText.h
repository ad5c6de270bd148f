// CCmdScaleText: enlarges or reduces all the text of the objects a selection touches, with their
// note bodies, by a vertical factor and optionally a separate horizontal one: heights, widths and
// letter spacing of every run, absolute leading and the space around paragraphs. Gathering, undo
// and redo are the whole-text base's; this class only says how one paragraph changes.
//
// Every product is rounded half up. A factor that is zero, negative or not finite is refused:
// the command reports it and changes nothing.
#pragma once

#include "base/Report.h"
#include "editing/CmdFormatAll.h"

namespace Vantri {

// The report of a refused factor.
inline constexpr CReport c_scaleTextBadFactor{"CmdScaleText", 0};

class CCmdScaleText : public CCmdFormatAll {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // Vertical only: relative widths and letter spacing follow the new heights by themselves.
    explicit CCmdScaleText(double scale) : m_scaleY(scale) {}
    CCmdScaleText(double scaleX, double scaleY) : m_horizontal(true), m_scaleX(scaleX), m_scaleY(scaleY) {}

    CString GetDescription(int maxLen) const override;
    CCmdScaleText* BaseClone() const override { return new CCmdScaleText(*this); }
    void Do(CSelection* selection) override;

    double GetScaleX() const { return m_scaleX; }
    double GetScaleY() const { return m_scaleY; }
    bool IsHorizontal() const { return m_horizontal; }

protected:
    // A copy keeps the factors and has gathered nothing.
    CCmdScaleText(const CCmdScaleText& other) = default;

    void VisitParagraph(CParagraph* paragraph, CParagraph::iterator first, CParagraph::iterator last) override;

    // One run [first, last) of states that hold the same set.
    void ApplyGlyphAtts(CParagraph* paragraph, CParagraph::iterator first, CParagraph::iterator last);
    void ApplyAbsLeading(CParagraph* paragraph);
    void ApplySpaceAboveBelow(CParagraph* paragraph);

private:
    bool HasUsableFactors() const;

    bool m_horizontal = false;
    double m_scaleX = 0.0;
    double m_scaleY;
};

} // namespace Vantri
