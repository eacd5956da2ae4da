#include "winsys/WinSys.h"
#include <algorithm>

namespace winsys {

std::exception_ptr& PendingCallbackError() {
    thread_local std::exception_ptr pending;
    return pending;
}

void RethrowCallbackError() {
    if (auto e = std::exchange(PendingCallbackError(), nullptr)) std::rethrow_exception(e);
}

void EnumWindows(WNDENUMPROC proc, LPARAM context) {
    ::EnumWindows(proc, context);
    RethrowCallbackError();
}

void EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM context) {
    ::EnumChildWindows(parent, proc, context);
    RethrowCallbackError();
}

void EnumThreadWindows(DWORD thread, WNDENUMPROC proc, LPARAM context) {
    ::EnumThreadWindows(thread, proc, context);
    RethrowCallbackError();
}

HWND GetParent(HWND wnd) { return ::GetParent(wnd); }

namespace {
// A read may end inside a double-byte character and keep its lead byte (Wine's GetWindowTextA
// does so for another process's window). A byte is a lead byte only where a character starts,
// so the text is walked from its start with the rules of the system's code page.
void DropLoneLeadByte(std::string& text) {
    size_t i = 0;
    while (i + 1 < text.size()) i += ::IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(text[i])) ? 2 : 1;
    if (i + 1 == text.size() && ::IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(text[i]))) text.pop_back();
}

template <class Read>
std::string ReadText(HWND wnd, Read read) {
    char buffer[256] = {};
    read(wnd, buffer, sizeof buffer);
    // Wine's GetWindowTextA fills the buffer with garbage for a handle that names no window.
    if (!::IsWindow(wnd)) return {};
    buffer[sizeof buffer - 1] = '\0';
    std::string text = buffer;
    DropLoneLeadByte(text);
    return text;
}
}  // namespace

std::string GetWindowTextA(HWND wnd) { return ReadText(wnd, ::GetWindowTextA); }
std::string GetClassNameA(HWND wnd) { return ReadText(wnd, ::GetClassNameA); }

decltype(&::GetCursorPos) SystemGetCursorPos = ::GetCursorPos;

std::optional<POINT> GetCursorPos() {
    POINT pt{};
    if (!SystemGetCursorPos(&pt)) return std::nullopt;
    return pt;
}

HWND WindowFromPoint(POINT pt) { return ::WindowFromPoint(pt); }

std::optional<RECT> GetWindowRect(HWND wnd) {
    RECT r{};
    if (!::IsWindow(wnd) || !::GetWindowRect(wnd, &r)) return std::nullopt;
    return r;
}

void Sleep(DWORD ms) { ::Sleep(ms); }
void SetForegroundWindow(HWND wnd) { ::SetForegroundWindow(wnd); }

unique_hpen CreatePen(int style, int width, COLORREF color) { return unique_hpen(::CreatePen(style, width, color)); }
void SetROP2(HDC dc, int mode) { ::SetROP2(dc, mode); }
decltype(&::Polyline) SystemPolyline = ::Polyline;

decltype(&::GetModuleFileNameW) SystemGetModuleFileNameW = ::GetModuleFileNameW;

// A path that fills the buffer may have been cut: GetModuleFileNameW then returns the buffer's
// size (with ERROR_INSUFFICIENT_BUFFER from Vista on; XP leaves the path unterminated), so the
// buffer grows until the path fits with room to spare.
std::wstring GetModuleFileNameW(DWORD firstSize) {
    std::wstring path(std::max<DWORD>(firstSize, 1), L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(path.size());
        const DWORD length = SystemGetModuleFileNameW(nullptr, path.data(), size);
        if (length == 0) return {};
        if (length < size) {
            path.resize(length);
            return path;
        }
        path.resize(size * 2);
    }
}

std::wstring ExtractFilePath(const std::wstring& path) {
    const size_t last = path.find_last_of(L"\\:");
    return last == std::wstring::npos ? std::wstring() : path.substr(0, last + 1);
}

decltype(&::ShellExecuteW) SystemShellExecuteW = ::ShellExecuteW;

void ShellExecuteW(HWND owner, const wchar_t* verb, const std::wstring& file, int showCommand) {
    SystemShellExecuteW(owner, verb, file.c_str(), nullptr, nullptr, showCommand);
}

}  // namespace winsys
