// The formatter behind CString::Format, wsprintfW and FormatMessage.
//
// Arguments arrive typed, so the rules below decide what a conversion does with an argument of
// another kind; a format read from a localized string can therefore never misread memory:
// - a missing argument is 0 for the numeric conversions, "" for %s, and nothing for %c;
// - a string given for a numeric conversion is 0, and nothing for %c;
// - an integer given for %s prints its decimal text, a double its %g text, a pointer its %p text;
// - a double given for an integer conversion is truncated toward zero and saturated to the range
//   of the conversion's width (NaN is 0); an integer given for %f is converted to double;
// - %s and %S print any string argument, wide or narrow: the letter only matters for %c and %C.
// Integers are cut to the width the conversion reads, as on 32-bit Windows: 32 bits by default and
// for l, 16 for h, 8 for hh, 64 for ll, I64, I, j, z and t. So %u of an int -1 is 4294967295.
// Widths and precisions are capped at kMaxField so that a hostile format cannot exhaust memory.
// The '0' flag pads every conversion with zeros (strings too), as the MSVC run-time does; a
// precision on an integer conversion turns it off. NaN prints "nan" whatever its sign bit.
// %p prints 8 upper-case hex digits when the value fits 32 bits, else 16.
// %n prints nothing and consumes its argument. An unknown conversion, or a directive cut off by
// the end of the format, is copied to the output as it stands and consumes no argument.
#include "win/Format.h"

#include "win/CodePage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace Platform {

namespace {

constexpr int kMaxField = 65536;
constexpr std::size_t kWsprintfLimit = 1024;

std::int64_t SaturateToInt64(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    if (v <= -9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::min();
    }
    if (v >= 9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(v);
}

std::uint64_t SaturateToUint64(double v) {
    if (std::isnan(v) || v <= 0.0) {
        return 0;
    }
    if (v >= 18446744073709551616.0) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return static_cast<std::uint64_t>(v);
}

std::uint64_t Mask(int bits) { return bits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1; }

std::int64_t SignExtend(std::uint64_t v, int bits) {
    if (bits >= 64) {
        return static_cast<std::int64_t>(v);
    }
    const std::uint64_t sign = std::uint64_t(1) << (bits - 1);
    v &= Mask(bits);
    return static_cast<std::int64_t>((v ^ sign) - sign);
}

// A double for an integer conversion of `bits` bits: truncated, then saturated to the signed range
// (signed conversions) or to [signed minimum, unsigned maximum] (unsigned ones, so -1.0 prints as
// an int -1 would).
std::uint64_t DoubleToBits(double v, int bits, bool isSigned) {
    if (std::isnan(v)) {
        return 0;
    }
    const double low = -std::ldexp(1.0, bits - 1);
    const double highExclusive = std::ldexp(1.0, isSigned ? bits - 1 : bits);
    if (v <= low) {
        return static_cast<std::uint64_t>(SaturateToInt64(low));
    }
    if (v >= highExclusive) {
        return isSigned ? Mask(bits - 1) : Mask(bits);
    }
    return v < 0 ? static_cast<std::uint64_t>(SaturateToInt64(v)) : SaturateToUint64(v);
}

bool IsString(const FormatArg* arg) {
    return arg && (arg->GetKind() == FormatArg::Kind::Wide || arg->GetKind() == FormatArg::Kind::Narrow);
}

// The argument's bits for an integer conversion, before they are cut to the conversion's width.
std::uint64_t IntegerBits(const FormatArg* arg, int bits, bool isSigned) {
    if (!arg || IsString(arg)) {
        return 0;
    }
    if (arg->GetKind() == FormatArg::Kind::Double) {
        return DoubleToBits(arg->AsDouble(), bits, isSigned);
    }
    return arg->AsUnsigned();
}

double DoubleValue(const FormatArg* arg) { return arg ? arg->AsDouble() : 0.0; }

std::u16string Widen(std::string_view narrow) {
    if (narrow.empty()) {
        return {};
    }
    const int length = int(std::min<std::size_t>(narrow.size(), std::numeric_limits<int>::max() / 2));
    const int needed = MultiByteToWideChar(CP_ACP, 0, narrow.data(), length, nullptr, 0);
    if (needed <= 0) {
        return {};
    }
    std::u16string wide(std::size_t(needed), u'\0');
    const int written = MultiByteToWideChar(CP_ACP, 0, narrow.data(), length, wide.data(), needed);
    wide.resize(std::size_t(std::max(written, 0)));
    return wide;
}

std::u16string WidenAscii(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// ASCII only: the C library's toupper follows the global locale.
void AsciiUpper(std::string& text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = char(c - 'a' + 'A');
        }
    }
}

struct Spec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
    int bits = 32;
    enum class Text { ByLetter, Narrow, Wide } text = Text::ByLetter;
    char16_t conversion = 0;
};

