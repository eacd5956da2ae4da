#include "ui/Control.h"
#include "ui/Forms.h"
#include "ui/WindowTies.h"
#include "winsys/Gdi.h"
#include "winsys/WinSys.h"
#include <commctrl.h>
#include <windowsx.h>
#include <algorithm>
#include <optional>
#include <utility>

namespace ui {

namespace {
// Made on first use, by whichever control comes first.
WindowTies<TWinControl>& Ties() {
    static WindowTies<TWinControl> ties;
    return ties;
}
}  // namespace

// ---------------------------------------------------------------- TControl

TControl::TControl(TWinControl* parent, std::wstring name) : parent_(parent), name_(std::move(name)) {
    if (parent_) parent_->children_.push_back(this);
}

TControl::~TControl() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    if (parent_->mouseControl_ == this) parent_->mouseControl_ = nullptr;
}

TForm* TControl::Form() const {
    const TControl* c = this;
    while (c->parent_) c = c->parent_;
    return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

void TControl::SetBounds(int left, int top, int width, int height) {
    RECT old = bounds_;
    bounds_ = {left, top, left + std::max(width, 0), top + std::max(height, 0)};
    if (EqualRect(&old, &bounds_)) return;
    BoundsChanged(old);
    if (align_ != TAlign::alNone && visible_) RequestRealign();
}

void TControl::SetDesignBounds(int left, int top, int width, int height) {
    SetBounds(Scale(left), Scale(top), Scale(width), Scale(height));
}

int TControl::Dpi() const {
    if (const TForm* form = Form()) return form->Dpi();
    return DpiGet(nullptr);
}

void TControl::ChangeScale(int newDpi, int oldDpi) {
    auto scale = [=](int value) { return DpiRescale(value, newDpi, oldDpi); };
    SetBounds(scale(Left()), scale(Top()), scale(Width()), scale(Height()));
}

void TControl::SetAlign(TAlign align) {
    align_ = align;
    RequestRealign();
}

void TControl::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    VisibleChanged();
    if (align_ != TAlign::alNone) RequestRealign();
}

void TControl::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    EnabledChanged();
}

void TControl::RequestRealign() {
    if (parent_ && !parent_->aligning_) parent_->Realign();
}

// ---------------------------------------------------------------- TGraphicControl

void TGraphicControl::Invalidate() {
    if (Parent() && Parent()->Handle()) ::InvalidateRect(Parent()->Handle(), &bounds_, FALSE);
}

void TGraphicControl::BoundsChanged(const RECT& old) {
    if (Parent() && Parent()->Handle()) ::InvalidateRect(Parent()->Handle(), &old, FALSE);
    Invalidate();
    UpdateHintTool();
}

void TGraphicControl::VisibleChanged() {
    if (Parent() && Parent()->Handle()) ::InvalidateRect(Parent()->Handle(), &bounds_, FALSE);
    UpdateHintTool();
}

void TGraphicControl::SetShowHint(bool show) {
    showHint_ = show;
    UpdateHintTool();
}

// The tooltip learns of the parent's mouse messages from HandleMouse. TTM_NEWTOOLRECT moves a
// tool; a hidden one keeps its tool with an empty rectangle.
void TGraphicControl::UpdateHintTool() {
    if (!hintTool_ && !showHint_) return;
    if (!Parent() || !Parent()->Handle()) return;
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;  // version 5 of the common controls refuses the size with lpReserved (version 6)
    tool.hwnd = Parent()->Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(this);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    if (showHint_ && Visible()) tool.rect = bounds_;
    ::SendMessageW(Parent()->HintWindow(), hintTool_ ? TTM_NEWTOOLRECTW : TTM_ADDTOOLW, 0,
                   reinterpret_cast<LPARAM>(&tool));
    hintTool_ = true;
}

void TGraphicControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft) clicking_ = true;
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TGraphicControl::MouseMove(TShiftState, int, int) {}

void TGraphicControl::MouseUp(TMouseButton button, TShiftState, int x, int y) {
    if (button != TMouseButton::mbLeft || !clicking_) return;
    clicking_ = false;
    if (Contains(x, y) && OnClick) OnClick(this);
}

void TGraphicControl::MouseCaptureLost() { clicking_ = false; }

// ---------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TWinControl* parent, std::wstring name) : TControl(parent, std::move(name)) {}

// The windows go with their owners, after the window is detached from this object here. A
// window already destroyed let go of its handle at WM_NCDESTROY.
TWinControl::~TWinControl() {
    if (handle_) Detach();
}

