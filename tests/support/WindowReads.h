// What a test reads off a window: its text, its class, its properties, where it is on the screen,
// and a pixel of the screen.
#pragma once
#include "ui/Control.h"
#include <windows.h>
#include <string>

namespace fixture {

// Screen position of a point of a window's client area.
POINT ClientToScreen(HWND wnd, int x, int y);
// Screen position of the centre of a rectangle of a window's client area.
POINT Centre(HWND wnd, const RECT& client);
// Screen position of the centre of a control, drawn or windowed.
POINT Centre(const ui::TControl& control);
// Screen position of the centre of a window, frame included.
POINT Centre(HWND wnd);

// A window's text and class name as UTF-16, read into 256 characters; "" for none.
std::wstring WindowText(HWND wnd);
std::wstring ClassName(HWND wnd);
// The name of the window's property whose value is value, such as the one that leads from a
// control's window to the control; "" for none.
std::wstring PropertyNameOf(HWND wnd, const void* value);
// For a failure's message: a window, its class, the process it belongs to, whether it is hidden
// and its top-level window's class ("nothing" for none);
std::string WindowDescription(HWND wnd);
// the window that the system finds at a screen point;
std::string WindowAtText(POINT pt);
// the pointer's position and the window there;
std::string PointerText();
// the window in front, which takes the keys.
std::string ForegroundText();
// A pixel of the screen as the screen DC reads it back.
COLORREF ScreenPixel(POINT pt);

}  // namespace fixture
