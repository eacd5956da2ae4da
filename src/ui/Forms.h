// Top-level windows and the application object with its message loop.
#pragma once
#include "ui/Control.h"
#include <exception>

namespace ui {

class TMainMenu;

enum class TPosition { poDesigned, poScreenCenter };
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

class TForm : public TWinControl {
public:
    // Creates the form's window, hidden; className names its window class.
    TForm(const wchar_t* className, std::wstring name, DWORD style, DWORD exStyle = 0);

    void SetCaption(const std::wstring& caption) { ::SetWindowTextW(Handle(), caption.c_str()); }
    void SetClientSize(int width, int height);
    // The 96-DPI design's client size, laid out at the form's DPI with that DPI's frame.
    void SetDesignClientSize(int width, int height);
    // The 96-DPI design's outer size: the client area it leaves at 96 DPI, laid out so.
    void SetDesignSize(int width, int height);
    // The DPI the form and its controls are laid out at: its monitor's at its creation, then the
    // one each WM_DPICHANGED carries.
    int Dpi() const { return dpi_; }
    void SetMenu(TMainMenu& menu);
    void SetIcon(HICON icon);

    TPosition Position = TPosition::poDesigned;
    bool KeyPreview = false;
    TKeyEvent OnKeyDown;
    // Enter without modifier keys clicks it, wherever the focus is in the form.
    TWinControl* DefaultButton = nullptr;

    void ShowWithCommand(int showCommand);
    void Close() { ::SendMessageW(Handle(), WM_CLOSE, 0, 0); }
    int ModalResult = mrNone;
    int ShowModal();
    // Destroys the form once the message loop handles the message this posts.
    void Release() { ::PostMessageW(Handle(), kReleaseMessage, 0, 0); }

    // Called by the message loop before a key message is dispatched; true when consumed.
    bool PreviewKey(const MSG& msg);
    static TForm* FromWindow(HWND wnd);

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void VisibleChanged() override;

private:
    static constexpr UINT kReleaseMessage = WM_USER + 0x100;
    std::vector<TWinControl*> TabStops() const;
    bool DialogKey(WORD key, TShiftState shift);
    // Sends a message to every window under the form.
    void ForwardToDescendants(UINT msg, WPARAM wp, LPARAM lp);

    // WM_DPICHANGED: the layout at the DPI the message carries, in the rectangle it suggests.
    void DpiChanged(int dpi, const RECT& suggested);

    int dpi_;
    TMainMenu* menu_ = nullptr;
    HICON icon_ = nullptr;
    HWND lastFocus_ = nullptr;
    bool shownOnce_ = false;
    bool modal_ = false;
};

class TApplication : public TObject {
public:
    void Initialize();
    std::wstring Title;
    TForm* MainForm = nullptr;

    // Called each time the message loop has emptied the queue; Done true lets it wait.
    std::function<void(TObject* Sender, bool& Done)> OnIdle;
    // Replaces the standard error box when set.
    std::function<void(TObject* Sender, std::exception_ptr error)> OnException;

    void Run();
    // Handles one message; false when the queue was empty.
    bool ProcessMessage();
    void ProcessMessages() {
        while (ProcessMessage()) {}
    }
    // One message, or the idle event and a wait when there is none.
    void HandleMessage();
    // Raises the idle event; returns its Done flag.
    bool DoIdle();
    void Terminate();
    bool Terminated() const { return terminated_; }

    void HandleException(const std::exception_ptr& error);
    void ShowException(const std::exception_ptr& error);

private:
    bool terminated_ = false;
};

extern TApplication* Application;

}  // namespace ui
