// Owners for the handles the program and its tests release, in the shape of the usual Windows
// RAII helpers: each owner is non-copyable and movable, and frees what it holds exactly once.
// An owner takes the release function itself. It holds a handle, or a small record of the
// handle and the other arguments of its release (the window of a GetDC, the process of a
// VirtualAllocEx); the record converts to the handle and gives the arguments with Args().
// A release whose result says it failed is reported to OnFailedRelease.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace winsys {

// Called with the release function's name and GetLastError when a release reports failure:
// a handle released twice, or by the wrong owner. The program leaves it unset; tests set it.
// Windows does not always see such a release: an image list is a pointer there, and a second
// ImageList_Destroy is a use after free with no defined result. Wine checks every one: GDI
// objects, menus and windows in its handle tables, an image list by a mark that its
// destruction clears; it answers FALSE for a handle already released.
inline void (*OnFailedRelease)(std::string_view release, DWORD error) = nullptr;

namespace detail {
// The name of the function a template argument names, read from the compiler's own spelling of
// this function ("... [with auto F = ImageList_Destroy]" for GCC and Clang).
template <auto F>
constexpr std::string_view FunctionName() {
    std::string_view s = __PRETTY_FUNCTION__;
    const auto start = s.find("F = ");
    if (start == std::string_view::npos) return s;
    s.remove_prefix(start + 4);
    if (!s.empty() && s.front() == '&') s.remove_prefix(1);
    return s.substr(0, s.find_first_of(";]"));
}

template <auto Release, class Stored>
void Call(const Stored& h) {
    auto call = [&h] {
        if constexpr (requires { h.Args(); })
            return std::apply(Release, h.Args());
        else
            return Release(h);
    };
    using Result = decltype(call());
    if constexpr (std::is_void_v<Result>) {
        call();  // the release has no result that could say it failed
    } else {
        // BOOL and int results are non-zero, handles non-null, on success.
        if (!call() && OnFailedRelease) OnFailedRelease(FunctionName<Release>(), ::GetLastError());
    }
}
}  // namespace detail

template <class T, auto Release, class Stored = T>
class unique_any {
public:
    unique_any() = default;
    explicit unique_any(Stored h) : h_(h) {}
    unique_any(const unique_any&) = delete;
    unique_any& operator=(const unique_any&) = delete;
    unique_any(unique_any&& o) noexcept : h_(o.release()) {}
    unique_any& operator=(unique_any&& o) noexcept {
        reset(o.release());
        return *this;
    }
    ~unique_any() { reset(); }

    T get() const { return static_cast<T>(h_); }
    explicit operator bool() const { return get() != T{}; }
    Stored release() { return std::exchange(h_, Stored{}); }
    void reset(Stored h = Stored{}) {
        if (*this) detail::Call<Release>(h_);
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

// A handle with the one other argument that its release takes first: the window of a GetDC,
// the DC of a selection.
template <class Handle, class Context>
struct WithContext {
    Context context;
    Handle handle;
    explicit operator Handle() const { return handle; }
    auto Args() const { return std::tuple{context, handle}; }
};

// Kernel handles: processes, threads, pipes, events.
using unique_handle = unique_any<HANDLE, ::CloseHandle>;
// DestroyWindow fails for a window of another thread, and for one already destroyed.
using unique_hwnd = unique_any<HWND, ::DestroyWindow>;
// Destroys the submenus with it.
using unique_hmenu = unique_any<HMENU, ::DestroyMenu>;
using unique_himagelist = unique_any<HIMAGELIST, ::ImageList_Destroy>;
using unique_hhook = unique_any<HHOOK, ::UnhookWindowsHookEx>;

// A thread's use of COM. Each CoInitializeEx that succeeds, S_FALSE (already initialized) included,
// is balanced by one CoUninitialize on the same thread; one that fails, such as RPC_E_CHANGED_MODE
// (the thread is in another apartment), is not.
struct ComInitialization {
    bool succeeded;
    explicit operator bool() const { return succeeded; }
    auto Args() const { return std::tuple{}; }
};
using unique_couninitialize = unique_any<bool, ::CoUninitialize, ComInitialization>;

[[nodiscard]] inline unique_couninitialize CoInitializeEx(DWORD flags) {
    return unique_couninitialize({SUCCEEDED(::CoInitializeEx(nullptr, flags))});
}

// A block of another process's memory. The process handle must stay open until the block is
// freed: declare its owner before this one.
struct RemoteMemory {
    HANDLE process;
    void* address;
    explicit operator void*() const { return address; }
    auto Args() const { return std::tuple{process, address, SIZE_T{0}, DWORD{MEM_RELEASE}}; }
};
using unique_virtualalloc_ex = unique_any<void*, ::VirtualFreeEx, RemoteMemory>;

inline unique_virtualalloc_ex VirtualAllocEx(HANDLE process, SIZE_T size) {
    return unique_virtualalloc_ex(
        {process, ::VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)});
}

}  // namespace winsys
