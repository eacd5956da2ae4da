#include "support/Activations.h"

namespace fixture {

ActivationRecorder::ActivationRecorder(const std::vector<HWND>& windows) {
    for (HWND wnd : windows)
        seen_.push_back(std::make_unique<Subclass>(wnd, [this, wnd](UINT msg, WPARAM wp, LPARAM) {
            if (msg == WM_ACTIVATE) activations_.push_back({wnd, LOWORD(wp), std::chrono::steady_clock::now()});
            return std::optional<LRESULT>();
        }));
}

std::vector<std::pair<HWND, WORD>> ActivationRecorder::States() const {
    std::vector<std::pair<HWND, WORD>> states;
    states.reserve(activations_.size());
    for (const Activation& a : activations_) states.emplace_back(a.wnd, a.state);
    return states;
}

std::vector<HWND> ActivationRecorder::Activated() const {
    std::vector<HWND> activated;
    for (const Activation& a : activations_)
        if (a.state != WA_INACTIVE) activated.push_back(a.wnd);
    return activated;
}

std::optional<std::chrono::steady_clock::time_point> ActivationRecorder::LastActivated(HWND wnd) const {
    std::optional<std::chrono::steady_clock::time_point> last;
    for (const Activation& a : activations_)
        if (a.wnd == wnd && a.state != WA_INACTIVE) last = a.at;
    return last;
}

}  // namespace fixture
