// Message boxes of this process, found from outside the loop that shows them.
#pragma once
#include "support/Sampler.h"
#include <windows.h>
#include <set>
#include <string>
#include <vector>

namespace fixture {

// The message boxes of this process that are shown now, such as the standard error box.
std::vector<HWND> ShownMessageBoxes();

// Finds the message box of this process from a thread of its own, reads its caption and text
// and presses OK: the box holds the test's thread in its loop. Past the deadline with no box
// found, it closes every window of this process shown since it began, so that a box it cannot
// tell for one lets the test's thread go, and Stop fails the test.
class ErrorBoxWatcher {
public:
    explicit ErrorBoxWatcher(DWORD timeoutMs = 10000);
    ~ErrorBoxWatcher() { Stop(); }
    ErrorBoxWatcher(const ErrorBoxWatcher&) = delete;
    ErrorBoxWatcher& operator=(const ErrorBoxWatcher&) = delete;
    // Stops looking; the box, if any was shown, has been read and closed.
    void Stop();
    std::wstring caption, text;

private:
    bool Look();
    std::set<HWND> shownAtStart_;
    DWORD start_, timeoutMs_;
    std::vector<std::wstring> closed_;  // the classes of the windows closed past the deadline
    std::string seen_;  // the window in front and the pointer then
    bool expired_ = false, reported_ = false;
    BackgroundSampler sampler_;  // last: it looks from its construction on
};

}  // namespace fixture
