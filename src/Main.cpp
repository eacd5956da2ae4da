#include "Main.h"
#include "About.h"
#include "Fonts.h"
#include "winsys/WinSys.h"
#include <cstdio>

TMainForm* MainForm = nullptr;
// The window that got the newest row; while the pointer rests on it, no second row is added.
// Stopping capture keeps the value.
HWND LastCapturedWindow = nullptr;
// True while a fold handle shows its highlighted picture. The handles of the full and the folded
// toolbar share this flag.
bool BarHover = false;
// Left edge of the bar in PaintBox1, in pixels. It is kept between enumerations, so the next one
// goes on from where the last one stopped.
std::int32_t BusyBarPos = 0;
// Pixels moved per step: 1 to the right, -1 to the left.
std::int32_t BusyBarStep = 1;

// The values of the definitions above: a new variable gets its line here too.
void ResetModuleState() {
    // MainForm is left out on purpose of a reset: it follows the living form, and the form's
    // destructor clears it.
    LastCapturedWindow = nullptr;
    BarHover = false;
    BusyBarPos = 0;
    BusyBarStep = 1;
}

namespace {

// A top-level window whose text is empty or only blanks and control characters gets image 1.
int TopLevelImage(const std::string& text) {
    // The cast matters for double-byte text: byte 0x83 is 131 and counts as visible, but as a
    // signed char it would be -125 and pass for a blank.
    for (char c : text)
        if (static_cast<unsigned char>(c) > 32) return 0;
    return 1;
}

}  // namespace

std::string HandleText(HWND wnd) {
    // Eight digits and the terminating null. The value is cut to 32 bits first, so it can't need
    // more: handle 0x1A2B4 becomes "0001A2B4".
    char text[9];
    std::snprintf(text, sizeof text, "%08lX",
                  static_cast<unsigned long>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(wnd))));
    return text;
}

// 64-bit Windows sign-extends the 32 significant bits of a window handle.
HWND HandleFromLabel(const std::string& label) {
    // Skips the opening brace and reads the eight digits: "{0001A2B4}{Edit}{}" gives 0x1A2B4. Only
    // labels made by NodeLabel fit; an empty label or one without hex digits there makes substr or
    // stoul throw.
    const auto bits = static_cast<std::uint32_t>(std::stoul(label.substr(1, 8), nullptr, 16));
    // The signed step does the extension: in a 64-bit build 0xFFFF0010 becomes 0xFFFFFFFFFFFF0010,
    // while 0x0001A2B4 keeps its value.
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(static_cast<std::int32_t>(bits)));
}

std::string NodeLabel(HWND wnd, const std::string& className, const std::string& text) {
    // The handle has to stay first and of fixed width: HandleFromLabel reads it by position, so
    // braces inside a class name or text can't disturb it.
    return "{" + HandleText(wnd) + "}{" + className + "}{" + text + "}";
}

// ---------------------------------------------------------------- construction

TMainForm::TMainForm() : TForm(L"TMainForm", L"MainForm", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN) {
    SetCaption(L"Corvane");
    SetIcon(::LoadIconW(::GetModuleHandleW(nullptr), L"MAINICON"));
    SetFont(FormFont());
    Position = TPosition::poScreenCenter;
    KeyPreview = true;
    BuildMenu();
    BuildToolbar();
    BuildPanes();
    SetDesignSize(569, 447);
    // The columns fit the list from the start, before any row; each new row fits them again.
    lsvClass.FitColumns();
    BindEvents();
    FormCreate(this);
}

TMainForm::~TMainForm() {
    // The test keeps a form that is not the current one from clearing the pointer to another.
    if (MainForm == this) MainForm = nullptr;
}

void TMainForm::BuildMenu() {
    MainMenu1.Add(File1, {&Start1, &End1, &Refresh1, &N2, &Close1});
    MainMenu1.Add(Help1, {&Tutorial1, &N1, &About1});
    SetMenu(MainMenu1);
}

