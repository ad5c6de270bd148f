/*
 * Ties a note glyph to one column of its body layout, orders such placements within a container
 * and works out the separator that goes with them. MakeBodyColumn has to run before HasBodyColumn
 * reports true; GetBodyColumn looks the column up by index on each call, so no column pointer is
 * stored.
 */
#include "layout/NotePlacement.h"

#include "layout/Column.h"
#include "layout/Geometry.h"
#include "layout/Layout.h"
#include "layout/LinePart.h"
#include "model/EventRouter.h"
#include "model/Factory.h"
#include "model/glyphs/GlyphNote.h"

namespace Vantri {

namespace {

// Lower ranks come first in a container.
int RankOf(NotePosition::Type position) {
    switch (position) {
    case NotePosition::VantriEnd:
        return 1;
    case NotePosition::ColumnBottom:
        return 10;
    default:
        return 100;
    }
}

} // namespace

CNotePlacement::CNotePlacement(CGlyphNote* note, CLayout* bodyLayout, int index)
    : m_note(note), m_bodyLayout(bodyLayout), m_index(index) {}

// A copy refers to the same note and layout and takes over both flags, including the registered
// one.
CNotePlacement::CNotePlacement(const CNotePlacement& other) = default;
CNotePlacement& CNotePlacement::operator=(const CNotePlacement& other) = default;
CNotePlacement::~CNotePlacement() = default;

bool CNotePlacement::operator<(const CNotePlacement& other) const {
    const int rank = RankOf(GetPosition());
    const int otherRank = RankOf(other.GetPosition());
    if (rank != otherRank)
        return rank < otherRank;
    return GetType() < other.GetType();
}

const CGlyph* CNotePlacement::GetBaseGlyph() const { return m_note.get(); }

Note::Type CNotePlacement::GetType() const { return m_note->GetType(); }

NotePosition::Type CNotePlacement::GetPosition() const {
    // A note without a body is treated as having no settings, which gives it the last rank in the
    // order.
    const CNoteAtts* atts = m_note->GetBody() != nullptr ? m_note->GetAtts() : nullptr;
    return atts != nullptr ? atts->GetPosition() : NotePosition::Nowhere;
}

CColumn* CNotePlacement::MakeBodyColumn() {
    // Columns must be made in order, since at most one is appended: with two columns present,
    // index 2 appends a third and index 1 reuses the existing one.
    if (m_index == m_bodyLayout->client_size()) {
        CFactory* factory = m_bodyLayout->GetFactory();
        m_bodyLayout->ClientAppend((factory != nullptr ? factory : CFactory::GetDefault())->NewColumn());
    }
    m_bodyMade = true;
    return GetBodyColumn();
}

CColumn* CNotePlacement::GetBodyColumn() const { return m_bodyLayout->GetColumn(m_index); }

CNoteSeparator CNotePlacement::GetNoteSeparator(bool first) const {
    const CColumn* column = GetBodyColumn();
    const CNoteAtts* atts = m_note->GetBody() != nullptr ? m_note->GetAtts() : nullptr;
    if (column == nullptr || atts == nullptr)
        return CNoteSeparator();
    CRect area = column->GetFlowBox();
    area.bottom = area.top;
    if (!first) {
        area.bottom = SaturatedAdd(area.top, atts->GetInterNoteGap());
        return CNoteSeparator(atts, nullptr, area, area.bottom);
    }
    const CLineAtt* line = atts->GetInitialLine();
    const int lineY = SaturatedAdd(area.top, atts->GetInitialGap());
    // With the top at 100, an initial gap of 6 and a line needing 4, the line lies at 106 and the
    // area ends at 110. Without a line the area ends at 106.
    area.bottom = SaturatedAdd(lineY, line != nullptr ? line->GetSpaceNeeded() : 0);
    return CNoteSeparator(atts, line, area, lineY);
}

int CNotePlacement::GetLeading() const {
    // Searches the whole body layout from its first column, so the result may come from a column
    // other than this placement's.
    for (const auto& column : *m_bodyLayout) {
        if (column->HasText())
            return column->GetFirstLine()->GetLeading();
    }
    return 0;
}

void CNotePlacement::InvalidateBodyColumn() const {
    if (CColumn* column = GetBodyColumn())
        column->AddInvalidArea(column->GetBBox());
}

// The constructor leaves both flags false, so the new placement still needs its own MakeBodyColumn
// and registration.
CNotePlacement CNotePlacement::Next() const { return CNotePlacement(m_note.get(), m_bodyLayout.get(), m_index + 1); }

void CNotePlacement::NotifyNoteComposed() const {
    if (GetBodyColumn() == nullptr)
        return;
    if (CEventRouter* router = m_bodyLayout->GetEventRouter()) {
        const CComposedEvent event{m_bodyLayout.get(), m_index, m_index + 1};
        router->OnComposed(&event);
    }
}

} // namespace Vantri
