#include "ui/StdCtrls.h"
#include "ui/ExtCtrls.h"

namespace ui {

// ---------------------------------------------------------------- TEdit

// An enabled, writable edit box asks its parent for its colours with WM_CTLCOLOREDIT.
TEdit::TEdit(TWinControl* parent, std::wstring name) : TWinControl(parent, std::move(name)) {
    TabStop = true;
    CreateSystemWindow(L"EDIT", ES_AUTOHSCROLL, 0);
}

HBRUSH TEdit::CtlColor(HDC dc) {
    ::SetBkColor(dc, ColorToRGB(clBtnFace));
    return ::GetSysColorBrush(COLOR_BTNFACE);
}

// ---------------------------------------------------------------- TBitBtn

// A BS_OWNERDRAW button takes no other button style and has its parent draw every change of
// its look through WM_DRAWITEM.
namespace {
constexpr int kGlyphSpacing = 4;
}

TBitBtn::TBitBtn(TWinControl* parent, std::wstring name, TBitBtnKind kind) : TWinControl(parent, std::move(name)) {
    TabStop = true;
    switch (kind) {
    case TBitBtnKind::bkOK:
        caption_ = L"OK";
        glyph_ = LoadBitmapResource(L"GLYPH_OK");
        ModalResult = mrOk;
        break;
    }
    CreateSystemWindow(L"BUTTON", BS_OWNERDRAW, 0);
    ::SetWindowTextW(Handle(), caption_.c_str());
}

void TBitBtn::Command(WORD code) {
    if (code == BN_CLICKED && ModalResult != mrNone)
        if (TForm* form = Form()) form->ModalResult = ModalResult;
}

// WM_DRAWITEM lends the button's DC, to be given back in its default state: the state it came
// in, which RestoreDC puts back, the font, mode and text colour selected here included.
void TBitBtn::DrawItem(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    const auto lent = winsys::SaveDC(dc);
    RECT r = item.rcItem;
    const bool pressed = item.itemState & ODS_SELECTED;
    const bool enabled = !(item.itemState & ODS_DISABLED);
    TForm* form = Form();
    if (form && form->DefaultButton == this) {
        ::FrameRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        ::InflateRect(&r, -1, -1);
    }
    ::DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));

    ::SelectObject(dc, Font());
    SIZE text{};
    ::GetTextExtentPoint32W(dc, caption_.c_str(), static_cast<int>(caption_.size()), &text);
    const int side = Scale(BitmapSize(glyph_.get()).cy);
    const int spacing = Scale(kGlyphSpacing);
    const int shift = pressed ? Scale(1) : 0;
    const int left = (r.left + r.right - (side + spacing + text.cx)) / 2 + shift;
    const int middle = (r.top + r.bottom) / 2 + shift;
    DrawGlyph(dc, glyph_.get(), enabled, left, middle - side / 2, Dpi());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ColorToRGB(enabled ? clWindowText : clBtnShadow));
    ::TextOutW(dc, left + side + spacing, middle - text.cy / 2, caption_.c_str(), static_cast<int>(caption_.size()));

    if (item.itemState & ODS_FOCUS) {
        ::InflateRect(&r, -Scale(3), -Scale(3));
        ::DrawFocusRect(dc, &r);
    }
}

}  // namespace ui
