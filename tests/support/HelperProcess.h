// A fixture program started beside the test executable, talking over two pipes: it prints one
// line when its windows are ready and exits when its stdin is closed.
#pragma once
#include "winsys/Handles.h"
#include <optional>
#include <string>
#include <vector>

namespace fixture {

class HelperProcess {
public:
    // Starts <folder of this program>\<exe> <args> (both UTF-8) and waits for its first line, up to
    // kReadyTimeoutMs; the running test fails, naming the helper, when none comes. A show
    // command given is handed to the helper in its STARTUPINFO (STARTF_USESHOWWINDOW).
    HelperProcess(const std::string& exe, const std::string& args, std::optional<WORD> showCommand = std::nullopt);
    // Closes the helper's input, waits up to 5 s for it to exit, then ends it.
    ~HelperProcess();

    // The first line the helper printed, without its line break; "" when it died first.
    const std::string& ReadyLine() const { return ready_; }
    DWORD Id() const { return id_; }

    static constexpr DWORD kReadyTimeoutMs = 15000;

private:
    // Empty once the line is read, else what went wrong.
    std::string ReadReadyLine();

    DWORD id_ = 0;
    winsys::unique_handle process_, thread_;
    winsys::unique_handle stdinWrite_, stdoutRead_;
    std::string ready_;
};

// The top-level windows of one process, in z-order, read with GetWindow rather than an enumeration.
std::vector<HWND> TopLevelWindowsOf(DWORD processId);
// The message-only windows of one process (of the class, when one is given), which
// FindWindowExW with HWND_MESSAGE gives any process.
std::vector<HWND> MessageOnlyWindowsOf(DWORD processId, const wchar_t* className = nullptr);

}  // namespace fixture
