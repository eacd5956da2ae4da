// The object of each window that the component layer made, kept in this process's memory.
// Another process can write everything that a window carries: its properties (SetPropW), its
// user data and its extra memory (SetWindowLongPtr refuses another process only the window
// procedure, and a process of a higher UIPI level). So a window leads to its object only
// through this map. The component layer runs on one thread at a time.
#pragma once
#include <windows.h>
#include <unordered_map>

namespace ui {

template <class T>
class WindowTies {
public:
    T* Find(HWND wnd) const {
        auto it = ties_.find(wnd);
        return it == ties_.end() ? nullptr : it->second;
    }
    void Tie(HWND wnd, T* object) { ties_[wnd] = object; }
    // Only the object's own tie: a handle may name a newer window once its own is gone.
    void Untie(HWND wnd, const T* object) {
        if (auto it = ties_.find(wnd); it != ties_.end() && it->second == object) ties_.erase(it);
    }

private:
    std::unordered_map<HWND, T*> ties_;
};

}  // namespace ui