void TMainForm::BuildToolbar() {
    Panel4.SetDesignBounds(0, 0, 561, 33);
    Panel4.SetAlign(TAlign::alTop);
    Bevel3.SetDesignBounds(0, 0, 561, 12);
    Bevel3.SetAlign(TAlign::alTop);

    pnlWaitBar.SetDesignBounds(0, 1, 9, 33);
    pnlWaitBar.Caption = L"pnlWaitBar";
    for (auto [image, picture] :
         {std::pair{&imgBar1, L"BAR1"}, {&imgBar2, L"BAR2"}, {&imgBar3, L"BAR3"}, {&imgBar4, L"BAR4"}}) {
        image->AutoSize = true;
        image->Hide();
        image->LoadPicture(picture);
    }
    imgBar1.SetDesignBounds(360, 4, 9, 28);
    imgBar2.SetDesignBounds(372, 4, 9, 28);
    imgBar3.SetDesignBounds(432, 8, 37, 10);
    imgBar4.SetDesignBounds(432, 20, 37, 10);
    Image1.SetDesignBounds(0, -1, 9, 32);
    Image1.Stretch = true;
    Image1.AssignPicture(imgBar1);

    struct ButtonDesign {
        TSpeedButton* button;
        int left;
        const wchar_t* glyph;
        const wchar_t* hint;
        bool showHint;
        bool enabled;
    };
    for (const auto& b : {ButtonDesign{&btnRefresh, 14, L"GLYPH_REFRESH", L"リフレッシュ", true, true},
                          ButtonDesign{&btnFindWin, 44, L"GLYPH_FINDWIN", L"ウィンドウ表示", false, false},
                          ButtonDesign{&btnStart, 74, L"GLYPH_START", L"情報取得開始", true, true},
                          ButtonDesign{&btnEnd, 99, L"GLYPH_END", L"情報取得停止", true, false},
                          ButtonDesign{&btnAbout, 130, L"GLYPH_ABOUT", L"バージョン情報", true, true}}) {
        b.button->SetDesignBounds(b.left, 6, 25, 25);
        b.button->LoadGlyph(b.glyph);
        b.button->Hint = b.hint;
        b.button->SetShowHint(b.showHint);
        b.button->SetEnabled(b.enabled);
    }
    Bevel1.SetDesignBounds(165, 0, 31, 35);

    pnlSleepBar.Hide();
    pnlSleepBar.SetDesignBounds(0, 33, 561, 12);
    pnlSleepBar.SetAlign(TAlign::alTop);
    Bevel2.SetDesignBounds(0, 0, 561, 8);
    Bevel2.SetAlign(TAlign::alTop);
    pnlBar2.SetDesignBounds(0, 2, 40, 10);
    Image2.AutoSize = true;
    Image2.AssignPicture(imgBar3);
    Image2.SetAlign(TAlign::alLeft);
}

