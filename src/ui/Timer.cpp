#include "ui/Timer.h"
#include "ui/Forms.h"
#include "ui/WindowTies.h"

namespace ui {

namespace {
const wchar_t kTimerClass[] = L"TTimerWindow";

WindowTies<TTimer>& Ties() {
    static WindowTies<TTimer> ties;
    return ties;
}
}  // namespace

// A message-only window (HWND_MESSAGE) is never enumerated, so the timers stay out of the window tree.
TTimer::TTimer(UINT interval, bool enabled) : interval_(interval), enabled_(enabled) {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    if (!::GetClassInfoW(instance, kTimerClass, &wc)) {
        wc.lpfnWndProc = WndProc;
        wc.hInstance = instance;
        wc.lpszClassName = kTimerClass;
        ::RegisterClassW(&wc);
    }
    window_.reset(::CreateWindowExW(0, kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr));
    // Without its window a timer would never tick: SetTimer with no window posts to no procedure.
    if (!window_) throw EComponentError("ウィンドウを作成できません");
    Ties().Tie(window_.get(), this);
    if (enabled_) Update();
}

// A window already destroyed let go of its handle at WM_NCDESTROY.
TTimer::~TTimer() { Ties().Untie(window_.get(), this); }

void TTimer::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Update();
}

// SetTimer with no window would make a timer of the thread, which no window procedure gets.
void TTimer::Update() {
    if (!window_) return;
    if (enabled_)
        ::SetTimer(window_.get(), 1, interval_, nullptr);
    else
        ::KillTimer(window_.get(), 1);
}

LRESULT CALLBACK TTimer::WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Any process can find the window (FindWindowExW with HWND_MESSAGE) and write its user data.
    auto* self = Ties().Find(wnd);
    // The window's last message: after it the handle may name a newer window.
    if (msg == WM_NCDESTROY && self) {
        Ties().Untie(wnd, self);
        self->window_.release();
    }
    if (msg != WM_TIMER || !self) return ::DefWindowProcW(wnd, msg, wp, lp);
    if (!self->enabled_ || self->showingError_ || !self->OnTimer) return 0;
    try {
        self->OnTimer(self);
    } catch (...) {
        self->showingError_ = true;
        Application->HandleException(std::current_exception());
        self->showingError_ = false;
    }
    return 0;
}

}  // namespace ui
