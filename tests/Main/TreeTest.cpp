// The window tree: what one pass lists, how Refresh schedules it, and a tree that refuses nodes.
#include "support/CutTexts.h"
#include "support/ErrorBoxWatcher.h"
#include "support/HelperProcess.h"
#include "support/MainFormFixture.h"
#include "support/Messages.h"
#include "support/Pump.h"
#include "support/TestWindow.h"
#include "support/Timers.h"

namespace {

using fixture::ChildLabels;
using fixture::FindNode;
using fixture::MainFormFixture;
using fixture::PumpUntil;
using fixture::PumpUntilIdle;
using fixture::TestWindow;

std::string Label(HWND wnd, const std::string& text) { return NodeLabel(wnd, fixture::kTestWindowClass, text); }

int CountNodes(const TTreeView& tree, HWND wnd) {
    const std::string prefix = "{" + HandleText(wnd) + "}";
    int count = 0;
    for (HTREEITEM node = tree.FirstRoot(); node; node = tree.Next(node))
        if (tree.Text(node).rfind(prefix, 0) == 0) ++count;
    return count;
}

// Records the insertions into the tree control and, from the node whose label starts with
// refuseFrom on, answers TVM_INSERTITEMA with NULL as a full control does.
class InsertRefusal {
public:
    explicit InsertRefusal(HWND tree, std::string refuseFrom)
        : refuseFrom_(std::move(refuseFrom)),
          recorder_(tree, {TVM_INSERTITEMA}, [this](UINT, WPARAM, LPARAM lp) { return Offer(lp); }) {}

    std::vector<std::string> labels;  // every label offered, refused ones included
    int accepted = 0;

private:
    std::optional<LRESULT> Offer(LPARAM lp) {
        const std::string label = reinterpret_cast<const TVINSERTSTRUCTA*>(lp)->item.pszText;
        labels.push_back(label);
        if (accepted < static_cast<int>(labels.size()) - 1 || label.rfind(refuseFrom_, 0) == 0) return 0;
        ++accepted;
        return std::nullopt;
    }

