// e2e_fixture: creates the windows of FixtureLayout.h, prints "ready" and their handles as
// 8 hex digits in table order, and runs until its stdin is closed.
#include "e2e/FixtureLayout.h"
#include <windows.h>
#include <cstdio>
#include <thread>
#include <vector>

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
        HWND parent = w.parent < 0 ? nullptr : windows[w.parent];
        windows.push_back(::CreateWindowExA(0, e2e::kFixtureClass, w.text, style, w.x, w.y, w.w, w.h, parent, nullptr,
                                            instance, nullptr));
    }
    std::printf("ready");
    for (HWND wnd : windows) std::printf(" %08X", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(wnd)));
    std::printf("\n");
    std::fflush(stdout);

    const DWORD mainThread = ::GetCurrentThreadId();
    std::thread([mainThread] {
        char c;
        while (std::fread(&c, 1, 1, stdin) == 1) {}
        ::PostThreadMessageA(mainThread, WM_QUIT, 0, 0);
    }).detach();
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) ::DispatchMessageA(&msg);
    return 0;
}
