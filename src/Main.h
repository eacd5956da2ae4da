// The main window: the tree of all windows, the capture list, the toolbar and the status strip.
#pragma once
#include "ui/ComCtrls.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/Menus.h"
#include "ui/Timer.h"
#include <cstdint>
#include <string>

using namespace ui;

class TMainForm : public TForm {
public:
    TMainForm();
    ~TMainForm() override;

    // Non-visual components.
    TTimer Timer1{1000, false};
    TTimer tmrDefault{100, false};
    TTimer tmrBarCheck{100, true};
    TMainMenu MainMenu1;
    TMenuItem File1{L"File1", L"ファイル(&F)"};
    TMenuItem Start1{L"Start1", L"取得開始(&S)"};
    TMenuItem End1{L"End1", L"取得停止(&E)", false};
    TMenuItem Refresh1{L"Refresh1", L"全ウィンドウ情報更新"};
    TMenuItem N2{L"N2", L"-"};
    TMenuItem Close1{L"Close1", L"Corvaneの終了(&X)"};
    TMenuItem Help1{L"Help1", L"ヘルプ(&H)"};
    TMenuItem Tutorial1{L"Tutorial1", L"使い方(&T)..."};
    TMenuItem N1{L"N1", L"-"};
    TMenuItem About1{L"About1", L"バージョン情報(&A)..."};
    TImageList ImageList1{16, 16, L"LIST_IMAGES", RGB(255, 0, 255)};
    TImageList ImageList2{16, 16, L"TREE_IMAGES", RGB(255, 0, 255)};

    // The toolbar and its folded form.
    TPanel Panel4{this, L"Panel4"};
    TBevel Bevel3{&Panel4, L"Bevel3", TBevelShape::bsTopLine};
    TPanel pnlWaitBar{&Panel4, L"pnlWaitBar"};
    TImage Image1{&pnlWaitBar, L"Image1"};
    TSpeedButton btnRefresh{&Panel4, L"btnRefresh"};
    TSpeedButton btnFindWin{&Panel4, L"btnFindWin"};
    TSpeedButton btnStart{&Panel4, L"btnStart"};
    TSpeedButton btnEnd{&Panel4, L"btnEnd"};
    TSpeedButton btnAbout{&Panel4, L"btnAbout"};
    TBevel Bevel1{&Panel4, L"Bevel1", TBevelShape::bsLeftLine};
    TImage imgBar1{&Panel4, L"imgBar1"};
    TImage imgBar2{&Panel4, L"imgBar2"};
    TImage imgBar3{&Panel4, L"imgBar3"};
    TImage imgBar4{&Panel4, L"imgBar4"};
    TPanel pnlSleepBar{this, L"pnlSleepBar"};
    TBevel Bevel2{&pnlSleepBar, L"Bevel2", TBevelShape::bsTopLine};
    TPanel pnlBar2{&pnlSleepBar, L"pnlBar2"};
    TImage Image2{&pnlBar2, L"Image2"};

    // The tree pane.
    TPanel Panel2{this, L"Panel2"};
    TPanel Panel3{&Panel2, L"Panel3"};
    TTreeView TreeView1{&Panel2, L"TreeView1"};

    // The detail pane.
    TPanel Panel6{this, L"Panel6"};
    TImage imgHide{&Panel6, L"imgHide"};
    TLabel Label1{&Panel6, L"Label1"};
    TSplitter Splitter1{this, L"Splitter1"};
    TPanel pnlBottom{this, L"pnlBottom"};
    TListView lsvClass{&pnlBottom, L"lsvClass"};

    // The status strip.
    TPanel Panel7{this, L"Panel7"};
    TPanel Panel8{&Panel7, L"Panel8"};
    TImage imgShow{&Panel8, L"imgShow"};
    TPanel Panel1{&Panel7, L"Panel1"};
    TPaintBox PaintBox1{&Panel1, L"PaintBox1"};
    TPanel pnlMsg{&Panel7, L"pnlMsg"};
    TStatusBar StatusBar1{&Panel7, L"StatusBar1"};

    void FormCreate(TObject* Sender);
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

    // Commands.
    void btnStartClick(TObject* Sender);
    void btnEndClick(TObject* Sender);
    void btnRefreshClick(TObject* Sender);
    void btnFindWinClick(TObject* Sender);
    void btnAboutClick(TObject* Sender);
    void Close1Click(TObject* Sender);
    void Tutorial1Click(TObject* Sender);

    // The window tree and the busy bar.
    void tmrDefaultTimer(TObject* Sender);
    void TreeView1Change(TObject* Sender, HTREEITEM Node);
    void StepBusyBar();
    void ClearBusyBar();
    void AppIdle(TObject* Sender, bool& Done);

    // Capture and locating.
    void Timer1Timer(TObject* Sender);
    // One capture tick up to the flash: the window given a new row, or null when there is none.
    HWND RecordWindowUnderPointer();
    void FlashWindowFrame(HWND wnd);
    void TreeView1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void lsvClassDblClick(TObject* Sender);

    // The folding toolbar and the detail pane.
    void tmrBarCheckTimer(TObject* Sender);
    void Image1Click(TObject* Sender);
    void Image2Click(TObject* Sender);
    void imgHideClick(TObject* Sender);
    void imgShowClick(TObject* Sender);

private:
    void BuildMenu();
    void BuildToolbar();
    void BuildPanes();
    void BindEvents();
};

// The record handed to each enumeration of a window's descendants.
struct ChildEnumContext {
    HTREEITEM ParentNode;
    HWND ParentWindow;
};

BOOL CALLBACK EnumTopLevelProc(HWND wnd, LPARAM context);
BOOL CALLBACK EnumChildProc(HWND wnd, LPARAM context);

// A window handle as exactly 8 upper-case hexadecimal digits.
std::string HandleText(HWND wnd);
// The window handle of a node label, read back from its handle text.
HWND HandleFromLabel(const std::string& label);
// "{" + handle text + "}{" + class name + "}{" + window text + "}", nothing escaped.
std::string NodeLabel(HWND wnd, const std::string& className, const std::string& text);

extern TMainForm* MainForm;
extern HWND LastCapturedWindow;
extern bool BarHover;
extern std::int32_t BusyBarPos;
extern std::int32_t BusyBarStep;
// Gives the module-level variables above their values at load again.
void ResetModuleState();
