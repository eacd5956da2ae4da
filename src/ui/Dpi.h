// The DPI policy of the component layer. The layout is designed at 96 DPI; every window is laid
// out at the DPI of its monitor, each figure of the design scaled by that DPI over 96. The
// process is per-monitor DPI-aware, so the system gives it every rectangle in physical pixels.
#pragma once
#include "winsys/Gdi.h"
#include <windows.h>

namespace ui {

// Makes the process per-monitor DPI-aware (V2, else the first version) where the manifest has
// not: called first at the start, before any window. Refused where the awareness is set already.
void BecomePerMonitorAware();

// The DPI of a window's monitor: GetDpiForWindow where the system has it, else the screen's
// LOGPIXELSY, the system's DPI. A null window gives the screen's.
int DpiGet(HWND wnd);
// A figure of the 96-DPI design at dpi.
int DpiScale(int value, int dpi);
// A figure laid out at one DPI, at another.
int DpiRescale(int value, int newDpi, int oldDpi);

// The outer size of a window whose client area is client, with the frame of its styles at dpi
// (AdjustWindowRectExForDpi where the system has it, else AdjustWindowRectEx).
SIZE FramedSize(SIZE client, DWORD style, bool menu, DWORD exStyle, int dpi);
// What a designed outer size leaves of the client area with the frame of the design's DPI.
SIZE DesignClientSize(SIZE outer, DWORD style, bool menu, DWORD exStyle);

// A font of the design; height is the font height at 96 DPI (negative: the character height).
struct TFont {
    const wchar_t* name;
    int height;
    BYTE pitch;
    BYTE charset;
};
// The font at dpi, made on first use for each font and DPI and kept for the whole run.
HFONT FontAtDpi(const TFont& font, int dpi);

// Pictures are scaled as the layout is, nearest neighbour: each picture pixel becomes a whole
// block of screen pixels (2 x 2 at 192 DPI; 1 or 2 pixels a side at 120 and 144).
SIZE ScaledSize(SIZE size, int dpi);
// Draws a bitmap selected into source, of the given size, at (left, top) of dc in its scaled size.
void DrawScaled(HDC dc, int left, int top, HDC source, SIZE size, int dpi);
// A copy of a bitmap in its scaled size, for an image list.
winsys::unique_hbitmap ScaledBitmap(HBITMAP bitmap, int dpi);

}  // namespace ui