void TMainForm::BuildPanes() {
    Panel2.SetAlign(TAlign::alClient);
    Panel3.SetDesignBounds(0, 0, 561, 17);
    Panel3.BevelOuter = TBevelCut::bvLowered;
    Panel3.Caption = L" All Windows";
    Panel3.Alignment = TAlignment::taLeftJustify;
    Panel3.SetAlign(TAlign::alTop);
    TreeView1.SetFont(TreeFont());
    TreeView1.SetIndent(19);
    TreeView1.SetImages(ImageList2);
    TreeView1.SetAlign(TAlign::alClient);

    Panel6.SetDesignBounds(0, 219, 561, 14);
    Panel6.SetAlign(TAlign::alBottom);
    imgHide.SetDesignBounds(1, 3, 14, 12);
    imgHide.LoadPicture(L"ARROW_HIDE");
    Label1.SetDesignBounds(20, 2, 83, 12);
    Label1.SetCaption(L"隠す： FindMode");
    Splitter1.SetDesignBounds(0, 233, 561, 3);
    Splitter1.SetAlign(TAlign::alBottom);
    pnlBottom.SetDesignBounds(0, 236, 561, 148);
    pnlBottom.Caption = L"pnlBottom";
    pnlBottom.SetAlign(TAlign::alBottom);
    for (const wchar_t* caption : {L"WindowText", L"ClassName", L"Handle", L"ParentText", L"ParentClass"})
        lsvClass.AddColumn(caption);
    lsvClass.SetSmallImages(ImageList1);
    lsvClass.SetAlign(TAlign::alClient);

    Panel7.SetDesignBounds(0, 384, 561, 17);
    Panel7.SetAlign(TAlign::alBottom);
    Panel8.SetDesignBounds(0, 0, 32, 17);
    Panel8.SetAlign(TAlign::alLeft);
    imgShow.SetDesignBounds(4, 5, 14, 10);
    imgShow.LoadPicture(L"ARROW_SHOW");
    imgShow.Hide();
    Panel1.SetDesignBounds(32, 0, 84, 17);
    Panel1.BevelOuter = TBevelCut::bvLowered;
    Panel1.SetAlign(TAlign::alLeft);
    PaintBox1.SetAlign(TAlign::alClient);
    pnlMsg.SetDesignBounds(116, 0, 353, 17);
    pnlMsg.BevelOuter = TBevelCut::bvLowered;
    pnlMsg.Alignment = TAlignment::taLeftJustify;
    pnlMsg.SetAlign(TAlign::alLeft);
    StatusBar1.SetDesignBounds(472, 0, 89, 17);
    StatusBar1.SetAlign(TAlign::alRight);
}

void TMainForm::BindEvents() {
    // Turns a member function into an event handler for this form. The arguments are passed on as
    // named references, so FormKeyDown's Key is the sender's own variable, not a copy.
    auto bind = [this](auto handler) { return [this, handler](auto&&... args) { (this->*handler)(args...); }; };
    OnKeyDown = bind(&TMainForm::FormKeyDown);
    Timer1.OnTimer = bind(&TMainForm::Timer1Timer);
    tmrDefault.OnTimer = bind(&TMainForm::tmrDefaultTimer);
    tmrBarCheck.OnTimer = bind(&TMainForm::tmrBarCheckTimer);
    Start1.OnClick = btnStart.OnClick = bind(&TMainForm::btnStartClick);
    End1.OnClick = btnEnd.OnClick = bind(&TMainForm::btnEndClick);
    Refresh1.OnClick = btnRefresh.OnClick = bind(&TMainForm::btnRefreshClick);
    btnFindWin.OnClick = bind(&TMainForm::btnFindWinClick);
    About1.OnClick = btnAbout.OnClick = bind(&TMainForm::btnAboutClick);
    Close1.OnClick = bind(&TMainForm::Close1Click);
    Tutorial1.OnClick = bind(&TMainForm::Tutorial1Click);
    TreeView1.OnChange = bind(&TMainForm::TreeView1Change);
    TreeView1.OnMouseDown = bind(&TMainForm::TreeView1MouseDown);
    lsvClass.OnDblClick = bind(&TMainForm::lsvClassDblClick);
    Image1.OnClick = bind(&TMainForm::Image1Click);
    Image2.OnClick = bind(&TMainForm::Image2Click);
    imgHide.OnClick = bind(&TMainForm::imgHideClick);
    imgShow.OnClick = bind(&TMainForm::imgShowClick);
}

void TMainForm::FormCreate(TObject*) {
    // The handler holds this form's pointer but is stored in Application, so the form has to live
    // until the message loop ends; wWinMain deletes it after Run returns.
    Application->OnIdle = [this](TObject* sender, bool& done) { AppIdle(sender, done); };
    // Puts the first filling of the tree off until the message loop runs. By then wWinMain has set
    // MainForm, which the enumeration callbacks use.
    tmrDefault.SetEnabled(true);
}

// ---------------------------------------------------------------- commands

