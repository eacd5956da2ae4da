// soak_flash [N]: flashes a window's frame N times (default 2000, 0.8 s each) and prints GDI
// figures every 100 flashes. Under Wine GetGuiResources answers 0, so the figure that counts
// there is the probe: the low 16 bits of a pen created and deleted at each report, which
// climb by about one per flash when each flash leaks a GDI object.
#include "Main.h"
#include <cstdio>
#include <cstdlib>

namespace {

unsigned ProbeIndex() {
    HPEN probe = ::CreatePen(PS_SOLID, 1, 0);
    const auto index = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(probe) & 0xFFFF);
    ::DeleteObject(probe);
    return index;
}

void Report(int flashes, unsigned firstProbe) {
    const unsigned probe = ProbeIndex();
    std::printf("flashes %5d  probe %04X (moved %d)  GDI objects %lu  USER objects %lu\n", flashes, probe,
                static_cast<int>(probe) - static_cast<int>(firstProbe),
                ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS),
                ::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS));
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
    HWND target = ::CreateWindowExA(0, "CorvaneSoak", "soak", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                                    nullptr, ::GetModuleHandleA(nullptr), nullptr);

    const unsigned firstProbe = ProbeIndex();
    Report(0, firstProbe);
    for (int i = 1; i <= count; ++i) {
        MainForm->FlashWindowFrame(target);
        if (i % 100 == 0 || i == count) Report(i, firstProbe);
    }
    ::DestroyWindow(target);
    delete MainForm;
    return 0;
}
