// Corvane.exe as a user starts it on a desktop of two monitors, the second left of the primary
// one at negative x: its main window and its About dialog come up centred on the primary monitor,
// and capture records and flashes a window of another program on the left monitor. Read from
// outside; runs only in the entries on two monitors.
#include "e2e/CorvaneProcess.h"
#include "e2e/Remote.h"
#include "Main.h"
#include "support/AwareProgram.h"
#include "support/Drawing.h"
#include "support/Input.h"
#include "support/Monitors.h"
#include "support/Pump.h"
#include "support/WindowReads.h"
#include <gtest/gtest.h>
#include <string>

namespace {

using fixture::WaitFor;

constexpr auto kWait = input::Settle::Wait;

// The window's top-left corner, and where it stands centred on the primary monitor.
std::string Place(HWND wnd) {
    RECT r{};
    ::GetWindowRect(wnd, &r);
    return fixture::PointsText({{r.left, r.top}});
}
std::string CentredOnPrimary(HWND wnd) { return fixture::PointsText({fixture::CentredOnPrimary(wnd)}); }

TEST(MonitorsE2ETest, CentredOnThePrimaryMonitorAndCapturingOnTheLeftOne) {
    ASSERT_TRUE(fixture::MonitorLeftOfPrimary())
        << "no monitor left of the primary one: this suite runs on two monitors, in the entries with "
           "CORVANE_MONITORS=2";
    const fixture::AwareProgram program("left");
    const fixture::AwareWindow* aware = program.get();
    ASSERT_NE(aware, nullptr);
    e2e::CorvaneProcess corvane;
    HWND main = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (main = corvane.FindMainWindow()) && ::IsWindowVisible(main); }, 10000))
        << "the program's main window did not show";
    ASSERT_EQ(::WaitForInputIdle(corvane.Process(), 10000), 0u) << "the program did not come to its message loop";
    EXPECT_EQ(Place(main), CentredOnPrimary(main)) << "the main window";

    // About, from its toolbar button; Enter closes it.
    input::Click(fixture::ClientToScreen(main, 130 + 12, 6 + 12), kWait);
    HWND about = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (about = corvane.ShownWindowOfClass("TfrmAbout")) != nullptr; }, 5000))
        << "the About dialog did not show";
    EXPECT_EQ(Place(about), CentredOnPrimary(about)) << "the About dialog";
    ASSERT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == about; }, 3000)) << "the About dialog is not in front";
    input::Keys({VK_RETURN}, kWait);
    ASSERT_TRUE(WaitFor([&] { return !corvane.ShownWindowOfClass("TfrmAbout"); }, 5000))
        << "the About dialog did not close on Enter";

    // Start, then the pointer on the window on the left monitor until its row is at the top.
    HWND list = e2e::ChildOfClass(main, "SysListView32");
    ASSERT_NE(list, nullptr);
    const e2e::Remote remote(list);
    input::Click(fixture::ClientToScreen(main, 74 + 12, 6 + 12), kWait);
    const POINT on = fixture::Centre(aware->wnd);
    ASSERT_TRUE(input::MoveTo(on, kWait)) << "the pointer did not get onto the window on the left monitor";
    EXPECT_TRUE(WaitFor(
        [&] { return remote.ListCount(list) > 0 && remote.ListText(list, 0, 2) == HandleText(aware->wnd); }, 5000))
        << "no row for the window on the left monitor within 5 s; the pointer " << fixture::WindowAtText(on);
}

}  // namespace
