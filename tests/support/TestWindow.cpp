/*
 * Creates windows of a class registered on first use, with the default window procedure; a later
 * construction finds the class already there.
 */
#include "support/TestWindow.h"

namespace fixture {

namespace {
void RegisterTestWindowClass() {
    WNDCLASSA wc{};
    if (::GetClassInfoA(::GetModuleHandleA(nullptr), kTestWindowClass, &wc)) return;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // A class background may be a system colour index plus one, cast to a brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kTestWindowClass;
    ::RegisterClassA(&wc);
}
}  // namespace

TestWindow::TestWindow(HWND parent, const std::string& text, DWORD style, int x, int y, int w, int h, DWORD exStyle) {
    RegisterTestWindowClass();
    // With WS_POPUP the parent argument of CreateWindowEx means the owner, so only other windows
    // with a parent become children.
    if (parent && !(style & WS_POPUP)) style |= WS_CHILD;
    wnd_.reset(::CreateWindowExA(exStyle, kTestWindowClass, "", style, x, y, w, h, parent, nullptr,
                                 ::GetModuleHandleA(nullptr), nullptr));
    // SetWindowTextA keeps the bytes; control characters and braces stay as they are.
    ::SetWindowTextA(wnd_.get(), text.c_str());
}

TestWindow TestWindow::OwnedPopup(HWND owner, const std::string& text) {
    return TestWindow(owner, text, WS_POPUP | WS_VISIBLE, 0, 0, 80, 40);
}

}  // namespace fixture
