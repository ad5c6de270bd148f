// How a selection shows itself: its hide counts, the root's visible selections and the caret
// events. Drawing the highlight and the show-caret event read composed lines and arrive with them.
#include "model/Selection.h"

#include "composition/Compositor.h"
#include "layout/Layout.h"
#include "model/EventRouter.h"
#include "model/Paragraph.h"
#include "model/Root.h"

namespace Vantri {

namespace {

// Hiding adds 1, showing subtracts 1; only the step between 0 and 1 counts. Answers whether the
// count took that step.
bool StepHideCount(int& count, bool show) {
    const bool wasShown = count <= 0;
    count += show ? -1 : 1;
    return wasShown != (count <= 0);
}

} // namespace

void CSelection::Show(bool show) {
    ShowHighlight(show);
    ShowCaret(show);
}

// The highlight is drawn from composed text; the count is kept for the renderers.
void CSelection::ShowHighlight(bool show) { StepHideCount(m_highlightHideCount, show); }

bool CSelection::IsCaretComposed() const {
    const CLayout* layout = m_current.GetLayout();
    return layout != nullptr && layout->HasCompositor() &&
           GetCaret().GetParagraph()->GetIndex() < layout->GetCompositor()->GetCurrentParagraph();
}

bool CSelection::CanRaiseCaretEvents() const {
    const CLayout* layout = m_current.GetLayout();
    if (layout == nullptr)
        return false;
    if (IsCaretComposed())
        return true;
    // Without client columns the caret can never become composed in one; past the last one the
    // compositor will not come back to it.
    const int clientColumns = layout->client_size();
    return clientColumns == 0 ||
           (layout->HasCompositor() && clientColumns - 1 < layout->GetCompositor()->GetCurrentColumnIndex());
}

void CSelection::ShowCaret(bool show) {
    if (!StepHideCount(m_caretHideCount, show))
        return;
    if (show) {
        if (CRoot* root = GetRoot()) {
            root->AppendSelection(this);
            m_shownIn = root;
        }
    } else if (CRoot* root = std::exchange(m_shownIn, nullptr)) {
        root->RemoveSelection(this);
    }
    if (!CanRaiseCaretEvents())
        return;
    if (show && m_caretMoved) {
        m_caretMoved = false;
        if (CEventRouter* router = GetEventRouter())
            router->OnChangeCaret(this);
    }
}

} // namespace Vantri
