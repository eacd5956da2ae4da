#include "support/Launch.h"
#include "ui/Types.h"

namespace fixture {

Launched Launch(std::wstring command, const std::wstring& folder, STARTUPINFOW startup) {
    Launched launched;
    const BOOL inherit = (startup.dwFlags & STARTF_USESTDHANDLES) != 0;
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, which must not be a constant.
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, inherit, 0, nullptr,
                          folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
        launched.fault = "could not start " + ui::WideToUtf8(command) + ", error " + std::to_string(::GetLastError());
        return launched;
    }
    launched.process.reset(info.hProcess);
    launched.thread.reset(info.hThread);
    launched.id = info.dwProcessId;
    return launched;
}

}  // namespace fixture
