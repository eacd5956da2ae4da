#include "support/ErrorBoxWatcher.h"
#include "support/Enumerate.h"
#include "support/ShownWindows.h"
#include "support/WindowReads.h"
#include "ui/Types.h"
#include <gtest/gtest.h>

namespace fixture {

// Look reads the starting windows and the start time, so both must be set before the sampler runs;
// members are initialized in the order the class declares them.
ErrorBoxWatcher::ErrorBoxWatcher(DWORD timeoutMs)
    : shownAtStart_(ShownWindowsOfThisProcess()),
      start_(::GetTickCount()),
      timeoutMs_(timeoutMs),
      sampler_(10, [this] { return Look(); }) {}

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

void ErrorBoxWatcher::Stop() {
    sampler_.Stop();
    if (!expired_ || reported_) return;
    reported_ = true;
    std::string classes;
    for (const std::wstring& name : closed_) classes += " " + ui::WideToUtf8(name);
    ADD_FAILURE() << "no message box (#32770) of this process was shown within " << timeoutMs_ << " ms; " << seen_
                  << "; closed the windows shown meanwhile:" << (classes.empty() ? " none" : classes);
}

// Returns false once the box has been handled, or the deadline has passed.
bool ErrorBoxWatcher::Look() {
    const std::vector<HWND> boxes = ShownMessageBoxes();
    if (boxes.empty()) {
        // Elapsed time in unsigned arithmetic holds across the wrap of the 32-bit count.
        if (::GetTickCount() - start_ <= timeoutMs_) return true;
        expired_ = true;
        seen_ = ForegroundText() + "; " + PointerText();
        for (HWND wnd : ShownWindowsOfThisProcess())
            if (!shownAtStart_.count(wnd)) {
                closed_.push_back(ClassName(wnd));
                ::PostMessageW(wnd, WM_CLOSE, 0, 0);
            }
        return false;
    }
    HWND box = boxes.front();
    caption = WindowText(box);
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::lstrcmpiW(ClassName(child).c_str(), L"Static") == 0 && !WindowText(child).empty())
            text = WindowText(child);
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    return false;
}

}  // namespace fixture
