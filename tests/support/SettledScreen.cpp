#include "support/SettledScreen.h"
#include "support/Canvas.h"
#include "support/Pump.h"
#include "support/WindowReads.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <sstream>
#include <string>

namespace fixture {

namespace {
std::vector<DWORD> ScreenOf(const RECT& area) {
    Canvas canvas(area.right - area.left, area.bottom - area.top, RGB(0, 0, 0));
    canvas.CopyFrom(nullptr, area);
    return canvas.Pixels();
}

std::string RectText(const RECT& r) {
    std::ostringstream text;
    text << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return text.str();
}
}  // namespace

std::vector<DWORD> SettledScreen(const RECT& area, DWORD periodMs, DWORD timeoutMs) {
    std::vector<DWORD> look = ScreenOf(area), previous;
    DWORD lookedAt = ::GetTickCount();
    const bool settled = PumpUntil(
        [&] {
            if (::GetTickCount() - lookedAt < periodMs) return false;
            previous = std::move(look);
            look = ScreenOf(area);
            lookedAt = ::GetTickCount();
            return look == previous;
        },
        timeoutMs);
    if (settled) return look;
    std::ostringstream seen;
    if (previous.size() != look.size()) {
        seen << "only one look was taken";
    } else {
        // The last two looks: how many pixels differ, and what is at the first of them.
        const auto at =
            static_cast<size_t>(std::mismatch(look.begin(), look.end(), previous.begin()).first - look.begin());
        const auto width = static_cast<size_t>(area.right - area.left);
        const POINT pt{area.left + static_cast<LONG>(at % width), area.top + static_cast<LONG>(at / width)};
        size_t differ = 0;
        for (size_t i = 0; i < look.size(); ++i) differ += look[i] != previous[i];
        seen << "the last two differ in " << differ << " of " << look.size() << " pixels, the first "
             << WindowAtText(pt);
    }
    ADD_FAILURE() << "no two looks of the screen " << periodMs << " ms apart agreed within " << timeoutMs << " ms; "
                  << seen.str();
    return look;
}

void AwaitShownAt(HWND wnd, const RECT& put, DWORD periodMs, DWORD timeoutMs) {
    bool putBack = false;
    int agreeing = 0;
    std::string seen = "no look was taken";
    const DWORD start = ::GetTickCount();
    for (;;) {
        RECT now{};
        if (!::IsWindowVisible(wnd)) {
            seen = "the window was hidden";
            agreeing = 0;
        } else if (::GetWindowRect(wnd, &now); !::EqualRect(&now, &put)) {
            seen = "the system had the window at " + RectText(now);
            agreeing = 0;
            if (!putBack) {
                ::SetWindowPos(wnd, nullptr, put.left, put.top, put.right - put.left, put.bottom - put.top,
                               SWP_NOZORDER | SWP_NOACTIVATE);
                putBack = true;
            }
        } else if (++agreeing == 2) {
            return;
        }
        if (::GetTickCount() - start >= timeoutMs) break;
        // A look each period, whether or not messages come meanwhile.
        PumpFor(periodMs);
    }
    ADD_FAILURE() << WindowDescription(wnd) << " shown at " << RectText(put)
                  << ": the window system did not agree within " << timeoutMs << " ms"
                  << (putBack ? " (the window was put back once)" : "") << "; at the last look " << seen;
}

}  // namespace fixture
