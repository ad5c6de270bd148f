// The heap the program holds, counted by the program's own allocator functions (malloc and its
// family, and operator new; operator new alone under a sanitizer) while a CHeapPeak lives: the
// peak and the present size above what was held when it began. Only one counts at a time; the
// counting costs two relaxed atomic operations an allocation.
#pragma once

#include <cstddef>

namespace Bench {

class CHeapPeak {
public:
    CHeapPeak();
    CHeapPeak(const CHeapPeak&) = delete;
    CHeapPeak& operator=(const CHeapPeak&) = delete;
    ~CHeapPeak();

    // Bytes above the start, allocator overhead excluded (the usable sizes of the blocks).
    long long GetPeak() const;
    long long GetCurrent() const;
};

} // namespace Bench
