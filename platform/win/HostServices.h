// The host's user interface as the engine meets it: message boxes and the paste-special dialog.
// The engine opens no window: a message box goes to the host's hook, and without one it is
// recorded and answered with its default button, as a user pressing Enter would.
#pragma once

#include "win/DataObject.h"
#include "win/String.h"
#include "win/WinTypes.h"

#include <functional>
#include <vector>

namespace Platform {

// Buttons.
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_CANCELTRYCONTINUE = 0x6;
// Icons.
inline constexpr UINT MB_ICONHAND = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONASTERISK = 0x40;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
// Which button answers Enter.
inline constexpr UINT MB_DEFBUTTON1 = 0x000;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_DEFBUTTON4 = 0x300;
inline constexpr UINT MB_TYPEMASK = 0x00F;
inline constexpr UINT MB_ICONMASK = 0x0F0;
inline constexpr UINT MB_DEFMASK = 0xF00;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDTRYAGAIN = 10;
inline constexpr int IDCONTINUE = 11;

// Answers the button pressed.
using MessageBoxHook = std::function<int(const CString& text, UINT type, UINT helpId)>;

// Shows the text (null: empty) through the host's hook.
int AfxMessageBox(const WCHAR* text, UINT type = MB_OK, UINT helpId = 0);
// An empty hook restores the recording default; answers the hook it replaces.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// The button that answers Enter in a box of the type: the default button when the type has
// that many, else the first; a type without buttons of its own has OK.
int DefaultMessageBoxAnswer(UINT type);

struct MessageBoxRecord {
    CString text;
    UINT type = MB_OK;
    UINT helpId = 0;

    friend bool operator==(const MessageBoxRecord&, const MessageBoxRecord&) = default;
};

// What the default showed, oldest first; it keeps the last c_recordedMessageBoxes.
inline constexpr std::size_t c_recordedMessageBoxes = 64;
std::vector<MessageBoxRecord> GetRecordedMessageBoxes();
void ClearRecordedMessageBoxes();

inline constexpr DWORD OLEUIPASTE_PASTEONLY = 0;

// The paste-special dialog that the host shows. The engine only adds the formats it can paste;
// the base records them in order, and a host's dialog reads them or overrides AddFormat.
class COlePasteSpecialDialog {
public:
    struct Entry {
        FORMATETC formatEtc;
        CString format;  // the name in the list of formats
        CString result;  // the text that tells what pasting it does
        DWORD flags = OLEUIPASTE_PASTEONLY;
    };

    virtual ~COlePasteSpecialDialog() = default;

    // Null texts are empty.
    virtual void AddFormat(const FORMATETC& formatEtc, const WCHAR* format, const WCHAR* result, DWORD flags);
    const std::vector<Entry>& GetEntries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

} // namespace Platform