void TMainForm::btnStartClick(TObject*) {
    // The buttons and menu items change together with the timer. FormKeyDown takes btnEnd's
    // enabled state as the sign that capture is on.
    Timer1.SetEnabled(true);
    btnStart.SetEnabled(false);
    btnEnd.SetEnabled(true);
    Start1.SetEnabled(false);
    End1.SetEnabled(true);
    // The list is created without headers. They appear at the first start and stay when capture
    // stops.
    lsvClass.ShowColumnHeaders();
}

void TMainForm::btnEndClick(TObject*) {
    Timer1.SetEnabled(false);
    btnStart.SetEnabled(true);
    btnEnd.SetEnabled(false);
    Start1.SetEnabled(true);
    End1.SetEnabled(false);
}

// Refresh only empties the tree; the timer refills it.
void TMainForm::btnRefreshClick(TObject*) {
    TreeView1.BeginUpdate();
    TreeView1.Clear();
    TreeView1.EndUpdate();
    tmrDefault.SetEnabled(true);
    // With the tree empty there is no selected node to show.
    btnFindWin.SetEnabled(false);
}

// Goes through the tree's right-click handler, which works on the selected node and ignores the
// position, so zeros will do.
void TMainForm::btnFindWinClick(TObject*) { TreeView1.OnMouseDown(this, TMouseButton::mbRight, 0, 0, 0); }

// The dialog destroys itself once the loop handles its release, after this handler returns.
void TMainForm::btnAboutClick(TObject*) {
    frmAbout = new TfrmAbout();
    frmAbout->ShowModal();
    frmAbout->Release();
}

void TMainForm::Close1Click(TObject*) { Close(); }

// The key code stays as it is, so the focused control still receives Esc.
void TMainForm::FormKeyDown(TObject*, WORD& Key, TShiftState) {
    // Esc stops a running capture and does nothing otherwise.
    if (Key == VK_ESCAPE && btnEnd.Enabled()) btnEnd.OnClick(this);
}

// With the program's own path unread, a bare "tutor.htm" would be looked for in the current
// folder, where any file of that name would open: the guide is then not opened at all.
void TMainForm::Tutorial1Click(TObject*) {
    const std::wstring program = winsys::GetModuleFileNameW();
    if (program.empty()) return;
    winsys::ShellExecuteW(Handle(), L"open", winsys::ExtractFilePath(program) + L"tutor.htm", SW_SHOW);
}

// ---------------------------------------------------------------- the window tree

void TMainForm::tmrDefaultTimer(TObject*) {
    // Switched off first, which makes the timer fire once per request; left on, each tick would
    // add all the windows to the tree again.
    tmrDefault.SetEnabled(false);
    winsys::EnumWindows(EnumTopLevelProc, 0);
}

// Adds a root node for each top-level window that has no owner, then has its children enumerated
// below that node. Returning TRUE lets the enumeration go on.
BOOL CALLBACK EnumTopLevelProc(HWND wnd, LPARAM) {
    return winsys::GuardCallback([wnd] {
        MainForm->StepBusyBar();
        // Owned pop-ups report their owner here; they and their children stay out of the tree.
        if (winsys::GetParent(wnd)) return TRUE;
        const std::string text = winsys::GetWindowTextA(wnd);
        // The record can live on the stack because EnumChildWindows returns only after its last
        // callback.
        ChildEnumContext context{MainForm->TreeView1.AddChild(nullptr, NodeLabel(wnd, winsys::GetClassNameA(wnd), text),
                                                              TopLevelImage(text)),
                                 wnd};
        winsys::EnumChildWindows(wnd, EnumChildProc, reinterpret_cast<LPARAM>(&context));
        return TRUE;
    });
}

// Adds a direct child of the context's window and calls itself for that child's own children.
// EnumChildWindows reports descendants of every depth: with A holding B and B holding C, the run
// for A reports both B and C. C is skipped there, since its parent is B, and is added once by the
// run for B.
BOOL CALLBACK EnumChildProc(HWND wnd, LPARAM context) {
    return winsys::GuardCallback([wnd, context] {
        MainForm->StepBusyBar();
        const auto& parent = *reinterpret_cast<const ChildEnumContext*>(context);
        // Deeper descendants are added when their own parent's children are enumerated.
        if (winsys::GetParent(wnd) != parent.ParentWindow) return TRUE;
        const std::string text = winsys::GetWindowTextA(wnd);
        ChildEnumContext children{
            MainForm->TreeView1.AddChild(parent.ParentNode, NodeLabel(wnd, winsys::GetClassNameA(wnd), text)), wnd};
        winsys::EnumChildWindows(wnd, EnumChildProc, reinterpret_cast<LPARAM>(&children));
        return TRUE;
    });
}

