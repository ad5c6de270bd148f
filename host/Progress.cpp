/*
 * Draws a percentage bar in place on one terminal line: CProgressFile passes a read to the file it
 * wraps and reports the position reached to CProgress, which redraws when the whole percent has
 * changed.
 */
#include "Progress.h"

#include <cstdio>
#include <unistd.h>

namespace Host {

namespace {
constexpr auto c_quietFor = std::chrono::milliseconds(500);
constexpr int c_width = 40;
} // namespace

CProgress::CProgress(unsigned long long total)
    : m_total(total), m_start(std::chrono::steady_clock::now()), m_terminal(isatty(STDERR_FILENO) == 1) {}

CProgress::~CProgress() {
    // The bar takes at most 47 columns: two brackets, 40 cells, a space and "100%". The 48 blanks
    // cover it.
    if (m_drawn)
        std::fprintf(stderr, "\r%*s\r", c_width + 8, "");
}

void CProgress::Advance(unsigned long long done) {
    if (!m_terminal || m_total == 0 || std::chrono::steady_clock::now() - m_start < c_quietFor)
        return;
    const int percent = int(std::min<unsigned long long>(done, m_total) * 100 / m_total);
    if (percent == m_percent)
        return;
    m_percent = percent;
    // 37 percent fills 37 * 40 / 100 = 14 cells, rounded down.
    const int filled = percent * c_width / 100;
    std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled, "########################################", c_width - filled, "",
                 percent);
    std::fflush(stderr);
    m_drawn = true;
}

Platform::UINT CProgressFile::Read(void* buffer, Platform::UINT count) {
    const Platform::UINT read = m_inner->Read(buffer, count);
    m_progress->Advance(m_inner->GetPosition());
    return read;
}

} // namespace Host
