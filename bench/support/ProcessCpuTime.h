#pragma once

// The CPU time of the whole process, for benchmarks of work that llvmpipe
// spreads over threads of its own.

#include <sys/resource.h>

namespace furnish {

// CPU seconds used so far by every thread of the process, llvmpipe's included.
// Unlike wall time it barely moves when other programs share the machine.
inline double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace furnish
