// Corvane.exe as a user starts it: a process of its own beside the fixture program, driven
// with real pointer and key input and read from outside through its tree and list controls.
// The tests share one session of the program; each makes the capture rows it needs and leaves
// capture off, failed or not, so any of them runs alone or in any order.
#include "e2e/CorvaneProcess.h"
#include "e2e/FixtureLayout.h"
#include "e2e/Remote.h"
#include "Main.h"
#include "support/AtomTable.h"
#include "support/Enumerate.h"
#include "support/HelperProcess.h"
#include "support/Input.h"
#include "support/Pump.h"
#include "support/SettledScreen.h"
#include "support/WindowReads.h"
#include "support/WineDifference.h"
#include "winsys/WinSys.h"
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using e2e::CorvaneProcess;
using e2e::kFixtureWindows;

using fixture::Centre;
using fixture::WaitFor;

std::string Hex(HWND wnd) { return HandleText(wnd); }

constexpr auto kWait = input::Settle::Wait;

// ---------------------------------------------------------------- the two processes

using e2e::ChildOfClass;

class E2ETest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fixtureApp = std::make_unique<fixture::HelperProcess>("e2e_fixture.exe", "");
        std::istringstream ready(fixtureApp->ReadyLine());
        std::string word;
        ready >> word;
        for (unsigned long h; ready >> std::hex >> h;) windows.push_back(reinterpret_cast<HWND>(h));
        corvane = std::make_unique<CorvaneProcess>();
        // The main window exists before its controls do.
        WaitFor(
            [] {
                mainWindow = corvane->FindMainWindow();
                tree = ChildOfClass(mainWindow, "SysTreeView32");
                list = ChildOfClass(mainWindow, "SysListView32");
                return tree && list;
            },
            10000);
        if (tree) {
            remote = std::make_unique<e2e::Remote>(tree);
            WaitForFilledTree(*remote, tree);
        }
    }
    // The pass fills the tree inside one tick: a count that has stopped growing is the whole tree.
    static bool WaitForFilledTree(const e2e::Remote& reader, HWND treeOfIt) {
        int last = -1;
        return WaitFor(
            [&] {
                const int now = reader.TreeCount(treeOfIt);
                const bool settled = now > 0 && now == last;
                last = now;
                return settled;
            },
            10000);
    }
    static void TearDownTestSuite() {
        remote.reset();
        corvane.reset();
        fixtureApp.reset();
        windows.clear();
    }
    void SetUp() override {
        ASSERT_EQ(windows.size(), static_cast<size_t>(e2e::kFixtureCount)) << fixtureApp->ReadyLine();
        ASSERT_NE(mainWindow, nullptr);
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(list, nullptr);
        ASSERT_GT(remote->TreeCount(tree), 0);
    }
    // A test that failed between Start and Stop leaves capture on: it is stopped here, so that
    // the next test's row counts are its own.
    void TearDown() override {
        if (!captureOn) return;
        SCOPED_TRACE("capture left on by the test, stopped after it");
        StopCapture();
    }

    static std::string Label(int index) {
        return "{" + Hex(windows[index]) + "}{" + e2e::kFixtureClass + "}{" + kFixtureWindows[index].text + "}";
    }
    static std::vector<std::string> Row(int row) {
        std::vector<std::string> texts;
        texts.reserve(5);
        for (int column = 0; column < 5; ++column) texts.push_back(remote->ListText(list, row, column));
        return texts;
    }
    static std::vector<std::string> ExpectedRow(int index) {
        const int parent = kFixtureWindows[index].parent;
        return {kFixtureWindows[index].text, e2e::kFixtureClass, Hex(windows[index]), kFixtureWindows[parent].text,
                e2e::kFixtureClass};
    }
    // Keys go to the foreground window. From another process the switch lands a little later.
    static void BringToFront(HWND wnd) {
        if (::GetForegroundWindow() != wnd) ::SetForegroundWindow(wnd);
        ASSERT_TRUE(WaitFor([wnd] { return ::GetForegroundWindow() == wnd; }, 3000))
            << "the window " << Hex(wnd) << " did not come to the front";
    }
    static void BringCorvaneToFront() { BringToFront(mainWindow); }

    // Start with a click on btnStart, then the pointer on Child A and on Child B until each has
    // its row at the top of the list. Capture stays on.
    static POINT OnStartButton() { return fixture::ClientToScreen(mainWindow, 74 + 12, 6 + 12); }
    static void RecordTwoRows() {
        captureOn = true;
        input::Click(OnStartButton(), kWait);
        // Start shows the list's column headers.
        ASSERT_TRUE(WaitFor([] { return !(::GetWindowLongA(list, GWL_STYLE) & LVS_NOCOLUMNHEADER); }, 2000))
            << "the list shows no column headers after Start";
        for (int index : {1, 2}) {
            ASSERT_TRUE(input::MoveTo(Centre(windows[index]), kWait));
            // A tick comes each second, and the flash of the row before holds it 0.8 s.
            ASSERT_TRUE(
                WaitFor([index] { return remote->ListCount(list) > 0 && Row(0)[2] == Hex(windows[index]); }, 5000))
                << "no row for " << Label(index);
        }
    }

    // Esc stops capture once the tick under way, frame flash and all, has ended. One thread
    // takes its input in order, so the End key after Esc, once it has moved the tree's caret
    // from the first node to the last, shows from outside that Esc was handled.
    static void StopCapture() {
        BringCorvaneToFront();
        GUITHREADINFO gui{sizeof gui};
        ::GetGUIThreadInfo(::GetWindowThreadProcessId(mainWindow, nullptr), &gui);
        ASSERT_EQ(gui.hwndFocus, tree) << "the keys would not go to the tree";
        const HTREEITEM first = remote->TreeNext(tree, nullptr, TVGN_ROOT);
        const HTREEITEM last = remote->TreeNext(tree, nullptr, TVGN_LASTVISIBLE);
        ASSERT_NE(first, last);
        // Wine's tree view moves no caret by key while nothing is selected.
        remote->TreeSelect(tree, first);
        ASSERT_EQ(remote->TreeNext(tree, nullptr, TVGN_CARET), first);
        input::Keys({VK_ESCAPE}, kWait);
        input::Keys({VK_END}, kWait);
        ASSERT_TRUE(WaitFor([&] { return remote->TreeNext(tree, nullptr, TVGN_CARET) == last; }, 5000))
            << "Corvane did not handle Esc and the End key after it within 5 s";
        captureOn = false;
    }

    static inline std::unique_ptr<fixture::HelperProcess> fixtureApp;
    static inline std::unique_ptr<CorvaneProcess> corvane;
    static inline std::unique_ptr<e2e::Remote> remote;
    static inline std::vector<HWND> windows;  // the fixture's, in the order of kFixtureWindows
    static inline HWND mainWindow, tree, list;
    static inline bool captureOn = false;  // from Start until StopCapture has seen it end
};

