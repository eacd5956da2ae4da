// What the benches print of a series of timings: its median and its spread.
#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

namespace bench {

// The middle figure, or the mean of the middle two; 0 for none.
inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The middle half of the figures: from the first quartile to the third; 0 for fewer than 4.
inline double Interquartile(std::vector<double> v) {
    if (v.size() < 4) return 0;
    std::sort(v.begin(), v.end());
    const auto half = static_cast<std::ptrdiff_t>(v.size() / 2),
               upper = static_cast<std::ptrdiff_t>((v.size() + 1) / 2);
    return Median({v.begin() + upper, v.end()}) - Median({v.begin(), v.begin() + half});
}

}  // namespace bench
