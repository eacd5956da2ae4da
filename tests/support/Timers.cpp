#include "support/Timers.h"

namespace fixture {

namespace {
constexpr const wchar_t* kTimerClass = L"TTimerWindow";
}  // namespace

std::vector<HWND> TimerWindowsOf(DWORD processId) {
    std::vector<HWND> windows;
    for (HWND wnd = ::FindWindowExW(HWND_MESSAGE, nullptr, kTimerClass, nullptr); wnd;
         wnd = ::FindWindowExW(HWND_MESSAGE, wnd, kTimerClass, nullptr)) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(wnd, &owner);
        if (owner == processId) windows.push_back(wnd);
    }
    return windows;
}

bool TickTimersNow(DWORD processId) {
    bool ticked = false;
    for (HWND wnd : TimerWindowsOf(processId)) {
        DWORD_PTR result = 0;
        if (::SendMessageTimeoutW(wnd, WM_TIMER, 1, 0, SMTO_ABORTIFHUNG, 2000, &result)) ticked = true;
    }
    return ticked;
}

}  // namespace fixture
