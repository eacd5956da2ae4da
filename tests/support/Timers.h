// The hidden windows that carry the ticks of the component layer's timers (ui::TTimer), of this
// process or another.
#pragma once
#include <windows.h>
#include <vector>

namespace fixture {

// The message-only windows of class TTimerWindow that a process made.
std::vector<HWND> TimerWindowsOf(DWORD processId);
// Runs every timer of the process once now, on its own thread, as a tick does: a WM_TIMER sent
// to each of its timer windows returns once it has been handled (2 s at most each). A timer
// that is off ignores it. False if none answered.
bool TickTimersNow(DWORD processId);

}  // namespace fixture
