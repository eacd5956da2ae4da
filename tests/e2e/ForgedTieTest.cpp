// Corvane's windows forged by a second process, as any process can forge them: the test reads
// the names of the properties of all of the program's windows (EnumPropsExW) and writes each of
// them, and the name that tied a window to its control before, onto every one of its windows
// with a bogus value; then the user data of every window too (SetWindowLongPtr). The program
// goes on through the hover poll with the real pointer over each of its windows, a resize,
// Refresh and About, and ends as it should.
#include "e2e/CorvaneProcess.h"
#include "e2e/Remote.h"
#include "support/Enumerate.h"
#include "support/FixtureProgram.h"
#include "support/HelperProcess.h"
#include "support/Input.h"
#include "support/Pump.h"
#include "support/WindowReads.h"
#include "winsys/WinSys.h"
#include <gtest/gtest.h>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

using e2e::CorvaneProcess;
using fixture::WaitFor;

constexpr auto kWait = input::Settle::Wait;
// The value of the crash that was seen: an address at which the program keeps nothing.
const auto kBogus = static_cast<uintptr_t>(0xDEADBF1C);

// Every window of the process: its top-level windows with all the windows under them, and its
// message-only windows.
std::vector<HWND> WindowsOf(const CorvaneProcess& run) {
    const DWORD id = ::GetProcessId(run.Process());
    std::vector<HWND> all;
    for (HWND top : fixture::TopLevelWindowsOf(id)) {
        all.push_back(top);
        fixture::VisitChildWindows(top, [&all](HWND child) {
            all.push_back(child);
            return true;
        });
    }
    for (HWND wnd : fixture::MessageOnlyWindowsOf(id)) all.push_back(wnd);
    return all;
}

BOOL CALLBACK CollectName(HWND, LPWSTR name, HANDLE, ULONG_PTR names) {
    // A property set under an atom alone comes with that atom in place of a string.
    if (!IS_INTRESOURCE(name)) reinterpret_cast<std::set<std::wstring>*>(names)->insert(name);
    return TRUE;
}

// The string names of the properties of the windows, Wine's own (__wine...) left out, and the
// old tie's, which every run of the program carried.
std::set<std::wstring> PropertyNames(const std::vector<HWND>& windows) {
    std::set<std::wstring> names{L"Corvane.TWinControl"};
    for (HWND wnd : windows) ::EnumPropsExW(wnd, CollectName, reinterpret_cast<LPARAM>(&names));
    std::erase_if(names, [](const std::wstring& name) { return name.starts_with(L"__wine"); });
    return names;
}

std::string Show(const std::set<std::wstring>& names) {
    std::string text;
    for (const auto& name : names) text += " \"" + ui::WideToUtf8(name) + "\"";
    return text;
}

// Every name onto every window, each with the bogus value; each write must be taken.
void ForgeProperties(const std::vector<HWND>& windows, const std::set<std::wstring>& names) {
    for (HWND wnd : windows)
        for (const auto& name : names)
            EXPECT_TRUE(::SetPropW(wnd, name.c_str(), reinterpret_cast<HANDLE>(kBogus)))
                << "could not set " << ui::WideToUtf8(name) << " on " << fixture::HexText(wnd);
}

void ForgeUserData(const std::vector<HWND>& windows) {
    for (HWND wnd : windows) {
        ::SetLastError(0);
        ::SetWindowLongPtrW(wnd, GWLP_USERDATA, static_cast<LONG_PTR>(kBogus));
        EXPECT_EQ(::GetLastError(), 0u) << "could not set the user data of " << fixture::HexText(wnd);
        EXPECT_EQ(::GetWindowLongPtrW(wnd, GWLP_USERDATA), static_cast<LONG_PTR>(kBogus)) << fixture::HexText(wnd);
    }
}

