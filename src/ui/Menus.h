// The menu bar: items with captions, enabled flags and click events.
#pragma once
#include "ui/Types.h"
#include "winsys/Handles.h"
#include <initializer_list>
#include <vector>

namespace ui {

class TMenuItem : public TObject {
public:
    // A caption of "-" makes a separator line.
    TMenuItem(std::wstring name, std::wstring caption, bool enabled = true);

    const std::wstring& Name() const { return name_; }
    const std::wstring& Caption() const { return caption_; }
    UINT Command() const { return command_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    void Click() {
        if (OnClick) OnClick(this);
    }

    TNotifyEvent OnClick;

private:
    friend class TMainMenu;
    std::wstring name_, caption_;
    bool enabled_;
    UINT command_;
    HMENU menu_ = nullptr;
};

class TMainMenu : public TObject {
public:
    TMainMenu();
    // A window destroys the menu assigned to it (DestroyWindow), so the menu is taken off its
    // window before it is destroyed here; the window must outlive it.
    ~TMainMenu();

    HMENU Handle() const { return handle_.get(); }
    void Add(TMenuItem& menu, std::initializer_list<TMenuItem*> items);
    // Runs the click of the item with this command; false when no item has it.
    bool DispatchCommand(UINT command);
    // Assigns the menu to a top-level window (SetMenu).
    void AssignTo(HWND wnd);

private:
    HWND window_ = nullptr;
    winsys::unique_hmenu handle_;
    std::vector<TMenuItem*> items_;
};

}  // namespace ui
