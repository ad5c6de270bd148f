// The calling thread's last system error. On this platform the system reports its errors through
// errno, so the value is an errno value, as the OS error of a CFileException is.
#pragma once

#include "win/WinTypes.h"

#include <cerrno>

namespace Platform {

inline DWORD GetLastError() {
    return DWORD(errno);
}

inline void SetLastError(DWORD error) {
    errno = int(error);
}

} // namespace Platform
