// The window-system operations the program calls. Texts read from other windows are the
// raw bytes of the system's ANSI code page, as the ...A functions give them.
#pragma once
#include <windows.h>
#include <shellapi.h>
#include <exception>
#include <optional>
#include <string>
#include "winsys/Gdi.h"

namespace winsys {

// Win32 callbacks must not let a C++ exception unwind through the system. A callback body
// runs inside GuardCallback, which parks the exception and stops the enumeration; the
// enumerating call rethrows it once the system has returned.
std::exception_ptr& PendingCallbackError();
void RethrowCallbackError();

template <class Body>
BOOL GuardCallback(Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        PendingCallbackError() = std::current_exception();
        return FALSE;
    }
}

void EnumWindows(WNDENUMPROC proc, LPARAM context);
void EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM context);
void EnumThreadWindows(DWORD thread, WNDENUMPROC proc, LPARAM context);

HWND GetParent(HWND wnd);

// Window text and class name, read into 256-byte buffers: at most 255 bytes of whole
// characters of the ANSI code page, "" for none.
std::string GetWindowTextA(HWND wnd);
std::string GetClassNameA(HWND wnd);

// The system's read of the pointer position. It fails while another desktop takes the input
// (a locked workstation's, a secure one's); tests put a read in its place that fails so.
extern decltype(&::GetCursorPos) SystemGetCursorPos;
// The pointer position in screen pixels; nothing when the system refuses it.
std::optional<POINT> GetCursorPos();
HWND WindowFromPoint(POINT pt);

// A function of a loaded system module, looked up at run time; null where this Windows lacks
// it or the module is not loaded (GetProcAddress is not to be given a null module: that names
// the program's own file). GetProcAddress gives every function as FARPROC; void (*)() is the type
// that function pointers are converted through.
template <class Function>
Function SystemFunction(const wchar_t* module, const char* name) {
    const HMODULE loaded = ::GetModuleHandleW(module);
    if (!loaded) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(loaded, name)));
}

// Outer rectangle in screen pixels (physical ones for a per-monitor DPI-aware thread); nothing
// when the handle names no window.
std::optional<RECT> GetWindowRect(HWND wnd);

void Sleep(DWORD ms);
void SetForegroundWindow(HWND wnd);

// Drawing on the screen.
unique_hpen CreatePen(int style, int width, COLORREF color);
void SetROP2(HDC dc, int mode);
// The system's Polyline; tests put a call in its place that records what is drawn.
extern decltype(&::Polyline) SystemPolyline;
template <size_t N>
void Polyline(HDC dc, const POINT (&points)[N]) {
    SystemPolyline(dc, points, static_cast<int>(N));
}

// The system's GetModuleFileNameW; tests put a read in its place that fails.
extern decltype(&::GetModuleFileNameW) SystemGetModuleFileNameW;
// The full path of the running program's file, of any length; "" when it cannot be read. The
// first read takes a buffer of firstSize characters.
std::wstring GetModuleFileNameW(DWORD firstSize = MAX_PATH);
// The folder part of a path, up to and including its last "\" or ":"; "" for a bare name.
std::wstring ExtractFilePath(const std::wstring& path);
// The shell's ShellExecuteW; tests put a call in its place that looks at the calling thread.
extern decltype(&::ShellExecuteW) SystemShellExecuteW;
// The shell may hand the file to shell extensions that COM activates: the calling thread must
// have initialized COM, as a single-threaded apartment (CoInitializeEx).
void ShellExecuteW(HWND owner, const wchar_t* verb, const std::wstring& file, int showCommand);

}  // namespace winsys