// A subclassed window gets the system's procedure back only while ours is its procedure: one put
// in front of ours goes on calling ours, which passes the messages on untied.
void TWinControl::Detach() {
    if (systemProc_ && ::GetWindowLongPtrW(handle_.get(), GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(SubclassProc))
        ::SetWindowLongPtrW(handle_.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(systemProc_));
    Ties().Untie(handle_.get(), this);
}

// A window of another thread, or of another process, is never a control's, whatever it carries
// (GetWindowThreadProcessId gives 0 for a handle of none).
TWinControl* TWinControl::FromHandle(HWND wnd) {
    if (!wnd || ::GetWindowThreadProcessId(wnd, nullptr) != ::GetCurrentThreadId()) return nullptr;
    return Ties().Find(wnd);
}

// Only this control's own children take the notifications that reach it.
TWinControl* TWinControl::ChildFromHandle(HWND wnd) const {
    if (!wnd) return nullptr;
    for (TControl* c : children_)
        if (auto* child = dynamic_cast<TWinControl*>(c); child && child->Handle() == wnd) return child;
    return nullptr;
}

void TWinControl::CreateOwnWindow(const wchar_t* className, UINT classStyle, DWORD style, DWORD exStyle,
                                  HWND parentWnd) {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    // Every windowed control takes double-clicks; HandleMouse makes presses of them.
    const UINT fullClassStyle = CS_DBLCLKS | classStyle;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (::GetClassInfoExW(instance, className, &wc)) {
        // A class keeps the style and the procedure it was registered with.
        if (wc.style != fullClassStyle || wc.lpfnWndProc != OwnWindowProc)
            throw EComponentError("ウィンドウクラスを登録できません");
    } else {
        wc = WNDCLASSEXW{};
        wc.cbSize = sizeof wc;
        wc.style = fullClassStyle;
        wc.lpfnWndProc = OwnWindowProc;
        wc.hInstance = instance;
        wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.lpszClassName = className;
        // The class name becomes an atom: registration fails when the atom table is full.
        if (!::RegisterClassExW(&wc)) throw EComponentError("ウィンドウクラスを登録できません");
    }
    if (Visible()) style |= WS_VISIBLE;
    // handle_ is set at WM_NCCREATE; a window refused after it has had its WM_NCDESTROY, which
    // let the handle go.
    if (!::CreateWindowExW(exStyle, className, L"", style, Left(), Top(), Width(), Height(), parentWnd, nullptr,
                           instance, this))
        throw EComponentError("ウィンドウを作成できません");
    FontChanged();
}

void TWinControl::CreateSystemWindow(const wchar_t* className, DWORD style, DWORD exStyle) {
    if (Visible()) style |= WS_VISIBLE;
    handle_.reset(::CreateWindowExW(exStyle, className, L"", style | WS_CHILD, Left(), Top(), Width(), Height(),
                                    Parent()->Handle(), nullptr, ::GetModuleHandleW(nullptr), nullptr));
    if (!handle_) throw EComponentError("ウィンドウを作成できません");
    Ties().Tie(handle_.get(), this);
    systemProc_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(handle_.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
    FontChanged();
}

LRESULT TWinControl::Dispatch(TWinControl& self, UINT msg, WPARAM wp, LPARAM lp) {
    // WM_NCDESTROY is a window's last message, and after it its handle may name a newer window:
    // a window destroyed before its control, as one whose creation failed, takes its tie along
    // and leaves the control no handle. The system's procedure still gets the message.
    if (msg == WM_NCDESTROY) self.Detach();
    LRESULT result = 0;
    try {
        result = self.WndProc(msg, wp, lp);
    } catch (...) {
        // An exception never leaves a window procedure: it is shown and the program goes on.
        Application->HandleException(std::current_exception());
    }
    if (msg == WM_NCDESTROY) self.handle_.release();
    return result;
}

LRESULT CALLBACK TWinControl::OwnWindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        // No exception leaves a window procedure: FALSE makes CreateWindowExW fail instead.
        try {
            Ties().Tie(wnd, self);
        } catch (...) {
            return FALSE;
        }
        self->handle_.reset(wnd);
    }
    auto* self = Ties().Find(wnd);
    return self ? Dispatch(*self, msg, wp, lp) : ::DefWindowProcW(wnd, msg, wp, lp);
}

