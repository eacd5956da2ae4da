#include "Main.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    Application->Initialize();
    Application->Title = L"Corvane";
    MainForm = new TMainForm();
    Application->MainForm = MainForm;
    Application->Run();
    delete MainForm;
    return 0;
}
