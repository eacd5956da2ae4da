// Owners for GDI objects and device contexts, and the scoped selection of an object.
#pragma once
#include "winsys/Handles.h"

namespace winsys {

namespace detail {
inline void DeleteDC(HDC dc) { ::DeleteDC(dc); }
inline void DeleteObject(HGDIOBJ obj) { ::DeleteObject(obj); }

struct WindowDC {
    HWND wnd;
    HDC dc;
    explicit operator HDC() const { return dc; }
};
inline void ReleaseDC(const WindowDC& d) { ::ReleaseDC(d.wnd, d.dc); }

struct PaintDC {
    HWND wnd;
    PAINTSTRUCT paint;
    explicit operator HDC() const { return paint.hdc; }
};
inline void EndPaint(const PaintDC& d) { ::EndPaint(d.wnd, &d.paint); }

struct Selection {
    HDC dc;
    HGDIOBJ previous;
    explicit operator HGDIOBJ() const { return previous; }
};
inline void SelectBack(const Selection& s) { ::SelectObject(s.dc, s.previous); }
}  // namespace detail

using unique_hdc = unique_any<HDC, detail::DeleteDC>;
using unique_hpen = unique_any<HPEN, detail::DeleteObject>;
using unique_hbrush = unique_any<HBRUSH, detail::DeleteObject>;
using unique_hfont = unique_any<HFONT, detail::DeleteObject>;
using unique_hbitmap = unique_any<HBITMAP, detail::DeleteObject>;

// A device context from GetDC or GetWindowDC, given back with ReleaseDC on the same window.
using unique_hdc_window = unique_any<HDC, detail::ReleaseDC, detail::WindowDC>;
inline unique_hdc_window GetDC(HWND wnd) { return unique_hdc_window({wnd, ::GetDC(wnd)}); }
inline unique_hdc_window GetWindowDC(HWND wnd) { return unique_hdc_window({wnd, ::GetWindowDC(wnd)}); }

// The device context of a WM_PAINT, ended with EndPaint.
using unique_hdc_paint = unique_any<HDC, detail::EndPaint, detail::PaintDC>;
inline unique_hdc_paint BeginPaint(HWND wnd) {
    detail::PaintDC d{wnd, {}};
    ::BeginPaint(wnd, &d.paint);
    return unique_hdc_paint(d);
}

// Puts the object that a SelectObject replaced back into its device context. get() is that
// previous object.
using unique_select_object = unique_any<HGDIOBJ, detail::SelectBack, detail::Selection>;
[[nodiscard]] inline unique_select_object SelectObject(HDC dc, HGDIOBJ obj) {
    return unique_select_object({dc, ::SelectObject(dc, obj)});
}

}  // namespace winsys
