#include "ui/Menus.h"

namespace ui {

namespace {
UINT NextCommand() {
    static UINT next = 100;
    return next++;
}
}  // namespace

TMenuItem::TMenuItem(std::wstring name, std::wstring caption, bool enabled)
    : name_(std::move(name)), caption_(std::move(caption)), enabled_(enabled), command_(NextCommand()) {}

void TMenuItem::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (menu_) ::EnableMenuItem(menu_, command_, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

TMainMenu::TMainMenu() : handle_(::CreateMenu()) {}

TMainMenu::~TMainMenu() {
    if (window_ && ::GetMenu(window_) == handle_.get()) ::SetMenu(window_, nullptr);
}

void TMainMenu::AssignTo(HWND wnd) {
    window_ = wnd;
    ::SetMenu(wnd, handle_.get());
}

void TMainMenu::Add(TMenuItem& menu, std::initializer_list<TMenuItem*> items) {
    HMENU popup = ::CreatePopupMenu();
    for (TMenuItem* item : items) {
        if (item->caption_ == L"-") {
            ::AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
        } else {
            ::AppendMenuW(popup, MF_STRING | (item->enabled_ ? MF_ENABLED : MF_GRAYED), item->command_,
                          item->caption_.c_str());
        }
        item->menu_ = popup;
        items_.push_back(item);
    }
    ::AppendMenuW(handle_.get(), MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), menu.caption_.c_str());
    menu.menu_ = handle_.get();
    items_.push_back(&menu);
}

bool TMainMenu::DispatchCommand(UINT command) {
    for (TMenuItem* item : items_)
        if (item->command_ == command) {
            if (item->enabled_) item->Click();
            return true;
        }
    return false;
}

}  // namespace ui
