// The windows of this process that are shown.
#pragma once
#include <windows.h>
#include <set>

namespace fixture {

// This process's top-level windows that are visible (IsWindowVisible), of every thread.
std::set<HWND> ShownWindowsOfThisProcess();

}  // namespace fixture
