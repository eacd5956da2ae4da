// What the main window shows on the screen after it is resized: the same as a fresh paint of it.
#include "support/Enumerate.h"
#include "support/MainFormFixture.h"
#include "support/Pump.h"
#include "support/SettledScreen.h"
#include <sstream>
#include <string>
#include <vector>

namespace {

using RepaintTest = fixture::MainFormFixture;

// Whether the window or any window inside it still waits to be painted.
bool WaitsForPaint(HWND top) {
    bool waits = ::GetUpdateRect(top, nullptr, FALSE) != FALSE;
    fixture::VisitChildWindows(top, [&waits](HWND wnd) {
        waits = waits || ::GetUpdateRect(wnd, nullptr, FALSE) != FALSE;
        return !waits;
    });
    return waits;
}

// The window's area of the screen once the window has painted all it was asked to.
std::vector<DWORD> PaintedScreenOf(HWND wnd, const RECT& area) {
    fixture::PumpUntilIdle();
    EXPECT_TRUE(fixture::PumpUntil([wnd] { return !WaitsForPaint(wnd); }, 5000))
        << "the window still waits to be painted after 5 s";
    return fixture::SettledScreen(area);
}

// How many pixels differ, and where the first one is, in the window's coordinates.
std::string Difference(const std::vector<DWORD>& seen, const std::vector<DWORD>& fresh, int width) {
    int count = 0;
    std::ostringstream first;
    for (size_t i = 0; i < seen.size() && i < fresh.size(); ++i) {
        if (seen[i] == fresh[i]) continue;
        if (count++ == 0)
            first << " (the first at " << i % width << ", " << i / width << ": " << std::hex << seen[i]
                  << " on the screen, " << fresh[i] << " freshly painted)";
    }
    if (count == 0) return "";
    return std::to_string(count) + " pixels differ" + first.str();
}

// Made wider and then narrower, in width and height, the window shows after each resize what
// it shows when all of it, frame and children, is painted afresh: no part keeps what it drew
// at its former size (a panel's edge, a centred caption).
TEST_F(RepaintTest, AfterEachResizeTheScreenShowsAFreshPaint) {
    WaitForTree();
    HWND wnd = form().Handle();
    // At the screen's top left and above the other windows, so that all of it shows at each size.
    ::SetWindowPos(wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    const SIZE sizes[] = {{900, 600}, {700, 520}, {640, 480}, {820, 560}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << "resized to " << size.cx << " x " << size.cy);
        ::SetWindowPos(wnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        RECT area{};
        ::GetWindowRect(wnd, &area);
        ASSERT_EQ(area.right - area.left, size.cx);
        ASSERT_LE(area.right, ::GetSystemMetrics(SM_CXSCREEN)) << "the window must lie on the screen";
        ASSERT_LE(area.bottom, ::GetSystemMetrics(SM_CYSCREEN)) << "the window must lie on the screen";
        const std::vector<DWORD> seen = PaintedScreenOf(wnd, area);
        ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const std::vector<DWORD> fresh = PaintedScreenOf(wnd, area);
        EXPECT_EQ(Difference(seen, fresh, size.cx), "");
    }
}

}  // namespace
