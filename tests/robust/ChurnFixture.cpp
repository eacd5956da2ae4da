// churn_fixture: creates and destroys top-level windows with children as fast as it can,
// keeping the newest few alive, until its stdin is closed. Every kKeepEvery-th top-level window,
// titled "kept", lives on until the test lets it go with kLetGo sent to the fixture's
// message-only window, so that however long a pass takes, the windows listed include some that
// are still there when the test compares them. Prints "ready <that window>" once it runs.
#include "support/FixtureProgram.h"
#include <windows.h>
#include <atomic>
#include <deque>
#include <vector>

namespace {

constexpr UINT kLetGo = WM_APP;
constexpr unsigned kKeepEvery = 16;
std::vector<HWND> kept;

LRESULT CALLBACK ControlProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != kLetGo) return ::DefWindowProcA(wnd, msg, wParam, lParam);
    for (HWND top : kept) ::DestroyWindow(top);
    kept.clear();
    return 1;
}

}  // namespace

int main() {
    fixture::RegisterPlainClass("CorvaneChurn");
    WNDCLASSA control{};
    control.lpfnWndProc = ControlProc;
    control.hInstance = ::GetModuleHandleA(nullptr);
    control.lpszClassName = "CorvaneChurnControl";
    ::RegisterClassA(&control);
    HWND controlWindow = ::CreateWindowExA(0, "CorvaneChurnControl", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                           ::GetModuleHandleA(nullptr), nullptr);
    auto create = [](HWND parent, DWORD style, const char* text) {
        return ::CreateWindowExA(0, "CorvaneChurn", text, style, 0, 0, 60, 40, parent, nullptr,
                                 ::GetModuleHandleA(nullptr), nullptr);
    };

    std::atomic<bool> stop{false};
    fixture::WhenStdinCloses([&stop] { stop = true; });

    std::deque<HWND> alive;
    for (unsigned n = 0; !stop; ++n) {
        const bool keep = n % kKeepEvery == 0;
        HWND top = create(nullptr, WS_POPUP | (n % 4 == 0 ? WS_VISIBLE : 0), keep ? "kept" : "churn");
        for (int i = 0; i < 3; ++i) create(create(top, WS_CHILD | WS_VISIBLE, "child"), WS_CHILD, "grandchild");
        if (keep)
            kept.push_back(top);
        else
            alive.push_back(top);
        if (alive.size() > 20) {
            ::DestroyWindow(alive.front());
            alive.pop_front();
        }
        if (n == 20) fixture::SayReady("ready " + fixture::HexText(controlWindow));
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    }
    return 0;
}
