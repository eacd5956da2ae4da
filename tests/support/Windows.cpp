/*
 * Drives and reads real windows for tests. PumpFor and MoveCursor wait through PumpUntil, which
 * keeps this thread's messages moving. Subclass and ModalScript are entered by system callbacks
 * and find their objects through a window property and a static pointer. While a modal loop holds
 * the test's thread, ModalScript acts from a timer inside that loop, and ErrorBoxWatcher looks
 * from a sampler thread outside it.
 */
#include "support/Windows.h"
#include "support/Enumerate.h"
#include "winsys/WinSys.h"

namespace fixture {

using ui::Application;

void PumpUntilIdle() {
    Application->ProcessMessages();
    Application->DoIdle();
}

bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (condition && condition()) return true;
        const DWORD elapsed = ::GetTickCount() - start;
        // This return also keeps the subtraction below from wrapping: at 30 ms of 50 the wait is
        // at most 20, and at 50 the loop has ended. An empty condition, as from PumpFor, gives
        // true here.
        if (elapsed >= timeoutMs) return condition ? condition() : true;
        if (!Application->ProcessMessage()) {
            Application->DoIdle();
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - elapsed, QS_ALLINPUT);
        }
    }
}

void PumpFor(DWORD ms) { PumpUntil(nullptr, ms); }

// The condition is looked at before the time, so it is tried once even with a timeout of 0.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    while (!condition()) {
        if (::GetTickCount() - start >= timeoutMs) return false;
        ::Sleep(50);
    }
    return true;
}

namespace {
void RegisterFixtureClass() {
    WNDCLASSA wc{};
    // The class stays registered for the process, so only the first window gets past this line.
    if (::GetClassInfoA(::GetModuleHandleA(nullptr), kClassName, &wc)) return;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClassName;
    ::RegisterClassA(&wc);
}
}  // namespace

Window::Window(HWND parent, const std::string& text, DWORD style, int x, int y, int w, int h, DWORD exStyle) {
    RegisterFixtureClass();
    // A popup keeps its parent argument as owner and stays top-level; anything else with a parent
    // must be a child to sit inside it.
    if (parent && !(style & WS_POPUP)) style |= WS_CHILD;
    wnd_.reset(::CreateWindowExA(exStyle, kClassName, "", style, x, y, w, h, parent, nullptr,
                                 ::GetModuleHandleA(nullptr), nullptr));
    // SetWindowTextA keeps the bytes; control characters and braces stay as they are.
    ::SetWindowTextA(wnd_.get(), text.c_str());
}

Window Window::OwnedPopup(HWND owner, const std::string& text) {
    return Window(owner, text, WS_POPUP | WS_VISIBLE, 0, 0, 80, 40);
}

namespace {
constexpr const wchar_t* kSubclassProp = L"CorvaneTestSubclass";
}  // namespace

Subclass::Subclass(HWND wnd, Hook hook) : wnd_(wnd), hook_(std::move(hook)) {
    ::SetPropW(wnd, kSubclassProp, this);
    // From this call on messages reach Proc, which needs the property set above and does not check
    // for null. The destructor undoes the two in the opposite order for the same reason.
    previous_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass::Proc)));
}

Subclass::~Subclass() {
    ::SetWindowLongPtrW(wnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    ::RemovePropW(wnd_, kSubclassProp);
}

LRESULT CALLBACK Subclass::Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto& self = *static_cast<Subclass*>(::GetPropW(wnd, kSubclassProp));
    try {
        if (const std::optional<LRESULT> answer = self.hook_(msg, wp, lp)) return *answer;
    } catch (...) {
        // The exception is stopped here so that it does not unwind into the system code that
        // called the procedure; the message then gets its usual handling.
        ADD_FAILURE() << "the hook of message " << msg << " threw";
    }
    return ::CallWindowProcW(self.previous_, wnd, msg, wp, lp);
}

POINT ClientToScreen(HWND wnd, int x, int y) {
    POINT pt{x, y};
    ::ClientToScreen(wnd, &pt);
    return pt;
}

