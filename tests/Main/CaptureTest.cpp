// The capture list, driven by the real pointer and the real ticks of Timer1.
#include "support/CutTexts.h"
#include "support/Drawing.h"
#include "support/ErrorBoxWatcher.h"
#include "support/HelperProcess.h"
#include "support/Input.h"
#include "support/MainFormFixture.h"
#include "support/Pump.h"
#include "support/Seam.h"
#include "support/Stopwatch.h"
#include "support/Subclass.h"
#include "support/TestWindow.h"
#include "support/WindowReads.h"
#include "winsys/WinSys.h"
#include <algorithm>
#include <array>
#include <atomic>
#include <ostream>
#include <thread>

namespace {

using CaptureTest = fixture::MainFormFixture;
using fixture::PumpUntil;
using fixture::PumpUntilIdle;
using fixture::TestWindow;

struct Row {
    std::array<std::string, 5> texts;
    int image;
    bool operator==(const Row&) const = default;
};

void PrintTo(const Row& r, std::ostream* os) {
    *os << "{";
    for (const auto& t : r.texts) *os << '"' << t << "\" ";
    *os << "image " << r.image << "}";
}

std::vector<Row> Rows(const TListView& list) {
    std::vector<Row> rows;
    for (int i = 0; i < list.Count(); ++i) {
        Row r{{}, list.ImageIndex(i)};
        for (int c = 0; c < 5; ++c) r.texts[c] = list.Text(i, c);
        rows.push_back(r);
    }
    return rows;
}

// Rests the pointer on a screen point until the capture list holds count rows: one tick and one
// flash, about 2 s at most.
bool RestUntilRows(TMainForm& f, POINT pt, int count) {
    input::MoveCursor(pt);
    return PumpUntil([&] { return f.lsvClass.Count() == count; }, 10000);
}

// When each tick of a timer reached its handler, in stopwatch seconds, while the object lives:
// the timer's WM_TIMER handled by its window with the timer on. The program's handler runs
// after each.
class TickTimes {
public:
    explicit TickTimes(TTimer& timer) : timer_(timer), handler_(timer.OnTimer) {
        timer.OnTimer = [this](TObject* sender) {
            at_.push_back(stopwatch::Now());
            handler_(sender);
        };
    }
    ~TickTimes() { timer_.OnTimer = handler_; }
    TickTimes(const TickTimes&) = delete;
    TickTimes& operator=(const TickTimes&) = delete;

