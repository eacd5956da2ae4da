#include "support/HelperProcess.h"
#include "winsys/WinSys.h"

namespace fixture {

HelperProcess::HelperProcess(const std::string& exe, const std::string& args) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE stdinRead = nullptr, stdoutWrite = nullptr;
    ::CreatePipe(&stdinRead, &stdinWrite_, &inherit, 0);
    ::CreatePipe(&stdoutRead_, &stdoutWrite, &inherit, 0);
    // Only the helper's ends are inherited.
    ::SetHandleInformation(stdinWrite_, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(stdoutRead_, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup{sizeof startup};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = stdinRead;
    startup.hStdOutput = stdoutWrite;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    std::string command = "\"" + winsys::ExtractFilePath(winsys::GetModuleFileNameA()) + exe + "\" " + args;
    ::CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info_);
    ::CloseHandle(stdinRead);
    ::CloseHandle(stdoutWrite);

    char c;
    DWORD got = 0;
    while (::ReadFile(stdoutRead_, &c, 1, &got, nullptr) && got == 1 && c != '\n')
        if (c != '\r') ready_ += c;
}

HelperProcess::~HelperProcess() {
    ::CloseHandle(stdinWrite_);
    if (info_.hProcess && ::WaitForSingleObject(info_.hProcess, 5000) != WAIT_OBJECT_0)
        ::TerminateProcess(info_.hProcess, 1);
    ::CloseHandle(stdoutRead_);
    ::CloseHandle(info_.hThread);
    ::CloseHandle(info_.hProcess);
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
