// A 32-bit top-down DIB section selected into a memory DC, for tests that compare what the
// controls draw with what the same text or picture looks like drawn freely.
#pragma once
#include "winsys/Gdi.h"
#include <optional>
#include <string>
#include <vector>

namespace fixture {

class Canvas {
public:
    Canvas(int width, int height, COLORREF background)
        : width_(width), height_(height), dc_(::CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
        void* bits = nullptr;
        bitmap_.reset(::CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        pixels_ = static_cast<const DWORD*>(bits);
        select_.emplace(winsys::SelectObject(dc_.get(), bitmap_.get()));
        winsys::unique_hbrush brush(::CreateSolidBrush(background));
        const RECT all{0, 0, width, height};
        ::FillRect(dc_.get(), &all, brush.get());
        background_ = pixels_[0] & 0xFFFFFF;
    }
    HDC dc() const { return dc_.get(); }
    // Pixels that differ from the background.
    int Ink() const {
        ::GdiFlush();
        int count = 0;
        for (int i = 0; i < width_ * height_; ++i) count += (pixels_[i] & 0xFFFFFF) != background_;
        return count;
    }
    // Text drawn at a point in a font, in the colour the controls draw it.
    void Text(HFONT font, COLORREF color, const std::wstring& text, POINT at) {
        auto selected = winsys::SelectObject(dc_.get(), font);
        ::SetBkMode(dc_.get(), TRANSPARENT);
        ::SetTextColor(dc_.get(), color);
        ::TextOutW(dc_.get(), at.x, at.y, text.data(), static_cast<int>(text.size()));
    }
    // A part of a window's client area, or of the screen when wnd is null, copied to the top-left.
    void CopyFrom(HWND wnd, const RECT& part) {
        auto source = winsys::GetDC(wnd);
        ::BitBlt(dc_.get(), 0, 0, part.right - part.left, part.bottom - part.top, source.get(), part.left, part.top,
                 SRCCOPY);
    }
    std::vector<DWORD> Pixels() const {
        ::GdiFlush();
        std::vector<DWORD> pixels(pixels_, pixels_ + width_ * height_);
        for (DWORD& p : pixels) p &= 0xFFFFFF;
        return pixels;
    }

private:
    int width_, height_;
    winsys::unique_hdc dc_;
    winsys::unique_hbitmap bitmap_;
    const DWORD* pixels_ = nullptr;
    DWORD background_ = 0;
    std::optional<winsys::unique_select_object> select_;
};

// The ink of a part of a window as it is on the screen.
inline int InkIn(HWND wnd, const RECT& part, COLORREF background) {
    ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Canvas canvas(part.right - part.left, part.bottom - part.top, background);
    canvas.CopyFrom(wnd, part);
    return canvas.Ink();
}

}  // namespace fixture
