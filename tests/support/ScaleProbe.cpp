// scale_probe: prints the screen's width as this program sees it and in physical pixels. It
// states no DPI awareness (no manifest, no SetProcessDPIAware), so where the system scales such
// a program (Windows 8.1 and later, Wine 10) and the system DPI is above 96, SM_CXSCREEN is the
// width in 96-DPI logical pixels while DESKTOPHORZRES stays the physical one; where it does not,
// the two are equal. scripts/test.sh runs it in a lane's 144-DPI prefix.
#include <windows.h>

#include <cstdio>

int main() {
    HDC screen = ::GetDC(nullptr);
    if (screen == nullptr) {
        std::fputs("scale_probe: GetDC(NULL) failed\n", stderr);
        return 1;
    }
    const int physical = ::GetDeviceCaps(screen, DESKTOPHORZRES);
    ::ReleaseDC(nullptr, screen);
    std::printf("%d %d\n", ::GetSystemMetrics(SM_CXSCREEN), physical);
    return 0;
}
