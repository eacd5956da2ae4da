// A procedure of the test's put in front of a window's own.
#pragma once
#include <windows.h>
#include <functional>
#include <optional>

namespace fixture {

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

}  // namespace fixture
