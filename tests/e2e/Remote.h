// Reading another process's tree view and list view: the item records and text buffers live
// in a block of that process's memory, since the controls dereference them in their own process.
#pragma once
#include "winsys/Handles.h"
#include <commctrl.h>
#include <string>

namespace e2e {

class Remote {
public:
    // Opens the process that owns the window and reserves a block of its memory.
    explicit Remote(HWND anyWindowOfProcess);
    // A process that has ended took its memory with it: the block is not freed then.
    ~Remote();
    Remote(const Remote&) = delete;
    Remote& operator=(const Remote&) = delete;

    int TreeCount(HWND tree) const;
    HTREEITEM TreeNext(HWND tree, HTREEITEM item, UINT code) const;
    std::string TreeText(HWND tree, HTREEITEM item) const;
    // TVM_SELECTITEM with TVGN_CARET: the item becomes the tree's selection.
    void TreeSelect(HWND tree, HTREEITEM item) const;

    int ListCount(HWND list) const;
    std::string ListText(HWND list, int row, int column) const;
    // The row's whole rectangle in the list's client coordinates.
    RECT ListRowRect(HWND list, int row) const;

    static constexpr DWORD kAnswerMs = 5000;

private:
    // SendMessageTimeout: the running test fails, naming the message, when no answer comes.
    static LRESULT Send(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // Copies a record into the block, sends the message with the block's address, and copies the
    // record and the text that follows it back.
    LRESULT Call(HWND wnd, UINT msg, WPARAM wParam, void* record, size_t size, std::string* text) const;
    char* TextBuffer() const;

    char* Block() const { return static_cast<char*>(block_.get()); }

    // The process outlives its block: members are destroyed in reverse order.
    winsys::unique_handle process_;
    winsys::unique_virtualalloc_ex block_;
};

}  // namespace e2e
