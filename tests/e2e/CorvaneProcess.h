// Corvane.exe started as a process of its own, for the tests that read it from outside.
#pragma once
#include "support/HelperProcess.h"
#include "ui/Types.h"
#include "winsys/Handles.h"
#include "winsys/WinSys.h"
#include <gtest/gtest.h>
#include <string>

namespace e2e {

// ..\Corvane.exe from the test's own folder, started with no arguments in its own folder.
class CorvaneProcess {
public:
    CorvaneProcess() {
        const std::wstring folder = winsys::ExtractFilePath(winsys::GetModuleFileNameW()) + L"..\\";
        std::wstring command = L"\"" + folder + L"Corvane.exe\"";
        STARTUPINFOW startup{sizeof startup};
        PROCESS_INFORMATION info{};
        if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                              &info))
            ADD_FAILURE() << "could not start " << ui::WideToUtf8(command) << ", error " << ::GetLastError();
        process_.reset(info.hProcess);
        thread_.reset(info.hThread);
        id_ = info.dwProcessId;
    }
    // A program that a test left running is ended.
    ~CorvaneProcess() {
        if (process_ && ::WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0)
            ::TerminateProcess(process_.get(), 1);
    }
    CorvaneProcess(const CorvaneProcess&) = delete;
    CorvaneProcess& operator=(const CorvaneProcess&) = delete;

    HANDLE Process() const { return process_.get(); }
    HWND FindMainWindow() const {
        for (HWND wnd : fixture::TopLevelWindowsOf(id_))
            if (winsys::GetClassNameA(wnd) == "TMainForm") return wnd;
        return nullptr;
    }
    // A shown top-level window of the program of that class, or null.
    HWND ShownWindowOfClass(const char* className) const {
        for (HWND wnd : fixture::TopLevelWindowsOf(id_))
            if (winsys::GetClassNameA(wnd) == className && ::IsWindowVisible(wnd)) return wnd;
        return nullptr;
    }
    // Runs every timer of the program once now, on its own thread, as a tick does: a WM_TIMER
    // sent to each of its message-only timer windows returns once it has been handled. A timer
    // that is off ignores it, so with capture off this is one hover poll. False if none answered.
    bool TickTimersNow() const {
        bool ticked = false;
        for (HWND wnd = ::FindWindowExW(HWND_MESSAGE, nullptr, L"TTimerWindow", nullptr); wnd;
             wnd = ::FindWindowExW(HWND_MESSAGE, wnd, L"TTimerWindow", nullptr)) {
            DWORD owner = 0;
            ::GetWindowThreadProcessId(wnd, &owner);
            DWORD_PTR result = 0;
            if (owner != id_ || !::SendMessageTimeoutW(wnd, WM_TIMER, 1, 0, SMTO_ABORTIFHUNG, 2000, &result)) continue;
            ticked = true;
        }
        return ticked;
    }

private:
    DWORD id_ = 0;
    winsys::unique_handle process_, thread_;
};

}  // namespace e2e
