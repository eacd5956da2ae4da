// Message sequences in the manner of Wine's conformance tests (dlls/user32/tests/msg.h): the
// messages chosen are recorded as they reach a window's procedure, then compared with a table.
#pragma once
#include "support/Subclass.h"
#include <gtest/gtest.h>
#include <vector>

namespace fixture {

// What an entry of a table compares besides the message, and whether it may be missing.
enum MessageFlags : unsigned { wparam = 1, optional = 2 };

struct Message {
    UINT message;
    unsigned flags = 0;
    WPARAM wParam = 0;
};

// Records the chosen messages of a window, in the order they arrive, before the window's own
// procedure sees them, for the object's lifetime.
class MessageRecorder {
public:
    struct Recorded {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        DWORD tick;
    };

    // answer, when given, is asked about each recorded message as a Subclass hook is.
    MessageRecorder(HWND wnd, std::vector<UINT> messages, Subclass::Hook answer = nullptr);

    const std::vector<Recorded>& Messages() const { return recorded_; }
    void Clear() { recorded_.clear(); }
    // Whether the recorded messages are the table's, in its order: each entry matches by
    // message, and by wParam when its flags say so; an optional entry may be missing.
    ::testing::AssertionResult Matches(const std::vector<Message>& expected) const;

private:
    std::vector<UINT> messages_;
    std::vector<Recorded> recorded_;
    Subclass::Hook answer_;
    Subclass hook_;
};

}  // namespace fixture
