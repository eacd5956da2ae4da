// The number of live GDI objects of this process. Windows counts them in GetGuiResources;
// Wine's GetGuiResources is a stub that answers 0, and there a handle with a zero high word
// names whatever object holds that slot of the handle table, so the slots are counted. The
// GDI-object tests state the difference, so that a Wine that comes to count them shows.
#pragma once
#include "support/Platform.h"
#include <windows.h>

namespace gdi {

// The system's count of this process's GDI objects (GetGuiResources).
inline DWORD SystemCount() { return ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS); }

inline int LiveObjects() {
    if (!fixture::RunningOnWine()) return static_cast<int>(SystemCount());
    int live = 0;
    for (UINT_PTR slot = 1; slot <= 0xFFFF; ++slot)
        if (::GetObjectType(reinterpret_cast<HGDIOBJ>(slot))) ++live;
    return live;
}

}  // namespace gdi
