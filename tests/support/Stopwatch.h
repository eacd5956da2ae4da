// Times read from the performance counter, for the figures that tests and benchmarks print.
#pragma once
#include <windows.h>

namespace stopwatch {

// Seconds from a fixed point in the past.
inline double Now() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / frequency;
}

// Seconds that one call of f takes.
template <class F>
double SecondsFor(F&& f) {
    const double start = Now();
    f();
    return Now() - start;
}

}  // namespace stopwatch
