// The desktop that the tree-pass figures are taken over: windows of the bench's own class.
#pragma once
#include "winsys/Handles.h"
#include <vector>

namespace bench {

constexpr const char* kClass = "CorvaneBench";

inline void RegisterBenchClass() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = kClass;
    ::RegisterClassA(&wc);
}

inline HWND MakeBenchWindow(HWND parent, const char* text) {
    return ::CreateWindowExA(0, kClass, text, parent ? WS_CHILD | WS_VISIBLE : 0, 0, 0, 50, 20, parent, nullptr,
                             ::GetModuleHandleA(nullptr), nullptr);
}

// 300 hidden top-level windows with 10 descendants each: 7 direct children and a chain of 3
// below the first, which puts the deepest window 4 levels down. 3,300 windows; a pass over them
// visits 5,137 times, since a window is visited once by each enumeration of an ancestor.
inline std::vector<winsys::unique_hwnd> BuildNestedDesktop() {
    RegisterBenchClass();
    std::vector<winsys::unique_hwnd> tops;
    for (int t = 0; t < 300; ++t) {
        HWND top = MakeBenchWindow(nullptr, "bench top");
        tops.emplace_back(top);
        HWND first = MakeBenchWindow(top, "child 0");
        for (int c = 1; c < 7; ++c) MakeBenchWindow(top, "child");
        HWND deeper = first;
        for (int level = 2; level <= 4; ++level) deeper = MakeBenchWindow(deeper, "nested");
    }
    return tops;
}

}  // namespace bench