int Cap(std::int64_t v) { return int(std::clamp<std::int64_t>(v, 0, kMaxField)); }

class Formatter {
public:
    Formatter(std::span<const FormatArg> args, bool floats) : m_args(args), m_floats(floats) {}

    std::u16string Run(std::u16string_view format) {
        std::size_t i = 0;
        while (i < format.size()) {
            const std::size_t percent = format.find(u'%', i);
            if (percent == std::u16string_view::npos) {
                m_out.append(format.substr(i));
                break;
            }
            m_out.append(format.substr(i, percent - i));
            i = Directive(format, percent);
        }
        return std::move(m_out);
    }

private:
    const FormatArg* Next() { return m_next < m_args.size() ? &m_args[m_next++] : nullptr; }

    // Width or precision taken from the argument list.
    std::int64_t StarValue() {
        const FormatArg* arg = Next();
        return SignExtend(IntegerBits(arg, 32, true), 32);
    }

    static int ReadNumber(std::u16string_view f, std::size_t& i) {
        std::int64_t v = 0;
        for (; i < f.size() && f[i] >= u'0' && f[i] <= u'9'; ++i) {
            v = std::min<std::int64_t>(v * 10 + (f[i] - u'0'), kMaxField);
        }
        return int(v);
    }

    static bool At(std::u16string_view f, std::size_t i, std::u16string_view s) { return f.substr(i, s.size()) == s; }

    void ReadFlags(std::u16string_view f, std::size_t& i, Spec& s) {
        for (; i < f.size(); ++i) {
            switch (f[i]) {
            case u'-': s.left = true; break;
            case u'+': s.plus = true; break;
            case u' ': s.space = true; break;
            case u'#': s.alt = true; break;
            case u'0': s.zero = true; break;
            default: return;
            }
        }
    }

    void ReadWidthAndPrecision(std::u16string_view f, std::size_t& i, Spec& s) {
        if (i < f.size() && f[i] == u'*') {
            ++i;
            const std::int64_t w = StarValue();
            s.left = s.left || w < 0;
            s.width = Cap(w < 0 ? -w : w);
        } else {
            s.width = ReadNumber(f, i);
        }
        if (i < f.size() && f[i] == u'.') {
            ++i;
            if (i < f.size() && f[i] == u'*') {
                ++i;
                const std::int64_t p = StarValue();
                s.precision = p < 0 ? -1 : Cap(p);
            } else {
                s.precision = ReadNumber(f, i);
            }
        }
    }

    static void ReadLength(std::u16string_view f, std::size_t& i, Spec& s) {
        struct Modifier {
            std::u16string_view text;
            int bits;
            Spec::Text kind;
        };
        static constexpr Modifier kModifiers[] = {
            {u"I64", 64, Spec::Text::ByLetter}, {u"I32", 32, Spec::Text::ByLetter}, {u"I", 64, Spec::Text::ByLetter},
            {u"hh", 8, Spec::Text::Narrow},     {u"h", 16, Spec::Text::Narrow},     {u"ll", 64, Spec::Text::Wide},
            {u"l", 32, Spec::Text::Wide},       {u"w", 32, Spec::Text::Wide},       {u"L", 32, Spec::Text::ByLetter},
            {u"j", 64, Spec::Text::ByLetter},   {u"z", 64, Spec::Text::ByLetter},   {u"t", 64, Spec::Text::ByLetter},
        };
        for (const Modifier& m : kModifiers) {
            if (At(f, i, m.text)) {
                s.bits = m.bits;
                s.text = m.kind;
                i += m.text.size();
                return;
            }
        }
    }

