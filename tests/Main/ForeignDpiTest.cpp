// The flash on a window of a program that is per-monitor DPI-aware, which places its window in
// physical pixels and reads its rectangle so: where the system scales this program, the outline
// goes through that rectangle, not the 96-DPI one this program is given. And, in an entry that
// sets the system's DPI, a check before any test that the system scales this program at all.
#include "support/Drawing.h"
#include "support/AwareProgram.h"
#include "support/Input.h"
#include "support/MainFormFixture.h"
#include "support/Pump.h"
#include "support/TestWindow.h"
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

// Where the entry sets a system DPI, every expectation of the flash's tests scales by it: this
// program's windows by the ratio to 96 DPI, and what it reads of a DPI-aware program's window back
// from that program's own read. Both hold only where the system scales this program; where it
// scales nothing (Wine 8), the entry fails here, before any test, saying so.
class ScaledSystemCheck : public ::testing::Environment {
public:
    void SetUp() override {
        if (!std::getenv("CORVANE_DPI")) return;
        const int dpi = fixture::SystemDpiOfTheEntry();
        const AwareProgram aware;
        ASSERT_NE(aware.get(), nullptr);
        RECT here{};
        ASSERT_TRUE(::GetWindowRect(aware.get()->wnd, &here));
        const RECT scaled = fixture::ScaledRect(here, dpi);
        ASSERT_TRUE(Same(scaled, aware.get()->frame))
            << "the system does not scale this program at " << dpi << " DPI: the DPI-aware window at "
            << Text(aware.get()->frame) << " reads " << Text(here) << " here, which scaled by " << dpi << "/96 is "
            << Text(scaled);
        fixture::TestWindow own(nullptr, "scaled", WS_POPUP | WS_VISIBLE, 40, 60, 200, 150);
        RECT logical{};
        ASSERT_TRUE(::GetWindowRect(own.get(), &logical));
        const auto physical = fixture::PhysicalFrame(own.get());
        ASSERT_TRUE(physical.read) << "no DPI-aware read of this program's window";
        ASSERT_TRUE(Same(fixture::ScaledRect(logical, dpi), physical.frame))
            << "the system does not scale this program at " << dpi << " DPI: its window at " << Text(logical)
            << " is at " << Text(physical.frame) << " on the screen";
    }
};

const auto* const kScaledSystemCheck = ::testing::AddGlobalTestEnvironment(new ScaledSystemCheck);

// Capture: the pointer rests on the DPI-aware window, the tick records it and flashes its frame.
TEST_F(ForeignDpiTest, CaptureFlashesTheFrameOfADpiAwareWindow) {
    TMainForm& f = form();
    const AwareProgram program;
    const AwareWindow* aware = program.get();
    ASSERT_NE(aware, nullptr);
    const POINT on = fixture::Centre(aware->wnd);
    input::MoveCursor(on);
    ASSERT_TRUE(fixture::PumpUntil([&] { return ::WindowFromPoint(on) == aware->wnd; }, 3000))
        << "the DPI-aware window is not under the pointer";
    fixture::PolylineRecorder recorder;
    f.btnStartClick(&f);
    ASSERT_TRUE(fixture::PumpUntil([&] { return LastCapturedWindow == aware->wnd; }, 10000))
        << "no tick recorded the DPI-aware window within 10 s";
    f.btnEndClick(&f);
    fixture::ExpectOneFlashOn(recorder.Calls(), aware->frame);
}

// Show window, by a right-click on the window's node and by the button: the outline goes through
// the frame the DPI-aware program reads.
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