    const std::vector<double>& At() const { return at_; }
    size_t Count() const { return at_.size(); }
    // Pumps until count ticks have been handled in all; a busy machine's ticks come late.
    bool PumpUntilCount(size_t count) const {
        return PumpUntil([&] { return Count() >= count; }, static_cast<DWORD>(count - Count()) * 3000 + 3000);
    }

private:
    TTimer& timer_;
    TNotifyEvent handler_;
    std::vector<double> at_;
};

bool IsHandleText(const std::string& s) {
    if (s.size() != 8) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

int StringWidth(const TListView& list, const std::string& text) {
    return static_cast<int>(
        ::SendMessageA(list.Handle(), LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

// Columns 0 to 3 fit their widest text, the rows' texts included; column 4 takes the rest of
// the client width.
void ExpectColumnsFitted(TListView& list, const std::vector<Row>& rows) {
    int used = 0;
    for (int c = 0; c < 4; ++c) {
        const int width = list.ColumnWidth(c);
        for (const Row& r : rows) EXPECT_GT(width, StringWidth(list, r.texts[c])) << "column " << c;
        list.SetColumnWidth(c, LVSCW_AUTOSIZE);
        EXPECT_EQ(list.ColumnWidth(c), width) << "column " << c;
        used += width;
    }
    RECT client{};
    ::GetClientRect(list.Handle(), &client);
    ASSERT_LT(used, client.right);
    EXPECT_EQ(list.ColumnWidth(4), client.right - used);
}

// "キャプチャ A" in Shift-JIS, so the row keeps the bytes of the code page.
const std::string kTextA = "\x83\x4c\x83\x83\x83\x76\x83\x60\x83\x83 A";
const std::string kTextB = "child B, the widest text";

// A parentless pop-up with a child, away from the centred main window.
struct Desktop {
    TestWindow a{nullptr, kTextA, WS_POPUP | WS_VISIBLE, 20, 20, 300, 200};
    TestWindow b{a.get(), kTextB, WS_VISIBLE, 150, 20, 120, 80};
    POINT onA = fixture::ClientToScreen(a.get(), 20, 150);
    POINT onB = fixture::ClientToScreen(b.get(), 60, 40);
};

TEST_F(CaptureTest, CaptureRecordsEachNewWindowUnderThePointer) {
    TMainForm& f = form();
    Desktop d;
    PumpUntilIdle();
    ASSERT_EQ(::WindowFromPoint(d.onA), d.a.get());
    ASSERT_EQ(::WindowFromPoint(d.onB), d.b.get());
    const Row rowA{{kTextA, fixture::kTestWindowClass, HandleText(d.a.get()), "", ""}, 1};
    const Row rowB{{kTextB, fixture::kTestWindowClass, HandleText(d.b.get()), kTextA, fixture::kTestWindowClass}, 0};

    const TickTimes ticks(f.Timer1);
    f.btnStartClick(&f);
    // The empty list's columns are fitted from the start.
    PumpUntilIdle();
    ASSERT_EQ(f.lsvClass.Count(), 0);
    ExpectColumnsFitted(f.lsvClass, {});
    // Three ticks over A: the first records it, the later ones skip it.
    ASSERT_TRUE(RestUntilRows(f, d.onA, 1));
    ASSERT_TRUE(ticks.PumpUntilCount(ticks.Count() + 2)) << "Timer1 did not tick twice more over A";
    EXPECT_EQ(Rows(f.lsvClass), std::vector<Row>{rowA});
    EXPECT_EQ(LastCapturedWindow, d.a.get());

    // A, B, A: only a repeat of the last window is skipped; the newest row is first.
    ASSERT_TRUE(RestUntilRows(f, d.onB, 2));
    ASSERT_TRUE(RestUntilRows(f, d.onA, 3));
    const std::vector<Row> expected{rowA, rowB, rowA};
    EXPECT_EQ(Rows(f.lsvClass), expected);
    for (const Row& r : Rows(f.lsvClass)) EXPECT_TRUE(IsHandleText(r.texts[2])) << r.texts[2];

    // The columns are fitted again after the last row.
    ExpectColumnsFitted(f.lsvClass, expected);

    // Refresh of the tree leaves the rows alone.
    RefreshTree();
    EXPECT_EQ(Rows(f.lsvClass), expected);

    // Stopped, the pointer over B adds nothing: no tick comes before a timer of one and a half
    // intervals, set after Stop, has run out. Started again over A, the window recorded last, the
    // next tick adds nothing either.
    f.btnEndClick(&f);
    input::MoveCursor(d.onB);
    const size_t ticksWhenStopped = ticks.Count();
    bool intervalOver = false;
    TTimer later(f.Timer1.Interval() * 3 / 2, true);
    later.OnTimer = [&](TObject*) { intervalOver = true; };
    ASSERT_TRUE(PumpUntil([&] { return intervalOver; }, 10000)) << "a timer of 1.5 s did not run out in 10 s";
    later.SetEnabled(false);
    EXPECT_EQ(ticks.Count(), ticksWhenStopped) << "Timer1 ticked after Stop";
    EXPECT_EQ(Rows(f.lsvClass), expected);
    input::MoveCursor(d.onA);
    f.btnStartClick(&f);
    ASSERT_TRUE(ticks.PumpUntilCount(ticks.Count() + 1)) << "Timer1 did not tick after Start";
    EXPECT_EQ(Rows(f.lsvClass), expected);
    EXPECT_EQ(LastCapturedWindow, d.a.get());
}

// Each tick that records a window flashes that window's frame, once, before the next tick.
TEST_F(CaptureTest, EachRecordingTickFlashesTheRecordedWindow) {
    TMainForm& f = form();
    Desktop d;
    PumpUntilIdle();
    fixture::PolylineRecorder recorder;
    f.btnStartClick(&f);
    const struct {
        const char* name;
        POINT at;
        HWND recorded;
    } cases[] = {{"a pop-up", d.onA, d.a.get()}, {"its child", d.onB, d.b.get()}};
    int rows = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        ASSERT_TRUE(RestUntilRows(f, c.at, ++rows)) << "no row within 10 s";
        ASSERT_EQ(LastCapturedWindow, c.recorded);
        fixture::ExpectOneFlashOn(recorder.Calls(), c.recorded);
    }
    f.btnEndClick(&f);
}

// The program's own windows are recorded like any other.
TEST_F(CaptureTest, CaptureRecordsTheProgramsOwnWindows) {
    TMainForm& f = form();
    f.btnStartClick(&f);
    ASSERT_TRUE(RestUntilRows(f, fixture::ClientToScreen(f.TreeView1.Handle(), 100, 60), 1));
    ASSERT_TRUE(RestUntilRows(f, fixture::ClientToScreen(f.Panel4.Handle(), 250, 20), 2));
    const std::vector<Row> expected{
        {{"", "TPanel", HandleText(f.Panel4.Handle()), "Corvane", "TMainForm"}, 0},
        {{"", "SysTreeView32", HandleText(f.TreeView1.Handle()), "", "TPanel"}, 0},
    };
    EXPECT_EQ(Rows(f.lsvClass), expected);
}

// A text cut inside its last character is recorded without that character, in the window's
// cell and in its parent's: each cell holds what was read.
TEST_F(CaptureTest, CaptureRecordsTextsCutMidCharacterAsRead) {
    TMainForm& f = form();
    fixture::HelperProcess helper("cut_text_fixture.exe", "");
    const auto texts = fixture::CutTexts();
    const auto windows = fixture::ParseCutTextWindows(helper.ReadyLine());
    ASSERT_EQ(windows.size(), texts.size()) << helper.ReadyLine();
    f.btnStartClick(&f);
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].name);
        const POINT pt = fixture::ClientToScreen(windows[i].child, 50, 20);
        ASSERT_TRUE(fixture::WaitFor([&] { return ::WindowFromPoint(pt) == windows[i].child; }, 3000))
            << "the helper's window is not the one under its point after 3 s: " << fixture::WindowAtText(pt);
        ASSERT_TRUE(RestUntilRows(f, pt, static_cast<int>(i) + 1));
        const Row expected{{texts[i].read, fixture::kCutTextClass, HandleText(windows[i].child), texts[i].read,
                            fixture::kCutTextClass},
                           0};
        EXPECT_EQ(Rows(f.lsvClass).front(), expected);
    }
}

// The system refuses the position, as Windows does while another desktop takes the input.
BOOL WINAPI RefusePosition(POINT*) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

// A tick whose position read fails records nothing, not the window at the screen's corner
// either; the next tick reads again.
TEST_F(CaptureTest, CaptureTickWhosePointerReadFailsDoesNothing) {
    TMainForm& f = form();
    Desktop d;
    TestWindow corner{nullptr, "corner", WS_POPUP | WS_VISIBLE, 0, 0, 60, 60};
    PumpUntilIdle();
    ASSERT_EQ(::WindowFromPoint({0, 0}), corner.get());
    input::MoveCursor(d.onA);
    const TickTimes ticks(f.Timer1);
    {
        const fixture::ScopedSeam refused(winsys::SystemGetCursorPos, RefusePosition);
        f.btnStartClick(&f);
        ASSERT_TRUE(ticks.PumpUntilCount(2)) << "Timer1 did not tick twice";
        EXPECT_EQ(f.lsvClass.Count(), 0);
        EXPECT_EQ(LastCapturedWindow, nullptr);
    }
    ASSERT_TRUE(PumpUntil([&] { return f.lsvClass.Count() == 1; }, 3000));
    EXPECT_EQ(f.lsvClass.Text(0, 2), HandleText(d.a.get()));
}

// While the list refuses rows every capture tick fails and raises the error box, whose modal
// loop goes on delivering the timers' messages. While the box is open no capture tick comes,
// but the hover poll goes on; once it is closed and the list takes rows again, the next tick
// records the window. With the list refusing again, the box that a tick opens is closed and
// the main window takes a click on Stop.
TEST_F(CaptureTest, FailingCaptureTickShowsOneErrorBoxAtATime) {
    TMainForm& f = form();
    std::atomic<bool> refuse{true};
    fixture::Subclass refusing(f.lsvClass.Handle(), [&refuse](UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == LVM_INSERTITEMA && refuse) return -1;
        return std::nullopt;
    });
    std::atomic<int> polls{0};
    f.tmrBarCheck.OnTimer = [&polls, poll = f.tmrBarCheck.OnTimer](TObject* sender) {
        ++polls;
        poll(sender);
    };
    const POINT stop = fixture::ClientToScreen(f.Panel4.Handle(), f.btnEnd.Left() + 12, f.btnEnd.Top() + 12);
    const POINT tree = fixture::ClientToScreen(f.TreeView1.Handle(), 100, 60);
    input::MoveCursor(tree);
    ::SetForegroundWindow(f.Handle());
    PumpUntilIdle();

