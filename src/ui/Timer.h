// A timer whose ticks come from the message loop, through a hidden window of its own.
#pragma once
#include "ui/Types.h"
#include "winsys/Handles.h"

namespace ui {

class TTimer : public TObject {
public:
    TTimer(UINT interval, bool enabled);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    // Enabling a running timer does not restart its interval.
    void SetEnabled(bool enabled);
    UINT Interval() const { return interval_; }
    // The hidden window that carries the ticks.
    HWND Handle() const { return window_.get(); }

    TNotifyEvent OnTimer;

private:
    static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
    void Update();

    UINT interval_;
    bool enabled_;
    // While the error box of a failed tick is open, its modal loop goes on delivering
    // WM_TIMER; the timer does not tick again until the box is closed.
    bool showingError_ = false;
    winsys::unique_hwnd window_;
};

}  // namespace ui