    std::string refuseFrom_;
    fixture::MessageRecorder recorder_;
};

// The test windows, made before the pass that the test then waits for.
struct Desktop {
    TestWindow top{nullptr, "Corvane tree top", 0};
    TestWindow braces{top.get(), "{a}{b}\r\nc"};
    TestWindow level2{braces.get(), "level 2"};
    TestWindow level3{level2.get(), "level 3"};
    TestWindow longText{top.get(), std::string(300, 'x')};
    TestWindow emptyChild{top.get(), ""};
    TestWindow blankChild{top.get(), "  \t "};
    TestWindow emptyTop{nullptr, "", 0};
    TestWindow blankTop{nullptr, "  \t ", 0};
    TestWindow bracesTop{nullptr, "{a}{b}\r\nc", 0};
    TestWindow popup = TestWindow::OwnedPopup(top.get(), "owned popup");
    TestWindow popupChild{popup.get(), "popup child"};
};

class TreeTest : public MainFormFixture {
protected:
    void Pass() { RefreshTree(); }
    TTreeView& tree() { return form().TreeView1; }
    // Runs the message loop until the hover poll, a timer of tmrDefault's interval on this
    // thread, has ticked n times: time enough for a tick of tmrDefault to come.
    void PumpThroughPolls(int n) {
        int polls = 0;
        const TNotifyEvent poll = form().tmrBarCheck.OnTimer;
        form().tmrBarCheck.OnTimer = [&polls, poll](TObject* sender) {
            ++polls;
            poll(sender);
        };
        EXPECT_TRUE(PumpUntil([&polls, n] { return polls >= n; }, 5000))
            << "the hover poll ticked " << polls << " of " << n << " times within 5 s";
        form().tmrBarCheck.OnTimer = poll;
    }
};

TEST(HandleTextTest, EightUpperCaseDigits) {
    // clang-format off
    const struct {
        UINT_PTR handle;
        const char* text;
    } cases[] = {{0x1A2B, "00001A2B"}, {0x80001234, "80001234"}, {0xFFFFFFFF, "FFFFFFFF"}, {0, "00000000"},
                 {0xABCDEF01, "ABCDEF01"}};
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(HandleText(reinterpret_cast<HWND>(c.handle)), c.text);
}

TEST_F(TreeTest, EachWindowIsListedOnceUnderItsParent) {
    Desktop d;
    Pass();

    for (HWND wnd : {d.top.get(), d.braces.get(), d.level2.get(), d.level3.get(), d.longText.get(), d.emptyChild.get(),
                     d.blankChild.get(), d.emptyTop.get(), d.blankTop.get(), d.bracesTop.get(), form().Handle(),
                     form().TreeView1.Handle()})
        EXPECT_EQ(CountNodes(tree(), wnd), 1) << HandleText(wnd);
    for (HWND wnd : {d.popup.get(), d.popupChild.get()}) EXPECT_EQ(CountNodes(tree(), wnd), 0) << "owned pop-up";

    HTREEITEM top = FindNode(tree(), d.top.get());
    ASSERT_TRUE(top);
    EXPECT_EQ(tree().ParentOf(top), nullptr);
    EXPECT_EQ(tree().Text(top), Label(d.top.get(), "Corvane tree top"));
    EXPECT_EQ(ChildLabels(tree(), top), (std::vector<std::string>{
                                            Label(d.braces.get(), "{a}{b}\r\nc"),
                                            Label(d.longText.get(), std::string(255, 'x')),
                                            Label(d.emptyChild.get(), ""),
                                            Label(d.blankChild.get(), "  \t "),
                                        }));
    HTREEITEM braces = FindNode(tree(), d.braces.get());
    EXPECT_EQ(ChildLabels(tree(), braces), (std::vector<std::string>{Label(d.level2.get(), "level 2")}));
    HTREEITEM level2 = FindNode(tree(), d.level2.get());
    EXPECT_EQ(ChildLabels(tree(), level2), (std::vector<std::string>{Label(d.level3.get(), "level 3")}));
    EXPECT_TRUE(ChildLabels(tree(), FindNode(tree(), d.level3.get())).empty());

    HTREEITEM own = FindNode(tree(), form().Handle());
    ASSERT_TRUE(own);
    EXPECT_EQ(tree().Text(own), "{" + HandleText(form().Handle()) + "}{TMainForm}{Corvane}");
    EXPECT_EQ(tree().ParentOf(own), nullptr);
}

TEST_F(TreeTest, LabelsAndImages) {
    Desktop d;
    Pass();
    const struct {
        const char* name;
        HWND wnd;
        std::string text;
        bool root;
        int image;
    } cases[] = {
        {"top", d.top.get(), "Corvane tree top", true, 0},
        {"top with braces", d.bracesTop.get(), "{a}{b}\r\nc", true, 0},
        {"top, empty", d.emptyTop.get(), "", true, 1},
        {"top, blanks", d.blankTop.get(), "  \t ", true, 1},
        {"child with braces", d.braces.get(), "{a}{b}\r\nc", false, 0},
        {"child, 300 characters", d.longText.get(), std::string(255, 'x'), false, 0},
        {"child, empty", d.emptyChild.get(), "", false, 0},
        {"child, blanks", d.blankChild.get(), "  \t ", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HTREEITEM node = FindNode(tree(), c.wnd);
        ASSERT_TRUE(node);
        const std::string label = tree().Text(node);
        EXPECT_EQ(label, Label(c.wnd, c.text));
        EXPECT_EQ(label.substr(1, 8), HandleText(c.wnd));
        EXPECT_EQ(std::stoul(label.substr(1, 8), nullptr, 16), reinterpret_cast<UINT_PTR>(c.wnd));
        EXPECT_EQ(tree().ParentOf(node) == nullptr, c.root);
        EXPECT_EQ(tree().ImageIndex(node), c.image);
        EXPECT_EQ(tree().SelectedIndex(node), c.image);
    }
}

// A text cut inside its last character is shown without that character: the label is the
// text read, closed by its brace, at the top level and below it.
TEST_F(TreeTest, LabelsOfTextsCutMidCharacterEndWithTheirBrace) {
    fixture::HelperProcess helper("cut_text_fixture.exe", "");
    const auto texts = fixture::CutTexts();
    const auto windows = fixture::ParseCutTextWindows(helper.ReadyLine());
    ASSERT_EQ(windows.size(), texts.size()) << helper.ReadyLine();
    Pass();
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].name);
        const struct {
            const char* what;
            HWND wnd;
            std::string className;
        } nodes[] = {
            {"top", windows[i].top, fixture::kCutTextClass},
            {"child", windows[i].child, fixture::kCutTextClass},
            {"named by the text", windows[i].named, texts[i].read},
        };
        for (const auto& n : nodes) {
            SCOPED_TRACE(n.what);
            HTREEITEM node = FindNode(tree(), n.wnd);
            ASSERT_TRUE(node);
            const std::string label = tree().Text(node);
            EXPECT_EQ(label, NodeLabel(n.wnd, n.className, n.wnd == windows[i].named ? "" : texts[i].read));
            EXPECT_EQ(label.back(), '}');
        }
    }
}

// GetTickCount counts in steps of the system timer, 10 to 16 ms.
constexpr DWORD kTickStep = 16;
constexpr DWORD kInterval = 100;  // tmrDefault's
// A loaded machine's message loop may come late to a due timer, never early.
constexpr DWORD kLateBy = 2000;