    // Formats the directive at `percent`; answers the index after it.
    std::size_t Directive(std::u16string_view f, std::size_t percent) {
        std::size_t i = percent + 1;
        if (i < f.size() && f[i] == u'%') {
            m_out += u'%';
            return i + 1;
        }
        Spec s;
        ReadFlags(f, i, s);
        ReadWidthAndPrecision(f, i, s);
        ReadLength(f, i, s);
        if (i >= f.size()) {
            m_out.append(f.substr(percent));
            return f.size();
        }
        s.conversion = f[i];
        if (!Convert(s)) {
            m_out.append(f.substr(percent, i + 1 - percent));
        }
        return i + 1;
    }

    bool Convert(const Spec& s) {
        switch (s.conversion) {
        case u'd': case u'i': case u'u': case u'x': case u'X': case u'o':
            Integer(s, Next());
            return true;
        case u'c': case u'C':
            Character(s, Next());
            return true;
        case u's': case u'S':
            Text(s, Next());
            return true;
        case u'p':
            Pointer(s, Next());
            return true;
        case u'n':
            Next();
            return true;
        case u'f': case u'F': case u'e': case u'E': case u'g': case u'G':
            if (!m_floats) {
                return false;
            }
            Floating(s, DoubleValue(Next()));
            return true;
        default:
            return false;
        }
    }

    // Writes prefix (sign, radix mark) and body within the field width.
    void Emit(const Spec& s, std::string_view prefix, std::u16string_view body, bool zeroAllowed = true) {
        const std::size_t length = prefix.size() + body.size();
        const std::size_t pad = std::size_t(s.width) > length ? std::size_t(s.width) - length : 0;
        const bool zeros = s.zero && !s.left && zeroAllowed;
        if (!s.left && !zeros) {
            m_out.append(pad, u' ');
        }
        m_out.append(prefix.begin(), prefix.end());
        if (zeros) {
            m_out.append(pad, u'0');
        }
        m_out.append(body);
        if (s.left) {
            m_out.append(pad, u' ');
        }
    }

    void Integer(const Spec& s, const FormatArg* arg) {
        const bool isSigned = s.conversion == u'd' || s.conversion == u'i';
        const std::uint64_t raw = IntegerBits(arg, s.bits, isSigned);
        std::string prefix;
        std::uint64_t magnitude = raw & Mask(s.bits);
        if (isSigned) {
            const std::int64_t v = SignExtend(raw, s.bits);
            magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
            if (v < 0) {
                prefix = "-";
            } else if (s.plus) {
                prefix = "+";
            } else if (s.space) {
                prefix = " ";
            }
        }
        const int base = s.conversion == u'o' ? 8 : (s.conversion == u'x' || s.conversion == u'X') ? 16 : 10;
        char buffer[72];
        std::string digits(buffer, std::to_chars(buffer, buffer + sizeof buffer, magnitude, base).ptr);
        if (s.conversion == u'X') {
            AsciiUpper(digits);
        }
        if (s.precision == 0 && magnitude == 0) {
            digits.clear();
        }
        if (s.precision > int(digits.size())) {
            digits.insert(0, std::size_t(s.precision) - digits.size(), '0');
        }
        if (s.alt && base == 8 && (digits.empty() || digits[0] != '0')) {
            digits.insert(0, 1, '0');
        }
        if (s.alt && base == 16 && magnitude != 0) {
            prefix = s.conversion == u'X' ? "0X" : "0x";
        }
        Emit(s, prefix, WidenAscii(digits), s.precision < 0);
    }

