// What ties a window to its control: the component layer's own record, which nothing that a
// window carries can forge (its properties and its user data, which another process can write)
// and which needs no atom; and a creation whose class or window cannot be had as asked.
#include "BareForm.h"
#include "support/AtomTable.h"
#include "support/Enumerate.h"
#include "support/FailedReleases.h"
#include "support/ImportPatch.h"
#include "support/Pump.h"
#include "support/Subclass.h"
#include "support/TestWindow.h"
#include "support/WindowReads.h"
#include "support/WineDifference.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"
#include "ui/Timer.h"
#include "winsys/Handles.h"
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using fixture::BareForm;
using namespace ui;

class TieTest : public fixture::BareFormFixture {};

// The name under which windows were tied to their controls before, the same in every process.
constexpr const wchar_t* kOldTieProperty = L"Corvane.TWinControl";

// The windows this thread made, children included.
int WindowsOfThisThread() {
    int count = 0;
    fixture::VisitThreadWindows(::GetCurrentThreadId(), [&count](HWND top) {
        ++count;
        fixture::VisitChildWindows(top, [&count](HWND) { return ++count > 0; });
        return true;
    });
    return count;
}

// An object of each way the component layer makes a window, made on the form.
struct Creation {
    const char* what;
    std::function<std::unique_ptr<TObject>()> make;
};

std::vector<Creation> Creations(TForm& form) {
    return {
        {"a window of a system class, subclassed (TEdit)", [&form] { return std::make_unique<TEdit>(&form, L"edit"); }},
        {"a child window of our own class (TPanel)", [&form] { return std::make_unique<TPanel>(&form, L"panel"); }},
        {"a form", [] { return std::make_unique<TForm>(L"CorvaneBareForm", L"Second", WS_OVERLAPPEDWINDOW); }},
        {"a timer's hidden window", [] { return std::make_unique<TTimer>(100, true); }},
    };
}

// The error that a creation raised, or "" when it raised none.
std::string ErrorOf(const std::function<void()>& make) {
    try {
        make();
    } catch (const EComponentError& e) {
        return e.what();
    }
    return "";
}

// What another process can write onto a window of ours: the property of the old tie and the user
// data, both given the address of another control.
void Forge(HWND wnd, const TWinControl* other) {
    ASSERT_TRUE(::SetPropW(wnd, kOldTieProperty, const_cast<TWinControl*>(other)));
    ::SetLastError(0);
    ::SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(other));
    ASSERT_EQ(::GetLastError(), 0u);
}

// A form with a child window of our own class and one of a system class, subclassed.
struct FormWithControls {
    FormWithControls() {
        panel.SetBounds(10, 10, 100, 60);
        edit.SetBounds(10, 100, 120, 20);
        fixture::PumpUntilIdle();
    }
    std::unique_ptr<TForm> form = BareForm();
    TPanel panel{form.get(), L"panel"};
    TEdit edit{form.get(), L"edit"};
};

// A control's window leads to that control and a window of no control leads to none, whatever
// they carry; a window asked for from another thread leads to none.
TEST_F(TieTest, WhatAWindowCarriesLeadsToNoControl) {
    FormWithControls f;
    auto& [form, panel, edit] = f;
    const fixture::TestWindow plain(nullptr, "no control's", WS_POPUP | WS_VISIBLE, 500, 100, 100, 60);
    fixture::PumpUntilIdle();
    const struct {
        const char* what;
        HWND wnd;
        const TWinControl* control;
    } windows[] = {
        {"the form's", form->Handle(), form.get()},
        {"a panel's (our own class)", panel.Handle(), &panel},
        {"an edit box's (subclassed)", edit.Handle(), &edit},
        {"a window of this thread that is no control's", plain.get(), nullptr},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.what);
        const TWinControl* other = w.control == &panel ? static_cast<const TWinControl*>(&edit) : &panel;
        Forge(w.wnd, other);
        EXPECT_EQ(TWinControl::FromHandle(w.wnd), w.control);
        EXPECT_EQ(FindVCLWindow(fixture::Centre(w.wnd)), w.control) << "under the pointer";
        const TWinControl* fromOtherThread = other;
        std::thread([&] { fromOtherThread = TWinControl::FromHandle(w.wnd); }).join();
        EXPECT_EQ(fromOtherThread, nullptr) << "asked for from another thread";
        ::RemovePropW(w.wnd, kOldTieProperty);
    }
}

