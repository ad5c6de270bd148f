/*
 * Answers message boxes without opening a window and collects the formats offered for
 * paste-special. AfxMessageBox passes a box to the installed hook, or else records it and lets
 * DefaultMessageBoxAnswer pick the button. The hook and the records share one mutex, so a box sees
 * either the old hook or the new one.
 */
#include "win/HostServices.h"

#include <deque>
#include <mutex>
#include <span>
#include <utility>

namespace Platform {

namespace {

// The buttons of each box type, left to right, by type number.
constexpr int c_okButtons[] = {IDOK};
constexpr int c_okCancelButtons[] = {IDOK, IDCANCEL};
constexpr int c_abortRetryIgnoreButtons[] = {IDABORT, IDRETRY, IDIGNORE};
constexpr int c_yesNoCancelButtons[] = {IDYES, IDNO, IDCANCEL};
constexpr int c_yesNoButtons[] = {IDYES, IDNO};
constexpr int c_retryCancelButtons[] = {IDRETRY, IDCANCEL};
constexpr int c_cancelTryContinueButtons[] = {IDCANCEL, IDTRYAGAIN, IDCONTINUE};

// Indexed by the type number, so the rows must stay in the order of MB_OK (0) to
// MB_CANCELTRYCONTINUE (6).
constexpr std::span<const int> c_buttonsByType[] = {
    c_okButtons,         c_okCancelButtons,   c_abortRetryIgnoreButtons, c_yesNoCancelButtons,
    c_yesNoButtons,      c_retryCancelButtons, c_cancelTryContinueButtons,
};

struct MessageBoxes {
    std::mutex lock;
    MessageBoxHook hook;
    std::deque<MessageBoxRecord> recorded;
};

MessageBoxes& TheMessageBoxes() {
    static MessageBoxes boxes;
    return boxes;
}

} // namespace

int DefaultMessageBoxAnswer(UINT type) {
    const UINT buttons = type & MB_TYPEMASK;
    const std::span<const int> row = buttons < std::size(c_buttonsByType) ? c_buttonsByType[buttons] : c_okButtons;
    // The default-button bits become a zero-based index: MB_YESNOCANCEL with MB_DEFBUTTON2 is
    // 0x103, row 3, index 1, so IDNO. MB_YESNO with MB_DEFBUTTON3 gives index 2 in a row of two
    // and falls back to IDYES.
    const std::size_t defaultButton = (type & MB_DEFMASK) >> 8;
    return defaultButton < row.size() ? row[defaultButton] : row.front();
}

int AfxMessageBox(const WCHAR* text, UINT type, UINT helpId) {
    MessageBoxRecord record{CString(text), type, helpId};
    MessageBoxes& boxes = TheMessageBoxes();
    MessageBoxHook hook;
    {
        std::lock_guard guard(boxes.lock);
        // A copy, so the call below stays valid if the hook is replaced meanwhile.
        hook = boxes.hook;
        if (!hook) {
            if (boxes.recorded.size() == c_recordedMessageBoxes)
                boxes.recorded.pop_front();
            boxes.recorded.push_back(std::move(record));
            return DefaultMessageBoxAnswer(type);
        }
    }
    // The hook runs outside the lock: it may show another box or replace itself.
    return hook(record.text, type, helpId);
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
    MessageBoxes& boxes = TheMessageBoxes();
    std::lock_guard guard(boxes.lock);
    // After the swap the parameter holds the previous hook, which goes back to the caller.
    std::swap(boxes.hook, hook);
    return hook;
}

std::vector<MessageBoxRecord> GetRecordedMessageBoxes() {
    MessageBoxes& boxes = TheMessageBoxes();
    std::lock_guard guard(boxes.lock);
    return {boxes.recorded.begin(), boxes.recorded.end()};
}

void ClearRecordedMessageBoxes() {
    MessageBoxes& boxes = TheMessageBoxes();
    std::lock_guard guard(boxes.lock);
    boxes.recorded.clear();
}

void COlePasteSpecialDialog::AddFormat(const FORMATETC& formatEtc, const WCHAR* format, const WCHAR* result, DWORD flags) {
    // Duplicates are not filtered: a format added twice is listed twice.
    m_entries.push_back({formatEtc, CString(format), CString(result), flags});
}

} // namespace Platform
