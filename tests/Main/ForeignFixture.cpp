// foreign_fixture [<property name> <value in hex>]...: another process with a main window of the
// program in the screen's bottom-right corner (clear of the top left of a centred one), and
// along the bottom left of the screen one window per pair that carries the named property with
// the given value, and that value as its user data. Prints the main window's handle, its
// grip's, and each window's, in hex, and runs until its stdin is closed. The windows with the
// properties belong to a thread of their own, so that to this process's own main window, whose
// hover poll meets them too, they are another thread's.
#include "Main.h"
#include "support/FixtureProgram.h"
#include <cstdint>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

namespace {

constexpr const char* kClass = "CorvaneForeignFixture";

}  // namespace

int main(int argc, char** argv) {
    Application->Initialize();
    Application->Title = L"Corvane";
    MainForm = new TMainForm();
    Application->MainForm = MainForm;
    MainForm->Position = TPosition::poDesigned;
    MainForm->SetBounds(::GetSystemMetrics(SM_CXSCREEN) - MainForm->Width(),
                        ::GetSystemMetrics(SM_CYSCREEN) - MainForm->Height(), MainForm->Width(), MainForm->Height());
    MainForm->ShowWithCommand(SW_SHOWNORMAL);

    fixture::RegisterPlainClass(kClass);
    std::string ready = fixture::HexText(MainForm->Handle()) + " " + fixture::HexText(MainForm->pnlWaitBar.Handle());
    std::promise<std::string> made;
    DWORD ownerId = 0;
    std::thread owner([&made, &ownerId, argc, argv] {
        ownerId = ::GetCurrentThreadId();
        std::string handles;
        for (int i = 1; i + 1 < argc; i += 2) {
            const int n = i / 2;
            HWND wnd = ::CreateWindowExA(WS_EX_TOPMOST, kClass, "foreign", WS_POPUP | WS_VISIBLE, 20 + n * 120, 880,
                                         100, 60, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
            const auto value = static_cast<uintptr_t>(std::strtoull(argv[i + 1], nullptr, 16));
            ::SetPropA(wnd, argv[i], reinterpret_cast<HANDLE>(value));
            ::SetWindowLongPtrA(wnd, GWLP_USERDATA, static_cast<LONG_PTR>(value));
            handles += " " + fixture::HexText(wnd);
        }
        made.set_value(handles);
        MSG msg;
        while (::GetMessageA(&msg, nullptr, 0, 0) > 0) ::DispatchMessageA(&msg);
    });
    ready += made.get_future().get();
    fixture::WhenStdinCloses([] { ::PostMessageW(MainForm->Handle(), WM_CLOSE, 0, 0); });
    fixture::SayReady(ready);
    Application->Run();
    // The thread's windows go as it ends.
    ::PostThreadMessageA(ownerId, WM_QUIT, 0, 0);
    owner.join();
    delete MainForm;
    return 0;
}
