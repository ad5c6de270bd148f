// A clock of the calling thread's CPU time: on a machine shared with other jobs, the time a
// single-threaded step takes without the time it waited for a core.
#pragma once

#include <chrono>
#include <ctime>

namespace Bench {

struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ThreadClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept {
        timespec at{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &at);
        return time_point(duration(std::chrono::seconds(at.tv_sec) + std::chrono::nanoseconds(at.tv_nsec)));
    }
};

} // namespace Bench
