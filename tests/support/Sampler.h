// Looks at something on a thread of its own while the test's thread is blocked in a call
// that does not return until it is over: a flash, a show, a message box.
#pragma once
#include <gtest/gtest.h>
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
              ended_ = true;
          }) {}
    ~BackgroundSampler() { Stop(); }
    BackgroundSampler(const BackgroundSampler&) = delete;
    BackgroundSampler& operator=(const BackgroundSampler&) = delete;

    // Waits until a look that began after this call has ended: the first look before the event
    // watched, the last one after it. Fails, with how many ended and whether the sampler still
    // looks, when none did within timeoutMs.
    ::testing::AssertionResult AwaitLook(DWORD timeoutMs = 5000) const {
        // A look under way now began before the call; the one after it did not.
        const unsigned before = looks_, wanted = before + 2;
        const ULONGLONG start = ::GetTickCount64();
        while (looks_ < wanted) {
            if (::GetTickCount64() - start >= timeoutMs)
                return ::testing::AssertionFailure()
                       << looks_ - before << " looks ended within " << timeoutMs << " ms, not 2; the sampler "
                       << (ended_ ? "had stopped looking" : "was still looking");
            ::Sleep(1);
        }
        return ::testing::AssertionSuccess();
    }

    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    std::function<bool()> look_;
    std::atomic<bool> stop_{false}, ended_{false};
    std::atomic<unsigned> looks_{0};
    std::thread thread_;
};

}  // namespace fixture
