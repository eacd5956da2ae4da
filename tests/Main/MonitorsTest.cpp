// The main window on a desktop of two monitors, the second left of the primary one at negative
// x: where it and its dialog are first placed, capture and Show window on another program's
// window there, and the main window itself moved there. Runs only in the entries on two monitors.
#include "support/AwareProgram.h"
#include "support/Drawing.h"
#include "support/Input.h"
#include "support/MainFormFixture.h"
#include "support/ModalScript.h"
#include "support/Monitors.h"
#include "support/Pump.h"
#include "support/WindowMoves.h"
#include "support/WindowReads.h"
#include "About.h"
#include "winsys/Handles.h"
#include <string>
#include <vector>

namespace {

std::string PointText(POINT p) { return fixture::PointsText({p}); }

using fixture::CentredOnPrimary;

HMONITOR Primary() { return ::MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY); }

// Every message that this thread relays to a tooltip (TTM_RELAYEVENT), as it was relayed.
class RelayedMessages {
public:
    RelayedMessages() { current_ = this; }
    ~RelayedMessages() { current_ = nullptr; }
    RelayedMessages(const RelayedMessages&) = delete;
    RelayedMessages& operator=(const RelayedMessages&) = delete;
    std::vector<MSG> relayed;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) {
        const auto& m = *reinterpret_cast<const CWPSTRUCT*>(lp);
        if (code == HC_ACTION && m.message == TTM_RELAYEVENT && current_ && m.lParam)
            current_->relayed.push_back(*reinterpret_cast<const MSG*>(m.lParam));
        return ::CallNextHookEx(nullptr, code, wp, lp);
    }
    static inline RelayedMessages* current_ = nullptr;
    winsys::unique_hhook hook_{::SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, ::GetCurrentThreadId())};
};

class MonitorsTest : public fixture::MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        const auto left = fixture::MonitorLeftOfPrimary();
        if (!left)
            GTEST_FAIL() << "no monitor left of the primary one: this suite runs on two monitors, in the entries "
                            "with CORVANE_MONITORS=2";
        left_ = *left;
    }

    // The main window on the left monitor, clear of its edges: its top 200 pixels down, so that
    // the pointer can go above it.
    void MoveMainWindowLeft() {
        ::SetWindowPos(form().Handle(), nullptr, left_.left + 60, left_.top + 200, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        fixture::PumpUntilIdle();
        RECT r{};
        ::GetWindowRect(form().Handle(), &r);
        ASSERT_EQ(::MonitorFromWindow(form().Handle(), MONITOR_DEFAULTTONULL),
                  ::MonitorFromPoint({left_.left, left_.top}, MONITOR_DEFAULTTONULL))
            << "the main window is not on the left monitor: at " << PointText({r.left, r.top});
        ASSERT_LT(r.right, 0) << "the main window reaches onto the primary monitor";
    }

    // The first poll of the grips' timer that begins after the call.
    void AwaitPoll() {
        bool polled = false;
        const TNotifyEvent poll = form().tmrBarCheck.OnTimer;
        form().tmrBarCheck.OnTimer = [&](TObject* sender) {
            poll(sender);
            polled = true;
        };
        EXPECT_TRUE(fixture::PumpUntil([&] { return polled; }, 3000)) << "tmrBarCheck did not tick within 3 s";
        form().tmrBarCheck.OnTimer = poll;
    }

    RECT left_{};
};

TEST_F(MonitorsTest, MainWindowAndAboutAreCentredOnThePrimaryMonitor) {
    const MONITORINFO primary = fixture::PrimaryMonitor();
    ASSERT_TRUE(primary.dwFlags & MONITORINFOF_PRIMARY);
    ASSERT_EQ(primary.rcMonitor.left, 0);
    fixture::HiddenWindowMoves moves(L"TMainForm");
    RecreateForm();
    auto& f = form();
    f.tmrDefault.SetEnabled(false);
    ASSERT_FALSE(moves.asked.empty()) << "the main window was shown without a place";
    EXPECT_EQ(PointText(moves.asked.back()), PointText(CentredOnPrimary(f.Handle())));
    EXPECT_EQ(::MonitorFromWindow(f.Handle(), MONITOR_DEFAULTTONULL), Primary());

    fixture::HiddenWindowMoves aboutMoves(L"TfrmAbout");
    std::string asked = "nowhere", expected;
    HMONITOR shownOn = nullptr;
    fixture::ModalScript script(
        {[] { return frmAbout && ::IsWindowVisible(frmAbout->Handle()); }, fixture::ModalScript::Do([&] {
             if (!aboutMoves.asked.empty()) asked = PointText(aboutMoves.asked.back());
             expected = PointText(CentredOnPrimary(frmAbout->Handle()));
             shownOn = ::MonitorFromWindow(frmAbout->Handle(), MONITOR_DEFAULTTONULL);
             frmAbout->ModalResult = mrOk;
         })},
        [] { return frmAbout ? std::vector<TForm*>{frmAbout} : std::vector<TForm*>{}; });
    f.btnAboutClick(&f);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(asked, expected) << "where the About dialog was put before it was shown";
    EXPECT_EQ(shownOn, Primary());
    fixture::PumpUntilIdle();
}