// Follows the tree's current selection, so the button is enabled just while there is a node to
// show.
void TMainForm::TreeView1Change(TObject*, HTREEITEM) { btnFindWin.SetEnabled(TreeView1.Selected() != nullptr); }

// ---------------------------------------------------------------- the busy bar

void TMainForm::StepBusyBar() {
    ClearBusyBar();
    BusyBarPos += BusyBarStep;
    PaintBox1.FillRect({BusyBarPos, 0, BusyBarPos + Scale(30), PaintBox1.Height()}, clGray);
    // The right-hand test adds 10, not the bar's width, so the bar runs partly out of the box.
    if (BusyBarPos + Scale(10) > PaintBox1.Width() || BusyBarPos < 0) BusyBarStep = -BusyBarStep;
    Update();
}

void TMainForm::ClearBusyBar() {
    // Fills the whole box, so the bar's last place need not be known.
    PaintBox1.FillRect({0, 0, PaintBox1.Width(), PaintBox1.Height()}, Panel2.Color);
    Update();
}

// Wipes the bar left by the last step once the program has no more messages to handle.
void TMainForm::AppIdle(TObject*, bool&) { ClearBusyBar(); }

// ---------------------------------------------------------------- capture and locating

void TMainForm::Timer1Timer(TObject*) {
    HWND wnd = RecordWindowUnderPointer();
    if (!wnd) return;
    FlashWindowFrame(wnd);
    // Set only after the row and the flash. If either throws, the window still counts as new at
    // the next tick.
    LastCapturedWindow = wnd;
}

// A tick whose position read fails does nothing; the next one reads again.
HWND TMainForm::RecordWindowUnderPointer() {
    const auto pt = winsys::GetCursorPos();
    if (!pt) return nullptr;
    HWND wnd = winsys::WindowFromPoint(*pt);
    // Compares with the last window only: moving from A to B and back to A gives three rows.
    if (!wnd || wnd == LastCapturedWindow) return nullptr;
    // New rows go in at the top, so the list runs from newest to oldest.
    const int row = lsvClass.InsertRow(0, winsys::GetWindowTextA(wnd));
    lsvClass.SetSubItem(row, 1, winsys::GetClassNameA(wnd));
    lsvClass.SetSubItem(row, 2, HandleText(wnd));
    // For an owned pop-up this is the owner, which columns 3 and 4 then describe.
    HWND parent = winsys::GetParent(wnd);
    lsvClass.SetSubItem(row, 3, winsys::GetWindowTextA(parent));
    const std::string parentClass = winsys::GetClassNameA(parent);
    lsvClass.SetSubItem(row, 4, parentClass);
    // Image 1 marks a row whose parent gave no class name.
    lsvClass.SetImageIndex(row, parentClass.empty() ? 1 : 0);
    // Comes after the last cell, so the widths take in the whole row.
    lsvClass.FitColumns();
    // The new row is on the screen before the frame flashes.
    Repaint();
    return wnd;
}