// The program is alive and its thread answers a message.
bool Answers(const CorvaneProcess& run, HWND wnd) {
    DWORD_PTR result = 0;
    return ::WaitForSingleObject(run.Process(), 0) == WAIT_TIMEOUT &&
           ::SendMessageTimeoutW(wnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0;
}

// The real pointer onto the centre of each shown window and onto the grips, each time with the
// hover poll (tmrBarCheck, FindVCLWindow under the pointer) run once there on the program's thread.
void HoverOver(const CorvaneProcess& run, HWND mainForm, const std::vector<HWND>& windows, const char* when) {
    std::vector<POINT> points{fixture::ClientToScreen(mainForm, 4, 5), fixture::ClientToScreen(mainForm, 86, 18)};
    for (HWND wnd : windows)
        if (::IsWindowVisible(wnd)) points.push_back(fixture::Centre(wnd));
    for (POINT pt : points) {
        ASSERT_TRUE(input::MoveTo(pt, kWait));
        EXPECT_TRUE(run.TickTimersNow()) << "no hover poll ran " << when;
        ASSERT_TRUE(Answers(run, mainForm))
            << "Corvane died or hangs with the pointer at (" << pt.x << ", " << pt.y << ") " << when;
    }
}

TEST(ForgedTieTest, ProgramGoesOnWhateverAnotherProcessWritesOntoItsWindows) {
    const CorvaneProcess run;
    HWND mainForm = nullptr, tree = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (mainForm = run.FindMainWindow()) && ::IsWindowVisible(mainForm); }, 10000))
        << "the main window did not show within 10 s";
    ASSERT_EQ(::WaitForInputIdle(run.Process(), 10000), 0u) << "the program did not come to its message loop";
    fixture::VisitChildWindows(mainForm, [&tree](HWND wnd) {
        if (winsys::GetClassNameA(wnd) == "SysTreeView32") tree = wnd;
        return tree == nullptr;
    });
    ASSERT_NE(tree, nullptr);
    const e2e::Remote remote(tree);
    ASSERT_TRUE(WaitFor([&] { return remote.TreeCount(tree) > 0; }, 10000)) << "the tree did not fill";

    std::vector<HWND> windows = WindowsOf(run);
    const std::set<std::wstring> names = PropertyNames(windows);
    std::cout << "[ forged   ] " << windows.size() << " windows, properties" << Show(names) << "\n";
    ForgeProperties(windows, names);
    ASSERT_NO_FATAL_FAILURE(HoverOver(run, mainForm, windows, "after its properties were forged"));
    ForgeUserData(windows);
    ASSERT_NO_FATAL_FAILURE(HoverOver(run, mainForm, windows, "after its user data was forged"));

    RECT before{};
    ::GetWindowRect(tree, &before);
    ::SetWindowPos(mainForm, nullptr, 0, 0, 700, 560, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(Answers(run, mainForm)) << "Corvane died or hangs after the resize";
    RECT after{};
    ::GetWindowRect(tree, &after);
    EXPECT_GT(after.right - after.left, before.right - before.left) << "the tree did not follow the resize";

    input::Click(fixture::ClientToScreen(mainForm, 14 + 12, 6 + 12), kWait);  // Refresh
    ASSERT_TRUE(Answers(run, mainForm)) << "Corvane died or hangs after Refresh";
    EXPECT_TRUE(WaitFor([&] { return remote.TreeCount(tree) > 0; }, 10000)) << "the tree did not fill again";

    input::Click(fixture::ClientToScreen(mainForm, 130 + 12, 6 + 12), kWait);  // About
    HWND about = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (about = run.ShownWindowOfClass("TfrmAbout")) != nullptr; }, 5000))
        << "About did not open";
    ASSERT_TRUE(Answers(run, mainForm)) << "Corvane died or hangs with About open";
    windows = WindowsOf(run);
    ForgeProperties(windows, names);
    ForgeUserData(windows);
    std::vector<HWND> aboutWindows{about};
    fixture::VisitChildWindows(about, [&aboutWindows](HWND wnd) {
        aboutWindows.push_back(wnd);
        return true;
    });
    ASSERT_NO_FATAL_FAILURE(HoverOver(run, mainForm, aboutWindows, "over About"));
    ::PostMessageW(about, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !run.ShownWindowOfClass("TfrmAbout"); }, 5000)) << "About did not close";
    ASSERT_TRUE(Answers(run, mainForm)) << "Corvane died or hangs after About closed";

    ::PostMessageW(mainForm, WM_CLOSE, 0, 0);
    ASSERT_EQ(::WaitForSingleObject(run.Process(), 10000), WAIT_OBJECT_0) << "the program did not end";
    DWORD code = 1;
    ::GetExitCodeProcess(run.Process(), &code);
    EXPECT_EQ(code, 0u);
}

}  // namespace
