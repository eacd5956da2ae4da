#include "ui/ExtCtrls.h"
#include <algorithm>

namespace ui {

// ---------------------------------------------------------------- TPanel

TPanel::TPanel(TWinControl* parent, std::wstring name) : TWinControl(parent, std::move(name)) {
    // A panel's edge and centred caption follow its size, and Windows repaints a resized window
    // whole only when its class says CS_HREDRAW | CS_VREDRAW (else just the part it uncovered).
    CreateOwnWindow(L"TPanel", CS_HREDRAW | CS_VREDRAW, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0,
                    parent->Handle());
}

RECT TPanel::AlignRect() const {
    RECT r = TWinControl::AlignRect();
    if (BevelOuter == TBevelCut::bvLowered) ::InflateRect(&r, -1, -1);
    return r;
}

void TPanel::PaintBackground(HDC dc) {
    TWinControl::PaintBackground(dc);
    RECT r;
    ::GetClientRect(Handle(), &r);
    if (BevelOuter == TBevelCut::bvLowered) {
        ::DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
        ::InflateRect(&r, -1, -1);
    }
    if (Caption.empty()) return;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ColorToRGB(clWindowText));
    auto font = winsys::SelectObject(dc, Font());
    const UINT align = Alignment == TAlignment::taCenter ? DT_CENTER : DT_LEFT;
    ::DrawTextW(dc, Caption.c_str(), -1, &r, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// ---------------------------------------------------------------- pictures

winsys::unique_hbitmap LoadBitmapResource(const wchar_t* name) {
    HANDLE h = ::LoadImageW(::GetModuleHandleW(nullptr), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (!h) throw EComponentError("ビットマップ " + WideToUtf8(name) + " を読み込めません");
    return winsys::unique_hbitmap(static_cast<HBITMAP>(h));
}

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP bm{};
    ::GetObjectW(bitmap, sizeof bm, &bm);
    return {bm.bmWidth, bm.bmHeight};
}

void TImage::LoadPicture(const wchar_t* resource) { SetPicture(LoadBitmapResource(resource)); }

void TImage::AssignPicture(const TImage& source) {
    SetPicture(winsys::unique_hbitmap(
        static_cast<HBITMAP>(::CopyImage(source.Picture(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION))));
}

void TImage::SetPicture(winsys::unique_hbitmap picture) {
    picture_ = std::move(picture);
    FitPicture();
    Invalidate();
}

void TImage::FitPicture() {
    if (!AutoSize || !picture_) return;
    const SIZE size = ScaledSize(BitmapSize(picture_.get()), Dpi());
    SetBounds(Left(), Top(), size.cx, size.cy);
}

void TImage::ChangeScale(int newDpi, int oldDpi) {
    TGraphicControl::ChangeScale(newDpi, oldDpi);
    FitPicture();
}

void TImage::Paint(HDC dc) {
    if (!picture_) return;
    winsys::unique_hdc memory(::CreateCompatibleDC(dc));
    auto select = winsys::SelectObject(memory.get(), picture_.get());
    SIZE size = BitmapSize(picture_.get());
    if (Stretch) {
        const int mode = ::SetStretchBltMode(dc, COLORONCOLOR);
        ::StretchBlt(dc, 0, 0, Width(), Height(), memory.get(), 0, 0, size.cx, size.cy, SRCCOPY);
        ::SetStretchBltMode(dc, mode);
    } else {
        DrawScaled(dc, 0, 0, memory.get(), size, Dpi());
    }
}

// ---------------------------------------------------------------- TBevel, TLabel, TPaintBox

void TBevel::Paint(HDC dc) {
    const COLORREF shadow = ColorToRGB(clBtnShadow), highlight = ColorToRGB(clBtnHighlight);
    if (shape_ == TBevelShape::bsTopLine) {
        FillSolid(dc, {0, 0, Width(), 1}, shadow);
        FillSolid(dc, {0, 1, Width(), 2}, highlight);
    } else {
        FillSolid(dc, {0, 0, 1, Height()}, shadow);
        FillSolid(dc, {1, 0, 2, Height()}, highlight);
    }
}

void TLabel::SetCaption(const std::wstring& caption) {
    caption_ = caption;
    auto dc = winsys::GetDC(Parent()->Handle());
    auto font = winsys::SelectObject(dc.get(), Parent()->Font());
    RECT r{};
    ::DrawTextW(dc.get(), caption_.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SetBounds(Left(), Top(), r.right, r.bottom);
    Invalidate();
}

void TLabel::ChangeScale(int newDpi, int oldDpi) {
    TGraphicControl::ChangeScale(newDpi, oldDpi);
    SetCaption(caption_);
}

void TLabel::Paint(HDC dc) {
    RECT r{0, 0, Width(), Height()};
    FillSolid(dc, r, ColorToRGB(Parent()->Color));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ColorToRGB(clWindowText));
    ::DrawTextW(dc, caption_.c_str(), -1, &r, DT_SINGLELINE | DT_NOPREFIX);
}

void TPaintBox::FillRect(const RECT& r, TColor color) {
    auto dc = winsys::GetDC(Parent()->Handle());
    ::IntersectClipRect(dc.get(), Left(), Top(), Left() + Width(), Top() + Height());
    RECT target = r;
    ::OffsetRect(&target, Left(), Top());
    FillSolid(dc.get(), target, ColorToRGB(color));
}

// ---------------------------------------------------------------- glyphs

void DrawGlyph(HDC dc, HBITMAP glyph, bool enabled, int left, int top, int dpi) {
    // The glyph is copied pixel by pixel, its colours mapped: the background colour (the
    // bottom-left pixel) becomes the face; the disabled picture's white, grey and
    // background pixels become highlight, shadow and face.
    SIZE size = BitmapSize(glyph);
    const int side = size.cy;
    const bool disabled = !enabled && size.cx >= 2 * side;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB};
    std::vector<DWORD> pixels(size.cx * size.cy);
    winsys::unique_hdc memory(::CreateCompatibleDC(dc));
    ::GetDIBits(memory.get(), glyph, 0, size.cy, pixels.data(), &info, DIB_RGB_COLORS);

    auto rgb = [](COLORREF c) { return static_cast<DWORD>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)); };
    const DWORD background = pixels[(size.cy - 1) * size.cx] & 0xFFFFFF;
    const DWORD face = rgb(ColorToRGB(clBtnFace));
    const int offset = disabled ? side : 0;
    std::vector<DWORD> picture(side * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            DWORD p = pixels[y * size.cx + offset + x] & 0xFFFFFF;
            if (p == background)
                p = face;
            else if (disabled && p == 0xFFFFFF)
                p = rgb(ColorToRGB(clBtnHighlight));
            else if (disabled && p == 0x808080)
                p = rgb(ColorToRGB(clBtnShadow));
            picture[y * side + x] = p;
        }
    info.bmiHeader.biWidth = side;
    info.bmiHeader.biHeight = -side;
    const int scaled = DpiScale(side, dpi);
    const int mode = ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchDIBits(dc, left, top, scaled, scaled, 0, 0, side, side, picture.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    ::SetStretchBltMode(dc, mode);
}

// ---------------------------------------------------------------- TSpeedButton

void TSpeedButton::LoadGlyph(const wchar_t* resource) {
    glyph_ = LoadBitmapResource(resource);
    Invalidate();
}

void TSpeedButton::Paint(HDC dc) {
    RECT r{0, 0, Width(), Height()};
    ::DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (down_ ? DFCS_PUSHED : 0));
    if (!glyph_) return;
    const int side = Scale(BitmapSize(glyph_.get()).cy);
    const int shift = down_ ? Scale(1) : 0;
    DrawGlyph(dc, glyph_.get(), Enabled(), (Width() - side) / 2 + shift, (Height() - side) / 2 + shift, Dpi());
}