// Capture with the pointer on another program's window on the left monitor: the row is that
// window's, and the flash goes round its frame there, inverting the screen under the outline.
TEST_F(MonitorsTest, CaptureRecordsAndFlashesAWindowOnTheLeftMonitor) {
    TMainForm& f = form();
    const fixture::AwareProgram program("left");
    const fixture::AwareWindow* aware = program.get();
    ASSERT_NE(aware, nullptr);
    ASSERT_LT(aware->frame.right, 0) << "the window is not left of the primary monitor";
    const POINT on = fixture::Centre(aware->wnd);
    input::MoveCursor(on);
    ASSERT_TRUE(fixture::PumpUntil([&] { return ::WindowFromPoint(on) == aware->wnd; }, 3000))
        << "the window on the left monitor is not under the pointer; there stands " << fixture::WindowAtText(on);
    // The screen read at each draw, before it: before the second, the first one's outline shows.
    const POINT onEdge{aware->frame.left, (aware->frame.top + aware->frame.bottom) / 2};
    std::vector<COLORREF> looks;
    fixture::PolylineRecorder recorder;
    recorder.onDraw = [&](const fixture::DrawnPolyline&) { looks.push_back(fixture::ScreenPixel(onEdge)); };
    f.btnStartClick(&f);
    ASSERT_TRUE(fixture::PumpUntil([&] { return LastCapturedWindow == aware->wnd; }, 10000))
        << "no tick recorded the window on the left monitor within 10 s; the pointer " << fixture::WindowAtText(on);
    f.btnEndClick(&f);
    ASSERT_GE(f.lsvClass.Count(), 1);
    EXPECT_EQ(f.lsvClass.Text(0, 2), HandleText(aware->wnd));
    fixture::ExpectOneFlashOn(recorder.Calls(), aware->frame);
    ASSERT_EQ(looks.size(), 8u);
    EXPECT_EQ(looks[1], 0xFFFFFF & ~looks[0]) << "the left edge's pixel " << PointText(onEdge) << " is not inverted";
    EXPECT_EQ(looks[2], looks[0]) << "the left edge's pixel " << PointText(onEdge) << " is not restored";
}

// Show window on the node of the window on the left monitor: it comes to the front, is flashed
// at its frame there, and then the main window comes back to the front.
TEST_F(MonitorsTest, ShowWindowShowsAWindowOnTheLeftMonitor) {
    TMainForm& f = form();
    const fixture::AwareProgram program("left");
    const fixture::AwareWindow* aware = program.get();
    ASSERT_NE(aware, nullptr);
    RefreshTree();
    HTREEITEM node = fixture::FindNode(f.TreeView1, aware->wnd);
    ASSERT_NE(node, nullptr) << "the window on the left monitor is not in the tree";
    f.TreeView1.Select(node);
    ::SetForegroundWindow(f.Handle());
    ASSERT_TRUE(fixture::PumpUntil([&] { return ::GetForegroundWindow() == f.Handle(); }, 3000));
    std::vector<HWND> inFront;
    fixture::PolylineRecorder recorder;
    recorder.onDraw = [&](const fixture::DrawnPolyline&) { inFront.push_back(::GetForegroundWindow()); };
    input::Click(fixture::Centre(f.btnFindWin));
    ASSERT_TRUE(fixture::PumpUntil(
        [&] { return recorder.Calls().size() >= 8 && ::GetForegroundWindow() == f.Handle(); }, 15000))
        << "no flash and the main window back within 15 s";
    fixture::ExpectOneFlashOn(recorder.Calls(), aware->frame);
    ASSERT_FALSE(inFront.empty());
    EXPECT_EQ(inFront.front(), aware->wnd) << "the window was not in front as it flashed";
}

