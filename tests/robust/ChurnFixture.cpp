// churn_fixture: creates and destroys top-level windows with children as fast as it can,
// keeping the newest few alive, until its stdin is closed. Prints "ready" once it runs.
#include "support/FixtureProgram.h"
#include <windows.h>
#include <atomic>
#include <deque>

int main() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "CorvaneChurn";
    ::RegisterClassA(&wc);
    auto create = [](HWND parent, DWORD style, const char* text) {
        return ::CreateWindowExA(0, "CorvaneChurn", text, style, 0, 0, 60, 40, parent, nullptr,
                                 ::GetModuleHandleA(nullptr), nullptr);
    };

    std::atomic<bool> stop{false};
    fixture::WhenStdinCloses([&stop] { stop = true; });

    std::deque<HWND> alive;
    for (unsigned n = 0; !stop; ++n) {
        HWND top = create(nullptr, WS_POPUP | (n % 4 == 0 ? WS_VISIBLE : 0), "churn");
        for (int i = 0; i < 3; ++i) create(create(top, WS_CHILD | WS_VISIBLE, "child"), WS_CHILD, "grandchild");
        alive.push_back(top);
        if (alive.size() > 20) {
            ::DestroyWindow(alive.front());
            alive.pop_front();
        }
        if (n == 20) fixture::SayReady("ready");
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    }
    return 0;
}
