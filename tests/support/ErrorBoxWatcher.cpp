#include "support/ErrorBoxWatcher.h"
#include "support/Enumerate.h"
#include "support/WindowReads.h"

namespace fixture {

ErrorBoxWatcher::ErrorBoxWatcher() : sampler_(10, [this] { return Look(); }) {}

std::vector<HWND> ShownMessageBoxes() {
    std::vector<HWND> boxes;
    VisitTopLevelWindows([&boxes](HWND wnd) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(wnd, &pid);
        if (pid == ::GetCurrentProcessId() && ClassName(wnd) == L"#32770" && ::IsWindowVisible(wnd))
            boxes.push_back(wnd);
        return true;
    });
    return boxes;
}

// Returns false once the box has been handled.
bool ErrorBoxWatcher::Look() {
    const std::vector<HWND> boxes = ShownMessageBoxes();
    if (boxes.empty()) return true;
    HWND box = boxes.front();
    caption = WindowText(box);
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::lstrcmpiW(ClassName(child).c_str(), L"Static") == 0 && !WindowText(child).empty())
            text = WindowText(child);
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    return false;
}

}  // namespace fixture
