// The About dialog driven with real key input from inside its modal loop, and the usage guide
// with its file missing. The version block is read back from Corvane.exe in tests/exe.
#include "About.h"
#include "support/Enumerate.h"
#include "support/Input.h"
#include "support/MainFormFixture.h"
#include "support/ModalScript.h"
#include "support/Pump.h"
#include "support/Seam.h"
#include "support/Shell.h"
#include "support/ShownWindows.h"
#include "support/ThisProgram.h"
#include "support/WindowMoves.h"
#include "support/WindowReads.h"
#include "winsys/WinSys.h"
#include <set>

namespace {

using fixture::PumpUntilIdle;

// The About dialogs that are shown, nested ones included.
std::vector<TForm*> ShownDialogs() {
    std::vector<TForm*> dialogs;
    fixture::VisitThreadWindows(::GetCurrentThreadId(), [&dialogs](HWND wnd) {
        if (fixture::ClassName(wnd) == L"TfrmAbout" && ::IsWindowVisible(wnd))
            if (TForm* form = TForm::FromWindow(wnd)) dialogs.push_back(form);
        return true;
    });
    return dialogs;
}

using fixture::ModalScript;
using Step = ModalScript::Step;
constexpr auto Do = &ModalScript::Do;

// A key pressed and released as real input, with a modifier held around it.
Step Key(WORD vk, WORD modifier = 0) {
    return Do([vk, modifier] {
        input::Keys(modifier ? std::vector<WORD>{modifier, vk} : std::vector<WORD>{vk}, input::Settle::Wait);
    });
}

Step ClickAt(POINT pt) {
    return Do([pt] { input::Click(pt, input::Settle::Wait); });
}

Step WaitForDialog() {
    return
        [] { return frmAbout && ::IsWindowVisible(frmAbout->Handle()) && ::GetActiveWindow() == frmAbout->Handle(); };
}

HWND Edit1() { return frmAbout->Edit1.Handle(); }
HWND Edit2() { return frmAbout->Edit2.Handle(); }

Step WaitForFocus(HWND (*control)()) {
    return [control] { return frmAbout && ::GetFocus() == control(); };
}

const std::wstring kWebAddress = L"http://www.example.jp/corvane/";
const std::wstring kMailAddress = L"corvane@example.jp";

// The version label is drawn after the logo: its black text shows over the logo's corner,
// which is all silver there.
void ExpectLabelDrawnOverLogo() {
    const RECT label = frmAbout->Label1.BoundsRect(), logo = frmAbout->Image1.BoundsRect();
    RECT overlap;
    ASSERT_TRUE(::IntersectRect(&overlap, &label, &logo));
    ::RedrawWindow(frmAbout->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    auto screen = winsys::GetDC(nullptr);
    const POINT origin = fixture::ClientToScreen(frmAbout->Handle(), 0, 0);
    auto textPixels = [&] {
        int text = 0;
        for (int y = overlap.top; y < overlap.bottom; ++y)
            for (int x = overlap.left; x < overlap.right; ++x)
                if (::GetPixel(screen.get(), origin.x + x, origin.y + y) == ::GetSysColor(COLOR_WINDOWTEXT)) ++text;
        return text;
    };
    // Under Wine the screen is the X server's, which draws what it is sent in its own time.
    EXPECT_TRUE(fixture::WaitFor([&] { return textPixels() > 0; }, 3000))
        << "no pixel of the label's text over the logo on the screen within 3 s";
}

class AboutTest : public fixture::MainFormFixture {
protected:
    // The first tree pass is not needed here and would run inside the first dialog's loop.
    void SetUp() override {
        MainFormFixture::SetUp();
        form().tmrDefault.SetEnabled(false);
    }

    // Clicks btnAbout's command and runs the script inside the dialog; returns the dialog's
    // result, read before its release is handled.
    int RunAbout(std::vector<Step> steps) {
        steps.insert(steps.begin(), WaitForDialog());
        ModalScript script(std::move(steps), ShownDialogs);
        form().btnAbout.OnClick(&form().btnAbout);
        EXPECT_TRUE(script.Done());
        if (!frmAbout) {
            ADD_FAILURE() << "the dialog was destroyed before its release was handled";
            return mrNone;
        }
        dialog_ = frmAbout->Handle();
        return frmAbout->ModalResult;
    }
    HWND dialog_ = nullptr;
};

TEST_F(AboutTest, EachAboutIsAFreshModalDialogCentredWithOkFocused) {
    HWND main = form().Handle();
    const POINT aboutButton = fixture::ClientToScreen(form().Panel4.Handle(), 130 + 12, 6 + 12);
    std::vector<HWND> dialogs;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        HWND seen = nullptr;
        fixture::HiddenWindowMoves moves(L"TfrmAbout");
        const int result = RunAbout({
            Do([&] {
                seen = frmAbout->Handle();
                EXPECT_FALSE(::IsWindowEnabled(main));
                EXPECT_EQ(::GetFocus(), frmAbout->BitBtn1.Handle());
                EXPECT_EQ(::GetWindow(seen, GW_OWNER), main);
                RECT r;
                ::GetWindowRect(seen, &r);
                ASSERT_FALSE(moves.asked.empty());
                EXPECT_EQ(moves.asked.back().x, (::GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2);
                EXPECT_EQ(moves.asked.back().y, (::GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2);
                ::GetClientRect(seen, &r);
                EXPECT_EQ(r.right, 327);
                EXPECT_EQ(r.bottom, 200);
                const LONG style = ::GetWindowLongW(seen, GWL_STYLE);
                EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
                EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU);
                EXPECT_EQ(fixture::WindowText(seen), L"バージョン情報");
                EXPECT_EQ(fixture::ClassName(seen), L"TfrmAbout");
                ExpectLabelDrawnOverLogo();
            }),
            // The main window takes no input meanwhile: its About button opens nothing.
            ClickAt(aboutButton),
            Do([&] { EXPECT_EQ(frmAbout->Handle(), seen); }),
            Key(VK_RETURN),
        });
        EXPECT_EQ(result, mrOk);
        EXPECT_EQ(dialog_, seen);
        EXPECT_TRUE(::IsWindowEnabled(main));
        EXPECT_FALSE(::IsWindowVisible(seen));
        EXPECT_EQ(::GetActiveWindow(), main);
        // Release is deferred to the message loop.
        EXPECT_TRUE(::IsWindow(seen));
        PumpUntilIdle();
        EXPECT_FALSE(::IsWindow(seen));
        EXPECT_EQ(frmAbout, nullptr);
        dialogs.push_back(seen);
    }
    EXPECT_NE(dialogs[0], dialogs[1]);
}

// Enter clicks OK wherever the focus is; Esc does nothing; the close box and Alt+F4 cancel.
TEST_F(AboutTest, KeysAndCloseBoxEndTheDialog) {
    auto selectsAll = [](HWND (*edit)(), const std::wstring& text) {
        return Do([edit, text] {
            HWND wnd = edit();
            DWORD start = 1, end = 0;
            ::SendMessageW(wnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, 0u);
            EXPECT_EQ(end, text.size());
        });
    };
    auto stillOpen = Do([] {
        EXPECT_TRUE(::IsWindowVisible(frmAbout->Handle()));
        EXPECT_EQ(frmAbout->ModalResult, mrNone);
        EXPECT_EQ(::GetFocus(), frmAbout->BitBtn1.Handle());
    });
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int result;
    };
    const Case cases[] = {
        {"Tab into Edit1, Enter",
         {Key(VK_TAB), WaitForFocus(Edit1), selectsAll(Edit1, kWebAddress), Key(VK_RETURN)},
         mrOk},
        {"Shift+Tab into Edit2, Enter",
         {Key(VK_TAB, VK_SHIFT), WaitForFocus(Edit2), selectsAll(Edit2, kMailAddress), Key(VK_RETURN)},
         mrOk},
        {"Esc, then Enter", {Key(VK_ESCAPE), stillOpen, Key(VK_RETURN)}, mrOk},
        {"close box", {Do([] { ::SendMessageW(frmAbout->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); })}, mrCancel},
        {"Alt+F4", {Key(VK_F4, VK_MENU)}, mrCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunAbout(c.steps), c.result);
        EXPECT_TRUE(::IsWindowEnabled(form().Handle()));
        PumpUntilIdle();
        EXPECT_EQ(frmAbout, nullptr);
    }
}

TEST_F(AboutTest, TypedTextIsGoneAtTheNextAbout) {
    RunAbout({
        Do([] {
            EXPECT_EQ(fixture::WindowText(Edit1()), kWebAddress);
            EXPECT_EQ(fixture::WindowText(Edit2()), kMailAddress);
        }),
        Key(VK_TAB),
        WaitForFocus(Edit1),
        Key('X'),
        [] { return fixture::WindowText(Edit1()) == L"x"; },
        Key(VK_RETURN),
    });
    PumpUntilIdle();
    RunAbout({
        Do([] { EXPECT_EQ(fixture::WindowText(Edit1()), kWebAddress); }),
        Key(VK_RETURN),
    });
    PumpUntilIdle();
}

// Capture goes on recording inside the dialog's loop, and the idle event goes on too.
TEST_F(AboutTest, MainWindowTimersAndIdleGoOnWhileTheDialogIsOpen) {
    int ticks = 0, idles = 0;
    auto tick = form().Timer1.OnTimer;
    form().Timer1.OnTimer = [&](TObject* sender) {
        ++ticks;
        tick(sender);
    };
    auto idle = Application->OnIdle;
    Application->OnIdle = [&](TObject* sender, bool& done) {
        ++idles;
        idle(sender, done);
    };
    form().btnStart.OnClick(&form().btnStart);
    int idlesAtOpen = 0;
    RunAbout({
        Do([&] {
            idlesAtOpen = idles;
            const POINT background = fixture::ClientToScreen(frmAbout->Handle(), 5, 5);
            ::SetCursorPos(background.x, background.y);
        }),
        [this] {
            const std::string dialog = HandleText(frmAbout->Handle());
            for (int row = 0; row < form().lsvClass.Count(); ++row)
                if (form().lsvClass.Text(row, 2) == dialog) return true;
            return false;
        },
        Do([&] {
            EXPECT_GE(ticks, 1);
            EXPECT_GT(idles, idlesAtOpen);
        }),
        Key(VK_RETURN),
    });
    form().btnEnd.OnClick(&form().btnEnd);
    PumpUntilIdle();
}

// ---------------------------------------------------------------- the usage guide

using UsageGuideTest = fixture::MainFormFixture;

using fixture::ShownWindowsOfThisProcess;

TEST_F(UsageGuideTest, MissingGuideReportsNothingAndChangesNothing) {
    const std::wstring guide = fixture::GuideBesideThisProgram();
    ASSERT_EQ(::GetFileAttributesW(guide.c_str()), INVALID_FILE_ATTRIBUTES)
        << ui::WideToUtf8(guide) << " must not exist";
    HWND main = form().Handle();
    ASSERT_EQ(::GetForegroundWindow(), main);
    const auto before = ShownWindowsOfThisProcess();
    // The main window is one of them, or the watch below could see no window at all.
    ASSERT_EQ(before.count(main), 1u);

    // Any window that shows up while the command runs is recorded and closed, so that a
    // message box cannot hold the test in its loop. The watch goes on until the shell has
    // answered, the command has returned and the loop has gone idle after it: a report the
    // program makes of the answer, at once or posted, has had its chance by then.
    fixture::ShellRecorder shell(std::nullopt);
    std::set<HWND> strays;
    bool idleAfterCommand = false;
    ModalScript watch({[&] {
                          for (HWND wnd : ShownWindowsOfThisProcess())
                              if (!before.count(wnd) && strays.insert(wnd).second) ::PostMessageW(wnd, WM_CLOSE, 0, 0);
                          return idleAfterCommand;
                      }},
                      ShownDialogs);
    form().Tutorial1.OnClick(&form().Tutorial1);
    PumpUntilIdle();
    idleAfterCommand = true;
    EXPECT_TRUE(fixture::PumpUntil([&] { return watch.Done(); }, 5000))
        << "the watch of the guide's command did not end";

    // The shell's answer for a file it could not open is a value of 32 or less.
    EXPECT_EQ(shell.Calls().size(), 1u) << "the guide was asked for once";
    const int shellAnswer = shell.Calls().empty() ? -1 : shell.Calls().back().answer;
    EXPECT_GE(shellAnswer, 0) << "the shell was not asked";
    EXPECT_LE(shellAnswer, 32) << "the shell opened a missing file";
    EXPECT_TRUE(strays.empty());
    EXPECT_EQ(ShownWindowsOfThisProcess(), before);
    EXPECT_TRUE(::IsWindowEnabled(main));
    EXPECT_EQ(::GetForegroundWindow(), main);
}

// The system's read of the program's own path fails.
DWORD WINAPI RefuseModuleFileName(HMODULE, LPWSTR, DWORD) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return 0;
}

// With the program's own path unread the guide's folder is unknown: a bare "tutor.htm" would be
// looked for in the current folder, and whatever file of that name stands there would open. The
// shell is not asked, and nothing is shown.
TEST_F(UsageGuideTest, UnreadableProgramPathOpensNothingAndReportsNothing) {
    const auto before = ShownWindowsOfThisProcess();
    const fixture::ShellRecorder shell(33);
    {
        const fixture::ScopedSeam refused(winsys::SystemGetModuleFileNameW, RefuseModuleFileName);
        ASSERT_EQ(ui::WideToUtf8(winsys::GetModuleFileNameW()), "")
            << "the program's read does not go through the seam";
        form().Tutorial1.OnClick(&form().Tutorial1);
        PumpUntilIdle();
    }
    for (const fixture::ShellCall& call : shell.Calls())
        ADD_FAILURE() << "the shell was asked to " << ui::WideToUtf8(call.verb) << " \"" << ui::WideToUtf8(call.file)
                      << "\"";
    EXPECT_TRUE(shell.Calls().empty());
    EXPECT_EQ(ShownWindowsOfThisProcess(), before);
}

}  // namespace
