// The flash on the windows of other programs, one per-monitor DPI-aware, which places its window in
// physical pixels and reads its rectangle so, and one that is not DPI-aware, which the system
// gives 96-DPI coordinates: this program is per-monitor DPI-aware, so where the system scales, the
// outline goes through the physical frame of either, and the flash starts no thread for its read.
// And, in an entry that sets the system's DPI, a check before any test that the system scales.
#include "support/Drawing.h"
#include "support/AwareProgram.h"
#include "support/Input.h"
#include "support/MainFormFixture.h"
#include "support/Pump.h"
#include "support/TestWindow.h"
#include "support/ThreadStarts.h"
#include "support/WindowReads.h"
#include <cstdlib>
#include <optional>
#include <ostream>
#include <sstream>

namespace {

using ForeignDpiTest = fixture::MainFormFixture;

std::string Text(const RECT& r) {
    std::ostringstream s;
    s << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
    return s.str();
}

bool Same(const RECT& a, const RECT& b) { return ::EqualRect(&a, &b) != FALSE; }

using fixture::AwareProgram;
using fixture::AwareWindow;

// Where the screen shows a fixture's window: the DPI-aware program's own read, or the other's
// scaled by the entry's DPI over 96.
RECT PhysicalFrameOf(const AwareWindow& w) {
    return w.awareness.empty() ? w.frame : fixture::ScaledRect(w.frame, fixture::SystemDpiOfTheEntry());
}

// Both fixtures; "aware" and "unaware" name them in traces.
const struct {
    const char* name;
    const char* args;
} kPrograms[] = {{"a DPI-aware program", ""}, {"a program that is not DPI-aware", "unaware"}};

// Where the entry sets a system DPI, every expectation of the flash's tests scales by it: what a
// thread that is not DPI-aware reads of a window, the physical frame divided by the DPI's ratio.
// That holds only where the system scales; where it scales nothing (Wine 8), the entry fails here,
// before any test, saying so. The check reads the DPI-aware fixture's window, and a window of this
// program, placed in physical pixels where this program is per-monitor DPI-aware, as the program is.
class ScaledSystemCheck : public ::testing::Environment {
public:
    void SetUp() override {
        if (!std::getenv("CORVANE_DPI")) return;
        const int dpi = fixture::SystemDpiOfTheEntry();
        const AwareProgram aware;
        ASSERT_NE(aware.get(), nullptr);
        RECT there{};
        ASSERT_TRUE(fixture::LogicalFrame(aware.get()->wnd, there)) << "no read by a thread that is not DPI-aware";
        ASSERT_TRUE(Same(fixture::ScaledRect(there, dpi), aware.get()->frame))
            << "the system does not scale at " << dpi << " DPI: the DPI-aware window at " << Text(aware.get()->frame)
            << " reads " << Text(there) << " for a thread that is not DPI-aware";
        const RECT placed{60, 90, 270, 240};
        fixture::TestWindow own(nullptr, "scaled", WS_POPUP | WS_VISIBLE, placed.left, placed.top,
                                placed.right - placed.left, placed.bottom - placed.top);
        RECT logical{};
        ASSERT_TRUE(fixture::LogicalFrame(own.get(), logical)) << "no read by a thread that is not DPI-aware";
        ASSERT_TRUE(Same(fixture::ScaledRect(logical, dpi), placed))
            << "the system does not scale at " << dpi
            << " DPI, or this program is not per-monitor DPI-aware: its window at " << Text(placed) << " reads "
            << Text(logical) << " for a thread that is not DPI-aware";
    }
};

const auto* const kScaledSystemCheck = ::testing::AddGlobalTestEnvironment(new ScaledSystemCheck);

// Capture: the pointer rests on the other program's window, the tick records it and flashes its
// frame, starting no thread.
TEST_F(ForeignDpiTest, CaptureFlashesThePhysicalFrameOfAnotherProgramsWindow) {
    TMainForm& f = form();
    for (const auto& p : kPrograms) {
        SCOPED_TRACE(p.name);
        const AwareProgram program(p.args);
        const AwareWindow* aware = program.get();
        ASSERT_NE(aware, nullptr);
        if (!aware->awareness.empty()) {
            EXPECT_EQ(aware->awareness, "unaware");
        }
        const POINT on = fixture::Centre(aware->wnd);
        input::MoveCursor(on);
        ASSERT_TRUE(fixture::PumpUntil([&] { return ::WindowFromPoint(on) == aware->wnd; }, 3000))
            << "the fixture's window is not under the pointer: " << fixture::WindowAtText(on);
        fixture::PolylineRecorder recorder;
        const fixture::ThreadStarts starts;
        ASSERT_TRUE(starts.Patched()) << "this program's file imports no CreateThread or _beginthreadex";
        f.btnStartClick(&f);
        ASSERT_TRUE(fixture::PumpUntil([&] { return LastCapturedWindow == aware->wnd; }, 10000))
            << "no tick recorded the fixture's window within 10 s";
        f.btnEndClick(&f);
        EXPECT_EQ(starts.Count(), 0) << "threads started by the capture and its flash";
        fixture::ExpectOneFlashOn(recorder.Calls(), PhysicalFrameOf(*aware));
    }
}

// Show window, by a right-click on the window's node and by the button: the outline goes through
// the DPI-aware program's own read of its frame.
TEST_F(ForeignDpiTest, ShowFlashesTheFrameOfADpiAwareWindow) {
    TMainForm& f = form();
    const AwareProgram program;
    const AwareWindow* aware = program.get();
    ASSERT_NE(aware, nullptr);
    RefreshTree();
    HTREEITEM node = fixture::FindNode(f.TreeView1, aware->wnd);
    ASSERT_NE(node, nullptr) << "the DPI-aware window is not in the tree";
    f.TreeView1.Select(node);
    fixture::PumpUntilIdle();
    RECT row;
    ASSERT_TRUE(TreeView_GetItemRect(f.TreeView1.Handle(), node, &row, TRUE));
    const struct {
        const char* name;
        POINT at;
        void (*click)(POINT, input::Settle, int);
    } cases[] = {
        {"right-click on its node", fixture::Centre(f.TreeView1.Handle(), row), input::RightClick},
        {"Show window clicked", fixture::Centre(f.btnFindWin), input::Click},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::SetForegroundWindow(f.Handle());
        ASSERT_TRUE(fixture::PumpUntil([&] { return ::GetForegroundWindow() == f.Handle(); }, 3000));
        fixture::PolylineRecorder recorder;
        c.click(c.at, input::Settle::Pump, 1);
        ASSERT_TRUE(fixture::PumpUntil(
            [&] { return recorder.Calls().size() >= 8 && ::GetForegroundWindow() == f.Handle(); }, 15000))
            << "no flash and the main window back within 15 s";
        fixture::ExpectOneFlashOn(recorder.Calls(), aware->frame);
    }
}

}  // namespace