    std::atomic<size_t> mostOpen{0}, openedAfterStop{0};
    std::atomic<int> pollsWhileOpen{-1}, rowsAfterTheFault{-1};
    std::atomic<bool> done{false};
    // The most boxes open at once, leaving out those already closed.
    auto watch = [](std::atomic<size_t>& most, DWORD ms, const std::vector<HWND>& closed) {
        const DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < ms) {
            auto boxes = fixture::ShownMessageBoxes();
            std::erase_if(boxes,
                          [&](HWND box) { return std::find(closed.begin(), closed.end(), box) != closed.end(); });
            most = std::max(most.load(), boxes.size());
            ::Sleep(20);
        }
    };
    auto closeAll = [] {
        for (HWND box : fixture::ShownMessageBoxes()) ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    };
    auto anyOpen = [] { return !fixture::ShownMessageBoxes().empty(); };
    std::thread watcher([&] {
        if (fixture::WaitFor(anyOpen, 3000)) {
            // Three more capture ticks fall due while the box is open.
            const int pollsBefore = polls;
            watch(mostOpen, 3500, {});
            pollsWhileOpen = polls - pollsBefore;
            refuse = false;
            closeAll();
            fixture::WaitFor([&] { return ListView_GetItemCount(f.lsvClass.Handle()) > 0; }, 3000);
            rowsAfterTheFault = ListView_GetItemCount(f.lsvClass.Handle());
            // Another window than the one recorded, so that the next tick fails again.
            refuse = true;
            ::SetCursorPos(stop.x, stop.y);
            if (fixture::WaitFor(anyOpen, 3000)) {
                // The click is queued before the loop can fetch the next tick: input comes first.
                const std::vector<HWND> closed = fixture::ShownMessageBoxes();
                closeAll();
                input::Click(stop, input::Settle::Wait);
                watch(openedAfterStop, 2500, closed);
            }
        }
        refuse = false;
        fixture::WaitFor(
            [&] {
                closeAll();
                return !anyOpen();
            },
            5000);
        done = true;
    });
    f.btnStartClick(&f);
    PumpUntil([&] { return done.load(); }, 25000);
    watcher.join();
    EXPECT_EQ(mostOpen, 1u);
    EXPECT_GT(pollsWhileOpen, 0) << "the hover poll stopped while the box was open";
    EXPECT_EQ(rowsAfterTheFault, 1) << "no tick recorded the window once the box was closed";
    EXPECT_FALSE(f.Timer1.Enabled());
    EXPECT_EQ(openedAfterStop, 0u);
    ASSERT_EQ(f.lsvClass.Count(), 1);
    EXPECT_EQ(f.lsvClass.Text(0, 2), HandleText(f.TreeView1.Handle()));
}

