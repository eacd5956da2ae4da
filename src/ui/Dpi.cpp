#include "ui/Dpi.h"
#include "winsys/WinSys.h"
#include <string>
#include <vector>

namespace ui {

namespace {
// The DPI of the design: every figure of the layout, font and picture is for it.
constexpr int kDesignDpi = 96;

template <class Function>
Function User32(const char* name) {
    return winsys::SystemFunction<Function>(L"user32.dll", name);
}
}  // namespace

// Windows 10 1703 and later; Wine 8 refuses V2 (ERROR_INVALID_PARAMETER) and takes the first
// version. Both fail with ERROR_ACCESS_DENIED once the manifest or an earlier call has set it.
void BecomePerMonitorAware() {
    using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    const auto setContext = User32<SetContext>("SetProcessDpiAwarenessContext");
    if (!setContext) return;
    if (!setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) && ::GetLastError() != ERROR_ACCESS_DENIED)
        setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
}

// Windows 10 1607 and later. GetDpiForWindow answers 0 for a handle that names no window.
int DpiGet(HWND wnd) {
    using GetDpi = UINT(WINAPI*)(HWND);
    static const auto getDpi = User32<GetDpi>("GetDpiForWindow");
    if (getDpi && wnd)
        if (const UINT dpi = getDpi(wnd)) return static_cast<int>(dpi);
    auto screen = winsys::GetDC(nullptr);
    return ::GetDeviceCaps(screen.get(), LOGPIXELSY);
}

int DpiScale(int value, int dpi) { return ::MulDiv(value, dpi, kDesignDpi); }
int DpiRescale(int value, int newDpi, int oldDpi) { return ::MulDiv(value, newDpi, oldDpi); }

// AdjustWindowRectExForDpi is Windows 10 1607's; AdjustWindowRectEx gives the frame of the
// system's DPI.
SIZE FramedSize(SIZE client, DWORD style, bool menu, DWORD exStyle, int dpi) {
    using Adjust = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjust = User32<Adjust>("AdjustWindowRectExForDpi");
    RECT r{0, 0, client.cx, client.cy};
    if (!adjust || !adjust(&r, style, menu, exStyle, static_cast<UINT>(dpi)))
        ::AdjustWindowRectEx(&r, style, menu, exStyle);
    return {r.right - r.left, r.bottom - r.top};
}

SIZE DesignClientSize(SIZE outer, DWORD style, bool menu, DWORD exStyle) {
    const SIZE frame = FramedSize({0, 0}, style, menu, exStyle, kDesignDpi);
    return {outer.cx - frame.cx, outer.cy - frame.cy};
}

HFONT FontAtDpi(const TFont& font, int dpi) {
    struct Made {
        std::wstring name;
        int height;
        BYTE pitch, charset;
        int dpi;
        HFONT handle;
    };
    static std::vector<Made> made;
    for (const Made& m : made)
        if (m.name == font.name && m.height == font.height && m.pitch == font.pitch && m.charset == font.charset &&
            m.dpi == dpi)
            return m.handle;
    const HFONT handle =
        ::CreateFontW(DpiScale(font.height, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, font.charset,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, font.pitch | FF_DONTCARE, font.name);
    made.push_back({font.name, font.height, font.pitch, font.charset, dpi, handle});
    return handle;
}

SIZE ScaledSize(SIZE size, int dpi) { return {DpiScale(size.cx, dpi), DpiScale(size.cy, dpi)}; }

// COLORONCOLOR drops and repeats whole pixels, where HALFTONE would blend them.
void DrawScaled(HDC dc, int left, int top, HDC source, SIZE size, int dpi) {
    const SIZE scaled = ScaledSize(size, dpi);
    const int mode = ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchBlt(dc, left, top, scaled.cx, scaled.cy, source, 0, 0, size.cx, size.cy, SRCCOPY);
    ::SetStretchBltMode(dc, mode);
}

winsys::unique_hbitmap ScaledBitmap(HBITMAP bitmap, int dpi) {
    BITMAP bm{};
    ::GetObjectW(bitmap, sizeof bm, &bm);
    const SIZE size{bm.bmWidth, bm.bmHeight};
    const SIZE scaled = ScaledSize(size, dpi);
    auto screen = winsys::GetDC(nullptr);
    winsys::unique_hbitmap copy(::CreateCompatibleBitmap(screen.get(), scaled.cx, scaled.cy));
    winsys::unique_hdc from(::CreateCompatibleDC(screen.get())), to(::CreateCompatibleDC(screen.get()));
    {
        auto source = winsys::SelectObject(from.get(), bitmap);
        auto target = winsys::SelectObject(to.get(), copy.get());
        DrawScaled(to.get(), 0, 0, from.get(), size, dpi);
    }
    return copy;
}

}  // namespace ui
