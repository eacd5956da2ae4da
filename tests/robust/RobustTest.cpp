// The program under stress: windows that come and go during a pass, a crowded desktop, a
// window that vanishes while it is being read, and showing a window that is gone.
#include "support/FixtureProgram.h"
#include "support/HelperProcess.h"
#include "support/Input.h"
#include "support/MainFormFixture.h"
#include "support/Pump.h"
#include "support/Sampler.h"
#include "support/Stopwatch.h"
#include "support/TestWindow.h"
#include "support/WindowReads.h"
#include "winsys/WinSys.h"
#include <windowsx.h>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>

namespace {

using fixture::HelperProcess;
using fixture::TestWindow;

// The shortest label that passes has 14 characters: "{", eight digits, "}{", "}{" and "}", with
// both later parts empty. The length is tested first because compare throws when its start lies
// past the end. The digits A to F must be upper case.
bool WellFormed(const std::string& label) {
    if (label.size() < 14 || label[0] != '{' || label.compare(9, 2, "}{") != 0 || label.back() != '}') return false;
    for (int i = 1; i <= 8; ++i)
        if (!std::isdigit(static_cast<unsigned char>(label[i])) && (label[i] < 'A' || label[i] > 'F')) return false;
    // The search starts at 11, past the separator at 9 and 10, so it has to find a second one.
    return label.find("}{", 11) != std::string::npos;
}

class RobustTest : public fixture::MainFormFixture {};

// The churn fixture keeps some of its windows until it is told to let them go, so that each
// pass lists windows that are still there when their parent is compared, however long the pass
// takes; the others come and go while the pass runs.
TEST_F(RobustTest, PassWhileAnotherProcessCreatesAndDestroysWindows) {
    WaitForTree();
    HelperProcess churn("churn_fixture.exe", "");
    const std::string& ready = churn.ReadyLine();
    ASSERT_EQ(ready.rfind("ready ", 0), 0u) << ready;
    const HWND control = fixture::HandlesInLine(ready.substr(6)).at(0);
    const TTreeView& tree = form().TreeView1;
    // Churned nodes whose window was still there to compare its parent with, those whose window
    // was gone by then, churned windows there after the pass that it did not list, and churned
    // child windows found under their parent's node.
    int churnChecked = 0, churnGone = 0, churnCame = 0, churnChildrenPlaced = 0;
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        ASSERT_TRUE(fixture::WaitFor([] { return ::FindWindowA("CorvaneChurn", "kept") != nullptr; }, 10000))
            << "the churn fixture made no window to keep within 10 s";
        const double start = stopwatch::Now();
        RefreshTree();
        const double seconds = stopwatch::Now() - start;
        std::map<std::string, int> seen;
        int churnNodes = 0, keptNodes = 0, keptChecked = 0;
        for (HTREEITEM node = tree.FirstRoot(); node; node = tree.Next(node)) {
            const std::string label = tree.Text(node);
            ASSERT_TRUE(WellFormed(label)) << label;
            EXPECT_EQ(++seen[label.substr(1, 8)], 1) << "listed twice: " << label;
            const bool churned = label.find("}{CorvaneChurn}{") == 9;
            const bool kept = label.ends_with("}{CorvaneChurn}{kept}");
            churnNodes += churned;
            keptNodes += kept;
            HWND wnd = HandleFromLabel(label);
            HTREEITEM parent = tree.ParentOf(node);
            HWND expected = parent ? HandleFromLabel(tree.Text(parent)) : ::GetDesktopWindow();
            // A window that is gone has no parent to compare; one that dies between the two
            // reads answers null and is gone afterwards. Any other answer must be its parent.
            if (!::IsWindow(wnd)) {
                churnGone += churned;
                continue;
            }
            HWND actual = ::GetAncestor(wnd, GA_PARENT);
            if (!actual && !::IsWindow(wnd)) {
                churnGone += churned;
                continue;
            }
            EXPECT_EQ(actual, expected) << label;
            churnChecked += churned;
            keptChecked += kept;
            churnChildrenPlaced += churned && parent && actual == expected;
        }
        for (HWND top : fixture::TopLevelWindowsOf(churn.Id()))
            churnCame += fixture::FindNode(tree, top) == nullptr && winsys::GetClassNameA(top) == "CorvaneChurn";
        std::printf("[ figures  ] pass %d: %.2f s, %d churned nodes, %d of kept windows\n", pass, seconds, churnNodes,
                    keptNodes);
        EXPECT_GT(churnNodes, 0);
        EXPECT_GT(keptNodes, 0) << "the pass listed none of the windows the fixture keeps";
        EXPECT_EQ(keptChecked, keptNodes) << "a kept window was gone before its parent could be compared";
        DWORD_PTR letGo = 0;
        ASSERT_NE(::SendMessageTimeoutW(control, WM_APP, 0, 0, SMTO_ABORTIFHUNG, 10000, &letGo), 0)
            << "the churn fixture did not let its kept windows go within 10 s";
    }
    std::printf(
        "[ figures  ] over 3 passes: %d churned nodes compared with their parent (%d children under it), %d gone "
        "first; %d churned windows there after their pass that it did not list\n",
        churnChecked, churnChildrenPlaced, churnGone, churnCame);
    EXPECT_GT(churnChildrenPlaced, 0) << "no churned child window was found under its parent's node";
    EXPECT_GT(churnGone + churnCame, 0) << "no churned window came or went while a pass ran";
}

