// window_probe: reads a shown program from outside, for scripts that drive it with xdotool
// (scripts/release-log.sh). Given the exact caption of a top-level window, prints
// "client X Y rows R nodes N selected S strip H grip GX GY": the screen point where its client
// area starts (from the system's own frame metrics, whatever the theme), the rows of its first
// list view, the items of its first tree view and whether one of them is selected (1 or 0; -1
// when it has no tree view or it does not answer), the height of the shown child window at the
// client area's top left (0 when there is none), and the centre of that window's first shown
// child window in client coordinates (-1 -1 when it has none). Exits 1 when no such window
// exists.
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

// The centre of the first shown child window of strip, in wnd's client coordinates.
POINT FirstShownChildCentre(HWND wnd, HWND strip) {
    for (HWND child = ::GetWindow(strip, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT r{};
        if (!::IsWindowVisible(child) || !::GetWindowRect(child, &r)) continue;
        POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ScreenToClient(wnd, &centre);
        return centre;
    }
    return {-1, -1};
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
    DWORD_PTR selected = 0;
    long isSelected = -1;
    if (found.tree &&
        ::SendMessageTimeoutA(found.tree, TVM_GETNEXTITEM, TVGN_CARET, 0, SMTO_ABORTIFHUNG, 5000, &selected))
        isSelected = selected ? 1 : 0;
    // ChildWindowFromPointEx answers the window itself when no shown child is at the point.
    HWND strip = ::ChildWindowFromPointEx(wnd, POINT{0, 0}, CWP_SKIPINVISIBLE);
    RECT stripRect{};
    if (strip == wnd || !strip || !::GetWindowRect(strip, &stripRect)) strip = nullptr;
    const POINT grip = strip ? FirstShownChildCentre(wnd, strip) : POINT{-1, -1};
    std::printf("client %ld %ld rows %ld nodes %ld selected %ld strip %ld grip %ld %ld\n", origin.x, origin.y,
                Count(found.list, LVM_GETITEMCOUNT), Count(found.tree, TVM_GETCOUNT), isSelected,
                strip ? stripRect.bottom - stripRect.top : 0, grip.x, grip.y);
    return 0;
}
