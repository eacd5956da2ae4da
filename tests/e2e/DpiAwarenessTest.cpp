// Corvane.exe as users run it, at the system's DPI of the entry, read from this process: its main
// window per-monitor DPI-aware, at the DPI of its monitor, with the designed client area scaled.
#include "e2e/CorvaneProcess.h"
#include "support/Drawing.h"
#include "support/Pump.h"
#include "support/WineDifference.h"
#include <cstdio>
#include <gtest/gtest.h>

namespace {

template <class Function>
Function User32(const char* name) {
    return winsys::SystemFunction<Function>(L"user32.dll", name);
}

// Windows 10 1607 and later.
TEST(DpiAwarenessTest, MainWindowIsPerMonitorAwareAtTheDpiOfItsMonitor) {
    using WindowContext = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);
    using ContextsEqual = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT);
    using WindowDpi = UINT(WINAPI*)(HWND);
    const auto windowContext = User32<WindowContext>("GetWindowDpiAwarenessContext");
    const auto equal = User32<ContextsEqual>("AreDpiAwarenessContextsEqual");
    const auto windowDpi = User32<WindowDpi>("GetDpiForWindow");
    ASSERT_TRUE(windowContext && equal && windowDpi) << "this system has no per-monitor DPI awareness";

    const e2e::CorvaneProcess corvane;
    HWND main = nullptr;
    ASSERT_TRUE(fixture::WaitFor([&] { return (main = corvane.FindMainWindow()) && ::IsWindowVisible(main); }, 10000))
        << "Corvane.exe showed no main window within 10 s";
    // Wine 10 gives a window of a V2 thread the first version's context.
    const DPI_AWARENESS_CONTEXT context = windowContext(main);
    std::printf("the main window's DPI awareness context: %p\n", static_cast<void*>(context));
    WINE_DIFFERENCE("the main window's awareness: per-monitor V2, or per-monitor",
                    equal(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) != FALSE,
                    equal(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE) != FALSE);
    const int dpi = fixture::SystemDpiOfTheEntry();
    EXPECT_EQ(static_cast<int>(windowDpi(main)), dpi);

    // What 569 x 447 leaves with the frame of 96 DPI, scaled to the window's.
    using Adjust = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    const auto adjust = User32<Adjust>("AdjustWindowRectExForDpi");
    ASSERT_TRUE(adjust);
    RECT frame{};
    ASSERT_TRUE(adjust(&frame, ::GetWindowLongW(main, GWL_STYLE), TRUE, ::GetWindowLongW(main, GWL_EXSTYLE), 96));
    RECT client{};
    ASSERT_TRUE(::GetClientRect(main, &client));
    EXPECT_NEAR(client.right, ::MulDiv(569 - (frame.right - frame.left), dpi, 96), 1);
    EXPECT_NEAR(client.bottom, ::MulDiv(447 - (frame.bottom - frame.top), dpi, 96), 1);
}

}  // namespace
