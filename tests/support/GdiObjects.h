// The number of live GDI objects of this process. GetGuiResources answers 0 under Wine; there
// a handle with a zero high word names whatever object holds that slot of the handle table,
// so the slots can be counted.
#pragma once
#include <windows.h>

namespace gdi {

inline int LiveObjects() {
    if (DWORD count = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS)) return static_cast<int>(count);
    int live = 0;
    for (UINT_PTR slot = 1; slot <= 0xFFFF; ++slot)
        if (::GetObjectType(reinterpret_cast<HGDIOBJ>(slot))) ++live;
    return live;
}

}  // namespace gdi
