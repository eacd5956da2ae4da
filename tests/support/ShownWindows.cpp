#include "support/ShownWindows.h"
#include "support/Enumerate.h"

namespace fixture {

std::set<HWND> ShownWindowsOfThisProcess() {
    std::set<HWND> shown;
    VisitTopLevelWindows([&shown](HWND wnd) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(wnd, &pid);
        if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(wnd)) shown.insert(wnd);
        return true;
    });
    return shown;
}

}  // namespace fixture
