// Owners for GDI handles in the shape of the usual Windows RAII helpers: each owner is
// non-copyable and movable, and frees its handle exactly once.
#pragma once
#include <windows.h>
#include <utility>

namespace winsys {

template <class T, auto Close>
class unique_any {
public:
    unique_any() = default;
    explicit unique_any(T h) : h_(h) {}
    unique_any(const unique_any&) = delete;
    unique_any& operator=(const unique_any&) = delete;
    unique_any(unique_any&& o) noexcept : h_(o.release()) {}
    unique_any& operator=(unique_any&& o) noexcept { reset(o.release()); return *this; }
    ~unique_any() { reset(); }

    T get() const { return h_; }
    explicit operator bool() const { return h_ != T{}; }
    T release() { return std::exchange(h_, T{}); }
    void reset(T h = T{}) {
        if (h_) Close(h_);
        h_ = h;
    }

private:
    T h_{};
};

namespace detail {
inline void DeleteDC(HDC dc) { ::DeleteDC(dc); }
inline void DeleteObject(HGDIOBJ obj) { ::DeleteObject(obj); }
}  // namespace detail

using unique_hdc = unique_any<HDC, detail::DeleteDC>;
using unique_hpen = unique_any<HPEN, detail::DeleteObject>;
using unique_hbrush = unique_any<HBRUSH, detail::DeleteObject>;
using unique_hfont = unique_any<HFONT, detail::DeleteObject>;
using unique_hbitmap = unique_any<HBITMAP, detail::DeleteObject>;

// A device context from GetDC or GetWindowDC, given back with ReleaseDC on the same window.
class unique_hdc_window {
public:
    unique_hdc_window() = default;
    unique_hdc_window(HWND wnd, HDC dc) : wnd_(wnd), dc_(dc) {}
    unique_hdc_window(const unique_hdc_window&) = delete;
    unique_hdc_window& operator=(const unique_hdc_window&) = delete;
    unique_hdc_window(unique_hdc_window&& o) noexcept
        : wnd_(o.wnd_), dc_(std::exchange(o.dc_, nullptr)) {}
    unique_hdc_window& operator=(unique_hdc_window&& o) noexcept {
        reset();
        wnd_ = o.wnd_;
        dc_ = std::exchange(o.dc_, nullptr);
        return *this;
    }
    ~unique_hdc_window() { reset(); }

    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }
    void reset() {
        if (dc_) ::ReleaseDC(wnd_, std::exchange(dc_, nullptr));
    }

private:
    HWND wnd_ = nullptr;
    HDC dc_ = nullptr;
};

inline unique_hdc_window GetDC(HWND wnd) { return {wnd, ::GetDC(wnd)}; }
inline unique_hdc_window GetWindowDC(HWND wnd) { return {wnd, ::GetWindowDC(wnd)}; }

// Puts the object that a SelectObject replaced back into its device context.
class unique_select_object {
public:
    unique_select_object(HDC dc, HGDIOBJ previous) : dc_(dc), previous_(previous) {}
    unique_select_object(const unique_select_object&) = delete;
    unique_select_object& operator=(const unique_select_object&) = delete;
    unique_select_object(unique_select_object&& o) noexcept
        : dc_(o.dc_), previous_(std::exchange(o.previous_, nullptr)) {}
    unique_select_object& operator=(unique_select_object&&) = delete;
    ~unique_select_object() {
        if (previous_) ::SelectObject(dc_, previous_);
    }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

[[nodiscard]] inline unique_select_object SelectObject(HDC dc, HGDIOBJ obj) {
    return {dc, ::SelectObject(dc, obj)};
}

}  // namespace winsys
