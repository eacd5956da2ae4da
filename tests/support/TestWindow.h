// A window that a test owns, of a class of the tests' own.
#pragma once
#include "winsys/Handles.h"
#include <string>

namespace fixture {

constexpr const char* kTestWindowClass = "CorvaneTestWindow";

// A window of a class of the tests' own (not STATIC, so the pointer finds it). The text is
// set as ANSI bytes. Destroyed with the object.
class TestWindow {
public:
    TestWindow(HWND parent, const std::string& text, DWORD style = WS_VISIBLE, int x = 0, int y = 0, int w = 100,
               int h = 60, DWORD exStyle = 0);
    // A top-level window owned by owner: GetParent reports the owner.
    static TestWindow OwnedPopup(HWND owner, const std::string& text);
    HWND get() const { return wnd_.get(); }

private:
    winsys::unique_hwnd wnd_;
};

}  // namespace fixture
