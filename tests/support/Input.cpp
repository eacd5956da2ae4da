#include "support/Input.h"
#include "support/PerMonitorAware.h"
#include "support/Pump.h"
#include "winsys/Handles.h"
#include "support/WindowReads.h"
#include "winsys/WinSys.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>
#include <utility>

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
// The window whose message carried the mark.
HWND& MarkTakenBy() {
    static HWND wnd = nullptr;
    return wnd;
}

LRESULT CALLBACK SeeMark(int code, WPARAM wp, LPARAM lp) {
    const auto& msg = *reinterpret_cast<const MSG*>(lp);
    const bool input = (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
                       (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
                       (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK);
    if (code == HC_ACTION && input && static_cast<ULONG_PTR>(::GetMessageExtraInfo()) == AwaitedMark()) {
        MarkTaken() = true;
        MarkTakenBy() = msg.hwnd;
    }
    return ::CallNextHookEx(nullptr, code, wp, lp);
}

bool ThisThreadInFront() {
    return ::GetWindowThreadProcessId(::GetForegroundWindow(), nullptr) == ::GetCurrentThreadId();
}

void Send(std::vector<INPUT> inputs) { ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)); }

POINT Pointer() {
    POINT now{};
    ::GetCursorPos(&now);
    return now;
}

bool ThisThreads(HWND wnd) { return wnd && ::GetWindowThreadProcessId(wnd, nullptr) == ::GetCurrentThreadId(); }

// The window of this thread that is to take buttons pressed at pt: the one holding the capture, else
// the one the system finds at pt once it does find one of this thread's there (a window shown or
// moved a moment ago may not be on top there yet); null, failing the running test, past 3 s.
HWND MeantAt(POINT pt) {
    constexpr DWORD kTimeoutMs = 3000;
    HWND meant = nullptr;
    const bool found = fixture::PumpUntil(
        [pt, &meant] {
            meant = ::GetCapture();
            if (!meant && ThisThreads(::WindowFromPoint(pt))) meant = ::WindowFromPoint(pt);
            return meant != nullptr;
        },
        kTimeoutMs);
    EXPECT_TRUE(found) << "no window of this thread was at the point within " << kTimeoutMs
                       << " ms, nor held the capture; " << fixture::WindowAtText(pt);
    return meant;
}

// Sends a batch of buttons or keys; with Settle::Pump, runs the message loop until this thread has
// taken its last input (a window procedure may take it inside its own loop, as the tree does on a
// button press), then until idle. Buttons are meant for the window given, which must take them.
void SendAndSettle(std::vector<INPUT> inputs, Settle settle, HWND meant = nullptr) {
    if (settle != Settle::Pump) {
        Send(std::move(inputs));
        return;
    }
    static ULONG_PTR marks = 0xC0A70000;
    AwaitedMark() = ++marks;
    MarkTaken() = false;
    INPUT& last = inputs.back();
    (last.type == INPUT_MOUSE ? last.mi.dwExtraInfo : last.ki.dwExtraInfo) = AwaitedMark();
    const bool keys = last.type == INPUT_KEYBOARD;
    const winsys::unique_hhook hook(::SetWindowsHookExW(WH_GETMESSAGE, SeeMark, nullptr, ::GetCurrentThreadId()));
    Send(std::move(inputs));
    // Keys go to the thread of the window in front: once that is another thread's (a key closed
    // this thread's window), the rest of the batch is that thread's to take.
    constexpr DWORD kTimeoutMs = 5000;
    EXPECT_TRUE(fixture::PumpUntil([keys] { return MarkTaken() || (keys && !ThisThreadInFront()); }, kTimeoutMs))
        << "this thread's windows did not take the input within " << kTimeoutMs << " ms; the pointer "
        << fixture::WindowAtText(Pointer()) << "; " << fixture::ForegroundText();
    if (meant && MarkTaken()) {
        EXPECT_EQ(MarkTakenBy(), meant) << "the buttons meant for " << fixture::WindowDescription(meant)
                                        << " were taken by " << fixture::WindowDescription(MarkTakenBy());
    }
    fixture::PumpUntilIdle();
}

INPUT Mouse(DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    return in;
}

// The primary monitor's size and the virtual screen (every monitor) in physical pixels, as a
// per-monitor DPI-aware thread reads them (Windows 10 1607 on); elsewhere this program's. They
// stay for the run.
struct PhysicalScreens {
    SIZE primary;
    RECT desktop;
};
PhysicalScreens Physical() {
    static const PhysicalScreens screens = [] {
        PhysicalScreens s{};
        auto read = [&s] {
            const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN), top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
            s = {{::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)},
                 {left, top, left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                  top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)}};
        };
        read();
        fixture::OnPerMonitorAwareThread(read);
        return s;
    }();
    return screens;
}

