#include "support/ModalScript.h"
#include "support/WindowReads.h"
#include <gtest/gtest.h>
#include <utility>

namespace fixture {

ModalScript::ModalScript(std::vector<Step> steps, Dialogs dialogs, DWORD timeoutMs)
    : steps_(std::move(steps)), dialogs_(std::move(dialogs)), start_(::GetTickCount()), timeoutMs_(timeoutMs) {
    current_ = this;
    timer_ = ::SetTimer(nullptr, 0, 30, Tick);
}

ModalScript::~ModalScript() {
    ::KillTimer(nullptr, timer_);
    current_ = nullptr;
}

ModalScript::Step ModalScript::Do(std::function<void()> action) {
    return [action = std::move(action)] {
        action();
        return true;
    };
}

void CALLBACK ModalScript::Tick(HWND, UINT, UINT_PTR, DWORD) {
    ModalScript* self = current_;
    if (!self) return;
    try {
        if (!self->Done() && self->steps_[self->next_]()) ++self->next_;
    } catch (...) {
        ADD_FAILURE() << "step " << self->next_ << " threw";
        self->Abort();
    }
    if (self->PastDeadline() && (!self->Done() || !self->dialogs_().empty())) {
        // What stood there instead: the window in front and the one under the pointer.
        const std::string seen = "; " + ForegroundText() + "; " + PointerText();
        if (!self->Done())
            ADD_FAILURE() << "step " << self->next_ << " did not complete within " << self->timeoutMs_ << " ms" << seen;
        else
            ADD_FAILURE() << "a dialog stayed open past " << self->timeoutMs_ << " ms" << seen;
        self->Abort();
    }
}

// Elapsed time in unsigned arithmetic holds across the wrap of the 32-bit count (49.7 days).
bool ModalScript::PastDeadline() const { return ::GetTickCount() - start_ > timeoutMs_; }

void ModalScript::Abort() {
    next_ = steps_.size();
    for (ui::TForm* dialog : dialogs_()) dialog->ModalResult = ui::mrCancel;
}

}  // namespace fixture
