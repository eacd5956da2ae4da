// window_probe: reads a shown program from outside, for scripts that drive it with xdotool
// (scripts/release-log.sh). Given the exact caption of a top-level window, prints
// "client X Y rows R nodes N": the screen point where its client area starts (from the
// system's own frame metrics, whatever the theme), the rows of its first list view and the
// items of its first tree view (-1 when it has none). Exits 1 when no such window exists.
#include <windows.h>
#include <commctrl.h>
#include <cstdio>
#include <cstring>

namespace {

struct Controls {
    HWND list = nullptr;
    HWND tree = nullptr;
};

BOOL CALLBACK FindControls(HWND wnd, LPARAM param) {
    auto& found = *reinterpret_cast<Controls*>(param);
    char name[64] = {};
    ::GetClassNameA(wnd, name, sizeof name);
    if (!found.list && std::strcmp(name, WC_LISTVIEWA) == 0) found.list = wnd;
    if (!found.tree && std::strcmp(name, WC_TREEVIEWA) == 0) found.tree = wnd;
    return TRUE;
}

// The count a control answers, or -1 when there is no control or it does not answer in 5 s.
long Count(HWND control, UINT message) {
    DWORD_PTR result = 0;
    if (!control || !::SendMessageTimeoutA(control, message, 0, 0, SMTO_ABORTIFHUNG, 5000, &result)) return -1;
    return static_cast<long>(result);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_probe <caption>\n");
        return 2;
    }
    HWND wnd = ::FindWindowA(nullptr, argv[1]);
    POINT origin{0, 0};
    if (!wnd || !::ClientToScreen(wnd, &origin)) {
        std::fprintf(stderr, "window_probe: no window captioned \"%s\"\n", argv[1]);
        return 1;
    }
    Controls found;
    ::EnumChildWindows(wnd, FindControls, reinterpret_cast<LPARAM>(&found));
    std::printf("client %ld %ld rows %ld nodes %ld\n", origin.x, origin.y, Count(found.list, LVM_GETITEMCOUNT),
                Count(found.tree, TVM_GETCOUNT));
    return 0;
}
