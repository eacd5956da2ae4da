// A fixture program started beside the test executable, talking over two pipes: it prints one
// line when its windows are ready and exits when its stdin is closed.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace fixture {

class HelperProcess {
public:
    // Starts <folder of this program>\<exe> <args> and waits for its first line.
    HelperProcess(const std::string& exe, const std::string& args);
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // The first line the helper printed, without its line break; "" when it died first.
    const std::string& ReadyLine() const { return ready_; }
    DWORD Id() const { return info_.dwProcessId; }

private:
    PROCESS_INFORMATION info_{};
    HANDLE stdinWrite_ = nullptr;
    HANDLE stdoutRead_ = nullptr;
    std::string ready_;
};

// The top-level windows of one process, in z-order, read with GetWindow rather than an enumeration.
std::vector<HWND> TopLevelWindowsOf(DWORD processId);

}  // namespace fixture
