// Message sequences in the manner of Wine's conformance tests (dlls/user32/tests/msg.h): the
// messages chosen are recorded as they reach a window's procedure, then compared with a table.
#pragma once
#include "support/Windows.h"
#include <memory>
#include <vector>

namespace fixture {

// What an entry of a table compares besides the message, and whether it may be missing.
enum MessageFlags : unsigned { wparam = 1, lparam = 2, optional = 4 };

struct Message {
    UINT message;
    unsigned flags = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    HWND wnd = nullptr;  // null: any of the recorded windows
};

// Records the chosen messages of one or more windows, in the order they arrive, before each
// window's own procedure sees them, for the object's lifetime.
class MessageRecorder {
public:
    struct Recorded {
        HWND wnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        DWORD tick;
    };

    // answer, when given, is asked about each recorded message as a Subclass hook is.
    MessageRecorder(std::vector<HWND> windows, std::vector<UINT> messages, Subclass::Hook answer = nullptr);
    MessageRecorder(HWND wnd, std::vector<UINT> messages, Subclass::Hook answer = nullptr)
        : MessageRecorder(std::vector<HWND>{wnd}, std::move(messages), std::move(answer)) {}

    const std::vector<Recorded>& Messages() const { return recorded_; }
    void Clear() { recorded_.clear(); }
    // Whether the recorded messages are the table's, in its order: each entry matches by
    // message, by window when it names one, and by the parameters that its flags name; an
    // optional entry may be missing.
    ::testing::AssertionResult Matches(const std::vector<Message>& expected) const;

private:
    std::vector<UINT> messages_;
    std::vector<Recorded> recorded_;
    Subclass::Hook answer_;
    std::vector<std::unique_ptr<Subclass>> hooks_;
};

}  // namespace fixture