    void Character(const Spec& s, const FormatArg* arg) {
        if (!arg || IsString(arg)) {
            Emit(s, {}, {});
            return;
        }
        const std::uint64_t v = IntegerBits(arg, 32, false);
        const bool narrow = s.text == Spec::Text::Narrow || (s.text == Spec::Text::ByLetter && s.conversion == u'C');
        if (narrow) {
            const char byte = char(v & 0xFF);
            Emit(s, {}, Widen(std::string_view(&byte, 1)));
        } else {
            const char16_t unit = char16_t(v & 0xFFFF);
            Emit(s, {}, std::u16string_view(&unit, 1));
        }
    }

    void Text(const Spec& s, const FormatArg* arg) {
        std::u16string text;
        if (!arg) {
            // Nothing to print.
        } else if (IsString(arg) && arg->IsNullString()) {
            text = u"(null)";
        } else if (arg->GetKind() == FormatArg::Kind::Wide) {
            text = arg->AsWide();
        } else if (arg->GetKind() == FormatArg::Kind::Narrow) {
            text = Widen(arg->AsNarrow());
        } else {
            text = AsText(*arg);
        }
        if (s.precision >= 0 && std::size_t(s.precision) < text.size()) {
            text.resize(std::size_t(s.precision));
        }
        Emit(s, {}, text);
    }

    // A number given for %s.
    std::u16string AsText(const FormatArg& arg) {
        Spec plain;
        plain.bits = 64;
        switch (arg.GetKind()) {
        case FormatArg::Kind::Signed: plain.conversion = u'd'; break;
        case FormatArg::Kind::Double: plain.conversion = u'g'; break;
        case FormatArg::Kind::Pointer: plain.conversion = u'p'; break;
        default: plain.conversion = u'u'; break;
        }
        Formatter inner(std::span<const FormatArg>(&arg, 1), true);
        inner.Convert(plain);
        return std::move(inner.m_out);
    }

    void Pointer(const Spec& s, const FormatArg* arg) {
        const std::uint64_t v = IntegerBits(arg, 64, false);
        const int digits = v > 0xFFFFFFFFu ? 16 : 8;
        char buffer[32];
        const char* end = std::to_chars(buffer, buffer + sizeof buffer, v, 16).ptr;
        std::string hex(std::size_t(digits) - std::size_t(end - buffer), '0');
        hex.append(buffer, std::size_t(end - buffer));
        AsciiUpper(hex);
        Emit(s, {}, WidenAscii(hex));
    }

    void Floating(const Spec& s, double v) {
        std::string prefix;
        if (std::signbit(v) && !std::isnan(v)) {
            prefix = "-";
        } else if (s.plus) {
            prefix = "+";
        } else if (s.space) {
            prefix = " ";
        }
        std::string body = FloatingBody(s, std::fabs(v));
        if (s.conversion == u'F' || s.conversion == u'E' || s.conversion == u'G') {
            AsciiUpper(body);
        }
        Emit(s, prefix, WidenAscii(body));
    }

    static std::string ToChars(double v, std::chars_format form, int precision) {
        std::string buffer(std::size_t(precision) + 400, '\0');
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, form, precision);
        buffer.resize(std::size_t(result.ptr - buffer.data()));
        return buffer;
    }

    // The '#' flag: a decimal point even without fraction digits.
    static void EnsurePoint(std::string& text) {
        if (text.find('.') == std::string::npos) {
            const std::size_t e = text.find('e');
            text.insert(e == std::string::npos ? text.size() : e, 1, '.');
        }
    }

    // %#g keeps trailing zeros, which to_chars's general form does not offer.
    static std::string GeneralKeepingZeros(double v, int precision) {
        const int p = std::max(precision, 1);
        std::string scientific = ToChars(v, std::chars_format::scientific, p - 1);
        int exponent = 0;
        const std::size_t e = scientific.find('e');
        std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1),
                        scientific.data() + scientific.size(), exponent);
        std::string text = (exponent < p && exponent >= -4) ? ToChars(v, std::chars_format::fixed, p - 1 - exponent)
                                                             : scientific;
        EnsurePoint(text);
        return text;
    }

    static std::string FloatingBody(const Spec& s, double v) {
        if (std::isinf(v)) {
            return "inf";
        }
        if (std::isnan(v)) {
            return "nan";
        }
        const int precision = s.precision < 0 ? 6 : s.precision;
        std::string text;
        switch (s.conversion) {
        case u'f': case u'F':
            text = ToChars(v, std::chars_format::fixed, precision);
            break;
        case u'e': case u'E':
            text = ToChars(v, std::chars_format::scientific, precision);
            break;
        default:
            if (s.alt) {
                return GeneralKeepingZeros(v, precision);
            }
            return ToChars(v, std::chars_format::general, std::max(precision, 1));
        }
        if (s.alt) {
            EnsurePoint(text);
        }
        return text;
    }

    std::span<const FormatArg> m_args;
    std::size_t m_next = 0;
    bool m_floats;
    std::u16string m_out;
};

} // namespace

