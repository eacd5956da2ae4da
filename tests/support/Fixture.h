// Helpers for tests that drive real windows: pumping the message loop, fixture windows that
// a test owns, and the main window created in-process.
#pragma once
#include "Main.h"
#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
    ~Window();
    Window(Window&& o) noexcept : wnd_(std::exchange(o.wnd_, nullptr)) {}
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    HWND get() const { return wnd_; }

private:
    explicit Window(HWND wnd) : wnd_(wnd) {}
    HWND wnd_;
};

constexpr const char* kClassName = "CorvaneFixture";

// Test fixture: a fresh main window, shown and pumped idle, with the module state reset.
class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    TMainForm& form() { return *MainForm; }
    // Waits for the first tree pass that FormCreate scheduled.
    void WaitForTree();
    // Refresh, then the pass it schedules: the tree lists the windows that exist now.
    void RefreshTree();
};

// The node whose label starts with "{" + handle text + "}", or null.
HTREEITEM FindNode(const TTreeView& tree, HWND wnd);
// The labels of a node's direct children, in order.
std::vector<std::string> ChildLabels(const TTreeView& tree, HTREEITEM node);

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
// Moves the real pointer and lets the window system see it.
void MoveCursor(POINT pt);

}  // namespace fixture
