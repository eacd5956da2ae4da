// The About dialog: logo, version and the author's addresses.
#pragma once
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"

using namespace ui;

class TfrmAbout : public TForm {
public:
    // Owned by the main window; hidden until shown.
    TfrmAbout();
    ~TfrmAbout() override;

    // Creation order is tab order; Label1 is drawn after Image1, over the logo.
    TBitBtn BitBtn1{this, L"BitBtn1", TBitBtnKind::bkOK};
    TEdit Edit1{this, L"Edit1"};
    TEdit Edit2{this, L"Edit2"};
    TImage Image1{this, L"Image1"};
    TLabel Label1{this, L"Label1"};
};

extern TfrmAbout* frmAbout;
