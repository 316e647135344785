// Timing for the benchmarks: the wall clock and the CPU time of the process,
// read together. On a shared machine the wall clock counts the time other
// programs hold the cores; the CPU time counts only this program's own work
// (the benchmarks run on one thread, so the process's time is the thread's).
#pragma once

#include <time.h>

#include <chrono>

namespace bench {

struct Duration {
    double wall = 0;  // seconds
    double cpu = 0;   // seconds, user and system
};

// The least of each clock of `a` and `b`, where 0 means none yet.
inline Duration Least(const Duration& a, const Duration& b) {
    auto least = [](double x, double y) { return x <= 0 ? y : (y < x ? y : x); };
    return Duration{least(a.wall, b.wall), least(a.cpu, b.cpu)};
}

class Stopwatch {
public:
    Stopwatch() : wallStart(std::chrono::steady_clock::now()), cpuStart(CpuSeconds()) {}

    Duration Elapsed() const {
        return Duration{
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count(),
            CpuSeconds() - cpuStart};
    }

private:
    static double CpuSeconds() {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
    }

    std::chrono::steady_clock::time_point wallStart;
    double cpuStart;
};

}  // namespace bench