TEST_F(E2ETest, TreeListsTheFixtureWindowsUnderTheirParents) {
    HTREEITEM root = remote->TreeNext(tree, nullptr, TVGN_ROOT);
    while (root && remote->TreeText(tree, root).rfind("{" + Hex(windows[0]) + "}", 0) != 0)
        root = remote->TreeNext(tree, root, TVGN_NEXT);
    ASSERT_NE(root, nullptr) << "no root node for " << Label(0);
    EXPECT_EQ(remote->TreeText(tree, root), Label(0));

    // Each fixture window's node holds exactly the labels of its child windows, in the system's order.
    std::function<void(HTREEITEM, int)> check = [&](HTREEITEM node, int index) {
        std::vector<std::string> expected, actual;
        for (HWND child = ::GetWindow(windows[index], GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            for (int i = 0; i < e2e::kFixtureCount; ++i)
                if (windows[i] == child) expected.push_back(Label(i));
        std::vector<HTREEITEM> children;
        for (HTREEITEM c = remote->TreeNext(tree, node, TVGN_CHILD); c; c = remote->TreeNext(tree, c, TVGN_NEXT)) {
            children.push_back(c);
            actual.push_back(remote->TreeText(tree, c));
        }
        EXPECT_EQ(actual, expected) << "children of " << Label(index);
        for (size_t k = 0; k < children.size() && k < expected.size(); ++k)
            for (int i = 0; i < e2e::kFixtureCount; ++i)
                if (expected[k] == Label(i)) check(children[k], i);
    };
    check(root, 0);
}

TEST_F(E2ETest, StartThenPointerOverTwoWindowsRecordsThemNewestFirst) {
    const int before = remote->ListCount(list);
    const std::string underStart = Hex(::WindowFromPoint(OnStartButton()));
    RecordTwoRows();
    StopCapture();
    // The first tick may come while the pointer is still on Start: then the window under it
    // has the oldest of the new rows.
    const int added = remote->ListCount(list) - before;
    ASSERT_GE(added, 2);
    if (added == 3) {
        EXPECT_EQ(Row(2)[2], underStart) << "the oldest new row is not of the window under Start";
    }
    EXPECT_LE(added, 3) << "rows of windows the pointer never rested on";
    EXPECT_EQ(Row(0), ExpectedRow(2));
    EXPECT_EQ(Row(1), ExpectedRow(1));
}

TEST_F(E2ETest, EscStopsCapture) {
    RecordTwoRows();
    StopCapture();
    const int rows = remote->ListCount(list);
    RECT c{};
    ::GetWindowRect(windows[3], &c);
    const POINT onC{c.right - 40, c.bottom - 40};  // Child C, clear of its own child
    ASSERT_TRUE(input::MoveTo(onC, kWait));
    // Capture still on would record Child C at its next tick, a second after the last one, the
    // flash before it over: no row comes in as long as a busy machine's tick takes. Nor does a
    // tick of every timer, run at once in the program's thread after Esc was handled, record one.
    constexpr DWORD kTickWait = 3000;
    EXPECT_FALSE(WaitFor([&] { return remote->ListCount(list) != rows; }, kTickWait))
        << "the list went from " << rows << " rows to " << remote->ListCount(list) << " within " << kTickWait
        << " ms after Esc, the newest of " << Row(0)[2] << "; the pointer " << fixture::WindowAtText(onC);
    ASSERT_TRUE(corvane->TickTimersNow()) << "the program's timers did not answer";
    EXPECT_EQ(remote->ListCount(list), rows);
}

TEST_F(E2ETest, DoubleClickOnARowSelectsItsNodeAndFocusesTheTree) {
    RecordTwoRows();
    StopCapture();
    const RECT row = remote->ListRowRect(list, 1);  // the older row: Child A
    EXPECT_GE(row.top, 16);  // under the header
    EXPECT_GE(row.bottom - row.top, 16);
    EXPECT_LE(row.bottom - row.top, 17);
    POINT pt{row.left + 20, (row.top + row.bottom) / 2};
    ::ClientToScreen(list, &pt);
    input::Click(pt, kWait, 2);

    const std::string prefix = "{" + Hex(windows[1]) + "}";
    EXPECT_TRUE(WaitFor(
        [&prefix] {
            HTREEITEM caret = remote->TreeNext(tree, nullptr, TVGN_CARET);
            return caret && remote->TreeText(tree, caret).rfind(prefix, 0) == 0;
        },
        2000))
        << "selected: " << remote->TreeText(tree, remote->TreeNext(tree, nullptr, TVGN_CARET));
    GUITHREADINFO gui{sizeof gui};
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(mainWindow, nullptr), &gui);
    EXPECT_EQ(gui.hwndFocus, tree);
}

// A second copy of the program lays its objects out as the first does, and its windows carry
// a property of the same kind. With the pointer on the second's grip and on its About dialog,
// the first stays alive, answers, and leaves its own grip out.
TEST_F(E2ETest, SecondCorvaneUnderThePointerLeavesTheFirstAliveAndItsGripOut) {
    CorvaneProcess second;
    HWND other = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (other = second.FindMainWindow()) && ::IsWindowVisible(other); }, 10000));
    ASSERT_EQ(::WaitForInputIdle(second.Process(), 10000), 0u) << "the second Corvane did not come to its message loop";
    // To the screen's bottom-right corner, clear of the first's grip.
    RECT r{};
    ::GetWindowRect(other, &r);
    ::SetWindowPos(other, HWND_TOP, ::GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left),
                   ::GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top), 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    // The face of the upright grip: silver, lavender when lit.
    const POINT face = fixture::ClientToScreen(mainWindow, 1, 14);
    auto gripLit = [&] { return fixture::ScreenPixel(face) == RGB(200, 200, 255); };
    auto answers = [] {
        DWORD_PTR result = 0;
        return ::WaitForSingleObject(corvane->Process(), 0) == WAIT_TIMEOUT &&
               ::SendMessageTimeoutW(mainWindow, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result) != 0;
    };
    // Two hover polls of the first, run in its thread with the pointer where it is now, then
    // its grip repainted, and read once the first is back in its loop with it on the screen.
    // Wine puts what the first drew on the screen as its thread waits, later on a busy machine:
    // the pixel is read until two reads a quarter of a second apart agree.
    auto gripLitAfterPolls = [&] {
        EXPECT_TRUE(corvane->TickTimersNow()) << "the first's hover poll did not run";
        EXPECT_TRUE(corvane->TickTimersNow()) << "the first's hover poll did not run";
        ::UpdateWindow(::WindowFromPoint(face));
        EXPECT_TRUE(answers());
        // A screen pixel as a bitmap holds it, 0xRRGGBB: lavender, RGB(200, 200, 255).
        return fixture::SettledScreen({face.x, face.y, face.x + 1, face.y + 1}, 250, 3000).front() == 0xC8C8FF;
    };
    // The pixel read sees the first's own grip light up and go out.
    ASSERT_TRUE(input::MoveTo(fixture::ClientToScreen(mainWindow, 4, 5), kWait));
    ASSERT_TRUE(WaitFor(gripLit, 2000)) << "the grip's face reads " << std::hex << fixture::ScreenPixel(face);
    ASSERT_TRUE(input::MoveTo(fixture::ClientToScreen(mainWindow, 86, 18), kWait));  // a toolbar button
    ASSERT_TRUE(WaitFor([&] { return !gripLit(); }, 2000));

    const POINT otherGrip = fixture::ClientToScreen(other, 4, 5);
    ASSERT_TRUE(WaitFor(
        [&] { return ::WindowFromPoint(otherGrip) != ::WindowFromPoint(fixture::ClientToScreen(other, 200, 200)); },
        2000));
    ASSERT_TRUE(input::MoveTo(otherGrip, kWait));
    EXPECT_FALSE(gripLitAfterPolls()) << "the first's grip lit up for the second's";

    input::Click(fixture::ClientToScreen(other, 130 + 12, 6 + 12), kWait);  // the second's About button
    HWND about = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (about = second.ShownWindowOfClass("TfrmAbout")) != nullptr; }, 3000));
    ASSERT_TRUE(input::MoveTo(Centre(about), kWait));
    EXPECT_FALSE(gripLitAfterPolls()) << "the first's grip lit up for the second's About dialog";

    ::PostMessageW(about, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(about); }, 3000));
    ::PostMessageW(other, WM_CLOSE, 0, 0);
    EXPECT_EQ(::WaitForSingleObject(second.Process(), 5000), WAIT_OBJECT_0);
}

