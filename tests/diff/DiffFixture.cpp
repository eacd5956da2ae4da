// diff_fixture <seed>: builds a random but reproducible hierarchy of windows of its own class,
// prints "ready <windows> <owned pop-ups>" and runs until its stdin is closed.
#include "support/FixtureProgram.h"
#include <windows.h>
#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr const char* kClass = "CorvaneDiffFixture";
std::mt19937 rng;
int windows = 0;
int budget = 0;

int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

// Random bytes, never 0: braces, line breaks, blanks and control bytes, and code page 932
// lead bytes, some with a trail byte and some alone.
std::string RandomText() {
    std::string text;
    const int length = Uniform(0, 9) == 0 ? Uniform(200, 320) : Uniform(0, 24);
    const bool blankOnly = Uniform(0, 7) == 0;
    while (static_cast<int>(text.size()) < length) {
        if (blankOnly) {
            text += static_cast<char>(Uniform(1, 32));
            continue;
        }
        switch (Uniform(0, 7)) {
        case 0: text += Uniform(0, 1) ? '{' : '}'; break;
        case 1: text += Uniform(0, 1) ? "\r\n" : (Uniform(0, 1) ? "\r" : "\n"); break;
        case 2: text += static_cast<char>(Uniform(1, 32)); break;
        case 3:
        case 4: {
            const int lead = Uniform(0, 1) ? Uniform(0x81, 0x9F) : Uniform(0xE0, 0xFC);
            text += static_cast<char>(lead);
            if (Uniform(0, 3)) text += static_cast<char>(Uniform(0, 1) ? Uniform(0x40, 0x7E) : Uniform(0x80, 0xFC));
            break;
        }
        case 5: text += static_cast<char>(Uniform(0xA1, 0xDF)); break;
        default: text += static_cast<char>(Uniform(0x21, 0x7E)); break;
        }
    }
    return text;
}

HWND Create(HWND parent, DWORD style) {
    ++windows;
    --budget;
    if (Uniform(0, 3)) style |= WS_VISIBLE;
    return ::CreateWindowExA(0, kClass, RandomText().c_str(), style, Uniform(0, 600), Uniform(0, 400), Uniform(10, 200),
                             Uniform(10, 150), parent, nullptr, ::GetModuleHandleA(nullptr), nullptr);
}

// Most windows get a few children, some up to 20, none below depth 8.
void AddChildren(HWND parent, int depth) {
    if (depth >= 8) return;
    const int count = Uniform(0, 9) == 0 ? Uniform(8, 20) : Uniform(0, 3);
    for (int i = 0; i < count && budget > 0; ++i) AddChildren(Create(parent, WS_CHILD), depth + 1);
}

}  // namespace

int main(int argc, char** argv) {
    rng.seed(argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1);
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = kClass;
    ::RegisterClassA(&wc);

    budget = Uniform(40, 120);
    std::vector<HWND> topLevel;
    const int parentless = Uniform(1, 5);
    for (int i = 0; i < parentless; ++i) {
        topLevel.push_back(Create(nullptr, Uniform(0, 1) ? WS_OVERLAPPEDWINDOW : WS_POPUP));
        AddChildren(topLevel.back(), 1);
    }
    // Owned pop-ups, some owned by another pop-up, with children of their own.
    const int owned = Uniform(1, 3);
    for (int i = 0; i < owned; ++i) {
        topLevel.push_back(Create(topLevel[Uniform(0, static_cast<int>(topLevel.size()) - 1)], WS_POPUP));
        budget = std::max(budget, 10);
        AddChildren(topLevel.back(), 1);
    }
    fixture::SayReady("ready " + std::to_string(windows) + " " + std::to_string(owned));
    return fixture::RunUntilStdinCloses();
}
