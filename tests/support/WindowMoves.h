// Where the windows of one class are put while they are hidden, from their WM_WINDOWPOSCHANGING:
// the last of these is where the program shows such a window. Once mapped, the window manager
// may place it elsewhere (seen here at 0,0 now and then on a busy machine), which is not the
// program's doing. The moves asked while such a window is shown are kept apart. Header-only.
#pragma once
#include "support/WindowReads.h"
#include "winsys/Handles.h"
#include <windows.h>
#include <string>
#include <vector>

namespace fixture {

// Records, for the object's lifetime, each move asked for a window of the class on this thread,
// through a WH_CALLWNDPROC hook: in asked while it is hidden, in askedShown while it is shown.
class HiddenWindowMoves {
public:
    explicit HiddenWindowMoves(std::wstring className) : className_(std::move(className)) { current_ = this; }
    ~HiddenWindowMoves() { current_ = nullptr; }
    HiddenWindowMoves(const HiddenWindowMoves&) = delete;
    HiddenWindowMoves& operator=(const HiddenWindowMoves&) = delete;
    std::vector<POINT> asked, askedShown;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) {
        const auto& m = *reinterpret_cast<const CWPSTRUCT*>(lp);
        if (code == HC_ACTION && m.message == WM_WINDOWPOSCHANGING && current_ &&
            ClassName(m.hwnd) == current_->className_) {
            const auto& pos = *reinterpret_cast<const WINDOWPOS*>(m.lParam);
            const bool shown = ::GetWindowLongW(m.hwnd, GWL_STYLE) & WS_VISIBLE;
            if (!(pos.flags & SWP_NOMOVE)) (shown ? current_->askedShown : current_->asked).push_back({pos.x, pos.y});
        }
        return ::CallNextHookEx(nullptr, code, wp, lp);
    }
    static inline HiddenWindowMoves* current_ = nullptr;
    std::wstring className_;
    winsys::unique_hhook hook_{::SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, ::GetCurrentThreadId())};
};

}  // namespace fixture
