#include "model/VantriException.h"

#include "win/Format.h"

namespace Vantri {

constinit const CRuntimeClass CVantriException::s_runtimeClass =
    MakeRuntimeClass<CVantriException, CException>("CVantriException", NO_SCHEMA, nullptr);

CVantriException::CVantriException(const CString& message) : m_message(message) {}

CVantriException::CVantriException(const CString& format, const WCHAR* text)
    : m_message(FormatMessage1(format.view(), text != nullptr ? std::u16string_view(text) : u"<NULL>")) {}

BOOL CVantriException::GetErrorMessage(WCHAR* buffer, UINT maxChars, UINT* helpContext) const {
    CException::GetErrorMessage(buffer, maxChars, helpContext);
    // The base answers FALSE for an empty message; here an empty message is still the message.
    return buffer != nullptr && maxChars != 0 ? TRUE : FALSE;
}

} // namespace Vantri
