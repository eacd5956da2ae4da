// Owners for GDI objects and device contexts, and the scoped selection of an object.
#pragma once
#include "winsys/Handles.h"

namespace winsys {

// DeleteObject fails for a handle already deleted. For an object still selected into a DC,
// Windows answers 0 and keeps it; Wine answers TRUE and frees it once it is deselected, so there
// only the order of the owners (the object's before its selection's) keeps it right.
using unique_hdc = unique_any<HDC, ::DeleteDC>;
using unique_hpen = unique_any<HPEN, ::DeleteObject>;
using unique_hbrush = unique_any<HBRUSH, ::DeleteObject>;
using unique_hfont = unique_any<HFONT, ::DeleteObject>;
using unique_hbitmap = unique_any<HBITMAP, ::DeleteObject>;

// A device context from GetDC or GetWindowDC, given back with ReleaseDC on the same window;
// ReleaseDC answers 0 for a DC it did not give out for that window.
using unique_hdc_window = unique_any<HDC, ::ReleaseDC, WithContext<HDC, HWND>>;
inline unique_hdc_window GetDC(HWND wnd) { return unique_hdc_window({wnd, ::GetDC(wnd)}); }
inline unique_hdc_window GetWindowDC(HWND wnd) { return unique_hdc_window({wnd, ::GetWindowDC(wnd)}); }

// The device context of a WM_PAINT, ended with EndPaint, whose result is always non-zero: a
// failure cannot show.
struct PaintDC {
    HWND wnd;
    PAINTSTRUCT paint;
    explicit operator HDC() const { return paint.hdc; }
    auto Args() const { return std::tuple{wnd, &paint}; }
};
using unique_hdc_paint = unique_any<HDC, ::EndPaint, PaintDC>;
inline unique_hdc_paint BeginPaint(HWND wnd) {
    PaintDC d{wnd, {}};
    ::BeginPaint(wnd, &d.paint);
    return unique_hdc_paint(d);
}

// Puts the object that a SelectObject replaced back into its device context. get() is that
// previous object; SelectObject answers null when it cannot select it.
using unique_select_object = unique_any<HGDIOBJ, ::SelectObject, WithContext<HGDIOBJ, HDC>>;
[[nodiscard]] inline unique_select_object SelectObject(HDC dc, HGDIOBJ obj) {
    return unique_select_object({dc, ::SelectObject(dc, obj)});
}

// Puts a device context back in the state SaveDC saved: its modes, colours, selected objects,
// origins and clipping. get() is the saved state's number; SaveDC answers 0 when it cannot save,
// and RestoreDC 0 for a state that is not there.
using unique_restore_dc = unique_any<int, ::RestoreDC, WithContext<int, HDC>>;
[[nodiscard]] inline unique_restore_dc SaveDC(HDC dc) { return unique_restore_dc({dc, ::SaveDC(dc)}); }

}  // namespace winsys
