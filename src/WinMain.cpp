#include "Main.h"
#include "winsys/Handles.h"
#include <exception>

// COM is initialized once for the thread's life, as a single-threaded apartment, before any
// window: the usage guide's ShellExecuteW may hand the file to shell extensions that need one.
// It is closed as the last thing, after the main loop has ended and the main window is gone.
// Before both, the process is made per-monitor DPI-aware where the manifest has not made it so.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    BecomePerMonitorAware();
    const auto com = winsys::CoInitializeEx(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    Application->Initialize();
    Application->Title = L"Corvane";
    try {
        MainForm = new TMainForm();
    } catch (...) {
        // A window that could not be made, shown in the standard error box; nothing is left to run.
        Application->HandleException(std::current_exception());
        return 1;
    }
    Application->MainForm = MainForm;
    Application->Run();
    delete MainForm;
    return 0;
}