void MoveCursor(POINT pt) {
    ::SetCursorPos(pt.x, pt.y);
    // Pumping lets this thread's windows handle the mouse messages that the move causes before the
    // test goes on.
    PumpFor(50);
}

POINT Centre(HWND wnd, const RECT& client) {
    return ClientToScreen(wnd, (client.left + client.right) / 2, (client.top + client.bottom) / 2);
}

POINT Centre(const ui::TControl& control) { return Centre(control.Parent()->Handle(), control.BoundsRect()); }

POINT Centre(HWND wnd) {
    RECT r{};
    ::GetWindowRect(wnd, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::wstring WindowText(HWND wnd) {
    wchar_t text[256] = {};
    ::GetWindowTextW(wnd, text, 256);
    return text;
}

std::wstring ClassName(HWND wnd) {
    wchar_t name[256] = {};
    ::GetClassNameW(wnd, name, 256);
    return name;
}

COLORREF ScreenPixel(POINT pt) {
    auto screen = winsys::GetWindowDC(nullptr);
    return ::GetPixel(screen.get(), pt.x, pt.y);
}

// sampler_ is declared after caption and text, so both strings exist before its thread makes the
// first Look, and the thread is joined before they are destroyed.
ErrorBoxWatcher::ErrorBoxWatcher() : sampler_(10, [this] { return Look(); }) {}

std::vector<HWND> ShownMessageBoxes() {
    std::vector<HWND> boxes;
    VisitTopLevelWindows([&boxes](HWND wnd) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(wnd, &pid);
        // #32770 is the system's class for dialog boxes, message boxes among them; the process and
        // visibility tests narrow it to those this program is showing.
        if (pid == ::GetCurrentProcessId() && ClassName(wnd) == L"#32770" && ::IsWindowVisible(wnd))
            boxes.push_back(wnd);
        return true;
    });
    return boxes;
}

// Returns false once the box has been handled.
bool ErrorBoxWatcher::Look() {
    const std::vector<HWND> boxes = ShownMessageBoxes();
    if (boxes.empty()) return true;
    HWND box = boxes.front();
    caption = WindowText(box);
    // The last Static child with text wins; one without text, such as a box's icon, is passed
    // over.
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::lstrcmpiW(ClassName(child).c_str(), L"Static") == 0 && !WindowText(child).empty())
            text = WindowText(child);
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    // OK is posted rather than sent, so this thread does not wait for the box to handle it. False
    // ends the sampler's loop, so one watcher deals with one box.
    return false;
}

ModalScript::ModalScript(std::vector<Step> steps, Dialogs dialogs, DWORD timeoutMs)
    : steps_(std::move(steps)), dialogs_(std::move(dialogs)), deadline_(::GetTickCount() + timeoutMs) {
    current_ = this;
    timer_ = ::SetTimer(nullptr, 0, 30, Tick);
}

ModalScript::~ModalScript() {
    ::KillTimer(nullptr, timer_);
    current_ = nullptr;
}

ModalScript::Step ModalScript::Do(std::function<void()> action) {
    return [action] {
        action();
        return true;
    };
}

void CALLBACK ModalScript::Tick(HWND, UINT, UINT_PTR, DWORD) {
    ModalScript* self = current_;
    if (!self) return;
    try {
        // Once the steps have run out the timer still ticks, to catch a dialog left open past the
        // deadline.
        if (!self->Done() && self->steps_[self->next_]()) ++self->next_;
    } catch (...) {
        ADD_FAILURE() << "step " << self->next_ << " threw";
        self->Abort();
    }
    if (::GetTickCount() > self->deadline_ && (!self->Done() || !self->dialogs_().empty())) {
        if (!self->Done()) ADD_FAILURE() << "step " << self->next_ << " did not complete";
        else ADD_FAILURE() << "a dialog stayed open";
        self->Abort();
    }
}

void ModalScript::Abort() {
    // Counting every step as done keeps later ticks from running the rest while the dialogs close.
    next_ = steps_.size();
    // Setting ModalResult asks each form's modal loop to end; it does not destroy the form here.
    for (ui::TForm* dialog : dialogs_()) dialog->ModalResult = ui::mrCancel;
}

}  // namespace fixture
