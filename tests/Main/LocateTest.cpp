// Showing the selected node's window from the tree, and finding a capture-list row in the tree.
#include "support/Activations.h"
#include "support/Drawing.h"
#include "support/Input.h"
#include "support/MainFormFixture.h"
#include "support/Pump.h"
#include "support/Sampler.h"
#include "support/TestWindow.h"
#include "support/WindowReads.h"
#include "winsys/WinSys.h"
#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using fixture::FindNode;
using fixture::MainFormFixture;

// Records each change of the foreground window, from a thread of its own: showing a window
// blocks the thread that asks for it.
class ForegroundChanges {
public:
    // Waits for a look that began after the call: the recorder has seen the window in front now.
    void AwaitLook() { EXPECT_TRUE(sampler_.AwaitLook()) << "the foreground recorder made no look"; }
    const std::vector<HWND>& Stop() {
        sampler_.Stop();
        return seen_;
    }

private:
    bool Look() {
        HWND now = ::GetForegroundWindow();
        if (seen_.empty() || seen_.back() != now) seen_.push_back(now);
        return true;
    }

    std::vector<HWND> seen_;
    fixture::BackgroundSampler sampler_{5, [this] { return Look(); }};
};

class LocateTest : public MainFormFixture {
protected:
    // Two top-level windows of the tests' own, listed in a fresh tree, the main window in front.
    // They lie above it, so they keep to the screen's bottom right, clear of its toolbar and tree
    // however small the system's scale makes the screen (640 x 512 at 192 DPI).
    void SetUp() override {
        MainFormFixture::SetUp();
        const int right = ::GetSystemMetrics(SM_CXSCREEN), bottom = ::GetSystemMetrics(SM_CYSCREEN);
        first_ = std::make_unique<fixture::TestWindow>(nullptr, "first", WS_POPUP | WS_VISIBLE, right - 260,
                                                       bottom - 100, 120, 80);
        second_ = std::make_unique<fixture::TestWindow>(nullptr, "second", WS_POPUP | WS_VISIBLE, right - 130,
                                                        bottom - 100, 120, 80);
        RefreshTree();
        ::SetForegroundWindow(form().Handle());
        fixture::PumpUntilIdle();
        ASSERT_EQ(::GetForegroundWindow(), form().Handle());
    }
    void TearDown() override {
        first_.reset();
        second_.reset();
        MainFormFixture::TearDown();
    }

    HTREEITEM Node(const fixture::TestWindow& w) {
        HTREEITEM node = FindNode(form().TreeView1, w.get());
        EXPECT_NE(node, nullptr);
        return node;
    }

