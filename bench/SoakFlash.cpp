// soak_flash [N]: flashes a window's frame N times (default 2000, 0.8 s each) and prints the
// process's live GDI objects every 100 flashes; a leak of one object per flash shows as a
// count that climbs by 100 between reports.
#include "Main.h"
#include "support/GdiObjects.h"
#include <cstdio>
#include <cstdlib>

namespace {

void Report(int flashes, int first) {
    const int live = gdi::LiveObjects();
    std::printf("flashes %5d  live GDI objects %d (%+d)\n", flashes, live, live - first);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
    Application->Initialize();
    MainForm = new TMainForm();
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "CorvaneSoak";
    ::RegisterClassA(&wc);
    winsys::unique_hwnd window(::CreateWindowExA(0, "CorvaneSoak", "soak", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200,
                                                 nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr));
    const HWND target = window.get();

    // The first flash may leave caches of the window system behind.
    MainForm->FlashWindowFrame(target);
    const int first = gdi::LiveObjects();
    Report(0, first);
    for (int i = 1; i <= count; ++i) {
        MainForm->FlashWindowFrame(target);
        if (i % 100 == 0 || i == count) Report(i, first);
    }
    window.reset();
    delete MainForm;
    return 0;
}
