// The program's start and end: wWinMain run in-process, the usage guide opened from the
// program's own message loop, and the shell call watched in place of the shell; the guide also
// from a copy of this program in a folder whose name the ANSI code page cannot spell.
#include "Main.h"
#include "support/Launch.h"
#include "support/ModalScript.h"
#include "support/Shell.h"
#include "support/ThisProgram.h"
#include "ui/Types.h"
#include "winsys/Handles.h"
#include <gtest/gtest.h>
#include <imm.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using fixture::Apartment;
using fixture::Show;
using fixture::ThisThreadsApartment;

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

// The shell extensions that ShellExecuteW may hand the guide to need COM, as a single-threaded
// apartment, on the calling thread; COM is closed once the program's loop has ended.
TEST(ProgramStartTest, TheGuideOpensInASingleThreadedApartmentThatTheEndCloses) {
    // Answers as the shell does for a missing file.
    const fixture::ShellRecorder shell(SE_ERR_FNF);
    const ProgramRun run = RunProgramOpeningTheGuide();
    const std::vector<fixture::ShellCall>& shellCalls = shell.Calls();
    const std::string notInitialized = Show({CO_E_NOTINITIALIZED, {}});
    ASSERT_EQ(Show(run.before), notInitialized) << "before the program starts";
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.scriptDone);
    ASSERT_EQ(shellCalls.size(), 1u) << "the guide was opened once from the menu";
    EXPECT_EQ(shellCalls[0].verb, L"open");
    EXPECT_EQ(ui::WideToUtf8(shellCalls[0].file), ui::WideToUtf8(fixture::GuideBesideThisProgram()));
    EXPECT_TRUE(fixture::SingleThreaded(shellCalls[0].apartment))
        << Show(shellCalls[0].apartment) << " while the shell was asked to open the guide";
    EXPECT_EQ(Show(run.after), notInitialized) << "after the program's end";
}

// ---------------------------------------------------------------- the guide from any folder

// Folder names of characters that one ANSI code page or another lacks: code page 932 has no
// "ü", code page 1252 no Japanese.
constexpr const wchar_t* kFolderNames[] = {L"M\u00FCller", L"\u8868\u793A\u30D5\u30A9\u30EB\u30C0"};

bool CodePageSpells(const std::wstring& text) {
    BOOL usedDefault = FALSE;
    const int bytes =
        ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, nullptr, 0, nullptr, &usedDefault);
    return bytes > 0 && !usedDefault;
}

bool WriteWholeFile(const std::wstring& path, const std::string& text) {
    const winsys::unique_handle file(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file.get() != INVALID_HANDLE_VALUE &&
           ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

std::string ReadWholeFile(const std::wstring& path) {
    const winsys::unique_handle file(
        ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) return {};
    std::string text;
    char chunk[4096];
    for (DWORD got = 0; ::ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr) && got > 0;) text.append(chunk, got);
    return text;
}

// A copy of this test program with a guide beside it, in <temp>\corvane.<pid>\<name>\, removed
// again with its folders; the copy reports its tests in <temp>\corvane.<pid>\report.xml, a
// folder that any code page spells.
class CopyInFolder {
public:
    explicit CopyInFolder(const std::wstring& name) {
        wchar_t temp[MAX_PATH + 1] = {};
        ::GetTempPathW(MAX_PATH + 1, temp);
        base_ = std::wstring(temp) + L"corvane." + std::to_wstring(::GetCurrentProcessId()) + L"\\";
        folder_ = base_ + name + L"\\";
        ::CreateDirectoryW(base_.c_str(), nullptr);
        ::CreateDirectoryW(folder_.c_str(), nullptr);
        ready_ = ::CopyFileW(fixture::ThisProgramsFile().c_str(), Exe().c_str(), FALSE) &&
                 WriteWholeFile(Guide(), "<html><body>guide</body></html>\n");
    }
    ~CopyInFolder() {
        for (const std::wstring& file : {Exe(), Guide(), Report()}) ::DeleteFileW(file.c_str());
        ::RemoveDirectoryW(folder_.c_str());
        ::RemoveDirectoryW(base_.c_str());
    }
    CopyInFolder(const CopyInFolder&) = delete;
    CopyInFolder& operator=(const CopyInFolder&) = delete;

    bool Ready() const { return ready_; }
    std::wstring Exe() const { return folder_ + L"test_about.exe"; }
    std::wstring Guide() const { return folder_ + L"tutor.htm"; }
    std::wstring Report() const { return base_ + L"report.xml"; }

    // Runs the copy with one test of its own, in the copy's folder; its exit code, or a fault.
    std::string Run(const std::string& test, DWORD& exitCode) const {
        const std::wstring command =
            L"\"" + Exe() + L"\" --gtest_filter=" + ui::Utf8ToWide(test) + L" --gtest_output=xml:\"" + Report() + L"\"";
        // The copy's own output would read as this run's; its report says all.
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        const winsys::unique_handle discard(
            ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr));
        STARTUPINFOW startup{sizeof startup};
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nullptr;
        startup.hStdOutput = startup.hStdError = discard.get();
        const fixture::Launched copy = fixture::Launch(command, folder_, startup);
        if (!copy.fault.empty()) return copy.fault;
        const HANDLE process = copy.process.get();
        if (::WaitForSingleObject(process, 60000) != WAIT_OBJECT_0) {
            ::TerminateProcess(process, 1);
            return "the copy did not end within 60 s";
        }
        ::GetExitCodeProcess(process, &exitCode);
        return {};
    }

private:
    std::wstring base_, folder_;
    bool ready_ = false;
};

// The program's own file lies in a folder whose name the ANSI code page cannot spell, and the
// shell is still asked for the guide that lies beside it: the copy's run of the test above
// compares the shell's file with the one beside the copy, which exists.
TEST(GuideFolderTest, TheGuideOpensFromAFolderThatTheCodePageCannotSpell) {
    ASSERT_TRUE(std::any_of(std::begin(kFolderNames), std::end(kFolderNames),
                            [](const wchar_t* name) { return !CodePageSpells(name); }))
        << "code page " << ::GetACP() << " spells every folder name, so the test would show nothing";
    for (const wchar_t* name : kFolderNames) {
        SCOPED_TRACE(ui::WideToUtf8(name) + (CodePageSpells(name) ? "" : ", which the code page cannot spell"));
        const CopyInFolder copy(name);
        ASSERT_TRUE(copy.Ready()) << "could not copy the program with its guide to " << ui::WideToUtf8(copy.Exe());
        ASSERT_NE(::GetFileAttributesW(copy.Guide().c_str()), INVALID_FILE_ATTRIBUTES);
        DWORD exitCode = 1;
        const std::string fault =
            copy.Run("ProgramStartTest.TheGuideOpensInASingleThreadedApartmentThatTheEndCloses", exitCode);
        ASSERT_EQ(fault, "");
        const std::string report = ReadWholeFile(copy.Report());
        // The report's first suite count is the whole run's: one test, none failed.
        EXPECT_NE(report.find("tests=\"1\" failures=\"0\""), std::string::npos) << report;
        EXPECT_EQ(exitCode, 0u) << report;
    }
}

}  // namespace
