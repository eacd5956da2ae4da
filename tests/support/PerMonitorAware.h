// Reads made by a thread of a given DPI awareness from its start: the system gives a per-monitor
// DPI-aware thread every rectangle and metric in physical pixels, and one that is not DPI-aware
// the same scaled to 96 DPI, where it scales. A thread switched later keeps reading as it was
// under Wine 10.
#pragma once
#include "winsys/WinSys.h"
#include <thread>

namespace fixture {

// Runs read on a new thread whose first act gives it the awareness, and waits for it. False, with
// read not run, where the system has no such awareness (before Windows 10 1607) or refuses it.
template <class Read>
bool OnThreadOfAwareness(DPI_AWARENESS_CONTEXT awareness, Read&& read) {
    using SetContext = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
    static const auto setContext = winsys::SystemFunction<SetContext>(L"user32.dll", "SetThreadDpiAwarenessContext");
    if (!setContext) return false;
    bool set = false;
    std::thread([&] {
        set = setContext(awareness) != nullptr;
        if (set) read();
    }).join();
    return set;
}

template <class Read>
bool OnPerMonitorAwareThread(Read&& read) {
    return OnThreadOfAwareness(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE, read);
}

}  // namespace fixture
