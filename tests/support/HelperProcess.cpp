#include "support/HelperProcess.h"
#include "support/Launch.h"
#include "support/ThisProgram.h"
#include "ui/Types.h"
#include <gtest/gtest.h>

namespace fixture {

namespace {
// For a failure's message: whether the helper has ended, and how.
std::string StateOf(HANDLE process, DWORD id) {
    DWORD code = 0;
    if (::WaitForSingleObject(process, 0) == WAIT_OBJECT_0 && ::GetExitCodeProcess(process, &code))
        return "it ended with exit code " + std::to_string(code);
    return "it still runs, with " + std::to_string(TopLevelWindowsOf(id).size()) + " top-level windows";
}
}  // namespace

HelperProcess::HelperProcess(const std::string& exe, const std::string& args, std::optional<WORD> showCommand) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    winsys::unique_handle stdinRead, stdoutWrite;
    ::CreatePipe(stdinRead.put(), stdinWrite_.put(), &inherit, 0);
    ::CreatePipe(stdoutRead_.put(), stdoutWrite.put(), &inherit, 0);
    // Only the helper's ends are inherited.
    ::SetHandleInformation(stdinWrite_.get(), HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(stdoutRead_.get(), HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{sizeof startup};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = stdinRead.get();
    startup.hStdOutput = stdoutWrite.get();
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    if (showCommand) {
        startup.dwFlags |= STARTF_USESHOWWINDOW;
        startup.wShowWindow = *showCommand;
    }
    Launched launched =
        Launch(L"\"" + ThisProgramsFolder() + ui::Utf8ToWide(exe) + L"\" " + ui::Utf8ToWide(args), L"", startup);
    if (!launched.fault.empty()) {
        ADD_FAILURE() << launched.fault;
        return;
    }
    process_ = std::move(launched.process);
    thread_ = std::move(launched.thread);
    id_ = launched.id;
    // Our copy of the helper's output end is closed before the read, so that the pipe breaks if
    // the helper dies before its line.
    stdinRead.reset();
    stdoutWrite.reset();
    if (const std::string fault = ReadReadyLine(); !fault.empty())
        ADD_FAILURE() << exe << " " << fault << "; read so far: \"" << ready_ << "\"; " << StateOf(process_.get(), id_);
}

// ReadFile on an anonymous pipe blocks until data comes (it has no overlapped mode), so the
// read looks with PeekNamedPipe first and reads only what is there.
std::string HelperProcess::ReadReadyLine() {
    const ULONGLONG start = ::GetTickCount64();
    while (::GetTickCount64() - start < kReadyTimeoutMs) {
        DWORD available = 0;
        // Fails once the helper has ended and the pipe is broken.
        if (!::PeekNamedPipe(stdoutRead_.get(), nullptr, 0, nullptr, &available, nullptr))
            return "ended before its ready line";
        if (available == 0) {
            ::Sleep(10);
            continue;
        }
        char c;
        DWORD got = 0;
        if (!::ReadFile(stdoutRead_.get(), &c, 1, &got, nullptr) || got != 1) return "ended before its ready line";
        if (c == '\n') return {};
        if (c != '\r') ready_ += c;
    }
    return "printed no ready line within " + std::to_string(kReadyTimeoutMs) + " ms";
}

// The helper exits when its input is closed, so that comes first.
HelperProcess::~HelperProcess() {
    stdinWrite_.reset();
    if (process_ && ::WaitForSingleObject(process_.get(), 5000) != WAIT_OBJECT_0) ::TerminateProcess(process_.get(), 1);
}

std::vector<HWND> TopLevelWindowsOf(DWORD processId) {
    std::vector<HWND> windows;
    for (HWND wnd = ::GetWindow(::GetDesktopWindow(), GW_CHILD); wnd; wnd = ::GetWindow(wnd, GW_HWNDNEXT)) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(wnd, &owner);
        if (owner == processId) windows.push_back(wnd);
    }
    return windows;
}

std::vector<HWND> MessageOnlyWindowsOf(DWORD processId, const wchar_t* className) {
    std::vector<HWND> windows;
    for (HWND wnd = ::FindWindowExW(HWND_MESSAGE, nullptr, className, nullptr); wnd;
         wnd = ::FindWindowExW(HWND_MESSAGE, wnd, className, nullptr)) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(wnd, &owner);
        if (owner == processId) windows.push_back(wnd);
    }
    return windows;
}

}  // namespace fixture
