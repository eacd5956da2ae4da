// The system's edit box and a push button with a glyph.
#pragma once
#include "ui/Forms.h"
#include "winsys/Gdi.h"

namespace ui {

// A one-line edit box without a border, on the button face.
class TEdit : public TWinControl {
public:
    TEdit(TWinControl* parent, std::wstring name);
    void SetText(const std::wstring& text) { ::SetWindowTextW(Handle(), text.c_str()); }

protected:
    HBRUSH CtlColor(HDC dc) override;
};

enum class TBitBtnKind { bkOK };

// An owner-drawn push button: glyph and caption centred together. A click ends its form's
// modal loop with the button's ModalResult.
class TBitBtn : public TWinControl {
public:
    TBitBtn(TWinControl* parent, std::wstring name, TBitBtnKind kind);
    int ModalResult = mrNone;

protected:
    void Command(WORD code) override;
    void DrawItem(const DRAWITEMSTRUCT& item) override;

private:
    std::wstring caption_;
    winsys::unique_hbitmap glyph_;
};

}  // namespace ui
