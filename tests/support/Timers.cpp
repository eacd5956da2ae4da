#include "support/Timers.h"
#include "support/HelperProcess.h"

namespace fixture {

namespace {
constexpr const wchar_t* kTimerClass = L"TTimerWindow";
}  // namespace

std::vector<HWND> TimerWindowsOf(DWORD processId) { return MessageOnlyWindowsOf(processId, kTimerClass); }

bool TickTimersNow(DWORD processId) {
    bool ticked = false;
    for (HWND wnd : TimerWindowsOf(processId)) {
        DWORD_PTR result = 0;
        if (::SendMessageTimeoutW(wnd, WM_TIMER, 1, 0, SMTO_ABORTIFHUNG, 2000, &result)) ticked = true;
    }
    return ticked;
}

}  // namespace fixture
