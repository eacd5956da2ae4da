/*
 * Compares a test's two candidate answers with the system that RunningOnWine reports. Exactly one
 * of them must hold, and it must be the one for that system; the way taken is returned so that the
 * test can go on accordingly.
 */
#include "support/WineDifference.h"
#include "support/Platform.h"
#include <cstdio>

namespace fixture {

namespace {
const char* Name(Way way) { return way == Way::Wine ? "Wine" : "Windows"; }
}  // namespace

Way KnownDifference(const std::string& what, bool windowsWay, bool wineWay, const char* file, int line) {
    const Way expected = RunningOnWine() ? Way::Wine : Way::Windows;
    if (windowsWay == wineWay) {
        ADD_FAILURE_AT(file, line) << what << ": the answer is "
                                   << (windowsWay ? "both the Windows way and" : "neither the Windows way nor")
                                   << " the Wine way, under " << Name(expected);
        return expected;
    }
    // The answers differ here, so windowsWay alone decides: false with wineWay true gives Wine,
    // which fails when run on Windows.
    const Way taken = windowsWay ? Way::Windows : Way::Wine;
    std::printf("[ differs  ] %s: the %s way, under %s\n", what.c_str(), Name(taken), Name(expected));
    // Flushing puts the line out before any failure reported below.
    std::fflush(stdout);
    if (taken != expected)
        ADD_FAILURE_AT(file, line) << what << ": answered the " << Name(taken) << " way under " << Name(expected)
                                   << (expected == Way::Wine ? "; this Wine no longer differs, so say so in the test"
                                                             : "");
    return taken;
}

}  // namespace fixture