// Messages reach a window's own control whatever its user data says: a move that the window
// system makes reaches the panel (our own class) and the edit box (subclassed), and not the
// control whose address the user data was given; the edit box goes on as an edit box.
TEST_F(TieTest, MessagesReachTheWindowsOwnControlWhateverItsUserData) {
    FormWithControls f;
    auto& [form, panel, edit] = f;
    edit.SetText(L"abcdef");
    const RECT formBounds = form->BoundsRect();
    const struct {
        const char* what;
        TWinControl& control;
        LONG_PTR userData;
    } cases[] = {
        {"a panel, user data 0", panel, 0},
        {"a panel, user data the form's address", panel, reinterpret_cast<LONG_PTR>(form.get())},
        {"an edit box, user data 0", edit, 0},
        {"an edit box, user data the form's address", edit, reinterpret_cast<LONG_PTR>(form.get())},
    };
    int left = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::SetWindowLongPtrW(c.control.Handle(), GWLP_USERDATA, c.userData);
        left += 10;
        const int top = c.control.Top();
        ::SetWindowPos(c.control.Handle(), nullptr, left, top, 90, 25, SWP_NOZORDER | SWP_NOACTIVATE);
        const RECT expected{left, top, left + 90, top + 25}, bounds = c.control.BoundsRect();
        EXPECT_TRUE(::EqualRect(&bounds, &expected)) << "the control did not see its window move";
        const RECT formNow = form->BoundsRect();
        EXPECT_TRUE(::EqualRect(&formNow, &formBounds)) << "the form took its child's move";
    }

    ::SendMessageW(edit.Handle(), EM_SETSEL, 1, 4);
    DWORD start = 0, end = 0;
    ::SendMessageW(edit.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 4u);
    ::SendMessageW(edit.Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"ghi"));
    wchar_t text[16] = {};
    ::SendMessageW(edit.Handle(), WM_GETTEXT, 16, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"ghi");
    ::InvalidateRect(edit.Handle(), nullptr, TRUE);
    fixture::PumpUntilIdle();
    EXPECT_TRUE(::GetUpdateRect(edit.Handle(), nullptr, FALSE) == FALSE) << "the edit box did not paint";
}

// A tie needs no atom: with the global atom table full, an object of each way its window is
// made, of a class already registered, is made, and a control's window leads to it.
TEST_F(TieTest, ObjectsOfRegisteredClassesAreMadeAndTiedWithTheAtomTableFull) {
    auto form = BareForm();
    const auto cases = Creations(*form);
    for (const auto& c : cases) c.make();  // registers the classes
    const fixture::FullAtomTable full;
    ASSERT_FALSE(::SetPropW(form->Handle(), L"corvane.one more", form.get())) << "the atom table is not full";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TObject> made;
        EXPECT_EQ(ErrorOf([&] { made = c.make(); }), "");
        if (auto* control = dynamic_cast<TWinControl*>(made.get())) {
            EXPECT_EQ(TWinControl::FromHandle(control->Handle()), control);
        }
    }
}

// A new window class needs an atom for its name, from the global table under Wine and from a
// table of their own under Windows. A class that cannot be registered is an error of the
// creation, with no window made. A class of the test's own tells which case this is.
TEST_F(TieTest, ClassThatCannotBeRegisteredIsAnError) {
    auto form = BareForm();
    static int round = 0;  // a class stays registered: each round takes a new name
    const std::wstring formClass = L"corvane.tie form." + std::to_wstring(++round);
    const int windows = WindowsOfThisThread();
    bool classRegistered = false;
    std::string error;
    {
        const fixture::FullAtomTable full;
        classRegistered = fixture::NewClassRegisters();
        error = ErrorOf([&] {
            TForm second(formClass.c_str(), L"Second", WS_OVERLAPPEDWINDOW);
            EXPECT_EQ(TWinControl::FromHandle(second.Handle()), &second);
        });
        EXPECT_EQ(WindowsOfThisThread(), windows) << "a window is left";
    }
    WINE_DIFFERENCE("a new window class registered with the global atom table full", classRegistered, !classRegistered);
    EXPECT_EQ(error, classRegistered ? "" : "ウィンドウクラスを登録できません");
}

LRESULT CALLBACK AnotherProcedure(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    return ::DefWindowProcW(wnd, msg, wp, lp);
}

