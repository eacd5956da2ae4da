// The commands of the menu bar, the toolbar and the Esc key, and the capture state they switch.
#include "About.h"
#include "support/Activations.h"
#include "support/Enumerate.h"
#include "support/Input.h"
#include "support/MainFormFixture.h"
#include "support/Messages.h"
#include "support/ModalScript.h"
#include "support/Pump.h"
#include "support/Shell.h"
#include "support/TestWindow.h"
#include "support/ThisProgram.h"
#include "support/WindowReads.h"
#include <ostream>
#include <string>

namespace {

using fixture::FindNode;
using CommandsTest = fixture::MainFormFixture;
using fixture::PumpUntilIdle;

// Enabled flags of the menu item as the menu bar itself holds them, checked against the item.
bool MenuEnabled(const TMainForm& form, const TMenuItem& item) {
    const UINT state = ::GetMenuState(::GetMenu(form.Handle()), item.Command(), MF_BYCOMMAND);
    EXPECT_NE(state, static_cast<UINT>(-1)) << "no menu item with the command of " << WideToUtf8(item.Name());
    const bool enabled = !(state & (MF_GRAYED | MF_DISABLED));
    EXPECT_EQ(item.Enabled(), enabled) << WideToUtf8(item.Name());
    return enabled;
}

bool HeadersVisible(const TListView& list) {
    HWND header = ListView_GetHeader(list.Handle());
    RECT r{};
    ::GetWindowRect(header, &r);
    return list.ColumnHeadersShown() && ::IsWindowVisible(header) && r.bottom > r.top;
}

struct CaptureState {
    bool timer, btnStart, start1, btnEnd, end1, headers;
    bool operator==(const CaptureState&) const = default;
};

void PrintTo(const CaptureState& s, std::ostream* os) {
    *os << "{Timer1 " << s.timer << ", btnStart " << s.btnStart << ", Start1 " << s.start1 << ", btnEnd " << s.btnEnd
        << ", End1 " << s.end1 << ", headers " << s.headers << "}";
}

CaptureState StateOf(TMainForm& f) {
    return {f.Timer1.Enabled(), f.btnStart.Enabled(),   MenuEnabled(f, f.Start1),
            f.btnEnd.Enabled(), MenuEnabled(f, f.End1), HeadersVisible(f.lsvClass)};
}

constexpr CaptureState kOffAtStart{false, true, true, false, false, false};
constexpr CaptureState kOn{true, false, false, true, true, true};
constexpr CaptureState kOff{false, true, true, false, false, true};

// The menu bar's path: the command id the window system sends for a chosen item.
void Choose(TMainForm& f, const TMenuItem& item) {
    ::SendMessageW(f.Handle(), WM_COMMAND, MAKEWPARAM(item.Command(), 0), 0);
    PumpUntilIdle();
}

void Click(TMainForm&, const TSpeedButton& button) { input::Click(fixture::Centre(button)); }

TEST_F(CommandsTest, CommandsAtStart) {
    TMainForm& f = form();
    EXPECT_EQ(StateOf(f), kOffAtStart);
    EXPECT_TRUE(f.btnRefresh.Enabled());
    EXPECT_TRUE(MenuEnabled(f, f.Refresh1));
    EXPECT_TRUE(f.btnAbout.Enabled());
    EXPECT_TRUE(MenuEnabled(f, f.Tutorial1));
    EXPECT_TRUE(MenuEnabled(f, f.About1));
    EXPECT_TRUE(MenuEnabled(f, f.Close1));
    EXPECT_FALSE(f.btnFindWin.Enabled());

    // Nothing writes the status strip, capture or not: neither a capture tick that records a row
    // nor Stop.
    auto expectStatusEmpty = [&f](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(LOWORD(::SendMessageW(f.StatusBar1.Handle(), SB_GETTEXTLENGTHW, 0, 0)), 0);
        EXPECT_EQ(::GetWindowTextLengthW(f.StatusBar1.Handle()), 0);
        EXPECT_TRUE(f.pnlMsg.Caption.empty());
        EXPECT_EQ(::GetWindowTextLengthW(f.pnlMsg.Handle()), 0);
    };
    ASSERT_TRUE(input::MoveTo(fixture::Centre(f.TreeView1)));
    Choose(f, f.Start1);
    ASSERT_TRUE(fixture::PumpUntil([&f] { return f.lsvClass.Count() > 0; }, 5000))
        << "no capture tick recorded the window under the pointer within 5 s";
    expectStatusEmpty("after a capture tick");
    Choose(f, f.End1);
    expectStatusEmpty("after Stop");
}

// Start and Stop from the menu and from the toolbar; a disabled control does nothing.
TEST_F(CommandsTest, StartAndStopSwitchTheCaptureState) {
    TMainForm& f = form();
    ::SetForegroundWindow(f.Handle());
    PumpUntilIdle();
    struct Step {
        const char* what;
        std::function<void(TMainForm&)> act;
        CaptureState expected;
    };
    const Step steps[] = {
        {"Start1", [](TMainForm& f) { Choose(f, f.Start1); }, kOn},
        {"Start1 while on", [](TMainForm& f) { Choose(f, f.Start1); }, kOn},
        {"btnStart while on", [](TMainForm& f) { Click(f, f.btnStart); }, kOn},
        {"End1", [](TMainForm& f) { Choose(f, f.End1); }, kOff},
        {"End1 while off", [](TMainForm& f) { Choose(f, f.End1); }, kOff},
        {"btnEnd while off", [](TMainForm& f) { Click(f, f.btnEnd); }, kOff},
        {"btnStart", [](TMainForm& f) { Click(f, f.btnStart); }, kOn},
        {"btnEnd", [](TMainForm& f) { Click(f, f.btnEnd); }, kOff},
        {"Start1", [](TMainForm& f) { Choose(f, f.Start1); }, kOn},
        {"btnEnd", [](TMainForm& f) { Click(f, f.btnEnd); }, kOff},
        {"btnStart", [](TMainForm& f) { Click(f, f.btnStart); }, kOn},
        {"End1", [](TMainForm& f) { Choose(f, f.End1); }, kOff},
    };
    for (const Step& step : steps) {
        step.act(f);
        EXPECT_EQ(StateOf(f), step.expected) << "after " << step.what;
    }
}

TEST_F(CommandsTest, EscStopsCaptureAndStillReachesTheFocusedControl) {
    TMainForm& f = form();
    struct Case {
        const char* what;
        TWinControl& (*focus)(TMainForm&);
        bool captureOn;
        WORD key;
        bool shift;
        CaptureState expected;
    };
    auto tree = [](TMainForm& f) -> TWinControl& { return f.TreeView1; };
    auto list = [](TMainForm& f) -> TWinControl& { return f.lsvClass; };
    const Case cases[] = {
        {"Esc, capture off, tree", tree, false, VK_ESCAPE, false, kOffAtStart},
        {"Esc, capture on, tree", tree, true, VK_ESCAPE, false, kOff},
        {"Shift+Esc, capture on, tree", tree, true, VK_ESCAPE, true, kOff},
        {"Esc, capture on, list", list, true, VK_ESCAPE, false, kOff},
        {"Shift+Esc, capture on, list", list, true, VK_ESCAPE, true, kOff},
        {"Esc again, capture off, list", list, false, VK_ESCAPE, false, kOff},
        {"F5, capture on, tree", tree, true, VK_F5, false, kOn},
    };
    // What the form's key handler is given, before the focused control sees the key.
    std::vector<std::pair<WORD, TShiftState>> previewed;
    const TKeyEvent handler = f.OnKeyDown;
    f.OnKeyDown = [&](TObject* sender, WORD& key, TShiftState shift) {
        previewed.emplace_back(key, shift);
        handler(sender, key, shift);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.captureOn && !f.Timer1.Enabled()) Choose(f, f.Start1);
        if (!c.captureOn && f.Timer1.Enabled()) Choose(f, f.End1);
        ::SetForegroundWindow(f.Handle());
        c.focus(f).SetFocus();
        PumpUntilIdle();
        ASSERT_TRUE(c.focus(f).Focused());
        previewed.clear();
        fixture::MessageRecorder recorder(c.focus(f).Handle(), {WM_KEYDOWN});
        input::Keys(c.shift ? std::vector<WORD>{VK_SHIFT, c.key} : std::vector<WORD>{c.key});
        EXPECT_EQ(StateOf(f), c.expected);
        std::vector<fixture::Message> keys{{WM_KEYDOWN, fixture::wparam, c.key}};
        std::vector<std::pair<WORD, TShiftState>> preview{{c.key, 0u}};
        if (c.shift) {
            keys.insert(keys.begin(), {WM_KEYDOWN, fixture::wparam, VK_SHIFT});
            preview = {{VK_SHIFT, ssShift}, {c.key, ssShift}};
        }
        EXPECT_TRUE(recorder.Matches(keys)) << "the focused control receives the keys";
        EXPECT_EQ(previewed, preview);
    }
}

