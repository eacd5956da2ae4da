// Message boxes of this process, found from outside the loop that shows them.
#pragma once
#include "support/Sampler.h"
#include <windows.h>
#include <string>
#include <vector>

namespace fixture {

// The message boxes of this process that are shown now, such as the standard error box.
std::vector<HWND> ShownMessageBoxes();

// Finds the message box of this process from a thread of its own, reads its caption and text
// and presses OK: the box holds the test's thread in its loop.
class ErrorBoxWatcher {
public:
    ErrorBoxWatcher();
    // Stops looking; the box, if any was shown, has been read and closed.
    void Stop() { sampler_.Stop(); }
    std::wstring caption, text;

private:
    bool Look();
    BackgroundSampler sampler_;
};

}  // namespace fixture
