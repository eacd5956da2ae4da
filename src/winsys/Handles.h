// Owners for the handles the program and its tests release, in the shape of the usual Windows
// RAII helpers: each owner is non-copyable and movable, and frees what it holds exactly once.
// An owner holds a handle, or a small record of the handle and what its release needs besides
// (the window of a GetDC, the process of a VirtualAllocEx); the record converts to the handle.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <utility>

namespace winsys {

template <class T, auto Close, class Stored = T>
class unique_any {
public:
    unique_any() = default;
    explicit unique_any(Stored h) : h_(h) {}
    unique_any(const unique_any&) = delete;
    unique_any& operator=(const unique_any&) = delete;
    unique_any(unique_any&& o) noexcept : h_(o.release()) {}
    unique_any& operator=(unique_any&& o) noexcept { reset(o.release()); return *this; }
    ~unique_any() { reset(); }

    T get() const { return static_cast<T>(h_); }
    explicit operator bool() const { return get() != T{}; }
    Stored release() { return std::exchange(h_, Stored{}); }
    void reset(Stored h = Stored{}) {
        if (*this) Close(h_);
        h_ = h;
    }
    // Frees what it holds and gives the address of the empty place, for a call that fills it in.
    Stored* put() {
        reset();
        return &h_;
    }

private:
    Stored h_{};
};

namespace detail {
inline void CloseHandle(HANDLE h) { ::CloseHandle(h); }
inline void DestroyWindow(HWND wnd) { ::DestroyWindow(wnd); }
// Destroys the submenus with it.
inline void DestroyMenu(HMENU menu) { ::DestroyMenu(menu); }
inline void ImageList_Destroy(HIMAGELIST list) { ::ImageList_Destroy(list); }
inline void UnhookWindowsHookEx(HHOOK hook) { ::UnhookWindowsHookEx(hook); }

struct RemoteMemory {
    HANDLE process;
    void* address;
    explicit operator void*() const { return address; }
};
inline void VirtualFreeEx(const RemoteMemory& m) { ::VirtualFreeEx(m.process, m.address, 0, MEM_RELEASE); }
}  // namespace detail

// Kernel handles: processes, threads, pipes, events.
using unique_handle = unique_any<HANDLE, detail::CloseHandle>;
using unique_hwnd = unique_any<HWND, detail::DestroyWindow>;
using unique_hmenu = unique_any<HMENU, detail::DestroyMenu>;
using unique_himagelist = unique_any<HIMAGELIST, detail::ImageList_Destroy>;
using unique_hhook = unique_any<HHOOK, detail::UnhookWindowsHookEx>;

// A block of another process's memory. The process handle must stay open until the block is
// freed: declare its owner before this one.
using unique_virtualalloc_ex = unique_any<void*, detail::VirtualFreeEx, detail::RemoteMemory>;

inline unique_virtualalloc_ex VirtualAllocEx(HANDLE process, SIZE_T size) {
    return unique_virtualalloc_ex(
        {process, ::VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)});
}

}  // namespace winsys
