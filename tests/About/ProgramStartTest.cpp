// The program's start and end: wWinMain run in-process, the usage guide opened from the
// program's own message loop, and the shell call watched in place of the shell.
#include "Main.h"
#include "support/ModalScript.h"
#include "winsys/WinSys.h"
#include <gtest/gtest.h>
#include <imm.h>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

// The calling thread's apartment: CO_E_NOTINITIALIZED while it has not initialized COM.
struct Apartment {
    HRESULT result;
    APTTYPE type;
};

Apartment ThisThreadsApartment() {
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    const HRESULT result = ::CoGetApartmentType(&type, &qualifier);
    return {result, type};
}

bool SingleThreaded(const Apartment& a) {
    return a.result == S_OK && (a.type == APTTYPE_STA || a.type == APTTYPE_MAINSTA);
}

std::string Show(const Apartment& a) {
    if (a.result == CO_E_NOTINITIALIZED) return "COM not initialized";
    return "CoGetApartmentType " + std::to_string(a.result) + ", type " + std::to_string(a.type);
}

// What the shell was asked, and the apartment of the thread that asked, at that moment.
struct ShellCall {
    std::string verb, file;
    Apartment apartment;
};
std::vector<ShellCall> shellCalls;

// Answers as the shell does for a missing file.
HINSTANCE WINAPI RecordShellCall(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT) {
    shellCalls.push_back({verb ? verb : "", file ? file : "", ThisThreadsApartment()});
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_FNF));
}

class ShellWatched {
public:
    ShellWatched() {
        shellCalls.clear();
        winsys::SystemShellExecuteA = RecordShellCall;
    }
    ~ShellWatched() { winsys::SystemShellExecuteA = ::ShellExecuteA; }
};

bool MainWindowShown() { return MainForm && ::IsWindowVisible(MainForm->Handle()); }

// What the program's thread saw: before the program starts, when the guide was asked for, and
// after its end.
struct ProgramRun {
    Apartment before, after;
    int exitCode = -1;
    bool scriptDone = false;
};

// wWinMain on a thread of its own, whose IME is disabled before its first window: Wine's IME
// initializes COM on a thread once one of its windows is shown, and closes it when the windows
// go, which would hide whether the program initialized it. Each step of the script runs from
// the program's own loop; the first waits for the main window at most 5 s, so that the last
// always ends the loop. A loop that is still running 5 s past the script's deadline is ended
// with WM_QUIT, which ends nested modal loops too, and the test fails.
ProgramRun RunProgramOpeningTheGuide() {
    constexpr DWORD kScriptMs = 10000, kLateMs = 5000;
    ProgramRun run;
    std::atomic<DWORD> programThread{0};
    std::promise<void> ended;
    std::thread thread([&run, &programThread, &ended] {
        programThread = ::GetCurrentThreadId();
        ::ImmDisableIME(::GetCurrentThreadId());
        run.before = ThisThreadsApartment();
        ResetModuleState();
        const DWORD started = ::GetTickCount();
        fixture::ModalScript script(
            {
                [started] { return MainWindowShown() || ::GetTickCount() - started > 5000; },
                fixture::ModalScript::Do([] {
                    if (MainWindowShown())
                        ::SendMessageW(MainForm->Handle(), WM_COMMAND, MAKEWPARAM(MainForm->Tutorial1.Command(), 0), 0);
                }),
                fixture::ModalScript::Do([] {
                    if (MainForm) ::PostMessageW(MainForm->Handle(), WM_CLOSE, 0, 0);
                }),
            },
            [] { return std::vector<ui::TForm*>{}; }, kScriptMs);
        run.exitCode = wWinMain(::GetModuleHandleW(nullptr), nullptr, const_cast<wchar_t*>(L""), SW_SHOWNORMAL);
        Application->MainForm = nullptr;
        run.scriptDone = script.Done();
        run.after = ThisThreadsApartment();
        ended.set_value();
    });
    if (ended.get_future().wait_for(std::chrono::milliseconds(kScriptMs + kLateMs)) != std::future_status::ready) {
        ADD_FAILURE() << "the program's message loop was still running " << kScriptMs + kLateMs
                      << " ms after it started: WM_QUIT ends it";
        ::PostThreadMessageW(programThread, WM_QUIT, 0, 0);
    }
    thread.join();
    return run;
}

// The shell extensions that ShellExecuteA may hand the guide to need COM, as a single-threaded
// apartment, on the calling thread; COM is closed once the program's loop has ended.
TEST(ProgramStartTest, TheGuideOpensInASingleThreadedApartmentThatTheEndCloses) {
    const ShellWatched watched;
    const ProgramRun run = RunProgramOpeningTheGuide();
    const std::string notInitialized = Show({CO_E_NOTINITIALIZED, {}});
    ASSERT_EQ(Show(run.before), notInitialized) << "before the program starts";
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.scriptDone);
    ASSERT_EQ(shellCalls.size(), 1u) << "the guide was opened once from the menu";
    EXPECT_EQ(shellCalls[0].verb, "open");
    EXPECT_EQ(shellCalls[0].file, winsys::ExtractFilePath(winsys::GetModuleFileNameA()) + "tutor.htm");
    EXPECT_TRUE(SingleThreaded(shellCalls[0].apartment))
        << Show(shellCalls[0].apartment) << " while the shell was asked to open the guide";
    EXPECT_EQ(Show(run.after), notInitialized) << "after the program's end";
}

}  // namespace