void TSpeedButton::SetDown(bool down) {
    if (down_ == down) return;
    down_ = down;
    Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft) return;
    tracking_ = true;
    SetDown(true);
}

void TSpeedButton::MouseMove(TShiftState, int x, int y) {
    if (tracking_) SetDown(Contains(x, y));
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft && tracking_) {
        tracking_ = false;
        SetDown(false);  // springs back before the click runs
    }
    TGraphicControl::MouseUp(button, shift, x, y);
}

void TSpeedButton::MouseCaptureLost() {
    tracking_ = false;
    SetDown(false);
    TGraphicControl::MouseCaptureLost();
}

// ---------------------------------------------------------------- TSplitter

TSplitter::TSplitter(TWinControl* parent, std::wstring name) : TGraphicControl(parent, std::move(name)) {
    Cursor = TCursor::crVSplit;
}

void TSplitter::Paint(HDC dc) { FillSolid(dc, {0, 0, Width(), Height()}, ColorToRGB(Parent()->Color)); }

TControl* TSplitter::SizedControl() const {
    for (TControl* c : Parent()->Controls())
        if (c != this && c->Visible() && c->Align() == TAlign::alBottom && c->Top() == bounds_.bottom) return c;
    return nullptr;
}

int TSplitter::MaxSize(const TControl& sized) const {
    const RECT area = Parent()->AlignRect();
    int size = area.bottom - area.top - Scale(MinSize);
    for (TControl* c : Parent()->Controls())
        if (c != &sized && (c->Align() == TAlign::alTop || c->Align() == TAlign::alBottom)) size -= c->Height();
    return size;
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft) return;
    sized_ = SizedControl();
    downY_ = Top() + y;
    if (sized_) downHeight_ = sized_->Height();
}

// The splitter moves as the strip grows, so y is taken back to the parent's coordinates.
void TSplitter::MouseMove(TShiftState, int, int y) {
    if (!sized_) return;
    const int height = downHeight_ - (Top() + y - downY_);
    sized_->SetHeight(std::max(Scale(MinSize), std::min(height, MaxSize(*sized_))));
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft) sized_ = nullptr;
    TGraphicControl::MouseUp(button, shift, x, y);
}

void TSplitter::MouseCaptureLost() {
    sized_ = nullptr;
    TGraphicControl::MouseCaptureLost();
}

}  // namespace ui
