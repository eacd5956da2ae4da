// The activations of some windows of this thread, in the order the window system tells them
// (WM_ACTIVATE), each with the moment it came.
#pragma once
#include "support/Subclass.h"
#include <windows.h>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace fixture {

struct Activation {
    HWND wnd;
    // WA_ACTIVE, WA_CLICKACTIVE or WA_INACTIVE.
    WORD state;
    std::chrono::steady_clock::time_point at;
};

// Records every WM_ACTIVATE that the windows receive while it lives.
class ActivationRecorder {
public:
    explicit ActivationRecorder(const std::vector<HWND>& windows);

    void Clear() { activations_.clear(); }
    // Each window with its state, in order.
    std::vector<std::pair<HWND, WORD>> States() const;
    // The windows that became active, in order.
    std::vector<HWND> Activated() const;
    // When wnd last became active; nothing before that.
    std::optional<std::chrono::steady_clock::time_point> LastActivated(HWND wnd) const;

private:
    std::vector<Activation> activations_;
    std::vector<std::unique_ptr<Subclass>> seen_;
};

}  // namespace fixture
