#include "support/HelperProcess.h"
#include "winsys/WinSys.h"

namespace fixture {

HelperProcess::HelperProcess(const std::string& exe, const std::string& args) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    winsys::unique_handle stdinRead, stdoutWrite;
    ::CreatePipe(stdinRead.put(), stdinWrite_.put(), &inherit, 0);
    ::CreatePipe(stdoutRead_.put(), stdoutWrite.put(), &inherit, 0);
    // Only the helper's ends are inherited.
    ::SetHandleInformation(stdinWrite_.get(), HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(stdoutRead_.get(), HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup{sizeof startup};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = stdinRead.get();
    startup.hStdOutput = stdoutWrite.get();
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    std::string command = "\"" + winsys::ExtractFilePath(winsys::GetModuleFileNameA()) + exe + "\" " + args;
    PROCESS_INFORMATION info{};
    ::CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info);
    process_.reset(info.hProcess);
    thread_.reset(info.hThread);
    id_ = info.dwProcessId;
    // Our copy of the helper's output end is closed before the read, so that the read ends if
    // the helper dies before its line.
    stdinRead.reset();
    stdoutWrite.reset();

    char c;
    DWORD got = 0;
    while (::ReadFile(stdoutRead_.get(), &c, 1, &got, nullptr) && got == 1 && c != '\n')
        if (c != '\r') ready_ += c;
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

}  // namespace fixture