// A window untied and still calling here has a procedure in front of ours, which keeps ours
// (Detach). The class's procedure is the system's one that ours stood in front of.
LRESULT CALLBACK TWinControl::SubclassProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (auto* self = Ties().Find(wnd)) return Dispatch(*self, msg, wp, lp);
    return ::CallWindowProcW(reinterpret_cast<WNDPROC>(::GetClassLongPtrW(wnd, GCLP_WNDPROC)), wnd, msg, wp, lp);
}

LRESULT TWinControl::DefaultHandler(UINT msg, WPARAM wp, LPARAM lp) {
    return systemProc_ ? ::CallWindowProcW(systemProc_, handle_.get(), msg, wp, lp)
                       : ::DefWindowProcW(handle_.get(), msg, wp, lp);
}

LRESULT TWinControl::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    std::optional<LRESULT> result;
    switch (msg) {  // clang-format off
    case WM_WINDOWPOSCHANGED:
        WindowPosChanged(*reinterpret_cast<WINDOWPOS*>(lp));
        break;
    case WM_SIZE:
        Realign();
        break;
    case WM_PAINT: case WM_PRINTCLIENT: case WM_ERASEBKGND:
        result = HandlePaint(msg, wp);
        break;
    case WM_NOTIFY: case WM_COMMAND: case WM_DRAWITEM: case WM_CTLCOLOREDIT: case WM_CTLCOLORSTATIC:
        result = HandleReflected(msg, wp, lp);
        break;
    case WM_SETCURSOR:
        if (HandleSetCursor(lp)) result = TRUE;
        break;
    // A window of our own class answers with the font it draws its caption and drawn children in.
    case WM_GETFONT:
        if (!systemProc_) result = reinterpret_cast<LRESULT>(Font());
        break;
    case WM_CAPTURECHANGED:
        if (mouseControl_) std::exchange(mouseControl_, nullptr)->MouseCaptureLost();
        break;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
    case WM_MOUSEMOVE:
        if (HandleMouse(msg, wp, lp)) result = 0;
        break;
    }  // clang-format on
    return result ? *result : DefaultHandler(msg, wp, lp);
}

// Keeps the bounds in step with moves and sizes that the window system makes.
void TWinControl::WindowPosChanged(const WINDOWPOS& pos) {
    if ((pos.flags & (SWP_NOMOVE | SWP_NOSIZE)) == (SWP_NOMOVE | SWP_NOSIZE)) return;
    RECT r;
    ::GetWindowRect(handle_.get(), &r);
    if (Parent()) ::MapWindowPoints(nullptr, Parent()->Handle(), reinterpret_cast<POINT*>(&r), 2);
    bounds_ = r;
}

// A window of our own class paints itself and its drawn children, background included; a
// system window paints itself.
std::optional<LRESULT> TWinControl::HandlePaint(UINT msg, WPARAM wp) {
    if (systemProc_) return std::nullopt;
    switch (msg) {
    case WM_PAINT: {
        auto paint = winsys::BeginPaint(handle_.get());
        PaintWindow(paint.get());
        return 0;
    }
    case WM_PRINTCLIENT: PaintWindow(reinterpret_cast<HDC>(wp)); return 0;
    default:  // WM_ERASEBKGND
        return 1;
    }
}

// Notifications that a child window sends its parent go back to the child's control; those of
// the hint window ask for a drawn child's hint.
std::optional<LRESULT> TWinControl::HandleReflected(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        if (hdr->hwndFrom == hintWindow_.get() && hdr->code == TTN_GETDISPINFOW) {
            // The tool's id is the address of a drawn child, which may be gone by now.
            auto& info = *reinterpret_cast<NMTTDISPINFOW*>(lp);
            for (TControl* child : children_)
                if (reinterpret_cast<UINT_PTR>(child) == hdr->idFrom)
                    info.lpszText = const_cast<wchar_t*>(static_cast<TGraphicControl*>(child)->Hint.c_str());
            return 0;
        }
        if (auto* child = ChildFromHandle(hdr->hwndFrom)) return child->Notify(hdr);
        return std::nullopt;
    }
    case WM_COMMAND:
        if (auto* child = ChildFromHandle(reinterpret_cast<HWND>(lp))) {
            child->Command(HIWORD(wp));
            return 0;
        }
        return std::nullopt;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        if (auto* child = ChildFromHandle(item.hwndItem)) {
            child->DrawItem(item);
            return TRUE;
        }
        return std::nullopt;
    }
    default:  // WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC
        if (auto* child = ChildFromHandle(reinterpret_cast<HWND>(lp)))
            if (HBRUSH brush = child->CtlColor(reinterpret_cast<HDC>(wp))) return reinterpret_cast<LRESULT>(brush);
        return std::nullopt;
    }
}

