// CSelectPos: a logical position together with the layout in which it is shown, so that stepping
// can pass over the glyphs that the reader cannot select there (layout-only glyphs, hidden text,
// hidden soft hyphens). Without a layout no glyph is judged, and the skips leave the position
// alone. The conversions to and from layout positions are in SelectPosLayout.cpp.
#pragma once

#include "layout/LayPos.h"
#include "model/LogPos.h"

namespace Vantri {

class CLayout;

class CSelectPos {
public:
    CSelectPos() = default;
    CSelectPos(const CLogPos& position, CLayout* layout) : m_position(position), m_layout(layout) {}

    const CLogPos& GetLogPos() const { return m_position; }
    CLayout* GetLayout() const { return m_layout; }
    void SetLogPos(const CLogPos& position) { m_position = position; }

    // Where the position is shown in its layout.
    CLayPos GetLayPos() const;
    // The layout position's logical position in its part's layout. Mode 0: an unselectable state
    // within the part is stepped back from, anything else skipped; mode 1: skipped forward; any
    // other mode: skipped.
    static CSelectPos FromLayPos(const CLayPos& position, int mode);

    // One glyph back (into the last glyph of the previous paragraph from glyph 0), then onto a
    // selectable glyph. At the first glyph of the object it reports and stays.
    void StepBack();
    // Onto the nearest selectable glyph at or before the position; when none lies before it, onto
    // the first one after it.
    void SkipUnselectable();
    // Forward until the glyph is selectable; stops on the end-of-text glyph when none is.
    void SkipUnselectableForward();
    // No selectable glyph before the position in its paragraph / in the whole object.
    bool IsParagraphStart() const;
    bool IsVantriStart() const;

    // Whether the glyph at the position is selectable; every glyph is without a layout.
    bool IsSelectable() const { return IsSelectable(m_position); }

    friend bool operator==(const CSelectPos&, const CSelectPos&) = default;

private:
    bool IsSelectable(const CLogPos& position) const;
    // The nearest selectable glyph before the position; no position when there is none.
    CLogPos FindSelectableBefore() const;

    CLogPos m_position;
    CLayout* m_layout = nullptr;
};

} // namespace Vantri
