#pragma once
// Timing for the benchmarks that print a figure beside a reference timed in the same run: one call
// measured in milliseconds, and the median of the runs.
#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

template <class F>
double Milliseconds(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace bench
