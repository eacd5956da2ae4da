// Walks windows with a callable in place of a hand-written enumeration callback. Every walk
// goes through one CALLBACK, which runs the callable inside winsys::GuardCallback: an
// exception thrown by it stops the walk and is rethrown once the system call has returned.
#pragma once
#include <windows.h>
#include <functional>

namespace fixture {

// Answers true to go on to the next window, false to stop the walk.
using WindowVisit = std::function<bool(HWND)>;

// EnumWindows: the top-level windows of the desktop.
void VisitTopLevelWindows(const WindowVisit& visit);
// EnumThreadWindows: the top-level windows that a thread made.
void VisitThreadWindows(DWORD threadId, const WindowVisit& visit);
// EnumChildWindows: every descendant of parent, children's children included.
void VisitChildWindows(HWND parent, const WindowVisit& visit);

}  // namespace fixture