std::int64_t FormatArg::AsSigned() const {
    switch (m_kind) {
    case Kind::Signed: return m_int;
    case Kind::Unsigned:
    case Kind::Pointer: return static_cast<std::int64_t>(m_uint);
    case Kind::Double: return SaturateToInt64(m_double);
    default: return 0;
    }
}

std::uint64_t FormatArg::AsUnsigned() const {
    switch (m_kind) {
    case Kind::Signed: return static_cast<std::uint64_t>(m_int);
    case Kind::Unsigned:
    case Kind::Pointer: return m_uint;
    case Kind::Double: return m_double < 0 ? static_cast<std::uint64_t>(SaturateToInt64(m_double)) : SaturateToUint64(m_double);
    default: return 0;
    }
}

double FormatArg::AsDouble() const {
    switch (m_kind) {
    case Kind::Signed: return double(m_int);
    case Kind::Unsigned:
    case Kind::Pointer: return double(m_uint);
    case Kind::Double: return m_double;
    default: return 0.0;
    }
}

std::u16string FormatV(std::u16string_view format, std::span<const FormatArg> args) {
    return Formatter(args, true).Run(format);
}

// Win32's wsprintf has no floating point: %f and its kin are copied as they stand.
int wsprintfV(WCHAR* buffer, std::u16string_view format, std::span<const FormatArg> args) {
    if (!buffer) {
        return 0;
    }
    const std::u16string text = Formatter(args, false).Run(format);
    const std::size_t count = std::min(text.size(), kWsprintfLimit - 1);
    std::copy_n(text.data(), count, buffer);
    buffer[count] = u'\0';
    return int(count);
}

// "%1" and "%1!fmt!" take the insert (the printf directive between the bangs formats it); "%%" is
// "%"; every other "%…", including other insert numbers such as "%12", stands as written.
std::u16string FormatMessage1(std::u16string_view format, std::u16string_view insert) {
    std::u16string out;
    std::size_t i = 0;
    while (i < format.size()) {
        const std::size_t percent = format.find(u'%', i);
        if (percent == std::u16string_view::npos) {
            out.append(format.substr(i));
            break;
        }
        out.append(format.substr(i, percent - i));
        i = percent + 1;
        if (i < format.size() && format[i] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        std::size_t digits = i;
        while (digits < format.size() && format[digits] >= u'0' && format[digits] <= u'9') {
            ++digits;
        }
        if (format.substr(i, digits - i) != u"1") {
            out += u'%';
            continue;
        }
        i = digits;
        const std::size_t close = i < format.size() && format[i] == u'!' ? format.find(u'!', i + 1) : std::u16string_view::npos;
        if (close == std::u16string_view::npos) {
            out.append(insert);
            continue;
        }
        const std::u16string spec = u"%" + std::u16string(format.substr(i + 1, close - i - 1));
        const FormatArg arg(insert);
        out += FormatV(spec, std::span<const FormatArg>(&arg, 1));
        i = close + 1;
    }
    return out;
}

} // namespace Platform
