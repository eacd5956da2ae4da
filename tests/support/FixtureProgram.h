// The life of a fixture program that a test starts beside itself: it prints a line once its
// windows are ready and ends when the test closes its stdin. Header-only, since the fixture
// programs link nothing of the tests'.
#pragma once
#include <windows.h>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fixture {

// A handle or address in hex, as fixture programs print them and tests give them on command lines.
inline std::string HexText(const void* value) {
    char text[24];
    std::snprintf(text, sizeof text, "%" PRIXPTR, reinterpret_cast<std::uintptr_t>(value));
    return text;
}

// The handles of a ready line, in hex and apart by blanks.
inline std::vector<HWND> HandlesInLine(const std::string& line) {
    std::istringstream in(line);
    std::vector<HWND> handles;
    for (std::string word; in >> word;)
        handles.push_back(reinterpret_cast<HWND>(std::strtoull(word.c_str(), nullptr, 16)));
    return handles;
}

// A window class of this program with the default window procedure and the window's colour.
inline ATOM RegisterPlainClass(const char* name) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = name;
    return ::RegisterClassA(&wc);
}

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
