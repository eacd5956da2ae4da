#include "support/Input.h"
#include "support/Pump.h"
#include "winsys/Handles.h"
#include <gtest/gtest.h>

namespace input {

namespace {

// Marks the last input of a batch sent with Settle::Pump, in its extra information, which the
// thread that takes the input reads with GetMessageExtraInfo.
ULONG_PTR& AwaitedMark() {
    static ULONG_PTR mark = 0;
    return mark;
}
bool& MarkTaken() {
    static bool taken = false;
    return taken;
}

LRESULT CALLBACK SeeMark(int code, WPARAM wp, LPARAM lp) {
    const auto& msg = *reinterpret_cast<const MSG*>(lp);
    const bool input = (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
                       (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
                       (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK);
    if (code == HC_ACTION && input && static_cast<ULONG_PTR>(::GetMessageExtraInfo()) == AwaitedMark())
        MarkTaken() = true;
    return ::CallNextHookEx(nullptr, code, wp, lp);
}

bool ThisThreadInFront() {
    return ::GetWindowThreadProcessId(::GetForegroundWindow(), nullptr) == ::GetCurrentThreadId();
}

// Sends a batch; with Settle::Pump, runs the message loop until this thread has taken its last
// input (a window procedure may take it inside its own loop, as the tree does on a button press),
// then until idle.
void Send(std::vector<INPUT> inputs, Settle settle) {
    if (settle != Settle::Pump) {
        ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        return;
    }
    static ULONG_PTR marks = 0xC0A70000;
    AwaitedMark() = ++marks;
    MarkTaken() = false;
    INPUT& last = inputs.back();
    (last.type == INPUT_MOUSE ? last.mi.dwExtraInfo : last.ki.dwExtraInfo) = AwaitedMark();
    const winsys::unique_hhook hook(::SetWindowsHookExW(WH_GETMESSAGE, SeeMark, nullptr, ::GetCurrentThreadId()));
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    // Keys go to the thread of the window in front: once that is another thread's (a key closed
    // this thread's window), the rest of the batch is that thread's to take.
    const bool keys = last.type == INPUT_KEYBOARD;
    constexpr DWORD kTimeoutMs = 5000;
    EXPECT_TRUE(fixture::PumpUntil([keys] { return MarkTaken() || (keys && !ThisThreadInFront()); }, kTimeoutMs))
        << "this thread's windows did not take the input within " << kTimeoutMs << " ms";
    fixture::PumpUntilIdle();
}

INPUT Mouse(DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    return in;
}

// The pointer put at pt, with the button flags given once it is there. SetCursorPos takes pt in
// this program's coordinates, as GetCursorPos reads them, at any scale, where SendInput's absolute
// coordinates map onto the primary monitor's pixels, which the system may scale apart from this
// program's; the system gives the windows the move as it gives a hand's.
INPUT MouseAt(POINT pt, DWORD flags) {
    ::SetCursorPos(pt.x, pt.y);
    return Mouse(flags);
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
    if (settle == Settle::Pump) return fixture::PumpUntil([pt] { return PointerAt(pt); }, kTimeoutMs);
    return fixture::WaitFor([pt] { return PointerAt(pt); }, kTimeoutMs);
}

// A move that must land: the running test fails, saying where the pointer was to go.
void ExpectArrive(POINT pt, Settle settle, const char* what) {
    EXPECT_TRUE(Arrive(pt, settle)) << "the pointer did not reach (" << pt.x << ", " << pt.y << ") " << what;
}

// A move to pt that presses or releases a button as it lands.
void MoveWithButton(POINT pt, Settle settle, DWORD button, const char* what) {
    Send({MouseAt(pt, button)}, settle);
    ExpectArrive(pt, settle, what);
}

void ClickAt(POINT pt, Settle settle, DWORD down, DWORD up, int times) {
    ASSERT_TRUE(MoveTo(pt, settle)) << "the pointer did not reach (" << pt.x << ", " << pt.y << ")";
    std::vector<INPUT> clicks;
    for (int i = 0; i < times; ++i) {
        clicks.push_back(Mouse(down));
        clicks.push_back(Mouse(up));
    }
    Send(clicks, settle);
}

}  // namespace

void MoveCursor(POINT pt) {
    ::SetCursorPos(pt.x, pt.y);
    constexpr DWORD kTimeoutMs = 3000;
    EXPECT_TRUE(fixture::PumpUntil([pt] { return PointerAt(pt); }, kTimeoutMs))
        << "the pointer put at (" << pt.x << ", " << pt.y << ") was not there within " << kTimeoutMs << " ms";
    fixture::PumpUntilIdle();
}

bool MoveTo(POINT pt, Settle settle) {
    ::SetCursorPos(pt.x, pt.y);
    const bool there = Arrive(pt, settle);
    if (settle == Settle::Pump) fixture::PumpUntilIdle();
    return there;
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
    Send(keys, settle);
}

}  // namespace input
