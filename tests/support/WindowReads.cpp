#include "support/WindowReads.h"
#include "winsys/Gdi.h"
#include <sstream>

namespace fixture {

POINT ClientToScreen(HWND wnd, int x, int y) {
    POINT pt{x, y};
    ::ClientToScreen(wnd, &pt);
    return pt;
}

POINT Centre(HWND wnd, const RECT& client) {
    return ClientToScreen(wnd, (client.left + client.right) / 2, (client.top + client.bottom) / 2);
}

// The bounds are relative to the parent's client area, so the control needs no window handle of
// its own.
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

namespace {
std::string AnsiClassName(HWND wnd) {
    char name[256] = {};
    ::GetClassNameA(wnd, name, 256);
    return name;
}
}  // namespace

std::string WindowDescription(HWND wnd) {
    if (!wnd) return "nothing";
    std::ostringstream text;
    text << "window 0x" << std::hex << reinterpret_cast<UINT_PTR>(wnd) << std::dec;
    if (!::IsWindow(wnd)) return text.str() + ", gone";
    DWORD pid = 0;
    ::GetWindowThreadProcessId(wnd, &pid);
    RECT r{};
    ::GetWindowRect(wnd, &r);
    text << " of class " << AnsiClassName(wnd) << " in process " << pid
         << (pid == ::GetCurrentProcessId() ? " (this one)" : "") << (::IsWindowVisible(wnd) ? "" : ", hidden")
         << ", at (" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << "), under top-level class "
         << AnsiClassName(::GetAncestor(wnd, GA_ROOT));
    return text.str();
}

std::string WindowAtText(POINT pt) {
    return "at (" + std::to_string(pt.x) + ", " + std::to_string(pt.y) +
           "): " + WindowDescription(::WindowFromPoint(pt));
}

std::string PointerText() {
    POINT pt{};
    if (!::GetCursorPos(&pt)) return "the pointer cannot be read (error " + std::to_string(::GetLastError()) + ")";
    return "the pointer is " + WindowAtText(pt);
}

std::string ForegroundText() { return "in front: " + WindowDescription(::GetForegroundWindow()); }

COLORREF ScreenPixel(POINT pt) {
    auto screen = winsys::GetWindowDC(nullptr);
    return ::GetPixel(screen.get(), pt.x, pt.y);
}

namespace {
struct PropertySearch {
    const void* value;
    std::wstring name;
};

BOOL CALLBACK FindPropertyOf(HWND, LPWSTR name, HANDLE value, ULONG_PTR search) {
    auto& s = *reinterpret_cast<PropertySearch*>(search);
    // A property set by atom comes with the atom's number in place of its name.
    if (value != s.value || IS_INTRESOURCE(name)) return TRUE;
    s.name = name;
    // FALSE ends the enumeration, so the first property with the value gives the name.
    return FALSE;
}
}  // namespace

std::wstring PropertyNameOf(HWND wnd, const void* value) {
    // The search can live on the stack because EnumPropsExW calls back before it returns.
    PropertySearch search{value, {}};
    ::EnumPropsExW(wnd, FindPropertyOf, reinterpret_cast<LPARAM>(&search));
    return search.name;
}

}  // namespace fixture
