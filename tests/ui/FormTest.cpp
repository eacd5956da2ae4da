// Forms and the application object on bare forms: Tab order, the modal loop with its
// deferred release, closing, the focus given back on activation, the main form's first show
// in a process of its own, and the standard error box for an exception out of an event.
#include "BareForm.h"
#include "support/ErrorBoxWatcher.h"
#include "support/FixtureProgram.h"
#include "support/HelperProcess.h"
#include "support/Input.h"
#include "support/Messages.h"
#include "support/ModalScript.h"
#include "support/Pump.h"
#include "support/TestWindow.h"
#include "support/WindowReads.h"
#include "ui/ExtCtrls.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"
#include "ui/Timer.h"
#include <atomic>
#include <memory>
#include <thread>

namespace {

using fixture::BareForm;
using fixture::Centre;
using namespace ui;

class FormTest : public fixture::BareFormFixture {};

// Tab goes through the shown and enabled tab stops in the order they were made, depth first
// through the windowed controls that hold them, and wraps; an edit box reached by Tab has
// its whole text selected.
TEST_F(FormTest, TabGoesThroughTheShownAndEnabledTabStopsInOrder) {
    auto form = BareForm(300, 200);
    TEdit first(form.get(), L"first");
    TPanel panel(form.get(), L"panel");
    TEdit inPanel(&panel, L"inPanel");
    TBitBtn button(&panel, L"button", TBitBtnKind::bkOK);
    TEdit disabled(form.get(), L"disabled");
    TPanel hiddenPanel(form.get(), L"hiddenPanel");
    TEdit inHiddenPanel(&hiddenPanel, L"inHiddenPanel");
    TEdit last(form.get(), L"last");
    first.SetBounds(10, 10, 100, 20);
    panel.SetBounds(10, 40, 200, 60);
    inPanel.SetBounds(5, 5, 100, 20);
    button.SetBounds(110, 5, 75, 25);
    disabled.SetBounds(10, 110, 100, 20);
    disabled.SetEnabled(false);
    hiddenPanel.SetBounds(10, 140, 200, 30);
    inHiddenPanel.SetBounds(5, 5, 100, 20);
    hiddenPanel.Hide();
    last.SetBounds(10, 175, 100, 20);
    for (TEdit* edit : {&first, &inPanel, &disabled, &inHiddenPanel, &last}) edit->SetText(edit->Name());
    first.SetFocus();
    fixture::PumpUntilIdle();
    ASSERT_TRUE(first.Focused());

    const struct {
        std::vector<WORD> keys;
        const TWinControl* focused;
    } steps[] = {
        {{VK_TAB}, &inPanel},
        {{VK_TAB}, &button},
        {{VK_TAB}, &last},
        {{VK_TAB}, &first},
        {{VK_SHIFT, VK_TAB}, &last},
        {{VK_SHIFT, VK_TAB}, &button},
        {{VK_CONTROL, VK_TAB}, &button},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(WideToUtf8(step.focused->Name()));
        input::Keys(step.keys);
        EXPECT_TRUE(step.focused->Focused());
        if (dynamic_cast<const TEdit*>(step.focused)) {
            DWORD start = 1, end = 0;
            ::SendMessageW(step.focused->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                           reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, 0u);
            EXPECT_EQ(end, step.focused->Name().size());
        }
    }
}

// ShowModal disables the other shown windows of the thread that were enabled, and only those,
// until a result is set; then it enables them, hides the form and gives back the result.
TEST_F(FormTest, ModalLoopDisablesTheOtherWindowsUntilAResultIsSet) {
    auto owner = BareForm(300, 200);
    Application->MainForm = owner.get();
    fixture::TestWindow other(nullptr, "other", WS_POPUP | WS_VISIBLE, 500, 500, 60, 40);
    fixture::TestWindow disabled(nullptr, "disabled", WS_POPUP | WS_VISIBLE | WS_DISABLED, 600, 500, 60, 40);
    auto dialog = BareForm(200, 100, WS_POPUP | WS_CAPTION | WS_SYSMENU);
    TBitBtn ok(dialog.get(), L"ok", TBitBtnKind::bkOK);
    ok.SetBounds(60, 40, 75, 25);
    dialog->Hide();
    fixture::PumpUntilIdle();
    ASSERT_EQ(::GetWindow(dialog->Handle(), GW_OWNER), owner->Handle());
    auto shownDialogs = [&] {
        return ::IsWindowVisible(dialog->Handle()) ? std::vector<TForm*>{dialog.get()} : std::vector<TForm*>{};
    };

    struct Case {
        const char* what;
        std::function<void()> end;
        int result;
    } cases[] = {
        {"its OK button clicked", [&] { input::Click(Centre(ok), input::Settle::Wait); }, mrOk},
        {"closed", [&] { dialog->Close(); }, mrCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::ModalScript script(
            {[&] { return ::IsWindowVisible(dialog->Handle()) && ::GetActiveWindow() == dialog->Handle(); },
             fixture::ModalScript::Do([&] {
                 EXPECT_FALSE(::IsWindowEnabled(owner->Handle()));
                 EXPECT_FALSE(::IsWindowEnabled(other.get()));
                 EXPECT_FALSE(::IsWindowEnabled(disabled.get()));
                 EXPECT_TRUE(::IsWindowEnabled(dialog->Handle()));
                 EXPECT_EQ(dialog->ModalResult, mrNone);
             }),
             fixture::ModalScript::Do(c.end)},
            shownDialogs);
        fixture::MessageRecorder ownerMessages(owner->Handle(), {WM_ENABLE, WM_ACTIVATE});
        EXPECT_EQ(dialog->ShowModal(), c.result);
        // The owner is enabled again before the dialog hides, so the activation comes back to
        // it. It loses the activation only when it had it as the loop began.
        EXPECT_TRUE(ownerMessages.Matches({{WM_ENABLE, fixture::wparam, FALSE},
                                           {WM_ACTIVATE, fixture::wparam | fixture::optional, WA_INACTIVE},
                                           {WM_ENABLE, fixture::wparam, TRUE},
                                           {WM_ACTIVATE, fixture::wparam, WA_ACTIVE}}));
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(::IsWindowEnabled(owner->Handle()));
        EXPECT_TRUE(::IsWindowEnabled(other.get()));
        EXPECT_FALSE(::IsWindowEnabled(disabled.get()));
        EXPECT_FALSE(::IsWindowVisible(dialog->Handle()));
        EXPECT_EQ(::GetActiveWindow(), owner->Handle());
    }
}

// A window destroys the menu assigned to it, so the menu's owner takes it off the form before it
// destroys it: the form never holds a menu that is gone, and the menu is destroyed once.
TEST_F(FormTest, AMenuIsTakenOffItsFormBeforeItIsDestroyed) {
    auto form = BareForm(300, 200);
    HMENU handle = nullptr;
    {
        TMainMenu menu;
        TMenuItem file(L"file", L"File"), item(L"item", L"Item");
        menu.Add(file, {&item});
        form->SetMenu(menu);
        handle = menu.Handle();
        ASSERT_EQ(::GetMenu(form->Handle()), handle);
    }
    EXPECT_EQ(::GetMenu(form->Handle()), nullptr);
    EXPECT_FALSE(::IsMenu(handle));
}

// Release destroys the form only once the message loop handles what it posted, so that a
// form may release itself from inside its own handlers.
TEST_F(FormTest, ReleaseIsDeferredToTheMessageLoop) {
    TForm* form = BareForm(200, 100).release();
    HWND wnd = form->Handle();
    fixture::MessageRecorder destroyed(wnd, {WM_DESTROY});
    bool aliveAfterRelease = false;
    form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        form->Release();
        aliveAfterRelease = ::IsWindow(wnd) && TWinControl::FromHandle(wnd) == form;
    };
    ::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_TRUE(aliveAfterRelease);
    EXPECT_TRUE(::IsWindow(wnd));
    EXPECT_TRUE(destroyed.Matches({}));
    fixture::PumpUntilIdle();
    EXPECT_FALSE(::IsWindow(wnd));
    EXPECT_TRUE(destroyed.Matches({{WM_DESTROY}}));
}

// An exception out of an event handler is shown in the standard error box, with the title
// of the application as its caption, and the program goes on with the next message. While
// the box is open, its loop goes on delivering a timer's ticks.
TEST_F(FormTest, ExceptionFromAnEventShowsTheErrorBoxAndTheLoopGoesOn) {
    auto form = BareForm(200, 100);
    std::atomic<int> ticksWhileOpen{0};
    TTimer timer(30, true);
    timer.OnTimer = [&](TObject*) { ticksWhileOpen += !fixture::ShownMessageBoxes().empty(); };
    TPaintBox box(form.get(), L"box");
    box.SetBounds(10, 10, 50, 30);
    int calls = 0;
    box.OnClick = [&](TObject*) {
        if (++calls == 1) throw EComponentError("押せません");
    };
    form->KeyPreview = true;
    form->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        if (key == VK_F2 && ++calls == 1) throw 42;
    };
    fixture::PumpUntilIdle();
    struct Case {
        const char* what;
        std::function<void()> event;
        const wchar_t* text;
    } cases[] = {
        {"a drawn control's click", [&] { input::Click(Centre(box)); }, L"押せません"},
        {"a key the form previews", [&] { input::Keys({VK_F2}); }, L"不明なエラーが発生しました"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        calls = 0;
        ::SetForegroundWindow(form->Handle());
        fixture::PumpUntilIdle();
        {
            // The box is read and closed once a tick has come while it is open, or after 10 s.
            ticksWhileOpen = 0;
            std::unique_ptr<fixture::ErrorBoxWatcher> watcher;
            std::thread gate([&] {
                fixture::WaitFor([&] { return ticksWhileOpen > 0; }, 10000);
                watcher = std::make_unique<fixture::ErrorBoxWatcher>();
            });
            c.event();
            // On a busy machine the input may come after the helper's pumping: the loop runs on
            // until the event has been handled, its box shown and closed inside it. Without the
            // first event the second would open a box that no one closes.
            const bool came = fixture::PumpUntil([&] { return calls >= 1; }, 10000);
            gate.join();
            watcher->Stop();
            ASSERT_TRUE(came) << "the event did not come";
            EXPECT_EQ(watcher->caption, L"Bare");
            EXPECT_EQ(watcher->text, c.text);
            EXPECT_GT(ticksWhileOpen, 0) << "no tick while the box was open";
        }
        ::SetForegroundWindow(form->Handle());
        fixture::PumpUntilIdle();
        c.event();
        EXPECT_TRUE(fixture::PumpUntil([&] { return calls >= 2; }, 5000)) << "the second event did not come";
        EXPECT_EQ(calls, 2);
    }
}

// Alt+F4 closes the active form: one that is neither shown modally nor the application's main
// form is hidden, not destroyed, and can be shown again; the main form ends the message loop
// and stays as it is. (A modal form's close is ModalLoopDisablesTheOtherWindowsUntilAResultIsSet.)
TEST_F(FormTest, CloseHidesAFormThatIsNeitherModalNorMainAndEndsTheLoopForTheMain) {
    const struct {
        const char* what;
        bool isMain;
        bool shownAfter;
    } cases[] = {
        {"a form of its own", false, false},
        {"the main form", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Application->Initialize();
        // Hidden, so that the window manager activates nothing but the form.
        auto main = c.isMain ? nullptr : std::make_unique<TForm>(L"CorvaneBareForm", L"Main", WS_OVERLAPPEDWINDOW);
        Application->MainForm = main.get();
        auto form = BareForm(200, 100);
        if (c.isMain) Application->MainForm = form.get();
        fixture::MessageRecorder messages(form->Handle(), {WM_CLOSE, WM_DESTROY});
        input::Keys({VK_MENU, VK_F4});
        ASSERT_TRUE(fixture::PumpUntil([&] { return !messages.Messages().empty(); }, 3000))
            << "Alt+F4 did not close the form";
        fixture::PumpUntilIdle();
        EXPECT_TRUE(messages.Matches({{WM_CLOSE}})) << "the form was destroyed";
        ASSERT_TRUE(::IsWindow(form->Handle()));
        EXPECT_EQ(::IsWindowVisible(form->Handle()) != 0, c.shownAfter);
        EXPECT_EQ(form->Visible(), c.shownAfter);
        EXPECT_EQ(Application->Terminated(), c.isMain);
        form->Show();
        fixture::PumpUntilIdle();
        EXPECT_TRUE(::IsWindowVisible(form->Handle())) << "shown again";
        Application->MainForm = nullptr;
    }
}

// A form activated again gives the focus back to the control that had it when the form lost the
// activation, if that control can still take it, and else to its first tab stop. Both
// activations are real clicks: on another window, then on the form.
TEST_F(FormTest, ActivationGivesTheFocusBackToTheControlThatHadIt) {
    auto form = BareForm(300, 120);
    TEdit first(form.get(), L"first"), second(form.get(), L"second");
    first.SetBounds(10, 10, 100, 20);
    second.SetBounds(10, 40, 100, 20);
    fixture::TestWindow other(nullptr, "other", WS_POPUP, 500, 400, 100, 60);
    ::ShowWindow(other.get(), SW_SHOWNOACTIVATE);
    fixture::PumpUntilIdle();
    const struct {
        const char* what;
        bool disableWhileAway;
        const TEdit* focused;
    } cases[] = {
        {"the control that had the focus", false, &second},
        {"that control disabled meanwhile", true, &first},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        second.SetEnabled(true);
        ::SetForegroundWindow(form->Handle());
        ASSERT_TRUE(fixture::PumpUntil([&] { return ::GetActiveWindow() == form->Handle(); }, 3000));
        input::Click(Centre(second));
        ASSERT_TRUE(second.Focused());
        input::Click(Centre(other.get()));
        ASSERT_TRUE(fixture::PumpUntil([&] { return ::GetActiveWindow() == other.get(); }, 3000))
            << "the other window was not activated";
        if (c.disableWhileAway) second.SetEnabled(false);
        input::Click(fixture::ClientToScreen(form->Handle(), 250, 100));
        ASSERT_TRUE(fixture::PumpUntil([&] { return ::GetActiveWindow() == form->Handle(); }, 3000))
            << "the form was not activated again";
        EXPECT_TRUE(c.focused->Focused()) << "the focus is on " << ::GetFocus();
    }
}

// The application object shows its main form with the show command that the process was started
// with (STARTF_USESHOWWINDOW), and normally without one; how the form comes out is read from this
// process. Windows ignores the command given to a process's first ShowWindow when its starter gave
// one in STARTUPINFO, so there it comes out so either way; Wine does not, and shows what the
// program asked for.
TEST_F(FormTest, MainFormTakesTheShowCommandTheProcessWasStartedWith) {
    const struct {
        const char* what;
        std::optional<WORD> showCommand;
        bool iconic, zoomed;
    } cases[] = {
        {"no show command", std::nullopt, false, false},
        {"SW_SHOWMINNOACTIVE", SW_SHOWMINNOACTIVE, true, false},
        {"SW_SHOWMAXIMIZED", SW_SHOWMAXIMIZED, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::HelperProcess helper("show_fixture.exe", "", c.showCommand);
        const auto handles = fixture::HandlesInLine(helper.ReadyLine());
        ASSERT_EQ(handles.size(), 1u) << helper.ReadyLine();
        HWND shown = handles[0];
        EXPECT_TRUE(::IsWindowVisible(shown));
        EXPECT_EQ(::IsIconic(shown) != 0, c.iconic);
        EXPECT_EQ(::IsZoomed(shown) != 0, c.zoomed);
    }
}

}  // namespace
