// Whether this process runs under Wine rather than on Windows. Header-only, for the benches too.
#pragma once
#include <windows.h>

namespace fixture {

// Wine's ntdll exports wine_get_version; Windows' has no such export.
inline bool RunningOnWine() {
    static const bool wine = ::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

}  // namespace fixture
