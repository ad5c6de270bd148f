// printf-style formatting with MSVC semantics, type-checked at the call: every argument is
// turned into a FormatArg, so a format from a localized string can never read a wrong type.
#pragma once

#include "win/WinTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace Platform {

class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Double, Wide, Narrow, Pointer };

    FormatArg(bool v) : m_kind(Kind::Signed), m_int(v ? 1 : 0) {}
    FormatArg(char v) : m_kind(Kind::Signed), m_int(v) {}
    FormatArg(signed char v) : m_kind(Kind::Signed), m_int(v) {}
    FormatArg(short v) : m_kind(Kind::Signed), m_int(v) {}
    FormatArg(int v) : m_kind(Kind::Signed), m_int(v) {}
    FormatArg(long v) : m_kind(Kind::Signed), m_int(v) {}
    FormatArg(long long v) : m_kind(Kind::Signed), m_int(v) {}
    FormatArg(unsigned char v) : m_kind(Kind::Unsigned), m_uint(v) {}
    FormatArg(unsigned short v) : m_kind(Kind::Unsigned), m_uint(v) {}
    FormatArg(char16_t v) : m_kind(Kind::Unsigned), m_uint(v) {}
    FormatArg(char32_t v) : m_kind(Kind::Unsigned), m_uint(v) {}
    FormatArg(unsigned v) : m_kind(Kind::Unsigned), m_uint(v) {}
    FormatArg(unsigned long v) : m_kind(Kind::Unsigned), m_uint(v) {}
    FormatArg(unsigned long long v) : m_kind(Kind::Unsigned), m_uint(v) {}
    FormatArg(float v) : m_kind(Kind::Double), m_double(v) {}
    FormatArg(double v) : m_kind(Kind::Double), m_double(v) {}
    FormatArg(const char16_t* s) : m_kind(Kind::Wide), m_wide(s ? std::u16string_view(s) : std::u16string_view()), m_null(s == nullptr) {}
    FormatArg(std::u16string_view s) : m_kind(Kind::Wide), m_wide(s) {}
    FormatArg(const std::u16string& s) : m_kind(Kind::Wide), m_wide(s) {}
    FormatArg(const char* s) : m_kind(Kind::Narrow), m_narrow(s ? std::string_view(s) : std::string_view()), m_null(s == nullptr) {}
    FormatArg(std::string_view s) : m_kind(Kind::Narrow), m_narrow(s) {}
    FormatArg(const std::string& s) : m_kind(Kind::Narrow), m_narrow(s) {}
    FormatArg(const void* p) : m_kind(Kind::Pointer), m_uint(reinterpret_cast<std::uintptr_t>(p)) {}
    template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
    FormatArg(E e) : FormatArg(static_cast<std::underlying_type_t<E>>(e)) {}

    Kind GetKind() const { return m_kind; }
    std::int64_t AsSigned() const;
    std::uint64_t AsUnsigned() const;
    double AsDouble() const;
    std::u16string_view AsWide() const { return m_wide; }
    std::string_view AsNarrow() const { return m_narrow; }
    bool IsNullString() const { return m_null; }

private:
    Kind m_kind;
    union {
        std::int64_t m_int;
        std::uint64_t m_uint;
        double m_double;
    };
    std::u16string_view m_wide;
    std::string_view m_narrow;
    bool m_null = false;
};

// The overload set through which arguments become FormatArgs; String.h adds CString.
template <class T>
FormatArg MakeFormatArg(const T& v) { return FormatArg(v); }

// Formats with MSVC printf semantics (the wide-function rules: %s is a wide string, %S and %hs
// narrow). A missing argument formats as zero or an empty string; a mismatched one is converted.
std::u16string FormatV(std::u16string_view format, std::span<const FormatArg> args);

template <class... Args>
std::u16string FormatString(std::u16string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatV(format, {});
    } else {
        const FormatArg list[] = {MakeFormatArg(args)...};
        return FormatV(format, list);
    }
}

// wsprintfW: writes at most 1024 units including the terminator; answers the units written.
int wsprintfV(WCHAR* buffer, std::u16string_view format, std::span<const FormatArg> args);

template <class... Args>
int wsprintfW(WCHAR* buffer, std::u16string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return wsprintfV(buffer, format, {});
    } else {
        const FormatArg list[] = {MakeFormatArg(args)...};
        return wsprintfV(buffer, format, list);
    }
}

// FormatMessage as the engine uses it: each "%1" becomes the insert; everything else stands.
std::u16string FormatMessage1(std::u16string_view format, std::u16string_view insert);

} // namespace Platform