// Start records nothing at once: the first tick comes a second after Start, and each next one a
// second after the last, each making its row before the next comes, with the pointer moved to the
// other window as each row is made, so that every tick finds a new one. The flash is shorter than
// the interval, so it does not delay the tick after it. The timer falls due each second from
// Start: a tick taken late does not put off the next, so two ticks may come less than a second
// apart, but tick i never comes before i + 1 seconds after Start. The bounds below take the ticks
// of a busy machine. A tick is read where its WM_TIMER reaches Timer1's window, before the timer does
// anything with it, with the rows the list then holds.
TEST_F(CaptureTest, CaptureTicksComeOneSecondApart) {
    TMainForm& f = form();
    Desktop d;
    PumpUntilIdle();
    const POINT points[] = {d.onA, d.onB};
    std::vector<double> rows;
    fixture::Subclass moving(f.lsvClass.Handle(), [&](UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg != LVM_INSERTITEMA) return std::nullopt;
        rows.push_back(stopwatch::Now());
        const POINT next = points[rows.size() % 2];
        ::SetCursorPos(next.x, next.y);
        return std::nullopt;
    });
    struct Tick {
        double at;
        int rowsThen;
    };
    std::vector<Tick> ticks;
    fixture::Subclass ticking(f.Timer1.Handle(), [&](UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_TIMER) ticks.push_back({stopwatch::Now(), f.lsvClass.Count()});
        return std::nullopt;
    });
    input::MoveCursor(d.onA);
    const double start = stopwatch::Now();
    f.btnStartClick(&f);
    ASSERT_TRUE(PumpUntil([&] { return rows.size() >= 4; }, 12000)) << "only " << rows.size() << " rows in 12 s";
    f.btnEndClick(&f);
    EXPECT_GE(ticks.size(), rows.size()) << "more rows than ticks";
    constexpr double kEarly = 0.1, kLatest = 2.5;
    for (size_t i = 0; i < rows.size() && i < ticks.size(); ++i) {
        const double since = ticks[i].at - (i == 0 ? start : ticks[i - 1].at);
        SCOPED_TRACE(testing::Message() << "tick " << i << ", " << static_cast<int>(since * 1000) << " ms after "
                                        << (i == 0 ? "Start" : "the tick before"));
        EXPECT_GE(ticks[i].at - start, static_cast<double>(i + 1) - kEarly) << "the tick came before its second";
        EXPECT_LE(since, kLatest);
        EXPECT_EQ(ticks[i].rowsThen, static_cast<int>(i)) << "rows in the list when the tick came";
        EXPECT_GT(rows[i], ticks[i].at) << "the row came before its tick";
        if (i + 1 < ticks.size()) {
            EXPECT_LT(rows[i], ticks[i + 1].at) << "the row came after the next tick";
        }
    }
    // Newest first: B, A, B, A.
    for (int i = 0; i < f.lsvClass.Count(); ++i)
        EXPECT_EQ(f.lsvClass.Text(i, 2), HandleText((f.lsvClass.Count() - 1 - i) % 2 ? d.b.get() : d.a.get()))
            << "row " << i;
}

}  // namespace
