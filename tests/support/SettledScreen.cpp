#include "support/SettledScreen.h"
#include "support/Canvas.h"
#include "support/Pump.h"
#include "support/WindowReads.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <sstream>

namespace fixture {

namespace {
std::vector<DWORD> ScreenOf(const RECT& area) {
    Canvas canvas(area.right - area.left, area.bottom - area.top, RGB(0, 0, 0));
    canvas.CopyFrom(nullptr, area);
    return canvas.Pixels();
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

}  // namespace fixture
