// What the screen shows of an area once it has stopped changing.
#pragma once
#include <windows.h>
#include <vector>

namespace fixture {

// The screen's pixels in area (screen coordinates, top-down rows) once two looks taken periodMs
// apart, with this thread's messages handled between them, agree. Wine puts what was drawn on
// the screen while the drawing thread waits for messages, later on a busy machine. The running
// test fails, saying so, when no two looks agreed within timeoutMs; the last look is returned.
std::vector<DWORD> SettledScreen(const RECT& area, DWORD periodMs = 100, DWORD timeoutMs = 5000);

// Awaits, after a top-level window was shown at `put` (its window rectangle), that the system
// has it shown there at two looks periodMs apart. Wine can take the window manager's framing of
// the new window for a move, and then keeps the window elsewhere than the screen shows it; the
// window is then put back, once. The running test fails, saying what stood there, when the two
// did not agree within timeoutMs.
void AwaitShownAt(HWND wnd, const RECT& put, DWORD periodMs = 100, DWORD timeoutMs = 5000);

}  // namespace fixture
