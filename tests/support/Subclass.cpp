/*
 * Swaps a window's procedure for a static one, which finds its object through a window property
 * and asks the hook first.
 */
#include "support/Subclass.h"
#include <gtest/gtest.h>

namespace fixture {

namespace {
constexpr const wchar_t* kSubclassProp = L"CorvaneTestSubclass";
}  // namespace

Subclass::Subclass(HWND wnd, Hook hook) : wnd_(wnd), hook_(std::move(hook)) {
    ::SetPropW(wnd, kSubclassProp, this);
    // The swap comes after the property is set, because Proc dereferences the property at its
    // first message.
    previous_ =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass::Proc)));
}

Subclass::~Subclass() {
    ::SetWindowLongPtrW(wnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    ::RemovePropW(wnd_, kSubclassProp);
}

LRESULT CALLBACK Subclass::Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto& self = *static_cast<Subclass*>(::GetPropW(wnd, kSubclassProp));
    try {
        if (const std::optional<LRESULT> answer = self.hook_(msg, wp, lp)) return *answer;
    } catch (...) {
        ADD_FAILURE() << "the hook of message " << msg << " threw";
    }
    // A hook that threw gave no answer, so its message goes on to the old procedure too.
    return ::CallWindowProcW(self.previous_, wnd, msg, wp, lp);
}

}  // namespace fixture
