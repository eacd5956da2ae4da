// Helpers for tests that drive real windows of this thread: pumping the message loop, fixture
// windows that a test owns, a procedure put in front of a window's own, what a window shows
// (its text, its class, its centre on the screen), and getting through modal loops (the
// error box, a modal form). They need the component layer's message loop and the
// window-system operations, nothing of the program's own windows.
#pragma once
#include "winsys/Handles.h"
#include "support/Sampler.h"
#include "ui/Forms.h"
#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <utility>

namespace fixture {

// Handles every queued message, then raises the idle event once, as the message loop does.
void PumpUntilIdle();
// Runs the message loop, idle events included, for the given time.
void PumpFor(DWORD ms);
// Runs the message loop until the condition holds or the time is up; returns the condition.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs);
// The same without the message loop, sleeping between looks: for windows of another process.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs);

// A window of a class of the tests' own (not STATIC, so the pointer finds it). The text is
// set as ANSI bytes. Destroyed with the object.
class Window {
public:
    Window(HWND parent, const std::string& text, DWORD style = WS_VISIBLE, int x = 0, int y = 0, int w = 100,
           int h = 60, DWORD exStyle = 0);
    // A top-level window owned by owner: GetParent reports the owner.
    static Window OwnedPopup(HWND owner, const std::string& text);
    HWND get() const { return wnd_.get(); }

private:
    winsys::unique_hwnd wnd_;
};

constexpr const char* kClassName = "CorvaneFixture";

// Puts a procedure of the test's in front of a window's own for the object's lifetime. The
// hook answers a message with a result, or with nullopt passes it on to the window's procedure.
class Subclass {
public:
    using Hook = std::function<std::optional<LRESULT>(UINT msg, WPARAM wp, LPARAM lp)>;
    Subclass(HWND wnd, Hook hook);
    ~Subclass();
    Subclass(const Subclass&) = delete;
    Subclass& operator=(const Subclass&) = delete;

private:
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
    HWND wnd_;
    Hook hook_;
    WNDPROC previous_;
};

// Screen position of a point of a window's client area.
POINT ClientToScreen(HWND wnd, int x, int y);
// Screen position of the centre of a rectangle of a window's client area.
POINT Centre(HWND wnd, const RECT& client);
// Screen position of the centre of a control, drawn or windowed.
POINT Centre(const ui::TControl& control);
// Screen position of the centre of a window, frame included.
POINT Centre(HWND wnd);
// Moves the real pointer and lets the window system see it.
void MoveCursor(POINT pt);

// A window's text and class name as UTF-16, read into 256 characters; "" for none.
std::wstring WindowText(HWND wnd);
std::wstring ClassName(HWND wnd);
// A pixel of the screen as the screen DC reads it back.
COLORREF ScreenPixel(POINT pt);
// The message boxes of this process that are shown now, such as the standard error box.
std::vector<HWND> ShownMessageBoxes();

// Finds the message box of this process from a thread of its own, reads its caption and text
// and presses OK: the box holds the test's thread in its loop.
class ErrorBoxWatcher {
public:
    ErrorBoxWatcher();
    // Stops looking; the box, if any was shown, has been read and closed.
    void Stop() { sampler_.Stop(); }
    std::wstring caption, text;

private:
    bool Look();
    BackgroundSampler sampler_;
};

// Steps run one after another from a thread timer, so from inside whatever message loop is
// running: a modal form's. A step returns true when it is done, or false to run again at the
// next tick. Past the deadline, with a step left or a dialog still shown, the script fails
// the test and cancels every dialog, so a fault never leaves the test in a modal loop.
class ModalScript {
public:
    using Step = std::function<bool()>;
    // The forms shown modally that the script may have to cancel.
    using Dialogs = std::function<std::vector<ui::TForm*>()>;

    ModalScript(std::vector<Step> steps, Dialogs dialogs, DWORD timeoutMs = 5000);
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    bool Done() const { return next_ == steps_.size(); }
    // A step that runs an action once.
    static Step Do(std::function<void()> action);

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void Abort();

    static inline ModalScript* current_ = nullptr;
    std::vector<Step> steps_;
    Dialogs dialogs_;
    size_t next_ = 0;
    DWORD deadline_;
    UINT_PTR timer_;
};

}  // namespace fixture
