# The same cross-build with the win32 thread model: its runtime imports nothing that Windows XP
# lacks (the posix model's libwinpthread imports GetTickCount64). GoogleTest does not build with it.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-i686.cmake)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
