// dpi_aware_fixture: a program that is per-monitor DPI-aware, with one top-level window near the
// screen's bottom-right corner, placed in physical pixels. Prints the window's handle in hex and
// its outer rectangle as it reads it itself (left, top, right, bottom, in decimal), or "unaware"
// where the system cannot make it DPI-aware, and runs until its stdin is closed. With the argument
// "unaware" it asks to be not DPI-aware instead, places its window in the coordinates that gives
// it, and adds "unaware" to its line where the system made it so ("aware" where it did not, as
// Wine 8, whose processes are all per-monitor DPI-aware). With "left" the window is near the
// top-left corner of a monitor left of the primary one (at negative x), or there is none where no
// monitor lies there.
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
// The awareness the thread has after asking for the process's; DPI_AWARENESS_INVALID where the
// system has no such call.
DPI_AWARENESS Become(DPI_AWARENESS_CONTEXT context) {
    using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    using GetContext = DPI_AWARENESS_CONTEXT(WINAPI*)();
    using Awareness = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
    const auto setContext = User32Function<SetContext>("SetProcessDpiAwarenessContext");
    const auto getContext = User32Function<GetContext>("GetThreadDpiAwarenessContext");
    const auto awareness = User32Function<Awareness>("GetAwarenessFromDpiAwarenessContext");
    if (!setContext || !getContext || !awareness) return DPI_AWARENESS_INVALID;
    setContext(context);
    return awareness(getContext());
}

}  // namespace

int main(int argc, char** argv) {
    bool unaware = false, left = false;
    for (int i = 1; i < argc; ++i) {
        unaware = unaware || std::string(argv[i]) == "unaware";
        left = left || std::string(argv[i]) == "left";
    }
    const DPI_AWARENESS awareness =
        Become(unaware ? DPI_AWARENESS_CONTEXT_UNAWARE : DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    if (!unaware && awareness != DPI_AWARENESS_PER_MONITOR_AWARE) {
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
    if (left) {
        const auto monitor = fixture::MonitorLeftOfPrimary();
        if (!monitor) {
            fixture::SayReady("no monitor left of the primary one");
            return 1;
        }
        // Division goes toward zero: within two steps of the monitor's left edge, eight of its top.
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
    std::string line = fixture::HexText(wnd) + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                       std::to_string(r.right) + " " + std::to_string(r.bottom);
    if (unaware) line += awareness == DPI_AWARENESS_UNAWARE ? " unaware" : " aware";
    fixture::SayReady(line);
    return fixture::RunUntilStdinCloses();
}