// A move onto the physical pixel p, on any monitor. SendInput's absolute coordinates with
// MOUSEEVENTF_VIRTUALDESK are in 1/65536 of the virtual screen's physical pixels, which the
// system may scale apart from this program's coordinates (those of SetCursorPos and
// GetCursorPos); rounding up lands on the pixel itself.
INPUT MoveOnto(POINT p) {
    const RECT desktop = Physical().desktop;
    const LONGLONG width = desktop.right - desktop.left, height = desktop.bottom - desktop.top;
    INPUT in = Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK);
    in.mi.dx = static_cast<LONG>(((p.x - desktop.left) * 65536LL + width - 1) / width);
    in.mi.dy = static_cast<LONG>(((p.y - desktop.top) * 65536LL + height - 1) / height);
    return in;
}

bool PointerAt(POINT pt) {
    const POINT now = Pointer();
    return now.x == pt.x && now.y == pt.y;
}

// Within a pixel of pt: where the system scales this program, it rounds between the two.
bool PointerBy(POINT pt) {
    const POINT now = Pointer();
    return std::abs(now.x - pt.x) <= 1 && std::abs(now.y - pt.y) <= 1;
}

// Another process may see the move a little later than this one.
bool Await(const std::function<bool()>& there, Settle settle) {
    // A busy machine may show the move late; the wait ends as soon as it is there.
    constexpr DWORD kTimeoutMs = 3000;
    if (settle == Settle::Pump) return fixture::PumpUntil(there, kTimeoutMs);
    return fixture::WaitFor(there, kTimeoutMs);
}

// The pointer moved onto the physical pixel that this program reads as pt: first the pixel that pt
// scales to, then, where the system's rounding reads it a pixel off, the pixel beside it.
bool MovePointer(POINT pt, Settle settle) {
    const SIZE screen = Physical().primary;
    POINT p{::MulDiv(pt.x, screen.cx, ::GetSystemMetrics(SM_CXSCREEN)),
            ::MulDiv(pt.y, screen.cy, ::GetSystemMetrics(SM_CYSCREEN))};
    for (int step = 0; step < 3; ++step) {
        Send({MoveOnto(p)});
        if (!Await([pt] { return PointerBy(pt); }, settle)) return false;
        const POINT now = Pointer();
        if (now.x == pt.x && now.y == pt.y) break;
        p.x += pt.x - now.x;
        p.y += pt.y - now.y;
    }
    const bool there = Await([pt] { return PointerAt(pt); }, settle);
    if (settle == Settle::Pump) fixture::PumpUntilIdle();
    return there;
}

// A button pressed or released once the pointer is on pt.
void MoveWithButton(POINT pt, Settle settle, DWORD button, const char* what) {
    EXPECT_TRUE(MovePointer(pt, settle)) << "the pointer did not reach (" << pt.x << ", " << pt.y << ") " << what;
    SendAndSettle({Mouse(button)}, settle, settle == Settle::Pump ? MeantAt(pt) : nullptr);
}

void ClickAt(POINT pt, Settle settle, DWORD down, DWORD up, int times) {
    ASSERT_TRUE(MoveTo(pt, settle)) << "the pointer did not reach (" << pt.x << ", " << pt.y << ")";
    std::vector<INPUT> clicks;
    for (int i = 0; i < times; ++i) {
        clicks.push_back(Mouse(down));
        clicks.push_back(Mouse(up));
    }
    SendAndSettle(clicks, settle, settle == Settle::Pump ? MeantAt(pt) : nullptr);
}

}  // namespace

// SetCursorPos maps this program's coordinates onto the screen's pixels and GetCursorPos back,
// which need not give pt where the system scales this program (Wine 10 at 120 DPI puts 381 at 382).
void MoveCursor(POINT pt) {
    ::SetCursorPos(pt.x, pt.y);
    constexpr DWORD kTimeoutMs = 3000;
    EXPECT_TRUE(fixture::PumpUntil([pt] { return PointerBy(pt); }, kTimeoutMs))
        << "the pointer put at (" << pt.x << ", " << pt.y << ") was not there within " << kTimeoutMs << " ms";
    fixture::PumpUntilIdle();
}

bool MoveTo(POINT pt, Settle settle) { return MovePointer(pt, settle); }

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
    if (settle == Settle::Pump) {
        // Keys go to the window in front: an activation asked for a moment ago may not be done yet.
        constexpr DWORD kTimeoutMs = 3000;
        EXPECT_TRUE(fixture::PumpUntil(ThisThreadInFront, kTimeoutMs))
            << "no window of this thread came to the front within " << kTimeoutMs << " ms; "
            << fixture::ForegroundText();
    }
    SendAndSettle(keys, settle);
}

}  // namespace input
