// Corvane.exe started as a process of its own, for the tests that read it from outside.
#pragma once
#include "support/Enumerate.h"
#include "support/HelperProcess.h"
#include "support/Launch.h"
#include "support/ThisProgram.h"
#include "support/Timers.h"
#include "winsys/Handles.h"
#include "winsys/WinSys.h"
#include <gtest/gtest.h>
#include <string>

namespace e2e {

// The first child window of the class under parent; null for a null parent, whose "children"
// would be every window of the desktop.
inline HWND ChildOfClass(HWND parent, const char* className) {
    HWND found = nullptr;
    if (!parent) return found;
    fixture::VisitChildWindows(parent, [&found, className](HWND wnd) {
        if (winsys::GetClassNameA(wnd) != className) return true;
        found = wnd;
        return false;
    });
    return found;
}

// ..\Corvane.exe from the test's own folder, started with no arguments in its own folder.
class CorvaneProcess {
public:
    CorvaneProcess() {
        const std::wstring folder = fixture::ThisProgramsFolder() + L"..\\";
        fixture::Launched launched = fixture::Launch(L"\"" + folder + L"Corvane.exe\"", folder);
        if (!launched.fault.empty()) ADD_FAILURE() << launched.fault;
        process_ = std::move(launched.process);
        thread_ = std::move(launched.thread);
        id_ = launched.id;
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
    // Runs every timer of the program once now, on its own thread, as a tick does. With capture
    // off this is one hover poll. False if none answered.
    bool TickTimersNow() const { return fixture::TickTimersNow(id_); }

private:
    DWORD id_ = 0;
    winsys::unique_handle process_, thread_;
};

}  // namespace e2e