// A copy of its own, so that the session's stays for the other tests.
TEST_F(E2ETest, ExitFromTheMenuEndsTheProcessWithCodeZero) {
    CorvaneProcess own;
    HWND wnd = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (wnd = own.FindMainWindow()) && ::IsWindowVisible(wnd); }, 10000))
        << "the program's main window did not show";
    ASSERT_EQ(::WaitForInputIdle(own.Process(), 10000), 0u) << "the program did not come to its message loop";
    // Its first pass, a moment after start, is over before the keys come.
    HWND ownTree = ChildOfClass(wnd, "SysTreeView32");
    ASSERT_NE(ownTree, nullptr);
    ASSERT_TRUE(WaitForFilledTree(e2e::Remote(ownTree), ownTree)) << "the program's tree did not fill";
    BringToFront(wnd);
    input::Keys({VK_MENU, 'F'}, kWait);
    // X chooses Exit only once the File menu is open: its popup is a window of class #32768.
    ASSERT_TRUE(WaitFor([&] { return own.ShownWindowOfClass("#32768") != nullptr; }, 3000))
        << "the File menu did not open";
    input::Keys({'X'}, kWait);
    ASSERT_EQ(::WaitForSingleObject(own.Process(), 5000), WAIT_OBJECT_0) << "the program did not end";
    DWORD code = 1;
    ::GetExitCodeProcess(own.Process(), &code);
    EXPECT_EQ(code, 0u);
}

