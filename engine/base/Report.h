// CReport: where a consistency report says it comes from, a source word and a line. Hosts and the
// tests read both back and they are fixed, not where the check stands in our files, so each report
// is a constant written once, next to the class that makes it or in its folder's Reports.h, and
// the code and its tests use the same constant.
#pragma once

#include "common/AssertFailed.h"

namespace Vantri {

struct CReport {
    const char* file;
    int line;
};

// The word-and-line check stays callable beside this one.
using Platform::Verify;

// Reports "Verify failed" at the report's place when the condition fails; answers the condition.
inline bool Verify(bool condition, const CReport& report) {
    return Platform::Verify(condition, report.file, report.line);
}

} // namespace Vantri