// True when the pointer over a window of our own class is on a drawn child with a shape of
// its own, which is then set.
bool TWinControl::HandleSetCursor(LPARAM lp) {
    auto pt = winsys::GetCursorPos();
    if (systemProc_ || LOWORD(lp) != HTCLIENT || !pt) return false;
    ::ScreenToClient(handle_.get(), &*pt);
    auto* c = GraphicControlAt(pt->x, pt->y);
    if (!c || c->Cursor == TCursor::crDefault) return false;
    ::SetCursor(CursorHandle(c->Cursor));
    return true;
}

// Returns nonzero when a drawn child took the message. With the capture the window receives the
// button's release wherever the pointer is; WM_CAPTURECHANGED comes even after our own
// ReleaseCapture, so the child is let go of first and not told that it lost the capture. The
// second press of a double-click is a press as well, with ssDouble, so each press raises the
// mouse-down event.
LRESULT TWinControl::HandleMouse(UINT msg, WPARAM wp, LPARAM lp) {
    const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
    TShiftState shift = MouseShiftState(wp);
    TMouseButton button = TMouseButton::mbLeft;
    if (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP || msg == WM_RBUTTONDBLCLK) button = TMouseButton::mbRight;
    if (msg == WM_MBUTTONDOWN || msg == WM_MBUTTONUP || msg == WM_MBUTTONDBLCLK) button = TMouseButton::mbMiddle;
    if (msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK) shift |= ssDouble;
    // Relayed rather than left to TTF_SUBCLASS, with which comctl32 keeps its subclassing in a
    // property of this window, one that any process can overwrite.
    if (hintWindow_) {
        const DWORD pos = ::GetMessagePos();
        MSG relayed{
            handle_.get(), msg, wp, lp, static_cast<DWORD>(::GetMessageTime()), {GET_X_LPARAM(pos), GET_Y_LPARAM(pos)}};
        ::SendMessageW(hintWindow_.get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    }

    switch (msg) {  // clang-format off
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
        // clang-format on
        if (auto* c = mouseControl_ ? mouseControl_ : GraphicControlAt(x, y)) {
            mouseControl_ = c;
            ::SetCapture(handle_.get());
            c->MouseDown(button, shift, x - c->Left(), y - c->Top());
            return 1;
        }
        if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
        return 0;
    case WM_MOUSEMOVE:
        if (mouseControl_) {
            mouseControl_->MouseMove(shift, x - mouseControl_->Left(), y - mouseControl_->Top());
            return 1;
        }
        return 0;
    default:
        if (auto* c = mouseControl_) {
            if (!(wp & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) {
                mouseControl_ = nullptr;
                ::ReleaseCapture();
            }
            c->MouseUp(button, shift, x - c->Left(), y - c->Top());
            return 1;
        }
        return 0;
    }
}

HWND TWinControl::HintWindow() {
    if (!hintWindow_)
        hintWindow_.reset(::CreateWindowExW(
            WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, handle_.get(), nullptr, ::GetModuleHandleW(nullptr), nullptr));
    return hintWindow_.get();
}

TGraphicControl* TWinControl::GraphicControlAt(int x, int y) const {
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        auto* c = dynamic_cast<TGraphicControl*>(*it);
        POINT pt{x, y};
        if (RECT r = c ? c->BoundsRect() : RECT{}; c && c->Visible() && c->Enabled() && ::PtInRect(&r, pt)) return c;
    }
    return nullptr;
}

void TWinControl::PaintBackground(HDC dc) {
    RECT client;
    ::GetClientRect(handle_.get(), &client);
    FillSolid(dc, client, ColorToRGB(Color));
}

void TWinControl::PaintWindow(HDC dc) {
    PaintBackground(dc);
    for (TControl* child : children_) {
        auto* c = dynamic_cast<TGraphicControl*>(child);
        if (!c || !c->Visible()) continue;
        const int saved = ::SaveDC(dc);
        ::IntersectClipRect(dc, c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height());
        POINT origin;
        ::GetViewportOrgEx(dc, &origin);
        ::SetViewportOrgEx(dc, origin.x + c->Left(), origin.y + c->Top(), nullptr);
        ::SelectObject(dc, Font());
        c->Paint(dc);
        ::RestoreDC(dc, saved);
    }
}

RECT TWinControl::AlignRect() const {
    RECT r{};
    if (handle_) ::GetClientRect(handle_.get(), &r);
    return r;
}

// Strips keep the order in which they were created: top strips from the top edge down,
// bottom strips from the bottom edge up, then left and right, and the client control last.
// A strip that is shown again therefore returns to its place, whatever its stale position.
void TWinControl::Realign() {
    if (aligning_ || !handle_) return;
    aligning_ = true;
    RECT r = AlignRect();
    auto visibleWith = [](TControl* c, TAlign a) { return c->Visible() && c->Align() == a; };
    for (TControl* c : children_)
        if (visibleWith(c, TAlign::alTop)) {
            c->SetBounds(r.left, r.top, r.right - r.left, c->Height());
            r.top += c->Height();
        }
    for (auto it = children_.rbegin(); it != children_.rend(); ++it)
        if (TControl* c = *it; visibleWith(c, TAlign::alBottom)) {
            r.bottom -= c->Height();
            c->SetBounds(r.left, r.bottom, r.right - r.left, c->Height());
        }
    for (TControl* c : children_)
        if (visibleWith(c, TAlign::alLeft)) {
            c->SetBounds(r.left, r.top, c->Width(), r.bottom - r.top);
            r.left += c->Width();
        }
    for (auto it = children_.rbegin(); it != children_.rend(); ++it)
        if (TControl* c = *it; visibleWith(c, TAlign::alRight)) {
            r.right -= c->Width();
            c->SetBounds(r.right, r.top, c->Width(), r.bottom - r.top);
        }
    for (TControl* c : children_)
        if (visibleWith(c, TAlign::alClient)) c->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    aligning_ = false;
}

HFONT TWinControl::Font() const {
    if (font_) return FontAtDpi(*font_, Dpi());
    if (Parent()) return Parent()->Font();
    return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

void TWinControl::SetFont(const TFont& font) {
    font_ = font;
    FontChanged();
}

void TWinControl::FontChanged() {
    if (!handle_) return;
    ::SendMessageW(handle_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(Font()), TRUE);
    for (TControl* c : children_)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && !w->font_) w->FontChanged();
    Invalidate();
}

void TWinControl::ChangeScale(int newDpi, int oldDpi) {
    TControl::ChangeScale(newDpi, oldDpi);
    ChangeChildrenScale(newDpi, oldDpi);
}

void TWinControl::ChangeChildrenScale(int newDpi, int oldDpi) {
    for (TControl* c : children_) c->ChangeScale(newDpi, oldDpi);
    FontChanged();
}

void TWinControl::BoundsChanged(const RECT&) {
    if (handle_)
        ::SetWindowPos(handle_.get(), nullptr, Left(), Top(), Width(), Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::VisibleChanged() {
    if (handle_) ::ShowWindow(handle_.get(), Visible() ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::EnabledChanged() {
    if (handle_) ::EnableWindow(handle_.get(), Enabled());
}

// A cursor from LoadCursor is shared and never destroyed.
HCURSOR CursorHandle(TCursor cursor) {
    switch (cursor) {
    case TCursor::crVSplit: return ::LoadCursorW(::GetModuleHandleW(nullptr), L"VSPLIT");
    case TCursor::crDefault: break;
    }
    return nullptr;
}

void FillSolid(HDC dc, const RECT& r, COLORREF color) {
    ::SetBkColor(dc, color);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

TShiftState KeyShiftState() {
    TShiftState s = 0;
    if (::GetKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (::GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    if (::GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

TShiftState MouseShiftState(WPARAM wp) {
    TShiftState s = 0;
    if (wp & MK_SHIFT) s |= ssShift;
    if (wp & MK_CONTROL) s |= ssCtrl;
    if (wp & MK_LBUTTON) s |= ssLeft;
    if (wp & MK_RBUTTON) s |= ssRight;
    if (wp & MK_MBUTTON) s |= ssMiddle;
    if (::GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

// WindowFromPoint passes over hidden and disabled windows.
TWinControl* FindVCLWindow(POINT pt) {
    for (HWND wnd = ::WindowFromPoint(pt); wnd; wnd = ::GetParent(wnd))
        if (TWinControl* control = TWinControl::FromHandle(wnd)) return control;
    return nullptr;
}

}  // namespace ui