// Inverts a 5-pixel outline around the window four times, each time drawing it again to
// restore the screen. A handle that no longer names a window draws nothing.
void TMainForm::FlashWindowFrame(HWND wnd) {
    // The process is per-monitor DPI-aware: the rectangle is in the screen DC's physical pixels.
    const auto rect = winsys::GetWindowRect(wnd);
    if (!rect) return;
    const auto& r = *rect;
    auto screen = winsys::GetWindowDC(nullptr);
    const POINT outline[5] = {
        {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
    auto pen = winsys::CreatePen(PS_SOLID, Scale(5), RGB(0, 0, 0));
    auto previous = winsys::SelectObject(screen.get(), pen.get());
    winsys::SetROP2(screen.get(), R2_NOTXORPEN);
    for (int cycle = 0; cycle < 4; ++cycle) {
        winsys::Polyline(screen.get(), outline);
        winsys::Sleep(100);
        winsys::Polyline(screen.get(), outline);
        winsys::Sleep(100);
    }
}

// Shows the selected node's window, not the clicked one: the tree does not select on a right-click.
void TMainForm::TreeView1MouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    if (Button != TMouseButton::mbRight) return;
    HTREEITEM node = TreeView1.Selected();
    if (!node) return;
    HWND wnd = HandleFromLabel(TreeView1.Text(node));
    // The window comes to the front so that its outline is drawn around something visible; the
    // half second gives it time to paint before its pixels are inverted.
    winsys::SetForegroundWindow(wnd);
    winsys::Sleep(500);
    FlashWindowFrame(wnd);
    // Brings this form back to the front after the flash.
    winsys::SetForegroundWindow(Handle());
}

void TMainForm::lsvClassDblClick(TObject*) {
    const int row = lsvClass.Selected();
    // Without a selected row the index is -1.
    if (row < 0) return;
    // Rebuilds the handle field of a node label, such as "{0001A2B4}", braces included.
    const std::string search = "{" + lsvClass.Text(row, 2) + "}";
    // Visits a node, then its children, then its next sibling, and stops at the first match. A
    // window that is not in the tree, such as an owned pop-up, leaves the selection as it was.
    for (HTREEITEM node = TreeView1.FirstRoot(); node; node = TreeView1.Next(node)) {
        if (TreeView1.Text(node).find(search) != std::string::npos) {
            TreeView1.Select(node);
            TreeView1.SetFocus();
            return;
        }
    }
}

// ---------------------------------------------------------------- folding and hiding

void TMainForm::tmrBarCheckTimer(TObject*) {
    const auto pt = winsys::GetCursorPos();
    if (!pt) return;
    // A tick that finds no control leaves the pictures and the flag unchanged.
    TWinControl* control = FindVCLWindow(*pt);
    if (!control) return;
    // The name is the one given to the panel in Main.h; the two have to change together.
    if (control->Name() == L"pnlWaitBar") {
        BarHover = true;
        Image1.AssignPicture(imgBar2);
    } else if (BarHover && Panel4.Visible()) {
        Image1.AssignPicture(imgBar1);
        BarHover = false;
    }
    // This block shares BarHover with the one above. The visibility tests keep them apart: with
    // the pointer on pnlWaitBar the flag has just been set, and without the test on pnlSleepBar it
    // would be cleared here at once.
    if (control->Name() == L"pnlBar2") {
        BarHover = true;
        Image2.AssignPicture(imgBar4);
    } else if (BarHover && pnlSleepBar.Visible()) {
        Image2.AssignPicture(imgBar3);
        BarHover = false;
    }
}

void TMainForm::Image1Click(TObject*) {
    // After this click or Image2Click just one of the two bars is visible, which tmrBarCheckTimer
    // counts on.
    pnlSleepBar.Show();
    Panel4.Hide();
}

void TMainForm::Image2Click(TObject*) {
    Panel4.Show();
    pnlSleepBar.Hide();
}

void TMainForm::imgHideClick(TObject*) {
    // Capture does not depend on the pane: while it is hidden, new rows still go into the list.
    pnlBottom.Hide();
    lsvClass.Hide();
    Splitter1.Hide();
    Panel6.Hide();
    // imgShow sits in the status strip, which stays visible, so the pane can be brought back from
    // there.
    imgShow.Show();
}

void TMainForm::imgShowClick(TObject*) {
    // Brings the parts back in the reverse order of imgHideClick.
    Panel6.Show();
    Splitter1.Show();
    lsvClass.Show();
    pnlBottom.Show();
    imgShow.Hide();
}