    std::unique_ptr<fixture::TestWindow> first_, second_;
};

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A right-click on the second window's row, and the Show window button: both show the
// selected first window, then bring the main window back. A quick right double-click is
// two presses: it shows the window twice.
TEST_F(LocateTest, ShowsTheSelectedNodesWindowAndComesBackToTheFront) {
    auto& f = form();
    HTREEITEM selected = Node(*first_), clicked = Node(*second_);
    f.TreeView1.Select(selected);
    fixture::PumpUntilIdle();
    RECT row;
    ASSERT_TRUE(TreeView_GetItemRect(f.TreeView1.Handle(), clicked, &row, TRUE));
    const POINT onRow = fixture::Centre(f.TreeView1.Handle(), row);
    // The windows activated, in order, as the window system tells them.
    fixture::ActivationRecorder activations({f.Handle(), first_->get()});
    struct Case {
        const char* name;
        std::function<void()> act;
        int shows;
    } cases[] = {
        {"right-click on another row", [&] { input::RightClick(onRow); }, 1},
        {"btnFindWin", [&] { f.btnFindWinClick(nullptr); }, 1},
        {"quick right double-click", [&] { input::RightClick(onRow, input::Settle::Pump, 2); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        activations.Clear();
        ForegroundChanges recorder;
        recorder.AwaitLook();
        c.act();
        std::vector<HWND> expected;
        for (int i = 0; i < c.shows; ++i) expected.insert(expected.end(), {first_->get(), f.Handle()});
        // Each show ends with the main window activated again: the last activation expected is
        // the end of the last show, wherever the input queue delivered the clicks.
        EXPECT_TRUE(fixture::PumpUntil([&] { return activations.Activated().size() >= expected.size(); }, 15000))
            << "within 15 s " << activations.Activated().size() << " of " << expected.size() << " activations came";
        fixture::PumpUntilIdle();
        recorder.AwaitLook();
        EXPECT_EQ(activations.Activated(), expected);
        // Between two shows the main window is in front for a moment only, too short for the
        // recorder to see every time.
        if (c.shows == 1) {
            EXPECT_EQ(recorder.Stop(), (std::vector<HWND>{f.Handle(), first_->get(), f.Handle()}));
        }
        EXPECT_EQ(f.TreeView1.Selected(), selected);
        EXPECT_EQ(::GetForegroundWindow(), f.Handle());
    }
}

TEST_F(LocateTest, OtherButtonsAndNoSelectionShowNothing) {
    auto& f = form();
    struct Case {
        const char* name;
        TMouseButton button;
        bool select;
    } cases[] = {
        {"left button", TMouseButton::mbLeft, true},
        {"middle button", TMouseButton::mbMiddle, true},
        {"no selection", TMouseButton::mbRight, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.TreeView1.Select(c.select ? Node(*first_) : nullptr);
        ASSERT_EQ(f.TreeView1.Selected() != nullptr, c.select);
        ForegroundChanges recorder;
        recorder.AwaitLook();
        const auto start = std::chrono::steady_clock::now();
        f.TreeView1MouseDown(&f.TreeView1, c.button, 0, 5, 5);
        // Showing takes 1.3 s: the window to the front, 500 ms, the 800 ms flash. Nothing of it
        // may run, so the call ends before the first 500 ms.
        EXPECT_LT(MillisecondsSince(start), 500.0);
        recorder.AwaitLook();
        EXPECT_EQ(recorder.Stop(), std::vector<HWND>{f.Handle()});
    }
}

// A real right-click on another row, and a real click on Show window: the selected node's
// window comes to the front, 500 ms later it flashes, and then the main window comes back.
TEST_F(LocateTest, ShowFlashesTheWindowInFrontBeforeTheMainWindowComesBack) {
    using Clock = std::chrono::steady_clock;
    auto& f = form();
    HTREEITEM selected = Node(*first_), clicked = Node(*second_);
    f.TreeView1.Select(selected);
    fixture::PumpUntilIdle();
    ASSERT_TRUE(f.btnFindWin.Enabled());
    RECT row;
    ASSERT_TRUE(TreeView_GetItemRect(f.TreeView1.Handle(), clicked, &row, TRUE));
    // When each window was last activated, as the window system tells it; the clock's epoch
    // for not yet.
    fixture::ActivationRecorder activations({f.Handle(), first_->get()});
    const auto firstActive = [&] { return activations.LastActivated(first_->get()).value_or(Clock::time_point{}); };
    const auto mainActive = [&] { return activations.LastActivated(f.Handle()).value_or(Clock::time_point{}); };
    const struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"right-click on another row", [&] { input::RightClick(fixture::Centre(f.TreeView1.Handle(), row)); }},
        {"Show window clicked", [&] { input::Click(fixture::Centre(f.btnFindWin)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        activations.Clear();
        fixture::PolylineRecorder recorder;
        c.act();
        ASSERT_TRUE(fixture::PumpUntil(
            [&] { return firstActive() != Clock::time_point{} && mainActive() > firstActive(); }, 15000))
            << "the window was not shown and the main window brought back within 15 s";
        const auto& calls = recorder.Calls();
        fixture::ExpectOneFlashOn(calls, first_->get());
        ASSERT_FALSE(calls.empty());
        // The show waits 500 ms before the flash; a wait may end a clock tick early.
        const double wait = fixture::MillisecondsBetween(firstActive(), calls.front().at);
        EXPECT_GE(wait, 450.0) << "from the window's activation to the first draw";
        EXPECT_LT(wait, 5000.0) << "from the window's activation to the first draw";
        EXPECT_GE(fixture::MillisecondsBetween(calls.back().at, mainActive()), 0.0)
            << "from the last draw to the main window's activation";
        EXPECT_EQ(::GetForegroundWindow(), f.Handle());
    }
}

// ---------------------------------------------------------------- the capture list

class FindRowTest : public MainFormFixture {
protected:
    // A row of the capture list for a window, as a capture step would add it.
    int AddRow(HWND wnd) {
        const int row = form().lsvClass.InsertRow(0, winsys::GetWindowTextA(wnd));
        form().lsvClass.SetSubItem(row, 1, fixture::kTestWindowClass);
        form().lsvClass.SetSubItem(row, 2, HandleText(wnd));
        return row;
    }
};

// Depth first, a node before its children and a whole subtree before the next sibling.
int Position(const TTreeView& tree, HTREEITEM wanted) {
    int i = 0;
    for (HTREEITEM node = tree.FirstRoot(); node; node = tree.Next(node), ++i)
        if (node == wanted) return i;
    return -1;
}

TEST_F(FindRowTest, SelectsTheFirstNodeWhoseLabelHoldsTheHandle) {
    auto& f = form();
    fixture::TestWindow target(nullptr, "target", WS_POPUP | WS_VISIBLE, 20, 20, 120, 80);
    // A handle with a hex letter in it, so that its lower-case spelling differs.
    std::vector<fixture::TestWindow> plains;
    auto hasLetter = [](const std::string& s) { return s.find_first_of("ABCDEF") != std::string::npos; };
    do plains.emplace_back(nullptr, "plain", WS_POPUP | WS_VISIBLE, 160, 20, 120, 80);
    while (!hasLetter(HandleText(plains.back().get())) && plains.size() < 20);
    const fixture::TestWindow& plain = plains.back();
    std::string lower = HandleText(plain.get());
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_NE(lower, HandleText(plain.get()));
    // Created last, so listed first: a child whose text holds the target's handle in braces,
    // and windows whose texts hold the plain window's handle in lower case in braces and its
    // digits without braces, which the case-sensitive search for "{" + handle + "}" passes by.
    fixture::TestWindow decoyParent(nullptr, "decoy", WS_POPUP | WS_VISIBLE, 300, 20, 120, 80);
    fixture::TestWindow decoy(decoyParent.get(), "x{" + HandleText(target.get()) + "}y", WS_VISIBLE, 0, 0, 50, 20);
    fixture::TestWindow lowerCase(nullptr, "{" + lower + "}", WS_POPUP | WS_VISIBLE, 300, 120, 120, 80);
    fixture::TestWindow noBraces(nullptr, "x" + HandleText(plain.get()) + "y", WS_POPUP | WS_VISIBLE, 300, 220, 120,
                                 80);
    RefreshTree();
    ASSERT_LT(Position(f.TreeView1, FindNode(f.TreeView1, decoy.get())),
              Position(f.TreeView1, FindNode(f.TreeView1, target.get())));
    for (HWND earlier : {lowerCase.get(), noBraces.get()})
        ASSERT_LT(Position(f.TreeView1, FindNode(f.TreeView1, earlier)),
                  Position(f.TreeView1, FindNode(f.TreeView1, plain.get())));

    struct Case {
        const char* name;
        HWND row;
        HWND found;
    } cases[] = {
        {"an earlier label holds the handle", target.get(), decoy.get()},
        {"only its own node", plain.get(), plain.get()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.TreeView1.Select(f.TreeView1.FirstRoot());
        ASSERT_NE(f.TreeView1.Selected(), FindNode(f.TreeView1, c.found));
        f.btnFindWin.SetEnabled(false);
        f.lsvClass.SetFocus();
        fixture::PumpUntilIdle();
        f.lsvClass.Select(AddRow(c.row));
        f.lsvClassDblClick(&f.lsvClass);
        fixture::PumpUntilIdle();
        EXPECT_EQ(f.TreeView1.Selected(), FindNode(f.TreeView1, c.found));
        EXPECT_TRUE(f.TreeView1.Focused());
        EXPECT_TRUE(f.btnFindWin.Enabled());
    }
}

TEST_F(FindRowTest, RealDoubleClickOnARow) {
    auto& f = form();
    fixture::TestWindow target(nullptr, "target", WS_POPUP | WS_VISIBLE, 20, 20, 120, 80);
    RefreshTree();
    AddRow(target.get());
    RECT row;
    ASSERT_TRUE(ListView_GetItemRect(f.lsvClass.Handle(), 0, &row, LVIR_LABEL));
    input::Click(fixture::Centre(f.lsvClass.Handle(), row), input::Settle::Pump, 2);
    EXPECT_TRUE(fixture::PumpUntil([&] { return f.TreeView1.Focused(); }, 1000));
    EXPECT_EQ(f.TreeView1.Selected(), FindNode(f.TreeView1, target.get()));
    EXPECT_TRUE(f.btnFindWin.Enabled());
}

TEST_F(FindRowTest, NoSelectedRowNoNodeForItOrAnEmptyTreeChangesNothing) {
    auto& f = form();
    fixture::TestWindow target(nullptr, "target", WS_POPUP | WS_VISIBLE, 20, 20, 120, 80);
    RefreshTree();
    const int row = AddRow(target.get());
    f.lsvClass.SetFocus();

    // No row selected: the tree keeps its selection and the list its focus.
    HTREEITEM before = f.TreeView1.FirstRoot();
    f.TreeView1.Select(before);
    ASSERT_EQ(f.lsvClass.Selected(), -1);
    f.lsvClassDblClick(&f.lsvClass);
    fixture::PumpUntilIdle();
    EXPECT_EQ(f.TreeView1.Selected(), before);
    EXPECT_TRUE(f.lsvClass.Focused());

    // A row of a window made (hidden) after the pass: no node holds its handle, so the selection, a node
    // other than the first, stays where it is.
    fixture::TestWindow later(nullptr, "later", WS_POPUP, 160, 20, 120, 80);
    ASSERT_EQ(FindNode(f.TreeView1, later.get()), nullptr);
    HTREEITEM kept = f.TreeView1.Next(f.TreeView1.FirstRoot());
    ASSERT_NE(kept, nullptr);
    f.TreeView1.Select(kept);
    f.lsvClass.SetFocus();
    f.lsvClass.Select(AddRow(later.get()));
    f.lsvClassDblClick(&f.lsvClass);
    fixture::PumpUntilIdle();
    EXPECT_EQ(f.TreeView1.Selected(), kept);
    EXPECT_TRUE(f.lsvClass.Focused());

    // Empty tree: nothing to select, and neither the focus nor Show window changes.
    f.TreeView1.Clear();
    ASSERT_EQ(f.TreeView1.Selected(), nullptr);
    const bool showWindow = f.btnFindWin.Enabled();
    f.lsvClass.Select(row + 1);
    f.lsvClassDblClick(&f.lsvClass);
    fixture::PumpUntilIdle();
    EXPECT_TRUE(f.lsvClass.Focused());
    EXPECT_EQ(f.btnFindWin.Enabled(), showWindow);
}

}  // namespace