// Whether the window's timer has run out and its WM_TIMER waits in the queue, left there.
bool TickDue(HWND timerWindow) {
    MSG msg;
    return ::PeekMessageW(&msg, timerWindow, WM_TIMER, WM_TIMER, PM_NOREMOVE | PM_NOYIELD) != 0;
}

TEST_F(TreeTest, RefreshEmptiesTheTreeAndRefillsItAfterTheInterval) {
    WaitForTree();
    ASSERT_GT(tree().Count(), 0);
    Desktop d;
    fixture::MessageRecorder inserts(tree().Handle(), {TVM_INSERTITEMA});

    const DWORD click = ::GetTickCount();
    form().btnRefreshClick(nullptr);
    EXPECT_EQ(tree().Count(), 0);
    EXPECT_TRUE(form().tmrDefault.Enabled());
    ASSERT_TRUE(PumpUntil([&] { return !inserts.Messages().empty(); }, kInterval + kLateBy))
        << "no node came within " << kInterval + kLateBy << " ms of Refresh";
    // The interval runs out first, then the pass fills the tree.
    const DWORD firstInsert = inserts.Messages().front().tick - click;
    EXPECT_GE(firstInsert, kInterval - kTickStep) << "filled before the interval";
    EXPECT_LT(firstInsert, kInterval + kLateBy);
    WaitForTree();

    // A second Refresh within the interval neither restarts it nor adds a pass. The thread
    // sleeps past the interval without handling messages, so the tick is due but not yet
    // delivered: to the program the interval is still running. A restart would put the tick
    // an interval after the second Refresh; without one it is still due right after it.
    inserts.Clear();
    const HWND timer = form().tmrDefault.Handle();
    ASSERT_NE(timer, nullptr);
    const DWORD first = ::GetTickCount();
    form().btnRefreshClick(nullptr);
    while (::GetTickCount() - first < 2 * kInterval) ::Sleep(kInterval / 2);
    ASSERT_TRUE(TickDue(timer)) << "the interval had run out, yet no tick was due";
    form().btnRefreshClick(nullptr);
    ASSERT_EQ(tree().Count(), 0);
    EXPECT_TRUE(TickDue(timer)) << "the second Refresh restarted the interval";
    WaitForTree();
    ASSERT_FALSE(inserts.Messages().empty());
    // A second pass would come an interval after the first.
    EXPECT_FALSE(form().tmrDefault.Enabled());
    PumpThroughPolls(3);
    EXPECT_EQ(tree().Count(), static_cast<int>(inserts.Messages().size()));
    EXPECT_EQ(CountNodes(tree(), d.top.get()), 1);
    EXPECT_EQ(CountNodes(tree(), form().Handle()), 1);
}

// The tree refuses the node of a window three levels down: the error leaves all three
// enumerations, stops the pass and reaches the application's error handling once.
TEST_F(TreeTest, RefusedNodeStopsThePassAndKeepsTheNodesAdded) {
    WaitForTree();
    Desktop d;
    std::vector<std::string> errors;
    Application->OnException = [&errors](TObject*, const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            errors.push_back(e.what());
        }
    };
    {
        InsertRefusal watch(tree().Handle(), "{" + HandleText(d.level3.get()) + "}");
        Pass();

        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "ツリーにノードを追加できません");
        ASSERT_FALSE(watch.labels.empty());
        EXPECT_EQ(watch.labels.back(), Label(d.level3.get(), "level 3")) << "the pass went on after the refusal";
        EXPECT_EQ(watch.accepted, static_cast<int>(watch.labels.size()) - 1);
        EXPECT_EQ(tree().Count(), watch.accepted);
        EXPECT_TRUE(FindNode(tree(), d.level2.get()));
        EXPECT_FALSE(FindNode(tree(), d.longText.get()));
        EXPECT_FALSE(form().tmrDefault.Enabled());
        PumpThroughPolls(3);
        EXPECT_EQ(tree().Count(), watch.accepted) << "a pass ran without a Refresh";
    }

    // The program goes on: the next Refresh fills the whole tree.
    Pass();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(CountNodes(tree(), d.level3.get()), 1);
    EXPECT_EQ(CountNodes(tree(), d.longText.get()), 1);
}

TEST_F(TreeTest, RefusedNodeShowsTheStandardErrorBox) {
    WaitForTree();
    Desktop d;
    InsertRefusal watch(tree().Handle(), "{" + HandleText(d.top.get()) + "}");
    fixture::ErrorBoxWatcher watcher;
    Pass();
    watcher.Stop();

    EXPECT_EQ(watcher.caption, L"Corvane");
    EXPECT_EQ(watcher.text, L"ツリーにノードを追加できません");
    EXPECT_EQ(tree().Count(), watch.accepted);
}

}  // namespace
