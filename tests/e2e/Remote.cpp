/*
 * Queries common controls in another process through one block of memory allocated there. Messages
 * that carry only numbers or item handles go straight through Send; those that need a structure go
 * through Call, which reuses the same block each time, so an answer is copied out before the next
 * call overwrites it.
 */
#include "e2e/Remote.h"
#include <gtest/gtest.h>

namespace e2e {

namespace {
// A record must fit in these 256 bytes, because the text starts right behind them.
constexpr size_t kRecordSpace = 256;
constexpr int kTextMax = 1024;
}  // namespace

Remote::Remote(HWND anyWindowOfProcess) {
    DWORD id = 0;
    ::GetWindowThreadProcessId(anyWindowOfProcess, &id);
    // SYNCHRONIZE is for the destructor, which waits on the handle with no timeout to learn
    // whether the process has ended.
    process_.reset(::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | SYNCHRONIZE, FALSE, id));
    if (process_) block_ = winsys::VirtualAllocEx(process_.get(), kRecordSpace + kTextMax);
}

Remote::~Remote() {
    if (process_ && ::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0) block_.release();
}

// The other process may be inside a frame flash (0.8 s) or showing a window (1.3 s), during
// which it handles no message; a process that has not answered after kAnswerMs is hung.
LRESULT Remote::Send(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Stays 0 when no answer comes, so callers go on with a count of 0 or a null item.
    DWORD_PTR result = 0;
    if (!::SendMessageTimeoutA(wnd, msg, wParam, lParam, SMTO_NORMAL, kAnswerMs, &result))
        ADD_FAILURE() << "the other process did not answer message 0x" << std::hex << msg << std::dec << " within "
                      << kAnswerMs << " ms, error " << ::GetLastError();
    return static_cast<LRESULT>(result);
}

char* Remote::TextBuffer() const { return Block() + kRecordSpace; }

LRESULT Remote::Call(HWND wnd, UINT msg, WPARAM wParam, void* record, size_t size, std::string* text) const {
    if (!block_) return 0;
    // Ends the text at its first byte, so a control that writes none yields an empty string and
    // not the previous call's text.
    const char empty = 0;
    ::WriteProcessMemory(process_.get(), Block(), record, size, nullptr);
    ::WriteProcessMemory(process_.get(), TextBuffer(), &empty, 1, nullptr);
    const LRESULT result = Send(wnd, msg, wParam, reinterpret_cast<LPARAM>(Block()));
    ::ReadProcessMemory(process_.get(), Block(), record, size, nullptr);
    if (text) {
        // At most 1023 bytes are read into the zeroed buffer, which keeps its last byte as the
        // terminator.
        char buffer[kTextMax] = {};
        ::ReadProcessMemory(process_.get(), TextBuffer(), buffer, kTextMax - 1, nullptr);
        *text = buffer;
    }
    return result;
}

int Remote::TreeCount(HWND tree) const { return static_cast<int>(Send(tree, TVM_GETCOUNT, 0, 0)); }

HTREEITEM Remote::TreeNext(HWND tree, HTREEITEM item, UINT code) const {
    return reinterpret_cast<HTREEITEM>(Send(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

void Remote::TreeSelect(HWND tree, HTREEITEM item) const {
    Send(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

std::string Remote::TreeText(HWND tree, HTREEITEM item) const {
    TVITEMA record{};
    record.mask = TVIF_TEXT | TVIF_HANDLE;
    record.hItem = item;
    // An address in the other process: the control writes there, and it must not be dereferenced
    // here.
    record.pszText = TextBuffer();
    record.cchTextMax = kTextMax;
    std::string text;
    Call(tree, TVM_GETITEMA, 0, &record, sizeof record, &text);
    return text;
}

int Remote::ListCount(HWND list) const { return static_cast<int>(Send(list, LVM_GETITEMCOUNT, 0, 0)); }

std::string Remote::ListText(HWND list, int row, int column) const {
    LVITEMA record{};
    record.iSubItem = column;
    record.pszText = TextBuffer();
    record.cchTextMax = kTextMax;
    std::string text;
    Call(list, LVM_GETITEMTEXTA, row, &record, sizeof record, &text);
    return text;
}

RECT Remote::ListRowRect(HWND list, int row) const {
    // LVM_GETITEMRECT takes the wanted part in the left field and then overwrites it with the
    // result.
    RECT rect{LVIR_BOUNDS, 0, 0, 0};
    Call(list, LVM_GETITEMRECT, row, &rect, sizeof rect, nullptr);
    return rect;
}

}  // namespace e2e