// ---------------------------------------------------------------- a start that fails

// A window that cannot be made at start-up is shown in the standard error box, and the program
// ends with code 1 once the box is closed. With the global atom table full, a window class of a
// new name cannot be registered where class names are atoms of that table, as under Wine, and
// the main window is not made. Windows keeps class names in a table of their own, and nothing
// else of a start needs a new global atom there, so the program starts. The test tries a class
// of its own to know which case it makes.
TEST(StartUpTest, WindowThatCannotBeMadeShowsTheErrorBoxAndEndsWithCodeOne) {
    std::unique_ptr<CorvaneProcess> corvane;
    HWND box = nullptr, mainForm = nullptr;
    bool classRegistered = false;
    {
        const fixture::FullAtomTable full;
        classRegistered = fixture::NewClassRegisters();
        corvane = std::make_unique<CorvaneProcess>();
        WaitFor(
            [&] {
                box = corvane->ShownWindowOfClass("#32770");
                mainForm = corvane->ShownWindowOfClass("TMainForm");
                return box || mainForm;
            },
            10000);
    }
    WINE_DIFFERENCE("a new window class registered with the global atom table full", classRegistered, !classRegistered);
    if (classRegistered) {
        EXPECT_EQ(box, nullptr) << "an error box at start";
        EXPECT_NE(mainForm, nullptr) << "no main window";
        return;
    }
    ASSERT_NE(box, nullptr) << "no error box";
    wchar_t caption[64] = {}, text[256] = {};
    ::GetWindowTextW(box, caption, 64);
    ::GetWindowTextW(::GetDlgItem(box, 0xFFFF), text, 256);  // the box's text, as Windows numbers it
    EXPECT_STREQ(caption, L"Corvane");
    EXPECT_EQ(ui::WideToUtf8(text), "ウィンドウクラスを登録できません");
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_EQ(::WaitForSingleObject(corvane->Process(), 10000), WAIT_OBJECT_0) << "the program did not end";
    DWORD code = 0;
    ::GetExitCodeProcess(corvane->Process(), &code);
    EXPECT_EQ(code, 1u);
}

}  // namespace
