// Looks at something on a thread of its own while the test's thread is blocked in a call
// that does not return until it is over: a flash, a show, a message box.
#pragma once
#include <windows.h>
#include <atomic>
#include <functional>
#include <thread>

namespace fixture {

// Calls look every periodMs, from construction until Stop or until look returns false. What
// look gathers is the test's to read once Stop has returned.
class BackgroundSampler {
public:
    BackgroundSampler(DWORD periodMs, std::function<bool()> look)
        : look_(std::move(look)), thread_([this, periodMs] {
              while (!stop_ && look_()) {
                  ++looks_;
                  ::Sleep(periodMs);
              }
          }) {}
    ~BackgroundSampler() { Stop(); }
    BackgroundSampler(const BackgroundSampler&) = delete;
    BackgroundSampler& operator=(const BackgroundSampler&) = delete;

    // Waits until a look that began after this call has ended: the first look before the event
    // watched, the last one after it. False when none ended within timeoutMs.
    bool AwaitLook(DWORD timeoutMs = 5000) const {
        // A look under way now began before the call; the one after it did not.
        const unsigned wanted = looks_ + 2;
        const ULONGLONG start = ::GetTickCount64();
        while (looks_ < wanted) {
            if (::GetTickCount64() - start >= timeoutMs) return false;
            ::Sleep(1);
        }
        return true;
    }

    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    std::function<bool()> look_;
    std::atomic<bool> stop_{false};
    std::atomic<unsigned> looks_{0};
    std::thread thread_;
};

}  // namespace fixture