// A class keeps the style and the procedure it was registered with: a class name asked for again
// with another style, or one registered with another procedure, is an error of the creation,
// with no window made. A form asks for TPanel's class without TPanel's CS_HREDRAW | CS_VREDRAW,
// and for a class that the test registered with a form's style and a procedure of its own; a
// panel asks for its class again as it was registered.
TEST_F(TieTest, ClassAskedForWithAnotherStyleOrProcedureIsAnError) {
    auto form = BareForm();
    const TPanel first(form.get(), L"first");
    constexpr const wchar_t* kAnotherProcedureClass = L"corvane.another procedure";
    WNDCLASSW wc{};
    if (!::GetClassInfoW(::GetModuleHandleW(nullptr), kAnotherProcedureClass, &wc)) {
        wc.style = CS_DBLCLKS;  // what a form's class is registered with
        wc.lpfnWndProc = AnotherProcedure;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kAnotherProcedureClass;
        ASSERT_NE(::RegisterClassW(&wc), 0) << "the test's class was not registered";
    }
    const struct {
        const char* what;
        const wchar_t* className;
    } cases[] = {
        {"TPanel's class, registered with another style", L"TPanel"},
        {"a class registered with another procedure", kAnotherProcedureClass},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int windows = WindowsOfThisThread();
        EXPECT_EQ(ErrorOf([&] { TForm other(c.className, L"Other", WS_OVERLAPPEDWINDOW); }),
                  "ウィンドウクラスを登録できません");
        EXPECT_EQ(WindowsOfThisThread(), windows) << "a window is left";
    }
    EXPECT_EQ(ErrorOf([&] { TPanel second(form.get(), L"second"); }), "");
}

// A control of our own class whose window refuses its creation at one message, as a window
// procedure may: FALSE to WM_NCCREATE, -1 to WM_CREATE.
class RefusingControl : public TWinControl {
public:
    RefusingControl(TWinControl* parent, UINT refusedAt) : TWinControl(parent, L"refusing"), refusedAt_(refusedAt) {
        CreateOwnWindow(L"corvane.refusing", 0, WS_CHILD, 0, parent->Handle());
    }

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == refusedAt_) return msg == WM_CREATE ? -1 : FALSE;
        return TWinControl::WndProc(msg, wp, lp);
    }

private:
    UINT refusedAt_;
};

// A window that refuses its creation after our procedure took it at WM_NCCREATE is an error of
// the creation; the control is left with no handle, so that its destruction releases nothing.
TEST_F(TieTest, WindowThatRefusesItsCreationIsAnError) {
    auto form = BareForm();
    const struct {
        const char* what;
        UINT refusedAt;
    } cases[] = {{"refused at WM_NCCREATE", WM_NCCREATE}, {"refused at WM_CREATE", WM_CREATE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int windows = WindowsOfThisThread();
        const fixture::FailedReleaseRecorder releases;
        EXPECT_EQ(ErrorOf([&] { const RefusingControl refusing(form.get(), c.refusedAt); }),
                  "ウィンドウを作成できません");
        EXPECT_EQ(WindowsOfThisThread(), windows) << "a window is left";
        EXPECT_EQ(releases.Releases(), std::vector<std::string>{}) << "released on the handle of no window";
    }
}

// The window of what made it: a control's or a timer's.
HWND HandleOf(const TObject& made) {
    if (const auto* control = dynamic_cast<const TWinControl*>(&made)) return control->Handle();
    return dynamic_cast<const TTimer&>(made).Handle();
}

// A window destroyed before its object, from outside, takes its tie and its handle along: the
// object names no window any more, and its destruction calls nothing on the old handle, which
// may by then name a newer window. Under Wine, as under Windows, the old handle names none, and
// DestroyWindow on it fails.
TEST_F(TieTest, WindowDestroyedBeforeItsObjectLeavesItNoHandle) {
    auto form = BareForm();
    for (const auto& c : Creations(*form)) {
        SCOPED_TRACE(c.what);
        auto made = c.make();
        const HWND wnd = HandleOf(*made);
        ASSERT_TRUE(::DestroyWindow(wnd));
        EXPECT_EQ(HandleOf(*made), nullptr) << "the object kept the handle of its destroyed window";
        const fixture::FailedReleaseRecorder releases;
        made.reset();
        EXPECT_EQ(releases.Releases(), std::vector<std::string>{}) << "released on the old handle";
    }
}

// The window of each SetTimer and KillTimer that this program's file calls while it lives.
class TimerCallRecorder {
public:
    TimerCallRecorder() { active = this; }
    ~TimerCallRecorder() { active = nullptr; }
    TimerCallRecorder(const TimerCallRecorder&) = delete;
    TimerCallRecorder& operator=(const TimerCallRecorder&) = delete;
    bool Patched() const { return set_.Patched() && kill_.Patched(); }
    std::vector<HWND> windows;

private:
    static UINT_PTR WINAPI Set(HWND wnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
        active->windows.push_back(wnd);
        return active->set_.Original<decltype(&::SetTimer)>()(wnd, id, elapse, proc);
    }
    static BOOL WINAPI Kill(HWND wnd, UINT_PTR id) {
        active->windows.push_back(wnd);
        return active->kill_.Original<decltype(&::KillTimer)>()(wnd, id);
    }
    static inline TimerCallRecorder* active = nullptr;
    fixture::ImportPatch set_{"user32.dll", "SetTimer", reinterpret_cast<const void*>(&Set)};
    fixture::ImportPatch kill_{"user32.dll", "KillTimer", reinterpret_cast<const void*>(&Kill)};
};

// A timer whose window is gone sets and kills no timer: SetTimer with no window would make a
// timer of the thread, which would post its ticks to no window.
TEST_F(TieTest, TimerWhoseWindowIsGoneSetsNoTimer) {
    TTimer timer(50, false);
    const HWND wnd = timer.Handle();
    {
        TimerCallRecorder calls;
        ASSERT_TRUE(calls.Patched()) << "this file calls SetTimer or KillTimer through no import";
        timer.SetEnabled(true);
        timer.SetEnabled(false);
        EXPECT_EQ(calls.windows, (std::vector<HWND>{wnd, wnd})) << "the calls of a timer with its window";
    }
    ASSERT_TRUE(::DestroyWindow(wnd));
    TimerCallRecorder calls;
    timer.SetEnabled(true);
    timer.SetEnabled(false);
    EXPECT_EQ(calls.windows, std::vector<HWND>{}) << "the calls of a timer whose window is gone";
}

// The windows under a window destroyed first leave their controls no handle either, a window of
// our own class and a subclassed one alike.
TEST_F(TieTest, ChildrenOfAWindowDestroyedFirstAreLeftNoHandle) {
    auto form = BareForm();
    auto panel = std::make_unique<TPanel>(form.get(), L"panel");
    auto edit = std::make_unique<TEdit>(panel.get(), L"edit");
    ASSERT_TRUE(::DestroyWindow(form->Handle()));
    EXPECT_EQ(form->Handle(), nullptr) << "the form";
    EXPECT_EQ(panel->Handle(), nullptr) << "the panel (our own class)";
    EXPECT_EQ(edit->Handle(), nullptr) << "the edit box (subclassed)";
    const fixture::FailedReleaseRecorder releases;
    edit.reset();
    panel.reset();
    form.reset();
    EXPECT_EQ(releases.Releases(), std::vector<std::string>{}) << "released on an old handle";
}

// A procedure put in front of a subclassed window's keeps ours, and the window keeps it when its
// control is destroyed. The messages that it passes on then, untied, reach the window's own
// procedure: at WM_DESTROY the edit box still answers with its selection.
TEST_F(TieTest, SubclassedWindowOutlivingItsTieReachesItsOwnProcedure) {
    auto form = BareForm();
    auto edit = std::make_unique<TEdit>(form.get(), L"edit");
    edit->SetText(L"abcdef");
    const HWND wnd = edit->Handle();
    ::SendMessageW(wnd, EM_SETSEL, 1, 4);
    std::optional<LRESULT> selection;
    const fixture::Subclass inFront(wnd, [&](UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_DESTROY) selection = ::SendMessageW(wnd, EM_GETSEL, 0, 0);
        return std::nullopt;
    });
    edit.reset();
    EXPECT_FALSE(::IsWindow(wnd)) << "the edit box's window outlived its control";
    ASSERT_TRUE(selection) << "the procedure in front got no WM_DESTROY";
    const LRESULT range = selection.value_or(0);
    EXPECT_EQ(LOWORD(range), 1) << "EM_GETSEL did not reach the edit box's own procedure";
    EXPECT_EQ(HIWORD(range), 4) << "EM_GETSEL did not reach the edit box's own procedure";
}

