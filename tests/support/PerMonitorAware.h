// Reads made by a thread that is per-monitor DPI-aware from its start: the system gives such a
// thread every rectangle and metric in physical pixels, where it scales this program. A thread
// switched to that awareness later keeps reading logical ones under Wine 10.
#pragma once
#include "winsys/WinSys.h"
#include <thread>

namespace fixture {

// Runs read on a new thread whose first act makes it per-monitor DPI-aware, and waits for it.
// False, with read not run, where the system has no such awareness (before Windows 10 1607).
template <class Read>
bool OnPerMonitorAwareThread(Read&& read) {
    using SetContext = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
    static const auto setContext = winsys::SystemFunction<SetContext>(L"user32.dll", "SetThreadDpiAwarenessContext");
    if (!setContext) return false;
    bool aware = false;
    std::thread([&] {
        aware = setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE) != nullptr;
        if (aware) read();
    }).join();
    return aware;
}

}  // namespace fixture
