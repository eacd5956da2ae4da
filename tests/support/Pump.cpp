/*
 * Pumps the calling thread's messages: queued ones first, then idle work once none is left, then a
 * wait that new input or the time limit ends.
 */
#include "support/Pump.h"
#include "ui/Forms.h"

namespace fixture {

using ui::Application;

void PumpUntilIdle() {
    Application->ProcessMessages();
    Application->DoIdle();
}

bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (condition && condition()) return true;
        const DWORD elapsed = ::GetTickCount() - start;
        // With no condition, running out of time is the expected end; otherwise a last look counts
        // what came true during the final wait.
        if (elapsed >= timeoutMs) return condition ? condition() : true;
        if (!Application->ProcessMessage()) {
            Application->DoIdle();
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - elapsed, QS_ALLINPUT);
        }
    }
}

void PumpFor(DWORD ms) { PumpUntil(nullptr, ms); }

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    while (!condition()) {
        if (::GetTickCount() - start >= timeoutMs) return false;
        ::Sleep(50);
    }
    return true;
}

}  // namespace fixture
