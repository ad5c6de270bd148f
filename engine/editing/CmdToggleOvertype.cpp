/*
 * Flips the controller's overtype flag while the caret is hidden. Do sets up a scope guard on the
 * current selection of the target's root, changes the flag, and the guard's destructor shows the
 * caret again.
 */
#include "editing/CmdToggleOvertype.h"

#include "editing/ControllerKey.h"
#include "model/Root.h"
#include "model/Selection.h"

namespace Vantri {

namespace {

// The caret is shown again however the flip ends.
class CHiddenCaret {
public:
    explicit CHiddenCaret(CSelection* selection) : m_selection(selection) {
        if (m_selection != nullptr)
            m_selection->ShowCaret(false);
    }
    CHiddenCaret(const CHiddenCaret&) = delete;
    CHiddenCaret& operator=(const CHiddenCaret&) = delete;
    ~CHiddenCaret() {
        if (m_selection != nullptr)
            m_selection->ShowCaret(true);
    }

private:
    // Not owned: the selection must outlive the guard.
    CSelection* m_selection;
};

} // namespace

CCmdToggleOvertype::CCmdToggleOvertype(CControllerKey* controller) : m_controller(controller) {}

CCmdToggleOvertype::CCmdToggleOvertype(const CCmdToggleOvertype& other)
    : CCmd(other), m_controller(other.m_controller) {}

CCmdToggleOvertype::~CCmdToggleOvertype() = default;

void CCmdToggleOvertype::Do(CSelection* selection) {
    const CRoot* root = selection != nullptr ? selection->GetRoot() : nullptr;
    // The caret hidden is that of the root's current selection, which need not be the one passed
    // in. The guard needs a name: an unnamed temporary would show the caret again before the flag
    // changed.
    const CHiddenCaret hidden(root != nullptr ? root->GetCurrentSelection() : nullptr);
    m_controller->SetIsOvertype(!m_controller->IsOvertype());
}

} // namespace Vantri