// Refuses the next window that this thread makes, as the system does when a CBT hook answers
// HCBT_CREATEWND with nonzero: CreateWindowExW then returns null.
class RefuseNextWindow {
public:
    RefuseNextWindow() { current_ = this; }
    ~RefuseNextWindow() { current_ = nullptr; }
    RefuseNextWindow(const RefuseNextWindow&) = delete;
    RefuseNextWindow& operator=(const RefuseNextWindow&) = delete;
    int refused = 0;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) {
        if (code == HCBT_CREATEWND && current_ && current_->refused == 0) {
            ++current_->refused;
            return 1;
        }
        return ::CallNextHookEx(nullptr, code, wp, lp);
    }
    static inline RefuseNextWindow* current_ = nullptr;
    winsys::unique_hhook hook_{::SetWindowsHookExW(WH_CBT, Hook, nullptr, ::GetCurrentThreadId())};
};

// An object whose window the system refuses to make is an error of its creation, whichever
// way its window is made; once the next window is made again, so is the object.
TEST_F(TieTest, CreationIsAnErrorWhenTheWindowCannotBeMade) {
    auto form = BareForm();
    for (const auto& c : Creations(*form)) {
        SCOPED_TRACE(c.what);
        std::string error;
        {
            RefuseNextWindow refuse;
            error = ErrorOf([&] { c.make(); });
            EXPECT_EQ(refuse.refused, 1) << "no window was refused";
        }
        EXPECT_EQ(error, "ウィンドウを作成できません");
        EXPECT_NO_THROW(c.make());
    }
}

}  // namespace
