/*
 * Installs itself as the assert handler, collects reports under a mutex, and restores the handler
 * it replaced. Nested recorders must therefore end in reverse order of creation.
 */
#include "RecordingAssertHandler.h"

#include <algorithm>
#include <ostream>

namespace Platform {

RecordingAssertHandler::RecordingAssertHandler() {
    // The lambda keeps this object's address, so the recorder must stay where it was built; its
    // copy operations are deleted.
    m_previous = ZKSetAssertHandler([this](const WCHAR* message, const char* module, const char* file, int line) {
        return Record(message, module, file, line);
    });
}

RecordingAssertHandler::~RecordingAssertHandler() {
    ZKSetAssertHandler(std::move(m_previous));
}

bool RecordingAssertHandler::Record(const WCHAR* message, const char* module, const char* file, int line) {
    std::lock_guard lock(m_mutex);
    // Null module or file names become empty strings, because std::string cannot be built from a
    // null pointer.
    m_reports.push_back({CString(message), module ? module : "", file ? file : "", line});
    return false;
}

std::vector<RecordingAssertHandler::Report> RecordingAssertHandler::GetReports() const {
    std::lock_guard lock(m_mutex);
    // Returns a copy made while the lock is held, so callers can read it while other threads go on
    // reporting.
    return m_reports;
}

std::size_t RecordingAssertHandler::GetCount() const {
    std::lock_guard lock(m_mutex);
    return m_reports.size();
}

void RecordingAssertHandler::Clear() {
    std::lock_guard lock(m_mutex);
    m_reports.clear();
}

bool RecordingAssertHandler::HasReport(std::string_view file, int line) const {
    std::lock_guard lock(m_mutex);
    return std::any_of(m_reports.begin(), m_reports.end(),
                       [&](const Report& r) { return r.file == file && r.line == line; });
}

void PrintTo(const RecordingAssertHandler::Report& report, std::ostream* os) {
    *os << report.module << ' ' << report.file << '(' << report.line << "): " << report.message.ToUtf8();
}

} // namespace Platform