TEST_F(RobustTest, PassListsADesktopOfTenThousandWindows) {
    WaitForTree();
    // 100 tops with 99 children each make 10,000 windows. The children are declared last and so
    // destroyed first, while their parents still exist.
    std::vector<TestWindow> tops, children;
    for (int t = 0; t < 100; ++t) {
        tops.emplace_back(nullptr, "top " + std::to_string(t), WS_POPUP);
        for (int c = 0; c < 99; ++c) children.emplace_back(tops.back().get(), "child " + std::to_string(c), 0);
    }
    form().btnRefreshClick(nullptr);
    const double seconds = stopwatch::SecondsFor([&] { form().tmrDefaultTimer(nullptr); });
    std::printf("[ figures  ] tree pass over %d test windows (%d nodes): %.2f s\n",
                static_cast<int>(tops.size() + children.size()), form().TreeView1.Count(), seconds);
    RecordProperty("pass_ms", static_cast<int>(seconds * 1000));

    const TTreeView& tree = form().TreeView1;
    // One walk of the tree fills this map from a window's handle digits to its parent's, empty for
    // a root, so the 10,000 lookups below need no search of the tree.
    std::map<std::string, std::string> parentOf;
    for (HTREEITEM node = tree.FirstRoot(); node; node = tree.Next(node)) {
        HTREEITEM parent = tree.ParentOf(node);
        parentOf[tree.Text(node).substr(1, 8)] = parent ? tree.Text(parent).substr(1, 8) : "";
    }
    int missing = 0, misplaced = 0;
    for (const TestWindow& top : tops) {
        auto it = parentOf.find(HandleText(top.get()));
        missing += it == parentOf.end();
        misplaced += it != parentOf.end() && !it->second.empty();
    }
    for (const TestWindow& child : children) {
        auto it = parentOf.find(HandleText(child.get()));
        missing += it == parentOf.end();
        misplaced += it != parentOf.end() && it->second != HandleText(::GetParent(child.get()));
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(misplaced, 0);
}

// Answers its first WM_GETTEXT by destroying itself.
LRESULT CALLBACK VanishOnGetText(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_GETTEXT) {
        ::DestroyWindow(wnd);
        // wParam is the buffer's size in characters, terminator included; at zero there is no room
        // even for that. Otherwise the caller gets an empty string, which agrees with the returned
        // length of 0.
        if (wParam) reinterpret_cast<char*>(lParam)[0] = '\0';
        return 0;
    }
    return ::DefWindowProcA(wnd, msg, wParam, lParam);
}

