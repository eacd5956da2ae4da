// A main form shown by the application object's Run in a process of its own, as the program
// shows its main window, with whatever show command this process was started with. Its ready
// line is the form's handle, printed once the form is shown; it ends when stdin closes.
#include "support/FixtureProgram.h"
#include "ui/Forms.h"

int main() {
    ui::Application->Initialize();
    ui::TForm form(L"CorvaneShowFixture", L"Shown", WS_OVERLAPPEDWINDOW);
    form.SetBounds(100, 100, 300, 200);
    ui::Application->MainForm = &form;
    bool ready = false;
    ui::Application->OnIdle = [&](ui::TObject*, bool&) {
        if (ready) return;
        ready = true;
        fixture::SayReady(fixture::HexText(form.Handle()));
    };
    const DWORD thread = ::GetCurrentThreadId();
    fixture::WhenStdinCloses([thread] { ::PostThreadMessageW(thread, WM_QUIT, 0, 0); });
    ui::Application->Run();
    return 0;
}
