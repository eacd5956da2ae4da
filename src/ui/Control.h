// Controls: those drawn on their parent (TGraphicControl) and those with a window of their
// own (TWinControl). A windowed control paints its drawn children and routes the mouse to
// them, lays out its aligned children, and reflects notifications to the child they concern.
#pragma once
#include "ui/Dpi.h"
#include "ui/Types.h"
#include "winsys/Handles.h"
#include <optional>
#include <vector>

namespace ui {

class TWinControl;
class TForm;

// Pointer shapes of drawn controls. crDefault leaves the window's own; crVSplit, the split
// bar between strips stacked top to bottom, is the program's cursor resource VSPLIT.
enum class TCursor { crDefault, crVSplit };
HCURSOR CursorHandle(TCursor cursor);

class TControl : public TObject {
public:
    TControl(TWinControl* parent, std::wstring name);
    ~TControl() override;

    const std::wstring& Name() const { return name_; }
    TWinControl* Parent() const { return parent_; }
    TForm* Form() const;

    int Left() const { return bounds_.left; }
    int Top() const { return bounds_.top; }
    int Width() const { return bounds_.right - bounds_.left; }
    int Height() const { return bounds_.bottom - bounds_.top; }
    RECT BoundsRect() const { return bounds_; }
    void SetBounds(int left, int top, int width, int height);
    void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
    // Bounds of the 96-DPI design, laid out at the DPI of the control's form.
    void SetDesignBounds(int left, int top, int width, int height);
    // The DPI the control is laid out at: its form's, else the screen's.
    int Dpi() const;
    // A figure of the 96-DPI design at the control's DPI.
    int Scale(int value) const { return DpiScale(value, Dpi()); }

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    virtual bool IsWindowed() const { return false; }

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;

protected:
    friend class TWinControl;
    // Lays the control out again after its form moved from oldDpi to newDpi: its bounds scaled.
    virtual void ChangeScale(int newDpi, int oldDpi);
    virtual void BoundsChanged(const RECT& old) = 0;
    virtual void VisibleChanged() = 0;
    virtual void EnabledChanged() = 0;
    void RequestRealign();

    RECT bounds_{};

private:
    TWinControl* parent_;
    std::wstring name_;
    TAlign align_ = TAlign::alNone;
    bool visible_ = true;
    bool enabled_ = true;
};

// A control without a window: its parent paints it and hands it the mouse.
class TGraphicControl : public TControl {
public:
    using TControl::TControl;

    // Draws the control; the origin is its top-left corner and drawing is clipped to it.
    virtual void Paint(HDC dc) = 0;
    void Invalidate();

    // Shown as a tooltip while the pointer rests on the control, when ShowHint is on.
    std::wstring Hint;
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show);
    TCursor Cursor = TCursor::crDefault;

    // Mouse input in the control's own coordinates, delivered by the parent. The second press
    // of a double-click is a press with ssDouble.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseCaptureLost();

protected:
    void BoundsChanged(const RECT& old) override;
    void VisibleChanged() override;
    void EnabledChanged() override { Invalidate(); }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }

private:
    void UpdateHintTool();
    bool clicking_ = false;
    bool showHint_ = false;
    bool hintTool_ = false;
};

class TWinControl : public TControl {
public:
    TWinControl(TWinControl* parent, std::wstring name);
    ~TWinControl() override;

    HWND Handle() const { return handle_.get(); }
    bool IsWindowed() const override { return true; }
    // The control of a window that this thread created; null for any other window.
    static TWinControl* FromHandle(HWND wnd);

    const std::vector<TControl*>& Controls() const { return children_; }
    void Realign();
    // The part of the client area that aligned children share.
    virtual RECT AlignRect() const;

    // The control's font at its DPI: its own, else its parent's, else the default GUI font.
    HFONT Font() const;
    void SetFont(const TFont& font);

    TColor Color = clBtnFace;
    bool TabStop = false;
    bool Focused() const { return ::GetFocus() == Handle(); }
    void SetFocus() { ::SetFocus(Handle()); }
    void Invalidate() { ::InvalidateRect(Handle(), nullptr, TRUE); }
    // Paints at once what waits to be repainted.
    void Update() { ::UpdateWindow(Handle()); }
    // Invalidates the window with its children and paints them at once.
    void Repaint() { ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN); }

    // The one paint routine of a window of our own class, for WM_PAINT and WM_PRINTCLIENT:
    // the background, then the drawn children in z-order.
    void PaintWindow(HDC dc);

protected:
    friend class TControl;
    friend class TGraphicControl;
    virtual void PaintBackground(HDC dc);
    // Windows of our own classes: registered on first use, with the shared window procedure and
    // classStyle besides CS_DBLCLKS. A class is registered once: a class name asked for again
    // with another classStyle is an error.
    void CreateOwnWindow(const wchar_t* className, UINT classStyle, DWORD style, DWORD exStyle, HWND parentWnd);
    // Windows of the system's classes, subclassed so that their messages reach WndProc.
    void CreateSystemWindow(const wchar_t* className, DWORD style, DWORD exStyle);

    virtual LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT DefaultHandler(UINT msg, WPARAM wp, LPARAM lp);

    // Reflected from the parent window.
    virtual LRESULT Notify(NMHDR*) { return 0; }
    virtual void Command(WORD) {}
    virtual void DrawItem(const DRAWITEMSTRUCT&) {}
    virtual HBRUSH CtlColor(HDC) { return nullptr; }

    void ChangeScale(int newDpi, int oldDpi) override;
    // The children laid out at newDpi, and the fonts of this control and its children made anew.
    void ChangeChildrenScale(int newDpi, int oldDpi);
    void BoundsChanged(const RECT& old) override;
    void VisibleChanged() override;
    void EnabledChanged() override;

private:
    static LRESULT CALLBACK OwnWindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK SubclassProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT Dispatch(TWinControl& self, UINT msg, WPARAM wp, LPARAM lp);
    // Unties the window and gives a subclassed one the system's procedure back.
    void Detach();
    // The windowed child of this control whose window a notification names; null for another.
    TWinControl* ChildFromHandle(HWND wnd) const;
    // The concerns of WndProc. What answers nothing (nullopt, false) leaves the message to the
    // default handler.
    void WindowPosChanged(const WINDOWPOS& pos);
    std::optional<LRESULT> HandlePaint(UINT msg, WPARAM wp);
    std::optional<LRESULT> HandleReflected(UINT msg, WPARAM wp, LPARAM lp);
    bool HandleSetCursor(LPARAM lp);
    LRESULT HandleMouse(UINT msg, WPARAM wp, LPARAM lp);
    TGraphicControl* GraphicControlAt(int x, int y) const;
    void FontChanged();
    // The tooltip of the drawn children that show their hints, made on first use.
    HWND HintWindow();

    winsys::unique_hwnd handle_;
    // Declared after handle_, so destroyed before the window that owns it.
    winsys::unique_hwnd hintWindow_;
    WNDPROC systemProc_ = nullptr;
    std::optional<TFont> font_;
    std::vector<TControl*> children_;
    TGraphicControl* mouseControl_ = nullptr;
    bool aligning_ = false;
};

// Fills a rectangle with one colour, without a brush.
void FillSolid(HDC dc, const RECT& r, COLORREF color);
TShiftState KeyShiftState();
TShiftState MouseShiftState(WPARAM wp);

// The program's own windowed control under a screen point: the window there, or the first
// of its ancestors that belongs to a control of this program; null when there is none.
TWinControl* FindVCLWindow(POINT pt);

}  // namespace ui