TEST_F(CommandsTest, RefreshDuringCaptureKeepsCaptureOn) {
    TMainForm& f = form();
    WaitForTree();
    Choose(f, f.Start1);
    ::SetForegroundWindow(f.Handle());
    // Read as the click's handler ends: the pass comes an interval later, and a busy machine's
    // loop may reach it before the click's pumping ends.
    int countAfterClick = -1;
    CaptureState stateAfterClick{};
    const TNotifyEvent refresh = f.btnRefresh.OnClick;
    f.btnRefresh.OnClick = [&](TObject* sender) {
        refresh(sender);
        countAfterClick = f.TreeView1.Count();
        stateAfterClick = StateOf(f);
    };
    Click(f, f.btnRefresh);
    ASSERT_TRUE(fixture::PumpUntil([&] { return countAfterClick >= 0; }, 3000))
        << "the click on btnRefresh did not come";
    EXPECT_EQ(countAfterClick, 0);
    EXPECT_EQ(stateAfterClick, kOn);
    WaitForTree();
    EXPECT_GT(f.TreeView1.Count(), 0);
    EXPECT_EQ(StateOf(f), kOn);
    Choose(f, f.Refresh1);
    WaitForTree();
    EXPECT_EQ(StateOf(f), kOn);
}

// A real click on a node selects it; Refresh disables Show window until the next selection.
TEST_F(CommandsTest, ShowWindowIsEnabledExactlyWhileANodeIsSelected) {
    TMainForm& f = form();
    WaitForTree();
    ::SetForegroundWindow(f.Handle());
    HTREEITEM node = f.TreeView1.FirstRoot();
    ASSERT_NE(node, nullptr);
    RECT r{};
    ASSERT_TRUE(TreeView_GetItemRect(f.TreeView1.Handle(), node, &r, TRUE));
    input::Click(fixture::Centre(f.TreeView1.Handle(), r));
    EXPECT_EQ(f.TreeView1.Selected(), node);
    EXPECT_TRUE(f.btnFindWin.Enabled());

    Choose(f, f.Refresh1);
    EXPECT_EQ(f.TreeView1.Count(), 0);
    EXPECT_FALSE(f.btnFindWin.Enabled());
    WaitForTree();
    ASSERT_GT(f.TreeView1.Count(), 0);
    EXPECT_FALSE(f.btnFindWin.Enabled());

    HTREEITEM own = FindNode(f.TreeView1, f.Handle());
    ASSERT_NE(own, nullptr);
    f.TreeView1.Select(own);
    PumpUntilIdle();
    EXPECT_TRUE(f.btnFindWin.Enabled());
}

