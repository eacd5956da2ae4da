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
              while (!stop_ && look_()) ::Sleep(periodMs);
          }) {}
    ~BackgroundSampler() { Stop(); }
    BackgroundSampler(const BackgroundSampler&) = delete;
    BackgroundSampler& operator=(const BackgroundSampler&) = delete;

    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    std::function<bool()> look_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace fixture
