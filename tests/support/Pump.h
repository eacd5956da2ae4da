// Running this thread's message loop from a test until what it waits for has happened.
#pragma once
#include <windows.h>
#include <functional>

namespace fixture {

// Handles every queued message, then raises the idle event once, as the message loop does.
void PumpUntilIdle();
// Runs the message loop, idle events included, for the given time.
void PumpFor(DWORD ms);
// Runs the message loop until the condition holds or the time is up; returns the condition.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs);
// The same without the message loop, sleeping between looks: for windows of another process.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs);

}  // namespace fixture
