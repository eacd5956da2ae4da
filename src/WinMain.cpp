#include "Main.h"
#include <exception>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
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
