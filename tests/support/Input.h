// Real pointer and key input through the window system's input queue, as a user's hand gives it.
#pragma once
#include <windows.h>
#include <vector>

namespace input {

// How a helper lets the input arrive before it returns.
enum class Settle {
    // This thread's windows: waits (up to 3 s) until the window system has one of them at the point,
    // or holding the capture, for buttons, and in front for keys; then runs the message loop until
    // that window has taken the last input sent (failing the running test past 5 s, or when another
    // window took it), then until idle.
    Pump,
    // Another process's windows, or from inside a modal loop: pumps nothing; a move waits (sleeping)
    // until the pointer is there.
    Wait,
};

// Puts the pointer at pt with SetCursorPos, no mouse input in the queue, and runs the message
// loop until GetCursorPos reads it there, or a pixel beside it where the system scales this program
// and rounds (failing the running test past 3 s), then until idle.
void MoveCursor(POINT pt);
// Moves the pointer onto screen pixel pt of this program's coordinates, at any scale: a real move
// onto the physical pixel that reads as pt; false when it did not get there within 3 s.
bool MoveTo(POINT pt, Settle settle = Settle::Pump);
// Left-button clicks at pt: the move, then every press and release in one batch, since the tree
// control waits for the release inside its button-down handling. Two clicks make a double-click.
void Click(POINT pt, Settle settle = Settle::Pump, int times = 1);
void RightClick(POINT pt, Settle settle = Settle::Pump, int times = 1);
// The left button pressed or released on its own, with a move to pt: for holding and dragging.
// Each fails the running test when the pointer does not get to pt within 3 s.
void Press(POINT pt, Settle settle = Settle::Pump);
void Release(POINT pt, Settle settle = Settle::Pump);
void Drag(POINT from, POINT to);
// The right button pressed or released on its own, likewise.
void RightPress(POINT pt, Settle settle = Settle::Pump);
void RightRelease(POINT pt, Settle settle = Settle::Pump);
// Keys pressed in order and released in reverse order, in one batch: {VK_SHIFT, VK_ESCAPE} is Shift+Esc.
void Keys(const std::vector<WORD>& chord, Settle settle = Settle::Pump);

}  // namespace input