// Moved onto the left monitor, the main window works as on the primary one: the grip lights up
// under the pointer and goes out on the tree, the toolbar folds and unfolds, the splitter drags,
// also with the pointer above the window, the hint is told where the pointer is, and capture
// records the tree under the pointer and flashes it there.
TEST_F(MonitorsTest, MainWindowWorksOnTheLeftMonitor) {
    TMainForm& f = form();
    ASSERT_NO_FATAL_FAILURE(MoveMainWindowLeft());
    const POINT onGrip = fixture::ClientToScreen(f.pnlWaitBar.Handle(), 4, 4);
    const POINT onTree = fixture::ClientToScreen(f.TreeView1.Handle(), 200, 60);
    {
        SCOPED_TRACE("grip");
        input::MoveCursor(onGrip);
        AwaitPoll();
        EXPECT_TRUE(BarHover) << "the grip is not lit with the pointer on it; there stands "
                              << fixture::WindowAtText(onGrip);
        input::MoveCursor(onTree);
        AwaitPoll();
        EXPECT_FALSE(BarHover) << "the grip is still lit with the pointer on the tree";
    }
    {
        SCOPED_TRACE("fold and unfold");
        input::Click(onGrip);
        EXPECT_FALSE(f.Panel4.Visible());
        EXPECT_TRUE(f.pnlSleepBar.Visible());
        input::Click(fixture::ClientToScreen(f.pnlBar2.Handle(), 20, 4));
        EXPECT_TRUE(f.Panel4.Visible());
        EXPECT_FALSE(f.pnlSleepBar.Visible());
        EXPECT_EQ(f.Panel4.Top(), 0);
    }
    {
        SCOPED_TRACE("splitter");
        RECT client{}, frame{};
        ::GetClientRect(f.Handle(), &client);
        ::GetWindowRect(f.Handle(), &frame);
        auto& s = f.Splitter1;
        const POINT from = fixture::ClientToScreen(f.Handle(), 200, s.Top() + s.Height() / 2);
        const int before = f.pnlBottom.Height();
        input::Drag(from, {from.x, from.y + 40});
        EXPECT_EQ(f.pnlBottom.Height(), before - 40) << "dragged 40 pixels down";
        // Above the window the pointer is at a negative y of the client area: the list takes all
        // it may, the client height less the 30 pixels of the design at the entry's DPI and less
        // every other strip, the hidden pnlSleepBar included.
        const int others =
            f.Panel4.Height() + f.pnlSleepBar.Height() + f.Panel6.Height() + s.Height() + f.Panel7.Height();
        const POINT again = fixture::ClientToScreen(f.Handle(), 200, s.Top() + s.Height() / 2);
        input::Drag(again, {again.x, frame.top - 100});
        EXPECT_EQ(f.pnlBottom.Height(), client.bottom - ::MulDiv(30, fixture::SystemDpiOfTheEntry(), 96) - others)
            << "dragged above the window";
    }
    {
        SCOPED_TRACE("hint");
        const RelayedMessages relays;
        const POINT onButton = fixture::Centre(f.btnRefresh);
        input::MoveCursor(onGrip);
        input::MoveTo(onButton);
        ASSERT_FALSE(relays.relayed.empty()) << "no mouse message was relayed to the toolbar's hint";
        const MSG& last = relays.relayed.back();
        EXPECT_EQ(last.hwnd, f.Panel4.Handle());
        EXPECT_EQ(PointText(last.pt), PointText(onButton)) << "where the relayed message says the pointer was";
    }
    {
        SCOPED_TRACE("capture");
        // The list has taken most of the tree's room.
        const POINT onTreeNow = fixture::Centre(f.TreeView1);
        input::MoveCursor(onTreeNow);
        fixture::PolylineRecorder recorder;
        f.btnStartClick(&f);
        EXPECT_TRUE(fixture::PumpUntil([&] { return LastCapturedWindow == f.TreeView1.Handle(); }, 10000))
            << "no tick recorded the tree within 10 s; the pointer " << fixture::WindowAtText(onTreeNow);
        f.btnEndClick(&f);
        fixture::ExpectOneFlashOn(recorder.Calls(), f.TreeView1.Handle());
    }
}

}  // namespace