// Exit ends the message loop with exit code 0.
void ExpectExitEndsTheProgram(TMainForm& f) {
    ASSERT_FALSE(Application->Terminated());
    ::SendMessageW(f.Handle(), WM_COMMAND, MAKEWPARAM(f.Close1.Command(), 0), 0);
    EXPECT_TRUE(Application->Terminated());
    MSG msg{};
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
}

TEST_F(CommandsTest, ExitEndsTheProgram) { ExpectExitEndsTheProgram(form()); }

TEST_F(CommandsTest, ExitEndsTheProgramWhileCaptureIsOn) {
    Choose(form(), form().Start1);
    ExpectExitEndsTheProgram(form());
}

// ---------------------------------------------------------------- the menu bar clicked

// The position of the item with this text in a menu; -1 for none.
int MenuPosition(HMENU menu, const std::wstring& text) {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        wchar_t item[64] = {};
        ::GetMenuStringW(menu, i, item, 64, MF_BYPOSITION);
        if (text == item) return i;
    }
    return -1;
}

// The screen centre of an item of a window's menu bar, or of a shown pop-up menu when wnd is
// null: the pop-up's own window is then found, not the window that owns the menu bar.
POINT MenuItemCentre(HWND wnd, HMENU menu, const std::wstring& text) {
    const int position = MenuPosition(menu, text);
    EXPECT_GE(position, 0) << "no menu item " << WideToUtf8(text);
    RECT r{};
    EXPECT_TRUE(::GetMenuItemRect(wnd, menu, position, &r)) << "no rectangle for " << WideToUtf8(text);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A pop-up menu is shown in a window of class #32768 of the thread that tracks it.
bool MenuShown() {
    bool shown = false;
    fixture::VisitThreadWindows(::GetCurrentThreadId(), [&shown](HWND wnd) {
        shown = fixture::ClassName(wnd) == L"#32768" && ::IsWindowVisible(wnd);
        return !shown;
    });
    return shown;
}

std::vector<TForm*> ShownAbout() {
    if (frmAbout && ::IsWindowVisible(frmAbout->Handle())) return {frmAbout};
    return {};
}

// Each item chosen as a user does: a click on its menu on the menu bar, then, from inside the
// menu's own loop once the pop-up is shown, a click on the item. What the item does is read
// from the window, the list and the tree, the About dialog and the shell call.
TEST_F(CommandsTest, EachMenuItemClickedRunsItsCommand) {
    const std::wstring file = L"ファイル(&F)", help = L"ヘルプ(&H)";
    struct Case {
        const std::wstring& menu;
        std::wstring item;
        std::function<void(TMainForm&)> before;
        // Run inside the loops the command starts, after the item's click.
        std::vector<fixture::ModalScript::Step> inside;
        std::function<void(TMainForm&)> check;
    };
    // The tree is emptied at once by a refresh and refilled by the pass it schedules.
    std::unique_ptr<fixture::MessageRecorder> treeEmptied;
    // Answers as the shell does for a file it opened (a value above 32).
    fixture::ShellRecorder shell(33);
    bool aboutShown = false;
    const Case cases[] = {
        {file,
         L"取得開始(&S)",
         [](TMainForm& f) { EXPECT_EQ(StateOf(f), kOffAtStart); },
         {},
         [](TMainForm& f) { EXPECT_EQ(StateOf(f), kOn); }},
        {file,
         L"取得停止(&E)",
         [](TMainForm& f) { f.btnStartClick(&f); },
         {},
         [](TMainForm& f) { EXPECT_EQ(StateOf(f), kOff); }},
        {file,
         L"全ウィンドウ情報更新",
         [&](TMainForm& f) {
             ASSERT_GT(f.TreeView1.Count(), 0);
             treeEmptied =
                 std::make_unique<fixture::MessageRecorder>(f.TreeView1.Handle(), std::vector<UINT>{TVM_DELETEITEM});
         },
         {},
         [&](TMainForm& f) {
             EXPECT_TRUE(treeEmptied->Matches({{TVM_DELETEITEM}})) << "the tree was not emptied";
             treeEmptied.reset();
             ASSERT_TRUE(fixture::PumpUntil([&f] { return !f.tmrDefault.Enabled(); }, 5000))
                 << "no tree pass came after the refresh";
             EXPECT_GT(f.TreeView1.Count(), 0);
         }},
        {file,
         L"Corvaneの終了(&X)",
         [](TMainForm&) { EXPECT_FALSE(Application->Terminated()); },
         {},
         [](TMainForm&) { EXPECT_TRUE(Application->Terminated()) << "the message loop goes on"; }},
        {help,
         L"使い方(&T)...",
         [&](TMainForm&) { shell.Clear(); },
         {},
         [&](TMainForm& f) {
             ASSERT_EQ(shell.Calls().size(), 1u) << "the usage guide was not opened";
             EXPECT_EQ(shell.Calls()[0].owner, f.Handle());
             EXPECT_EQ(shell.Calls()[0].verb, L"open");
             EXPECT_EQ(shell.Calls()[0].file, fixture::GuideBesideThisProgram());
             EXPECT_EQ(shell.Calls()[0].show, SW_SHOW);
         }},
        {help,
         L"バージョン情報(&A)...",
         [&](TMainForm&) { aboutShown = false; },
         {[] { return frmAbout && ::GetActiveWindow() == frmAbout->Handle(); }, fixture::ModalScript::Do([&] {
              aboutShown = fixture::ClassName(frmAbout->Handle()) == L"TfrmAbout";
              input::Keys({VK_RETURN}, input::Settle::Wait);
          })},
         [&](TMainForm&) {
             EXPECT_TRUE(aboutShown) << "the About dialog did not open";
             fixture::PumpUntilIdle();
             EXPECT_EQ(frmAbout, nullptr) << "the About dialog is left";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.item));
        RecreateForm();
        TMainForm& f = form();
        WaitForTree();
        ::SetForegroundWindow(f.Handle());
        ASSERT_TRUE(fixture::PumpUntil([&f] { return ::GetForegroundWindow() == f.Handle(); }, 10000))
            << "the main window did not come to the front";
        c.before(f);
        HWND wnd = f.Handle();
        HMENU bar = ::GetMenu(wnd);
        HMENU popup = ::GetSubMenu(bar, MenuPosition(bar, c.menu));
        std::vector<fixture::ModalScript::Step> steps{
            MenuShown, fixture::ModalScript::Do(
                           [&] { input::Click(MenuItemCentre(nullptr, popup, c.item), input::Settle::Wait); })};
        steps.insert(steps.end(), c.inside.begin(), c.inside.end());
        // A menu left open past the deadline is ended too, so that a fault never leaves the test
        // inside the menu's loop.
        fixture::ModalScript script(std::move(steps), [] {
            if (MenuShown()) ::EndMenu();
            return ShownAbout();
        });
        input::Click(MenuItemCentre(wnd, bar, c.menu));
        ASSERT_TRUE(fixture::PumpUntil([&] { return script.Done() && !MenuShown(); }, 5000))
            << "the menu was not clicked through";
        fixture::PumpUntilIdle();
        c.check(f);
    }
}

// ---------------------------------------------------------------- Show window

// A real click on Show window: with a node selected it brings that node's window to the front,
// then the main window back; disabled, with none selected, it does nothing. Each activation is
// read as the window system tells each window.
TEST_F(CommandsTest, ShowWindowButtonBringsTheSelectedWindowAndThenTheMainWindowToTheFront) {
    TMainForm& f = form();
    // Shown without taking the activation, as a window of another program behind Corvane.
    fixture::TestWindow target(nullptr, "target", WS_POPUP, 20, 20, 120, 80);
    ::ShowWindow(target.get(), SW_SHOWNOACTIVATE);
    fixture::ActivationRecorder activations({f.Handle(), target.get()});
    HWND main = f.Handle(), shown = target.get();
    const struct {
        const char* what;
        bool select;
        std::vector<std::pair<HWND, WORD>> activations;
    } cases[] = {
        {"no node selected", false, {}},
        {"the target's node selected",
         true,
         {{main, WA_INACTIVE}, {shown, WA_ACTIVE}, {shown, WA_INACTIVE}, {main, WA_ACTIVE}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::SetForegroundWindow(main);
        ASSERT_TRUE(fixture::PumpUntil([main] { return ::GetForegroundWindow() == main; }, 10000))
            << "the main window did not come to the front; " << fixture::ForegroundText();
        // A refresh leaves no node selected, even with the focus in the tree.
        RefreshTree();
        if (c.select) {
            HTREEITEM node = FindNode(f.TreeView1, shown);
            ASSERT_NE(node, nullptr);
            f.TreeView1.Select(node);
        }
        PumpUntilIdle();
        ASSERT_EQ(::GetActiveWindow(), main);
        EXPECT_EQ(f.btnFindWin.Enabled(), c.select);
        activations.Clear();
        input::Click(fixture::Centre(f.btnFindWin));
        EXPECT_TRUE(fixture::PumpUntil([main] { return ::GetForegroundWindow() == main; }, 10000))
            << "the main window is not in front again; " << fixture::ForegroundText();
        PumpUntilIdle();
        EXPECT_EQ(activations.States(), c.activations);
    }
}

}  // namespace
