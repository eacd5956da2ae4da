#include "ui/Forms.h"
#include "ui/Menus.h"
#include "winsys/WinSys.h"
#include <commctrl.h>
#include <utility>

namespace ui {

namespace {
TApplication theApplication;
}
TApplication* Application = &theApplication;

// ---------------------------------------------------------------- TForm

TForm::TForm(const wchar_t* className, std::wstring name, DWORD style, DWORD exStyle)
    : TWinControl(nullptr, std::move(name)) {
    SetVisible(false);
    HWND owner = Application->MainForm ? Application->MainForm->Handle() : nullptr;
    // A form draws nothing from its size: its drawn children repaint where their bounds change.
    CreateOwnWindow(className, 0, style, exStyle, owner);
    dpi_ = DpiGet(Handle());
}

TForm* TForm::FromWindow(HWND wnd) {
    return wnd ? dynamic_cast<TForm*>(FromHandle(::GetAncestor(wnd, GA_ROOT))) : nullptr;
}

void TForm::SetClientSize(int width, int height) {
    RECT r{0, 0, width, height};
    ::AdjustWindowRectEx(&r, ::GetWindowLongW(Handle(), GWL_STYLE), menu_ != nullptr,
                         ::GetWindowLongW(Handle(), GWL_EXSTYLE));
    SetBounds(Left(), Top(), r.right - r.left, r.bottom - r.top);
}

void TForm::SetDesignClientSize(int width, int height) {
    const SIZE outer = FramedSize({Scale(width), Scale(height)}, ::GetWindowLongW(Handle(), GWL_STYLE),
                                  menu_ != nullptr, ::GetWindowLongW(Handle(), GWL_EXSTYLE), dpi_);
    SetBounds(Left(), Top(), outer.cx, outer.cy);
}

void TForm::SetDesignSize(int width, int height) {
    const SIZE client = DesignClientSize({width, height}, ::GetWindowLongW(Handle(), GWL_STYLE), menu_ != nullptr,
                                         ::GetWindowLongW(Handle(), GWL_EXSTYLE));
    SetDesignClientSize(client.cx, client.cy);
}

// A window that is per-monitor aware gets the message when it moves to a monitor of another DPI;
// the suggested rectangle keeps it there at the new DPI. Until the size changes, the children are
// laid out for the old client area: the form aligns them again in the new one.
void TForm::DpiChanged(int dpi, const RECT& suggested) {
    const int old = std::exchange(dpi_, dpi);
    ChangeChildrenScale(dpi_, old);
    ::SetWindowPos(Handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    Realign();
    ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void TForm::SetMenu(TMainMenu& menu) {
    menu_ = &menu;
    menu.AssignTo(Handle());
}

void TForm::SetIcon(HICON icon) {
    icon_ = icon;
    ::SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    ::SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void TForm::ShowWithCommand(int showCommand) {
    if (!shownOnce_ && Position == TPosition::poScreenCenter) {
        SetBounds((::GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (::GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
                  Width(), Height());
    }
    shownOnce_ = true;
    ::ShowWindow(Handle(), showCommand);
    SetVisible(true);
    ::UpdateWindow(Handle());
}

void TForm::VisibleChanged() {
    if (Visible() && !::IsWindowVisible(Handle())) ShowWithCommand(SW_SHOWNORMAL);
    if (!Visible()) ::ShowWindow(Handle(), SW_HIDE);
}

namespace {
// Adds each window to the std::vector<HWND> at `list`.
BOOL CALLBACK CollectWindow(HWND wnd, LPARAM list) {
    return winsys::GuardCallback([&] {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(wnd);
        return TRUE;
    });
}
}  // namespace

int TForm::ShowModal() {
    // The thread's shown and enabled windows.
    std::vector<HWND> disabled;
    winsys::EnumThreadWindows(::GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&disabled));
    std::erase_if(disabled, [](HWND wnd) { return !::IsWindowVisible(wnd) || !::IsWindowEnabled(wnd); });
    for (HWND wnd : disabled) ::EnableWindow(wnd, FALSE);

    ModalResult = mrNone;
    modal_ = true;
    Show();
    ::SetActiveWindow(Handle());
    while (ModalResult == mrNone && !Application->Terminated()) Application->HandleMessage();
    modal_ = false;

    // Enable the others before hiding, so that activation returns to them.
    for (HWND wnd : disabled) ::EnableWindow(wnd, TRUE);
    Hide();
    return ModalResult;
}

std::vector<TWinControl*> TForm::TabStops() const {
    std::vector<TWinControl*> stops;
    auto collect = [&stops](auto& self, const TWinControl* parent) -> void {
        for (TControl* c : parent->Controls()) {
            auto* w = dynamic_cast<TWinControl*>(c);
            if (!w || !w->Visible() || !w->Enabled()) continue;
            if (w->TabStop) stops.push_back(w);
            self(self, w);
        }
    };
    collect(collect, this);
    return stops;
}

// BM_CLICK clicks a button as the mouse would: its parent receives BN_CLICKED.
bool TForm::DialogKey(WORD key, TShiftState shift) {
    if (key == VK_RETURN && shift == 0 && DefaultButton && DefaultButton->Enabled()) {
        ::SendMessageW(DefaultButton->Handle(), BM_CLICK, 0, 0);
        return true;
    }
    if (key == VK_TAB && !(shift & (ssCtrl | ssAlt))) {
        auto stops = TabStops();
        if (stops.empty()) return false;
        HWND focus = ::GetFocus();
        size_t i = 0;
        while (i < stops.size() && stops[i]->Handle() != focus) ++i;
        const size_t n = stops.size();
        size_t next = (i == n) ? 0 : (shift & ssShift) ? (i + n - 1) % n : (i + 1) % n;
        stops[next]->SetFocus();
        // Focus that arrives by keyboard selects the whole text of an edit box.
        wchar_t cls[16] = {};
        ::GetClassNameW(stops[next]->Handle(), cls, 16);
        if (::lstrcmpiW(cls, L"Edit") == 0) ::SendMessageW(stops[next]->Handle(), EM_SETSEL, 0, -1);
        return true;
    }
    return false;
}

bool TForm::PreviewKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    const TShiftState shift = KeyShiftState();
    WORD key = static_cast<WORD>(msg.wParam);
    if (KeyPreview && OnKeyDown) {
        OnKeyDown(this, key, shift);
        if (key == 0) return true;
    }
    return msg.message == WM_KEYDOWN && DialogKey(key, shift);
}

LRESULT TForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CLOSE:
        if (modal_) {
            ModalResult = mrCancel;
        } else if (Application->MainForm == this) {
            Application->Terminate();
        } else {
            Hide();
        }
        return 0;
    case WM_COMMAND:
        if (lp == 0 && HIWORD(wp) == 0 && menu_ && menu_->DispatchCommand(LOWORD(wp))) return 0;
        break;
    case WM_ACTIVATE:
        if (LOWORD(wp) == WA_INACTIVE) {
            HWND focus = ::GetFocus();
            if (focus && ::IsChild(Handle(), focus)) lastFocus_ = focus;
        } else if (!HIWORD(wp)) {  // the high word is nonzero while the form is minimized
            if (lastFocus_ && ::IsWindow(lastFocus_) && ::IsWindowEnabled(lastFocus_)) {
                ::SetFocus(lastFocus_);
            } else if (auto stops = TabStops(); !stops.empty()) {
                stops.front()->SetFocus();
            } else {
                ::SetFocus(Handle());
            }
        }
        return 0;
    case WM_SYSCOLORCHANGE: ForwardToDescendants(msg, wp, lp); break;
    // Both words carry the DPI; they are equal.
    case WM_DPICHANGED: DpiChanged(LOWORD(wp), *reinterpret_cast<const RECT*>(lp)); return 0;
    case kReleaseMessage: delete this; return 0;
    }
    return TWinControl::WndProc(msg, wp, lp);
}

// The system sends WM_SYSCOLORCHANGE to top-level windows only, and a common control learns of
// the change only when its top-level window forwards it. EnumChildWindows gives every
// descendant, so the controls' own children (the list view's header) are told too; windows of
// the program's own classes ignore it, as they take the colours when they paint. Tooltips are
// top-level windows and get the system's message themselves.
void TForm::ForwardToDescendants(UINT msg, WPARAM wp, LPARAM lp) {
    std::vector<HWND> descendants;
    winsys::EnumChildWindows(Handle(), CollectWindow, reinterpret_cast<LPARAM>(&descendants));
    for (HWND wnd : descendants) ::SendMessageW(wnd, msg, wp, lp);
}

// ---------------------------------------------------------------- TApplication

void TApplication::Initialize() {
    INITCOMMONCONTROLSEX icc{sizeof icc,
                             ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);
    terminated_ = false;
}

void TApplication::Run() {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    ::GetStartupInfoW(&si);
    const int show = (si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : SW_SHOWNORMAL;
    if (MainForm) MainForm->ShowWithCommand(show);
    while (!terminated_) HandleMessage();
}

bool TApplication::ProcessMessage() {
    MSG msg;
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        return true;
    }
    bool consumed = false;
    try {
        if (TForm* form = TForm::FromWindow(msg.hwnd)) consumed = form->PreviewKey(msg);
    } catch (...) {
        HandleException(std::current_exception());
        consumed = true;
    }
    if (!consumed) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return true;
}

void TApplication::HandleMessage() {
    if (!ProcessMessage() && DoIdle() && !terminated_) ::WaitMessage();
}

bool TApplication::DoIdle() {
    bool done = true;
    try {
        if (OnIdle) OnIdle(this, done);
    } catch (...) {
        HandleException(std::current_exception());
    }
    return done;
}

void TApplication::Terminate() {
    terminated_ = true;
    ::PostQuitMessage(0);
}

void TApplication::HandleException(const std::exception_ptr& error) {
    if (OnException)
        OnException(this, error);
    else
        ShowException(error);
}

void TApplication::ShowException(const std::exception_ptr& error) {
    std::wstring text;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = Utf8ToWide(e.what());
    } catch (...) {
        text = L"不明なエラーが発生しました";
    }
    ::MessageBoxW(::GetActiveWindow(), text.c_str(), Title.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace ui
