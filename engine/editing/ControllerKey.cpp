/*
 * Translates key and character messages into new commands and leaves running them to the caller.
 * OnKeyDown sends deletion and caret keys to helpers that both take their movement from
 * GetSelecter, while OnChar builds the typing commands. The overtype flag is one atomic shared by
 * all controllers and is read for each typed character. A null result means that the message calls
 * for no command.
 */
#include "editing/ControllerKey.h"

#include "base/Keys.h"
#include "editing/CmdBackSpace.h"
#include "editing/CmdDeleteText.h"
#include "editing/CmdOvertypeText.h"
#include "editing/CmdSelect.h"
#include "editing/CmdToggleOvertype.h"
#include "editing/SelecterAbsolute.h"
#include "editing/SelecterChars.h"
#include "editing/SelecterLineUpDown.h"
#include "editing/SelecterLines.h"
#include "editing/SelecterParagraphs.h"
#include "editing/SelecterWords.h"

#include <atomic>

namespace Vantri {

namespace {

constexpr unsigned c_backspace = 8;
constexpr unsigned c_lineFeed = 10;
constexpr unsigned c_carriageReturn = 13;
constexpr unsigned c_escape = 27;
constexpr unsigned c_delete = 127;

constinit std::atomic<bool> s_overtype{false};

// GetKeyState sets the high bit of a signed short while the key is down, which makes it negative.
// The low bit is the toggle state: a key that is up but toggled gives 1, so a test for non-zero
// would be wrong.
bool IsDown(int vk) { return GetKeyState(vk) < 0; }

// The movers every controller shares, made once, on first use.
struct CKeySelecters {
    Kernel::CPtr<CSelecter> wordLeft{new CSelecterWordLeft()};
    Kernel::CPtr<CSelecter> wordRight{new CSelecterWordRight()};
    Kernel::CPtr<CSelecter> charLeft{new CSelecterCharLeft()};
    Kernel::CPtr<CSelecter> charRight{new CSelecterCharRight()};
    Kernel::CPtr<CSelecter> lineStart{new CSelecterLineStart()};
    Kernel::CPtr<CSelecter> lineEnd{new CSelecterLineEnd()};
    Kernel::CPtr<CSelecter> prevParaStart{new CSelecterPrevParaStart()};
    Kernel::CPtr<CSelecter> nextParaStart{new CSelecterNextParaStart()};
    Kernel::CPtr<CSelecter> vantriStart{new CSelecterVantriStart()};
    Kernel::CPtr<CSelecter> vantriEnd{new CSelecterVantriEnd()};
    Kernel::CPtr<CSelecter> noOp{new CSelecterNoOp()};
};

// The function-local static is built once, on the first call, even if several threads arrive
// together.
const CKeySelecters& KeySelecters() {
    static const CKeySelecters selecters;
    return selecters;
}

} // namespace

CControllerKey::~CControllerKey() = default;

bool CControllerKey::IsOvertype() const { return s_overtype.load(); }

void CControllerKey::SetIsOvertype(bool overtype) { s_overtype.store(overtype); }

CCmd* CControllerKey::OnKeyDown(unsigned vk, unsigned repeat, unsigned) {
    switch (vk) {
    case VK_BACK:
    case VK_DELETE:
        return OnDelete(vk, repeat);
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        return OnCaretMove(vk, repeat);
    case VK_INSERT:
        // The command keeps a counted reference to this controller.
        return new CCmdToggleOvertype(this);
    default:
        return nullptr;
    }
}

CCmd* CControllerKey::OnChar(unsigned ch, unsigned repeat, unsigned) {
    // On Windows, Backspace, Ctrl+Backspace and Escape also arrive as characters (8, 127 and 27).
    // The two deletions are already handled in OnKeyDown, so letting them through would type a
    // control character as well.
    if (ch == c_backspace || ch == c_delete || ch == c_escape)
        return nullptr;
    // Enter arrives as 13 and is passed on as 10. This must come before the smartTrim test, which
    // compares with 10 only, so that both codes turn trimming off.
    if (ch == c_carriageReturn)
        ch = c_lineFeed;
    const bool smartTrim = ch != c_lineFeed;
    if (IsOvertype())
        return new CCmdOvertypeText(ch, repeat, smartTrim);
    return new CCmdInsertText(ch, repeat, smartTrim);
}

// Ctrl+Backspace deletes back to the word start as a plain deletion, which never merges as
// backspaces do.
CCmd* CControllerKey::OnDelete(unsigned vk, unsigned repeat) {
    const bool ctrl = IsDown(VK_CONTROL);
    if (vk == VK_BACK && !ctrl)
        return new CCmdBackSpace(repeat);
    // The mover decides what one step covers: Delete goes a character to the right, Ctrl+Delete a
    // word to the right, and Ctrl+Backspace a word to the left.
    return new CCmdDeleteText(GetSelecter(vk, ctrl).get(), repeat);
}

CCmd* CControllerKey::OnCaretMove(unsigned vk, unsigned repeat) {
    const bool ctrl = IsDown(VK_CONTROL);
    // Held in a local because a line mover is new and has no other owner until the command is
    // built.
    const Kernel::CPtr<CSelecter> selecter = GetSelecter(vk, ctrl);
    const bool extend = IsDown(VK_SHIFT);
    return new CCmdSelect(selecter.get(), extend, repeat);
}

// Backspace shares its movers with Left, and Delete with Right, so deleting covers the same
// stretch as moving the caret. Plain Up and Down get a new mover for each call; the other keys
// return the shared ones.
Kernel::CPtr<CSelecter> CControllerKey::GetSelecter(unsigned vk, bool ctrl) {
    const CKeySelecters& shared = KeySelecters();
    switch (vk) {
    case VK_BACK:
    case VK_LEFT:
        return ctrl ? shared.wordLeft : shared.charLeft;
    case VK_RIGHT:
    case VK_DELETE:
        return ctrl ? shared.wordRight : shared.charRight;
    case VK_UP:
        return ctrl ? shared.prevParaStart : Kernel::CPtr<CSelecter>(new CSelecterLineUp());
    case VK_DOWN:
        return ctrl ? shared.nextParaStart : Kernel::CPtr<CSelecter>(new CSelecterLineDown());
    case VK_HOME:
        return ctrl ? shared.vantriStart : shared.lineStart;
    case VK_END:
        return ctrl ? shared.vantriEnd : shared.lineEnd;
    default:
        // None of the keys OnKeyDown passes on ends here. Another key is reported, and its caller
        // still gets a mover instead of null.
        Verify(false, c_controllerKeyUnknownKey);
        return shared.noOp;
    }
}

} // namespace Vantri
