// Real mouse input through the window system's input queue, as a user's hand gives it.
#pragma once
#include "support/Fixture.h"

namespace realmouse {

// Moves the pointer to a screen point, with the button events given, and lets the program
// handle them.
inline void Send(POINT pt, DWORD buttons) {
    // Absolute coordinates are in 1/65536 of the screen; rounding up lands on the pixel itself.
    const int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((static_cast<long long>(pt.x) * 65536 + w - 1) / w);
    input.mi.dy = static_cast<LONG>((static_cast<long long>(pt.y) * 65536 + h - 1) / h);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
    ::SendInput(1, &input, sizeof input);
    fixture::PumpFor(30);
    fixture::PumpUntilIdle();
}

inline void Press(POINT pt) { Send(pt, MOUSEEVENTF_LEFTDOWN); }
inline void MoveTo(POINT pt) { Send(pt, 0); }
inline void Release(POINT pt) { Send(pt, MOUSEEVENTF_LEFTUP); }

inline void Click(POINT pt) {
    Press(pt);
    Release(pt);
}

inline void Drag(POINT from, POINT to) {
    Press(from);
    MoveTo(to);
    Release(to);
}

}  // namespace realmouse
