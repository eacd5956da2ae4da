/*
 * Records chosen window messages through a Subclass hook and compares them with an expected table.
 * The hook appends to the list that Matches later walks in step with the table, and a mismatch
 * prints both sequences in hex.
 */
#include "support/Messages.h"
#include <algorithm>
#include <sstream>

namespace fixture {

// The hook's lambda uses the other members, so hook_ is declared last: it is set up after them and
// removed before they go.
MessageRecorder::MessageRecorder(HWND wnd, std::vector<UINT> messages, Subclass::Hook answer)
    : messages_(std::move(messages)), answer_(std::move(answer)), hook_(wnd, [this](UINT msg, WPARAM wp, LPARAM lp) {
          if (std::find(messages_.begin(), messages_.end(), msg) == messages_.end()) return std::optional<LRESULT>();
          recorded_.push_back({msg, wp, lp, ::GetTickCount()});
          return answer_ ? answer_(msg, wp, lp) : std::nullopt;
      }) {}

namespace {

bool Same(const Message& e, const MessageRecorder::Recorded& r) {
    return e.message == r.message && (!(e.flags & wparam) || e.wParam == r.wParam);
}

template <class Entry>
std::string Describe(const std::vector<Entry>& entries) {
    std::ostringstream out;
    out << std::hex;
    for (const Entry& e : entries) out << "\n  0x" << e.message << " wp 0x" << e.wParam;
    return out.str();
}

}  // namespace

::testing::AssertionResult MessageRecorder::Matches(const std::vector<Message>& expected) const {
    // Here got is the next recorded message to account for, and it advances only on a match. With
    // a table of A, optional B, C and a recording of A, C, entry B is passed over with got at 1,
    // then C matches.
    size_t got = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (got < recorded_.size() && Same(expected[i], recorded_[got])) {
            ++got;
        } else if (!(expected[i].flags & optional)) {
            return ::testing::AssertionFailure()
                   << "entry " << i << " of the table not matched by message " << got
                   << "; expected:" << Describe(expected) << "\nrecorded:" << Describe(recorded_);
        }
    }
    if (got < recorded_.size())
        return ::testing::AssertionFailure()
               << "messages from " << got << " on are not in the table; expected:" << Describe(expected)
               << "\nrecorded:" << Describe(recorded_);
    return ::testing::AssertionSuccess();
}

}  // namespace fixture
