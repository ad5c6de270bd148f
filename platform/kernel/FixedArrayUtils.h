// Kernel::CFixedArrayUtils: clearing and comparing the fixed arrays of attribute families.
#pragma once

#include <cstddef>

namespace Kernel {

// Fills and compares plain arrays of bool, int or double, given as a pointer and a count or as a
// whole array whose length the compiler supplies. The public overloads fix the element types and
// forward to two private templates, so one loop does each job. Nothing checks the pointers.
class CFixedArrayUtils {
public:
    // All false, 0 or 0.0.
    static void Init(bool* values, int count) { Fill(values, count, false); }
    static void Init(int* values, int count) { Fill(values, count, 0); }
    static void Init(double* values, int count) { Fill(values, count, 0.0); }
    template <class T, std::size_t N>
    static void Init(T (&values)[N]) {
        Init(values, int(N));
    }

    // Element by element; doubles compare as numbers (0.0 equals -0.0, NaN equals nothing).
    static bool Matches(const bool* a, const bool* b, int count) { return Equal(a, b, count); }
    static bool Matches(const int* a, const int* b, int count) { return Equal(a, b, count); }
    static bool Matches(const double* a, const double* b, int count) { return Equal(a, b, count); }
    template <class T, std::size_t N>
    static bool Matches(const T (&a)[N], const T (&b)[N]) {
        return Matches(a, b, int(N));
    }

private:
    template <class T>
    static void Fill(T* values, int count, T value) {
        for (int i = 0; i < count; ++i)
            values[i] = value;
    }
    template <class T>
    static bool Equal(const T* a, const T* b, int count) {
        for (int i = 0; i < count; ++i) {
            if (!(a[i] == b[i]))
                return false;
        }
        // Also reached when count is zero or less, so two empty arrays match.
        return true;
    }
};

} // namespace Kernel
