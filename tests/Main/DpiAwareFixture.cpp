// dpi_aware_fixture: a program that is per-monitor DPI-aware, with one top-level window near the
// screen's bottom-right corner, placed in physical pixels; given "left", near the top-left corner
// of a monitor left of the primary one (at negative x), or none where there is no such monitor.
// Prints the window's handle in hex and
// its outer rectangle as it reads it itself (left, top, right, bottom, in decimal), or "unaware"
// where the system cannot make it DPI-aware, and runs until its stdin is closed.
#include "support/FixtureProgram.h"
#include "support/Monitors.h"
#include <string>

namespace {

constexpr const char* kClass = "CorvaneDpiAwareFixture";

template <class Function>
Function User32Function(const char* name) {
    const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(user32, name))) : nullptr;
}

// Windows 10 1703 and later; looked up at run time, and called before anything else so that the
// process is aware from its start. A DPI-aware process gets every rectangle in physical pixels. The
// call fails (ERROR_ACCESS_DENIED) where the process's awareness is already set, as Wine 8 sets
// every process's, so what counts is the awareness the thread has afterwards.
bool BecomePerMonitorAware() {
    using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    using GetContext = DPI_AWARENESS_CONTEXT(WINAPI*)();
    using Awareness = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
    const auto setContext = User32Function<SetContext>("SetProcessDpiAwarenessContext");
    const auto getContext = User32Function<GetContext>("GetThreadDpiAwarenessContext");
    const auto awareness = User32Function<Awareness>("GetAwarenessFromDpiAwarenessContext");
    if (!setContext || !getContext || !awareness) return false;
    setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    return awareness(getContext()) == DPI_AWARENESS_PER_MONITOR_AWARE;
}

}  // namespace

int main(int argc, char** argv) {
    if (!BecomePerMonitorAware()) {
        fixture::SayReady("unaware");
        return 1;
    }
    fixture::RegisterPlainClass(kClass);
    // Clear of a centred window at any scale up to 200 %. A multiple of 30 pixels is a whole
    // number of 96-DPI pixels at 120, 144 and 192 DPI, so the system's scaled read of the
    // rectangle is exact.
    constexpr int kWidth = 150, kHeight = 90, kStep = 30;
    int x = (::GetSystemMetrics(SM_CXSCREEN) - kWidth - kStep) / kStep * kStep;
    int y = (::GetSystemMetrics(SM_CYSCREEN) - kHeight - kStep) / kStep * kStep;
    if (argc > 1 && std::string(argv[1]) == "left") {
        const auto monitor = fixture::MonitorLeftOfPrimary();
        if (!monitor) {
            fixture::SayReady("no monitor left of the primary one");
            return 1;
        }
        // Division goes toward zero: a step or two inside the monitor's left and top edges.
        x = (monitor->left + 2 * kStep) / kStep * kStep;
        y = (monitor->top + 8 * kStep) / kStep * kStep;
    }
    HWND wnd = ::CreateWindowExA(WS_EX_TOPMOST, kClass, "DPI-aware", WS_POPUP | WS_VISIBLE, x, y, kWidth, kHeight,
                                 nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    RECT r{};
    if (!wnd || !::GetWindowRect(wnd, &r)) {
        fixture::SayReady("no window");
        return 1;
    }
    fixture::SayReady(fixture::HexText(wnd) + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                      std::to_string(r.right) + " " + std::to_string(r.bottom));
    return fixture::RunUntilStdinCloses();
}
