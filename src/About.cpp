#include "About.h"
#include "Fonts.h"

TfrmAbout* frmAbout = nullptr;

TfrmAbout::TfrmAbout()
    : TForm(L"TfrmAbout", L"frmAbout", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, WS_EX_DLGMODALFRAME) {
    SetCaption(L"バージョン情報");
    SetFont(FormFont());
    Position = TPosition::poScreenCenter;
    SetDesignClientSize(327, 200);

    BitBtn1.SetDesignBounds(120, 172, 75, 25);
    DefaultButton = &BitBtn1;
    Edit1.SetDesignBounds(56, 124, 225, 20);
    Edit1.SetText(L"http://www.example.jp/corvane/");
    Edit2.SetDesignBounds(96, 148, 137, 20);
    Edit2.SetText(L"corvane@example.jp");
    Image1.SetDesignBounds(24, 24, 270, 88);
    Image1.Stretch = true;
    Image1.LoadPicture(L"ABOUT_LOGO");
    Label1.SetDesignBounds(244, 104, 0, 0);
    Label1.SetCaption(L"Version 2");
}

TfrmAbout::~TfrmAbout() {
    // Destroying one instance leaves a pointer to another intact.
    if (frmAbout == this) frmAbout = nullptr;
}
