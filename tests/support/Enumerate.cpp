/*
 * Lets a std::function serve the three Win32 window enumerations: each walk passes the callable's
 * address as the LPARAM, and the shared callback casts it back and turns its answer into TRUE or
 * FALSE.
 */
#include "support/Enumerate.h"
#include "winsys/WinSys.h"

namespace fixture {

namespace {
BOOL CALLBACK VisitWindow(HWND wnd, LPARAM visit) {
    return winsys::GuardCallback(
        [wnd, visit] { return (*reinterpret_cast<const WindowVisit*>(visit))(wnd) ? TRUE : FALSE; });
}

// Only the address travels, which is enough because the enumeration calls return after their last
// callback.
LPARAM Context(const WindowVisit& visit) { return reinterpret_cast<LPARAM>(&visit); }
}  // namespace

void VisitTopLevelWindows(const WindowVisit& visit) { winsys::EnumWindows(VisitWindow, Context(visit)); }

void VisitThreadWindows(DWORD threadId, const WindowVisit& visit) {
    winsys::EnumThreadWindows(threadId, VisitWindow, Context(visit));
}

void VisitChildWindows(HWND parent, const WindowVisit& visit) {
    winsys::EnumChildWindows(parent, VisitWindow, Context(visit));
}

}  // namespace fixture
