// The life of a fixture program that a test starts beside itself: it prints a line once its
// windows are ready and ends when the test closes its stdin. Header-only, since the fixture
// programs link nothing of the tests'.
#pragma once
#include <windows.h>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace fixture {

// The line the test waits for, sent at once.
inline void SayReady(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Calls closed from a thread of its own once stdin has been closed.
inline void WhenStdinCloses(std::function<void()> closed) {
    std::thread([closed = std::move(closed)] {
        char c;
        while (std::fread(&c, 1, 1, stdin) == 1) {}
        closed();
    }).detach();
}

// Runs this thread's message loop until stdin is closed; returns the exit code.
inline int RunUntilStdinCloses() {
    const DWORD thread = ::GetCurrentThreadId();
    WhenStdinCloses([thread] { ::PostThreadMessageA(thread, WM_QUIT, 0, 0); });
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) ::DispatchMessageA(&msg);
    return 0;
}

}  // namespace fixture
