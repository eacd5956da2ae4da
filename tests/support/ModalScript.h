// Steps that a test runs from inside a modal loop it cannot return from on its own.
#pragma once
#include "ui/Forms.h"
#include <windows.h>
#include <functional>
#include <vector>

namespace fixture {

// Steps run one after another from a thread timer, so from inside whatever message loop is
// running: a modal form's. A step returns true when it is done, or false to run again at the
// next tick. Past the deadline, with a step left or a dialog still shown, the script fails
// the test and cancels every dialog, so a fault never leaves the test in a modal loop.
class ModalScript {
public:
    using Step = std::function<bool()>;
    // The forms shown modally that the script may have to cancel.
    using Dialogs = std::function<std::vector<ui::TForm*>()>;

    ModalScript(std::vector<Step> steps, Dialogs dialogs, DWORD timeoutMs = 5000);
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    bool Done() const { return next_ == steps_.size(); }
    // A step that runs an action once.
    static Step Do(std::function<void()> action);

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void Abort();
    bool PastDeadline() const;

    static inline ModalScript* current_ = nullptr;
    std::vector<Step> steps_;
    Dialogs dialogs_;
    size_t next_ = 0;
    DWORD start_, timeoutMs_;
    UINT_PTR timer_;
};

}  // namespace fixture
