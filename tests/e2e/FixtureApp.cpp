// e2e_fixture: creates the windows of FixtureLayout.h, prints "ready" and their handles as
// 8 hex digits in table order, and runs until its stdin is closed.
#include "e2e/FixtureLayout.h"
#include "support/FixtureProgram.h"
#include <windows.h>
#include <cstdio>
#include <string>
#include <vector>

// Each table row becomes one window of a single class whose messages go to DefWindowProcA. The
// handles are collected in row order, which serves both the parent lookup and the ready line.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = e2e::kFixtureClass;
    ::RegisterClassA(&wc);

    std::vector<HWND> windows;
    for (const auto& w : e2e::kFixtureWindows) {
        const DWORD style = w.parent < 0 ? WS_POPUP | WS_BORDER | WS_VISIBLE : WS_CHILD | WS_BORDER | WS_VISIBLE;
        // The index looks into the handles made so far, so a row must come after its parent's: the
        // last row's 3 finds Child C at windows[3].
        HWND parent = w.parent < 0 ? nullptr : windows[w.parent];
        windows.push_back(::CreateWindowExA(0, e2e::kFixtureClass, w.text, style, w.x, w.y, w.w, w.h, parent, nullptr,
                                            instance, nullptr));
    }
    std::string ready = "ready";
    for (HWND wnd : windows) {
        // A space, eight digits and the terminating null fill the ten bytes exactly.
        char hex[10];
        std::snprintf(hex, sizeof hex, " %08X", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(wnd)));
        ready += hex;
    }
    fixture::SayReady(ready);
    return fixture::RunUntilStdinCloses();
}
