#include "support/Input.h"
#include "support/Pump.h"
#include <gtest/gtest.h>

namespace input {

namespace {

void Send(std::vector<INPUT> inputs) { ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)); }

void Handle(Settle settle) {
    if (settle != Settle::Pump) return;
    fixture::PumpFor(50);
    fixture::PumpUntilIdle();
}

INPUT Mouse(DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    return in;
}

// A move to pt with the button flags given.
INPUT MouseAt(POINT pt, DWORD flags) {
    // Absolute coordinates are in 1/65536 of the screen; rounding up lands on the pixel itself.
    const long long w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT in = Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags);
    in.mi.dx = static_cast<LONG>((pt.x * 65536LL + w - 1) / w);
    in.mi.dy = static_cast<LONG>((pt.y * 65536LL + h - 1) / h);
    return in;
}

bool PointerAt(POINT pt) {
    POINT now{};
    ::GetCursorPos(&now);
    return now.x == pt.x && now.y == pt.y;
}

// Another process may see the move a little later than this one.
bool Arrive(POINT pt, Settle settle) {
    // A busy machine may show the move late; the wait ends as soon as it is there.
    constexpr DWORD kTimeoutMs = 3000;
    if (settle == Settle::Pump) {
        const bool there = fixture::PumpUntil([pt] { return PointerAt(pt); }, kTimeoutMs);
        Handle(settle);
        return there;
    }
    return fixture::WaitFor([pt] { return PointerAt(pt); }, kTimeoutMs);
}

// A move that must land: the running test fails, saying where the pointer was to go.
void ExpectArrive(POINT pt, Settle settle, const char* what) {
    EXPECT_TRUE(Arrive(pt, settle)) << "the pointer did not reach (" << pt.x << ", " << pt.y << ") " << what;
}

// A move to pt that presses or releases a button as it lands.
void MoveWithButton(POINT pt, Settle settle, DWORD button, const char* what) {
    Send({MouseAt(pt, button)});
    ExpectArrive(pt, settle, what);
}

void ClickAt(POINT pt, Settle settle, DWORD down, DWORD up, int times) {
    ASSERT_TRUE(MoveTo(pt, settle)) << "the pointer did not reach (" << pt.x << ", " << pt.y << ")";
    std::vector<INPUT> clicks;
    for (int i = 0; i < times; ++i) {
        clicks.push_back(Mouse(down));
        clicks.push_back(Mouse(up));
    }
    Send(clicks);
    Handle(settle);
}

}  // namespace

void MoveCursor(POINT pt) {
    ::SetCursorPos(pt.x, pt.y);
    fixture::PumpFor(50);
}

bool MoveTo(POINT pt, Settle settle) {
    Send({MouseAt(pt, 0)});
    return Arrive(pt, settle);
}

void Click(POINT pt, Settle settle, int times) { ClickAt(pt, settle, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, times); }

void RightClick(POINT pt, Settle settle, int times) {
    ClickAt(pt, settle, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, times);
}

void Press(POINT pt, Settle settle) { MoveWithButton(pt, settle, MOUSEEVENTF_LEFTDOWN, "with the button pressed"); }

void Release(POINT pt, Settle settle) { MoveWithButton(pt, settle, MOUSEEVENTF_LEFTUP, "with the button released"); }

void RightPress(POINT pt, Settle settle) {
    MoveWithButton(pt, settle, MOUSEEVENTF_RIGHTDOWN, "with the right button pressed");
}

void RightRelease(POINT pt, Settle settle) {
    MoveWithButton(pt, settle, MOUSEEVENTF_RIGHTUP, "with the right button released");
}

void Drag(POINT from, POINT to) {
    Press(from);
    EXPECT_TRUE(MoveTo(to)) << "the pointer did not reach (" << to.x << ", " << to.y << ") while dragging";
    Release(to);
}

void Keys(const std::vector<WORD>& chord, Settle settle) {
    std::vector<INPUT> keys;
    auto add = [&keys](WORD vk, DWORD flags) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.dwFlags = flags;
        keys.push_back(in);
    };
    for (WORD vk : chord) add(vk, 0);
    for (auto it = chord.rbegin(); it != chord.rend(); ++it) add(*it, KEYEVENTF_KEYUP);
    Send(keys);
    Handle(settle);
}

}  // namespace input
