// Records every consistency report made while it lives, answering false (no debugger break),
// and puts the previous handler back when it goes. Reports from any thread are recorded.
#pragma once

#include "base/Report.h"
#include "common/AssertFailed.h"
#include "win/String.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class RecordingAssertHandler {
public:
    struct Report {
        CString message;
        std::string module;
        std::string file;
        int line = 0;

        friend bool operator==(const Report&, const Report&) = default;
    };

    RecordingAssertHandler();
    RecordingAssertHandler(const RecordingAssertHandler&) = delete;
    RecordingAssertHandler& operator=(const RecordingAssertHandler&) = delete;
    ~RecordingAssertHandler();

    std::vector<Report> GetReports() const;
    std::size_t GetCount() const;
    void Clear();
    // True when a report came from that source word and line.
    bool HasReport(std::string_view file, int line) const;
    bool HasReport(const Vantri::CReport& report) const { return HasReport(report.file, report.line); }

private:
    bool Record(const WCHAR* message, const char* module, const char* file, int line);

    mutable std::mutex m_mutex;
    std::vector<Report> m_reports;
    ZKAssertHandler m_previous;
};

void PrintTo(const RecordingAssertHandler::Report& report, std::ostream* os);

} // namespace Platform
