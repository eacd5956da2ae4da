// What ties a window to its control: the window property, which a creation may fail to set, and
// the user data through which a subclassed window's messages reach its control; and a creation
// whose window the system refuses to make.
#include "BareForm.h"
#include "support/AtomTable.h"
#include "support/Enumerate.h"
#include "support/Pump.h"
#include "support/WindowReads.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"
#include "winsys/Handles.h"
#include <functional>
#include <string>

namespace {

using fixture::BareForm;
using namespace ui;

class TieTest : public fixture::BareFormFixture {};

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

// A control of each way its window is made, made and destroyed again on the form.
struct Creation {
    const char* what;
    std::function<void()> make;
};

std::vector<Creation> Creations(TForm& form) {
    return {
        {"a window of a system class, subclassed (TEdit)", [&form] { TEdit edit(&form, L"edit"); }},
        {"a child window of our own class (TPanel)", [&form] { TPanel panel(&form, L"panel"); }},
        {"a form", [] { TForm second(L"CorvaneBareForm", L"Second", WS_OVERLAPPEDWINDOW); }},
    };
}

// With the atom table full, a control whose window cannot carry its property is an error of its
// creation, whichever way its window is made, and the window made is destroyed again (a second
// release would fail the test). The property's atom exists while any window carries it, and
// then SetPropW adds none: the form lends its property for the test.
TEST_F(TieTest, CreationIsAnErrorWhenThePropertyCannotBeSet) {
    auto form = BareForm();
    TPanel classRegistered(form.get(), L"registered");
    const std::wstring name = fixture::PropertyNameOf(form->Handle(), static_cast<TWinControl*>(form.get()));
    ASSERT_FALSE(name.empty()) << "the form carries no control property";
    HANDLE formControl = ::RemovePropW(form->Handle(), name.c_str());
    HANDLE panelControl = ::RemovePropW(classRegistered.Handle(), name.c_str());
    ASSERT_EQ(::GlobalFindAtomW(name.c_str()), 0) << "another window still carries the property";

    const auto cases = Creations(*form);
    {
        const fixture::FullAtomTable full;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            ASSERT_FALSE(::SetPropW(form->Handle(), L"corvane.one more", formControl)) << "the atom table is not full";
            const int windows = WindowsOfThisThread();
            std::string error;
            try {
                c.make();
            } catch (const EComponentError& e) {
                error = e.what();
            }
            EXPECT_EQ(error, "ウィンドウを部品に結び付けられません");
            EXPECT_EQ(WindowsOfThisThread(), windows) << "the window made is left";
        }
    }
    ::SetPropW(form->Handle(), name.c_str(), formControl);
    ::SetPropW(classRegistered.Handle(), name.c_str(), panelControl);
}

// A message to a subclassed window whose control is not found goes to the window's class: the
// edit box selects, reads its text and paints as an edit box does.
TEST_F(TieTest, SubclassedWindowWithoutItsControlKeepsItsClassBehaviour) {
    auto form = BareForm();
    TEdit edit(form.get(), L"edit");
    edit.SetBounds(10, 10, 120, 20);
    edit.SetText(L"abcdef");
    fixture::PumpUntilIdle();
    const LONG_PTR control = ::SetWindowLongPtrW(edit.Handle(), GWLP_USERDATA, 0);
    ASSERT_EQ(control, reinterpret_cast<LONG_PTR>(static_cast<TWinControl*>(&edit)))
        << "the edit box's user data is not its control";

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

    ::SetWindowLongPtrW(edit.Handle(), GWLP_USERDATA, control);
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

// A control whose window the system refuses to make is an error of its creation, whichever
// way its window is made; once the next window is made again, so is the control.
TEST_F(TieTest, CreationIsAnErrorWhenTheWindowCannotBeMade) {
    auto form = BareForm();
    for (const auto& c : Creations(*form)) {
        SCOPED_TRACE(c.what);
        std::string error;
        {
            RefuseNextWindow refuse;
            try {
                c.make();
            } catch (const EComponentError& e) {
                error = e.what();
            }
            EXPECT_EQ(refuse.refused, 1) << "no window was refused";
        }
        EXPECT_EQ(error, "ウィンドウを作成できません");
        EXPECT_NO_THROW(c.make());
    }
}

}  // namespace
