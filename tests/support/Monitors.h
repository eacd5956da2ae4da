// The monitors as the window system places them: the primary one, whose top-left corner is the
// screen's origin, and one left of it, at negative x. Header-only, for the fixture programs too.
#pragma once
#include <windows.h>
#include <optional>

namespace fixture {

// The primary monitor's rectangle and work area.
inline MONITORINFO PrimaryMonitor() {
    MONITORINFO info{sizeof info};
    ::GetMonitorInfoA(::MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    return info;
}

// Where a window of its size stands centred on the primary monitor: its top-left corner.
inline POINT CentredOnPrimary(HWND wnd) {
    const RECT m = PrimaryMonitor().rcMonitor;
    RECT r{};
    ::GetWindowRect(wnd, &r);
    return {m.left + (m.right - m.left - (r.right - r.left)) / 2, m.top + (m.bottom - m.top - (r.bottom - r.top)) / 2};
}

namespace detail {
// Keeps the first monitor that lies left of the primary one in the std::optional<RECT> at `left`.
inline BOOL CALLBACK KeepLeftMonitor(HMONITOR monitor, HDC, RECT*, LPARAM left) {
    MONITORINFO info{sizeof info};
    auto& found = *reinterpret_cast<std::optional<RECT>*>(left);
    if (::GetMonitorInfoA(monitor, &info) && info.rcMonitor.right <= 0) found = info.rcMonitor;
    return !found;
}
}  // namespace detail

// The rectangle of a monitor that lies left of the primary one; none where there is none.
inline std::optional<RECT> MonitorLeftOfPrimary() {
    std::optional<RECT> found;
    ::EnumDisplayMonitors(nullptr, nullptr, detail::KeepLeftMonitor, reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace fixture
