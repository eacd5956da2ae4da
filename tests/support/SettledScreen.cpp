#include "support/SettledScreen.h"
#include "support/Canvas.h"
#include "support/Pump.h"
#include <gtest/gtest.h>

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
    EXPECT_TRUE(settled) << "no two looks of the screen " << periodMs << " ms apart agreed within " << timeoutMs
                         << " ms";
    return look;
}

}  // namespace fixture
