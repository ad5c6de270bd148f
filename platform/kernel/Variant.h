// CVariant: one value of a property tree.
//
// Kinds: empty; a 64-bit integer (bools are 0 and 1, and remember that they were bools, so a text
// form can say "true"); a character, which also carries unsigned 32-bit values; a double; a
// string; arrays of ints, of bytes and of points; a point; a rectangle.
//
// Reading converts where no information is lost, and answers false otherwise (the target then
// keeps its value):
// - numbers (integer, character, double) read as each other when the value fits the target: a
//   double only when it is integral; an int or LONG holds -2^31..2^31-1; an unsigned long holds
//   -2^31..2^32-1, negative values by their 32-bit pattern (-1 reads as 0xFFFFFFFF), and a
//   character above 0x7FFFFFFF reads as an int by its pattern too; a WCHAR holds 0..0xFFFF;
//   a bool is "not zero".
// - a string reads as what its text form (ToText) says, since trees read from XML hold only text:
//   a bool from "true"/"false" in any case or an integer; integers and characters from decimal
//   digits with an optional sign (white space around is allowed); a double from a decimal
//   number, "inf" or "nan"; a point from "x,y", a rectangle from "l,t,r,b", an int array from
//   "1,2,3" (the empty text is the empty array), a point array from "x,y,x,y…", a byte array
//   from two hexadecimal digits a byte.
// - every kind reads as a string through its text form.
// - points, rectangles and arrays read only as themselves (or from text).
#pragma once

#include "win/Rect.h"
#include "win/String.h"
#include "win/WinTypes.h"

#include <cstddef>
#include <variant>
#include <vector>

namespace Platform {

class CVariant {
public:
    enum class Kind { Empty, Integer, Char, Double, String, IntArray, ByteArray, Point, Rect, PointArray };

    CVariant() = default;
    CVariant(bool value) : m_value(LONGLONG(value ? 1 : 0)), m_isBool(true) {}
    CVariant(int value) : m_value(LONGLONG(value)) {}
    CVariant(LONGLONG value) : m_value(value) {}
    // Characters and unsigned 32-bit values are one kind.
    CVariant(WCHAR value) : m_value(CharValue{value}) {}
    CVariant(ULONG value) : m_value(CharValue{value}) {}
    CVariant(double value) : m_value(value) {}
    // Null reads as the empty string.
    CVariant(const WCHAR* value) : m_value(CString(value)) {}
    CVariant(const CString& value) : m_value(value) {}
    CVariant(const POINT& value) : m_value(CPoint(value)) {}
    CVariant(const RECT& value) : m_value(CRect(value)) {}
    CVariant(std::vector<int> values) : m_value(std::move(values)) {}
    CVariant(std::vector<BYTE> values) : m_value(std::move(values)) {}
    CVariant(std::vector<CPoint> values) : m_value(std::move(values)) {}

    Kind GetKind() const { return Kind(m_value.index()); }
    bool IsEmpty() const { return GetKind() == Kind::Empty; }
    // An integer made from a bool.
    bool IsBool() const { return m_isBool && GetKind() == Kind::Integer; }
    void Clear() { *this = CVariant(); }

    // Arrays from buffers; a null buffer or a count <= 0 gives the empty array.
    void SetArray(const int* values, int count);
    void SetArray(const BYTE* values, int count);
    void SetArray(const POINT* values, int count);

    bool GetBool(bool& value) const;
    bool GetInt(int& value) const;
    bool GetLong(LONG& value) const { return GetInt(value); }
    bool GetULong(ULONG& value) const;
    bool GetInt64(LONGLONG& value) const;
    bool GetDouble(double& value) const;
    bool GetChar(WCHAR& value) const;
    bool GetString(CString& value) const;
    bool GetPoint(CPoint& value) const;
    bool GetRect(CRect& value) const;

    // The same, answering a fallback when the value does not read.
    bool AsBool(bool fallback = false) const { return Read(&CVariant::GetBool, fallback); }
    int AsInt(int fallback = 0) const { return Read(&CVariant::GetInt, fallback); }
    LONG AsLong(LONG fallback = 0) const { return Read(&CVariant::GetInt, fallback); }
    ULONG AsULong(ULONG fallback = 0) const { return Read(&CVariant::GetULong, fallback); }
    LONGLONG AsInt64(LONGLONG fallback = 0) const { return Read(&CVariant::GetInt64, fallback); }
    double AsDouble(double fallback = 0.0) const { return Read(&CVariant::GetDouble, fallback); }
    WCHAR AsChar(WCHAR fallback = 0) const { return Read(&CVariant::GetChar, fallback); }
    CString AsString() const { return ToText(); }

    // Arrays into buffers. With a null buffer: the number of elements the array holds. With a
    // buffer of `size` elements: the number copied (at most size). -1 when the value holds no
    // array of that element type. GetArray(nullptr) asks for the int array.
    int GetArray(int* buffer, int size) const;
    int GetArray(BYTE* buffer, int size) const;
    int GetArray(POINT* buffer, int size) const;
    int GetArray(std::nullptr_t) const { return GetArray(static_cast<int*>(nullptr), 0); }
    bool GetArray(std::vector<int>& values) const;
    bool GetArray(std::vector<BYTE>& values) const;
    bool GetArray(std::vector<CPoint>& values) const;

    // The text form: "" for empty, "true"/"false" for a bool, decimal integers and characters,
    // the shortest text that reads back as the same double, the string itself, and the forms of
    // the composite kinds above.
    CString ToText() const;

    friend bool operator==(const CVariant& a, const CVariant& b);
    friend bool operator!=(const CVariant& a, const CVariant& b) { return !(a == b); }

private:
    struct CharValue {
        ULONG value;
        friend bool operator==(CharValue a, CharValue b) { return a.value == b.value; }
    };
    // The order follows Kind.
    using Storage = std::variant<std::monostate, LONGLONG, CharValue, double, CString, std::vector<int>,
                                 std::vector<BYTE>, CPoint, CRect, std::vector<CPoint>>;

    template <class T>
    T Read(bool (CVariant::*get)(T&) const, T fallback) const {
        T value = fallback;
        return (this->*get)(value) ? value : fallback;
    }
    template <class Element, class Buffer>
    bool GetVector(std::vector<Element>& values) const;
    // The value as a number, when it is one (or text that reads as one).
    bool GetNumber(LONGLONG& integer, double& real, bool& isReal) const;

    Storage m_value;
    bool m_isBool = false;
};

} // namespace Platform