TEST_F(RobustTest, CaptureOfAWindowThatVanishesWhileItIsRead) {
    WaitForTree();
    WNDCLASSA wc{};
    wc.lpfnWndProc = VanishOnGetText;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "CorvaneVanishing";
    ::RegisterClassA(&wc);
    HWND vanishing = ::CreateWindowExA(WS_EX_TOPMOST, "CorvaneVanishing", "", WS_POPUP | WS_VISIBLE, 20, 20, 100, 60,
                                       nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    TestWindow next(nullptr, "next", WS_POPUP | WS_VISIBLE, 200, 20, 100, 60, WS_EX_TOPMOST);
    // The vanishing window covers x 20 to 119 and y 20 to 79, so this point lies inside it; next
    // begins at x 200 and is not read until the cursor moves there.
    input::MoveCursor({60, 50});
    ASSERT_EQ(::WindowFromPoint({60, 50}), vanishing);

    TListView& list = form().lsvClass;
    form().btnStartClick(nullptr);
    ASSERT_TRUE(fixture::PumpUntil([&] { return list.Count() == 1; }, 10000));
    EXPECT_FALSE(::IsWindow(vanishing));
    const std::vector<std::string> row = {"", "", HandleText(vanishing), "", ""};
    for (int column = 0; column < 5; ++column) EXPECT_EQ(list.Text(0, column), row[column]) << "column " << column;
    EXPECT_EQ(list.ImageIndex(0), 1);

    // Capture goes on with the next window.
    input::MoveCursor({250, 50});
    ASSERT_TRUE(fixture::PumpUntil([&] { return list.Count() == 2; }, 10000));
    EXPECT_EQ(list.Text(0, 2), HandleText(next.get()));
    EXPECT_EQ(list.Text(0, 1), fixture::kTestWindowClass);
    EXPECT_EQ(list.Text(1, 2), HandleText(vanishing));
    form().btnEndClick(nullptr);
}

// Runs action while another thread watches screen pixels; true if any of them changed. The
// watch has looked before the action starts and looks once more after it has returned.
bool ScreenChangesDuring(const std::vector<POINT>& points, const std::function<void()>& action) {
    std::vector<COLORREF> before;
    before.reserve(points.size());
    for (POINT p : points) before.push_back(fixture::ScreenPixel(p));
    // Once set it stays set: a flash draws its outline twice and so restores the pixels, which a
    // comparison after the action alone would miss. Atomic because the watching thread writes it
    // and this one reads it.
    std::atomic<bool> changed{false};
    fixture::BackgroundSampler watcher(10, [&] {
        for (size_t i = 0; i < points.size(); ++i)
            if (fixture::ScreenPixel(points[i]) != before[i]) changed = true;
        return true;
    });
    EXPECT_TRUE(watcher.AwaitLook()) << "the screen watch made no look before the action";
    action();
    EXPECT_TRUE(watcher.AwaitLook()) << "the screen watch made no look after the action";
    watcher.Stop();
    return changed;
}

TEST_F(RobustTest, ShowWindowOfANodeWhoseWindowIsGone) {
    TestWindow other(nullptr, "other", WS_POPUP | WS_VISIBLE, 20, 500, 120, 80);
    auto doomed = std::make_unique<TestWindow>(nullptr, "doomed", WS_POPUP | WS_VISIBLE, 40, 120, 200, 150);
    WaitForTree();
    RefreshTree();
    HTREEITEM node = fixture::FindNode(form().TreeView1, doomed->get());
    ASSERT_NE(node, nullptr);
    // The node is selected while its window exists, and no refresh follows the reset below, so the
    // tree still holds a node with a dead handle.
    form().TreeView1.Select(node);
    doomed.reset();

    // The watcher does see a flash of a window that exists.
    const std::vector<POINT> otherFrame = {{60, 500}, {20, 540}};
    ASSERT_TRUE(ScreenChangesDuring(otherFrame, [&] { form().FlashWindowFrame(other.get()); }));

    ::SetForegroundWindow(other.get());
    // Without this the last check would prove nothing, as the form might have been in front
    // already.
    ASSERT_EQ(::GetForegroundWindow(), other.get());
    double seconds = 0;
    // The first three points lie on the top, left and right edges the window had; the right one is
    // 40 + 200 - 1 = 239. The point (1, 1) is where the outline of an all-zero rectangle would
    // show.
    const std::vector<POINT> goneFrame = {{100, 120}, {40, 200}, {239, 200}, {1, 1}};
    EXPECT_FALSE(ScreenChangesDuring(goneFrame, [&] {
        seconds = stopwatch::SecondsFor([&] { form().TreeView1MouseDown(&form(), TMouseButton::mbRight, 0, 0, 0); });
    }));
    std::printf("[ figures  ] Show window of a destroyed window returned after %.2f s\n", seconds);
    // A flash's eight draws, 100 ms apart, span about 0.7 s. The bound expects those waits even
    // with nothing drawn, and leaves room for sleeps that end early.
    EXPECT_GE(seconds, 0.5);
    EXPECT_EQ(::GetForegroundWindow(), form().Handle());
}

}  // namespace
