// CVantriException: the engine's one exception with a readable message for the host, such as a
// format that is no longer available or a damaged RTF destination. The host catches it as a
// CException; what() follows the message.
#pragma once

#include "base/Checks.h"
#include "base/Objects.h"
#include "base/Strings.h"
#include "base/Types.h"

namespace Vantri {

class CVantriException : public CException {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    explicit CVantriException(const CString& message);
    // The format with its "%1" replaced by the text; a null text reads "<NULL>".
    CVantriException(const CString& format, const WCHAR* text);

    CString GetErrorText() const override { return m_message; }
    // Copies the message, cut to maxChars - 1 units and zero-terminated, and answers TRUE, also
    // for an empty message. Without a buffer or room it writes nothing and answers FALSE.
    BOOL GetErrorMessage(WCHAR* buffer, UINT maxChars, UINT* helpContext = nullptr) const override;

private:
    CString m_message;
};

} // namespace Vantri
