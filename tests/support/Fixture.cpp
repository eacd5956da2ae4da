/*
 * Runs the test's own thread as a message loop and gives tests real windows to act on. PumpUntil
 * is the loop under PumpFor, WaitForTree and MoveCursor, while WaitFor only sleeps and so
 * dispatches nothing. The fixture builds a main window in SetUp and takes it down in TearDown,
 * both through the shared Application and MainForm globals. Subclass reaches its object from a
 * static window procedure through a window property, so the object must outlive its hold on the
 * window.
 */
#include "support/Fixture.h"
#include "winsys/WinSys.h"

namespace fixture {

void PumpUntilIdle() {
    Application->ProcessMessages();
    Application->DoIdle();
}

bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (condition && condition()) return true;
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
        // gives 32.
        const DWORD elapsed = ::GetTickCount() - start;
        // A last look at the deadline counts a condition that came true during the wait. Without a
        // condition the result is true, which makes PumpFor a plain timed run.
        if (elapsed >= timeoutMs) return condition ? condition() : true;
        if (!Application->ProcessMessage()) {
            Application->DoIdle();
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - elapsed, QS_ALLINPUT);
        }
    }
}

void PumpFor(DWORD ms) { PumpUntil(nullptr, ms); }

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
    // A parent makes the window a child unless the style says popup; with WS_POPUP the same
    // argument becomes the owner, which OwnedPopup relies on.
    if (parent && !(style & WS_POPUP)) style |= WS_CHILD;
    wnd_ = ::CreateWindowExA(exStyle, kClassName, "", style, x, y, w, h, parent, nullptr, ::GetModuleHandleA(nullptr),
                             nullptr);
    // SetWindowTextA keeps the bytes; control characters and braces stay as they are.
    ::SetWindowTextA(wnd_, text.c_str());
}

Window Window::OwnedPopup(HWND owner, const std::string& text) {
    return Window(owner, text, WS_POPUP | WS_VISIBLE, 0, 0, 80, 40);
}

Window::~Window() {
    if (wnd_) ::DestroyWindow(wnd_);
}

void MainFormTest::SetUp() {
    Application->Initialize();
    Application->Title = L"Corvane";
    ResetModuleState();
    MainForm = new TMainForm();
    Application->MainForm = MainForm;
    MainForm->ShowWithCommand(SW_SHOWNORMAL);
    PumpUntilIdle();
}

void MainFormTest::TearDown() {
    delete MainForm;
    Application->MainForm = nullptr;
    Application->OnIdle = nullptr;
    Application->OnException = nullptr;
    // Drop what the window left behind, a quit message from Exit included.
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {}
}

void MainFormTest::WaitForTree() {
    // The disabled timer is taken as the sign that the scheduled pass has run; the pump must go on
    // meanwhile, since timer messages arrive through it.
    ASSERT_TRUE(PumpUntil([this] { return !form().tmrDefault.Enabled(); }, 5000));
    PumpUntilIdle();
}

void MainFormTest::RefreshTree() {
    form().btnRefreshClick(nullptr);
    WaitForTree();
}

HTREEITEM FindNode(const TTreeView& tree, HWND wnd) {
    // The closing brace keeps a handle text of 12 from matching a label that starts with {123}.
    const std::string prefix = "{" + HandleText(wnd) + "}";
    for (HTREEITEM node = tree.FirstRoot(); node; node = tree.Next(node))
        if (tree.Text(node).rfind(prefix, 0) == 0) return node;
    return nullptr;
}

std::vector<std::string> ChildLabels(const TTreeView& tree, HTREEITEM node) {
    std::vector<std::string> labels;
    for (HTREEITEM child = tree.FirstChild(node); child; child = tree.NextSibling(child))
        labels.push_back(tree.Text(child));
    return labels;
}

namespace {
constexpr const wchar_t* kSubclassProp = L"CorvaneTestSubclass";
}  // namespace

// The property is set before the procedure is swapped, because Proc looks it up on every message;
// the destructor undoes the two in reverse order.
Subclass::Subclass(HWND wnd, Hook hook) : wnd_(wnd), hook_(std::move(hook)) {
    ::SetPropW(wnd, kSubclassProp, this);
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
        // An exception must not unwind through the window system's call, so it becomes a test
        // failure and the message still goes to the previous procedure.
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
    PumpFor(50);
}

}  // namespace fixture
