// dpi_aware_fixture started beside the test: a program's window, with its frame as that program
// reads it. Header-only.
#pragma once
#include "support/HelperProcess.h"
#include "support/Pump.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

namespace fixture {

// The fixture's window, with its frame as that program reads it: physical pixels for the
// DPI-aware program, 96-DPI ones for the other; and, for the other, its awareness as it read it.
struct AwareWindow {
    HWND wnd;
    RECT frame;
    std::string awareness;
};

// "<handle in hex> <left> <top> <right> <bottom> [aware|unaware]"; nothing for any other line.
inline std::optional<AwareWindow> ParseAwareWindow(const std::string& line) {
    std::istringstream in(line);
    std::string handle;
    AwareWindow w{};
    if (!(in >> handle >> w.frame.left >> w.frame.top >> w.frame.right >> w.frame.bottom)) return std::nullopt;
    in >> w.awareness;
    w.wnd = reinterpret_cast<HWND>(std::strtoull(handle.c_str(), nullptr, 16));
    return w;
}

// The fixture program started beside the test, its window on the screen: DPI-aware, or with
// "unaware", not; near the primary monitor's bottom-right corner, or with "left" on the monitor
// left of it.
class AwareProgram {
public:
    explicit AwareProgram(const std::string& args = "")
        : helper_("dpi_aware_fixture.exe", args), window_(ParseAwareWindow(helper_.ReadyLine())) {
        if (!window_) {
            ADD_FAILURE() << "dpi_aware_fixture " << args << " made no window: \"" << helper_.ReadyLine() << "\"";
            return;
        }
        EXPECT_TRUE(WaitFor([this] { return ::IsWindowVisible(window_->wnd) != FALSE; }, 5000))
            << "the fixture's window was not shown within 5 s";
    }
    // Null when the program made no window.
    const AwareWindow* get() const { return window_ ? &*window_ : nullptr; }

private:
    HelperProcess helper_;
    std::optional<AwareWindow> window_;
};

}  // namespace fixture
